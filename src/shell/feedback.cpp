#include "feedback.h"

#include "transferprogress.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QTimerEvent>

#include <utility>

Feedback::Feedback(QObject *parent)
    : QObject(parent)
{
}

Feedback *Feedback::instance()
{
    static Feedback *feedback = new Feedback();
    return feedback;
}

Feedback *Feedback::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void Feedback::engage()
{
    if (m_engaged)
        return;
    m_engaged = true;
    Q_EMIT engagedChanged();
}

void Feedback::setOverlay(OverlayKind kind, const QString &text)
{
    // Before the change: a host made now starts hidden and fades in.
    if (kind != None)
        engage();
    if (m_toastTimer) {
        killTimer(m_toastTimer);
        m_toastTimer = 0;
    }
    // Replacing a displayed overlay happens at once; the host fades only between shown and hidden.
    if (m_overlay != None && kind != None)
        ++m_serial;
    m_overlay = kind;
    m_overlayText = text;
    m_progressClock.invalidate();
    watchForStall(false);
    if (m_sent || m_total || m_stalled) {
        m_sent = m_total = 0;
        m_stalled = false;
        Q_EMIT progressChanged();
    }
    Q_EMIT overlayChanged();
}

void Feedback::showLoading(const QString &status)
{
    setOverlay(Loading, status);
}

void Feedback::showToast(const QString &text)
{
    setOverlay(Toast, text);
    m_toastTimer = startTimer(kToastMilliseconds);
}

void Feedback::showNote(const QString &text)
{
    if (m_overlay != Loading) {
        showToast(text);
        return;
    }
    engage();
    if (m_noteTimer)
        killTimer(m_noteTimer);
    m_noteTimer = startTimer(kToastMilliseconds);
    m_noteText = text;
    Q_EMIT noteChanged();
}

void Feedback::dismissLoading()
{
    if (m_overlay == None)
        return;
    setOverlay(None, m_overlayText);
}

void Feedback::setProgress(qint64 sent, qint64 total)
{
    if (m_overlay != Loading || (sent == m_sent && total == m_total))
        return;
    if (!m_progressClock.isValid()) {
        m_progressClock.start();
        m_firstSent = sent;
    }
    m_elapsed = m_progressClock.elapsed();
    m_sent = sent;
    m_total = total;
    // Bytes moved: a stall, if there was one, is over, and the next one is timed from now.
    m_stalled = false;
    watchForStall(true);
    Q_EMIT progressChanged();
}

void Feedback::watchForStall(bool watch)
{
    if (m_stallTimer) {
        killTimer(m_stallTimer);
        m_stallTimer = 0;
    }
    if (watch)
        m_stallTimer = startTimer(kStallMilliseconds);
}

void Feedback::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_toastTimer) {
        dismissLoading();
    } else if (event->timerId() == m_stallTimer) {
        watchForStall(false);
        m_stalled = true;
        Q_EMIT progressChanged();
    } else if (event->timerId() == m_noteTimer) {
        killTimer(std::exchange(m_noteTimer, 0));
        m_noteText.clear();
        Q_EMIT noteChanged();
    }
}

void Feedback::showAlert(const QString &title, const QString &content, const QUrl &image)
{
    engage();
    Q_EMIT alertRequested(title, content, image);
}

void Feedback::showConfirm(const QString &text, std::function<void()> onConfirm)
{
    const int id = m_nextConfirm++;
    m_confirms.insert(id, std::move(onConfirm));
    engage();
    Q_EMIT confirmRequested(id, text);
}

void Feedback::showConfirm(const QString &text, const QJSValue &onConfirm)
{
    showConfirm(text, [onConfirm]() mutable {
        if (onConfirm.isCallable())
            onConfirm.call();
    });
}

void Feedback::confirmClosed(int id, bool confirmed)
{
    // Taken out first: the callback runs at most once, and only after the dialog has closed.
    std::function<void()> onConfirm = m_confirms.take(id);
    if (confirmed && onConfirm)
        onConfirm();
}

QString Feedback::progressText() const
{
    std::optional<double> rate;
    if (m_progressClock.isValid() && m_elapsed >= kRateAfterMilliseconds)
        rate = double(m_sent - m_firstSent) * 1000.0 / double(m_elapsed);
    return transferProgressText(m_sent, m_total, rate, m_stalled);
}
