#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

class QSettings;
class QWindow;

// Where the window stood when it was last closed, kept for each set of connected screens in
// the plain settings (group "window"): its size and position when not maximised, and whether it
// was maximised. The next start opens it so, on a set of screens seen before as it was left
// there; on another set as it was last left, moved onto the primary screen when its title bar
// would be on none of the screens. The first start keeps the window's own size.
class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    struct Screen {
        QRect geometry;
        QRect available; // without the task bars and panels
    };
    struct Placement {
        QRect geometry; // the window's own area without its frame, when not maximised
        bool maximized = false;
        bool operator==(const Placement &) const = default;
    };

    // The connected screens, the primary first.
    using ScreenList = std::function<QList<Screen>()>;

    // settings: the plain store (ownership taken); screens: asked at the start and at each store.
    WindowPlacement(QSettings *settings, ScreenList screens, QObject *parent = nullptr);
    ~WindowPlacement() override;

    // The screens connected now, the primary first.
    static QList<Screen> connectedScreens();
    // The name of a set of screens in the settings: their geometries, in a fixed order.
    static QString setupName(const QList<Screen> &screens);
    // placement kept where it is when its title bar is on a screen; otherwise on the primary
    // screen, centred, at most as large as that screen's free area.
    static Placement fitted(Placement placement, const QList<Screen> &screens);

    // What the next window should open with; none on the first start.
    std::optional<Placement> restored() const;
    // The window's x, y, width, height and visibility for the engine to set before it shows.
    QVariantMap initialProperties() const;

    // Follows window's size, position and state from now on and stores them when it closes.
    void track(QWindow *window);
    // Stores what the tracked window shows now.
    void store();
    void store(const Placement &placement);

    // Moves and resizes settle for this long before they count (a maximise reports the new
    // geometry a moment before the new state on some window systems).
    static constexpr int kSettleMilliseconds = 300;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<Placement> read(const QString &setup) const;
    void noteGeometry();

    QSettings *m_settings;
    ScreenList m_screens;
    QPointer<QWindow> m_window;
    QRect m_normal;
    QTimer m_settle;
};
