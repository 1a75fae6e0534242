#include "screenaudit.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

struct TextSample {
    QQuickItem *item;
    int paintOrder;
    bool inPopup;
};

// A filled rectangle as drawn: backgrounds, cards, bars, dialogs, dimming.
struct Fill {
    int paintOrder;
    QRectF sceneRect;
    QColor colour;
    qreal alpha;
};

struct Walk {
    QStringList problems;
    QList<TextSample> texts;
    QList<Fill> fills; // in paint order
    int paintOrder = 0;
};

QString describe(const QQuickItem *item)
{
    QString type = QString::fromLatin1(item->metaObject()->className());
    type = type.left(type.indexOf(QLatin1String("_QML")));
    QString text = item->objectName().isEmpty() ? QString() : QStringLiteral(" '%1'").arg(item->objectName());
    const QString shown = item->property("text").toString().simplified();
    if (!shown.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(shown.left(40));
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->objectName().isEmpty())
            return type + text + QStringLiteral(" in '%1'").arg(up->objectName());
    }
    return type + text;
}

bool isPasswordField(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") && item->property("echoMode").toInt() != 0;
}

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

QString shownText(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") ? item->property("displayText").toString()
                                             : item->property("text").toString();
}

// Assistive technology skips an item marked Accessible.ignored, with what is inside it.
bool ignored(const QQuickItem *item)
{
    for (const QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("ignored").toBool();
    }
    return false;
}

// A button shows it is busy with a spinner inside it.
bool showsBusy(const QQuickItem *button)
{
    QList<QQuickItem *> pending = button->childItems();
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->inherits("QQuickBusyIndicator") && item->property("running").toBool())
            return true;
        pending.append(item->childItems());
    }
    return false;
}

// A busy button says so and offers nothing to do until its request ends.
void checkBusy(Walk &walk, QQuickItem *item)
{
    if (!item->inherits("QQuickAbstractButton") || !showsBusy(item))
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    if (!iface)
        return;
    const QAccessible::State state = iface->state();
    if (!state.busy)
        walk.problems.append(describe(item) + QStringLiteral(" shows it is busy but does not report it"));
    if (!state.disabled)
        walk.problems.append(describe(item) + QStringLiteral(" is busy but reports itself available"));
    if (QAccessibleActionInterface *actions = iface->actionInterface(); actions && !actions->actionNames().isEmpty())
        walk.problems.append(describe(item) + QStringLiteral(" is busy but offers actions"));
    if (iface->text(QAccessible::Name).trimmed().isEmpty())
        walk.problems.append(describe(item) + QStringLiteral(" (busy) has no accessible name"));
}

// The row a list's highlight is on, while the keyboard is in the list: assistive technology
// is told it is focused and selected, and reads it by its name.
void checkCurrentRow(Walk &walk, QQuickItem *item)
{
    if (!item->inherits("QQuickListView") || !item->hasActiveFocus())
        return;
    // A list as assistive technology knows it (a dialog's button row is a ListView too).
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(item);
    if (!list || list->role() != QAccessible::List)
        return;
    auto *row = item->property("currentItem").value<QQuickItem *>();
    if (!row || !item->window())
        return;
    QQuickItem *focused = item->window()->activeFocusItem();
    const bool inRow = focused && (focused == row || row->isAncestorOf(focused));
    if (!inRow) {
        walk.problems.append(describe(row) + QStringLiteral(" is the current row, but the focus is elsewhere"));
        return;
    }
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focused);
    if (!iface)
        return;
    if (!iface->state().selected)
        walk.problems.append(describe(focused) + QStringLiteral(" is the current row but not reported selected"));
    if (iface->text(QAccessible::Name).trimmed().isEmpty())
        walk.problems.append(describe(focused) + QStringLiteral(" is the current row but has no accessible name"));
}

void checkName(Walk &walk, QQuickItem *item)
{
    // A dialog (a popup's own item, or anything given that role) and a screen (a page) are
    // announced by their names.
    if (QAccessibleInterface *whole = QAccessible::queryAccessibleInterface(item);
        whole && whole->text(QAccessible::Name).trimmed().isEmpty()) {
        if (whole->role() == QAccessible::Dialog)
            walk.problems.append(describe(item) + QStringLiteral(" is a dialog without a name"));
        else if (whole->role() == QAccessible::PageTab && item->inherits("QQuickPage"))
            walk.problems.append(describe(item) + QStringLiteral(" is a screen without a name"));
    }
    const bool takesFocus = item->activeFocusOnTab() && item->isEnabled();
    const bool button = item->inherits("QQuickAbstractButton");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    // What assistive technology offers as a place for the keyboard counts as well as what Tab
    // reaches.
    const bool offeredFocus = iface && item->isEnabled() && iface->state().focusable && !iface->state().invisible;
    if (!takesFocus && !offeredFocus && !(button && item->isEnabled()))
        return;
    if (!iface) {
        walk.problems.append(describe(item) + QStringLiteral(" takes focus or presses but is not exposed to assistive technology"));
        return;
    }
    QString name = iface->text(QAccessible::Name);
    // With an assistive technology running, Qt names a button by its text; the headless test
    // platform runs none, so the check does what Qt would.
    if (name.trimmed().isEmpty() && button)
        name = item->property("text").toString();
    if (name.trimmed().isEmpty())
        walk.problems.append(describe(item) + QStringLiteral(" has no accessible name"));
}

void checkPassword(Walk &walk, QQuickItem *item)
{
    if (!isPasswordField(item))
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    if (!iface) {
        walk.problems.append(describe(item) + QStringLiteral(" (password) is not exposed to assistive technology"));
        return;
    }
    if (!iface->state().passwordEdit)
        walk.problems.append(describe(item) + QStringLiteral(" is not marked as a password field"));
    if (!iface->text(QAccessible::Value).isEmpty())
        walk.problems.append(describe(item) + QStringLiteral(" exposes its password as its value"));
    if (QAccessibleTextInterface *text = iface->textInterface()) {
        const int length = item->property("length").toInt();
        if (text->characterCount() != 0 || !text->text(0, std::max(length, 1)).isEmpty())
            walk.problems.append(describe(item) + QStringLiteral(" exposes its password through the text interface"));
    }
}

qreal effectiveOpacity(const QQuickItem *item)
{
    qreal opacity = 1.0;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// Depth first in the order Qt Quick paints: children below the parent (negative z) first, then
// the item itself, then the other children, siblings by z and then in order.
void visit(Walk &walk, QQuickItem *item, bool inPopup, bool unexposed = false)
{
    if (!item->isVisible() || qFuzzyIsNull(item->opacity()))
        return;
    inPopup = inPopup || item->inherits("QQuickPopupItem");
    // Hidden from assistive technology, it still draws what the eye has to read.
    unexposed = unexposed || ignored(item);
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *child : children) {
        if (child->z() < 0)
            visit(walk, child, inPopup, unexposed);
    }
    const int order = walk.paintOrder++;
    if (!unexposed) {
        checkName(walk, item);
        checkPassword(walk, item);
        checkBusy(walk, item);
        checkCurrentRow(walk, item);
    }
    if (isText(item) && !shownText(item).trimmed().isEmpty())
        walk.texts.append({item, order, inPopup});
    if (item->inherits("QQuickRectangle")) {
        const QColor colour = item->property("color").value<QColor>();
        const qreal alpha = colour.alphaF() * effectiveOpacity(item);
        // A padded rectangle (Material's) fills only inside its padding.
        const QRectF filled = item->boundingRect().adjusted(item->property("leftPadding").toReal(),
                                                            item->property("topPadding").toReal(),
                                                            -item->property("rightPadding").toReal(),
                                                            -item->property("bottomPadding").toReal());
        if (alpha > 0.01)
            walk.fills.append({order, item->mapRectToScene(filled), colour, alpha});
    }
    for (QQuickItem *child : children) {
        if (child->z() >= 0)
            visit(walk, child, inPopup, unexposed);
    }
}

// A modal popup dims everything outside the popups with an item of the overlay.
bool modalPopupOpen(QQuickItem *root)
{
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->inherits("QQuickOverlay")) {
            const auto children = item->childItems();
            return std::any_of(children.begin(), children.end(), [](QQuickItem *child) {
                return child->isVisible() && child->opacity() > 0.05 && !child->inherits("QQuickPopupItem");
            });
        }
        pending.append(item->childItems());
    }
    return false;
}

// Where the glyphs are: the text's content box inside its padding, as its alignment places it,
// cut to what the clipping ancestors and the window let through.
QRectF visibleTextRect(const QQuickItem *item, const QSizeF &window)
{
    const qreal left = item->property("leftPadding").toReal();
    const qreal top = item->property("topPadding").toReal();
    const qreal right = item->property("rightPadding").toReal();
    const qreal bottom = item->property("bottomPadding").toReal();
    const qreal width = std::min(item->property("contentWidth").toReal(), item->width() - left - right);
    const qreal height = std::min(item->property("contentHeight").toReal(), item->height() - top - bottom);
    const int horizontal = item->property("effectiveHorizontalAlignment").isValid()
                               ? item->property("effectiveHorizontalAlignment").toInt()
                               : item->property("horizontalAlignment").toInt();
    const int vertical = item->property("verticalAlignment").toInt();
    const qreal spareX = item->width() - left - right - width;
    const qreal spareY = item->height() - top - bottom - height;
    const qreal x = left + ((horizontal & Qt::AlignRight) ? spareX : (horizontal & Qt::AlignHCenter) ? spareX / 2 : 0);
    const qreal y = top + ((vertical & Qt::AlignBottom) ? spareY : (vertical & Qt::AlignVCenter) ? spareY / 2 : 0);
    QRectF rect = item->mapRectToScene(QRectF(x, y, width, height));
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            rect &= up->mapRectToScene(up->boundingRect());
    }
    return rect & QRectF(QPointF(0, 0), window);
}

qreal luminance(const QColor &colour)
{
    const auto linear = [](qreal channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor &top, qreal alpha, const QColor &below)
{
    return QColor::fromRgbF(float(top.redF() * alpha + below.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

// The colours a text is drawn in: its own, and those its markup names for some runs.
QList<QColor> textColours(const QQuickItem *item)
{
    QList<QColor> colours{item->property("color").value<QColor>()};
    constexpr int kPlainText = 0; // Text.PlainText
    const QString text = item->property("text").toString();
    if (item->property("textFormat").toInt() == kPlainText || !text.contains(u'<'))
        return colours;
    static const QRegularExpression named(QStringLiteral("(?<![-\\w])color\\s*[:=]\\s*[\"']?(#[0-9a-fA-F]{3,8}|[a-zA-Z]+)"));
    for (auto it = named.globalMatch(text); it.hasNext();) {
        const QColor colour = QColor::fromString(it.next().captured(1));
        if (colour.isValid())
            colours.append(colour);
    }
    return colours;
}

qreal requiredContrast(const QQuickItem *item)
{
    const QFont font = item->property("font").value<QFont>();
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    if (font.family().contains(QLatin1String("Material Icons")))
        return 3.0;
    return (pixels >= 18 || (font.weight() >= QFont::Bold && pixels >= 14)) ? 3.0 : 4.5;
}

// What lies behind a point: the window's colour under every fill drawn before paintOrder there.
// Pictures and effects are not looked at; the program draws no text over either.
QColor backgroundAt(const Walk &walk, const QColor &window, const QPointF &point, int paintOrder)
{
    QColor background = window;
    for (const Fill &fill : walk.fills) {
        if (fill.paintOrder >= paintOrder)
            break;
        if (fill.sceneRect.contains(point))
            background = over(fill.colour, fill.alpha, background);
    }
    return background;
}

void checkContrast(Walk &walk, QQuickWindow *window, bool modal)
{
    const QColor windowColour = window->color();
    for (const TextSample &sample : std::as_const(walk.texts)) {
        QQuickItem *item = sample.item;
        if (!item->isEnabled() || (modal && !sample.inPopup))
            continue;
        const QRectF rect = visibleTextRect(item, window->size());
        if (rect.width() < 2 || rect.height() < 2)
            continue;
        // Text under something mostly opaque drawn after it cannot be seen.
        const bool hidden = std::any_of(walk.fills.cbegin(), walk.fills.cend(), [&](const Fill &fill) {
            return fill.paintOrder > sample.paintOrder && fill.alpha >= 0.5 && fill.sceneRect.contains(rect.center());
        });
        if (hidden)
            continue;
        const QColor background = backgroundAt(walk, windowColour, rect.center(), sample.paintOrder);
        const qreal opacity = effectiveOpacity(item);
        const qreal needed = requiredContrast(item);
        for (const QColor &colour : textColours(item)) {
            const qreal alpha = colour.alphaF() * opacity;
            if (alpha < 0.05)
                continue;
            const QColor drawn = over(colour, alpha, background);
            const qreal ratio = contrast(drawn, background);
            if (ratio < needed) {
                walk.problems.append(describe(item)
                                     + QStringLiteral(": %1 on %2 is %3:1, needs %4:1")
                                           .arg(drawn.name(), background.name())
                                           .arg(ratio, 0, 'f', 2)
                                           .arg(needed, 0, 'f', 1));
            }
        }
    }
}

} // namespace

QStringList auditScreen(QQuickWindow *window)
{
    if (!window)
        return {QStringLiteral("no window")};
    // Controls publish their roles and names once assistive technology is active; the headless
    // test platform never turns it on by itself.
    QAccessible::setActive(true);
    QQuickItem *root = window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
    Walk walk;
    visit(walk, root, false);
    checkContrast(walk, window, modalPopupOpen(root));
    return walk.problems;
}

bool drawsTextLiterally(QQuickItem *text)
{
    // The width the text takes laid out as plain text, the way the item lays it out: Qt's own
    // text rendering measures without the font's hinting (the hinted widths differ, on Windows'
    // font engine by more than a pixel over a line).
    QTextLayout layout(text->property("text").toString(), text->property("font").value<QFont>());
    QTextOption option;
    option.setUseDesignMetrics(text->property("renderType").toInt() != 1); // not Text.NativeRendering
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal literal = line.isValid() ? line.naturalTextWidth() : 0;
    return qAbs(text->implicitWidth() - text->property("leftPadding").toReal() - text->property("rightPadding").toReal()
                - literal)
        < 2;
}
