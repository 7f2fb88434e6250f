#include "zpsdk/NewGame_MoreGames/HVNewGameGifNode.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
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
    node->setHidden(true);
    if (!build(*node, atPlace, fileNamed, false)) return nullptr;
    node->setUpNewGame();
    return node;
}

void HVNewGameGifNode::loadGameInfo() {
    const auto info = HVAppConfig::newGameGifInfo();
    if (!info) return;
    const std::weak_ptr<HVNewGameGifNode> weak = weakAs<HVNewGameGifNode>();
    HVAPIClient::lookup(info->bundleIdentifier, [weak, title = info->title](DictionaryPtr reply) {
        MainQueue::main().asyncFromAnyThread([weak, title, reply] {
            if (auto self = weak.lock()) self->handleGifLookup(reply, title);
        });
    });
}

void HVNewGameGifNode::handleGifLookup(const DictionaryPtr& reply, const std::string& title) {
    const DictionaryPtr result = HVAPIClient::firstResult(reply);
    if (!result) {
        showIcon();
        return;
    }
    const auto storeId = HVAPIClient::trackId(*result);
    const auto address = storeId ? result->text("artworkUrl512") : std::nullopt;
    if (!storeId || !address) {
        tellLoaded(false);
        return;
    }
    setGameName(title);
    appId = *storeId;
    UserDefaults::standard().set(kHVUserDefaultNewGameAppID(), Value(appId));
    useIconAddress(*address);
}

void HVNewGameGifNode::showIcon() {
    HVNewGameNode::showIcon();
    const std::weak_ptr<HVNewGameGifNode> weak = weakAs<HVNewGameGifNode>();
    MainQueue::main().asyncFromAnyThread([weak] {
        if (auto self = weak.lock()) self->runGifStep();
    });
}

void HVNewGameGifNode::runGifStep() {
    const auto info = HVAppConfig::newGameGifInfo();
    if (!info || !mainNode) return;
    const auto sprite = mainNode->childNodeAs<SKSpriteNode>(".//newGameGifImage");
    if (!sprite || !HVAPIClient::isValidURL(info->gifLink)) return;
    sprite->setPaused(false);
    const std::weak_ptr<HVNewGameGifNode> weak = weakAs<HVNewGameGifNode>();
    SpriteGif::setGif(sprite, info->gifLink, true, sprite->size(), [weak](bool success) {
        if (auto self = weak.lock()) {
            self->setHidden(!success);
            self->tellLoaded(success);
        }
    });
}

void HVNewGameGifNode::tellLoaded(bool success) {
    // Copied first: the scene's closure may drop this node's last reference.
    auto keep = shared_from_this();
    if (auto closure = onLoaded) closure(success);
}

// ---- Decoding ----------------------------------------------------------------------------------

namespace {

// Composed frames are kept whole, so a small file can ask for a great deal of memory; this is far
// above any promotion icon.
constexpr size_t kMaxAnimationBytes = 256u << 20;
constexpr double kDefaultFrameDelaySeconds = 0.1;
// Playback never steps faster than this, so a GIF whose delays are all 0 cannot spin the loop.
constexpr double kMinPlaybackSeconds = 0.01;
constexpr double kDownloadTimeoutSeconds = 60;
constexpr size_t kMaxFileNameLength = 200;

struct MemoryReader {
    std::string_view bytes;
    size_t offset = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* into, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), reader->bytes.size() - reader->offset);
    std::memcpy(into, reader->bytes.data() + reader->offset, n);
    reader->offset += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Draws one frame over the canvas; false when the frame has no colour table to draw with.
bool drawFrame(const SavedImage& image, const GifFileType& gif, int transparent, std::vector<std::uint8_t>& canvas) {
    const ColorMapObject* colours = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif.SColorMap;
    if (!colours || !image.RasterBits) return false;
    const int w = gif.SWidth, h = gif.SHeight;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
        const int cy = d.Top + y;
        if (cy < 0 || cy >= h) continue;
        for (int x = 0; x < d.Width; ++x) {
            const int cx = d.Left + x;
            if (cx < 0 || cx >= w) continue;
            const int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
            if (index == transparent || index >= colours->ColorCount) continue;
            const GifColorType& c = colours->Colors[index];
            std::uint8_t* p = &canvas[(static_cast<size_t>(cy) * w + cx) * 4];
            p[0] = c.Red;
            p[1] = c.Green;
            p[2] = c.Blue;
            p[3] = 0xFF;
        }
    }
    return true;
}

void clearRect(const GifImageDesc& d, int w, int h, std::vector<std::uint8_t>& canvas) {
    for (int y = std::max(d.Top, 0); y < std::min(d.Top + d.Height, h); ++y)
        for (int x = std::max(d.Left, 0); x < std::min(d.Left + d.Width, w); ++x)
            std::memset(&canvas[(static_cast<size_t>(y) * w + x) * 4], 0, 4);
}

std::string hex64(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::string base64(const std::string& bytes) {
    return Value(Data(bytes.begin(), bytes.end())).toJson()["$data"].get<std::string>();
}

std::vector<std::string> storedGifNames() {
    std::vector<std::string> names;
    const auto stored = UserDefaults::standard().object(SpriteGif::kAllGifFileNamesKey);
    const Array* list = stored ? stored->asArray() : nullptr;
    if (!list) return names;
    for (const Value& v : *list) {
        if (!v.isText()) return {};
        names.push_back(*v.asText());
    }
    return names;
}

void playAnimation(SKSpriteNode& sprite, const SpriteGif::Animation& animation, bool resize, CGSize box) {
    std::vector<SKTexturePtr> textures;
    for (const auto& frame : animation.frames)
        textures.push_back(SKTexture::fromRGBA(animation.width, animation.height, frame.rgba));
    if (resize)
        sprite.setSize(SpriteGif::fitSize({static_cast<CGFloat>(animation.width), static_cast<CGFloat>(animation.height)},
                                          box));
    std::vector<SKActionPtr> steps;
    const std::weak_ptr<SKSpriteNode> weak = std::static_pointer_cast<SKSpriteNode>(sprite.shared_from_this());
    const double seconds = std::max(animation.frameSeconds, kMinPlaybackSeconds);
    for (const auto& texture : textures) {
        steps.push_back(SKAction::run([weak, texture] {
            if (auto s = weak.lock()) s->setTexture(texture);
        }));
        steps.push_back(SKAction::wait(seconds));
    }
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
    if (!AtomicFile::writeAtomically(path, bytes, &error)) Console::line("SKSpritenode Gif: cache not written: " + error);

    std::vector<std::string> names = storedGifNames();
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

    if (auto sprite = weak.lock()) playAnimation(*sprite, animation, resize, box);
    if (completion) completion(true);
}

void downloadGif(const std::weak_ptr<SKSpriteNode>& weak, const std::string& address, const std::string& name,
                 bool resize, CGSize box, std::function<void(bool)> completion) {
    Http::getOnSessionQueue(address, {}, kDownloadTimeoutSeconds, [=](const Http::Response& response) {
        std::optional<SpriteGif::Animation> animation;
        if (response.error.empty() && !response.body.empty()) animation = SpriteGif::gifWithData(response.body);
        if (animation) {
            MainQueue::main().asyncFromAnyThread([=, bytes = response.body, anim = std::move(*animation)] {
                cacheGifFile(weak, name, bytes, anim, resize, box, completion);
            });
            return;
        }
        const std::string why = response.error.empty() ? "SKSpritenode Gif: Failed to get gif data" : response.error;
        MainQueue::main().asyncFromAnyThread([why, completion] {
            Console::line(why);
            if (completion) completion(false);
        });
    });
}

}  // namespace

namespace SpriteGif {

double meanFrameSeconds(const std::vector<std::optional<double>>& delays) {
    if (delays.empty()) return 0;
    long long milliseconds = 0;
    for (const auto& delay : delays)
        milliseconds += static_cast<long long>(static_cast<float>(delay.value_or(kDefaultFrameDelaySeconds)) * 1000);
    return static_cast<double>(milliseconds) / 1000.0 / static_cast<double>(delays.size());
}

std::optional<Animation> gifWithData(std::string_view bytes) {
    MemoryReader reader{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readFromMemory, &error));
    if (!gif) {
        Console::line("SKSpritenode Gif: Source for the image does not exist");
        return std::nullopt;
    }
    if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount <= 0 || gif->SWidth <= 0 || gif->SHeight <= 0)
        return std::nullopt;
    const size_t frameBytes = static_cast<size_t>(gif->SWidth) * gif->SHeight * 4;
    if (frameBytes * static_cast<size_t>(gif->ImageCount) > kMaxAnimationBytes) {
        Console::line("SKSpritenode Gif: the animation is too large to show");
        return std::nullopt;
    }

    Animation animation{gif->SWidth, gif->SHeight, {}, 0};
    std::vector<std::uint8_t> canvas(frameBytes, 0);
    std::vector<std::optional<double>> delays;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        const bool hasControl = DGifSavedExtensionToGCB(gif.get(), i, &gcb) == GIF_OK;
        delays.push_back(hasControl ? std::optional<double>(gcb.DelayTime / 100.0) : std::nullopt);

        const std::vector<std::uint8_t> before = gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<std::uint8_t>{};
        if (drawFrame(image, *gif, gcb.TransparentColor, canvas)) animation.frames.push_back({canvas});
        if (gcb.DisposalMode == DISPOSE_BACKGROUND)
            clearRect(image.ImageDesc, gif->SWidth, gif->SHeight, canvas);
        else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            canvas = before;
    }
    if (animation.frames.empty()) return std::nullopt;
    animation.frameSeconds = meanFrameSeconds(delays);
    return animation;
}

std::string cacheName(const std::string& address) { return base64(address); }

std::string cacheFilePath(const std::string& name) {
    std::string file = name;
    for (char& c : file) {
        if (c == '/') c = '_';
        if (c == '+') c = '-';
    }
    if (file.size() > kMaxFileNameLength) {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a of the whole name
        for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
        file = file.substr(0, kMaxFileNameLength - 17) + "~" + hex64(h);
    }
    return (std::filesystem::path(Paths::temporaryDir()) / file).string();
}

CGSize fitSize(CGSize frame, CGSize box) {
    const CGFloat w = frame.width, h = frame.height, W = box.width, H = box.height;
    if (W == 0 && H == 0) return frame;
    if (W / H < w / h) return {W, h * W / w};
    return {w * H / h, H};
}

void setGif(const std::shared_ptr<SKSpriteNode>& sprite, const std::string& address, bool resize, CGSize box,
            std::function<void(bool)> completion) {
    const std::string name = cacheName(address);
    const std::string path = cacheFilePath(name);
    Console::line(address + " to " + name);
    const std::weak_ptr<SKSpriteNode> weak = sprite;
    std::thread([=] {
        auto bytes = AtomicFile::readWholeFile(path);
        auto animation = bytes ? gifWithData(*bytes) : std::nullopt;
        MainQueue::main().asyncFromAnyThread([=, anim = std::move(animation)] {
            if (!anim) {
                downloadGif(weak, address, name, resize, box, completion);
                return;
            }
            if (auto s = weak.lock()) playAnimation(*s, *anim, resize, box);
            if (completion) completion(true);
        });
    }).detach();
}

}  // namespace SpriteGif
