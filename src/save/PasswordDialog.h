// Asks once for the password of a save's encrypted entries: a masked field, OK, and a way to skip those entries.
#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace zr {

class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString caption;
        QString prompt;
        QString ok;
        QString skip;
    };

    PasswordDialog(QWidget* owner, const Texts& texts);

    // Runs the dialog; none when the user skips the encrypted entries (or closes the dialog).
    static std::optional<QString> Ask(QWidget* owner, const Texts& texts);

private:
    QLineEdit* m_edtPassword;
    QPushButton* m_btnOk;
};

} // namespace zr
