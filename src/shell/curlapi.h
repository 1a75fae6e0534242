#pragma once

#include <curl/curl.h>

// The libcurl functions the HTTP client uses. libcurl is loaded when the first request needs
// it, not with the program: loading it runs the initialisers of the TLS, LDAP and RTMP
// libraries it links, which would cost the start some 15 ms of processor time and 1 MB before
// the first frame.
struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_setopt) multi_setopt;
    decltype(&curl_multi_socket_action) multi_socket_action;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_mime_init) mime_init;
    decltype(&curl_mime_free) mime_free;
    decltype(&curl_mime_addpart) mime_addpart;
    decltype(&curl_mime_name) mime_name;
    decltype(&curl_mime_filename) mime_filename;
    decltype(&curl_mime_type) mime_type;
    decltype(&curl_mime_headers) mime_headers;
    decltype(&curl_mime_data) mime_data;
    decltype(&curl_mime_data_cb) mime_data_cb;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // libcurl's functions, loaded and initialised on the first call; null when the library
    // cannot be loaded or initialised.
    static const CurlApi *get();
};
