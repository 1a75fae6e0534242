#pragma once

#include "richtextpieces.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// A rendered document as consecutive pieces of rich text, in reading order, for a view that lays
// out only the pieces it shows. Each row is one piece; setting new pieces resets the model.
class DocPieceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The pieces belong to the document viewer's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        HtmlRole = Qt::UserRole, // the piece's rich text
        SpaceAboveRole, // the space to leave above it (RichTextPiece::spaceAbove)
        // Whether it is drawn as one picture (DocPieceText::drawnAsPicture): it holds a table,
        // or a part of one, or a list that carries its numbers in its text.
        PictureRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_pieces.size()); }
    const QList<RichTextPiece> &pieces() const { return m_pieces; }
    Q_INVOKABLE QString html(int index) const { return m_pieces.value(index).html; }

    void setPieces(QList<RichTextPiece> pieces);

Q_SIGNALS:
    void countChanged();

private:
    QList<RichTextPiece> m_pieces;
};
