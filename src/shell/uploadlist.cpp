/*
 * Keeps a list model with one row per running upload and also guards the closing of the window. An
 * UploadLine adds its row when made and removes it when destroyed; in between, progress reports
 * reach the row by id, because row numbers shift as other uploads end. Each report that changes
 * the counts restarts the row's stall timer, and timerEvent() marks the row stalled if that timer
 * runs out. sendUpload() ties a row's life to one request.
 */
#include "uploadlist.h"

#include "feedback.h"
#include "transferprogress.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QTimerEvent>

UploadList::UploadList(QObject *parent)
    : QAbstractListModel(parent)
{
}

UploadList *UploadList::instance()
{
    static UploadList *list = new UploadList();
    return list;
}

UploadList *UploadList::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine must not delete the instance that C++ code also uses.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

int UploadList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant UploadList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case NameRole:
        return row.name;
    case SentRole:
        return row.sent;
    case TotalRole:
        return row.total;
    case ProgressTextRole:
        return progressText(row);
    case StalledRole:
        return row.stalled;
    default:
        return {};
    }
}

QHash<int, QByteArray> UploadList::roleNames() const
{
    return {{NameRole, "name"}, {SentRole, "sent"}, {TotalRole, "total"}, {ProgressTextRole, "progressText"},
        {StalledRole, "stalled"}};
}

QString UploadList::progressText(const Row &row)
{
    std::optional<double> rate;
    // Bytes of the first report are left out, since the time they took is unknown. With a first
    // report of 1,000,000 bytes and 5,000,000 sent 2000 ms later, the rate is 4,000,000 * 1000 /
    // 2000 = 2,000,000 bytes per second.
    if (row.clock.isValid() && row.elapsed >= kRateAfterMilliseconds)
        rate = double(row.sent - row.firstSent) * 1000.0 / double(row.elapsed);
    return transferProgressText(row.sent, row.total, rate, row.stalled);
}

int UploadList::rowOf(quint64 id) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    // Reached for an upload whose row is already removed. Ids only count up, so a late call cannot
    // hit another upload's row.
    return -1;
}

quint64 UploadList::add(const QString &name)
{
    // The window's host draws the rows: it is made before the first one is there.
    Feedback::instance()->engage();
    Row row;
    row.id = m_nextId++;
    row.name = name;
    // Owned by the list until remove() disposes of it.
    row.cancel = new TransferCancel(this);
    beginInsertRows({}, count(), count());
    m_rows.append(std::move(row));
    endInsertRows();
    Q_EMIT countChanged();
    return m_rows.constLast().id;
}

void UploadList::remove(quint64 id)
{
    const int at = rowOf(id);
    if (at < 0)
        return;
    beginRemoveRows({}, at, at);
    Row row = m_rows.takeAt(at);
    endRemoveRows();
    if (row.stallTimer)
        killTimer(row.stallTimer);
    // Its signal may be what ended the upload, still on the stack.
    row.cancel->deleteLater();
    Q_EMIT countChanged();
}

void UploadList::report(quint64 id, qint64 sent, qint64 total)
{
    const int at = rowOf(id);
    if (at < 0)
        return;
    Row &row = m_rows[at];
    // A repeat of the same counts must not restart the stall timer, as no byte has moved. The
    // first report passes even when it equals the initial zeros, because it has to start the
    // clock.
    if (sent == row.sent && total == row.total && row.clock.isValid())
        return;
    if (!row.clock.isValid()) {
        row.clock.start();
        row.firstSent = sent;
    }
    row.elapsed = row.clock.elapsed();
    row.sent = sent;
    row.total = total;
    // Bytes moved: a stall, if there was one, is over, and the next one is timed from now.
    row.stalled = false;
    // The old timer goes first, so a row has at most one running.
    if (row.stallTimer)
        killTimer(row.stallTimer);
    row.stallTimer = startTimer(kStallMilliseconds);
    const QModelIndex changed = index(at);
    Q_EMIT dataChanged(changed, changed, {SentRole, TotalRole, ProgressTextRole, StalledRole});
}

void UploadList::timerEvent(QTimerEvent *event)
{
    for (int at = 0; at < count(); ++at) {
        Row &row = m_rows[at];
        if (row.stallTimer != event->timerId())
            continue;
        // startTimer() timers repeat until killed. The id is then zeroed so that report() and
        // remove() do not kill it again.
        killTimer(row.stallTimer);
        row.stallTimer = 0;
        row.stalled = true;
        const QModelIndex changed = index(at);
        Q_EMIT dataChanged(changed, changed, {ProgressTextRole, StalledRole});
        return;
    }
}

TransferCancel *UploadList::cancelOf(quint64 id) const
{
    const int at = rowOf(id);
    return at < 0 ? nullptr : m_rows.at(at).cancel;
}

void UploadList::cancel(int row)
{
    if (row < 0 || row >= count())
        return;
    // The row number is resolved to its cancel object now, so rows that shift before the queued
    // call runs do not matter. If that object is deleted first, Qt drops the call.
    QMetaObject::invokeMethod(m_rows.at(row).cancel, &TransferCancel::cancel, Qt::QueuedConnection);
}

bool UploadList::mayClose()
{
    // The exchange spends the confirmation: a later close with uploads still running asks again.
    if (m_rows.isEmpty() || std::exchange(m_closeConfirmed, false))
        return true;
    if (m_closeAsked)
        return false;
    m_closeAsked = true;
    QPointer<UploadList> self(this);
    Feedback::instance()->showConfirm(
        kCloseQuestion,
        [self] {
            if (!self)
                return;
            self->m_closeAsked = false;
            // The uploads are left as they are: the program ends with the window.
            self->m_closeConfirmed = true;
            // Emitted after both flags are set, because a handler may call mayClose() again
            // straight away and must get true.
            Q_EMIT self->closeConfirmed();
        },
        [self] {
            if (self)
                self->m_closeAsked = false;
        });
    return false;
}

UploadLine::UploadLine(const QString &name, UploadList *list)
    : m_list(list)
    , m_id(list->add(name))
{
}

UploadLine::~UploadLine()
{
    if (m_list)
        m_list->remove(m_id);
}

void UploadLine::report(qint64 sent, qint64 total) const
{
    if (m_list)
        m_list->report(m_id, sent, total);
}

DioUtil::Progress UploadLine::progress() const
{
    // Captures the guarded list pointer and the id, not this, so the function may outlive the
    // line. Reports made after the row is gone find no id and do nothing.
    return [list = m_list, id = m_id](qint64 sent, qint64 total) {
        if (list)
            list->report(id, sent, total);
    };
}

TransferCancel *UploadLine::cancel() const
{
    return m_list ? m_list->cancelOf(m_id) : nullptr;
}

// The arguments are taken by value because the coroutine still needs them after its caller may
// have moved on.
QCoro::Task<HttpReply> sendUpload(DioUtil *dio, QUrl url, MultipartForm form, QString name)
{
    Feedback *feedback = Feedback::instance();
    HttpReply reply;
    bool cancelled = false;
    {
        const UploadLine line(name);
        QPointer<TransferCancel> cancel = line.cancel();
        feedback->showLoading(Feedback::kSubmitStatus);
        reply = co_await dio->post(std::move(url), std::move(form), line.progress(), cancel);
        // Read inside the block, while the row still holds its cancel object. Only a cancel
        // triggered through that object counts as the user's; the block's end then removes the row
        // before the overlay and toast calls.
        cancelled = !reply.ok() && reply.error->kind == HttpError::Kind::Cancelled && cancel && cancel->isCancelled();
    }
    feedback->dismissLoading();
    if (cancelled)
        feedback->showToast(UploadList::kCancelledToast);
    co_return reply;
}
