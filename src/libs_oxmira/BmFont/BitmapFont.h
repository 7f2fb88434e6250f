// BitmapFont: the metrics and glyph images of a bitmap font, loaded by name from an XML
// description ("<name>.xml", "<name>@2x.xml" or "<name>@3x.xml", picked by the screen scale) and
// the atlas folder "<name>.atlas" that holds one image per decimal character code ("65" for A).
// Metrics are in pixels of the glyph images; the label divides them by the screen scale.
//
// There is no cache: each caller loads its own font and shares it with its labels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/foundation/XmlParser.h"
#include "platform/scene/SKTexture.h"

class BitmapFont {
public:
    struct CharMetrics {
        int xOffset = 0;
        int yOffset = 0;
        int xAdvance = 0;
    };

    // The loaded font, or none when no description file exists under any of its names. A file
    // that cannot be read gives a font with empty tables.
    static std::shared_ptr<BitmapFont> fontWithName(std::string_view name);

    // An empty font whose glyph images come from the atlas (none: glyphs get no images).
    BitmapFont(std::string name, std::shared_ptr<SKTextureAtlas> atlas);
    virtual ~BitmapFont() = default;

    // Reads a description into the tables, the way loading does: a later element of the same key
    // replaces an earlier one; a malformed element is skipped; an XML error ends the parse and
    // keeps everything before it. False when the text was not well-formed XML.
    bool parseDescription(std::string_view text);

    const std::string& name() const { return name_; }
    int lineHeight() const { return lineHeight_; }
    void setLineHeight(int h) { lineHeight_ = h; }
    // Keyed by the character code.
    const std::unordered_map<int, CharMetrics>& chars() const { return chars_; }
    const std::unordered_map<int, SKTexturePtr>& charsTextures() const { return charsTextures_; }
    // Keyed by kerningKey(first, second).
    const std::unordered_map<std::int64_t, int>& kernings() const { return kernings_; }
    const std::shared_ptr<SKTextureAtlas>& textureAtlas() const { return textureAtlas_; }

    // 0 for a character the font does not describe.
    virtual int xAdvance(int ch) const;
    virtual int xOffset(int ch) const;
    virtual int yOffset(int ch) const;
    // The previous and the current character; 0 for a pair without kerning.
    virtual int kerningForFirst(int first, int second) const;

    static std::int64_t kerningKey(int first, int second) {
        return static_cast<std::int64_t>(first) << 32 | static_cast<std::uint32_t>(second);
    }

    // "@2x" for exactly 2, "@3x" above 2 up to 3, "" otherwise.
    static std::string scaleSuffix(double scale);
    // The suffix for the main screen: its native scale when it reports one, else its scale.
    static std::string screenSuffix();
    // The relative name of the description file chosen for the font and suffix, or none.
    static std::optional<std::string> descriptionFile(std::string_view name, std::string_view suffix);

protected:
    // The parser's element-start callback.
    virtual void didStartElement(const std::string& element, const XmlParser::Attributes& attributes);

private:
    std::string name_;
    int lineHeight_ = 0;
    std::unordered_map<std::int64_t, int> kernings_;
    std::unordered_map<int, CharMetrics> chars_;
    std::unordered_map<int, SKTexturePtr> charsTextures_;
    std::shared_ptr<SKTextureAtlas> textureAtlas_;
    int malformed_ = 0;  // elements skipped in the current parse
};
