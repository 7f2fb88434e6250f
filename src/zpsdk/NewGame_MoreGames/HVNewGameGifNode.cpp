/*
 * Shows a remotely configured game with its store icon and then plays a GIF on one of its sprites.
 * The lookup's answer goes through handleGifLookup and the base class's useIconAddress to
 * showIcon, then runGifStep and SpriteGif::setGif, and the outcome arrives in finishGif. setGif
 * tries the cached file first and turns to the network when that yields no animation. Files are
 * read and GIFs decoded on the background queue, while sprites, the list of cached names and the
 * completions are handled on the main queue.
 */
#include "zpsdk/NewGame_MoreGames/HVNewGameGifNode.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/app/GifDecoder.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"
#include "platform/services/SystemLog.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/NewGame_MoreGames/HVAPIClient.h"

// ---- The node ----------------------------------------------------------------------------------

std::shared_ptr<HVNewGameGifNode> HVNewGameGifNode::create(const SKNodePtr& atPlace, std::string_view fileNamed) {
    if (builder) return atPlace ? builder(atPlace, std::string(fileNamed)) : nullptr;
    if (!atPlace) return nullptr;
    auto node = SKNode::make<HVNewGameGifNode>();
    // This hides the node itself, apart from mainNode, which the base class hides and shows along
    // with the icon. A successful finishGif is what reveals the node.
    node->setHidden(true);
    if (!build(*node, atPlace, fileNamed, false)) return nullptr;
    node->setUpNewGame();
    return node;
}

void HVNewGameGifNode::loadGameInfo() {
    const std::weak_ptr<HVNewGameGifNode> weak = weakAs<HVNewGameGifNode>();
    const auto info = HVAppConfig::newGameGifInfo();
    if (!info) {
        // Told on the main queue: the owner sets onLoaded only once the node is made.
        MainQueue::main().async([weak] {
            if (auto self = weak.lock()) self->finishGif(false);
        });
        return;
    }
    HVAPIClient::lookup(info->bundleIdentifier, [weak, title = info->title](DictionaryPtr reply) {
        MainQueue::main().asyncFromAnyThread([weak, title, reply] {
            if (auto self = weak.lock()) self->handleGifLookup(reply, title);
        });
    });
}

void HVNewGameGifNode::handleGifLookup(const DictionaryPtr& reply, const std::string& title) {
    const DictionaryPtr result = HVAPIClient::firstResult(reply);
    // An answer without a result does not end the attempt: the remembered icon and a cached GIF
    // may still be shown. A result that lacks the identifier or the icon address does end it, with
    // false.
    if (!result) {
        showIcon();
        return;
    }
    const auto storeId = HVAPIClient::trackId(*result);
    const auto address = storeId ? result->text("artworkUrl512") : std::nullopt;
    if (!storeId || !address) {
        finishGif(false);
        return;
    }
    // Name and identifier are stored before the icon step, because that step leads to the display
    // update that reads the name.
    setGameName(title);
    appId = *storeId;
    UserDefaults::standard().set(kHVUserDefaultNewGameAppID(), Value(appId));
    useIconAddress(*address);
}

void HVNewGameGifNode::showIcon() {
    // useIconAddress ends here whether the icon was current, invalid, downloaded or failed, so the
    // GIF step follows in each case. It is queued after the base class's display update.
    HVNewGameNode::showIcon();
    const std::weak_ptr<HVNewGameGifNode> weak = weakAs<HVNewGameGifNode>();
    MainQueue::main().asyncFromAnyThread([weak] {
        if (auto self = weak.lock()) self->runGifStep();
    });
}

void HVNewGameGifNode::runGifStep() {
    // The configuration is read again instead of being carried over from the lookup, so a value
    // that has gone in the meantime ends in false.
    const auto info = HVAppConfig::newGameGifInfo();
    const auto sprite = mainNode ? mainNode->childNodeAs<SKSpriteNode>(".//newGameGifImage") : nullptr;
    if (!info || !sprite || !HVAPIClient::isValidURL(info->gifLink)) {
        finishGif(false);
        return;
    }
    // A paused node runs no actions, and the animation is an action on this sprite.
    sprite->setPaused(false);
    const std::weak_ptr<HVNewGameGifNode> weak = weakAs<HVNewGameGifNode>();
    // The size is taken before a frame has resized the sprite, so the GIF is fitted into the box
    // the scene file gave it.
    SpriteGif::setGif(sprite, info->gifLink, true, sprite->size(), [weak](bool success) {
        if (auto self = weak.lock()) self->finishGif(success);
    });
}

void HVNewGameGifNode::finishGif(bool success) {
    // The owner hears one outcome: a second false would make it build its fallback twice.
    if (told_) return;
    // Set before the closure runs, so a call that comes back in from there returns at once.
    told_ = true;
    setHidden(!success);
    // Copied first: the scene's closure may drop this node's last reference.
    auto keep = shared_from_this();
    if (auto closure = onLoaded) closure(success);
}

// ---- Decoding ----------------------------------------------------------------------------------

namespace {

constexpr double kDefaultFrameDelaySeconds = 0.1;
// A frame shows for at least one frame of a 60 Hz screen. Delays of 0 would make the animation's
// whole sequence run within one frame, so only its last picture would ever be seen.
constexpr double kMinPlaybackSeconds = 1.0 / 60;
constexpr double kDownloadTimeoutSeconds = 60;
// Counted in bytes, and below the 255 that common file systems allow for one name.
constexpr size_t kMaxFileNameLength = 200;

std::string hex64(std::uint64_t v) {
    // Sixteen digits and the terminator. The zero padding keeps the length fixed, which the
    // shortening in cacheFilePath counts on.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::string base64(const std::string& bytes) {
    // Borrows the JSON form of a Data value, whose "$data" member holds the bytes as Base64 text.
    return Value(Data(bytes.begin(), bytes.end())).toJson()["$data"].get<std::string>();
}

std::vector<std::string> storedGifNames() {
    std::vector<std::string> names;
    const auto stored = UserDefaults::standard().object(SpriteGif::kAllGifFileNamesKey);
    const Array* list = stored ? stored->asArray() : nullptr;
    if (!list) return names;
    for (const Value& v : *list) {
        // One entry that is not text voids the whole list, so callers get either a fully valid
        // list or an empty one.
        if (!v.isText()) return {};
        names.push_back(*v.asText());
    }
    return names;
}

// Needs at least one frame, because the first texture is read without a check. All textures are
// made up front and kept by the action's steps: three frames of 0.1 s become six steps that loop
// every 0.3 s.
void playAnimation(SKSpriteNode& sprite, const SpriteGif::Animation& animation, bool resize, CGSize box) {
    std::vector<SKTexturePtr> textures;
    for (const auto& frame : animation.frames)
        textures.push_back(SKTexture::fromRGBA(animation.width, animation.height, frame.rgba));
    if (resize)
        sprite.setSize(SpriteGif::fitSize({static_cast<CGFloat>(animation.width), static_cast<CGFloat>(animation.height)},
                                          box));
    std::vector<SKActionPtr> steps;
    // The sprite owns the action, so a strong reference in its steps would keep the sprite alive
    // for good.
    const std::weak_ptr<SKSpriteNode> weak = std::static_pointer_cast<SKSpriteNode>(sprite.shared_from_this());
    const double seconds = std::max(animation.frameSeconds, kMinPlaybackSeconds);
    for (const auto& texture : textures) {
        steps.push_back(SKAction::run([weak, texture] {
            if (auto s = weak.lock()) s->setTexture(texture);
        }));
        steps.push_back(SKAction::wait(seconds));
    }
    // Puts the first frame up at once instead of waiting for the scene to process the new action.
    sprite.setTexture(textures.front());
    sprite.removeActionForKey(SpriteGif::kActionKey);
    sprite.run(SKAction::repeatForever(SKAction::sequence(std::move(steps))), SpriteGif::kActionKey);
}

// On the main queue, with a download that decoded: keep the file, put its name first in the
// list (dropping the oldest beyond the limit), then play.
void cacheGifFile(const std::weak_ptr<SKSpriteNode>& weak, const std::string& name, const std::string& bytes,
                  const SpriteGif::Animation& animation, bool resize, CGSize box,
                  const std::function<void(bool)>& completion) {
    const std::string path = SpriteGif::cacheFilePath(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    // A failed write costs only the cache: the animation in memory still plays, and the name is
    // still listed.
    if (!AtomicFile::writeAtomically(path, bytes, &error)) Console::line("SKSpritenode Gif: cache not written: " + error);

    std::vector<std::string> names = storedGifNames();
    // Erased before it is inserted, so a repeated download moves a name instead of doubling it.
    // From [a, b, c], fetching b gives [b, a, c] and drops nothing; fetching d gives [d, a, b] and
    // deletes the file of c.
    std::erase(names, name);
    names.insert(names.begin(), name);
    while (names.size() > SpriteGif::kMaxCachedGifs) {
        AtomicFile::removeFile(SpriteGif::cacheFilePath(names.back()));
        names.pop_back();
    }
    Array list;
    for (const auto& n : names) list.emplace_back(n);
    auto& defaults = UserDefaults::standard();
    defaults.set(SpriteGif::kAllGifFileNamesKey, Value(std::move(list)));
    defaults.synchronize();

    // The sprite may have gone during the download; the file is kept for next time and the
    // completion still hears true.
    if (auto sprite = weak.lock()) playAnimation(*sprite, animation, resize, box);
    if (completion) completion(true);
}

void downloadGif(const std::weak_ptr<SKSpriteNode>& weak, const std::string& address, const std::string& name,
                 bool resize, CGSize box, std::function<void(bool)> completion) {
    Http::getOnSessionQueue(address, {}, kDownloadTimeoutSeconds, [=](const Http::Response& response) {
        // Only a transport error or an empty body stops here. A body that is not a GIF, such as an
        // error page, passes this test and fails in decoding.
        if (!response.error.empty() || response.body.empty()) {
            const std::string why = response.error.empty() ? "SKSpritenode Gif: Failed to get gif data" : response.error;
            MainQueue::main().asyncFromAnyThread([why, completion] {
                Console::line(why);
                if (completion) completion(false);
            });
            return;
        }
        // Decoded off the session, so other requests go on meanwhile.
        BackgroundQueue::async([=, bytes = response.body] {
            // The stop flag lets a long decode end early when the background queue is shutting
            // down; the result is then none, as for damaged bytes.
            auto animation = SpriteGif::gifWithData(bytes, &BackgroundQueue::stopping());
            MainQueue::main().asyncFromAnyThread([=, anim = std::move(animation)] {
                if (anim) {
                    cacheGifFile(weak, name, bytes, *anim, resize, box, completion);
                    return;
                }
                Console::line("SKSpritenode Gif: Failed to get gif data");
                if (completion) completion(false);
            });
        });
    });
}

}  // namespace

namespace SpriteGif {

double meanFrameSeconds(const std::vector<std::optional<double>>& delays) {
    // An empty list returns before the division by the count below. For delays of 0.1 s, none and
    // 0.05 s the sum is 100 + 100 + 50 = 250 ms, and the mean 0.25 / 3, about 0.083 s.
    if (delays.empty()) return 0;
    long long milliseconds = 0;
    for (const auto& delay : delays)
        milliseconds += static_cast<long long>(static_cast<float>(delay.value_or(kDefaultFrameDelaySeconds)) * 1000);
    return static_cast<double>(milliseconds) / 1000.0 / static_cast<double>(delays.size());
}

std::optional<Animation> gifWithData(std::string_view bytes, const std::atomic<bool>* stop) {
    auto decoded = GifDecoder::decode(bytes, {}, stop);
    switch (decoded.failure) {
    case GifDecoder::Failure::None:
        break;
    case GifDecoder::Failure::NotAGif:
        Console::line("SKSpritenode Gif: Source for the image does not exist");
        return std::nullopt;
    case GifDecoder::Failure::FrameTooLarge:
    case GifDecoder::Failure::TooLarge:
        Console::line("SKSpritenode Gif: the animation is too large to show: " + decoded.message);
        return std::nullopt;
    case GifDecoder::Failure::Damaged:
    case GifDecoder::Failure::Stopped:
        return std::nullopt;
    }
    // Reached only when the decoder reported no failure; the other cases have returned, so the
    // animation is taken as present.
    GifDecoder::Animation& gif = *decoded.animation;
    Animation animation{gif.width, gif.height, {}, meanFrameSeconds(gif.delays)};
    animation.frames.reserve(gif.frames.size());
    // The pixel buffers are moved, not copied, which spares a second set of full frames in memory.
    for (auto& frame : gif.frames) animation.frames.push_back({std::move(frame)});
    return animation;
}

std::string cacheName(const std::string& address) { return base64(address); }

std::string cacheFilePath(const std::string& name) {
    std::string file = name;
    for (char& c : file) {
        // Base64 text can contain "/", which in a path would split the name into folders.
        if (c == '/') c = '_';
        if (c == '+') c = '-';
    }
    if (file.size() > kMaxFileNameLength) {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a of the whole name
        for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
        // The result is exactly 200 characters: a name of 300 keeps its first 183, then "~" and 16
        // hash digits. The hash covers the whole name, so long addresses that begin alike still
        // get different files.
        file = file.substr(0, kMaxFileNameLength - 17) + "~" + hex64(h);
    }
    return (std::filesystem::path(Paths::temporaryDir()) / file).string();
}

CGSize fitSize(CGSize frame, CGSize box) {
    const CGFloat w = frame.width, h = frame.height, W = box.width, H = box.height;
    if (W == 0 && H == 0) return frame;
    // Keeps the frame's proportions and fills the box's tighter side. In a 100 x 100 box, a 200 x
    // 100 frame becomes 100 x 50, and a 100 x 200 frame takes the last line and becomes 50 x 100.
    // The frame's height must not be 0.
    if (W / H < w / h) return {W, h * W / w};
    return {w * H / h, H};
}

void setGif(const std::shared_ptr<SKSpriteNode>& sprite, const std::string& address, bool resize, CGSize box,
            std::function<void(bool)> completion) {
    const std::string name = cacheName(address);
    const std::string path = cacheFilePath(name);
    // The cache name spells the whole address, query and all: it is printed only when that hides
    // nothing.
    const std::string shown = Url::printable(address);
    const auto parsed = Url::parse(address);
    Console::line(shown + " to " + (parsed && parsed->text() == shown ? name : std::string("its cache file")));
    const std::weak_ptr<SKSpriteNode> weak = sprite;
    // The work outlives this call, so it captures copies, and the sprite only weakly: loading a
    // GIF does not keep its sprite alive.
    BackgroundQueue::async([=] {
        auto bytes = AtomicFile::readWholeFile(path);
        // A missing file and one that does not decode look the same from here on, so a damaged
        // cache file is replaced by a new download.
        auto animation = bytes ? gifWithData(*bytes, &BackgroundQueue::stopping()) : std::nullopt;
        MainQueue::main().asyncFromAnyThread([=, anim = std::move(animation)] {
            if (!anim) {
                downloadGif(weak, address, name, resize, box, completion);
                return;
            }
            if (auto s = weak.lock()) playAnimation(*s, *anim, resize, box);
            if (completion) completion(true);
        });
    });
}

}  // namespace SpriteGif
