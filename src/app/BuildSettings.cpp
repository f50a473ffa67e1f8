// The addresses and the notice line chosen when the program was built.
#include "app/BuildSettings.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zr {

QString BuildSettings::HelpPage() {
    const QString configured = QString::fromUtf8(build::kHelpPage);
    if (!configured.isEmpty()) {
        return configured;
    }
    // The same relative place in the build tree and in an installation.
    const QFileInfo guide(QCoreApplication::applicationDirPath() + u'/' + QString::fromUtf8(build::kGuideFromBin));
    return guide.canonicalFilePath();
}

QString BuildSettings::ProductPage() {
    return QString::fromUtf8(build::kProductPage);
}

QString BuildSettings::WebSite() {
    return QString::fromUtf8(build::kWebSite);
}

QString BuildSettings::SupportAddress() {
    return QString::fromUtf8(build::kSupportAddress);
}

QString BuildSettings::SalesAddress() {
    return QString::fromUtf8(build::kSalesAddress);
}

QString BuildSettings::Notice() {
    return QString::fromUtf8(build::kNotice);
}

} // namespace zr
