/*
 * Passes handlers on to the httplib server while keeping a table of the patterns and methods
 * registered, and answers the requests that no handler took. Once the table is filled, finish()
 * adds catch-all handlers that look the path up in it: an unknown path gets 404, a known one 405
 * with an Allow header. Those handlers capture this, so the Routes object has to live as long as
 * the server can call them.
 */
#include "routes.h"

#include "replies.h"
#include "requestbody.h"

namespace demo {

Routes::Routes(httplib::Server &server)
    : server_(server)
{
}

void Routes::get(const std::string &pattern, Handler handler)
{
    add(pattern, "GET");
    server_.Get(pattern, std::move(handler));
}

void Routes::post(const std::string &pattern, BodyHandler handler)
{
    add(pattern, "POST");
    server_.Post(pattern, std::move(handler));
}

void Routes::del(const std::string &pattern, BodyHandler handler)
{
    add(pattern, "DELETE");
    server_.Delete(pattern, std::move(handler));
}

void Routes::add(const std::string &pattern, const char *method)
{
    known_.emplace_back(std::regex(pattern), method);
}

std::string Routes::allowedMethods(const std::string &path) const
{
    std::string allowed;
    for (const auto &[pattern, method] : known_) {
        // Several patterns may match one path, so a method already listed is skipped. A path
        // registered for GET and then DELETE gives "GET, HEAD, DELETE".
        if (!std::regex_match(path, pattern) || allowed.find(method) != std::string::npos)
            continue;
        if (!allowed.empty())
            allowed += ", ";
        allowed += method;
        // httplib serves HEAD through the GET handlers, so HEAD is allowed wherever GET is.
        if (method == "GET")
            allowed += ", HEAD";
    }
    return allowed;
}

void Routes::replyUnrouted(const httplib::Request &req, httplib::Response &res) const
{
    const std::string allowed = allowedMethods(req.path);
    if (allowed.empty()) {
        replyError(res, 404, statusMessage(404));
        return;
    }
    res.set_header("Allow", allowed);
    replyError(res, 405, statusMessage(405));
}

void Routes::finish()
{
    // Fallbacks match everything, so they must come after the real routes.
    server_.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
        replyUnrouted(req, res);
    });
    const auto withBody = [this](const httplib::Request &req, httplib::Response &res,
                                 const httplib::ContentReader &reader) {
        // Read the body here, or the library would read it into memory before answering.
        drainBody(req, res, reader);
        replyUnrouted(req, res);
    };
    server_.Post(".*", withBody);
    server_.Put(".*", withBody);
    server_.Patch(".*", withBody);
    server_.Delete(".*", withBody);
    server_.Options(".*", [this](const httplib::Request &req, httplib::Response &res) {
        const std::string allowed = allowedMethods(req.path);
        if (allowed.empty()) {
            replyError(res, 404, statusMessage(404));
            return;
        }
        res.set_header("Allow", allowed + ", OPTIONS");
        res.status = 204;
    });

    server_.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        // httplib also calls this for error replies that handlers wrote themselves; a body already
        // set is kept.
        if (res.body.empty())
            replyError(res, res.status, statusMessage(res.status));
    });
    server_.set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
            // The handler may have thrown with part of the body unread, and those bytes would be
            // taken for the next request on this connection.
            closeAfterReply(res);
            replyError(res, 500, statusMessage(500));
        });
}

} // namespace demo
