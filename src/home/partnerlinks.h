#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The partner page's link: the download site's transfer page, which forwards the browser to
// the partner's confirmation service named in its "to" parameter.
class PartnerLinks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // cloudSiteBaseUrl + "/transfer.html?to=" + destination encoded as one URI component:
    // everything but letters, digits and - _ . ! ~ * ' ( ) is percent-encoded (UTF-8).
    static QUrl transferUrl(const QString &cloudSiteBaseUrl, const QString &destination);

    // Opens the transfer page to partnerConfirmUrl; a failure shows "异常信息".
    Q_INVOKABLE void openTransferPage() const;
};
