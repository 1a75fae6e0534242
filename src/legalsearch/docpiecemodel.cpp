/*
 * Holds the rendered pieces as a flat list that setPieces swaps whole and data answers from, row
 * by row.
 */
#include "docpiecemodel.h"

#include "listnumbers.h"

int DocPieceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant DocPieceModel::data(const QModelIndex &index, int role) const
{
    // Keeps the row within the list, which at() below requires.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RichTextPiece &piece = m_pieces.at(index.row());
    switch (role) {
    case HtmlRole:
        return piece.html;
    case SpaceAboveRole:
        return piece.spaceAbove;
    case PictureRole:
        // Worked out from the HTML on every read; the number check runs only without a table.
        return piece.html.contains(QLatin1StringView("<table")) || hasNumbersInText(piece.html);
    default:
        return {};
    }
}

QHash<int, QByteArray> DocPieceModel::roleNames() const
{
    return {{HtmlRole, "html"}, {SpaceAboveRole, "spaceAbove"}, {PictureRole, "picture"}};
}

void DocPieceModel::setPieces(QList<RichTextPiece> pieces)
{
    const int before = count();
    beginResetModel();
    m_pieces = std::move(pieces);
    endResetModel();
    // Replacing 5 pieces with 5 others resets the model but leaves count unannounced.
    if (count() != before)
        Q_EMIT countChanged();
}
