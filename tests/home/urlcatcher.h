#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Takes the place of the system browser: records every address the program opens.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    static inline const QStringList kSchemes{"http", "https", "file", "javascript"};

    explicit UrlCatcher(QObject *parent = nullptr)
        : QObject(parent)
    {
        for (const QString &scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString &scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // From now on the "browser" refuses every address (the handler cannot be called).
    void refuseAll()
    {
        for (const QString &scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "refusing");
    }

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};
