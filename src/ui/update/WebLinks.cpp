/*
 * Builds the support mail link, its subject already percent-encoded for the URL, and opens the
 * home page.
 */
#include "ui/update/WebLinks.h"

#include "ui/dialogs/DialogHelpers.h"

namespace murmex {

QString SupportMailUrl() {
    return QStringLiteral("mailto:") + QLatin1String(kSupportMailAddress) +
           QStringLiteral("?subject=Advice%20or%20bug%20report");
}

bool OpenHomePage() {
    return OpenInBrowserWindow(QLatin1String(kHomePageAddress));
}

} // namespace murmex
