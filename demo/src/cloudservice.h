#pragma once

#include "accountstore.h"
#include "routes.h"

namespace demo {

// Sign-in, token check and the three web tool pages of the cloud service.
class CloudService
{
public:
    explicit CloudService(AccountStore &accounts);

    void registerRoutes(Routes &routes);

private:
    void generateAccessToken(const httplib::Request &req, httplib::Response &res,
                             const httplib::ContentReader &reader);
    void checkAccessToken(const httplib::Request &req, httplib::Response &res) const;
    void webTool(const QString &toolName, const httplib::Request &req,
                 httplib::Response &res) const;

    AccountStore &accounts_;
};

} // namespace demo
