#pragma once

#include "httpreply.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QJsonValue>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

// Bodies above this size are decoded and read on a worker thread: decoding a few megabytes of
// JSON and building records from it takes longer than a frame.
inline constexpr qsizetype kWorkerReadBytes = 256 * 1024;

namespace ReplyReading {

// The worker's part: decode, read, and free the decoded JSON there, not on the event loop.
// (A plain function: GCC 12 miscompiles init-captures of a coroutine's parameters.)
template<typename Reader>
QFuture<std::invoke_result_t<Reader, const QJsonValue &>> onWorker(HttpReply reply, Reader reader)
{
    return QtConcurrent::run([reply = std::move(reply), reader = std::move(reader)]() mutable {
        decodeReplyBody(reply);
        auto records = reader(reply.body());
        reply = HttpReply();
        return records;
    });
}

} // namespace ReplyReading

// Decodes a reply fetched with DioUtil::BodyDecoding::ByCaller and reads it with
// reader(const QJsonValue &body). A large body is decoded and read on a worker (the reader must
// then touch nothing but its arguments and its own copies); a small one at once, without
// leaving the event loop.
template<typename Reader>
QCoro::Task<std::invoke_result_t<Reader, const QJsonValue &>> readReply(HttpReply reply, Reader reader)
{
    if (reply.encodedBody.size() <= kWorkerReadBytes) {
        decodeReplyBody(reply);
        co_return reader(reply.body());
    }
    co_return co_await ReplyReading::onWorker(std::move(reply), std::move(reader));
}
