/*
 * Turns a document's HTML into the pieces a view shows. A new content starts a rendering
 * coroutine, which lowers ready, converts in place or on a worker, fills the piece model and
 * raises ready again. Renderings can overlap, so each takes a number and only the latest may
 * deliver its pieces.
 */
#include "mddocdetailstate.h"

#include "freedmemory.h"
#include "htmltomarkdown.h"
#include "markdownrender.h"
#include "richtextpieces.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

MdDocDetailState::MdDocDetailState(QObject *parent)
    : QObject(parent)
    , m_pieces(new DocPieceModel(this))
{
    m_placeholderDelay.setSingleShot(true);
    m_placeholderDelay.setInterval(kPlaceholderDelayMs);
    connect(&m_placeholderDelay, &QTimer::timeout, this, [this] { setPlaceholderShown(!m_ready); });
}

void MdDocDetailState::setContent(const QString &content)
{
    // m_content starts out empty, so without m_started a first content that is empty would count
    // as unchanged and ready would stay false.
    if (m_started && content == m_content)
        return;
    m_started = true;
    m_content = content;
    Q_EMIT contentChanged();
    render(m_content);
}

QList<RichTextPiece> MdDocDetailState::renderPieces(const QString &html)
{
    return splitRichText(renderMarkdown(htmlToMarkdown(html)));
}

// Takes the content by value: the coroutine's frame must own it across the suspension.
QCoro::Task<> MdDocDetailState::render(QString content)
{
    const quint64 rendering = ++m_renderings;
    setReady(false);
    QList<RichTextPiece> pieces;
    if (content.size() <= kWorkerLength) {
        pieces = renderPieces(content);
    } else {
        m_placeholderDelay.start();
        // The object may be destroyed during the wait, so self is tested before m_renderings, a
        // member, is read.
        const QPointer<MdDocDetailState> self(this);
        pieces = co_await QtConcurrent::run(&MdDocDetailState::renderPieces, std::move(content));
        // A closed screen, or a newer content, drops this rendering.
        if (!self || rendering != m_renderings)
            co_return;
    }
    m_pieces->setPieces(std::move(pieces));
    setReady(true);
    // Needed after a short content too: a longer one it replaced may have left the timer running.
    m_placeholderDelay.stop();
    setPlaceholderShown(false);
    // The conversion of a long document allocated tens of megabytes on the worker.
    if (m_content.size() > kWorkerLength)
        FreedMemory::release();
}

MdDocDetailState::~MdDocDetailState()
{
    // Once the rest of the screen (its pieces' views, the found texts) is gone too.
    if (m_content.size() > kWorkerLength)
        QTimer::singleShot(kReleaseDelayMs, QCoreApplication::instance(), &FreedMemory::release);
}

void MdDocDetailState::setReady(bool ready)
{
    if (ready == m_ready)
        return;
    m_ready = ready;
    Q_EMIT readyChanged();
}

void MdDocDetailState::setPlaceholderShown(bool shown)
{
    if (shown == m_placeholderShown)
        return;
    m_placeholderShown = shown;
    Q_EMIT placeholderShownChanged();
}
