#include "requestbody.h"

#include <httplib.h>

namespace demo {

int readBody(const httplib::Request &req, httplib::Response &res,
             const httplib::ContentReader &reader, std::size_t limit, std::string &out)
{
    if (req.is_multipart_form_data()) {
        drainBody(req, res, reader);
        return 400;
    }
    // Past the limit the rest is still read (up to the body cap) and dropped, so that the
    // client, still sending, does not lose the answer in a connection reset.
    bool tooLong = false;
    std::size_t seen = 0;
    const bool complete = reader([&](const char *data, std::size_t length) {
        seen += length;
        if (seen > kMaxBodyBytes)
            return false;
        if (out.size() + length > limit)
            tooLong = true;
        if (!tooLong)
            out.append(data, length);
        return true;
    });
    if (!complete)
        closeAfterReply(res);
    if (complete && !tooLong)
        return 0;
    return tooLong || res.status == 413 || seen > kMaxBodyBytes ? 413 : 400;
}

void drainBody(const httplib::Request &req, httplib::Response &res,
               const httplib::ContentReader &reader)
{
    // The reply already chosen stands, whatever the library thinks of the body.
    const int status = res.status;
    // Content-Length bodies are capped by the server itself; chunked ones are counted here.
    std::size_t seen = 0;
    const auto discard = [&seen](const char *, std::size_t length) {
        seen += length;
        return seen <= kMaxBodyBytes;
    };
    const bool complete = req.is_multipart_form_data()
        ? reader([](const httplib::MultipartFormData &) { return true; }, discard)
        : reader(discard);
    res.status = status;
    if (!complete)
        closeAfterReply(res);
}

void closeAfterReply(httplib::Response &res)
{
    res.set_header("Connection", "close");
}

} // namespace demo
