/*
 * Wraps a libcurl URL handle in a value type: parse makes the handle, the getters read parts from
 * it, and the edits write parts back. parse and encodeComponent cope with a missing library; the
 * other methods use it unchecked, relying on a Url coming only from a successful parse or from
 * another Url. A moved-from Url has no handle, so it may only be assigned to or destroyed.
 */
#include "platform/foundation/Url.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cctype>
#include <climits>

#include "platform/foundation/CurlLibrary.h"

namespace {

std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Owns one CURLU. Copying is deleted because two owners would free the same handle; a second owner
// needs its own from url_dup.
struct Url::Handle {
    CURLU* url;
    explicit Handle(CURLU* u) : url(u) {}
    ~Handle() { CurlLibrary::get()->url_cleanup(url); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    std::string get(CURLUPart part) const {
        char* out = nullptr;
        const CurlLibrary* api = CurlLibrary::get();
        // An absent part comes back as an error code and becomes "" here. A returned string is
        // libcurl's allocation, so it is copied and given back through libcurl's own free.
        if (api->url_get(url, part, &out, 0) != CURLUE_OK || !out) return {};
        std::string s = out;
        api->free(out);
        return s;
    }
};

Url::Url(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

std::optional<Url> Url::parse(std::string_view text) {
    const CurlLibrary* api = CurlLibrary::get();
    if (!api) return std::nullopt;
    CURLU* u = api->url();
    if (!u) return std::nullopt;
    // Takes ownership before the remaining checks, so the early returns below free the handle too.
    auto handle = std::make_unique<Handle>(u);
    // The parser wants a terminated string; an embedded NUL would cut the address short.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    if (api->url_set(u, CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) return std::nullopt;
    return Url(std::move(handle));
}

Url::Url(const Url& other) : handle_(std::make_unique<Handle>(CurlLibrary::get()->url_dup(other.handle_->url))) {}
Url& Url::operator=(const Url& other) {
    if (this != &other) handle_ = std::make_unique<Handle>(CurlLibrary::get()->url_dup(other.handle_->url));
    return *this;
}
Url::Url(Url&&) noexcept = default;
Url& Url::operator=(Url&&) noexcept = default;
// Defaulted here, where Handle is a complete type, as unique_ptr needs in order to delete it.
Url::~Url() = default;

std::string Url::scheme() const { return lowercase(handle_->get(CURLUPART_SCHEME)); }

std::string Url::host() const {
    std::string h = lowercase(handle_->get(CURLUPART_HOST));
    // "[::1]" becomes "::1", the form inet_pton needs in isLoopback.
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    return h;
}

std::string Url::path() const { return handle_->get(CURLUPART_PATH); }
std::string Url::query() const { return handle_->get(CURLUPART_QUERY); }
std::string Url::text() const { return handle_->get(CURLUPART_URL); }

std::string Url::lastPathComponent() const {
    std::string p = path();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p == "/" || p.empty()) return p;
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool Url::setPath(const std::string& path) {
    // The edit runs on a duplicate that replaces handle_ only once the parser has accepted the
    // path.
    CURLU* copy = CurlLibrary::get()->url_dup(handle_->url);
    if (!copy) return false;
    auto candidate = std::make_unique<Handle>(copy);
    if (CurlLibrary::get()->url_set(copy, CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) return false;
    handle_ = std::move(candidate);
    return true;
}

void Url::removeFragment() { CurlLibrary::get()->url_set(handle_->url, CURLUPART_FRAGMENT, nullptr, 0); }

bool Url::isLoopback() const {
    const std::string h = host();
    in_addr v4{};
    in6_addr v6{};
    if (h == "localhost") return true;
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

bool Url::isFetchable() const {
    const std::string s = scheme();
    if (host().empty()) return false;
    return s == "https" || (s == "http" && isLoopback());
}

std::string Url::encodeComponent(std::string_view text) {
    // easy_escape takes the length as an int, so a longer text cannot be passed on and gives "".
    if (text.size() > static_cast<size_t>(INT_MAX)) return {};
    const CurlLibrary* api = CurlLibrary::get();
    char* escaped = api ? api->easy_escape(nullptr, text.data(), static_cast<int>(text.size())) : nullptr;
    if (!escaped) return {};
    std::string s = escaped;
    api->free(escaped);
    return s;
}

std::string Url::printable(std::string_view text) {
    if (auto url = parse(text)) {
        // A null value clears a part. The edits touch only the Url parsed here.
        CURLU* u = url->handle_->url;
        for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_QUERY,
                               CURLUPART_FRAGMENT})
            CurlLibrary::get()->url_set(u, part, nullptr, 0);
        return url->text();
    }
    return std::string(text.substr(0, text.find_first_of("?#")));
}
