/*
 * Opens libcurl at run time and fills a table of function pointers from it. The first get() runs
 * open() and keeps the outcome, table or null, for the rest of the process. The reason for a
 * failure stays in g_missing, where missing() finds it.
 */
#include "platform/foundation/CurlLibrary.h"

#include <string>

#include "platform/foundation/Console.h"
#include "platform/foundation/SharedLibrary.h"

namespace {

// The run-time name of the library the build was made against (its ABI has not changed since
// 2006).
constexpr const char* kLibrary = "libcurl.so.4";

std::string g_missing;

const CurlLibrary* open() {
    const auto* api = SharedLibrary::load<CurlLibrary>(kLibrary, g_missing, [](SharedLibrary& lib, CurlLibrary& a) {
        // The chain ends at the first name that is not found, and the lambda then returns false.
        return lib.find("curl_global_init", a.global_init) && lib.find("curl_easy_init", a.easy_init) &&
               lib.find("curl_easy_setopt", a.easy_setopt) && lib.find("curl_easy_perform", a.easy_perform) &&
               lib.find("curl_easy_getinfo", a.easy_getinfo) && lib.find("curl_easy_strerror", a.easy_strerror) &&
               lib.find("curl_easy_cleanup", a.easy_cleanup) && lib.find("curl_easy_escape", a.easy_escape) &&
               lib.find("curl_free", a.free) && lib.find("curl_slist_append", a.slist_append) &&
               lib.find("curl_slist_free_all", a.slist_free_all) && lib.find("curl_url", a.url) &&
               lib.find("curl_url_dup", a.url_dup) && lib.find("curl_url_set", a.url_set) &&
               lib.find("curl_url_get", a.url_get) && lib.find("curl_url_cleanup", a.url_cleanup);
    });
    if (!api) {
        Console::line("Network: " + g_missing + "; addresses are not read and nothing is downloaded");
        // The null is kept by get(), so a failed opening is neither tried nor reported again.
        return nullptr;
    }
    // Once, before any handle and before a second thread uses it.
    api->global_init(CURL_GLOBAL_DEFAULT);
    return api;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    // Initialising a local static is thread-safe: other first callers wait here until global_init
    // has returned.
    static const CurlLibrary* api = open();
    return api;
}

const char* CurlLibrary::missing() { return g_missing.c_str(); }
