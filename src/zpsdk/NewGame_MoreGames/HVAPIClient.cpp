/*
 * Turns a bundle identifier into a store request and its reply into an identifier, and moves icon
 * pictures between the network, the Documents folder and the caller. A lookup runs from
 * lookupEndpoint through lookupAddress to the network session, whose thread parses the reply and
 * calls the completion; firstResult and trackId then read it. A download passes from the session
 * to a background queue for decoding and ends on the main queue. The endpoint override is the one
 * piece of state here, and it is read afresh for each lookup.
 */
#include "zpsdk/NewGame_MoreGames/HVAPIClient.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Url.h"

namespace {

std::optional<std::string>& endpointOverride() {
    static std::optional<std::string> endpoint;
    return endpoint;
}

// Only the transfer error and the body count: an error page that is itself a JSON object passes
// here and is dropped later by firstResult for want of "results".
DictionaryPtr parseLookupReply(const Http::Response& response) {
    if (!response.error.empty() || response.body.empty()) return nullptr;
    return JsonReader::parseDictionary(response.body);
}

}  // namespace

// An empty text is not the same as none: it still overrides the environment, and lookupAddress
// then gives no address, which turns lookups off.
void HVAPIClient::setLookupEndpoint(std::optional<std::string> endpoint) {
    endpointOverride() = std::move(endpoint);
}

std::optional<std::string> HVAPIClient::lookupEndpoint() {
    if (endpointOverride()) return endpointOverride();
    // A variable that is set but empty counts as unset. The null test comes first because a
    // std::string must not be built from a null pointer.
    if (const char* env = std::getenv("QUORVEL_STORE_LOOKUP"); env && *env) return std::string(env);
    return std::nullopt;
}

// With an endpoint path of "/api/", a query of "country=de" and the identifier "a&b", the address
// ends in "/api/lookup?country=de&bundleId=a%26b".
std::optional<std::string> HVAPIClient::lookupAddress(const std::string& bundleId) {
    const auto endpoint = lookupEndpoint();
    if (!endpoint || endpoint->empty()) return std::nullopt;
    auto url = Url::parse(*endpoint);
    if (!url || !url->isFetchable()) {
        Console::line("store lookup: the endpoint setting is not an https address; no lookup made");
        return std::nullopt;
    }
    // Trailing slashes go first, so "/api" and "/api//" both lead to "/api/lookup", and a bare "/"
    // to "/lookup".
    std::string path = url->path();
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (!url->setPath(path + "/lookup")) return std::nullopt;
    // The query value is appended to the end of the text; behind a fragment it would become part
    // of the fragment and not be sent.
    url->removeFragment();
    const bool hasQuery = !url->query().empty();
    std::string address = url->text();
    if (address.empty()) return std::nullopt;
    // The identifier comes from remote configuration: encoded whole, it stays one query value.
    return address + (hasQuery ? "&" : "?") + "bundleId=" + Url::encodeComponent(bundleId);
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

// The integer 1234 and the text "1234" both give "1234". A text is returned as it stands, even
// when empty.
std::optional<std::string> HVAPIClient::trackId(const Dictionary& result) {
    const Value id = result.get("trackId");
    if (const std::string* text = id.asText()) return *text;
    if (id.isInteger()) return std::to_string(*id.asInteger());
    return std::nullopt;
}

// The name must be relative: joining an absolute path would replace the Documents folder instead
// of extending it.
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
    // Reached after a good write and also when there was no PNG form; this result, not the printed
    // line, tells the two apart.
    return png.has_value();
}

std::optional<UIImage> HVAPIClient::loadImage(const std::string& name) {
    const std::string path = imagePath(name);
    const auto bytes = AtomicFile::readWholeFile(path);
    if (!bytes) return std::nullopt;
    // Printed before decoding, so the line shows that bytes were read, not that they form a
    // picture.
    Console::line("loaded image at " + path);
    return UIImage::fromData(*bytes, path);
}

void HVAPIClient::downloadImage(const std::string& address, DownloadCompletion completion) {
    // Failure and success alike end on the main queue, with the completion.
    auto finish = [completion = std::move(completion)](std::optional<UIImage> image) {
        // The lambda is mutable so that the image can be moved into the completion; a const
        // capture would be copied.
        MainQueue::main().asyncFromAnyThread([completion, image = std::move(image)]() mutable {
            const bool failed = !image;
            if (completion) completion(std::move(image), failed);
        });
    };
    Http::getOnSessionQueue(address, {}, kDownloadTimeoutSeconds,
                            [address, finish = std::move(finish)](const Http::Response& response) {
                                // Only a transfer error ends the download here. An empty or
                                // unreadable body goes on to the decoder and fails there for lack
                                // of an image.
                                if (!response.error.empty()) {
                                    Console::line("Download failed: " + response.error);
                                    finish(std::nullopt);
                                    return;
                                }
                                const auto url = Url::parse(address);
                                Console::line(url ? url->lastPathComponent() : std::string());
                                Console::line("Download Finished");
                                // Decoded off the frame thread and off the session, under the
                                // picture budget.
                                BackgroundQueue::async([address, body = response.body, finish] {
                                    // The decoder works on its own copy of the body, because the
                                    // response is a reference that this task may outlast.
                                    finish(UIImage::fromData(body, Url::printable(address)));
                                });
                            });
}

bool HVAPIClient::isValidURL(const std::string& address) {
    const auto url = Url::parse(address);
    return url && !url->scheme().empty();
}
