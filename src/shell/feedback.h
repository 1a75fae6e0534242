#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

// The one loading overlay / toast of the application and the alert and confirmation
// dialogs. C++ and QML both call it; the window's FeedbackHost draws what it holds.
class Feedback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(OverlayKind overlay READ overlay NOTIFY overlayChanged)
    Q_PROPERTY(QString overlayText READ overlayText NOTIFY overlayChanged)
    // Increases each time an overlay replaces another at once (no fade between them).
    Q_PROPERTY(int overlaySerial READ overlaySerial NOTIFY overlayChanged)
    Q_PROPERTY(qint64 progressSent READ progressSent NOTIFY progressChanged)
    Q_PROPERTY(qint64 progressTotal READ progressTotal NOTIFY progressChanged)
    // "7.2 MB / 100 MB · 12.4 MB/s · 剩余 8 秒": the rate and the time left once the upload has
    // reported for a second; "7.2 MB / 100 MB · 已停滞" while no byte has moved for kStallMilliseconds.
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    // A short message beside the loading overlay of a running operation, which it leaves alone
    // ("" when none).
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteChanged)
    // False until the first overlay, alert or confirmation: the window makes the host that draws
    // them then, as that first request is made (before it is signalled), not at start.
    Q_PROPERTY(bool engaged READ engaged NOTIFY engagedChanged)
public:
    enum OverlayKind { None, Loading, Toast };
    Q_ENUM(OverlayKind)

    static inline const QString kDefaultStatus = QStringLiteral("正在获取数据，请稍候...");
    static inline const QString kSubmitStatus = QStringLiteral("正在提交数据，请稍候...");
    static inline const QString kDraftChangedToast = QStringLiteral("底稿信息已更改，请重新刷新项目列表");
    static constexpr int kToastMilliseconds = 2000;

    static Feedback *instance();
    static Feedback *create(QQmlEngine *, QJSEngine *);

    OverlayKind overlay() const { return m_overlay; }
    QString overlayText() const { return m_overlayText; }
    int overlaySerial() const { return m_serial; }
    qint64 progressSent() const { return m_sent; }
    qint64 progressTotal() const { return m_total; }
    bool engaged() const { return m_engaged; }

    Q_INVOKABLE void showLoading(const QString &status = kDefaultStatus);
    Q_INVOKABLE void showToast(const QString &text = kDraftChangedToast);
    Q_INVOKABLE void dismissLoading();
    // A toast that does not end a running operation's overlay: with the loading overlay up,
    // text shows under it for as long as a toast and the overlay stays; otherwise it is the toast.
    Q_INVOKABLE void showNote(const QString &text);
    QString noteText() const { return m_noteText; }
    QString progressText() const;
    // Upload progress under the loading overlay's status (total 0 hides it). The rate is the
    // average since the overlay's first report.
    void setProgress(qint64 sent, qint64 total);
    // The rate is known once reports span this long.
    static constexpr qint64 kRateAfterMilliseconds = 1000;
    // A transfer whose count has not changed for this long is shown as stalled.
    static constexpr int kStallMilliseconds = 3000;
    bool progressStalled() const { return m_stalled; }

    // image: a URL of an image resource, empty for none.
    Q_INVOKABLE void showAlert(const QString &title, const QString &content, const QUrl &image = {});
    void showConfirm(const QString &text, std::function<void()> onConfirm);
    Q_INVOKABLE void showConfirm(const QString &text, const QJSValue &onConfirm);

    // Called by the dialog host once the confirmation dialog has closed.
    Q_INVOKABLE void confirmClosed(int id, bool confirmed);

Q_SIGNALS:
    void engagedChanged();
    void overlayChanged();
    void progressChanged();
    void noteChanged();
    void alertRequested(const QString &title, const QString &content, const QUrl &image);
    void confirmRequested(int id, const QString &text);

private:
    explicit Feedback(QObject *parent = nullptr);
    void setOverlay(OverlayKind kind, const QString &text);
    // (Re)starts the stall timer, or stops it.
    void watchForStall(bool watch);
    void engage();

    bool m_engaged = false;
    OverlayKind m_overlay = None;
    QString m_overlayText;
    int m_serial = 0;
    qint64 m_sent = 0;
    qint64 m_total = 0;
    qint64 m_firstSent = 0;
    qint64 m_elapsed = 0;
    QElapsedTimer m_progressClock;
    bool m_stalled = false;
    int m_stallTimer = 0;
    int m_toastTimer = 0;
    QString m_noteText;
    int m_noteTimer = 0;
    int m_nextConfirm = 1;
    QHash<int, std::function<void()>> m_confirms;

protected:
    void timerEvent(QTimerEvent *event) override;
};
