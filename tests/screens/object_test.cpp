// The screen base: set-up, moving in and out, the shadow layer and the dust along the bottom.
#include "ScreensTestSupport.h"

#include "ScenesAndNodes/QVLObject.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"

namespace {

// A screen that counts its dust and notes the order of its completion and its dust.
class ProbeObject : public QVLObject {
public:
    // Null means that nothing is noted. The list belongs to the test and must outlive the screen
    // that points to it.
    std::vector<std::string>* events = nullptr;
    void playDustEffect() override {
        // The note is taken before the base method runs, so the real emitter is still created and
        // the order against the completion can be checked.
        if (events) events->push_back("dust");
        QVLObject::playDustEffect();
    }
};

// The shadow gets its alpha before initUI, because set-up reads that value as the one to fade to
// and then sets the layer to 0. Setting it afterwards would leave the screen with a wrong target.
std::shared_ptr<ProbeObject> makeScreen(double shadowAlpha, CGSize size) {
    auto screen = SKNode::make<ProbeObject>();
    auto ui = SKNode::make();
    ui->setName("uiNode");
    screen->addChild(ui);
    auto shadow = SKSpriteNode::withColor(UIColor::black(), size);
    shadow->setName("shadowLayer");
    shadow->setAlpha(shadowAlpha);
    screen->addChild(shadow);
    screen->initUI();
    return screen;
}

size_t dustEmitters(const SKNode& node) {
    size_t n = 0;
    // Only direct children are looked at, which is where playDustEffect adds its emitter.
    for (const auto& child : node.children())
        if (std::dynamic_pointer_cast<SKEmitterNode>(child)) ++n;
    return n;
}

}  // namespace

using ObjectTest = ScreensTest;

TEST_F(ObjectTest, SetUpDetachesTheUINodeAndKeepsTheShadowsOwnAlpha) {
    auto screen = makeScreen(0.45, {768, 1024});
    ASSERT_TRUE(screen->uiNode);
    EXPECT_EQ(screen->uiNode->parent(), nullptr);
    ASSERT_TRUE(screen->shadowLayer);
    EXPECT_DOUBLE_EQ(screen->shadowLayerAlpha, 0.45);
    EXPECT_EQ(screen->shadowLayer->alpha(), 0);
    EXPECT_EQ(screen->shadowLayer->zPosition(), 4);
    EXPECT_TRUE(screen->isHidden());

    // With no duration and no delay the fade is done at once. It ends at the layer's own 0.45 and
    // not at the default 0.6.
    screen->showShadowLayer(0, 0);
    EXPECT_NEAR(screen->shadowLayer->alpha(), 0.45, 1e-6);

    // Without the children: no UI, the default alpha, and the shadow steps only complete.
    auto bare = SKNode::make<QVLObject>();
    bare->initUI();
    EXPECT_FALSE(bare->uiNode);
    EXPECT_DOUBLE_EQ(bare->shadowLayerAlpha, 0.6);
    int done = 0;
    // No time is advanced here, so with no shadow layer both callbacks must run inside the calls,
    // despite the 0.2 s fade and 0.3 s delay. A flow that waits for them would otherwise hang.
    bare->showShadowLayer(0.2, 0.3, [&] { ++done; });
    bare->hideShadowLayer(0.2, 0, [&] { ++done; });
    EXPECT_EQ(done, 2);
    bare->playDustEffect();
    EXPECT_EQ(dustEmitters(*bare), 0u) << "a screen without a size has no dust";
}

TEST_F(ObjectTest, MovesAreInstantUpToATenThousandthOfASecond) {
    struct Case {
        double seconds;
        bool animates;
    };
    // The limit itself still counts as instant: 0.0001 s completes inside the call, while 0.00011
    // s becomes a real action that needs a step of time.
    for (const Case c : {Case{0.0001, false}, Case{0.00011, true}}) {
        std::vector<std::string> events;
        auto screen = makeScreen(0.6, {768, 1024});
        screen->events = &events;
        screen->moveIn({0, 0}, c.seconds, [&] { events.push_back("done"); });
        EXPECT_FALSE(screen->isHidden());
        if (c.animates) {
            EXPECT_TRUE(events.empty());
            advance(*screen, 0.01, 2);
            // The completion comes before the dust, and in the instant case there is no dust at
            // all.
            EXPECT_EQ(events, (std::vector<std::string>{"done", "dust"})) << c.seconds;
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"done"})) << c.seconds;
        }
        EXPECT_EQ(screen->position(), (CGPoint{0, 0}));
    }
}

TEST_F(ObjectTest, MoveOutHidesAfterItsCompletionUnlessInstant) {
    auto screen = makeScreen(0.6, {768, 1024});
    screen->setHidden(false);
    bool done = false;
    screen->moveOut({0, -1300}, 0, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(screen->isHidden()) << "an instant move-out leaves the screen visible";
    EXPECT_EQ(screen->position(), (CGPoint{0, -1300}));

    // The instant move left the screen at its target, so it is put back to give the timed move a
    // distance to cover.
    screen->setPosition({0, 0});
    // Starting from true makes the test fail if the completion never runs, as well as if the
    // screen is hidden too early.
    bool hiddenAtCompletion = true;
    screen->moveOut({0, -1300}, 0.25, [&] { hiddenAtCompletion = screen->isHidden(); });
    advance(*screen, 0.3, 18);
    EXPECT_FALSE(hiddenAtCompletion);
    EXPECT_TRUE(screen->isHidden());
    EXPECT_EQ(screen->position(), (CGPoint{0, -1300}));
}

TEST_F(ObjectTest, ShadowFadeWaitsForItsDelay) {
    auto screen = makeScreen(0.6, {768, 1024});
    bool done = false;
    screen->showShadowLayer(0.2, 0.3, [&] { done = true; });
    // The fade lasts 0.2 s after a delay of 0.3 s. At 0.29 s nothing may have changed, and at 0.29
    // + 0.25 = 0.54 s it is past its end at 0.5 s.
    advance(*screen, 0.29, 29);
    EXPECT_NEAR(screen->shadowLayer->alpha(), 0, 1e-6) << "still waiting";
    advance(*screen, 0.25, 25);
    EXPECT_TRUE(done);
    EXPECT_NEAR(screen->shadowLayer->alpha(), 0.6, 1e-6);
}

TEST_F(ObjectTest, DustSpreadsAlongTheBottomEdge) {
    auto screen = makeScreen(0.6, {768, 1024});
    screen->playDustEffect();
    ASSERT_EQ(dustEmitters(*screen), 1u);
    auto dust = std::dynamic_pointer_cast<SKEmitterNode>(screen->children().back());
    EXPECT_EQ(dust->numParticlesToEmit, 76);
    // The origin is the centre of the screen, so a height of 1024 puts the bottom edge at -512,
    // and the range covers the full width of 768.
    EXPECT_EQ(dust->position(), (CGPoint{0, -512}));
    EXPECT_DOUBLE_EQ(dust->particlePositionRange.dx, 768);
    advance(*screen, 2.05, 41);
    EXPECT_EQ(dustEmitters(*screen), 0u) << "the emitter leaves after 2 s";
}
