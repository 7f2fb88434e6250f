#include "platform/scene/SKTexture.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <pugixml.hpp>

#include "platform/foundation/Console.h"
#include "platform/scene/FontRegistry.h"
#include "platform/scene/GlUtil.h"
#include "platform/scene/ImageLibrary.h"
#include "platform/scene/RasterCache.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"

namespace fs = std::filesystem;

namespace {

double g_screenScale = 1;

std::map<std::string, SKTexturePtr, std::less<>>& cache() {
    static std::map<std::string, SKTexturePtr, std::less<>> c;
    return c;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Copies any surface into straight-alpha RGBA rows, top to bottom.
std::shared_ptr<TextureImage> imageFromSurface(SDL_Surface* surface, double scale) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return nullptr;
    auto img = std::make_shared<TextureImage>();
    img->pixelWidth = rgba->w;
    img->pixelHeight = rgba->h;
    img->scale = scale > 0 ? scale : 1;
    img->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(src + static_cast<size_t>(y) * rgba->pitch, row, img->rgba.data() + y * row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Located {
    std::string path;
    double scale = 1;  // of a bitmap variant
    bool svg = false;
};

const char* variantSuffix(int scale) {
    return scale == 3 ? "@3x" : scale == 2 ? "@2x" : "";
}

// Variant scales in order of preference for the screen.
std::vector<int> variantOrder() {
    if (g_screenScale >= 2.5) return {3, 2, 1};
    if (g_screenScale >= 1.5) return {2, 3, 1};
    return {1, 2, 3};
}

std::optional<Located> locate(std::string_view name) {
    std::string base(name);
    bool allowSvg = true, allowPng = true;
    if (endsWith(base, ".png")) base.resize(base.size() - 4), allowSvg = false;
    else if (endsWith(base, ".svg")) base.resize(base.size() - 4), allowPng = false;
    if (base.empty()) return std::nullopt;
    if (allowSvg) {
        if (auto p = Resources::find(base + ".svg")) return Located{*p, g_screenScale, true};
    }
    if (allowPng) {
        // A name that already carries a variant suffix is taken as it is.
        for (int v : {2, 3}) {
            if (endsWith(base, variantSuffix(v))) {
                if (auto p = Resources::find(base + ".png")) return Located{*p, double(v), false};
                return std::nullopt;
            }
        }
        for (int v : variantOrder()) {
            if (auto p = Resources::find(base + variantSuffix(v) + ".png")) return Located{*p, double(v), false};
        }
    }
    return std::nullopt;
}

// Atlas folders directly under the resource roots, for image names that live in an atlas.
std::vector<std::string> atlasFolders() {
    static std::vector<std::string> scannedRoots;
    static std::vector<std::string> folders;
    if (scannedRoots != Resources::roots()) {
        scannedRoots = Resources::roots();
        std::set<std::string> names;
        for (const auto& root : scannedRoots) {
            std::error_code ec;
            if (!fs::is_directory(root, ec)) continue;
            for (const auto& e : fs::directory_iterator(root, ec)) {
                const std::string n = e.path().filename().string();
                if (endsWith(n, ".atlas") && e.is_directory(ec)) names.insert(n);
            }
        }
        folders.assign(names.begin(), names.end());
    }
    return folders;
}

// Reads an SVG from memory; the SVG readers leave their stream open, so each read closes its own.
template <class Load>
SDL_Surface* readSvg(const std::string& bytes, Load&& load) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = load(rw);
    SDL_RWclose(rw);
    return surface;
}

// The width and height an SVG's root element declares, in whole pixels (a plain number or one
// in "px"); none when either is missing, fractional, in other units or not positive (the picture
// is then rasterised at its own size to learn it).
std::optional<std::pair<int, int>> declaredSvgSize(const std::string& document) {
    pugi::xml_document doc;
    if (!doc.load_buffer(document.data(), document.size())) return std::nullopt;
    const pugi::xml_node svg = doc.document_element();
    if (std::string_view(svg.name()) != "svg") return std::nullopt;
    const auto pixels = [&](const char* name) -> std::optional<int> {
        const char* text = svg.attribute(name).value();
        char* end = nullptr;
        const float v = std::strtof(text, &end);
        if (end == text || !(v > 0) || v > 1e6f || v != std::floor(v)) return std::nullopt;
        const std::string_view unit(end);
        if (!unit.empty() && unit != "px") return std::nullopt;
        return static_cast<int>(v);
    };
    const auto w = pixels("width"), h = pixels("height");
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

// The SVG rasterised at pw x ph pixels (at its own size when `natural`), as straight-alpha
// rows; none when it does not decode to exactly that size. The raster cache is looked at first,
// and a new raster is kept there for the next launch unless `keep` says no once it is made.
// `bytes`: the file's.
std::vector<std::uint8_t> rasteriseSvgFrom(const std::string& path, const std::string& bytes, int pw, int ph,
                                           bool natural, const std::function<bool()>& keep = {}) {
    if (auto kept = RasterCache::find(path, bytes, pw, ph, natural)) return std::move(*kept);
    const ImageLibrary* img = ImageLibrary::get();
    if (!img) return {};
    SDL_Surface* sized = readSvg(bytes, [img, pw, ph, natural](SDL_RWops* rw) {
        return natural ? img->LoadSVG_RW(rw) : img->LoadSizedSVG_RW(rw, pw, ph);
    });
    if (!sized) return {};
    auto raster = sized->w == pw && sized->h == ph ? imageFromSurface(sized, 1) : nullptr;
    SDL_FreeSurface(sized);
    if (!raster) return {};
    if (!keep || keep()) RasterCache::keep(path, bytes, pw, ph, natural, raster->rgba);
    return std::move(raster->rgba);
}

// ---- Rasters made ahead ---------------------------------------------------------------------
// SVG rasters started on worker threads before anything asks for them (SKTexture::prefetch). The
// first rasteriseSvg() for the same file and size takes one: at once when it is done, after the
// worker when it is being made, or by making it itself when no worker has begun it yet.
struct Ahead {
    std::string path;
    std::string bytes;  // the file's, as the plan read them; gone once made
    int w = 0, h = 0;
    bool natural = false;
    enum class State { Queued, Running, Done } state = State::Queued;
    bool wanted = true;  // false once given up (SKTexture::endPrefetch)
    std::vector<std::uint8_t> pixels;
};

struct AheadList {
    std::mutex lock;
    std::condition_variable changed;  // an entry done, a plan listed, or the list closed
    std::vector<std::shared_ptr<Ahead>> waiting;  // not taken yet, largest first
    std::vector<std::thread> workers;
    int planning = 0;   // plans not listed yet
    bool open = false;  // workers may still begin entries
};

// Never destroyed: its workers may outlive any static's destruction.
AheadList& ahead() {
    static auto* list = new AheadList;
    return *list;
}

// Makes the queued entries, largest first, until none is left and no plan is coming, or the list
// is closed.
void workAhead() {
    AheadList& list = ahead();
    for (;;) {
        std::shared_ptr<Ahead> e;
        {
            std::unique_lock<std::mutex> hold(list.lock);
            list.changed.wait(hold, [&] {
                if (!list.open) return true;
                for (const auto& w : list.waiting) {
                    if (w->state == Ahead::State::Queued) {
                        e = w;
                        return true;
                    }
                }
                return list.planning == 0;
            });
            if (!e) return;
            e->state = Ahead::State::Running;
        }
        // One given up while it was made is neither kept in the cache (the process may be ending)
        // nor held.
        const auto wanted = [&] {
            std::lock_guard<std::mutex> hold(list.lock);
            return e->wanted;
        };
        auto pixels = rasteriseSvgFrom(e->path, e->bytes, e->w, e->h, e->natural, wanted);
        {
            std::lock_guard<std::mutex> hold(list.lock);
            std::string().swap(e->bytes);
            if (e->wanted) e->pixels = std::move(pixels);
            e->state = Ahead::State::Done;
        }
        list.changed.notify_all();
    }
}

// The pixels made ahead for this raster, taken out of the list; none when there are none (or no
// worker had begun them: the caller makes them itself). A plan still being made is waited for.
std::optional<std::vector<std::uint8_t>> takeAhead(const std::string& path, int w, int h, bool natural) {
    AheadList& list = ahead();
    std::unique_lock<std::mutex> hold(list.lock);
    list.changed.wait(hold, [&] { return !list.open || list.planning == 0; });
    const auto it = std::find_if(list.waiting.begin(), list.waiting.end(), [&](const auto& e) {
        return e->w == w && e->h == h && e->natural == natural && e->path == path;
    });
    if (it == list.waiting.end()) return std::nullopt;
    const std::shared_ptr<Ahead> e = *it;
    list.waiting.erase(it);
    if (e->state == Ahead::State::Queued) return std::nullopt;
    list.changed.wait(hold, [&] { return e->state == Ahead::State::Done; });
    return std::move(e->pixels);
}

std::vector<std::uint8_t> rasteriseSvg(const std::string& path, int pw, int ph, bool natural) {
    if (auto made = takeAhead(path, pw, ph, natural); made && !made->empty()) return std::move(*made);
    const auto bytes = readFile(path);
    return bytes ? rasteriseSvgFrom(path, *bytes, pw, ph, natural) : std::vector<std::uint8_t>{};
}

// The raster size of an SVG rasterised when its pixels are first needed: one whose root declares
// its size (`declared`), drawn at a whole scale. None for any other image.
std::optional<std::pair<int, int>> lazyRasterSize(const Located& at, const std::optional<std::pair<int, int>>& declared) {
    if (!at.svg || !declared || at.scale < 1 || at.scale != std::floor(at.scale)) return std::nullopt;
    return std::pair{static_cast<int>(declared->first * at.scale), static_cast<int>(declared->second * at.scale)};
}

std::shared_ptr<TextureImage> decode(const Located& at) {
    if (!at.svg) {
        const ImageLibrary* lib = ImageLibrary::get();
        SDL_Surface* s = lib ? lib->Load(at.path.c_str()) : nullptr;
        if (!s) return nullptr;
        auto img = imageFromSurface(s, at.scale);
        SDL_FreeSurface(s);
        return img;
    }
    const auto bytes = readFile(at.path);
    if (!bytes) return nullptr;
    // An SVG that declares its size in whole pixels, drawn at a whole screen scale, has a known
    // raster size: it is rasterised when its pixels are first needed.
    const auto declared = declaredSvgSize(*bytes);
    if (const auto lazy = lazyRasterSize(at, declared)) {
        auto img = std::make_shared<TextureImage>();
        std::tie(img->pixelWidth, img->pixelHeight) = *lazy;
        img->scale = at.scale;
        return img;
    }
    const ImageLibrary* lib = ImageLibrary::get();
    if (!lib) return nullptr;
    // The picture's own size: as its root declares it, or else from a raster at that size.
    int w = 0, h = 0;
    if (declared && at.scale != 1) {
        w = declared->first, h = declared->second;
    } else {
        SDL_Surface* natural = readSvg(*bytes, [lib](SDL_RWops* rw) { return lib->LoadSVG_RW(rw); });
        if (!natural) return nullptr;
        w = natural->w, h = natural->h;
        if (at.scale == 1 || w <= 0 || h <= 0) {
            auto img = imageFromSurface(natural, 1);
            SDL_FreeSurface(natural);
            return img;
        }
        SDL_FreeSurface(natural);
    }
    const int pw = std::max(1, static_cast<int>(std::lround(w * at.scale)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * at.scale)));
    SDL_Surface* sized = readSvg(*bytes, [lib, pw, ph](SDL_RWops* rw) { return lib->LoadSizedSVG_RW(rw, pw, ph); });
    if (!sized) return nullptr;
    // The width in points stays the file's own; a fractional scale may leave the height a
    // fraction of a pixel off.
    auto img = imageFromSurface(sized, static_cast<double>(sized->w) / w);
    SDL_FreeSurface(sized);
    return img;
}

// How the image's pixels are had again: the same decode, at the size it first had.
std::function<std::vector<std::uint8_t>()> reloader(const Located& at, const TextureImage& img) {
    const int w = img.pixelWidth, h = img.pixelHeight;
    const bool lazy = img.rgba.empty();
    return [at, w, h, lazy]() -> std::vector<std::uint8_t> {
        std::vector<std::uint8_t> pixels;
        if (lazy) {
            pixels = rasteriseSvg(at.path, w, h, at.scale == 1);
        } else if (auto again = decode(at); again && again->pixelWidth == w && again->pixelHeight == h) {
            pixels = std::move(again->rgba);
        }
        return pixels;
    };
}

SKTexturePtr missingTexture(std::string name) {
    auto img = std::make_shared<TextureImage>();
    img->pixelWidth = img->pixelHeight = 1;
    img->rgba.assign(4, 0);
    return std::make_shared<SKTexture>(std::move(img), CGRect{0, 0, 1, 1}, std::move(name), true);
}

SKTexturePtr load(std::string_view name) {
    std::optional<Located> at;
    if (Resources::isSafeRelativeName(name)) {
        at = locate(name);
        if (!at && name.find('/') == std::string_view::npos) {
            for (const auto& folder : atlasFolders()) {
                if ((at = locate(folder + "/" + std::string(name)))) break;
            }
        }
    }
    if (!at) {
        Console::line("SKTexture: no image named \"" + std::string(name) + "\" in the resource folders");
        return missingTexture(std::string(name));
    }
    auto img = decode(*at);
    if (!img) {
        Console::line("SKTexture: could not decode \"" + at->path + "\": " + SDL_GetError());
        return missingTexture(std::string(name));
    }
    img->reload = reloader(*at, *img);
    img->source = at->path;
    img->decoded = !img->rgba.empty();
    return std::make_shared<SKTexture>(std::move(img), CGRect{0, 0, 1, 1}, std::string(name), false);
}

}  // namespace

const std::vector<std::uint8_t>& TextureImage::pixels() {
    const size_t n = static_cast<size_t>(std::max(0, pixelWidth)) * std::max(0, pixelHeight) * 4;
    if (rgba.size() < n && reload) {
        std::vector<std::uint8_t> again = reload();
        if (again.size() == n) {
            rgba = std::move(again);
        } else {
            Console::line("SKTexture: could not decode \"" + source + "\" again: " + SDL_GetError());
            rgba.assign(n, 0);  // transparent from now on
            reload = nullptr;
        }
        decoded = true;
    }
    return rgba;
}

void TextureImage::dropPixels() {
    if (reload) std::vector<std::uint8_t>().swap(rgba);
}

TextureImage::~TextureImage() {
    if (glTexture != 0 && GlContext::owns(glContextGeneration)) {
        const GLuint name = glTexture;
        glDeleteTextures(1, &name);
    }
}

SKTexture::SKTexture(std::shared_ptr<TextureImage> image, CGRect unitRect, std::string name, bool missing)
    : image_(std::move(image)), unitRect_(unitRect), name_(std::move(name)), missing_(missing) {}

void SKTexture::setScreenScale(double pixelsPerPoint) {
    if (pixelsPerPoint > 0) g_screenScale = pixelsPerPoint;
}
double SKTexture::screenScale() { return g_screenScale; }

SKTexturePtr SKTexture::imageNamed(std::string_view name) {
    std::string key(name);
    key += '|';
    key += std::to_string(g_screenScale);
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) return it->second;
    auto tex = load(name);
    c.emplace(std::move(key), tex);
    return tex;
}

SKTexturePtr SKTexture::fromRGBA(int w, int h, std::vector<std::uint8_t> rgba, double scale) {
    auto img = std::make_shared<TextureImage>();
    img->pixelWidth = std::max(0, w);
    img->pixelHeight = std::max(0, h);
    img->scale = scale > 0 ? scale : 1;
    rgba.resize(static_cast<size_t>(img->pixelWidth) * img->pixelHeight * 4, 0);
    img->rgba = std::move(rgba);
    return std::make_shared<SKTexture>(std::move(img), CGRect{0, 0, 1, 1}, std::string(), false);
}

SKTexturePtr SKTexture::fromSurface(SDL_Surface* surface, double scale) {
    auto img = imageFromSurface(surface, scale);
    if (!img) return missingTexture("(surface)");
    return std::make_shared<SKTexture>(std::move(img), CGRect{0, 0, 1, 1}, std::string(), false);
}

SKTexturePtr SKTexture::subTexture(const CGRect& r, const SKTexturePtr& in) {
    if (!in) return nullptr;
    const CGRect p = in->unitRect_;
    const CGRect unit{p.origin.x + r.origin.x * p.size.width, p.origin.y + r.origin.y * p.size.height,
                      r.size.width * p.size.width, r.size.height * p.size.height};
    return std::make_shared<SKTexture>(in->image_, unit, in->name_, in->missing_);
}

void SKTexture::clearCache() { cache().clear(); }

void SKTexture::decodeShown(const SKNode& root, const std::function<void()>& meanwhile, double labelScale) {
    std::vector<TextureImage*> images;
    std::set<TextureImage*> seen;
    std::vector<SKLabelNode::Painting> paintings;
    const std::function<void(const SKNode&, double)> visit = [&](const SKNode& node, double alpha) {
        if (node.isHidden()) return;
        alpha *= node.alpha();
        if (const auto* sprite = dynamic_cast<const SKSpriteNode*>(&node); sprite && sprite->texture()) {
            TextureImage* img = sprite->texture()->image().get();
            if (img && !img->decoded && img->reload && seen.insert(img).second) images.push_back(img);
        } else if (const auto* label = dynamic_cast<const SKLabelNode*>(&node); label && labelScale > 0) {
            // As the renderer draws it: a transparent label is not painted.
            auto p = alpha > 0 ? label->prepareRaster(labelScale) : std::nullopt;
            if (p) paintings.push_back(std::move(*p));
        }
        for (const auto& child : node.children()) visit(*child, alpha);
    };
    visit(root, 1);
    // The labels of one font are painted on one thread, one after the other: a font is not for
    // two threads at once. Labels whose fonts cannot be held open together are painted as they
    // are finished, on this thread.
    std::vector<TTF_Font*> fonts;
    std::vector<std::vector<size_t>> byFont;  // indices into paintings
    if (!paintings.empty()) {
        std::vector<std::pair<std::string, int>> wanted;
        for (const auto& p : paintings) wanted.emplace_back(p.fontName, p.pixelSize);
        fonts = FontRegistry::openTogether(wanted);
        std::map<TTF_Font*, size_t> group;
        for (size_t i = 0; i < fonts.size(); ++i) {
            if (!fonts[i]) continue;
            const auto [it, added] = group.try_emplace(fonts[i], byFont.size());
            if (added) byFont.emplace_back();
            byFont[it->second].push_back(i);
        }
    }
    const auto finishLabels = [&] {
        for (auto& p : paintings) p.label->finishRaster(std::move(p));
    };
    if (images.empty() && byFont.empty()) {
        if (meanwhile) meanwhile();
        finishLabels();
        return;
    }
    // Each worker takes the next task (an image, or the labels of a font); the pixels go into
    // their images once all are done (an image that did not decode is left to pixels(), which
    // says why).
    std::vector<std::vector<std::uint8_t>> pixels(images.size());
    const size_t tasks = images.size() + byFont.size();
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next++) < tasks;) {
            if (i < images.size()) {
                pixels[i] = images[i]->reload();
                continue;
            }
            for (size_t k : byFont[i - images.size()]) paintings[k].paint(fonts[k]);
        }
    };
    const size_t threads = std::min<size_t>({tasks, std::max(1u, std::thread::hardware_concurrency()), 8});
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    if (meanwhile) meanwhile();
    work();
    for (auto& t : pool) t.join();
    for (size_t i = 0; i < images.size(); ++i) {
        TextureImage& img = *images[i];
        if (pixels[i].size() != static_cast<size_t>(img.pixelWidth) * img.pixelHeight * 4) continue;
        img.rgba = std::move(pixels[i]);
        img.decoded = true;
    }
    finishLabels();
}

void SKTexture::prefetch(std::function<std::vector<std::string>()> names) {
    AheadList& list = ahead();
    std::lock_guard<std::mutex> hold(list.lock);
    list.open = true;
    ++list.planning;
    // The workers start here and wait for the plan: a thread started while another loads a
    // shared library (the GL driver, as the window opens) waits for that to end. Three of them:
    // the largest picture takes about as long as the rest on two more threads, and each thread
    // more slows the window's opening beside them.
    const size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 3);
    list.workers.emplace_back([names = std::move(names)] {
        // What to make: the lazily rasterised pictures among the names that the raster cache does
        // not hold (those are read when drawn), each once, largest first (the longest raster
        // begins first).
        std::vector<std::shared_ptr<Ahead>> planned;
        std::set<std::string> seen;
        for (const auto& name : names ? names() : std::vector<std::string>{}) {
            if (!Resources::isSafeRelativeName(name)) continue;
            const auto at = locate(name);
            if (!at || !seen.insert(at->path).second) continue;
            auto bytes = readFile(at->path);
            const auto size = bytes ? lazyRasterSize(*at, declaredSvgSize(*bytes)) : std::nullopt;
            if (!size || RasterCache::holds(at->path, *bytes, size->first, size->second, at->scale == 1)) continue;
            auto e = std::make_shared<Ahead>();
            e->path = at->path;
            e->bytes = std::move(*bytes);
            std::tie(e->w, e->h) = *size;
            e->natural = at->scale == 1;
            planned.push_back(std::move(e));
        }
        std::stable_sort(planned.begin(), planned.end(), [](const auto& a, const auto& b) {
            return static_cast<long long>(a->w) * a->h > static_cast<long long>(b->w) * b->h;
        });
        AheadList& list = ahead();
        {
            std::lock_guard<std::mutex> hold(list.lock);
            --list.planning;
            if (list.open) list.waiting.insert(list.waiting.end(), planned.begin(), planned.end());
        }
        list.changed.notify_all();
        workAhead();
    });
    // On a first launch every picture is rasterised: one worker loads the image library at once,
    // before the GL driver is loaded as the window opens, which would hold it up until the end.
    for (size_t t = 1; t < threads; ++t) {
        list.workers.emplace_back([first = t == 1] {
            if (first && !RasterCache::hasEntries()) ImageLibrary::get();
            workAhead();
        });
    }
}

void SKTexture::finishPrefetch() {
    AheadList& list = ahead();
    std::unique_lock<std::mutex> hold(list.lock);
    list.changed.wait(hold, [&] {
        if (list.open && list.planning > 0) return false;
        return std::none_of(list.waiting.begin(), list.waiting.end(),
                            [](const auto& e) { return e->state != Ahead::State::Done; });
    });
}

void SKTexture::endPrefetch(bool wait) {
    AheadList& list = ahead();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> hold(list.lock);
        list.open = false;
        for (const auto& e : list.waiting) e->wanted = false;
        list.waiting.clear();
        if (wait) workers.swap(list.workers);
    }
    list.changed.notify_all();
    for (auto& w : workers) w.join();
}

CGSize SKTexture::size() const {
    if (!image_) return {};
    const double s = image_->scale > 0 ? image_->scale : 1;
    return {image_->pixelWidth * unitRect_.size.width / s, image_->pixelHeight * unitRect_.size.height / s};
}

std::uint32_t SKTexture::pixelAt(int x, int y) const {
    if (!image_ || x < 0 || y < 0) return 0;
    const int W = image_->pixelWidth, H = image_->pixelHeight;
    const int x0 = static_cast<int>(std::lround(unitRect_.minX() * W));
    const int top = static_cast<int>(std::lround((1 - unitRect_.maxY()) * H));
    const int w = static_cast<int>(std::lround(unitRect_.width() * W));
    const int h = static_cast<int>(std::lround(unitRect_.height() * H));
    if (x >= w || y >= h) return 0;
    const int px = x0 + x, py = top + y;
    if (px < 0 || py < 0 || px >= W || py >= H) return 0;
    const std::uint8_t* p = image_->pixels().data() + (static_cast<size_t>(py) * W + px) * 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// ---- Atlases -------------------------------------------------------------------------------

std::shared_ptr<SKTextureAtlas> SKTextureAtlas::atlasNamed(std::string_view name) {
    auto atlas = std::make_shared<SKTextureAtlas>();
    std::string base(name);
    if (endsWith(base, ".atlas")) base.resize(base.size() - 6);
    atlas->name_ = base;
    atlas->folder_ = base + ".atlas";
    if (!Resources::find(atlas->folder_)) Console::line("SKTextureAtlas: no atlas \"" + atlas->folder_ + "\"");
    return atlas;
}

SKTexturePtr SKTextureAtlas::textureNamed(std::string_view name) const {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::string base(name);
    if (endsWith(base, ".png") || endsWith(base, ".svg")) base.resize(base.size() - 4);
    auto tex = SKTexture::imageNamed(folder_ + "/" + base);
    cache_.emplace(std::string(name), tex);
    return tex;
}

std::vector<std::string> SKTextureAtlas::textureNames() const {
    std::set<std::string> names;
    for (const auto& file : Resources::listFolder(folder_)) {
        std::string n = file;
        if (!endsWith(n, ".png") && !endsWith(n, ".svg")) continue;
        n.resize(n.size() - 4);
        if (endsWith(n, "@2x") || endsWith(n, "@3x")) n.resize(n.size() - 3);
        if (!n.empty()) names.insert(n);
    }
    return {names.begin(), names.end()};
}
