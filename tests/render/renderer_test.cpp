#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "RenderTestSupport.h"
#include "platform/scene/CGPath.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShader.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/SKSpriteNode.h"

namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

std::shared_ptr<SKSpriteNode> fullFrame(SKTexturePtr tex, UIColor color = UIColor::white()) {
    auto s = tex ? SKSpriteNode::withTexture(std::move(tex), color, {64, 64}) : SKSpriteNode::withColor(color, {64, 64});
    s->setPosition({32, 32});
    return s;
}

UIColor colorOf(Rgba c) { return UIColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f); }

// A solid w x h image that texture pages take (linear filtering).
SKTexturePtr pageImage(int w, int h, Rgba colour) {
    auto t = solidTexture(w, h, colour);
    t->image()->linearFilter = true;
    return t;
}

// The images side by side, each a side x side sprite, the first centred at (x0, 32).
std::shared_ptr<SKNode> row(const std::vector<SKTexturePtr>& images, double side, double x0, double step) {
    auto root = SKNode::make();
    for (size_t i = 0; i < images.size(); ++i) {
        auto s = SKSpriteNode::withTexture(images[i], UIColor::white(), {side, side});
        s->setPosition({x0 + step * double(i), 32});
        root->addChild(s);
    }
    return root;
}

}  // namespace

// The tint and the alpha, composited over black.
TEST_F(RenderTest, TintAndAlphaMath) {
    struct Case {
        const char* what;
        Rgba texel;  // a = 0: an untextured sprite
        UIColor color;
        double factor, parentAlpha, alpha;
        Rgba expected;
    } cases[] = {
        {"factor 0 keeps the texel", {200, 100, 50, 255}, UIColor(0, 0, 1), 0, 1, 1, {200, 100, 50, 255}},
        {"factor 1 is the colour", {200, 100, 50, 255}, UIColor(0, 0, 1), 1, 1, 1, {0, 0, 255, 255}},
        {"factor 0.5 mixes", {200, 100, 50, 255}, UIColor(0, 0, 1), 0.5, 1, 1, {100, 50, 153, 255}},
        {"the texel's alpha is kept", {200, 100, 50, 128}, UIColor::white(), 1, 1, 1, {128, 128, 128, 255}},
        {"alpha multiplies down the tree", {255, 255, 255, 255}, UIColor::white(), 0, 0.5, 0.5, {64, 64, 64, 255}},
        {"untextured: the colour and its alpha", {0, 0, 0, 0}, UIColor(0, 1, 0, 0.5), 0, 1, 1, {0, 128, 0, 255}},
    };
    for (const auto& c : cases) {
        auto root = SKNode::make();
        auto parent = SKNode::make();
        parent->setAlpha(c.parentAlpha);
        root->addChild(parent);
        auto s = fullFrame(c.texel.a ? solidTexture(4, 4, c.texel) : nullptr, c.color);
        s->setColorBlendFactor(c.factor);
        s->setAlpha(c.alpha);
        parent->addChild(s);
        draw(*root);
        EXPECT_PRED3(near, at(32, 32), c.expected, 3) << c.what << ": got " << at(32, 32);
    }
}

TEST_F(RenderTest, AdditiveBlendAddsAlphaBlendCovers) {
    for (SKBlendMode mode : {SKBlendMode::Add, SKBlendMode::Alpha}) {
        auto root = SKNode::make();
        root->addChild(fullFrame(nullptr, colorOf(kRed)));
        auto top = fullFrame(solidTexture(2, 2, kGreen));
        top->setBlendMode(mode);
        root->addChild(top);
        draw(*root);
        const Rgba expected = mode == SKBlendMode::Add ? Rgba{255, 255, 0, 255} : kGreen;
        EXPECT_PRED3(near, at(32, 32), expected, 2) << at(32, 32);
    }
}

// Which of several full-frame sprites ends on top: accumulated z, ties by tree order.
TEST_F(RenderTest, DrawOrderByAccumulatedZThenTreeOrder) {
    struct Case {
        const char* what;
        std::function<void(SKNode& root)> build;
        Rgba top;
    } cases[] = {
        {"equal z: the later child", [](SKNode& r) {
             r.addChild(fullFrame(nullptr, colorOf(kRed)));
             r.addChild(fullFrame(nullptr, colorOf(kGreen)));
         }, kGreen},
        {"higher z wins over child order", [](SKNode& r) {
             auto a = fullFrame(nullptr, colorOf(kRed));
             a->setZPosition(1);
             r.addChild(a);
             r.addChild(fullFrame(nullptr, colorOf(kGreen)));
         }, kRed},
        {"z is relative to the parent", [](SKNode& r) {
             auto low = SKNode::make();
             auto child = fullFrame(nullptr, colorOf(kBlue));
             child->setZPosition(2);  // 0 + 2 beats 1.5
             low->addChild(child);
             r.addChild(low);
             auto mid = fullFrame(nullptr, colorOf(kRed));
             mid->setZPosition(1.5f);
             r.addChild(mid);
         }, kBlue},
        {"a child with negative z goes under its parent", [](SKNode& r) {
             auto parent = fullFrame(nullptr, colorOf(kRed));
             auto child = fullFrame(nullptr, colorOf(kGreen));
             child->setPosition({0, 0});
             child->setZPosition(-1);
             parent->addChild(child);
             r.addChild(parent);
         }, kRed},
        {"a parent draws before its children", [](SKNode& r) {
             auto parent = fullFrame(nullptr, colorOf(kRed));
             auto child = fullFrame(nullptr, colorOf(kGreen));
             child->setPosition({0, 0});
             parent->addChild(child);
             r.addChild(parent);
         }, kGreen},
    };
    for (const auto& c : cases) {
        auto root = SKNode::make();
        c.build(*root);
        draw(*root);
        EXPECT_PRED3(near, at(32, 32), c.top, 2) << c.what << ": got " << at(32, 32);
    }
}

// An outer crop masked by an untextured left half holds an inner crop whose textured mask is
// opaque in its top half only (the bottom half at 10/255, under the 5 % threshold). A sprite
// after the inner crop is clipped by the outer one only; one after the outer crop by nothing.
TEST_F(RenderTest, NestedCropsClipByEveryMask) {
    auto root = SKNode::make();
    auto outer = SKNode::make<SKCropNode>();
    auto outerMask = SKSpriteNode::withColor(UIColor::black(), {32, 64});
    outerMask->setAnchorPoint({0, 0.5});
    outerMask->setPosition({0, 32});
    outer->setMaskNode(outerMask);
    root->addChild(outer);

    auto inner = SKNode::make<SKCropNode>();
    auto innerMask = SKSpriteNode::withTexture(paintedTexture(64, 64, [](int, int y) {
        return y < 32 ? Rgba{0, 0, 0, 255} : Rgba{0, 0, 0, 10};
    }));
    innerMask->setPosition({32, 32});
    inner->setMaskNode(innerMask);
    inner->addChild(fullFrame(nullptr, UIColor::white()));
    outer->addChild(inner);

    auto strip = SKSpriteNode::withColor(colorOf(kRed), {64, 16});
    strip->setPosition({32, 8});
    outer->addChild(strip);

    auto after = SKSpriteNode::withColor(colorOf(kBlue), {16, 16});
    after->setPosition({56, 8});
    root->addChild(after);

    draw(*root);
    EXPECT_PRED3(near, at(10, 50), kWhite, 2) << "inside both masks";
    EXPECT_PRED3(near, at(50, 50), kBlack, 2) << "outside the outer mask";
    EXPECT_PRED3(near, at(10, 24), kBlack, 2) << "under the inner mask's faint half";
    EXPECT_PRED3(near, at(10, 8), kRed, 2) << "inside the outer crop after the inner one";
    EXPECT_PRED3(near, at(40, 8), kBlack, 2) << "the strip is clipped by the outer mask";
    EXPECT_PRED3(near, at(56, 8), kBlue, 2) << "after the crops nothing clips";

    // The stencil starts clean every frame: the same tree draws the same.
    const auto first = pixels;
    draw(*root);
    EXPECT_EQ(first, pixels);

    // The mask is no child, yet its actions run with the crop node's.
    outerMask->run(SKAction::resizeToWidth(64, 0.5));
    for (int i = 0; i < 10; ++i) root->evaluateActions(0.1);
    EXPECT_DOUBLE_EQ(outerMask->width(), 64);
    draw(*root);
    EXPECT_PRED3(near, at(50, 50), kWhite, 2) << "the grown mask shows more";
}

// Crops one after another each clip by their own mask only; a crop that draws nothing costs no
// draw call.
TEST_F(RenderTest, CropsInTurnAndEmptyCrops) {
    const auto crop = [](CGSize maskSize, CGPoint maskAt, SKNodePtr content) {
        auto c = SKNode::make<SKCropNode>();
        auto mask = SKSpriteNode::withColor(UIColor::black(), maskSize);
        mask->setAnchorPoint({0, 0});
        mask->setPosition(maskAt);
        c->setMaskNode(mask);
        if (content) c->addChild(content);
        return c;
    };
    auto root = SKNode::make();
    root->addChild(crop({32, 64}, {0, 0}, fullFrame(nullptr, colorOf(kRed))));  // left half
    auto hidden = fullFrame(nullptr, UIColor::white());
    hidden->setHidden(true);
    root->addChild(crop({32, 64}, {32, 0}, hidden));  // right half, nothing to draw
    root->addChild(crop({64, 64}, {0, 0}, nullptr));  // nothing inside at all
    root->addChild(crop({64, 32}, {0, 32}, fullFrame(nullptr, colorOf(kGreen))));  // top half
    draw(*root);
    EXPECT_PRED3(near, at(10, 10), kRed, 2) << "the first crop's part";
    EXPECT_PRED3(near, at(10, 50), kGreen, 2) << "the last crop draws over it";
    EXPECT_PRED3(near, at(50, 50), kGreen, 2);
    EXPECT_PRED3(near, at(50, 10), kBlack, 2) << "clipped by both";
    EXPECT_EQ(renderer->drawCalls(), 2) << "the content of the two crops that draw: their masks are scissor boxes";
}

// A crop whose mask is one solid upright rectangle clips with the scissor box, to the pixels the
// stencil would give it: the same mask drawn as two quads (which the stencil takes) shows the
// same frame, at fractional places, partly outside the frame, flipped, turned by a quarter or a
// half (whose sine or cosine is not quite zero), and with edges on a row of pixel centres (left
// to the stencil) or turned by less.
TEST_F(RenderTest, RectangleMasksClipAsTheStencilDoes) {
    const SKTexturePtr gradient = paintedTexture(64, 64, [](int x, int y) { return Rgba{4 * x, 4 * y, 128, 255}; });
    struct Case {
        const char* what;
        CGRect mask;
        double xScale = 1;
        bool scissored = true;
        double turn = 0;
    } cases[] = {
        {"a quarter turn", {40.3, 7.7, 20.1, 30.6}, 1, true, M_PI / 2},
        {"a half turn", {50.6, 45.2, 30.2, 21.9}, 1, true, M_PI},
        {"three quarters, flipped", {20.3, 50.1, 33.1, 10.4}, -1, true, 3 * M_PI / 2},
        {"a slight turn", {10.3, 7.7, 20.1, 30.6}, 1, false, 0.01},
        {"fractional", {10.3, 7.7, 20.1, 30.6}},
        {"just off the centres", {4.47, 12.53, 30.0, 10.0}},
        {"partly outside", {-5.2, 40.4, 40, 40}},
        {"outside", {70, 10, 5, 5}},
        {"flipped", {12.25, 3.75, 17.3, 21.9}, -1},
        {"edges on pixel centres", {10.5, 10.5, 20, 20}, 1, false},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> frames[2];
        int calls[2] = {0, 0};
        for (int twoQuads = 0; twoQuads < 2; ++twoQuads) {
            auto root = SKNode::make();
            root->addChild(fullFrame(nullptr, colorOf(kRed)));
            auto crop = SKNode::make<SKCropNode>();
            auto mask = SKSpriteNode::withColor(UIColor::black(), c.mask.size);
            mask->setAnchorPoint({0, 0});
            mask->setPosition(c.mask.origin);
            mask->setXScale(c.xScale);
            if (c.xScale < 0) mask->setX(c.mask.origin.x + c.mask.size.width);
            mask->setZRotation(c.turn);
            if (twoQuads) {
                auto copy = SKSpriteNode::withColor(UIColor::black(), c.mask.size);
                copy->setAnchorPoint({0, 0});
                mask->addChild(copy);
            }
            crop->setMaskNode(mask);
            crop->addChild(fullFrame(gradient));
            root->addChild(crop);
            draw(*root);
            frames[twoQuads] = pixels;
            calls[twoQuads] = renderer->drawCalls();
        }
        EXPECT_EQ(frames[0], frames[1]) << c.what;
        if (c.scissored) {
            EXPECT_LT(calls[0], calls[1]) << c.what << ": no mask drawn";
        } else {
            EXPECT_EQ(calls[0], calls[1]) << c.what;
        }
    }
}

// A crop whose mask is one textured upright quad (or one turned by a quarter) is clipped in the
// fragment shader, to the pixels the stencil gives: the same mask drawn as two quads (which the
// stencil takes) shows the same frame, for a mask with soft edges, magnified, shrunk and
// flipped, turned, half transparent, partly outside the frame, in a page or a texture of its
// own. No mask is drawn, and sprites before and after the crop that share nothing with it join.
// Slight turns, edges on a row of pixel centres and content with its own shader take the stencil.
TEST_F(RenderTest, ImageMasksClipAsTheStencilDoes) {
    const SKTexturePtr gradient = paintedTexture(64, 64, [](int x, int y) { return Rgba{4 * x, 4 * y, 128, 255}; });
    const auto disc = [](bool paged) {
        auto t = paintedTexture(16, 16, [](int x, int y) {
            const double d = std::hypot(x + 0.5 - 8, y + 0.5 - 8);
            return Rgba{0, 0, 0, int(std::clamp((8 - d) * 64, 0.0, 255.0))};
        });
        t->image()->linearFilter = paged;
        return t;
    };
    const SKTexturePtr paged = disc(true), own = disc(false);
    const SKTexturePtr dot = solidTexture(2, 2, kWhite);
    auto shader = std::make_shared<SKShader>("void main() { gl_FragColor = texture2D(u_texture, v_tex_coord); }");
    struct Case {
        const char* what;
        CGPoint at;
        double xScale, yScale, turn = 0, alpha = 1;
        bool imageMasked = true, ownTexture = false, customShader = false;
    } cases[] = {
        {"magnified", {30.3, 29.8}, 2.63, 2.63},
        {"shrunk and flipped", {25.2, 35.7}, -0.71, 1.37},
        {"a quarter turn", {33.1, 28.4}, 2.2, 1.6, M_PI / 2},
        {"half transparent", {31.6, 30.1}, 2.9, 2.4, 0, 0.31},
        {"partly outside", {58.4, 60.1}, 2.1, 2.1},
        {"a texture of its own", {30.3, 29.8}, 2.63, 2.2, 0, 1, true, true},
        {"a slight turn", {30.3, 29.8}, 2.63, 2.63, 0.02, 1, false},
        {"edges on pixel centres", {32.5, 32.5}, 2, 2, 0, 1, false},
        {"content with its own shader", {30.3, 29.8}, 2.63, 2.63, 0, 1, false, false, true},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> frames[2];
        int calls[2] = {0, 0};
        for (int twoQuads = 0; twoQuads < 2; ++twoQuads) {
            auto root = SKNode::make();
            const auto corner = [&](double y) {
                auto s = SKSpriteNode::withTexture(dot, UIColor::white(), {4, 4});
                s->setPosition({3, y});
                root->addChild(s);
            };
            corner(3);
            auto crop = SKNode::make<SKCropNode>();
            auto mask = SKSpriteNode::withTexture(c.ownTexture ? own : paged);
            mask->setPosition(c.at);
            mask->setXScale(c.xScale);
            mask->setYScale(c.yScale);
            mask->setZRotation(c.turn);
            mask->setAlpha(c.alpha);
            if (twoQuads) mask->addChild(SKSpriteNode::withTexture(c.ownTexture ? own : paged));
            crop->setMaskNode(mask);
            auto content = fullFrame(gradient);
            if (c.customShader) content->setShader(shader);
            crop->addChild(content);
            root->addChild(crop);
            corner(61);
            draw(*root);
            frames[twoQuads] = pixels;
            calls[twoQuads] = renderer->drawCalls();
        }
        EXPECT_EQ(frames[0], frames[1]) << c.what;
        if (c.imageMasked) {
            EXPECT_EQ(calls[0], 2) << c.what << ": the corners and the content, no mask";
            EXPECT_EQ(calls[1], 4) << c.what;
        } else {
            EXPECT_EQ(calls[0], calls[1]) << c.what;
        }
    }

    // Inside the crop of a rectangle (the scissor box) the mask image still clips by itself.
    std::vector<std::uint8_t> frames[2];
    int calls[2] = {0, 0};
    for (int twoQuads = 0; twoQuads < 2; ++twoQuads) {
        auto root = SKNode::make();
        auto outer = SKNode::make<SKCropNode>();
        auto box = SKSpriteNode::withColor(UIColor::black(), {30.3, 40.2});
        box->setPosition({20.2, 31.1});
        outer->setMaskNode(box);
        auto inner = SKNode::make<SKCropNode>();
        auto mask = SKSpriteNode::withTexture(paged);
        mask->setPosition({30.3, 29.8});
        mask->setScale(2.63);
        if (twoQuads) mask->addChild(SKSpriteNode::withTexture(paged));
        inner->setMaskNode(mask);
        inner->addChild(fullFrame(gradient));
        outer->addChild(inner);
        root->addChild(outer);
        draw(*root);
        frames[twoQuads] = pixels;
        calls[twoQuads] = renderer->drawCalls();
    }
    EXPECT_EQ(frames[0], frames[1]) << "a mask image inside a rectangle's crop";
    EXPECT_EQ(calls[0], 1) << "the content alone";
    EXPECT_EQ(calls[1], 2) << "the mask and the content";
}

// Stencil crops one after another over one place each clip by their own mask alone, in a frame
// of their own and in a tree drawn over what is there (whose stencil may hold anything).
TEST_F(RenderTest, StencilCropsClipByTheirOwnMaskOnly) {
    // Textured masks with clear parts take the stencil: the left half, the top half, the right half.
    const auto half = [](bool left, bool top) {
        return paintedTexture(64, 64, [=](int x, int y) {
            const bool in = left ? x < 32 : top ? y < 32 : x >= 32;
            return in ? Rgba{0, 0, 0, 255} : Rgba{0, 0, 0, 0};
        });
    };
    const auto crop = [&](SKTexturePtr mask, Rgba content) {
        auto c = SKNode::make<SKCropNode>();
        auto m = SKSpriteNode::withTexture(std::move(mask));
        m->setPosition({32, 32});
        c->setMaskNode(m);
        c->addChild(fullFrame(nullptr, colorOf(content)));
        return c;
    };
    auto root = SKNode::make();
    root->addChild(crop(half(true, false), kRed));
    root->addChild(crop(half(false, true), kGreen));
    draw(*root);
    EXPECT_PRED3(near, at(10, 10), kRed, 2) << "the first crop alone";
    EXPECT_PRED3(near, at(10, 50), kGreen, 2) << "the second over the first";
    EXPECT_PRED3(near, at(50, 50), kGreen, 2) << "the second alone";
    EXPECT_PRED3(near, at(50, 10), kBlack, 2) << "neither";

    // Over the frame: a crop of the right half, on a stencil the last frame left marks in.
    auto over = SKNode::make();
    over->addChild(crop(half(false, false), kBlue));
    const CGAffineTransform toPixels = CGAffineTransform::scale(1, -1).then(CGAffineTransform::translation(0, kSize));
    renderer->render(*over, toPixels, kSize, kSize, UIColor::black(), 1, false);
    pixels = renderer->readPixels(kSize, kSize);
    EXPECT_PRED3(near, at(50, 10), kBlue, 2) << "the right half, marked or not before";
    EXPECT_PRED3(near, at(50, 50), kBlue, 2);
    EXPECT_PRED3(near, at(10, 10), kRed, 2) << "the left half keeps the frame beneath";
    EXPECT_PRED3(near, at(10, 50), kGreen, 2);
}

// A frame without a stencil crop leaves the stencil as it is; the next frame with one still
// starts from a clear stencil. Masks of two squares each (not one rectangle, not one image):
// one diagonal, a frame without a crop, then the other diagonal.
TEST_F(RenderTest, AFrameWithoutStencilCropsLeavesNoMarksForTheNext) {
    const auto diagonal = [](bool rising, Rgba content) {
        auto c = SKNode::make<SKCropNode>();
        auto mask = SKNode::make();
        const std::vector<CGPoint> squares =
            rising ? std::vector<CGPoint>{{16, 16}, {48, 48}} : std::vector<CGPoint>{{16, 48}, {48, 16}};
        for (const CGPoint at : squares) {
            auto square = SKSpriteNode::withColor(UIColor::black(), {32, 32});
            square->setPosition(at);
            mask->addChild(square);
        }
        c->setMaskNode(mask);
        c->addChild(fullFrame(nullptr, colorOf(content)));
        return c;
    };
    auto first = SKNode::make();
    first->addChild(diagonal(true, kRed));
    draw(*first);
    ASSERT_GT(renderer->stats().stencilChanges, 0) << "the crop goes through the stencil";
    EXPECT_PRED3(near, at(10, 10), kRed, 2);
    auto plain = SKNode::make();
    plain->addChild(fullFrame(nullptr, colorOf(kWhite)));
    draw(*plain);
    auto next = SKNode::make();
    next->addChild(diagonal(false, kBlue));
    draw(*next);
    EXPECT_PRED3(near, at(10, 50), kBlue, 2);
    EXPECT_PRED3(near, at(50, 10), kBlue, 2);
    EXPECT_PRED3(near, at(10, 10), kBlack, 2) << "where the first frame's crop marked the stencil";
    EXPECT_PRED3(near, at(50, 50), kBlack, 2);
}

// An 8 x 8 texture: 2 x 2 red corners, green edges, blue centre; centre rect (0.25, 0.25, 0.5, 0.5).
TEST_F(RenderTest, NineSliceCornersKeepTheirSize) {
    auto tex = paintedTexture(8, 8, [](int x, int y) {
        const bool ex = x < 2 || x >= 6, ey = y < 2 || y >= 6;
        return ex && ey ? kRed : ex || ey ? kGreen : kBlue;
    });
    struct Case {
        const char* what;
        CGSize size;
        double xScale;
    } cases[] = {{"by size", {40, 40}, 1}, {"by scale", {20, 40}, 2}};
    for (const auto& c : cases) {
        auto root = SKNode::make();
        auto s = SKSpriteNode::withTexture(tex, UIColor::white(), c.size);
        s->setCenterRect({0.25, 0.25, 0.5, 0.5});
        s->setXScale(c.xScale);
        s->setPosition({20, 20});
        root->addChild(s);
        draw(*root);
        EXPECT_PRED3(near, at(1, 1), kRed, 2) << c.what;
        EXPECT_PRED3(near, at(38, 38), kRed, 2) << c.what;
        EXPECT_PRED3(near, at(20, 1), kGreen, 2) << c.what << ": bottom edge";
        EXPECT_PRED3(near, at(1, 20), kGreen, 2) << c.what << ": left edge";
        EXPECT_PRED3(near, at(3, 20), kBlue, 2) << c.what << ": the corner column is 2 pixels wide";
        EXPECT_PRED3(near, at(5, 5), kBlue, 2) << c.what << ": centre";
    }
}

// Sprites in tree order over small textures A, B, C, which share a texture page; 'w' is
// untextured, 'a' is A with additive blend, 'N' a nearest-filtered and 'L' a large texture (each
// has a texture of its own). Side by side, touching, a draw joins an earlier one of its kind over
// the others (no pixel is shared, so the frame is the same); stacked on one place the order is
// kept and only neighbours of one kind are one draw call.
TEST_F(RenderTest, QuadsOfOneKeyAreOneDrawCallWhereTheOrderAllows) {
    const SKTexturePtr a = solidTexture(2, 2, kRed), b = solidTexture(2, 2, kGreen), c = solidTexture(2, 2, kBlue);
    const SKTexturePtr n = paintedTexture(2, 2, [](int, int) { return kGreen; });
    const SKTexturePtr l = solidTexture(1100, 2, kBlue);
    struct Case {
        const char* sequence;
        int apart, stacked;
    } cases[] = {{"AABBBACCAABA", 1, 1}, {"wwwAwwBC", 1, 1}, {"AAaAA", 2, 3}, {"ANAN", 2, 4},
                 {"ABNNCA", 2, 3},       {"ALwL", 2, 4},     {"", 0, 0}};
    const auto colour = [](char k) {
        return k == 'B' || k == 'N' ? kGreen : k == 'C' || k == 'L' ? kBlue : k == 'w' ? kWhite : kRed;
    };
    for (const auto& cs : cases) {
        for (bool stacked : {false, true}) {
            auto root = SKNode::make();
            for (const char* p = cs.sequence; *p; ++p) {
                SKTexturePtr t = *p == 'B' ? b : *p == 'C' ? c : *p == 'N' ? n : *p == 'L' ? l : *p == 'w' ? nullptr : a;
                auto s = SKSpriteNode::withTexture(t, UIColor::white(), {4, 4});
                s->setPosition({stacked ? 10.0 : double(4 + (p - cs.sequence) * 4), 10});
                if (*p == 'a') s->setBlendMode(SKBlendMode::Add);
                root->addChild(s);
            }
            draw(*root);
            EXPECT_EQ(renderer->drawCalls(), stacked ? cs.stacked : cs.apart) << cs.sequence << (stacked ? " stacked" : "");
            const size_t last = std::strlen(cs.sequence);
            if (stacked && last > 0) {
                // The last sprite is on top (an additive one adds to what lies beneath).
                const char k = cs.sequence[last - 1];
                EXPECT_PRED3(near, at(10, 10), colour(k), 2) << cs.sequence << " stacked";
            }
            for (size_t i = 0; !stacked && i < last; ++i)
                EXPECT_PRED3(near, at(int(4 + 4 * i), 10), colour(cs.sequence[i]), 2) << cs.sequence << " at " << i;
        }
    }
}

// A page with no room left gives up the places of images not drawn for a second before another
// page is opened, so the images of the next screen share one page again, whatever their shapes
// (shelves of other heights are cut or joined for them). The images that were given up come
// back whole when drawn again.
TEST_F(RenderTest, AFullPageMakesRoomFromImagesNotDrawnLately) {
    const auto screen = [](int count, int w, int h, Rgba colour) {
        std::vector<SKTexturePtr> images;
        for (int i = 0; i < count; ++i) images.push_back(pageImage(w, h, colour));
        return images;
    };
    const auto show = [&](const std::vector<SKTexturePtr>& images) { draw(*row(images, 4, 3, 5)); };
    struct Case {
        const char* what;
        int count, w, h;
    } cases[] = {
        {"as many of the same size", 4, 1000, 1000},
        {"lower ones", 8, 1000, 480},
        {"taller ones", 2, 1000, 1020},
        {"narrow ones", 12, 320, 600},
    };
    for (const auto& c : cases) {
        renderer = std::make_unique<Renderer>();
        const auto first = screen(4, 1000, 1000, kRed);  // fills the first page
        show(first);
        ASSERT_EQ(renderer->texturePages(), 1) << c.what;
        for (int i = 0; i < 61; ++i) draw(*SKNode::make());
        const auto next = screen(c.count, c.w, c.h, kGreen);
        show(next);
        EXPECT_EQ(renderer->texturePages(), 1) << c.what;
        EXPECT_EQ(renderer->drawCalls(), 1) << c.what;
        EXPECT_PRED3(near, at(3, 32), kGreen, 0) << c.what;
        show(first);
        EXPECT_PRED3(near, at(3, 32), kRed, 0) << c.what << ": the first screen again";
        EXPECT_PRED3(near, at(18, 32), kRed, 0) << c.what << ": the first screen again";
    }
}

// An image that went to a later page while the first was full moves into the first page once
// that has room again, and batches with the images there.
TEST_F(RenderTest, ImagesOfLaterPagesMoveIntoTheFirstOnceItHasRoom) {
    const auto image = [](int side, Rgba colour) { return pageImage(side, side, colour); };
    const auto show = [&](const std::vector<SKTexturePtr>& images) { draw(*row(images, 8, 32, 0)); };
    std::vector<SKTexturePtr> full;
    for (int i = 0; i < 4; ++i) full.push_back(image(1022, kRed));  // the first page's whole room
    const SKTexturePtr late = image(8, kGreen), small = image(8, kBlue);
    full.push_back(late);
    show(full);
    ASSERT_EQ(renderer->texturePages(), 2);
    full.clear();  // the big images are gone: their room comes back
    for (int i = 0; i < 240; ++i) show({late});
    show({small, late, small});
    EXPECT_EQ(renderer->drawCalls(), 1) << "the late image shares the first page";
    EXPECT_PRED3(near, at(32, 32), kBlue, 0);
}

// With the first page full, a small image opens a smaller later page and a big one keeps a
// texture of its own; a later page left with no image is given back.
TEST_F(RenderTest, LaterPagesAreSmallAndGivenBackOnceEmpty) {
    const auto image = [](int side, Rgba colour) { return pageImage(side, side, colour); };
    const auto show = [&](const std::vector<SKTexturePtr>& images) { draw(*row(images, 8, 6, 10)); };
    std::vector<SKTexturePtr> full;
    for (int i = 0; i < 4; ++i) full.push_back(image(1022, kRed));
    show(full);
    ASSERT_EQ(renderer->texturePages(), 1);
    const SKTexturePtr big = image(1023, kGreen), small = image(8, kBlue);  // 1025 with its border
    full.push_back(big);
    show(full);
    EXPECT_EQ(renderer->texturePages(), 1) << "the big one has its own texture";
    EXPECT_PRED3(near, at(46, 32), kGreen, 0);
    full.push_back(small);
    show(full);
    EXPECT_EQ(renderer->texturePages(), 2) << "the small one opens a later page";
    EXPECT_PRED3(near, at(56, 32), kBlue, 0);
    full.pop_back();
    for (int i = 0; i < 720; ++i) show(full);
    EXPECT_EQ(renderer->texturePages(), 1) << "the later page is given back";
    show({full[0], small});
    EXPECT_PRED3(near, at(16, 32), kBlue, 0) << "placed again";
}

// A draw joins an earlier one of its key across a rectangle's crop (a scissor box that comes and
// goes) when both are drawn in the same box, and never one drawn in another box: the sprite in
// the crop stays clipped, those around it are not.
TEST_F(RenderTest, DrawsJoinAcrossACropInTheSameScissorBox) {
    const SKTexturePtr red = solidTexture(2, 2, kRed), green = solidTexture(2, 2, kGreen);
    for (bool sameInside : {false, true}) {
        auto root = SKNode::make();
        const auto sprite = [](SKTexturePtr t, CGPoint at, CGSize size) {
            auto s = SKSpriteNode::withTexture(std::move(t), UIColor::white(), size);
            s->setPosition(at);
            return s;
        };
        root->addChild(sprite(red, {8, 8}, {8, 8}));
        auto crop = SKNode::make<SKCropNode>();
        auto box = SKSpriteNode::withColor(UIColor::black(), {20.2, 20.2});
        box->setPosition({32.3, 32.3});
        crop->setMaskNode(box);
        crop->addChild(sprite(sameInside ? red : green, {32, 32}, {40, 40}));  // wider than the box
        root->addChild(crop);
        root->addChild(sprite(red, {56, 56}, {8, 8}));
        draw(*root);
        EXPECT_EQ(renderer->drawCalls(), 2) << "the sprites around the crop are one draw: " << sameInside;
        EXPECT_PRED3(near, at(8, 8), kRed, 0);
        EXPECT_PRED3(near, at(56, 56), kRed, 0);
        EXPECT_PRED3(near, at(32, 32), sameInside ? kRed : kGreen, 0);
        EXPECT_PRED3(near, at(16, 32), kBlack, 0) << "the crop's sprite is clipped: " << sameInside;
        EXPECT_PRED3(near, at(32, 46), kBlack, 0) << "the crop's sprite is clipped: " << sameInside;
    }
}

// Images in a page filter at their edges as a texture of their own does (clamped to the edge),
// with nothing of their neighbours bleeding in, whatever came and went in the page before.
TEST_F(RenderTest, PagedImagesKeepTheirEdges) {
    // 2 x 2 pixels: red and green on top, blue and white below; magnified 10 times.
    const auto quarters = [&](int x, int y) { return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite); };
    for (int churn : {0, 130}) {
        // Images that are drawn once and dropped: their places go back to the pages.
        for (int i = 0; i < churn; ++i) {
            auto root = SKNode::make();
            root->addChild(SKSpriteNode::withTexture(solidTexture(500, 500, kGreen), UIColor::white(), {4, 4}));
            draw(*root);
        }
        auto root = SKNode::make();
        for (int k = 0; k < 2; ++k) {
            auto t = paintedTexture(2, 2, quarters);
            t->image()->linearFilter = true;
            auto s = SKSpriteNode::withTexture(t, UIColor::white(), {20, 20});
            s->setPosition({double(12 + 30 * k), 32});
            root->addChild(s);
        }
        draw(*root);
        EXPECT_EQ(renderer->drawCalls(), 1) << "after " << churn << " images came and went";
        for (int k = 0; k < 2; ++k) {
            const int x0 = 2 + 30 * k, x1 = x0 + 19;  // the sprite covers x0...x1, y 22...41
            EXPECT_PRED3(near, at(x0, 41), kRed, 1) << k << " after " << churn;
            EXPECT_PRED3(near, at(x1, 41), kGreen, 1) << k << " after " << churn;
            EXPECT_PRED3(near, at(x0, 22), kBlue, 1) << k << " after " << churn;
            EXPECT_PRED3(near, at(x1, 22), kWhite, 1) << k << " after " << churn;
            EXPECT_PRED3(near, at(x0 - 1, 30), (Rgba{0, 0, 0, 255}), 0) << "nothing outside the sprite";
        }
    }
}

// What lies under opaque sprites that together cover the whole frame is not drawn at all; the
// frame looks the same either way. Beneath: a red frame and a blue strip of its own texture (two
// draw calls); above them the cover, then a small green sprite.
TEST_F(RenderTest, WhatOpaqueBandsCoverIsNotDrawn) {
    const SKTexturePtr strip = solidTexture(1100, 2, kBlue);
    const SKTexturePtr opaque = solidTexture(4, 4, kWhite);
    const SKTexturePtr holed = paintedTexture(4, 4, [](int x, int y) { return x + y == 0 ? Rgba{0, 0, 0, 0} : kWhite; });
    const auto band = [](SKTexturePtr tex, CGSize size, CGPoint at) {
        auto s = tex ? SKSpriteNode::withTexture(std::move(tex), UIColor::white(), size)
                     : SKSpriteNode::withColor(UIColor::white(), size);
        s->setPosition(at);
        return s;
    };
    struct Case {
        const char* what;
        std::function<void(SKNode&)> cover;
        bool hides;
        std::optional<CGPoint> gap = std::nullopt;  // a point the cover leaves open, and what shows there
        Rgba beneath = kBlack;
        int quadsDrawn = 0;  // those that hide: the quads drawn (the cover's, the green one, any beside)
    } cases[] = {
        {"one opaque sprite over the frame", [&](SKNode& r) { r.addChild(band(opaque, {64, 64}, {32, 32})); }, true,
         std::nullopt, kBlack, 2},
        {"over a frame drawn in the same call", [&](SKNode& r) {
             r.removeAllChildren();  // the red frame and the cover share the page: one draw
             r.addChild(fullFrame(nullptr, colorOf(kRed)));
             r.addChild(band(opaque, {64, 64}, {32, 32}));
         }, true, std::nullopt, kBlack, 2},
        {"an untextured one", [&](SKNode& r) { r.addChild(band(nullptr, {70, 70}, {32, 32})); }, true, std::nullopt,
         kBlack, 2},
        {"two bands, bottom and top",
         [&](SKNode& r) {
             r.addChild(band(opaque, {64, 32}, {32, 16}));
             r.addChild(band(nullptr, {64, 32}, {32, 48}));
         },
         true, std::nullopt, kBlack, 3},
        {"bands with a gap",
         [&](SKNode& r) {
             r.addChild(band(opaque, {64, 30}, {32, 15}));
             r.addChild(band(opaque, {64, 30}, {32, 49}));
         },
         false, CGPoint{32, 31}, kBlue},
        {"not quite the full width: the strip within its columns is hidden, the frame beside it shows",
         [&](SKNode& r) { r.addChild(band(opaque, {62, 64}, {32, 32})); }, true, CGPoint{0, 40}, kRed, 3},
        {"one clear texel", [&](SKNode& r) { r.addChild(band(holed, {64, 64}, {32, 32})); }, false},
        {"not fully opaque",
         [&](SKNode& r) {
             auto s = band(opaque, {64, 64}, {32, 32});
             s->setAlpha(0.99);
             r.addChild(s);
         },
         false},
        {"additive", [&](SKNode& r) {
             auto s = band(opaque, {64, 64}, {32, 32});
             s->setBlendMode(SKBlendMode::Add);
             r.addChild(s);
         },
         false},
        {"inside a crop",
         [&](SKNode& r) {
             auto crop = SKNode::make<SKCropNode>();
             crop->setMaskNode(SKSpriteNode::withColor(UIColor::black(), {200, 200}));
             crop->addChild(band(opaque, {64, 64}, {32, 32}));
             r.addChild(crop);
         },
         false},
    };
    for (const auto& c : cases) {
        auto root = SKNode::make();
        root->addChild(fullFrame(nullptr, colorOf(kRed)));
        root->addChild(band(strip, {60, 8}, {32, 32}));
        c.cover(*root);
        auto top = SKSpriteNode::withColor(colorOf(kGreen), {4, 4});
        top->setPosition({10, 10});
        root->addChild(top);
        draw(*root);
        const int covered = renderer->drawCalls();
        if (c.hides) {
            EXPECT_EQ(renderer->stats().vertices, 6 * c.quadsDrawn) << c.what << ": only what shows is drawn";
            EXPECT_LT(covered, 3) << c.what << ": what lies beneath is not drawn";
        } else {
            EXPECT_GE(covered, 3) << c.what << ": everything is drawn";
        }
        EXPECT_PRED3(near, at(10, 10), kGreen, 2) << c.what << ": what comes after the cover shows";
        if (c.hides) { EXPECT_PRED3(near, at(32, 32), kWhite, 2) << c.what; }
        if (c.gap) {
            EXPECT_PRED3(near, at(int(c.gap->x), int(c.gap->y)), c.beneath, 2) << c.what << ": beneath shows";
        }
    }
}

// An opaque band over the right three quarters, the whole height (a screen sliding in): a
// sprite beneath within its columns is not drawn, one outside them is, and so is the frame
// beneath that reaches past them.
TEST_F(RenderTest, ABandOverSomeColumnsHidesWhatLiesWithinThem) {
    const auto sprite = [](SKTexturePtr tex, CGPoint at) {
        auto s = SKSpriteNode::withTexture(std::move(tex), UIColor::white(), {8, 8});
        s->setPosition(at);
        return s;
    };
    for (bool banded : {false, true}) {
        auto root = SKNode::make();
        root->addChild(fullFrame(nullptr, colorOf(kRed)));
        // Nearest-filtered: each keeps a texture (and a draw) of its own.
        root->addChild(sprite(paintedTexture(2, 2, [](int, int) { return kBlue; }), {40, 20}));
        root->addChild(sprite(paintedTexture(2, 2, [](int, int) { return kGreen; }), {6, 20}));
        if (banded) {
            auto band = SKSpriteNode::withColor(UIColor::white(), {48, 64});
            band->setPosition({40, 32});
            root->addChild(band);
        }
        draw(*root);
        EXPECT_EQ(renderer->drawCalls(), 3) << (banded ? "the blue sprite is not drawn" : "all three");
        EXPECT_PRED3(near, at(6, 20), kGreen, 2) << "outside the band";
        EXPECT_PRED3(near, at(10, 50), kRed, 2) << "the frame beneath shows beside the band";
        EXPECT_PRED3(near, at(40, 20), banded ? kWhite : kBlue, 2);
    }
}

// A screen sliding in, still narrower than half the frame, over what is beneath it in the same
// draw call: the triangles it covers are drawn empty, what they would have shown is what shows.
TEST_F(RenderTest, TrianglesUnderAnOpaqueQuadDrawnAfterThemAreEmpty) {
    const SKTexturePtr holed = paintedTexture(4, 4, [](int x, int y) { return x + y == 0 ? Rgba{0, 0, 0, 0} : kWhite; });
    holed->image()->linearFilter = true;  // in the page, with the rest
    struct Case {
        const char* what;
        double blueX;  // the blue sprite's centre: 8 pixels wide
        bool blueFirst;
        double coverAlpha;
        bool holedCover;
        long emptied;
    } cases[] = {
        {"within the cover", 10, true, 1, false, 2},
        {"one pixel past its edge", 17, true, 1, false, 0},
        {"drawn after the cover", 10, false, 1, false, 0},
        {"a cover not quite opaque", 10, true, 0.99, false, 0},
        {"a cover with a clear texel", 10, true, 1, true, 0},
    };
    for (const auto& c : cases) {
        auto root = SKNode::make();
        root->addChild(fullFrame(nullptr, colorOf(kRed)));
        auto blue = SKSpriteNode::withColor(colorOf(kBlue), {8, 8});
        blue->setPosition({c.blueX, 32});
        // Over x -40...20, the whole height: partly outside the frame.
        auto cover = c.holedCover ? SKSpriteNode::withTexture(holed, UIColor::white(), {60, 64})
                                  : SKSpriteNode::withColor(UIColor::white(), {60, 64});
        cover->setPosition({-10, 32});
        cover->setAlpha(c.coverAlpha);
        if (c.blueFirst) root->addChild(blue);
        root->addChild(cover);
        if (!c.blueFirst) root->addChild(blue);
        draw(*root);
        EXPECT_EQ(renderer->stats().emptiedTriangles, c.emptied) << c.what;
        EXPECT_EQ(renderer->drawCalls(), 1) << c.what;
        const Rgba expected = !c.blueFirst ? kBlue : c.coverAlpha < 1 ? Rgba{252, 252, 255, 255} : kWhite;
        EXPECT_PRED3(near, at(10, 32), expected, 2) << c.what << ": " << at(10, 32);
        EXPECT_PRED3(near, at(40, 32), kRed, 0) << c.what << ": the frame beside the cover";
        if (c.blueX == 17) { EXPECT_PRED3(near, at(20, 32), kBlue, 0) << c.what << ": past the cover"; }
    }
}

TEST_F(RenderTest, CustomShadersRunAndBrokenOnesFallBack) {
    const auto gray = SKShader::withSource(
        "void main() {vec4 val = texture2D(u_texture, v_tex_coord);float result = 0.299 * val.r + 0.587 * val.g + "
        "0.114 * val.b;gl_FragColor = vec4(result,result,result,val.a)*v_color_mix.a;}");
    const auto broken = SKShader::withSource("void main() { this is not a shader }");
    struct Case {
        SKShaderPtr shader;
        double alpha;
        Rgba expected;
    } cases[] = {{gray, 1, {76, 76, 76, 255}}, {gray, 0.5, {38, 38, 38, 255}}, {broken, 1, kRed}};
    for (const auto& c : cases) {
        auto root = SKNode::make();
        auto s = fullFrame(solidTexture(2, 2, kRed));
        s->setShader(c.shader);
        s->setAlpha(c.alpha);
        root->addChild(s);
        draw(*root);
        EXPECT_PRED3(near, at(32, 32), c.expected, 2) << at(32, 32);
    }
    EXPECT_EQ(Console::lines().size(), 1u) << "a broken shader says so once";
    EXPECT_TRUE(broken->compileFailed);
}

TEST_F(RenderTest, ShapesFillAndStroke) {
    auto root = SKNode::make();
    auto box = SKShapeNode::withRect({8, 8, 20, 20});
    box->setFillColor(colorOf(kBlue));
    box->setStrokeColor(colorOf(kRed));
    box->setLineWidth(4);
    root->addChild(box);
    // Concave: a notch cut from the top; a fan from the first point would cover the notch.
    CGPath notch;
    notch.addLines({{60, 60}, {46, 40}, {32, 60}, {32, 32}, {60, 32}});
    notch.close();
    auto concave = SKShapeNode::withPath(notch);
    concave->setFillColor(colorOf(kGreen));
    concave->setLineWidth(0);
    root->addChild(concave);
    // A dashed line: 8 on, 8 off from x = 0.
    CGPath line;
    line.addLines({{0, 4}, {64, 4}});
    auto dashes = SKShapeNode::withPath(line.dashed(0, {8, 8}));
    dashes->setLineWidth(2);
    root->addChild(dashes);

    draw(*root);
    EXPECT_PRED3(near, at(18, 18), kBlue, 2) << "fill";
    EXPECT_PRED3(near, at(8, 18), kRed, 2) << "stroke on the edge";
    EXPECT_PRED3(near, at(29, 18), kRed, 2) << "stroke reaches half the width out";
    EXPECT_PRED3(near, at(31, 18), kBlack, 2) << "and no further";
    EXPECT_PRED3(near, at(40, 36), kGreen, 2) << "concave fill";
    EXPECT_PRED3(near, at(46, 55), kBlack, 2) << "the notch stays empty";
    EXPECT_PRED3(near, at(4, 4), kWhite, 2) << "a dash";
    EXPECT_PRED3(near, at(12, 4), kBlack, 2) << "a gap";
}

// Particles live in the target's coordinates: moving the target moves them, wherever the
// emitter sits in the tree.
TEST_F(RenderTest, ParticlesDrawInTheTargetsCoordinates) {
    auto root = SKNode::make();
    auto world = SKNode::make();
    root->addChild(world);
    auto emitter = SKNode::make<SKEmitterNode>();
    emitter->setPosition({16, 32});
    emitter->particleBirthRate = 100;
    emitter->particleLifetime = 10;
    emitter->particleTexture = solidTexture(2, 2, kWhite);
    emitter->particleSize = {8, 8};
    emitter->targetNode = world;
    root->addChild(emitter);
    emitter->advanceSimulationTime(0.1);
    ASSERT_FALSE(emitter->particles().empty());

    world->setPosition({32, 0});
    draw(*root);
    EXPECT_PRED3(near, at(48, 32), kWhite, 2) << "moved with the target";
    EXPECT_PRED3(near, at(16, 32), kBlack, 2) << "not at the emitter";
    EXPECT_EQ(renderer->drawCalls(), 1) << "all particles in one call";
}

TEST_F(RenderTest, LabelsDrawTheirRaster) {
    auto root = SKNode::make();
    auto label = SKLabelNode::withText("MMMM");
    label->setFontSize(24);
    label->setFontColor(colorOf(kGreen));
    label->setPosition({32, 32});
    label->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    root->addChild(label);
    draw(*root);
    int green = 0;
    for (int y = 20; y < 44; ++y)
        for (int x = 0; x < 64; ++x) green += near(at(x, y), kGreen, 40);
    EXPECT_GT(green, 50);
    // A colour blend factor tints the raster like a sprite's texture.
    label->setColor(colorOf(kRed));
    label->setColorBlendFactor(1);
    draw(*root);
    int red = 0;
    for (int y = 20; y < 44; ++y)
        for (int x = 0; x < 64; ++x) red += near(at(x, y), kRed, 40);
    EXPECT_EQ(red, green);
}

// A label keeps no CPU pixels once they are on the GPU either: a renderer that has never seen it
// paints the same text again, outline included, and a new text still shows.
TEST_F(RenderTest, LabelsKeepNoPixelsOnceDrawnAndPaintThemAgain) {
    auto root = SKNode::make();
    auto label = SKLabelNode::withText("M8");
    label->setFontSize(24);
    label->setPosition({32, 32});
    label->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    AttributedText outlined;
    outlined.text = "M8";
    outlined.foregroundColor = colorOf(kGreen);
    outlined.strokeColor = colorOf(kRed);
    outlined.strokeWidth = -8;
    label->setAttributedText(outlined);
    root->addChild(label);
    draw(*root);
    const std::vector<std::uint8_t> first = pixels;
    const auto raster = label->raster(1);
    ASSERT_TRUE(raster);
    EXPECT_FALSE(raster->texture->image()->hasPixels()) << "let go once drawn";
    int shown = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) shown += near(at(x, y), kGreen, 40) + near(at(x, y), kRed, 40);
    EXPECT_GT(shown, 50);

    renderer = std::make_unique<Renderer>();
    draw(*root);
    EXPECT_EQ(pixels, first) << "painted again the same";
    EXPECT_FALSE(raster->texture->image()->hasPixels()) << "let go once drawn again";

    outlined.text = "W1";
    label->setAttributedText(outlined);
    draw(*root);
    EXPECT_NE(pixels, first) << "the new text";
}

TEST_F(RenderTest, MissingImagesDrawNothing) {
    auto root = SKNode::make();
    auto s = SKSpriteNode::withImageNamed("no-such-image-anywhere");
    s->setSize({64, 64});
    s->setPosition({32, 32});
    root->addChild(s);
    draw(*root, UIColor(0, 0, 1));
    EXPECT_PRED3(near, at(32, 32), kBlue, 1);
    EXPECT_EQ(renderer->drawCalls(), 0);
}

// Images read from files keep no CPU pixels once drawn and read them back when asked: an SVG that
// declares its size is rasterised only when first drawn, a PNG at once. Drawn again by a new
// renderer, from a page or from a texture of its own (over 1024 pixels wide), they look the same.
// An image made in memory keeps its pixels; a file that no longer decodes draws nothing and says
// which.
TEST_F(RenderTest, FileImagesKeepNoPixelsOnceDrawnAndReadThemBack) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("qv-file-images-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto svg = [&](const char* name, int w) {
        std::ofstream(dir / name) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w
                                  << "\" height=\"6\"><rect width=\"" << w
                                  << "\" height=\"6\" fill=\"#ff0000\"/><rect width=\"" << w / 2
                                  << "\" height=\"3\" fill=\"#0000ff\"/></svg>";
    };
    svg("badge.svg", 10);
    svg("wide.svg", 1100);
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(png, nullptr);
    SDL_FillRect(png, nullptr, SDL_MapRGBA(png->format, 0, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(png, (dir / "dot.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(png);
    const auto savedRoots = Resources::roots();
    Resources::setRoots({dir.string()});
    SKTexture::clearCache();

    struct Case {
        const char* name;
        bool decodedAtOnce;
        Rgba topLeft;
    } cases[] = {{"badge", false, kBlue}, {"wide", false, kBlue}, {"dot", true, kGreen}};
    for (const auto& c : cases) {
        const auto t = SKTexture::imageNamed(c.name);
        ASSERT_FALSE(t->missing()) << c.name;
        EXPECT_EQ(t->image()->hasPixels(), c.decodedAtOnce) << c.name;
        auto root = SKNode::make();
        root->addChild(fullFrame(t));
        draw(*root);
        EXPECT_PRED3(near, at(0, 63), c.topLeft, 1) << c.name;
        EXPECT_FALSE(t->image()->hasPixels()) << c.name << " let go once drawn";
        renderer = std::make_unique<Renderer>();  // one that has never seen the image
        draw(*root);
        EXPECT_PRED3(near, at(0, 63), c.topLeft, 1) << c.name << " drawn again";
        EXPECT_FALSE(t->image()->hasPixels()) << c.name << " let go once drawn again";
        const std::uint32_t packed = std::uint32_t(c.topLeft.r) << 24 | std::uint32_t(c.topLeft.g) << 16 |
                                     std::uint32_t(c.topLeft.b) << 8 | 0xFFu;
        EXPECT_EQ(t->pixelAt(0, 0), packed) << c.name << " read back";
    }
    const auto made = solidTexture(4, 4, kRed);
    auto root = SKNode::make();
    root->addChild(fullFrame(made));
    draw(*root);
    EXPECT_TRUE(made->image()->hasPixels()) << "nothing to read it back from";

    // The file is damaged after the image was drawn; a renderer that needs it again gets none.
    const auto badge = SKTexture::imageNamed("badge");
    root = SKNode::make();
    root->addChild(fullFrame(badge));
    renderer = std::make_unique<Renderer>();
    draw(*root);
    ASSERT_FALSE(badge->image()->hasPixels());
    std::ofstream(dir / "badge.svg", std::ios::trunc) << "not a picture";
    renderer = std::make_unique<Renderer>();
    draw(*root);
    EXPECT_PRED3(near, at(0, 63), kBlack, 0) << "nothing drawn";
    EXPECT_TRUE(Console::contains("badge.svg"));
    draw(*root);
    EXPECT_EQ(badge->pixelAt(0, 0), 0u);

    Resources::setRoots(savedRoots);
    SKTexture::clearCache();
    fs::remove_all(dir);
}

// A page too full for another shelf still takes an image on a taller shelf with room, rather than
// a second page: four images of 1000 x 1000 pixels leave 32 rows and 44 columns, and a 40 x 100
// one goes beside the first two.
TEST_F(RenderTest, AFullPageTakesASmallImageOnATallerShelf) {
    auto root = SKNode::make();
    std::vector<SKTexturePtr> textures;
    for (int i = 0; i < 4; ++i) textures.push_back(solidTexture(1000, 1000, kRed));
    textures.push_back(solidTexture(40, 100, kGreen));
    for (size_t i = 0; i < textures.size(); ++i) {
        auto s = SKSpriteNode::withTexture(textures[i], UIColor::white(), {10, 10});
        s->setPosition({double(6 + 12 * i), 32});
        root->addChild(s);
    }
    draw(*root);
    EXPECT_EQ(renderer->texturePages(), 1);
    EXPECT_EQ(renderer->drawCalls(), 1);
    EXPECT_PRED3(near, at(6, 32), kRed, 1);
    EXPECT_PRED3(near, at(6 + 12 * 4, 32), kGreen, 1);
}
