/*
 * Remembers a window's rectangle and maximised flag under a key derived from the connected
 * screens, and works out from those entries where it should open next. Reading runs from
 * restored() through read() and fitted() to initialProperties(). Writing begins with track(),
 * whose connections restart a timer that refreshes m_normal, and ends in store() on a close event
 * or at application quit. Both directions build the key with setupName() from m_screens(), so a
 * change to that naming orphans what is already saved.
 */
#include "windowplacement.h"

#include "preferences.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <algorithm>

namespace {
const QString kGroup = QStringLiteral("window");
const QString kLastSetup = QStringLiteral("lastSetup");
const QString kGeometry = QStringLiteral("geometry");
const QString kMaximized = QStringLiteral("maximized");

// The title bar stands above the window's own area: this much of the area's top, across this
// much of its width, must be on a screen for the window to be taken by its title.
constexpr int kTitleReach = 40;
// Must not exceed kTitleReach: the strip being measured is only that high, so no window would
// pass.
constexpr int kTitleHold = 20;
constexpr int kTitleWidth = 120;

// Cuts the strip along the window's top with one screen and measures the rest. On a screen 1920
// wide starting at 0, a window 800 wide at x 1800 shows 120 pixels and passes; at x 1801 it shows
// 119 and fails. A window narrower than kTitleWidth must be in view across its full width.
bool titleOnScreen(const QRect &window, const QRect &screen)
{
    const QRect top = QRect(window.topLeft(), QSize(window.width(), kTitleReach)) & screen;
    return top.width() >= std::min(kTitleWidth, window.width()) && top.height() >= kTitleHold;
}

QString rectName(const QRect &rect)
{
    return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}
} // namespace

WindowPlacement::WindowPlacement(QSettings *settings, ScreenList screens, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_screens(std::move(screens))
{
    m_settings->setParent(this);
    // Each start() restarts the wait, so a run of moves ends in one noteGeometry() call after the
    // last of them.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &WindowPlacement::noteGeometry);
}

WindowPlacement::~WindowPlacement() = default;

QList<WindowPlacement::Screen> WindowPlacement::connectedScreens()
{
    QList<Screen> screens;
    QScreen *primary = QGuiApplication::primaryScreen();
    // Goes in first because fitted() falls back on the first element.
    if (primary)
        screens.append({primary->geometry(), primary->availableGeometry()});
    const auto all = QGuiApplication::screens();
    for (QScreen *screen : all) {
        if (screen != primary)
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}

QString WindowPlacement::setupName(const QList<Screen> &screens)
{
    QStringList names;
    for (const Screen &screen : screens)
        names.append(rectName(screen.geometry));
    // Makes the name independent of the order in which the screens are listed, so a different
    // primary order alone does not count as a new set.
    names.sort();
    return names.join(QLatin1Char('_'));
}

WindowPlacement::Placement WindowPlacement::fitted(Placement placement, const QList<Screen> &screens)
{
    // constFirst() below needs at least one element.
    if (screens.isEmpty())
        return placement;
    const bool reachable = std::any_of(screens.cbegin(), screens.cend(), [&](const Screen &screen) {
        return titleOnScreen(placement.geometry, screen.available);
    });
    if (reachable)
        return placement;
    const QRect area = screens.constFirst().available;
    // A saved 2560x900 on a free area of 1920x1040 becomes 1920x900; each side is cut separately.
    // The maximised flag passes through unchanged.
    const QSize size = placement.geometry.size().boundedTo(area.size());
    placement.geometry = QRect(QPoint(), size);
    placement.geometry.moveCenter(area.center());
    return placement;
}

std::optional<WindowPlacement::Placement> WindowPlacement::read(const QString &setup) const
{
    const QString prefix = kGroup + QLatin1Char('/') + setup + QLatin1Char('/');
    const QRect geometry = m_settings->value(prefix + kGeometry).toRect();
    // A missing entry converts to a null rectangle, which is invalid, so it ends here too.
    if (!geometry.isValid())
        return std::nullopt;
    return Placement {geometry, m_settings->value(prefix + kMaximized).toBool()};
}

std::optional<WindowPlacement::Placement> WindowPlacement::restored() const
{
    const QList<Screen> screens = m_screens();
    std::optional<Placement> placement = read(setupName(screens));
    // These coordinates come from another set of screens and may lie outside the present ones,
    // which is why fitted() follows.
    if (!placement)
        placement = read(m_settings->value(kGroup + QLatin1Char('/') + kLastSetup).toString());
    if (!placement)
        return std::nullopt;
    return fitted(*placement, screens);
}

QVariantMap WindowPlacement::initialProperties() const
{
    const std::optional<Placement> placement = restored();
    if (!placement)
        return {};
    return {
        {QStringLiteral("x"), placement->geometry.x()},
        {QStringLiteral("y"), placement->geometry.y()},
        {QStringLiteral("width"), placement->geometry.width()},
        {QStringLiteral("height"), placement->geometry.height()},
        {QStringLiteral("visibility"), QVariant::fromValue(placement->maximized ? QWindow::Maximized : QWindow::Windowed)},
    };
}

void WindowPlacement::track(QWindow *window)
{
    m_window = window;
    // Stands until noteGeometry() first finds the window plain; one that stays maximised until it
    // closes is stored with this rectangle.
    m_normal = window->geometry();
    const auto settle = [this] { m_settle.start(); };
    connect(window, &QWindow::xChanged, this, settle);
    connect(window, &QWindow::yChanged, this, settle);
    connect(window, &QWindow::widthChanged, this, settle);
    connect(window, &QWindow::heightChanged, this, settle);
    connect(window, &QWindow::windowStateChanged, this, settle);
    window->installEventFilter(this);
    // Covers an exit without a close event. If both occur, the second call simply writes again; if
    // the window is already gone, store() returns at once.
    connect(qApp, &QCoreApplication::aboutToQuit, this, qOverload<>(&WindowPlacement::store));
}

void WindowPlacement::noteGeometry()
{
    // Only the plain window's geometry is its own: maximised, minimised or full screen, the
    // window system decides it.
    constexpr Qt::WindowStates notPlain = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (m_window && !(m_window->windowStates() & notPlain) && m_window->isVisible())
        m_normal = m_window->geometry();
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the window handles the event, so its state can still be read. The
    // event is then passed on and the close goes ahead.
    if (watched == m_window && event->type() == QEvent::Close)
        store();
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::store()
{
    if (!m_window)
        return;
    // A move the window system has not reported yet counts too.
    m_settle.stop();
    noteGeometry();
    // For a maximised window m_normal still holds the earlier plain rectangle, so the pair keeps
    // both the size to return to and the state.
    store({m_normal, bool(m_window->windowStates() & Qt::WindowMaximized)});
}

void WindowPlacement::store(const Placement &placement)
{
    // read() would take an invalid rectangle for a missing entry, so the previous one is kept
    // instead.
    if (!placement.geometry.isValid())
        return;
    const QString setup = setupName(m_screens());
    const QString prefix = kGroup + QLatin1Char('/') + setup + QLatin1Char('/');
    Preferences::keepUserOnly(*m_settings);
    m_settings->setValue(prefix + kGeometry, placement.geometry);
    m_settings->setValue(prefix + kMaximized, placement.maximized);
    m_settings->setValue(kGroup + QLatin1Char('/') + kLastSetup, setup);
    // Writes to permanent storage now, as the process may be about to end.
    m_settings->sync();
}
