/*
 * Loads a bitmap font from an XML description and a texture atlas of the same name, then answers
 * metric and kerning queries from maps. fontWithName picks the description file for the screen's
 * scale, creates the font and has it parsed; the parser calls didStartElement for each opening
 * element, which fills the maps. Bad elements are counted and skipped rather than failing the
 * load, and a query for something not in the maps gives 0.
 */
#include "libs_oxmira/BmFont/BitmapFont.h"

#include <charconv>

#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"

namespace {

// A decimal integer with an optional sign, nothing else around it.
std::optional<int> decimal(const XmlParser::Attributes& attributes, const char* key) {
    const auto it = attributes.find(key);
    if (it == attributes.end()) return std::nullopt;
    std::string_view s = it->second;
    // std::from_chars accepts a minus but no plus, so the plus is removed here. The inner test
    // rejects "+-5", which would otherwise read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Comparing end with the end of the text rejects trailing characters such as "12px"; a number
    // too large for int is reported through ec.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

template <class Map>
int lookup(const Map& map, typename Map::key_type key, int BitmapFont::CharMetrics::*field) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second.*field;
}

}  // namespace

BitmapFont::BitmapFont(std::string name, std::shared_ptr<SKTextureAtlas> atlas)
    : name_(std::move(name)), textureAtlas_(std::move(atlas)) {}

std::string BitmapFont::scaleSuffix(double scale) {
    // Only exactly 2 selects "@2x". A scale of 2.5 or 3 selects "@3x", while 1.5 or 3.5 gets no
    // suffix.
    if (scale == 2) return "@2x";
    if (scale > 2 && scale <= 3) return "@3x";
    return "";
}

std::string BitmapFont::screenSuffix() {
    const DeviceProfile& screen = DeviceProfile::current();
    return scaleSuffix(screen.nativeScale > 0 ? screen.nativeScale : screen.scale);
}

std::optional<std::string> BitmapFont::descriptionFile(std::string_view name, std::string_view suffix) {
    const std::string base(name);
    std::optional<std::string> chosen;
    // The first file found is a fallback for a missing screen variant. With only "@2x" and "@3x"
    // present, an "@3x" screen first settles on "@2x" and then switches to "@3x" below; a screen
    // without a suffix stays with "@2x".
    for (const char* s : {"", "@2x", "@3x"}) {
        if (Resources::find(base + s + ".xml")) {
            chosen = base + s + ".xml";
            break;
        }
    }
    // The screen's own variant wins when it exists.
    const std::string preferred = base + std::string(suffix) + ".xml";
    if (Resources::find(preferred)) chosen = preferred;
    return chosen;
}

std::shared_ptr<BitmapFont> BitmapFont::fontWithName(std::string_view name) {
    const auto file = descriptionFile(name, screenSuffix());
    // Null means that no description file exists at all; an unreadable or empty one still yields a
    // font, whose metrics are all 0.
    if (!file) return nullptr;
    auto font = std::make_shared<BitmapFont>(std::string(name), SKTextureAtlas::atlasNamed(name));
    const auto text = Resources::readText(*file);
    if (!text || text->empty()) {
        Console::line("BitmapFont: cannot read \"" + *file + "\"; the font has no characters");
        return font;
    }
    font->parseDescription(*text);
    return font;
}

bool BitmapFont::parseDescription(std::string_view text) {
    // Only the counter restarts. The maps are not cleared, so parsing a second text adds to the
    // entries and replaces those with equal keys.
    malformed_ = 0;
    std::string error;
    // Elements take effect as they are met, so a false result can still leave a partly filled
    // font.
    const bool ok = XmlParser::parse(
        text, [this](const std::string& element, const XmlParser::Attributes& attributes) {
            didStartElement(element, attributes);
        },
        &error);
    if (!ok) Console::line("BitmapFont \"" + name_ + "\": " + error + "; keeping what came before it");
    if (malformed_ > 0)
        Console::line("BitmapFont \"" + name_ + "\": skipped " + std::to_string(malformed_) +
                      " malformed element(s)");
    return ok;
}

void BitmapFont::didStartElement(const std::string& element, const XmlParser::Attributes& attributes) {
    if (element == "common") {
        const auto height = decimal(attributes, "lineHeight");
        if (!height) {
            ++malformed_;
            return;
        }
        lineHeight_ = *height;
    } else if (element == "char") {
        const auto id = decimal(attributes, "id");
        const auto xadvance = decimal(attributes, "xadvance");
        const auto xoffset = decimal(attributes, "xoffset");
        const auto yoffset = decimal(attributes, "yoffset");
        // All four attributes are checked before anything is stored, so a bad element never leaves
        // a half-filled character or replaces an earlier good one.
        if (!id || !xadvance || !xoffset || !yoffset) {
            ++malformed_;
            return;
        }
        chars_[*id] = CharMetrics{*xoffset, *yoffset, *xadvance};
        // Textures are looked up by the decimal character code: id 65 asks the atlas for "65".
        if (textureAtlas_) charsTextures_[*id] = textureAtlas_->textureNamed(std::to_string(*id));
    } else if (element == "kerning") {
        const auto first = decimal(attributes, "first");
        const auto second = decimal(attributes, "second");
        const auto amount = decimal(attributes, "amount");
        if (!first || !second || !amount) {
            ++malformed_;
            return;
        }
        // kerningForFirst builds its key with the same function, so storing and finding must keep
        // the same argument order. A repeated pair keeps the last amount.
        kernings_[kerningKey(*first, *second)] = *amount;
    }
}

// An unknown character gives 0, which callers cannot tell from a stored 0.
int BitmapFont::xAdvance(int ch) const { return lookup(chars_, ch, &CharMetrics::xAdvance); }
int BitmapFont::xOffset(int ch) const { return lookup(chars_, ch, &CharMetrics::xOffset); }
int BitmapFont::yOffset(int ch) const { return lookup(chars_, ch, &CharMetrics::yOffset); }

int BitmapFont::kerningForFirst(int first, int second) const {
    const auto it = kernings_.find(kerningKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}
