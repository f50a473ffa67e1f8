// The password dialog of the save page.
#include "save/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr {

// The dialog lives only for one call of Ask; OK starts disabled, and the textChanged lambda below
// enables it only while the field holds text.
PasswordDialog::PasswordDialog(QWidget* owner, const Texts& texts)
    : QDialog(owner), m_edtPassword(new QLineEdit(this)), m_btnOk(new QPushButton(texts.ok, this)) {
    setWindowTitle(texts.caption);
    auto* prompt = new QLabel(texts.prompt, this);
    prompt->setWordWrap(true);
    // As the label's buddy, the field takes focus when the prompt's mnemonic is used.
    prompt->setBuddy(m_edtPassword);
    m_edtPassword->setObjectName(QStringLiteral("password"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_edtPassword->setAccessibleName(texts.prompt);
    auto* buttons = new QDialogButtonBox(this);
    auto* skip = new QPushButton(texts.skip, this);
    skip->setObjectName(QStringLiteral("skip"));
    m_btnOk->setObjectName(QStringLiteral("ok"));
    m_btnOk->setDefault(true);
    m_btnOk->setEnabled(false);
    // The roles make the box emit accepted or rejected, which the connects below turn into accept
    // and reject; Skip and closing the window both end in reject.
    buttons->addButton(m_btnOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(skip, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_edtPassword);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edtPassword, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_btnOk->setEnabled(!text.isEmpty()); });
    setMinimumWidth(360);
}

std::optional<QString> PasswordDialog::Ask(QWidget* owner, const Texts& texts) {
    PasswordDialog dialog(owner, texts);
    // An empty field counts as Skip even after an accept, so a caller never gets an empty password
    // back.
    if (dialog.exec() != QDialog::Accepted || dialog.m_edtPassword->text().isEmpty())
        return std::nullopt;
    QString password = dialog.m_edtPassword->text();
    // Once its text has been taken out, the field is cleared before the dialog goes out of scope.
    dialog.m_edtPassword->clear();
    return password;
}

} // namespace zr
