#pragma once

#include "datafolder.h"
#include "routes.h"

namespace demo {

// The maker's download site under "/site": the version manifest (from "site/versions.json"),
// the transfer page, download pages, and the simple pages that stand in for the maker's
// web site, the partner's confirmation service and the mini-program.
class MakerSite
{
public:
    MakerSite(const DataFolder &data, QString baseUrl);

    void registerRoutes(Routes &routes);

private:
    void versionManifest(httplib::Response &res) const;
    void transferPage(const httplib::Request &req, httplib::Response &res) const;
    void downloadPage(const httplib::Request &req, httplib::Response &res) const;

    const DataFolder &data_;
    const QString baseUrl_;
};

} // namespace demo
