// libcurl, opened the first time an address is read or a download starts rather than with the
// program: the library and the thirty it brings (TLS, Kerberos, LDAP, SSH...) cost start-up time
// and memory in every run, and most runs never touch the network. Private to Url.cpp and
// Http.cpp, the foundation's only users of libcurl; nothing else includes it.
#pragma once

#include <curl/curl.h>

struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_escape) easy_escape;
    decltype(&::curl_free) free;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_url) url;
    decltype(&::curl_url_dup) url_dup;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_cleanup) url_cleanup;

    // The library, opened once on any thread; none when it cannot be opened (said once, in one
    // line: addresses then read as invalid and downloads fail with that reason).
    static const CurlLibrary* get();
    // Why get() has none, for the failed download's error.
    static const char* missing();
};
