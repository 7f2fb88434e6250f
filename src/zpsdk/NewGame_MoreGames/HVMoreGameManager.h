// HVMoreGameManager: the shared list of the maker's other games for the more-games strip. For each
// game (bundle identifiers from remote configuration over a built-in list) it learns the store
// identifier, name and icon address from the store lookup, keeps them in the user defaults and
// the icons as PNG files in the Documents folder, so a later launch can show the strip before
// any reply arrives. Its listener (held weakly; the newest strip) is told when an icon arrives.
//
// Main thread only: lookup replies are handed to the main queue before they touch the lists.
// Pending replies hold the manager weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/UIImage.h"
#include "platform/foundation/Value.h"

class HVMoreGameManagerDelegate {
public:
    virtual ~HVMoreGameManagerDelegate() = default;
    // The icon of that index is now available through icon(at:).
    virtual void moreGameIconDidDownload(int index) = 0;
};

class HVMoreGameManager : public std::enable_shared_from_this<HVMoreGameManager> {
public:
    using Icon = std::shared_ptr<const UIImage>;

    static constexpr const char* kImageLinksKey = "kHVUserDefaultMoreGameImageURL";
    static constexpr const char* kNamesKey = "kHVUserDefaultMoreGameNames";
    static constexpr const char* kAppIdsKey = "kHVUserDefaultMoreGameAppIds";
    static constexpr const char* kIconFilePrefix = "kHVDocumentSaveImagePrefix_";
    // The built-in games, used when remote configuration gives no list.
    static constexpr const char* kBuiltInBundleIDs =
        "com.quorvel.tilewander,com.quorvel.hexbloom,com.quorvel.gridgarden,com.quorvel.sumstack";

    // The one shared list, made on first use; it lives until the application ends.
    static std::shared_ptr<HVMoreGameManager> shared();
    // Forgets the shared list so the next shared() makes a new one (tests).
    static void resetShared();
    // A list of its own: loads the stored lists, then starts one store lookup per game.
    static std::shared_ptr<HVMoreGameManager> create();

    // Fills bundleIDs and the three stored lists (cut or padded to bundleIDs), then saves them.
    void loadMoreGames();
    // Writes the three stored lists to the user defaults and synchronises them.
    void saveMoreGames();
    // The game's icon, read from its file on first use; null when there is none or the index is
    // outside the list ("out of range").
    Icon icon(int index);
    // The icon of that index was just stored: saves the lists and tells the listener.
    void iconDownloaded(int index);

    // A lookup reply for that index (main queue): updates the identifier and name and, when the
    // icon address changed, downloads the icon.
    void parseLookupResult(int index, const DictionaryPtr& reply);
    // A downloaded icon for that index and address (main queue).
    void storeDownloadedIcon(int index, const std::string& address, std::optional<UIImage> image, bool failed);

    static std::string iconFileName(int index);

    std::weak_ptr<HVMoreGameManagerDelegate> listener;
    std::vector<std::string> bundleIDs;       // display order; fixes the length of the lists below
    std::vector<std::string> appIDs;          // "" until known
    std::vector<std::string> gameImageLinks;  // address of the stored icon; "" until one is stored
    std::vector<std::string> gameNames;       // "" until known
    std::vector<Icon> icons;                  // filled on demand from the icon files

private:
    struct Token {};

public:
    explicit HVMoreGameManager(Token) {}

private:
    void startLookups();
    bool holds(int index) const { return index >= 0 && static_cast<size_t>(index) < bundleIDs.size(); }
};
