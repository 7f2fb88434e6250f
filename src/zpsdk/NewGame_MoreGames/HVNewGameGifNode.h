// HVNewGameGifNode: the new-game button with an animated icon, built at a "//newGameGifNode"
// placeholder when remote configuration names a game with an animated icon ("NewGameGif":
// bundle identifier, title, GIF address). Besides the store icon and name of HVNewGameNode it
// plays the GIF on ".//newGameGifImage", fitted into that sprite's size. It starts hidden and
// reports through onLoaded (always on the main queue, once) whether the animation shows: every
// path that cannot show it (no remote value, no store identifier or icon address in the answer,
// no GIF sprite, an invalid GIF address, no GIF had) says false, which makes the scene fall back
// to the static new-game node.
//
// GIFs are kept in the temporary folder, at most three, the most recently downloaded first in
// the user-defaults list "kUserAllGifFileNames"; a cache hit plays without a download. Reading and
// decoding run on the background queue, under the picture budget (each frame checked before it is
// decoded, the frames together capped, stopped when the game quits); textures are made and
// actions run on the main queue.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Geometry.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"

class SKSpriteNode;

class HVNewGameGifNode : public HVNewGameNode {
public:
    using Builder = std::function<std::shared_ptr<HVNewGameGifNode>(const SKNodePtr& place,
                                                                    const std::string& fileNamed)>;

    static std::shared_ptr<HVNewGameGifNode> create(const SKNodePtr& atPlace, std::string_view fileNamed);
    // When set, stands in for the factory above (tests of the scenes that host the node).
    static inline Builder builder;

    std::string_view className() const override { return "HVNewGameGifNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "HVNewGameGifNode" || HVNewGameNode::isKindOfClass(cls);
    }

    std::string kHVDocumentNewGameSavedImage() const override { return "kHVDocumentNewGameGifSavedIcon"; }
    std::string kHVUserDefaultNewGameImageURL() const override { return "kHVUserDefaultNewGameGifIconURL"; }
    std::string kHVUserDefaultNewGameAppID() const override { return "kHVUserDefaultNewGameGifAppID"; }
    std::string kHVUserDefaultNewGameName() const override { return "kHVUserDefaultNewGameGifName"; }

    // Whether the animated icon shows (true) or cannot be had (false). Must hold its owner weakly.
    std::function<void(bool success)> onLoaded;
    // A tap notification for the host; nothing calls it yet.
    std::function<void()> onClicked;

    void loadGameInfo() override;
    // The base display update, then the GIF step.
    void showIcon() override;

private:
    void handleGifLookup(const DictionaryPtr& reply, const std::string& title);
    void runGifStep();
    // Shows or hides the node and tells onLoaded, the first time only.
    void finishGif(bool success);

    bool told_ = false;
};

// ---- Animated GIFs on sprites ----------------------------------------------------------------

namespace SpriteGif {

inline constexpr const char* kActionKey = "GIF";
inline constexpr const char* kAllGifFileNamesKey = "kUserAllGifFileNames";
inline constexpr size_t kMaxCachedGifs = 3;

// One decoded animation: the composed frames (straight-alpha RGBA, rows from the top) and one
// mean frame time for the whole animation.
struct Frame {
    std::vector<std::uint8_t> rgba;
};
struct Animation {
    int width = 0, height = 0;
    std::vector<Frame> frames;
    double frameSeconds = 0;
};

// The frames of GIF bytes, or none when the bytes are not a GIF with at least one frame, when it
// is over the budget (one console line says so) or when stop was raised. Any thread.
std::optional<Animation> gifWithData(std::string_view bytes, const std::atomic<bool>* stop = nullptr);
// The mean frame time of per-frame delays (seconds; none: the frame has no delay of its own and
// counts 0.1 s): each delay truncated to whole milliseconds, the sum over the count.
double meanFrameSeconds(const std::vector<std::optional<double>>& delays);

// The cache name of an address (standard Base64 of its bytes) and the file below the temporary
// folder that holds it (a name that can always be written: "/" and "+" mapped to "_" and "-",
// long names shortened with a hash).
std::string cacheName(const std::string& address);
std::string cacheFilePath(const std::string& name);

// The sprite's size for a first frame of the given size in the box (a 0 x 0 box: the frame's).
CGSize fitSize(CGSize frame, CGSize box);

// Plays the GIF of the address on the sprite under kActionKey, from the cache or else the
// network; the completion (main queue) hears true when it plays and false when no GIF was had.
void setGif(const std::shared_ptr<SKSpriteNode>& sprite, const std::string& address, bool resize, CGSize fitSize,
            std::function<void(bool)> completion);

}  // namespace SpriteGif
