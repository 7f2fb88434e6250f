// RGBA colour with components in 0...1. A colour made from a white level (white(), black(),
// gray(), clear()) reports two underlying components (level and alpha), like the platform's
// gray colours; the others report four.
#pragma once

struct UIColor {
    float red = 0, green = 0, blue = 0, alpha = 1;
    int componentCount = 4;  // 2 for white-level colours, 4 for RGB colours

    constexpr UIColor() = default;
    constexpr UIColor(float r, float g, float b, float a = 1) : red(r), green(g), blue(b), alpha(a) {}

    static constexpr UIColor withWhite(float white, float a = 1) {
        UIColor c(white, white, white, a);
        c.componentCount = 2;
        return c;
    }
    static constexpr UIColor white() { return withWhite(1); }
    static constexpr UIColor black() { return withWhite(0); }
    static constexpr UIColor gray() { return withWhite(0.5f); }
    static constexpr UIColor clear() { return withWhite(0, 0); }
    static constexpr UIColor red_() { return {1, 0, 0, 1}; }

    constexpr UIColor withAlpha(float a) const { UIColor c = *this; c.alpha = a; return c; }
    // Same colour values; the component count is how the colour was made, not part of equality.
    friend constexpr bool operator==(const UIColor& x, const UIColor& y) {
        return x.red == y.red && x.green == y.green && x.blue == y.blue && x.alpha == y.alpha;
    }
};

using SKColor = UIColor;
