#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the place of the system browser: records every address the program opens.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    static inline const QStringList kSchemes{"http", "https", "file", "javascript"};

    explicit UrlCatcher(QObject *parent = nullptr);
    ~UrlCatcher() override;

    // From now on the "browser" refuses every address (the handler cannot be called).
    void refuseAll();

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url);
};
