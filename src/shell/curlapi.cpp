/*
 * Loads libcurl at run time and fills a table of pointers to its functions. get() runs load() once
 * through a static local and keeps the outcome, so a failure is not retried later in the run.
 * load() tries several library names, resolves the symbols and then runs libcurl's global
 * initialisation, so a caller gets either a complete table or null.
 */
#include "curlapi.h"

#include <QLibrary>
#include <QStringList>

#include <optional>

namespace {

std::optional<CurlApi> load()
{
    // libcurl.so.4 on Linux; the DLL's names on Windows.
    QLibrary library(QStringLiteral("curl"), 4);
    // The first round keeps the name and version given to the constructor; setFileName() replaces
    // both in the later rounds.
    for (const QString &name : {QString(), QStringLiteral("libcurl"), QStringLiteral("curl")}) {
        if (!name.isEmpty())
            library.setFileName(name);
        if (library.load())
            break;
    }
    if (!library.isLoaded())
        return std::nullopt;
    CurlApi api {};
    bool complete = true;
    const auto resolve = [&](auto &function, const char *symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(symbol));
        // One missing symbol keeps this false whatever resolves afterwards. The check before
        // global_init relies on that: it stops short of calling through a null pointer.
        complete = complete && function;
    };
    resolve(api.global_init, "curl_global_init");
    resolve(api.easy_init, "curl_easy_init");
    resolve(api.easy_cleanup, "curl_easy_cleanup");
    resolve(api.easy_setopt, "curl_easy_setopt");
    resolve(api.easy_getinfo, "curl_easy_getinfo");
    resolve(api.easy_strerror, "curl_easy_strerror");
    resolve(api.multi_init, "curl_multi_init");
    resolve(api.multi_cleanup, "curl_multi_cleanup");
    resolve(api.multi_add_handle, "curl_multi_add_handle");
    resolve(api.multi_remove_handle, "curl_multi_remove_handle");
    resolve(api.multi_setopt, "curl_multi_setopt");
    resolve(api.multi_socket_action, "curl_multi_socket_action");
    resolve(api.multi_info_read, "curl_multi_info_read");
    resolve(api.mime_init, "curl_mime_init");
    resolve(api.mime_free, "curl_mime_free");
    resolve(api.mime_addpart, "curl_mime_addpart");
    resolve(api.mime_name, "curl_mime_name");
    resolve(api.mime_filename, "curl_mime_filename");
    resolve(api.mime_type, "curl_mime_type");
    resolve(api.mime_headers, "curl_mime_headers");
    resolve(api.mime_data, "curl_mime_data");
    resolve(api.mime_data_cb, "curl_mime_data_cb");
    resolve(api.slist_append, "curl_slist_append");
    resolve(api.slist_free_all, "curl_slist_free_all");
    // The library stays loaded for the rest of the run (QLibrary does not unload on destruction).
    if (!complete || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::nullopt;
    return api;
}

} // namespace

const CurlApi *CurlApi::get()
{
    static const std::optional<CurlApi> api = load();
    return api ? &*api : nullptr;
}
