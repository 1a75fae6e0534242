#pragma once

// Shared by the fuzz targets: the input as Qt types, the reply decoding the client applies
// before any reader sees a body, and a check that stops the run with a message.

#include "dioutil.h"

#include <QByteArray>
#include <QJsonValue>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline QByteArray inputBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The body as a reader receives it from a reply sent as application/json.
inline QJsonValue jsonReplyBody(const uint8_t *data, size_t size)
{
    HttpReply reply;
    decodeReplyBody(reply, QByteArrayLiteral("application/json"), inputBytes(data, size));
    return reply.body();
}

// A property every input must keep; a broken one is reported like a crash.
#define FUZZ_CHECK(condition)                                                                       \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)
