/*
 * Routes QDesktopServices::openUrl for each given scheme into the slot that Qt looks up by the
 * name "open", so slot and string must change together.
 */
#include "support/UrlCatcher.h"

#include <QDesktopServices>

namespace testsupport {

UrlCatcher::UrlCatcher(const QStringList &schemes) : schemes(schemes)
{
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::open(const QUrl &url)
{
    opened.append(url);
}

} // namespace testsupport
