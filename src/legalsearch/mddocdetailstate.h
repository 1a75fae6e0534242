#pragma once

#include "docpiecemodel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The state of MdDocDetail: a document's HTML converted to Markdown and rendered, as pieces of
// rich text that a view lays out as they come into sight. The rendering starts as soon as the
// content is set: at once for a short document, on a worker thread for a longer one, so that
// opening a long document never holds up a frame. The placeholder shows only for a rendering
// that takes longer than kPlaceholderDelayMs.
class MdDocDetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(DocPieceModel *pieces READ pieces CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY placeholderShownChanged)
public:
    // Longer contents are rendered on a worker; shorter ones take a millisecond or two.
    static constexpr qsizetype kWorkerLength = 16 * 1024;
    static constexpr int kPlaceholderDelayMs = 50;
    // After the screen has closed, what it freed goes back to the system.
    static constexpr int kReleaseDelayMs = 500;

    explicit MdDocDetailState(QObject *parent = nullptr);
    ~MdDocDetailState() override;

    QString content() const { return m_content; }
    void setContent(const QString &content);

    DocPieceModel *pieces() const { return m_pieces; }
    // False until the rendering of the present content is in place (the viewer shows its
    // placeholder meanwhile).
    bool ready() const { return m_ready; }
    // The rendering has taken longer than kPlaceholderDelayMs and is not in place yet.
    bool placeholderShown() const { return m_placeholderShown; }

    // HTML -> Markdown -> rich text, cut into pieces. Touches nothing but its argument.
    static QList<RichTextPiece> renderPieces(const QString &html);

Q_SIGNALS:
    void contentChanged();
    void readyChanged();
    void placeholderShownChanged();

private:
    QCoro::Task<> render(QString content);
    void setReady(bool ready);
    void setPlaceholderShown(bool shown);

    QString m_content;
    DocPieceModel *m_pieces;
    bool m_ready = false;
    bool m_placeholderShown = false;
    QTimer m_placeholderDelay;
    bool m_started = false;
    quint64 m_renderings = 0;
};
