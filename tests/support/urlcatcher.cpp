/*
 * While an instance lives, URLs opened through QDesktopServices with a scheme in kSchemes come to
 * its slots, where open() collects them; refuseAll() switches those schemes to another slot.
 */
#include "urlcatcher.h"

#include <QDesktopServices>

UrlCatcher::UrlCatcher(QObject *parent)
    : QObject(parent)
{
    for (const QString &scheme : kSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const QString &scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::refuseAll()
{
    for (const QString &scheme : kSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "refusing");
}

void UrlCatcher::open(const QUrl &url)
{
    urls.append(url);
}
