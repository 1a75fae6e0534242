#pragma once

#include "docpiecemodel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Find in a document shown as pieces of rich text: every match of the text, counted over the
// whole document, and the current one, which next() and previous() move through (wrapping
// around at the ends). Positions are those of each piece's own text document, as its text
// view counts them. The pieces' texts are read on a worker the first time something is
// looked for, since a long document has thousands of pieces; the case of letters is ignored.
class DocFind : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DocPieceModel *pieces READ pieces WRITE setPieces NOTIFY piecesChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int count READ count NOTIFY matchesChanged)
    // The current match's number from 0, -1 when there is none.
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    Q_PROPERTY(int currentPiece READ currentPiece NOTIFY currentChanged)
    Q_PROPERTY(int currentStart READ currentStart NOTIFY currentChanged)
    Q_PROPERTY(int currentEnd READ currentEnd NOTIFY currentChanged)
    // "3/17"; "0/0" when nothing matches; empty while there is nothing to look for.
    Q_PROPERTY(QString status READ status NOTIFY currentChanged)
public:
    struct Match {
        int piece = 0;
        int start = 0;
        int length = 0;
        bool operator==(const Match &) const = default;
    };

    using QObject::QObject;

    DocPieceModel *pieces() const { return m_pieces; }
    void setPieces(DocPieceModel *pieces);
    QString text() const { return m_text; }
    void setText(const QString &text);

    int count() const { return int(m_matches.size()); }
    int current() const { return m_current; }
    int currentPiece() const { return m_current < 0 ? -1 : m_matches.at(m_current).piece; }
    int currentStart() const { return m_current < 0 ? -1 : m_matches.at(m_current).start; }
    int currentEnd() const { return m_current < 0 ? -1 : m_matches.at(m_current).start + m_matches.at(m_current).length; }
    QString status() const;

    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();

    // A piece's text as its text document holds it, one character for each position (block
    // ends included), no-break spaces read as spaces. Touches nothing but its argument.
    static QString pieceText(const QString &html);
    static QList<QString> pieceTexts(const QList<RichTextPiece> &pieces);
    // Every match of needle in the texts, in reading order, none overlapping.
    static QList<Match> findAll(const QList<QString> &texts, const QString &needle);
    // The same rule within one line of text (what a highlighter sees of a block).
    static QList<int> findInLine(const QString &line, const QString &needle);

Q_SIGNALS:
    void piecesChanged();
    void textChanged();
    void matchesChanged();
    void currentChanged();

private:
    void forgetTexts();
    QCoro::Task<> readTexts();
    void search();
    void setCurrent(int current);

    QPointer<DocPieceModel> m_pieces;
    QString m_text;
    QList<QString> m_texts;
    bool m_textsRead = false;
    bool m_readingTexts = false;
    quint64 m_readings = 0;
    QList<Match> m_matches;
    int m_current = -1;
};
