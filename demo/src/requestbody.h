#pragma once

#include <cstddef>
#include <string>

namespace httplib {
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

namespace demo {

// Largest audio file the cloud service takes (100 MiB), and the largest request body:
// that file plus room for the form around it.
constexpr std::size_t kMaxUploadFileBytes = 100u * 1024u * 1024u;
constexpr std::size_t kMaxBodyBytes = kMaxUploadFileBytes + 64u * 1024u;

// Reads a whole (small) body into out. Returns 0, or the HTTP status to answer with:
// 413 when it is longer than limit, 400 when it is a form or cannot be read.
int readBody(const httplib::Request &req, httplib::Response &res,
             const httplib::ContentReader &reader, std::size_t limit, std::string &out);

// Reads and throws away the body of a request that is refused before its body matters,
// so that the answer is not lost in a connection reset and the connection stays usable.
void drainBody(const httplib::Request &req, httplib::Response &res,
               const httplib::ContentReader &reader);

// For answers given while part of the body is still unread.
void closeAfterReply(httplib::Response &res);

} // namespace demo
