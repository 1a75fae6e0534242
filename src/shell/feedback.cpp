#include "feedback.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QTimerEvent>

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

void Feedback::setOverlay(OverlayKind kind, const QString &text)
{
    if (m_toastTimer) {
        killTimer(m_toastTimer);
        m_toastTimer = 0;
    }
    // Replacing a displayed overlay happens at once; the host fades only between shown and hidden.
    if (m_overlay != None && kind != None)
        ++m_serial;
    m_overlay = kind;
    m_overlayText = text;
    if (m_sent || m_total) {
        m_sent = m_total = 0;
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
    m_sent = sent;
    m_total = total;
    Q_EMIT progressChanged();
}

void Feedback::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_toastTimer)
        dismissLoading();
}

void Feedback::showAlert(const QString &title, const QString &content, const QUrl &image)
{
    Q_EMIT alertRequested(title, content, image);
}

void Feedback::showConfirm(const QString &text, std::function<void()> onConfirm)
{
    const int id = m_nextConfirm++;
    m_confirms.insert(id, std::move(onConfirm));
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

QString Feedback::progressText(qint64 sent, qint64 total)
{
    if (total <= 0)
        return {};
    const auto megabytes = [](qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); };
    const int percent = int(sent * 100 / total);
    return QStringLiteral("%1 MB / %2 MB (%3%)").arg(megabytes(sent), megabytes(total)).arg(percent);
}
