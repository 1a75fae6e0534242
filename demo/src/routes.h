#pragma once

#include <httplib.h>

#include <regex>
#include <string>
#include <vector>

namespace demo {

// Registers the services' handlers and remembers which paths exist, so that a known path
// asked for with the wrong method is answered 405 (with "Allow") rather than 404, and every
// error the HTTP library produces itself still gets a JSON body.
class Routes
{
public:
    using Handler = httplib::Server::Handler;
    using BodyHandler = httplib::Server::HandlerWithContentReader;

    explicit Routes(httplib::Server &server);

    void get(const std::string &pattern, Handler handler);
    void post(const std::string &pattern, BodyHandler handler);
    void del(const std::string &pattern, BodyHandler handler);

    // Installs the fallbacks; call once, after the services registered their routes.
    void finish();

private:
    void add(const std::string &pattern, const char *method);
    std::string allowedMethods(const std::string &path) const;
    void replyUnrouted(const httplib::Request &req, httplib::Response &res) const;

    httplib::Server &server_;
    std::vector<std::pair<std::regex, std::string>> known_;
};

} // namespace demo
