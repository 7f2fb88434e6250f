#include "zpsdk/NewGame_MoreGames/HVAPIClient.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"

namespace {

std::optional<std::string>& endpointOverride() {
    static std::optional<std::string> endpoint;
    return endpoint;
}

// One parsed URL; every getter gives "" for a part that is missing.
class ParsedUrl {
public:
    explicit ParsedUrl(const std::string& text) : url_(curl_url()) {
        ok_ = url_ && curl_url_set(url_, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    }
    ~ParsedUrl() { curl_url_cleanup(url_); }
    ParsedUrl(const ParsedUrl&) = delete;
    ParsedUrl& operator=(const ParsedUrl&) = delete;

    bool ok() const { return ok_; }
    std::string get(CURLUPart part) const {
        char* out = nullptr;
        if (!ok_ || curl_url_get(url_, part, &out, 0) != CURLUE_OK || !out) return {};
        std::string s = out;
        curl_free(out);
        return s;
    }
    bool set(CURLUPart part, const std::string& value, unsigned flags = 0) {
        return ok_ && curl_url_set(url_, part, value.c_str(), flags) == CURLUE_OK;
    }
    void clear(CURLUPart part) {
        if (ok_) curl_url_set(url_, part, nullptr, 0);
    }

private:
    CURLU* url_;
    bool ok_ = false;
};

std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The whole text as one query value: everything but the unreserved characters percent-encoded.
std::string queryValue(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string s = escaped;
    curl_free(escaped);
    return s;
}

DictionaryPtr parseLookupReply(const Http::Response& response) {
    if (!response.error.empty() || response.body.empty()) return nullptr;
    return JsonReader::parseDictionary(response.body);
}

// The name the transfer would suggest for the file: the address's last path component.
std::string suggestedFileName(const std::string& address) {
    std::string path = ParsedUrl(address).get(CURLUPART_PATH);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path == "/") return path;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void HVAPIClient::setLookupEndpoint(std::optional<std::string> endpoint) {
    endpointOverride() = std::move(endpoint);
}

std::optional<std::string> HVAPIClient::lookupEndpoint() {
    if (endpointOverride()) return endpointOverride();
    if (const char* env = std::getenv("QUORVEL_STORE_LOOKUP"); env && *env) return std::string(env);
    return std::nullopt;
}

std::optional<std::string> HVAPIClient::lookupAddress(const std::string& bundleId) {
    const auto endpoint = lookupEndpoint();
    if (!endpoint || endpoint->empty()) return std::nullopt;
    ParsedUrl url(*endpoint);
    const std::string scheme = lowercase(url.get(CURLUPART_SCHEME));
    const bool usable = url.ok() && !url.get(CURLUPART_HOST).empty() &&
                        (scheme == "https" || (scheme == "http" && Http::isLoopbackUrl(*endpoint)));
    if (!usable) {
        Console::line("store lookup: the endpoint setting is not an https address; no lookup made");
        return std::nullopt;
    }
    std::string path = url.get(CURLUPART_PATH);
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (!url.set(CURLUPART_PATH, path + "/lookup")) return std::nullopt;
    url.clear(CURLUPART_FRAGMENT);
    const bool hasQuery = !url.get(CURLUPART_QUERY).empty();
    std::string address = url.get(CURLUPART_URL);
    if (address.empty()) return std::nullopt;
    // The identifier comes from remote configuration: encoded whole, it stays one query value.
    return address + (hasQuery ? "&" : "?") + "bundleId=" + queryValue(bundleId);
}

void HVAPIClient::lookup(const std::string& bundleId, LookupCompletion completion) {
    if (!completion) completion = [](DictionaryPtr) {};
    const auto address = lookupAddress(bundleId);
    if (!address) {
        completion(nullptr);
        return;
    }
    // Neither a local nor a proxy's cached copy: the store's answer changes with new releases.
    const Http::Headers noCache = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
    Http::getOnSessionQueue(*address, noCache, kLookupTimeoutSeconds,
                            [completion = std::move(completion)](const Http::Response& response) {
                                completion(parseLookupReply(response));
                            });
}

DictionaryPtr HVAPIClient::firstResult(const DictionaryPtr& reply) {
    if (!reply) return nullptr;
    const Value* results = reply->find("results");
    const Array* list = results ? results->asArray() : nullptr;
    if (!list || list->empty()) return nullptr;
    return list->front().asDictionary();
}

std::optional<std::string> HVAPIClient::trackId(const Dictionary& result) {
    const Value id = result.get("trackId");
    if (const std::string* text = id.asText()) return *text;
    if (id.isInteger()) return std::to_string(*id.asInteger());
    return std::nullopt;
}

std::string HVAPIClient::imagePath(const std::string& name) {
    return (std::filesystem::path(Paths::documentsDir()) / name).string();
}

bool HVAPIClient::saveImage(const UIImage& image, const std::string& name) {
    const std::string path = imagePath(name);
    const auto png = image.pngData();
    if (png) {
        std::string error;
        if (!AtomicFile::writeAtomically(path, *png, &error)) {
            Console::line("could not save image at " + path + ": " + error);
            return false;
        }
    }
    Console::line("saved image at " + path);
    return png.has_value();
}

std::optional<UIImage> HVAPIClient::loadImage(const std::string& name) {
    const std::string path = imagePath(name);
    const auto bytes = AtomicFile::readWholeFile(path);
    if (!bytes) return std::nullopt;
    Console::line("loaded image at " + path);
    return UIImage::fromData(*bytes);
}

void HVAPIClient::downloadImage(const std::string& address, DownloadCompletion completion) {
    Http::getOnSessionQueue(address, {}, kDownloadTimeoutSeconds,
                            [address, completion = std::move(completion)](const Http::Response& response) {
                                if (!response.error.empty()) {
                                    Console::line("Download failed: " + response.error);
                                    return;
                                }
                                Console::line(suggestedFileName(address));
                                Console::line("Download Finished");
                                MainQueue::main().asyncFromAnyThread([body = response.body, completion] {
                                    auto image = UIImage::fromData(body);
                                    const bool failed = !image;
                                    if (completion) completion(std::move(image), failed);
                                });
                            });
}

bool HVAPIClient::isValidURL(const std::string& address) {
    ParsedUrl url(address);
    return url.ok() && !url.get(CURLUPART_SCHEME).empty();
}
