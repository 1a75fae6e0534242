#pragma once

#include "docselection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QMimeData;

// What a selection over a document in pieces copies: plain text (paragraphs on lines of their
// own, a table's cells separated by tabs and its rows by line breaks) and HTML (tables, lists
// and emphasis as they are). Pieces the selection covers whole are read from their rich text
// as it is, without laying them out, so that copying a whole long document stays quick; only
// the pieces at its two ends are read through a text document.
class DocCopier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DocSelection *selection READ selection WRITE setSelection NOTIFY selectionChanged)
public:
    using QObject::QObject;

    DocSelection *selection() const { return m_selection; }
    void setSelection(DocSelection *selection);

    // The selection as plain text and as HTML, on the clipboard; nothing without a selection.
    Q_INVOKABLE void copy() const;
    // The selected text, when it is one line of at most maxLength characters (what a find
    // starts from); empty otherwise.
    Q_INVOKABLE QString shortText(int maxLength) const;

    // The selection from start to end of pieces, as the clipboard gets it.
    static QMimeData *mimeData(const QList<RichTextPiece> &pieces, DocSelection::Point start, DocSelection::Point end);
    static QString plainText(const QList<RichTextPiece> &pieces, DocSelection::Point start, DocSelection::Point end);
    static QString html(const QList<RichTextPiece> &pieces, DocSelection::Point start, DocSelection::Point end);

Q_SIGNALS:
    void selectionChanged();

private:
    QPointer<DocSelection> m_selection;
};
