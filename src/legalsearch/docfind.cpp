/*
 * Finds a text in the plain texts of a document's pieces and keeps the matches together with the
 * current one. A new text, new pieces or a reset of the piece model all lead to search(). When the
 * texts are not held yet, search() starts readTexts(), which extracts them on a worker and then
 * calls search() again. m_readings numbers these readings, so a result that arrives after the
 * pieces changed can be told from the current one.
 */
#include "docfind.h"

#include <QCoroFuture>
#include <QTextBlock>
#include <QTextDocument>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString normalized(QString text)
{
    // One character replaces one, so positions and lengths found in the result also hold in the
    // source text.
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

} // namespace

void DocFind::setPieces(DocPieceModel *pieces)
{
    if (pieces == m_pieces)
        return;
    if (m_pieces)
        disconnect(m_pieces, nullptr, this, nullptr);
    m_pieces = pieces;
    if (m_pieces) {
        connect(m_pieces, &QAbstractItemModel::modelReset, this, [this] {
            // The old texts must go first, or search() would still match against them.
            forgetTexts();
            search();
        });
    }
    forgetTexts();
    Q_EMIT piecesChanged();
    search();
}

void DocFind::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    search();
}

QString DocFind::status() const
{
    if (m_text.isEmpty())
        return {};
    // Without a match m_current is -1, which gives "0/0"; index 2 of 17 gives "3/17".
    return QStringLiteral("%1/%2").arg(m_current + 1).arg(m_matches.size());
}

void DocFind::next()
{
    if (!m_matches.isEmpty())
        setCurrent((m_current + 1) % int(m_matches.size()));
}

void DocFind::previous()
{
    // Adding the size keeps the left operand of % from going negative: from 0 with 3 matches, (0 -
    // 1 + 3) % 3 is 2, the last.
    if (!m_matches.isEmpty())
        setCurrent((m_current - 1 + int(m_matches.size())) % int(m_matches.size()));
}

QString DocFind::pieceText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    // Positions between blocks hold a separator, which no looked-for text contains.
    QString text(document.characterCount(), QChar(QChar::ParagraphSeparator));
    // Each block's text overwrites the separators at its own position: paragraphs "ab" and "cd"
    // start at 0 and 3, leaving separators at 2 and 5.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString blockText = block.text();
        text.replace(block.position(), blockText.size(), blockText);
    }
    return normalized(std::move(text));
}

QList<QString> DocFind::pieceTexts(const QList<RichTextPiece> &pieces)
{
    QList<QString> texts;
    texts.reserve(pieces.size());
    for (const RichTextPiece &piece : pieces)
        texts.append(pieceText(piece.html));
    return texts;
}

QList<int> DocFind::findInLine(const QString &line, const QString &needle)
{
    QList<int> starts;
    if (needle.isEmpty())
        return starts;
    const QString haystack = normalized(line);
    const QString wanted = normalized(needle);
    // Resuming behind the whole match keeps matches apart: "aa" in "aaaa" is found at 0 and 2, not
    // at 1.
    for (qsizetype at = haystack.indexOf(wanted, 0, Qt::CaseInsensitive); at >= 0;
         at = haystack.indexOf(wanted, at + wanted.size(), Qt::CaseInsensitive))
        starts.append(int(at));
    return starts;
}

QList<DocFind::Match> DocFind::findAll(const QList<QString> &texts, const QString &needle)
{
    QList<Match> matches;
    for (int piece = 0; piece < texts.size(); ++piece) {
        for (int start : findInLine(texts.at(piece), needle))
            matches.append(Match{piece, start, int(needle.size())});
    }
    return matches;
}

void DocFind::forgetTexts()
{
    ++m_readings; // a reading under way is of the old pieces
    m_readingTexts = false;
    m_textsRead = false;
    m_texts.clear();
}

QCoro::Task<> DocFind::readTexts()
{
    const quint64 reading = ++m_readings;
    m_readingTexts = true;
    const QList<RichTextPiece> pieces = m_pieces ? m_pieces->pieces() : QList<RichTextPiece>();
    // Lives in the coroutine, so it can still be tested after the object is gone; it must be
    // tested before m_readings is read.
    const QPointer<DocFind> self(this);
    QList<QString> texts = co_await QtConcurrent::run(&DocFind::pieceTexts, pieces);
    // A closed screen, or pieces replaced meanwhile, drops this reading.
    if (!self || reading != m_readings)
        co_return;
    m_texts = std::move(texts);
    m_readingTexts = false;
    m_textsRead = true;
    search();
}

void DocFind::search()
{
    const bool wanted = !m_text.isEmpty() && m_pieces;
    if (wanted && !m_textsRead && !m_readingTexts) {
        readTexts(); // searched again once the texts are in
        // A reading whose worker was done before it was awaited has searched already: what this
        // call would publish now is the empty result from before it.
        if (m_textsRead)
            return;
    }
    QList<Match> matches;
    if (wanted && m_textsRead)
        matches = findAll(m_texts, m_text);
    const bool changed = matches != m_matches;
    m_matches = std::move(matches);
    if (changed)
        Q_EMIT matchesChanged();
    // -2 equals neither -1 nor an index, so setCurrent() never returns early here.
    m_current = -2; // always announced: the status follows the text even when the matches stay
    setCurrent(m_matches.isEmpty() ? -1 : 0);
}

void DocFind::setCurrent(int current)
{
    if (current == m_current)
        return;
    m_current = current;
    Q_EMIT currentChanged();
}
