#pragma once

#include "accessibletext.h"
#include "docpiecemodel.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// A document in pieces as a screen reader reads it: the whole text in reading order, whichever
// piece has the keyboard. The pieces' texts are read on a worker the first time a screen
// reader asks (until then each piece reads as a document of its own).
class DocAccessibleText : public WholeDocumentText
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DocPieceModel *pieces READ pieces WRITE setPieces NOTIFY piecesChanged)
public:
    using WholeDocumentText::WholeDocumentText;

    DocPieceModel *pieces() const { return m_pieces; }
    void setPieces(DocPieceModel *pieces);

    bool isReady() const override;
    int characterCount() const override;
    int pieceStart(int piece) const override;
    std::pair<int, int> pieceAt(int offset) const override;
    QString text(int start, int end) const override;
    void placeCaret(int piece, int position) override;

Q_SIGNALS:
    void piecesChanged();
    // A screen reader moved the caret to a piece and position.
    void caretRequested(int piece, int position);

private:
    void forget();
    QCoro::Task<> readTexts();

    QPointer<DocPieceModel> m_pieces;
    QString m_text; // the pieces' texts one after the other
    QList<int> m_starts; // where each piece's text starts in it
    bool m_read = false;
    bool m_reading = false;
    quint64 m_readings = 0;
};
