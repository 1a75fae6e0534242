#pragma once

#include "accountstore.h"
#include "asrtaskstore.h"
#include "routes.h"

namespace demo {

// The cloud service's speech transcription: upload, task list, delete, and the result
// documents that finished tasks point to.
class AsrService
{
public:
    AsrService(AccountStore &accounts, AsrTaskStore &tasks, QString baseUrl);

    void registerRoutes(Routes &routes);

private:
    // The signed-in, enabled account of the request's "Authorization", or an error reply.
    std::optional<CloudAccount> authorize(const httplib::Request &req,
                                          httplib::Response &res) const;
    void upload(const httplib::Request &req, httplib::Response &res,
                const httplib::ContentReader &reader);
    void list(const httplib::Request &req, httplib::Response &res) const;
    void remove(const httplib::Request &req, httplib::Response &res,
                const httplib::ContentReader &reader);
    void resultDocument(const httplib::Request &req, httplib::Response &res) const;

    AccountStore &accounts_;
    AsrTaskStore &tasks_;
    const QString baseUrl_;
};

} // namespace demo
