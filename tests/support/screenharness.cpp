/*
 * Loads the application's window into an engine of its own and lets a test look into it and send
 * it input. find() walks the visual tree and skips hidden items, while the object lookups go by
 * QObject ownership and so also reach popups, which are not items. Input goes as synthetic events
 * to window(), aimed at an item's centre where a position matters. Whether things stand still is
 * read from the navigation stack's "busy" and the popups' "opened". load() has to succeed first:
 * until then window() is null, lookups find nothing, and typing or pressing keys has no window to
 * go to.
 */
#include "screenharness.h"

#include "myapp.h"
#include "thememodel.h"

#include <tallyra_qmlplugins.h>

#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QImage>
#include <QTest>

#include <algorithm>

namespace {

// Depth first, an item before its children. isVisible() also counts hidden ancestors, so a hidden
// duplicate of a name is passed over and the search goes on to a visible one.
QQuickItem *findVisible(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

ScreenHarness::ScreenHarness(QObject *parent)
    : QObject(parent)
{
}

ScreenHarness::~ScreenHarness()
{
    // The engine has no QObject parent, so it is deleted here, and its window with it. After a
    // load() refused for its style this is still null, which delete accepts.
    delete m_engine;
}

bool ScreenHarness::load(const QVariantMap &initialProperties)
{
    // The program's application-wide settings come from SCREEN_TEST_MAIN, before any QML; a
    // test set up otherwise would show the screens in a style that ignores the theme.
    if (QQuickStyle::name() != QLatin1String("Material")) {
        qWarning("The screens need the program's settings: start the test with SCREEN_TEST_MAIN");
        return false;
    }
    m_engine = new QQmlApplicationEngine();
    MyApp::loadWindow(*m_engine, initialProperties);
    QQuickWindow *w = window();
    if (!w)
        return false;
    // show() would make a window opened maximised plain again.
    if (!w->isVisible())
        w->show();
    // Active, as a user's window is: window shortcuts only work in the active window.
    w->requestActivate();
    // Exposure comes first and activation second, each with up to 20 s; if the first wait fails,
    // the second is skipped.
    return QTest::qWaitForWindowExposed(w, 20000) && QTest::qWaitForWindowActive(w, 20000);
}

QQuickWindow *ScreenHarness::window() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    // Only the first root object counts; the cast gives null if it is not a window.
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}

QQuickItem *ScreenHarness::find(const QString &objectName) const
{
    QQuickWindow *w = window();
    // Starts one level above the content item where it has a parent, so that the content's
    // siblings are searched as well.
    return w ? findVisible(w->contentItem()->parentItem() ? w->contentItem()->parentItem() : w->contentItem(),
                           objectName)
             : nullptr;
}

// Visibility plays no part here: with duplicate names the object returned may be a hidden one.
// findVisibleObject() and isOpen() therefore go through all the matches.
QObject *ScreenHarness::findObject(const QString &objectName) const
{
    QQuickWindow *w = window();
    return w ? w->findChild<QObject *>(objectName) : nullptr;
}

QQuickItem *ScreenHarness::tipOf(const QString &objectName) const
{
    QQuickItem *target = find(objectName);
    if (!target)
        return nullptr;
    // A tip is declared inside its control and moves to the window's overlay while it shows.
    const auto items = target->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        // The class name of a type written in QML carries a generated suffix, hence startsWith().
        // The target check leaves out tips that belong to controls nested inside this one.
        if (QByteArray(item->metaObject()->className()).startsWith("HoverTip")
            && item->property("target").value<QQuickItem *>() == target)
            return item;
    }
    return nullptr;
}

QString ScreenHarness::tipText(const QString &objectName) const
{
    QQuickItem *tip = tipOf(objectName);
    return tip ? tip->property("text").toString() : QStringLiteral("<no tip>");
}

QQuickItem *ScreenHarness::currentScreen() const
{
    QObject *stack = findObject(QStringLiteral("navigationStack"));
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

int ScreenHarness::stackDepth() const
{
    QObject *stack = findObject(QStringLiteral("navigationStack"));
    return stack ? stack->property("depth").toInt() : 0;
}

QString ScreenHarness::topScreenName() const
{
    QObject *stack = findObject(QStringLiteral("navigationStack"));
    // During a transition currentItem may already be the new screen although it is still moving,
    // so "busy" is asked first. Without a stack or a screen the name is empty.
    if (stack && stack->property("busy").toBool())
        return QStringLiteral("<moving>");
    QQuickItem *screen = currentScreen();
    return screen ? screen->objectName() : QString();
}

bool ScreenHarness::isShowing(const QString &objectName) const
{
    QQuickItem *screen = currentScreen();
    QObject *stack = findObject(QStringLiteral("navigationStack"));
    return screen && stack && screen->objectName() == objectName && !stack->property("busy").toBool();
}

QObject *ScreenHarness::findVisibleObject(const QString &objectName) const
{
    QQuickWindow *w = window();
    if (!w)
        return nullptr;
    const auto objects = w->findChildren<QObject *>(objectName);
    for (QObject *object : objects) {
        // An object without a "visible" property yields an invalid variant, which reads as false.
        if (object->property("visible").toBool())
            return object;
    }
    return nullptr;
}

bool ScreenHarness::isOpen(const QString &objectName) const
{
    QQuickWindow *w = window();
    if (!w)
        return false;
    const auto objects = w->findChildren<QObject *>(objectName);
    // Several popups may share a name; a closed one does not hide an open one.
    return std::any_of(objects.cbegin(), objects.cend(), [](QObject *object) { return object->property("opened").toBool(); });
}

bool ScreenHarness::isSettled() const
{
    QQuickWindow *w = window();
    QObject *stack = findObject(QStringLiteral("navigationStack"));
    if (!w || (stack && stack->property("busy").toBool()))
        return false;
    const auto objects = w->findChildren<QObject *>();
    // Looks through everything the window owns. A popup with visible and opened both false is
    // closed and counts as settled; visible true with opened false is moving, in or out. Without
    // the indexOfProperty() test each plain visible item would read as moving, since a missing
    // "opened" is false too.
    return std::none_of(objects.cbegin(), objects.cend(), [](QObject *object) {
        // Popups have "opened"; a visible one that is not opened is still in its transition.
        return object->metaObject()->indexOfProperty("opened") >= 0 && object->property("visible").toBool()
            && !object->property("opened").toBool();
    });
}

QVariant ScreenHarness::propertyOf(const QString &objectName, const char *property) const
{
    QQuickItem *item = find(objectName);
    return item ? item->property(property) : QVariant(QStringLiteral("<missing %1>").arg(objectName));
}

QVariant ScreenHarness::evaluateIn(QQuickItem *item, const QString &expression)
{
    // With the item as scope object, its own properties can be named without an id. The item must
    // come from QML to have a context; an expression that fails gives an invalid variant.
    QQmlExpression qml(qmlContext(item), item, expression);
    return qml.evaluate();
}

bool ScreenHarness::click(const QString &objectName)
{
    return click(find(objectName));
}

bool ScreenHarness::click(QQuickItem *item)
{
    if (!item || !window())
        return false;
    // An item 100 by 40 whose corner is at (20, 10) in the scene is clicked at (70, 30). Whatever
    // lies on top there gets the click, so wait for isShowing() or isOpen() first; true only says
    // that the click was sent.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

bool ScreenHarness::dragFilesOver(QQuickItem *item, const QList<QUrl> &files)
{
    if (!item || !window())
        return false;
    // Kept in a member because the events hold just a pointer to it, and the drop that follows
    // must offer the same data.
    m_dragged.setUrls(files);
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QDragEnterEvent enter(centre, Qt::CopyAction, &m_dragged, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window(), &enter);
    QDragMoveEvent move(centre, Qt::CopyAction, &m_dragged, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window(), &move);
    return move.isAccepted();
}

bool ScreenHarness::dropFiles(QQuickItem *item, const QList<QUrl> &files)
{
    // Does the whole drag itself, so no earlier dragFilesOver() is needed. If the move is refused,
    // no drop is sent and the drag stays over the window until leaveDrag().
    if (!dragFilesOver(item, files))
        return false;
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QDropEvent drop(centre, Qt::CopyAction, &m_dragged, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window(), &drop);
    return drop.isAccepted();
}

void ScreenHarness::leaveDrag()
{
    QDragLeaveEvent leave;
    QGuiApplication::sendEvent(window(), &leave);
}

void ScreenHarness::typeText(const QString &text)
{
    // Key events carrying the text, so that any script (Chinese included) can be typed.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QGuiApplication::sendEvent(window(), &press);
        QGuiApplication::sendEvent(window(), &release);
    }
}

void ScreenHarness::pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Sends a real key code, which shortcuts and keys such as Tab or Enter need; typeText() sends
    // Key_unknown with text only.
    QTest::keyClick(window(), Qt::Key(key), modifiers);
}

bool ScreenHarness::setText(const QString &objectName, const QString &text)
{
    QQuickItem *item = find(objectName);
    if (!item)
        return false;
    // The typed events go to the window, which hands them to the item with focus, so focus must
    // come before typing.
    item->forceActiveFocus();
    item->setProperty("text", QString());
    typeText(text);
    // False when the item did not take the text as typed: a field that accepts digits only, given
    // "12a", ends up with "12".
    return item->property("text").toString() == text;
}

void ScreenHarness::screenshot(const QString &name) const
{
    const QString dir = qEnvironmentVariable("TALLYRA_SHOT_DIR");
    if (dir.isEmpty() || !window())
        return;
    // Waits for transitions to end, at most 10 s; after that the picture is taken as the window
    // stands.
    QTest::qWaitFor([this] { return isSettled(); }, 10000);
    const QString theme = ThemeModel::instance()->themeName();
    // The theme is part of the file name, so that runs in two themes keep both pictures: "login"
    // under a theme named "dark" becomes login-dark.png. The directory must exist already.
    window()->grabWindow().save(dir + u'/' + name + u'-' + theme + QStringLiteral(".png"));
}
