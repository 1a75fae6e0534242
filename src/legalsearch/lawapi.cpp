/*
 * Builds the address for one page of a legal search and fetches that page in a coroutine.
 * getLawList and getALKList choose the library and hand over to getList, which awaits the HTTP
 * reply and then the reading of its body. The caller gets a DocReply with either the page or the
 * transport error.
 */
#include "lawapi.h"

#include "deployment.h"
#include "dioutil.h"
#include "replyreading.h"
#include "urlencoding.h"

namespace LegalSearch {

QUrl searchUrl(const QString &baseUrl, DocLibrary library, const QString &content, int page)
{
    const QLatin1StringView path = library == DocLibrary::Laws ? QLatin1StringView("/search/searchBydoc")
                                                               : QLatin1StringView("/search/searchAlkBydoc");
    // The page becomes a row offset: page 2 gives start=100. Widening to qint64 first keeps a
    // large page from overflowing int.
    const QByteArray query = "?content=" + encodeUriComponent(content) + "&start="
        + QByteArray::number(qint64(page) * kPageSize) + "&rows=" + QByteArray::number(kPageSize) + "&sort=";
    // The search text is already percent-encoded, so the address is parsed as encoded.
    return QUrl::fromEncoded(
        baseUrl.toUtf8() + "/lawapi" + QByteArray(path.data(), path.size()) + query, QUrl::StrictMode);
}

// Arguments are taken by value, because the coroutine may outlive the caller's variables.
QCoro::Task<DocReply> getList(DocLibrary library, QString content, int page, LegalSearchService service)
{
    DioUtil *dio = service.dio ? service.dio : DioUtil::getInstance();
    HttpReply reply = co_await dio->get(searchUrl(service.baseUrl, library, content, page), DioUtil::BodyDecoding::ByCaller);
    if (!reply.ok())
        co_return DocReply {.result = {}, .error = reply.error};
    // A page of long documents is read on a worker; the list model takes it on the event loop.
    DocResult result = co_await readReply(std::move(reply), &_convert);
    co_return DocReply {.result = std::move(result), .error = std::nullopt};
}

QCoro::Task<DocReply> getLawList(QString content, int page, LegalSearchService service)
{
    return getList(DocLibrary::Laws, std::move(content), page, std::move(service));
}

QCoro::Task<DocReply> getALKList(QString content, int page, LegalSearchService service)
{
    return getList(DocLibrary::Cases, std::move(content), page, std::move(service));
}

} // namespace LegalSearch

LegalSearchService LegalSearchService::fromDeployment()
{
    return {.dio = DioUtil::getInstance(), .baseUrl = Deployment::settings().lawApiBaseUrl};
}
