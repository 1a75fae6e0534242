#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class AsrDataModel;

// The upload screen's state: the audio file chosen so far, the checks on choosing and
// confirming it, and starting the upload. Refusals are shown as "错误" alerts; the screen
// stays as it was.
class UploadVoiceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
    // The model the upload runs in.
    Q_PROPERTY(AsrDataModel *model READ model WRITE setModel NOTIFY modelChanged)
    // The upload this screen started is under way: its confirmation takes no second press until
    // it has ended. Uploads started from other screens leave it free.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr qint64 kMaxAudioBytes = 100 * 1024 * 1024;

    using QObject::QObject;

    QString filePath() const { return m_filePath; }
    // The file dialog's filter: the accepted audio extensions, in the order offered.
    static QStringList nameFilters();
    AsrDataModel *model() const { return m_model; }
    void setModel(AsrDataModel *model);
    bool busy() const { return m_busy; }

    // The file the dialog returned (an empty URL when it gave no path). Accepts it when its
    // size is at most 100 MB; a size the file system cannot report ends the choice silently.
    Q_INVOKABLE void choose(const QUrl &selected);
    // True when a file has been accepted; otherwise shows "请选择音频文件".
    Q_INVOKABLE bool confirm();
    // Confirms, then starts the upload of the accepted file without waiting for it. True when
    // it started; false when confirming refused or this screen's upload is still under way.
    Q_INVOKABLE bool upload();

Q_SIGNALS:
    void filePathChanged();
    void modelChanged();
    void busyChanged();

private:
    void setBusy(bool busy);

    QString m_filePath;
    bool m_busy = false;
    QPointer<AsrDataModel> m_model;
};
