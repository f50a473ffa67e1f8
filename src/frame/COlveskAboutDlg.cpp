// The About box: the product's name, the company's links and the notice line, shown modally from Help.
#include "frame/COlveskAboutDlg.h"

#include "app/BuildSettings.h"
#include "frame/LinkButton.h"
#include "frame/TemplateDialog.h"

#include <QLabel>
#include <QPushButton>

COlveskAboutDlg theAboutDlg;

namespace {

// These are control numbers looked up in template 100; a number the template lacks is skipped by
// every lookup below.
constexpr int kAboutTemplate = 100;
constexpr int kWebSite = 1002;
constexpr int kSupport = 1003;
constexpr int kSales = 1010;
constexpr int kNotice = 1026;
constexpr int kProduct = 1028;
constexpr int kOk = 1;

// A semi-bold sans face for the product's name and the notice.
QFont TitleFont() {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

void SetLink(zr::TemplateDialog& dialog, int id, const QString& prefix, const QString& address,
             const QString& tooltip) {
    // When no control of this number and type exists, the link is left unset.
    if (auto* link = dialog.Control<zr::LinkButton>(id)) {
        // The prefix is empty for the web site and "mailto:" for the two mail addresses.
        link->SetLink(prefix, address);
        link->setToolTip(tooltip);
        link->setAccessibleName(tooltip); // an address left empty at build time shows nothing to read
        // The address goes into the description, so a screen reader can say what the link opens.
        link->setAccessibleDescription(address);
    }
}

} // namespace

int COlveskAboutDlg::DoModal() {
    // The dialog lives on the stack and is rebuilt on every call, so no window outlives DoModal.
    zr::TemplateDialog dialog(kAboutTemplate, nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    OnInitDialog(dialog);
    return dialog.exec();
}

void COlveskAboutDlg::OnInitDialog(zr::TemplateDialog& dialog) {
    const QString mailto = QStringLiteral("mailto:");
    SetLink(dialog, kWebSite, QString(), zr::BuildSettings::WebSite(), dialog.Text(QStringLiteral("webSiteTip")));
    SetLink(dialog, kSupport, mailto, zr::BuildSettings::SupportAddress(), dialog.Text(QStringLiteral("supportTip")));
    SetLink(dialog, kSales, mailto, zr::BuildSettings::SalesAddress(), dialog.Text(QStringLiteral("salesTip")));
    // The notice comes from the build settings and the product name from the template's texts;
    // both labels get the same title font.
    for (const auto& [id, text] : {std::pair{kNotice, zr::BuildSettings::Notice()},
                                   std::pair{kProduct, dialog.Text(QStringLiteral("product"))}}) {
        if (auto* label = dialog.Control<QLabel>(id)) {
            label->setText(text);
            // TitleFont builds a new font for each label.
            label->setFont(TitleFont());
        }
    }
    if (auto* ok = dialog.Control<QPushButton>(kOk)) {
        // Only accept is connected; the close button ends the dialog through QDialog as Rejected.
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
    dialog.setWindowTitle(zr::TemplateDialog::AppTitle());
}
