#pragma once

#include "platformstore.h"
#include "routes.h"

namespace demo {

// The on-premises audit platform's evidence-collection module, served under a path prefix
// (the address the user types is the server's base address followed by the prefix).
// Its protocol carries the account in query strings; request addresses are never logged.
class AuditPlatform
{
public:
    AuditPlatform(PlatformStore &store, std::string prefix);

    void registerRoutes(Routes &routes);

private:
    // Checks "username" and "password" of the query; answers 400 or 401 itself when they fail.
    bool authorize(const httplib::Request &req, httplib::Response &res) const;
    void login(const httplib::Request &req, httplib::Response &res) const;
    void getList(const httplib::Request &req, httplib::Response &res) const;
    void putFiles(const httplib::Request &req, httplib::Response &res,
                  const httplib::ContentReader &reader);

    PlatformStore &store_;
    const std::string prefix_;
};

} // namespace demo
