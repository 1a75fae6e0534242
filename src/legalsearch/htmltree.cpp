/*
 * Turns an HTML string into a flat vector of nodes that refer to one another by index, in a single
 * scan from left to right. The parse loop recognises tags, comments and text; tags and text go to
 * HtmlTreeBuilder, which keeps a stack of open elements. A new node becomes the last child of the
 * element on top of that stack, so a start tag first closes what it implies and is appended
 * afterwards. When the scan is over, markBlocks fills in hasBlock, relying on parents having lower
 * indexes than their children.
 */
#include "htmltree.h"

#include "htmlentities.h"

#include <QHash>
#include <algorithm>
#include <initializer_list>

namespace {

using Tag = HtmlTree::Tag;

// A void element has no content: startTag appends it without opening it, so what follows becomes
// its sibling.
struct TagInfo {
    Tag tag;
    quint8 level = 0;
    bool isVoid = false;
};

// Built on the first call and shared from then on. The keys are lower case and the lookup is
// case-sensitive, so names have to be lower-cased before they get here, as parse does.
const QHash<QString, TagInfo> &tagTable()
{
    static const QHash<QString, TagInfo> table = [] {
        QHash<QString, TagInfo> t;
        for (const char *name : {"a"})
            t.insert(QLatin1String(name), {Tag::A});
        for (const char *name : {"b", "strong"})
            t.insert(QLatin1String(name), {Tag::Strong});
        for (const char *name : {"i", "em", "cite", "dfn", "var"})
            t.insert(QLatin1String(name), {Tag::Em});
        for (const char *name : {"s", "strike", "del"})
            t.insert(QLatin1String(name), {Tag::Strike});
        for (const char *name : {"code", "kbd", "samp", "tt"})
            t.insert(QLatin1String(name), {Tag::Code});
        t.insert(QStringLiteral("br"), {Tag::Br, 0, true});
        t.insert(QStringLiteral("img"), {Tag::Img, 0, true});
        t.insert(QStringLiteral("input"), {Tag::Input, 0, true});
        // These have no meaning for the writer but must be known as void: otherwise the text after
        // a <wbr> would be nested inside it until some outer element closes.
        for (const char *name : {"area", "base", "col", "embed", "link", "meta", "param", "source", "track", "wbr"})
            t.insert(QLatin1String(name), {Tag::Inline, 0, true});
        for (const char *name : {"address", "article", "aside", "body", "center", "details", "dialog", "div",
                 "fieldset", "figcaption", "figure", "footer", "form", "head", "header", "hgroup", "html", "legend",
                 "main", "menu", "nav", "section", "summary"})
            t.insert(QLatin1String(name), {Tag::Block});
        t.insert(QStringLiteral("p"), {Tag::P});
        for (int level = 1; level <= 6; ++level)
            t.insert(QStringLiteral("h%1").arg(level), {Tag::Heading, quint8(level)});
        t.insert(QStringLiteral("ul"), {Tag::Ul});
        t.insert(QStringLiteral("ol"), {Tag::Ol});
        t.insert(QStringLiteral("li"), {Tag::Li});
        t.insert(QStringLiteral("dl"), {Tag::Dl});
        t.insert(QStringLiteral("dt"), {Tag::Dt});
        t.insert(QStringLiteral("dd"), {Tag::Dd});
        t.insert(QStringLiteral("blockquote"), {Tag::Blockquote});
        for (const char *name : {"pre", "listing", "xmp"})
            t.insert(QLatin1String(name), {Tag::Pre});
        t.insert(QStringLiteral("hr"), {Tag::Hr, 0, true});
        t.insert(QStringLiteral("table"), {Tag::Table});
        t.insert(QStringLiteral("caption"), {Tag::Caption});
        for (const char *name : {"thead", "tbody", "tfoot"})
            t.insert(QLatin1String(name), {Tag::Section});
        t.insert(QStringLiteral("tr"), {Tag::Tr});
        for (const char *name : {"td", "th"})
            t.insert(QLatin1String(name), {Tag::Cell});
        return t;
    }();
    return table;
}

// A name outside the table, such as "span", counts as a non-void inline element, so its content is
// kept and its end tag is still matched by name.
TagInfo tagInfo(const QString &name)
{
    return tagTable().value(name, TagInfo {Tag::Inline});
}

// Elements whose content a browser does not show. The content of <noscript> and <object> is
// shown (no script runs and no object loads here), and a <textarea>'s is text.
bool isHiddenText(QStringView name)
{
    for (const char *hidden : {"script", "style", "title", "template", "iframe"}) {
        if (name == QLatin1String(hidden))
            return true;
    }
    return false;
}

// Decides which attributes startTag stores; the others are dropped to keep the nodes small. The
// name must already be lower case.
bool wantsAttribute(Tag tag, QStringView name)
{
    switch (tag) {
    case Tag::A:
        return name == u"href";
    case Tag::Ol:
        return name == u"start";
    case Tag::Input:
        return name == u"type" || name == u"checked";
    case Tag::Cell:
        return name == u"colspan";
    default:
        return false;
    }
}

// Narrower than QChar::isSpace, which also accepts characters such as the no-break space that do
// not separate attributes in HTML.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The punctuation lets a prefixed name such as "o:p" be read as one name.
bool isNameChar(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u':' || c == u'_' || c == u'.';
}

} // namespace

// The first attribute of that name wins. A missing attribute and one without a value both give an
// empty string, so a caller that needs to know about presence has to look through the list itself.
QString HtmlTree::Node::attribute(QLatin1StringView key) const
{
    for (const auto &[name, value] : attributes) {
        if (name == key)
            return value;
    }
    return {};
}

// Builds the tree from start and end tags, closing elements as browsers do.
class HtmlTreeBuilder
{
public:
    // Deeper nesting is flattened into the innermost allowed element.
    static constexpr int kMaxDepth = 200;

    HtmlTree tree;
    // Stack of node indexes, outermost first. Position 0 holds the root and stays there, so
    // constLast() has an element to return.
    QList<int> open {0};

    // The root has to exist before the first append, which links the new node to a parent.
    HtmlTreeBuilder() { tree.m_nodes.push_back(HtmlTree::Node {}); }

    // The reference is invalid once another node is appended, because the vector may move its
    // storage.
    HtmlTree::Node &at(int index) { return tree.m_nodes[size_t(index)]; }
    Tag topTag() { return at(open.constLast()).tag; }

    // Adds the node as last child of the innermost open element and returns its index. It does not
    // open the node; startTag does that.
    int append(HtmlTree::Node node)
    {
        const int parent = open.constLast();
        node.parent = parent;
        const int index = int(tree.m_nodes.size());
        tree.m_nodes.push_back(std::move(node));
        // Taken after push_back, since a reference obtained earlier could dangle when the vector
        // grows.
        HtmlTree::Node &p = at(parent);
        if (p.lastChild >= 0)
            at(p.lastChild).next = index;
        else
            p.firstChild = index;
        p.lastChild = index;
        return index;
    }

    // Joins adjacent runs into one Text node. In "a < b" the scanner delivers "a " and "< b"
    // separately, and they end up as the single text "a < b".
    void text(QString decoded)
    {
        if (decoded.isEmpty())
            return;
        const int parent = open.constLast();
        const int last = at(parent).lastChild;
        if (last >= 0 && at(last).tag == Tag::Text) {
            at(last).name.append(decoded);
            return;
        }
        HtmlTree::Node node;
        node.tag = Tag::Text;
        node.name = std::move(decoded);
        append(std::move(node));
    }

    // Position in `open` of the innermost element matching `match`, searching no further out
    // than an element matching `stop`; -1 when there is none.
    template<typename Match, typename Stop> int find(Match match, Stop stop)
    {
        // Stops before position 0, so the root is never matched and -1 is the only answer for
        // "nothing found".
        for (int i = int(open.size()) - 1; i > 0; --i) {
            const HtmlTree::Node &n = at(open[i]);
            if (match(n))
                return i;
            if (stop(n))
                return -1;
        }
        return -1;
    }

    // Position in `open` of the innermost element with one of `tags`; -1 when there is none.
    int innermost(std::initializer_list<Tag> tags)
    {
        for (int i = int(open.size()) - 1; i > 0; --i) {
            if (std::find(tags.begin(), tags.end(), at(open[i]).tag) != tags.end())
                return i;
        }
        return -1;
    }

    // Closes the element at `position` and everything inside it. A position of -1 is ignored, so
    // the result of find() can be passed straight in; closeAbove has no such check and needs a
    // valid position.
    void closeFrom(int position)
    {
        if (position > 0)
            open.resize(position);
    }

    // Closes everything inside the element at `position`.
    void closeAbove(int position) { open.resize(position + 1); }

    // Implied closing does not reach past these, so content in a table cell cannot close a
    // paragraph, list item or link that is open outside the table.
    static bool isScopeBoundary(Tag tag) { return tag == Tag::Table || tag == Tag::Cell || tag == Tag::Caption; }

    // Inline elements opened inside the paragraph are closed with it: after "<p><b>x<div>" neither
    // the b nor the p is open.
    void closeParagraph()
    {
        closeFrom(
            find([](const auto &n) { return n.tag == Tag::P; }, [](const auto &n) { return isScopeBoundary(n.tag); }));
    }

    // Closes what the new element implies, then appends it and, if it can have content, opens it.
    // The closing must come first, because append takes the parent from the top of the stack.
    void startTag(const QString &name, QList<std::pair<QString, QString>> attributes, bool selfClosing)
    {
        const TagInfo info = tagInfo(name);
        const Tag tag = info.tag;
        // A block cannot sit inside a paragraph. The table parts are left out because their cases
        // below close the content of the table, paragraphs included.
        if (HtmlTree::isBlock(tag) && tag != Tag::Cell && tag != Tag::Tr && tag != Tag::Section && tag != Tag::Caption)
            closeParagraph();
        switch (tag) {
        case Tag::Li:
            // Stopping at a list keeps nesting intact: in "<ul><li>a<ul><li>b" the search for an
            // open item meets the inner ul first, so the outer item stays open. In "<li>a<li>b"
            // the first item is closed.
            closeFrom(find([](const auto &n) { return n.tag == Tag::Li; },
                [](const auto &n) { return n.tag == Tag::Ul || n.tag == Tag::Ol || isScopeBoundary(n.tag); }));
            break;
        case Tag::Dt:
        case Tag::Dd:
            // A term and a description close each other, but not those of an outer dl.
            closeFrom(find([](const auto &n) { return n.tag == Tag::Dt || n.tag == Tag::Dd; },
                [](const auto &n) { return n.tag == Tag::Dl || isScopeBoundary(n.tag); }));
            break;
        // Table parts imply the end tags HTML lets a table leave out: a cell start closes the
        // open cell, a row start the open row, a section start the open section, each with
        // whatever is open inside it; a cell outside any row opens one.
        case Tag::Cell:
            // For "<table><td>x" the innermost match is the table, so a tr is started by recursion
            // and the cell goes below it. Outside any table nothing matches, and the cell is
            // appended where it stands.
            if (const int pos = innermost({Tag::Tr, Tag::Section, Tag::Table}); pos > 0) {
                closeAbove(pos);
                if (at(open[pos]).tag != Tag::Tr)
                    startTag(QStringLiteral("tr"), {}, false);
            }
            break;
        case Tag::Tr:
            // An open row is closed itself, making the new row its sibling. If a section or the
            // table is found first, that element stays open and only its content is closed.
            if (const int pos = innermost({Tag::Tr, Tag::Section, Tag::Table}); pos > 0)
                at(open[pos]).tag == Tag::Tr ? closeFrom(pos) : closeAbove(pos);
            break;
        // Rows are not searched for here: an open row lies inside the section or table found and
        // is closed with the rest of its content.
        case Tag::Section:
            if (const int pos = innermost({Tag::Section, Tag::Table}); pos > 0)
                at(open[pos]).tag == Tag::Section ? closeFrom(pos) : closeAbove(pos);
            break;
        case Tag::Caption:
            // The table stays open as the caption's parent, while any open row or section in it is
            // closed.
            if (const int pos = innermost({Tag::Table}); pos > 0)
                closeAbove(pos);
            break;
        case Tag::Heading:
            // Applies only when the heading is the innermost open element, as in "<h1>a<h2>b".
            if (topTag() == Tag::Heading)
                open.removeLast();
            break;
        case Tag::A:
            // Links do not nest, so a new one ends the open one together with whatever is open
            // inside it.
            closeFrom(find(
                [](const auto &n) { return n.tag == Tag::A; }, [](const auto &n) { return isScopeBoundary(n.tag); }));
            break;
        default:
            break;
        }

        HtmlTree::Node node;
        node.tag = tag;
        node.level = info.level;
        node.name = name;
        for (auto &attribute : attributes) {
            if (wantsAttribute(tag, attribute.first))
                node.attributes.append(std::move(attribute));
        }
        const int index = append(std::move(node));
        // The root counts towards the limit, so at most 199 elements are open below it. An element
        // beyond that is still appended, but its content goes to the element that was already
        // innermost.
        if (!info.isVoid && !selfClosing && open.size() < kMaxDepth)
            open.append(index);
    }

    // Closes the innermost open element of the same name, with everything inside it; an end tag
    // that matches nothing is ignored. Names are compared rather than tags, so "</strong>" does
    // not close a <b>.
    void endTag(const QString &name)
    {
        const Tag tag = tagInfo(name).tag;
        if (tag == Tag::Br) { // "</br>" is read as a line break, as browsers do
            startTag(name, {}, true);
            return;
        }
        // Table parts need a wider search than other elements: "</tr>" has to pass the open cell
        // to reach its row, whereas "</b>" inside a cell must not close a <b> outside it.
        // "</table>" has no stop at all.
        const bool tablePart
            = tag == Tag::Table || tag == Tag::Section || tag == Tag::Tr || tag == Tag::Cell || tag == Tag::Caption;
        closeFrom(find([&name](const auto &n) { return n.tag != Tag::Text && n.name == name; },
            [tablePart, tag](const auto &n) {
                // A table part never closes beyond its own table; anything else
                // never closes beyond the table cell it is in.
                if (tablePart)
                    return tag != Tag::Table && n.tag == Tag::Table;
                return isScopeBoundary(n.tag);
            }));
    }

    // Marks every element that has a block element below it (children come after parents).
    void markBlocks()
    {
        // Going backwards handles each node after all of its descendants, so one pass carries the
        // flag up through any depth. With root > span > div, the div marks the span, and the span
        // then marks the root.
        for (int i = int(tree.m_nodes.size()) - 1; i > 0; --i) {
            const HtmlTree::Node &n = at(i);
            if (n.hasBlock || HtmlTree::isBlock(n.tag))
                at(n.parent).hasBlock = true;
        }
    }
};

// Accepts any input, including unclosed tags, quotes and comments: whatever lacks its end runs to
// the end of the text. Each pass of the loop moves `i` forward, which is what ends it.
HtmlTree HtmlTree::parse(QStringView html)
{
    HtmlTreeBuilder builder;
    // A guess of one node per 16 characters to save reallocations; the vector still grows beyond
    // it when needed.
    builder.tree.m_nodes.reserve(size_t(html.size() / 16 + 16));
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        if (html[i] == u'<' && i + 1 < n) {
            const QChar next = html[i + 1];
            // Comments, doctypes and processing instructions leave no node. A comment needs its
            // own branch because it may contain ">".
            if (next == u'!' || next == u'?') {
                if (html.mid(i, 4) == u"<!--") {
                    const qsizetype end = html.indexOf(u"-->", i + 4);
                    i = end < 0 ? n : end + 3;
                } else {
                    const qsizetype end = html.indexOf(u'>', i + 2);
                    i = end < 0 ? n : end + 1;
                }
                continue;
            }
            if (next == u'/' && i + 2 < n && isAsciiLetter(html[i + 2])) {
                qsizetype j = i + 2;
                while (j < n && isNameChar(html[j]))
                    ++j;
                const QString name = html.mid(i + 2, j - i - 2).toString().toLower();
                // Anything between the name and the ">" of an end tag is skipped.
                const qsizetype end = html.indexOf(u'>', j);
                i = end < 0 ? n : end + 1;
                builder.endTag(name);
                continue;
            }
            if (isAsciiLetter(next)) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(html[j]))
                    ++j;
                const QString name = html.mid(i + 1, j - i - 1).toString().toLower();
                QList<std::pair<QString, QString>> attributes;
                bool selfClosing = false;
                // Reads attributes until the tag's ">" and leaves `j` just behind it, or at the
                // end of the input. Each round consumes at least one character.
                while (j < n) {
                    while (j < n && isSpace(html[j]))
                        ++j;
                    if (j >= n)
                        break;
                    if (html[j] == u'>') {
                        ++j;
                        break;
                    }
                    if (html[j] == u'/') {
                        if (j + 1 < n && html[j + 1] == u'>') {
                            selfClosing = true;
                            j += 2;
                            break;
                        }
                        ++j;
                        continue;
                    }
                    const qsizetype nameStart = j;
                    // A "/" ends the name only when ">" follows, so "<input checked/>" yields the
                    // attribute "checked" and a self-closing tag.
                    while (j < n && !isSpace(html[j]) && html[j] != u'=' && html[j] != u'>'
                        && !(html[j] == u'/' && j + 1 < n && html[j + 1] == u'>'))
                        ++j;
                    if (j == nameStart)
                        ++j; // a stray "=": skip it
                    const QString attributeName = html.mid(nameStart, j - nameStart).toString().toLower();
                    while (j < n && isSpace(html[j]))
                        ++j;
                    QStringView value;
                    if (j < n && html[j] == u'=') {
                        ++j;
                        while (j < n && isSpace(html[j]))
                            ++j;
                        if (j < n && (html[j] == u'"' || html[j] == u'\'')) {
                            // Searches for the same kind of quote that opened the value, so a ">"
                            // or the other quote may occur inside it.
                            const qsizetype close = html.indexOf(html[j], j + 1);
                            const qsizetype end = close < 0 ? n : close;
                            value = html.mid(j + 1, end - j - 1);
                            j = close < 0 ? n : close + 1;
                        } else {
                            // A "/" belongs to an unquoted value: "<a href=/x/>" gives "/x/" and
                            // is not self-closing.
                            const qsizetype valueStart = j;
                            while (j < n && !isSpace(html[j]) && html[j] != u'>')
                                ++j;
                            value = html.mid(valueStart, j - valueStart);
                        }
                    }
                    // An attribute without "=" is stored with an empty value, so "checked" can be
                    // recognised by its presence.
                    if (!attributeName.isEmpty())
                        attributes.append({attributeName, decodeHtmlText(value)});
                }
                const bool isTextArea = name == u"textarea";
                // The content of these elements is not scanned for tags, so a "<" in a script
                // starts no element. The elements themselves get no node, and a text area's
                // content joins the text of the element open around it.
                if (isHiddenText(name) || isTextArea) {
                    // Skip the element's content up to its end tag; a text area's content is text.
                    const qsizetype end = html.indexOf(QString(QLatin1StringView("</") + name), j, Qt::CaseInsensitive);
                    if (isTextArea)
                        builder.text(decodeHtmlText(html.mid(j, (end < 0 ? n : end) - j)));
                    if (end < 0) {
                        i = n;
                    } else {
                        const qsizetype close = html.indexOf(u'>', end);
                        i = close < 0 ? n : close + 1;
                    }
                    continue;
                }
                builder.startTag(name, std::move(attributes), selfClosing);
                i = j;
                continue;
            }
        }
        // Text up to the next "<" (a "<" that starts no tag is text itself).
        const qsizetype end = html.indexOf(u'<', html[i] == u'<' ? i + 1 : i);
        // The search for the next "<" starts one character later when the text itself begins with
        // one, so at least one character is taken and the loop cannot stall.
        const qsizetype stop = end < 0 ? n : end;
        builder.text(decodeHtmlText(html.mid(i, stop - i)));
        i = stop;
    }
    builder.markBlocks();
    // The explicit move matters: a member of a local object is not moved implicitly on return, and
    // all the nodes would be copied.
    return std::move(builder.tree);
}
