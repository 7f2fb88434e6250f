// HVAPIClient: the shared services of the cross-promotion nodes. The store lookup asks the
// store's public lookup service about one application by bundle identifier; the icon download
// fetches a picture and hands it to the main queue; the image files keep icons as PNG files in
// the Documents folder. Nothing is kept between calls, and there is no instance.
//
// Lookup reply: a JSON object whose "results" array describes the matching applications; only
// its first element is read, for "trackId" (text or integer), "trackName" and "artworkUrl512".
//
// The lookup endpoint is a setting: setLookupEndpoint, else $QUORVEL_STORE_LOOKUP. It must be an
// https address (plain http only to this machine); without a usable one no lookup is made.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/UIImage.h"
#include "platform/foundation/Value.h"

class HVAPIClient {
public:
    HVAPIClient() = delete;

    // The reply's top-level object, or null when there is none.
    using LookupCompletion = std::function<void(DictionaryPtr reply)>;
    // The decoded image, or none with failed set.
    using DownloadCompletion = std::function<void(std::optional<UIImage> image, bool failed)>;

    static constexpr double kLookupTimeoutSeconds = 10;
    static constexpr double kDownloadTimeoutSeconds = 60;

    // Calls the completion exactly once: on the network session's thread (never the main thread)
    // when a request was made, at once on the calling thread with null when none could be made.
    // A failed transfer, an empty body, invalid JSON or a top level that is not an object give
    // null; the HTTP status is not looked at.
    static void lookup(const std::string& bundleId, LookupCompletion completion);

    // The request address "<endpoint>/lookup?bundleId=<identifier, percent-encoded>", or none
    // when the endpoint setting is missing or unusable.
    static std::optional<std::string> lookupAddress(const std::string& bundleId);
    // none: back to $QUORVEL_STORE_LOOKUP.
    static void setLookupEndpoint(std::optional<std::string> endpoint);
    static std::optional<std::string> lookupEndpoint();

    // Reading a reply: the first element of "results" when it is an object (else null), and its
    // store identifier ("trackId" as text, an integer in decimal; none otherwise).
    static DictionaryPtr firstResult(const DictionaryPtr& reply);
    static std::optional<std::string> trackId(const Dictionary& result);

    // Writes the image's PNG form to "<Documents>/<name>", replacing an older file, and prints
    // "saved image at <path>" (also when the image has no PNG form and nothing was written).
    // A failed write prints a line of its own instead and leaves any older file as it was.
    // True when the file now holds the image.
    static bool saveImage(const UIImage& image, const std::string& name);
    // The image in "<Documents>/<name>": none, silently, when the file cannot be read; otherwise
    // "loaded image at <path>" is printed and the result is the decoded picture, if it is one.
    static std::optional<UIImage> loadImage(const std::string& name);
    static std::string imagePath(const std::string& name);

    // Fetches the address and calls the completion once, on the main queue. A transfer that
    // fails (the network, or an address the downloads may not fetch) prints "Download failed:
    // <reason>" and completes with none and failed set. Otherwise the file name and "Download
    // Finished" are printed and the bytes are decoded off the main thread, under the picture
    // budget (a picture too large to decode prints one line of its own and counts as failed).
    static void downloadImage(const std::string& address, DownloadCompletion completion);

    // An absolute URL with a scheme (and a host where the scheme has one).
    static bool isValidURL(const std::string& address);
};
