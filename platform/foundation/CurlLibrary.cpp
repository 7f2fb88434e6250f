#include "platform/foundation/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/foundation/Console.h"

namespace {

// The run-time name of the library the build was made against (its ABI has not changed since
// 2006).
constexpr const char* kLibrary = "libcurl.so.4";

std::string g_missing;

template <class F>
bool bind(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    if (!out) g_missing = std::string(kLibrary) + " has no " + name;
    return out != nullptr;
}

const CurlLibrary* open() {
    static CurlLibrary api;
    void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        g_missing = why ? why : std::string("cannot open ") + kLibrary;
    }
    const bool ok = lib && bind(lib, "curl_global_init", api.global_init) &&
                    bind(lib, "curl_easy_init", api.easy_init) && bind(lib, "curl_easy_setopt", api.easy_setopt) &&
                    bind(lib, "curl_easy_perform", api.easy_perform) &&
                    bind(lib, "curl_easy_getinfo", api.easy_getinfo) &&
                    bind(lib, "curl_easy_strerror", api.easy_strerror) &&
                    bind(lib, "curl_easy_cleanup", api.easy_cleanup) &&
                    bind(lib, "curl_easy_escape", api.easy_escape) && bind(lib, "curl_free", api.free) &&
                    bind(lib, "curl_slist_append", api.slist_append) &&
                    bind(lib, "curl_slist_free_all", api.slist_free_all) && bind(lib, "curl_url", api.url) &&
                    bind(lib, "curl_url_dup", api.url_dup) && bind(lib, "curl_url_set", api.url_set) &&
                    bind(lib, "curl_url_get", api.url_get) && bind(lib, "curl_url_cleanup", api.url_cleanup);
    if (!ok) {
        Console::line("Network: " + g_missing + "; addresses are not read and nothing is downloaded");
        return nullptr;
    }
    // Once, before any handle and before a second thread uses it.
    api.global_init(CURL_GLOBAL_DEFAULT);
    return &api;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static const CurlLibrary* api = open();
    return api;
}

const char* CurlLibrary::missing() { return g_missing.c_str(); }
