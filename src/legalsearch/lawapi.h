#pragma once

#include "docitem.h"
#include "docreader.h"
#include "httperror.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <optional>

class DioUtil;

// The legal search service: which client carries the requests and where the service lives.
struct LegalSearchService {
    DioUtil *dio = nullptr;
    QString baseUrl; // lawApiBaseUrl: scheme and host

    // The shared client and the deployment's address.
    static LegalSearchService fromDeployment();
};

// The two libraries the service searches.
enum class DocLibrary { Laws, Cases };

// The outcome of one page request: the page, or the transport error.
struct DocReply {
    DocResult result;
    std::optional<HttpError> error;
    bool ok() const { return !error.has_value(); }
};

namespace LegalSearch {

inline constexpr int kPageSize = 50;

// base + "/lawapi" + the library's path + "?content=...&start=page*50&rows=50&sort=".
QUrl searchUrl(const QString &baseUrl, DocLibrary library, const QString &content, int page);

// One page of laws / audit cases for a search text (may be ""), page >= 0.
QCoro::Task<DocReply> getLawList(
    QString content, int page, LegalSearchService service = LegalSearchService::fromDeployment());
QCoro::Task<DocReply> getALKList(
    QString content, int page, LegalSearchService service = LegalSearchService::fromDeployment());
QCoro::Task<DocReply> getList(DocLibrary library, QString content, int page, LegalSearchService service);

} // namespace LegalSearch
