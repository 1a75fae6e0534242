/*
 * Gives assistive technology its own view of three kinds of Qt Quick item: buttons whose request
 * is under way, password inputs, and text edits whose Accessible role is Document. Control enters
 * through the factory that installAccessibleText registers with QAccessible; it picks an interface
 * class, or answers null to leave the item to other factories. The interfaces share one base class
 * for placement, state and focus, and hold no data of their own: answers are read from the item's
 * properties at the moment of the question. Because Qt caches an interface, a small watcher object
 * on the text item drops it when the deciding property changes. A document may be one piece of a
 * longer one, and its offsets then count through the whole text.
 */
#include "accessibletext.h"

#include "accessiblebusy.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleObject>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

constexpr int kNormalEcho = 0; // TextInput.Normal

// The item's Accessible attached object, when it has one (a child of the item).
QObject *accessibleAttached(const QObject *item)
{
    // The attached object is found by its class name at run time, so no private Qt Quick header is
    // needed. The match is exact: a subclass would not be found.
    for (QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

bool isPasswordField(const QObject *object)
{
    // The test is for anything other than Normal, so each hidden or masked echo mode counts as a
    // password field.
    return object->inherits("QQuickTextInput") && object->property("echoMode").toInt() != kNormalEcho;
}

bool isDocument(const QObject *object)
{
    if (!object->inherits("QQuickTextEdit"))
        return false;
    // A text edit without an Accessible attached object has no role to read and is not a document.
    const QObject *attached = accessibleAttached(object);
    return attached && attached->property("role").toInt() == QAccessible::Document;
}

// Qt Quick builds an item's interface as soon as its Accessible attached object exists, which
// is before the rest of the item's properties are set; a property that decides which kind of
// interface the item gets may change later. The watcher then drops the cached interface, so
// the next question builds the right one.
class KindWatcher : public QObject
{
    Q_OBJECT
public:
    explicit KindWatcher(QObject *item)
        : QObject(item)
    {
    }

    // Connects through the meta-object because the source's class is known only at run time. A
    // property that is missing, or that has no notify signal, is passed over without a connection.
    void watch(QObject *source, const char *property)
    {
        const QMetaObject *meta = source->metaObject();
        const int index = meta->indexOfProperty(property);
        if (index < 0 || !meta->property(index).hasNotifySignal())
            return;
        // The slot is looked up by its signature as text, so this string must change together with
        // the slot's name or parameters, or the connection is not made.
        const int slot = metaObject()->indexOfSlot("forgetInterface()");
        QObject::connect(source, meta->property(index).notifySignal(), this, metaObject()->method(slot));
    }

public Q_SLOTS:
    void forgetInterface()
    {
        // parent() is the item itself, as the constructor made it the watcher's parent. Deleting
        // by unique id takes the interface out of Qt's cache as well as freeing it, so no pointer
        // to it may be kept across this call.
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(parent()))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
};

void watchKind(QObject *object)
{
    // The factory runs again after each dropped interface, so without this test every rebuild
    // would add one more watcher and connection to the item.
    if (object->findChild<KindWatcher *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    if (object->inherits("QQuickTextInput")) {
        (new KindWatcher(object))->watch(object, "echoMode");
    } else if (object->inherits("QQuickTextEdit")) {
        // With no attached object yet, no watcher is made either, so the next call for the same
        // item tries again.
        if (QObject *attached = accessibleAttached(object))
            (new KindWatcher(object))->watch(attached, "role");
    }
}

// What both kinds share: a leaf in the tree, placed where the item is drawn, focused by the
// "SetFocus" action.
class TextItemAccessible : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit TextItemAccessible(QQuickItem *item)
        : QAccessibleObject(item)
    {
    }

    // The cast holds because the factory builds these interfaces for Qt Quick items only.
    QQuickItem *item() const { return static_cast<QQuickItem *>(object()); }

    QWindow *window() const override { return item()->window(); }

    QAccessibleInterface *parent() const override
    {
        QQuickWindow *window = item()->window();
        // Ancestors that have no interface are skipped, so the parent is the nearest one that
        // assistive technology can see. The walk ends at the window's content item, and the window
        // then stands as the parent.
        for (QQuickItem *ancestor = item()->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
            if (window && ancestor == window->contentItem())
                break;
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(ancestor))
                return iface;
        }
        return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    }

    // The four answers about children must agree with one another: no child, a count of 0, and no
    // index or hit.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QRect rect() const override
    {
        QQuickItem *it = item();
        if (!it->window() || !it->isVisible())
            return {};
        // Only the top left corner is mapped to the screen. The size is the item's own, cut to
        // whole pixels: a width of 120.8 gives 120.
        return QRect(it->mapToGlobal(QPointF(0, 0)).toPoint(), QSize(int(it->width()), int(it->height())));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        QQuickItem *it = item();
        if (!it->window() || !it->window()->isVisible() || !it->isVisible() || qFuzzyIsNull(it->opacity()))
            state.invisible = true;
        if (!it->isEnabled())
            state.disabled = true;
        state.focusable = it->activeFocusOnTab();
        state.focused = it->hasActiveFocus();
        return state;
    }

    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString &name) override
    {
        if (name == setFocusAction())
            item()->forceActiveFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The result is a bare pointer, and each base class lies at its own address within the object,
    // so the static_cast is needed to hand out the right one. Subclasses add the text interface
    // and pass other types on to this method.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }
};

// A password field: its name and that it is one. Its text interface is empty, so that the
// screen reader's questions about the caret find nothing to read.
class PasswordFieldAccessible : public TextItemAccessible, public QAccessibleTextInterface
{
public:
    using TextItemAccessible::TextItemAccessible;

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QString text(QAccessible::Text kind) const override
    {
        // A question for the value also ends here, with an empty string, so the typed characters
        // are not given out.
        if (kind != QAccessible::Name)
            return {};
        // The placeholder names the field only when accessibleName is missing or empty.
        const QString name = item()->property("accessibleName").toString();
        return name.isEmpty() ? item()->property("placeholderText").toString() : name;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = TextItemAccessible::state();
        // Set after the base class has answered, which goes by the tab order alone: a field left
        // out of that order still reads as focusable.
        state.focusable = true;
        state.passwordEdit = true;
        state.editable = !item()->property("readOnly").toBool();
        state.readOnly = !state.editable;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return TextItemAccessible::interface_cast(type);
    }

    // The offsets are written even though nothing is selected, so the caller never reads values
    // left unset. All these answers describe a text of length 0.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int, int) const override { return {}; }
    int characterCount() const override { return 0; }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }
};

// A button whose request is under way: named as before, busy and unavailable, with no action.
class BusyButtonAccessible : public TextItemAccessible
{
public:
    using TextItemAccessible::TextItemAccessible;

    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return QStringLiteral("正在处理");
        if (kind != QAccessible::Name)
            return {};
        // The name set through Accessible comes first, and the button's own text is used when that
        // is missing or empty.
        const QObject *attached = accessibleAttached(item());
        const QString name = attached ? attached->property("name").toString() : QString();
        return name.isEmpty() ? item()->property("text").toString() : name;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = TextItemAccessible::state();
        // These override the base class, which would report an enabled item as available. Whether
        // the button has focus stays as the base found it.
        state.busy = true;
        state.disabled = true;
        state.focusable = false;
        return state;
    }

    // Both overrides are needed: the empty list hides the base class's focus action, and the empty
    // doAction ignores it if it is asked for by name anyway.
    QStringList actionNames() const override { return {}; }
    void doAction(const QString &) override {}
};

// A read-only document: its text by the units a screen reader moves in, its caret and selection.
class DocumentAccessible : public TextItemAccessible, public QAccessibleTextInterface
{
public:
    using TextItemAccessible::TextItemAccessible;

    QAccessible::Role role() const override { return QAccessible::Document; }

    QString text(QAccessible::Text kind) const override
    {
        const QObject *attached = accessibleAttached(item());
        if (!attached)
            return {};
        if (kind == QAccessible::Name)
            return attached->property("name").toString();
        if (kind == QAccessible::Description)
            return attached->property("description").toString();
        return {};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = TextItemAccessible::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return TextItemAccessible::interface_cast(type);
    }

    // The item counts from the start of its piece, the caller from the start of the whole
    // document. With a base of 1000 and a selection from 5 to 9, the answer is 1005 to 1009. An
    // index other than 0, or no selection, gives 0 and 0.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && selectionCount() == 1) {
            *startOffset = base() + item()->property("selectionStart").toInt();
            *endOffset = base() + item()->property("selectionEnd").toInt();
        }
    }
    // There is at most one selection, and equal ends mean none. Adding a selection therefore
    // replaces the current one.
    int selectionCount() const override
    {
        return item()->property("selectionStart").toInt() != item()->property("selectionEnd").toInt() ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { QMetaObject::invokeMethod(item(), "deselect"); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QMetaObject::invokeMethod(item(), "select", Q_ARG(int, startOffset - base()), Q_ARG(int, endOffset - base()));
    }

    int cursorPosition() const override { return base() + item()->property("cursorPosition").toInt(); }
    void setCursorPosition(int position) override
    {
        // A position in another piece can't be set on this item, so the whole document finds the
        // piece and the offset in it and places the caret there. Positions within this piece, and
        // in a document of its own, go on to the property below.
        if (WholeDocumentText *whole = wholeDocument(); whole && !inPiece(position)) {
            const auto [piece, inIt] = whole->pieceAt(position);
            whole->placeCaret(piece, inIt);
            return;
        }
        item()->setProperty("cursorPosition", position - base());
    }

    QString text(int startOffset, int endOffset) const override
    {
        // Taken from the whole document even when the range lies within this piece, because the
        // offsets and characterCount() count through the whole text.
        if (WholeDocumentText *whole = wholeDocument())
            return whole->text(qBound(0, startOffset, characterCount()), qBound(0, endOffset, characterCount()));
        QTextDocument *doc = document();
        if (!doc)
            return {};
        QTextCursor cursor(doc);
        // Without a whole document the base is 0, so offsets are cursor positions as they stand.
        // Clamping keeps them within the text, and a range given backwards yields the same text as
        // one given forwards.
        cursor.setPosition(qBound(0, startOffset, characterCount()));
        cursor.setPosition(qBound(0, endOffset, characterCount()), QTextCursor::KeepAnchor);
        // Paragraph and line separators read as line breaks; the length stays the same.
        QString text = cursor.selectedText();
        text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        return text;
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        QTextDocument *doc = document();
        // Qt's default version works from text() and characterCount(), which cover the whole
        // document, so it can answer for offsets that this piece's QTextDocument doesn't hold.
        if (!doc || type == QAccessible::NoBoundary || !inPiece(offset))
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        const auto current = boundsAt(offset, type);
        if (current.first <= base() && base() > 0) // the unit before is in the previous piece
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        // Reached with a base of 0 only: the unit around offset is the first of the document and
        // nothing comes before it.
        if (current.first <= 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        // The position just before the current unit lies in the unit before it or on its
        // separator. For a current unit of [12, 18), the bounds are looked up at 11.
        return boundedText(boundsAt(current.first - 1, type), startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        QTextDocument *doc = document();
        if (!doc || type == QAccessible::NoBoundary || !inPiece(offset))
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        const auto current = boundsAt(offset, type);
        // A unit's end may be the position of its closing separator, still inside it.
        int next = current.second;
        // With the paragraphs "abc" and "de", the first is [0, 3) and position 3 is its separator,
        // which gives the same bounds again. Stepping on to 4 reaches [4, 6); without the step the
        // first paragraph would be read twice.
        if (next < characterCount() && boundsAt(next, type) == current)
            ++next;
        if (next >= characterCount()) {
            *startOffset = *endOffset = characterCount();
            return {};
        }
        // This asks for the unit at next, not after it, since next is already the first position
        // beyond the current unit.
        if (!inPiece(next)) // on into the next piece
            return QAccessibleTextInterface::textAtOffset(next, type, startOffset, endOffset);
        return boundedText(boundsAt(next, type), startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        QTextDocument *doc = document();
        if (!doc || type == QAccessible::NoBoundary || !inPiece(offset))
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        return boundedText(boundsAt(offset, type), startOffset, endOffset);
    }

    int characterCount() const override
    {
        // Each piece reports the length of the whole document, so a screen reader can read on past
        // the end of the piece it is in.
        if (WholeDocumentText *whole = wholeDocument())
            return whole->characterCount();
        QTextDocument *doc = document();
        return doc ? doc->characterCount() - 1 : 0; // without the document's closing separator
    }

    QRect characterRect(int offset) const override
    {
        QTextDocument *doc = document();
        // Only this piece's layout is at hand, so a character in another piece has no rectangle
        // here.
        if (!doc || !inPiece(offset))
            return {};
        offset -= base();
        const QTextBlock block = doc->findBlock(offset);
        const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
        if (!layout)
            return {};
        // Three steps narrow the offset: from the whole document to this piece, then to the block,
        // then to the line that holds it.
        const int inBlock = offset - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        if (!line.isValid())
            return {};
        const qreal left = line.cursorToX(inBlock);
        const qreal right = line.cursorToX(inBlock + 1);
        // In right-to-left text the next cursor position lies further left, so the smaller x is
        // the left edge and the difference is taken without its sign: 40 and 32 give x 32 and
        // width 8. The line's y counts from its block, the block's position from the document, and
        // the padding leads on to the item's coordinates.
        const QPointF topLeft = layout->position() + QPointF(qMin(left, right), line.y()) + padding();
        const QRectF local(topLeft, QSizeF(qAbs(right - left), line.height()));
        return QRectF(item()->mapToGlobal(local.topLeft()), local.size()).toRect();
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        QTextDocument *doc = document();
        if (!doc)
            return -1;
        // The reverse of characterRect: from the screen to the item, then without the padding to
        // the document. The fuzzy hit takes the nearest position when the point is not exactly on
        // a character.
        const QPointF local = item()->mapFromGlobal(QPointF(point)) - padding();
        return base() + doc->documentLayout()->hitTest(local, Qt::FuzzyHit);
    }

    // The viewer follows the caret, so moving it there brings the text into view.
    void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }

    // No formatting is reported; the empty range at offset goes with the empty answer.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

private:
    // The whole document this item is a piece of, once its text is known.
    WholeDocumentText *wholeDocument() const
    {
        // An item without this property gives null and is treated as a document of its own. So is
        // a piece whose whole text isn't ready: its offsets start at 0 until then, and at the
        // piece's start afterwards.
        auto *whole = qobject_cast<WholeDocumentText *>(item()->property("wholeDocument").value<QObject *>());
        return whole && whole->isReady() ? whole : nullptr;
    }
    // Where this piece's text starts in the whole document's (0 for a document of its own).
    int base() const
    {
        WholeDocumentText *whole = wholeDocument();
        return whole ? whole->pieceStart(item()->property("pieceIndex").toInt()) : 0;
    }
    bool inPiece(int offset) const
    {
        QTextDocument *doc = document();
        // characterCount() includes the closing separator, so the caret position after the last
        // character still belongs to the piece. A piece "abc" that starts at 100 holds the offsets
        // 100 to 103. Without a text document the answer is false.
        return doc && offset >= base() && offset < base() + doc->characterCount();
    }

    QTextDocument *document() const
    {
        auto *quickDocument = item()->property("textDocument").value<QQuickTextDocument *>();
        return quickDocument ? quickDocument->textDocument() : nullptr;
    }

    // The unit of the given kind around offset: [start, end).
    QPair<int, int> boundsAt(int offset, QAccessible::TextBoundaryType type) const
    {
        // Callers must have made sure that document() is not null, as it is used here without a
        // test.
        QTextCursor cursor(document());
        // The last valid cursor position is one less than the character count. With a base of 100,
        // offset 107 becomes 7; if the word there is [6, 11), the result is [106, 111).
        cursor.setPosition(qBound(0, offset - base(), document()->characterCount() - 1));
        const QPair<int, int> local = QAccessible::qAccessibleTextBoundaryHelper(cursor, type);
        return {base() + local.first, base() + local.second};
    }

    // The text document's coordinates start inside the item's padding, so this is added on the way
    // to the item and taken off on the way back.
    QPointF padding() const
    {
        return {item()->property("leftPadding").toReal(), item()->property("topPadding").toReal()};
    }

    // The bounds count through the whole document, as text() expects, so they are passed on
    // without taking off the base.
    QString boundedText(QPair<int, int> bounds, int *startOffset, int *endOffset) const
    {
        *startOffset = bounds.first;
        *endOffset = bounds.second;
        return text(bounds.first, bounds.second);
    }
};

QAccessibleInterface *accessibleTextFactory(const QString &className, QObject *object)
{
    // Asked once for each class of the object's hierarchy: answer for the most derived only.
    if (!object || !object->isQuickItemType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *item = static_cast<QQuickItem *>(object);
    if (object->inherits("QQuickAbstractButton")) {
        // A button that isn't busy gets null and keeps its usual interface.
        // AccessibleBusy::setBusy drops the cached interface on each change, which brings the
        // question back here.
        const AccessibleBusy *busy = AccessibleBusy::of(object);
        return busy && busy->busy() ? new BusyButtonAccessible(item) : nullptr;
    }
    if (!object->inherits("QQuickTextInput") && !object->inherits("QQuickTextEdit"))
        return nullptr;
    // This must come before the kind is decided: an item that gets null now may become a password
    // field or a document later, and only the watcher makes Qt ask again.
    watchKind(object);
    if (isPasswordField(object))
        return new PasswordFieldAccessible(item);
    if (isDocument(object))
        return new DocumentAccessible(item);
    return nullptr;
}

} // namespace

void installAccessibleText()
{
    // To be called before the items' interfaces are built, since Qt answers from its cache first
    // and doesn't ask the factory about an item that already has one.
    QAccessible::installFactory(accessibleTextFactory);
}

#include "accessibletext.moc"
