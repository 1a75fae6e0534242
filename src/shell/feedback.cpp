/*
 * Keeps the state of overlays, notes and dialogs and announces each change by signal. Overlay
 * changes pass through setOverlay, which stops a pending toast timer, so an old toast cannot end a
 * later overlay. Notes run on their own timer beside the loading overlay. Confirmations wait by id
 * until confirmClosed brings the answer.
 */
#include "feedback.h"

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
    // The object lives as long as the process; without this the QML engine could delete it while
    // C++ still uses instance().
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
    Q_EMIT overlayChanged();
}

void Feedback::showLoading(const QString &status)
{
    setOverlay(Loading, status);
}

void Feedback::showToast(const QString &text)
{
    setOverlay(Toast, text);
    // Started after setOverlay, which would kill it. Qt timers repeat, but the first tick reaches
    // setOverlay(None), which stops this one.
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
    // Restarted so that a second note gets its full 2000 ms: one sent at 1500 ms stays until 3500
    // ms.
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

void Feedback::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_toastTimer) {
        dismissLoading();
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

void Feedback::showConfirm(const QString &text, std::function<void()> onConfirm, std::function<void()> onCancel)
{
    const int id = m_nextConfirm++;
    // Stored before the signal, so a host that answers while handling it already finds the
    // callbacks.
    m_confirms.insert(id, {std::move(onConfirm), std::move(onCancel)});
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
    // Taken out first: a callback runs at most once, and only after the dialog has closed.
    const Answers answers = m_confirms.take(id);
    // An unknown or already answered id yields empty functions, and nothing runs.
    const std::function<void()> &answer = confirmed ? answers.onConfirm : answers.onCancel;
    if (answer)
        answer();
}
