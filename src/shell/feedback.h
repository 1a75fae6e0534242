#pragma once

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
    bool engaged() const { return m_engaged; }

    Q_INVOKABLE void showLoading(const QString &status = kDefaultStatus);
    Q_INVOKABLE void showToast(const QString &text = kDraftChangedToast);
    Q_INVOKABLE void dismissLoading();
    // A toast that does not end a running operation's overlay: with the loading overlay up,
    // text shows under it for as long as a toast and the overlay stays; otherwise it is the toast.
    Q_INVOKABLE void showNote(const QString &text);
    QString noteText() const { return m_noteText; }

    // image: a URL of an image resource, empty for none.
    Q_INVOKABLE void showAlert(const QString &title, const QString &content, const QUrl &image = {});
    // onCancel, when given, runs instead when the dialog closes without "确定".
    void showConfirm(const QString &text, std::function<void()> onConfirm, std::function<void()> onCancel = {});
    Q_INVOKABLE void showConfirm(const QString &text, const QJSValue &onConfirm);

    // Makes the window's host now, for what is about to show beside the overlay (the running
    // uploads' lines).
    void engage();

    // Called by the dialog host once the confirmation dialog has closed.
    Q_INVOKABLE void confirmClosed(int id, bool confirmed);

Q_SIGNALS:
    void engagedChanged();
    void overlayChanged();
    void noteChanged();
    void alertRequested(const QString &title, const QString &content, const QUrl &image);
    void confirmRequested(int id, const QString &text);

private:
    explicit Feedback(QObject *parent = nullptr);
    void setOverlay(OverlayKind kind, const QString &text);

    bool m_engaged = false;
    OverlayKind m_overlay = None;
    QString m_overlayText;
    int m_serial = 0;
    int m_toastTimer = 0;
    QString m_noteText;
    int m_noteTimer = 0;
    int m_nextConfirm = 1;
    struct Answers {
        std::function<void()> onConfirm;
        std::function<void()> onCancel;
    };
    QHash<int, Answers> m_confirms;

protected:
    void timerEvent(QTimerEvent *event) override;
};
