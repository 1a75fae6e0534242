#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

// A forgiving HTML reader for document bodies. It builds an element tree the way browsers
// close elements implicitly (p, li, dt/dd, table rows and cells, headings), decodes
// character references, and drops comments, scripts and styles. Attributes are kept only
// where the Markdown writer needs them.
class HtmlTree
{
public:
    enum class Tag : quint8 {
        Root,
        Text,
        // inline
        Inline,
        A,
        Strong,
        Em,
        Strike,
        Code,
        Br,
        Img,
        Input,
        // block
        Block,
        P,
        Heading,
        Ul,
        Ol,
        Li,
        Dl,
        Dt,
        Dd,
        Blockquote,
        Pre,
        Hr,
        Table,
        Caption,
        Section,
        Tr,
        Cell,
    };

    struct Node {
        Tag tag = Tag::Root;
        quint8 level = 0; // 1-6 for headings
        bool hasBlock = false; // a block element somewhere below
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int next = -1;
        QString name; // lower-case tag name; the text of a Text node
        QList<std::pair<QString, QString>> attributes;

        QString attribute(QLatin1StringView key) const;
    };

    static HtmlTree parse(QStringView html);

    const Node &node(int index) const { return m_nodes[size_t(index)]; }
    int root() const { return 0; }
    int size() const { return int(m_nodes.size()); }

    static bool isBlock(Tag tag) { return tag >= Tag::Block; }

private:
    std::vector<Node> m_nodes;
    friend class HtmlTreeBuilder;
};
