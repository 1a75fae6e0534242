/*
 * Colours the matches of a find through a syntax highlighter attached to the text document.
 * FindHighlight holds the find text and the current match's start, and MatchHighlighter reads both
 * back through its pointer whenever a block is highlighted, so a changed property only has to
 * start a rehighlight.
 */
#include "findhighlight.h"

#include "docfind.h"

#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QTextDocument>

namespace {

class MatchHighlighter : public QSyntaxHighlighter
{
public:
    MatchHighlighter(QTextDocument *document, const FindHighlight *find)
        : QSyntaxHighlighter(document)
        , m_find(find)
    {
        m_match.setBackground(QColor(0xFF, 0xEB, 0x3B));
        m_match.setForeground(Qt::black);
        m_current.setBackground(QColor(0xFF, 0x98, 0x00));
        m_current.setForeground(Qt::black);
    }

protected:
    void highlightBlock(const QString &text) override
    {
        const QString needle = m_find->text();
        const int blockStart = currentBlock().position();
        for (int start : DocFind::findInLine(text, needle)) {
            // Matches count from the block's start, currentStart from the document's: in a block
            // at 120, the match at 5 is current when currentStart is 125.
            const bool current = blockStart + start == m_find->currentStart();
            setFormat(start, int(needle.size()), current ? m_current : m_match);
        }
    }

private:
    const FindHighlight *m_find;
    QTextCharFormat m_match;
    QTextCharFormat m_current;
};

} // namespace

FindHighlight::~FindHighlight()
{
    // The highlighter belongs to the text document, which can outlive this object and would then
    // leave m_find dangling. If the document went first, the QPointer is already null.
    delete m_highlighter;
}

void FindHighlight::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    delete m_highlighter;
    m_document = document;
    if (m_document && m_document->textDocument())
        m_highlighter = new MatchHighlighter(m_document->textDocument(), this);
    Q_EMIT documentChanged();
}

void FindHighlight::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    rehighlight();
}

void FindHighlight::setCurrentStart(int start)
{
    if (start == m_currentStart)
        return;
    m_currentStart = start;
    Q_EMIT currentStartChanged();
    rehighlight();
}

void FindHighlight::rehighlight()
{
    if (m_highlighter)
        m_highlighter->rehighlight();
}
