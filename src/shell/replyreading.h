#pragma once

#include "httpreply.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QJsonValue>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

// Frees records on a worker thread: freeing a large list takes longer than a frame, too. What
// a view or a copy still holds stays (the records are shared, not copied).
template<typename T>
void releaseOnWorker(T records)
{
    QtConcurrent::run([records = std::move(records)]() mutable { records = T(); });
}

// Bodies above this size are decoded and read on a worker thread: decoding a few megabytes of
// JSON and building records from it takes longer than a frame.
inline constexpr qsizetype kWorkerReadBytes = 256 * 1024;

namespace ReplyReading {

template<typename Reader, typename... Args>
using Records = std::invoke_result_t<Reader, const QJsonValue &, const Args &...>;

// The worker's part: decode, read, and free the decoded JSON there, not on the event loop.
// A plain function: GCC 12 frees the captures of a lambda that is made in a co_await
// expression twice, so no coroutine here makes a capturing lambda.
template<typename Reader, typename... Args>
QFuture<Records<Reader, Args...>> onWorker(HttpReply reply, Reader reader, Args... args)
{
    return QtConcurrent::run([reply = std::move(reply), reader = std::move(reader), args...]() mutable {
        decodeReplyBody(reply);
        auto records = reader(reply.body(), args...);
        reply = HttpReply();
        return records;
    });
}

} // namespace ReplyReading

// Decodes a reply fetched with DioUtil::BodyDecoding::ByCaller and reads it with
// reader(const QJsonValue &body, const Args &...args). A large body is decoded and read on a
// worker (the reader must then touch nothing but its arguments); a small one at once, without
// leaving the event loop. Pass what the reader needs as args, not in a lambda's captures.
template<typename Reader, typename... Args>
QCoro::Task<ReplyReading::Records<Reader, Args...>> readReply(HttpReply reply, Reader reader, Args... args)
{
    if (reply.encodedBody.size() <= kWorkerReadBytes) {
        decodeReplyBody(reply);
        co_return reader(reply.body(), args...);
    }
    co_return co_await ReplyReading::onWorker(std::move(reply), std::move(reader), std::move(args)...);
}
