#include "ui/update/WebLinks.h"

#include <QDesktopServices>
#include <QUrl>

namespace murmex {

QString SupportMailUrl() {
    return QStringLiteral("mailto:") + QLatin1String(kSupportMailAddress) +
           QStringLiteral("?subject=Advice%20or%20bug%20report");
}

bool OpenHomePage() {
    return QDesktopServices::openUrl(QUrl(QLatin1String(kHomePageAddress)));
}

} // namespace murmex
