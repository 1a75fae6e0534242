#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The upload screen's state: the audio file chosen so far and the checks on choosing and
// confirming it. Refusals are shown as "错误" alerts; the screen stays as it was.
class UploadVoiceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
public:
    static constexpr qint64 kMaxAudioBytes = 100 * 1024 * 1024;

    using QObject::QObject;

    QString filePath() const { return m_filePath; }
    // The file dialog's filter: the accepted audio extensions, in the order offered.
    static QStringList nameFilters();

    // The file the dialog returned (an empty URL when it gave no path). Accepts it when its
    // size is at most 100 MB; a size the file system cannot report ends the choice silently.
    Q_INVOKABLE void choose(const QUrl &selected);
    // True when a file has been accepted; otherwise shows "请选择音频文件".
    Q_INVOKABLE bool confirm();

Q_SIGNALS:
    void filePathChanged();

private:
    QString m_filePath;
};
