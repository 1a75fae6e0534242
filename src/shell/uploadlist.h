#pragma once

#include "dioutil.h"
#include "httpreply.h"
#include "multipartform.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The uploads under way, one row each, as the overlay lists them while there are any: the
// name, the progress ("7.2 MB / 100 MB · 12.4 MB/s · 剩余 8 秒", or "7.2 MB / 100 MB · 已停滞"
// once no byte has moved for kStallMilliseconds) and a "取消" that stops the upload. Each
// upload's rate is averaged since its own first report, so uploads side by side do not mix.
class UploadList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { NameRole = Qt::UserRole, SentRole, TotalRole, ProgressTextRole, StalledRole };

    static inline const QString kCancelledToast = QStringLiteral("已取消上传");
    static inline const QString kCloseQuestion = QStringLiteral("有文件正在上传，确定退出吗？");
    // The rate is known once an upload's reports span this long.
    static constexpr qint64 kRateAfterMilliseconds = 1000;
    // An upload whose count has not changed for this long is shown as stalled.
    static constexpr int kStallMilliseconds = 3000;

    static UploadList *instance();
    static UploadList *create(QQmlEngine *, QJSEngine *);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    // Stops the upload of this row at once. From the event loop: the row, with the button
    // that asked, goes as the upload ends.
    Q_INVOKABLE void cancel(int row);
    // The window is to close: true when no upload runs, or once after the user has confirmed
    // "有文件正在上传，确定退出吗？" (closeConfirmed asks the window to close again). Otherwise
    // asks that, once however often the window is asked to close meanwhile, and returns false.
    Q_INVOKABLE bool mayClose();

Q_SIGNALS:
    void countChanged();
    void closeConfirmed();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class UploadLine;

    struct Row {
        quint64 id = 0;
        QString name;
        qint64 sent = 0;
        qint64 total = 0;
        qint64 firstSent = 0;
        qint64 elapsed = 0; // from the first report to the last
        QElapsedTimer clock;
        bool stalled = false;
        int stallTimer = 0;
        TransferCancel *cancel = nullptr;
    };

    explicit UploadList(QObject *parent = nullptr);
    quint64 add(const QString &name);
    void remove(quint64 id);
    void report(quint64 id, qint64 sent, qint64 total);
    TransferCancel *cancelOf(quint64 id) const;
    int rowOf(quint64 id) const;
    static QString progressText(const Row &row);

    QList<Row> m_rows;
    quint64 m_nextId = 1;
    bool m_closeAsked = false;
    bool m_closeConfirmed = false;
};

// One upload's row in the list, from the making of this handle to its end.
class UploadLine
{
public:
    explicit UploadLine(const QString &name, UploadList *list = UploadList::instance());
    ~UploadLine();
    UploadLine(const UploadLine &) = delete;
    UploadLine &operator=(const UploadLine &) = delete;

    // Body bytes sent, of the body's length.
    void report(qint64 sent, qint64 total) const;
    DioUtil::Progress progress() const;
    // Triggered by the row's "取消".
    TransferCancel *cancel() const;

private:
    QPointer<UploadList> m_list;
    quint64 m_id;
};

// Sends a multipart upload as the user follows it: the loading overlay "正在提交数据，请稍候..."
// while it runs and the upload's row, named name, with its progress and "取消". One the user
// cancels ends with the toast "已取消上传" and fails as HttpError::Kind::Cancelled, which is
// no failure to tell of.
QCoro::Task<HttpReply> sendUpload(DioUtil *dio, QUrl url, MultipartForm form, QString name);
