// The HTTP client's reply decoding by media type. Input: the "Content-Type" value, a newline,
// then the body.

#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = inputBytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    const QByteArray contentType = newline < 0 ? input : input.left(newline);
    const QByteArray body = newline < 0 ? QByteArray() : input.mid(newline + 1);
    HttpReply reply;
    decodeReplyBody(reply, contentType, body);
    // One of the two forms, never both; an empty body is never JSON.
    FUZZ_CHECK(!reply.isJson || (!body.isEmpty() && reply.text.isEmpty()));
    FUZZ_CHECK(reply.isJson || reply.json.isNull());
    return 0;
}
