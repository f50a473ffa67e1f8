// The passwords of a list's encrypted archives, asked for at once.
#include "save/ArchivePasswordsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zr {

namespace {
// A long list scrolls inside the dialog, so that OK and Skip stay on screen.
constexpr int kRowsShown = 8;
constexpr int kMinimumWidth = 420;
} // namespace

ArchivePasswordsDialog::ArchivePasswordsDialog(QWidget* owner, const Texts& texts, const QStringList& archives)
    : QDialog(owner), m_chkSame(new QCheckBox(texts.same, this)) {
    setWindowTitle(texts.caption);
    auto* prompt = new QLabel(texts.prompt, this);
    prompt->setWordWrap(true);
    auto* rows = new QWidget(this);
    auto* form = new QFormLayout(rows);
    for (qsizetype i = 0; i < archives.size(); ++i) {
        auto* edit = new QLineEdit(rows);
        edit->setObjectName(QStringLiteral("password%1").arg(i));
        edit->setEchoMode(QLineEdit::Password);
        edit->setAccessibleName(QFileInfo(archives[i]).fileName());
        auto* name = new QLabel(QFileInfo(archives[i]).fileName(), rows);
        name->setToolTip(archives[i]);
        name->setBuddy(edit);
        form->addRow(name, edit);
        m_edits << edit;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    const int rowHeight = m_edits.isEmpty() ? 0 : m_edits.front()->sizeHint().height() + form->verticalSpacing();
    scroll->setMinimumHeight(std::min<int>(static_cast<int>(archives.size()), kRowsShown) * rowHeight);
    m_chkSame->setObjectName(QStringLiteral("same"));
    m_chkSame->setVisible(archives.size() > 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(texts.ok, QDialogButtonBox::AcceptRole);
    auto* skip = buttons->addButton(texts.skip, QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    skip->setObjectName(QStringLiteral("skip"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_chkSame);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_chkSame, &QCheckBox::toggled, this, &ArchivePasswordsDialog::OnSame);
    if (!m_edits.isEmpty())
        connect(m_edits.front(), &QLineEdit::textChanged, this, &ArchivePasswordsDialog::OnSame);
    setMinimumWidth(kMinimumWidth);
}

// With "the same for all" the first field serves every archive, and the others show that they are not used.
void ArchivePasswordsDialog::OnSame() {
    const bool same = m_chkSame->isChecked();
    for (qsizetype i = 1; i < m_edits.size(); ++i) {
        m_edits[i]->setEnabled(!same);
        if (same)
            m_edits[i]->setText(m_edits.front()->text());
    }
}

// All are read before any is cleared: clearing the first one copies it to the others under "the same for all".
std::vector<QString> ArchivePasswordsDialog::TakePasswords() {
    std::vector<QString> passwords;
    for (QLineEdit* edit : m_edits)
        passwords.push_back(edit->text());
    for (QLineEdit* edit : m_edits)
        edit->clear();
    return passwords;
}

std::vector<QString> ArchivePasswordsDialog::Ask(QWidget* owner, const Texts& texts, const QStringList& archives) {
    ArchivePasswordsDialog dialog(owner, texts, archives);
    if (dialog.exec() != QDialog::Accepted)
        return std::vector<QString>(static_cast<std::size_t>(archives.size()));
    return dialog.TakePasswords();
}

} // namespace zr
