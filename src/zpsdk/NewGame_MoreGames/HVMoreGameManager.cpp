/*
 * Keeps parallel lists about the other games, all indexed like bundleIDs, and refreshes them from
 * the store. create loads the stored lists before it starts the lookups, because a reply carries
 * only an index into them. Each usable reply updates the identifier and name, and a changed icon
 * address starts a download that ends in storeDownloadedIcon, a save and a call to the listener.
 * Lookups and downloads hold the manager weakly, so a reply that comes after its end is dropped.
 */
#include "zpsdk/NewGame_MoreGames/HVMoreGameManager.h"

#include <utility>

#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SystemLog.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/NewGame_MoreGames/HVAPIClient.h"

namespace {

std::shared_ptr<HVMoreGameManager>& sharedSlot() {
    static std::shared_ptr<HVMoreGameManager> manager;
    return manager;
}

// The stored list when it is an array of texts only, else empty; then cut or padded with "".
std::vector<std::string> storedList(const char* key, size_t length) {
    std::vector<std::string> list;
    if (const auto value = UserDefaults::standard().object(key)) {
        if (const Array* array = value->asArray()) {
            for (const Value& element : *array) {
                const std::string* text = element.asText();
                if (!text) {
                    // One wrong element discards the whole list: skipping it would move later
                    // entries to another game's index.
                    list.clear();
                    break;
                }
                list.push_back(*text);
            }
        }
    }
    // With four games, three stored texts gain a "" and five lose the last. The result has this
    // length even when nothing was stored, so one index check against bundleIDs covers the lists.
    list.resize(length);
    return list;
}

// Empty texts are written too, which keeps every entry at its position when the list is read back.
Value textArray(const std::vector<std::string>& list) {
    Array array;
    array.reserve(list.size());
    for (const auto& text : list) array.emplace_back(text);
    return Value(std::move(array));
}

}  // namespace

std::shared_ptr<HVMoreGameManager> HVMoreGameManager::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = create();
    return slot;
}

void HVMoreGameManager::resetShared() { sharedSlot().reset(); }

std::shared_ptr<HVMoreGameManager> HVMoreGameManager::create() {
    // Set-up happens here and not in the constructor because weak_from_this, used by startLookups,
    // works only once a shared_ptr owns the object.
    auto manager = std::make_shared<HVMoreGameManager>(Token{});
    manager->loadMoreGames();
    manager->icons.assign(manager->bundleIDs.size(), nullptr);
    manager->startLookups();
    return manager;
}

void HVMoreGameManager::startLookups() {
    const std::weak_ptr<HVMoreGameManager> weak = weak_from_this();
    for (size_t i = 0; i < bundleIDs.size(); ++i) {
        const int index = static_cast<int>(i);
        // The reply comes on the network session's thread; the lists live on the main thread.
        HVAPIClient::lookup(bundleIDs[i], [weak, index](DictionaryPtr reply) {
            // Without a usable endpoint this runs inside the lookup call itself, with null, and
            // ends here.
            if (!reply) return;
            MainQueue::main().asyncFromAnyThread([weak, index, reply = std::move(reply)] {
                // Locked on the main queue and not in the reply's thread, where a temporary
                // reference could turn out to be the last and destroy the manager there.
                if (auto self = weak.lock()) self->parseLookupResult(index, reply);
            });
        });
    }
}

void HVMoreGameManager::loadMoreGames() {
    // The built-in list stands unless remote configuration gives one. The choice must be final
    // before the stored lists are read, since it sets their length.
    bundleIDs = HVAppConfig::splitAtCommas(kBuiltInBundleIDs);
    if (auto remote = HVAppConfig::moreGamesList())
        bundleIDs = std::move(*remote);
    else
        Console::line("what wrong?");
    gameImageLinks = storedList(kImageLinksKey, bundleIDs.size());
    gameNames = storedList(kNamesKey, bundleIDs.size());
    appIDs = storedList(kAppIdsKey, bundleIDs.size());
    saveMoreGames();
}

void HVMoreGameManager::saveMoreGames() {
    auto& defaults = UserDefaults::standard();
    defaults.set(kImageLinksKey, textArray(gameImageLinks));
    defaults.set(kNamesKey, textArray(gameNames));
    defaults.set(kAppIdsKey, textArray(appIDs));
    defaults.synchronize();
}

std::string HVMoreGameManager::iconFileName(int index) { return kIconFilePrefix + std::to_string(index); }

HVMoreGameManager::Icon HVMoreGameManager::icon(int index) {
    if (index < 0 || static_cast<size_t>(index) >= icons.size()) {
        Console::line("out of range");
        return nullptr;
    }
    auto& entry = icons[static_cast<size_t>(index)];
    // Only a success is remembered: while the file is missing or unreadable, each call tries it
    // again.
    if (!entry) {
        if (auto image = HVAPIClient::loadImage(iconFileName(index)))
            entry = std::make_shared<const UIImage>(std::move(*image));
    }
    return entry;
}

// All three values must be present before any is written, so a partial reply leaves the earlier
// entry whole.
void HVMoreGameManager::parseLookupResult(int index, const DictionaryPtr& reply) {
    if (!holds(index)) return;
    const DictionaryPtr result = HVAPIClient::firstResult(reply);
    if (!result) return;
    const auto storeId = HVAPIClient::trackId(*result);
    if (!storeId) return;
    const auto link = result->text("artworkUrl512");
    const auto name = result->text("trackName");
    if (!link || !name) return;

    const auto i = static_cast<size_t>(index);
    appIDs[i] = *storeId;
    gameNames[i] = *name;
    // The test for empty keeps "" (nothing stored yet) from matching an empty address in the
    // reply; that one stops at isValidURL instead.
    if (!gameImageLinks[i].empty() && gameImageLinks[i] == *link) return;  // the stored file is current
    if (!HVAPIClient::isValidURL(*link)) return;

    Console::line("Download Started");
    const std::weak_ptr<HVMoreGameManager> weak = weak_from_this();
    HVAPIClient::downloadImage(*link, [weak, index, address = *link](std::optional<UIImage> image, bool failed) {
        if (auto self = weak.lock()) self->storeDownloadedIcon(index, address, std::move(image), failed);
    });
}

void HVMoreGameManager::storeDownloadedIcon(int index, const std::string& address, std::optional<UIImage> image,
                                            bool failed) {
    // The old icon and address stay, so a later launch still sees a different address and tries
    // again.
    if (!image || failed) {
        SystemLog::log("GameIcon Download Error " + Url::printable(address));
        return;
    }
    if (!holds(index)) return;
    const auto i = static_cast<size_t>(index);
    // The address is remembered only with its file: otherwise the next launch would take the
    // missing file for current and never fetch the icon again.
    if (HVAPIClient::saveImage(*image, iconFileName(index))) gameImageLinks[i] = address;
    // Set even when the file could not be written, so this run shows the new picture. It must
    // follow saveImage, because the image is moved away here.
    icons[i] = std::make_shared<const UIImage>(std::move(*image));
    iconDownloaded(index);
}

// The icon must already be in place, since the listener reads it back through icon during this
// call.
void HVMoreGameManager::iconDownloaded(int index) {
    saveMoreGames();
    Console::line("downloadedImage Index: " + std::to_string(index));
    if (auto l = listener.lock()) l->moreGameIconDidDownload(index);
}
