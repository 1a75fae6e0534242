#pragma once

// What a screen reader gets from two kinds of text items that Qt Quick 6.4 exposes badly:
//
// - Password fields (a TextInput or TextField whose echoMode is not Normal). Qt hides their
//   name but hands their text out as the value and through the text interface. Here such a
//   field is named by its `accessibleName` property (else its placeholder), says it is a
//   password field, and exposes no text at all.
// - Documents (a TextEdit with Accessible.role: Accessible.Document). Qt gives that role no
//   text interface. Here a document is read-only, multi-line and offers its text by character,
//   word, sentence, line and paragraph, with its caret and selection.
// - Busy buttons (AccessibleBusy.busy, accessiblebusy.h): busy and unavailable, no action.
//
// A document shown in several such items (its pieces) is read as one: each piece's property
// `wholeDocument` names a WholeDocumentText and `pieceIndex` its place in it. Its text
// interface then holds the whole document's text, in reading order, with offsets counted from
// the document's start: a screen reader reads on from one piece into the next.
//
// Installs these interfaces ahead of Qt Quick's own; call once before the first QML engine.
void installAccessibleText();

#include <QObject>
#include <QString>

// The text of a document in pieces, as its screen reader reads it.
class WholeDocumentText : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // False until the pieces' texts are known (a piece then reads as a document of its own).
    virtual bool isReady() const = 0;
    // Characters of the whole document; a piece's offsets start at pieceStart(piece).
    virtual int characterCount() const = 0;
    virtual int pieceStart(int piece) const = 0;
    // The piece and its own position at an offset of the whole document.
    virtual std::pair<int, int> pieceAt(int offset) const = 0;
    // [start, end) of the whole text, block ends as line breaks.
    virtual QString text(int start, int end) const = 0;
    // Moves the caret to the piece and position (the viewer brings it into view).
    virtual void placeCaret(int piece, int position) = 0;
};
