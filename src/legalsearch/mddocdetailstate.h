#pragma once

#include "docpiecemodel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The state of MdDocDetail: a document's HTML converted to Markdown and rendered, as pieces of
// rich text that a view lays out as they come into sight. The rendering starts as soon as the
// content is set: at once for a short document, on a worker thread for a long one, so that
// opening a long document never holds up a frame.
class MdDocDetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(DocPieceModel *pieces READ pieces CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
public:
    // Longer contents are rendered on a worker; shorter ones take well under a millisecond.
    static constexpr qsizetype kWorkerLength = 64 * 1024;

    explicit MdDocDetailState(QObject *parent = nullptr);

    QString content() const { return m_content; }
    void setContent(const QString &content);

    DocPieceModel *pieces() const { return m_pieces; }
    // False until the rendering of the present content is in place (the viewer shows its
    // placeholder meanwhile).
    bool ready() const { return m_ready; }

    // HTML -> Markdown -> rich text, cut into pieces. Touches nothing but its argument.
    static QList<RichTextPiece> renderPieces(const QString &html);

Q_SIGNALS:
    void contentChanged();
    void readyChanged();

private:
    QCoro::Task<> render(QString content);
    void setReady(bool ready);

    QString m_content;
    DocPieceModel *m_pieces;
    bool m_ready = false;
    bool m_started = false;
    quint64 m_renderings = 0;
};
