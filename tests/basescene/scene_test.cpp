// The base scene entering a view: visible size, gravity, the rewarded-video preload and the
// cross-promotion slots built from placeholders.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "BaseSceneTestSupport.h"
#include "platform/app/Application.h"
#include "zpsdk/ZPButton.h"

namespace {

// ---- Visible size -------------------------------------------------------------------------

struct VisibleCase {
    const char* what;
    CGSize scene;
    CGSize view;
    bool hosted;  // the view the host presents (its orientation counts)
    UIInterfaceOrientation orientation;
    CGSize expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// parameterised failure, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.what; }

class VisibleSize : public BaseSceneTest, public ::testing::WithParamInterface<VisibleCase> {};

// Each row compares the scene's aspect with the view's to see which side is cropped. For "phone",
// 768/1248 is wider than 375/667, so the full height of 1248 stays and the width shrinks to 1248 *
// 375 / 667, about 701.6. For "host landscape, portrait frame" the 375x667 frame counts as
// 667x375, so the width of 768 stays and the height becomes 768 * 375 / 667, about 431.8.
TEST_P(VisibleSize, FollowsAspectFillAndTheHostOrientation) {
    const VisibleCase& c = GetParam();
    // The orientation has to be in place before the scene is presented, because the visible size
    // is checked straight after that with no later event to refresh it.
    DeviceProfile::current().orientation = c.orientation;
    auto scene = SKNode::make<ZPScene>(c.scene);
    // Optional, so that an Application exists only in the hosted rows; the other rows must run
    // without any host for the raw frame to count. Being declared after the scene, both the host
    // and the separate view are destroyed before the test lets go of its scene.
    std::optional<Application> host;
    std::shared_ptr<SKView> ownView;
    if (c.hosted) {
        host.emplace();
        // The frame comes before presentScene, since entering the view is the moment at which the
        // scene works out screenSize.
        host->view().setFrame({{0, 0}, c.view});
        host->view().presentScene(scene);
    } else {
        ownView = present(scene, c.view);
    }
    // The expected sizes are quotients such as 1248 * 375 / 667, so they are compared with a
    // tolerance; an exact match would depend on the order of the floating-point operations.
    EXPECT_NEAR(scene->screenSize.width, c.expected.width, 1e-6) << c.what;
    EXPECT_NEAR(scene->screenSize.height, c.expected.height, 1e-6) << c.what;
}

constexpr CGSize kTall{768, 1248};
constexpr auto P = UIInterfaceOrientation::Portrait;
constexpr auto L = UIInterfaceOrientation::LandscapeLeft;

INSTANTIATE_TEST_SUITE_P(
    Views, VisibleSize,
    ::testing::Values(
        // 768/1248 = 0.615 > 375/667 = 0.562: the height is all visible.
        VisibleCase{"phone", kTall, {375, 667}, false, P, {1248.0 * 375 / 667, 1248}},
        VisibleCase{"tall phone", kTall, {414, 896}, false, P, {1248.0 * 414 / 896, 1248}},
        // 0.615 < 0.75: the width is all visible.
        VisibleCase{"pad", kTall, {768, 1024}, false, P, {768, 1024}},
        // Without the host the frame is taken as it is, whatever the orientation says.
        VisibleCase{"own view, landscape frame", kTall, {667, 375}, false, P, {768, 768.0 * 375 / 667}},
        VisibleCase{"host portrait, landscape frame", kTall, {667, 375}, true, P, {1248.0 * 375 / 667, 1248}},
        VisibleCase{"host landscape, portrait frame", kTall, {375, 667}, true, L, {768, 768.0 * 375 / 667}},
        VisibleCase{"host upside down counts as landscape", kTall, {375, 667}, true,
                    UIInterfaceOrientation::PortraitUpsideDown, {768, 768.0 * 375 / 667}},
        VisibleCase{"landscape scene, landscape host", {1248, 768}, {375, 667}, true,
                    UIInterfaceOrientation::LandscapeRight, {1248, 1248.0 * 375 / 667}},
        VisibleCase{"empty view keeps the scene size", kTall, {0, 0}, false, P, kTall}));

// ---- Start-up -----------------------------------------------------------------------------

TEST_F(BaseSceneTest, EnteringAViewSetsGravityAndPreloadsAVideoEachTime) {
    auto scene = loadGallery();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->originSize, (CGSize{768, 1248}));
    // Loading alone leaves the visible size at zero; it is only known once the scene has entered a
    // view.
    EXPECT_EQ(scene->screenSize, (CGSize{0, 0}));

    auto view = present(scene);
    EXPECT_EQ(scene->physicsWorld().gravity.dx, 0);
    EXPECT_EQ(scene->physicsWorld().gravity.dy, -19);
    // An absolute count, so it relies on the shared object's counter standing at zero when the
    // test begins.
    EXPECT_EQ(ZPRewarded::shared().loadVideoCalls(), 1);

    // Another scene has to take the view first, so that presenting the gallery again is a real
    // second entry. The local pointer keeps the gallery alive while it is off screen.
    view->presentScene(SKNode::make<SKScene>(CGSize{10, 10}));
    view->presentScene(scene);
    EXPECT_EQ(ZPRewarded::shared().loadVideoCalls(), 2);
}

// Only the stand-in ad clients decide whether a video is there; a switch left in the player's
// defaults by an earlier build decides nothing.
TEST_F(BaseSceneTest, RewardedReadinessComesFromTheAdClientsOnly) {
    ZPRewarded& rewarded = ZPRewarded::shared();
    EXPECT_FALSE(rewarded.isVideoReady());
    rewarded.loadVideo();
    // Two counters are in play: loadVideoCalls goes up with each loadVideo, while loadRequests
    // goes up only when a video is really asked for. By the end of this test they read 2 and 1.
    EXPECT_EQ(rewarded.loadRequests(), 1);

    UserDefaults::standard().set("kZPRewardedDebugVideoReady", true);
    EXPECT_FALSE(rewarded.isVideoReady());
    // Readiness turns true without another loadVideo, so it is read from the ad clients at the
    // time of the question. Switching the fill off again below shows that a true answer is not
    // remembered either.
    AdClientSettings::setRewardedFill(true);
    EXPECT_TRUE(rewarded.isVideoReady());
    rewarded.loadVideo();  // a ready video is not asked for again
    EXPECT_EQ(rewarded.loadVideoCalls(), 2);
    EXPECT_EQ(rewarded.loadRequests(), 1);

    AdClientSettings::setRewardedFill(false);
    EXPECT_FALSE(rewarded.isVideoReady());
}

// ---- Cross-promotion ----------------------------------------------------------------------

// Builders that stand for the cross-promotion factories and record what they were asked for.
struct Factories {
    std::vector<std::string> calls;  // "<kind> <file>"
    bool buildPopup = true;
    bool stripShowing = false;
    // Weak, so that recording the delegate does not prolong the life of the scene behind it.
    std::weak_ptr<HVMoreGamesPopupDelegate> popupDelegate;
    // Kept only to compare addresses; the tests never dereference it.
    SKNode* popupPlace = nullptr;
    float popupZ = 0;

    // Puts a new node of type T beside the placeholder with the same position, z-position and
    // name. The placeholder must already have a parent, which is dereferenced unchecked, and it
    // stays in the tree. The parent then owns the new node; the scene keeps only weak pointers to
    // what is built, so without addChild its slot would expire as soon as the returned pointer
    // went away.
    template <class T>
    static std::shared_ptr<T> at(const SKNodePtr& place) {
        auto node = SKNode::make<T>();
        node->setPosition(place->position());
        node->setZPosition(place->zPosition());
        node->setName(place->name());
        place->parent()->addChild(node);
        return node;
    }

    // The builders belong to the node types, not to a scene, and they capture this. The Factories
    // object must therefore stay alive at the same address for as long as a scene may still build
    // something, which includes late calls such as a gif's onLoaded. Calling install on another
    // object replaces all four builders at once.
    void install() {
        HVNewGameNode::builder = [this](const SKNodePtr& place, const std::string& file) {
            calls.push_back("new " + file);
            return at<HVNewGameNode>(place);
        };
        HVNewGameGifNode::builder = [this](const SKNodePtr& place, const std::string& file) {
            calls.push_back("gif " + file);
            auto node = at<HVNewGameGifNode>(place);
            // Built hidden, as a gif node that has not loaded its icon yet; a test that checks for
            // hiding must first show it.
            node->setHidden(true);
            return node;
        };
        HVMoreGamesNode::builder = [this](const SKNodePtr& place, const std::string& file,
                                          std::weak_ptr<HVMoreGamesDelegate>) {
            calls.push_back("strip " + file);
            return at<HVMoreGamesNode>(place);
        };
        HVMoreGamesPopup::builder = [this](const SKNodePtr& place, const std::string& file,
                                           std::weak_ptr<HVMoreGamesPopupDelegate> delegate, float z) {
            calls.push_back("popup " + file);
            popupDelegate = delegate;
            popupPlace = place.get();
            popupZ = z;
            // The call, delegate, place and z are recorded before this return, so a test can still
            // check what was asked for when no popup comes back.
            if (!buildPopup) return std::shared_ptr<HVMoreGamesPopup>();
            auto popup = SKNode::make<HVMoreGamesPopup>();
            auto strip = SKNode::make<HVMoreGamesNode>();
            strip->isShowing = stripShowing;
            // The popup holds its strip as a child, and moreGamesNode is only a weak pointer to
            // it. Without addChild the strip would be gone when the builder returns.
            popup->addChild(strip);
            popup->moreGamesNode = strip;
            popup->delegate = delegate;
            popup->setHidden(true);
            popup->setZPosition(z);
            place->addChild(popup);
            return popup;
        };
    }
};

// Adds a node as a designer would place it in a scene file. A null data pointer gives a node
// without user data, and sprite chooses the kind, which matters for the popup slot because only a
// sprite placeholder is turned into a button there.
SKNodePtr addPlaceholder(SKNode& parent, const char* name, DictionaryPtr data, bool sprite = false) {
    SKNodePtr node = sprite ? SKNodePtr(SKSpriteNode::withColor(UIColor::white(), {80, 80})) : SKNode::make();
    node->setName(name);
    node->setUserData(std::move(data));
    parent.addChild(node);
    return node;
}

// Takes a Value and not a bool, so that a test can pass the text "true" and have it stay a text; a
// bool parameter would silently convert the pointer to true.
DictionaryPtr autoCreate(Value value = true) {
    auto d = Dictionary::make();
    d->set("autoCreate", std::move(value));
    return d;
}

TEST_F(BaseSceneTest, WithoutTheCrossPromotionLayerTheSlotsStayEmptyAndThePopupButtonGoes) {
    setGifEntry("com.example.game,Game,https://example.com/icon.gif");
    // The cross-promotion factories give nothing, as they do when their scene files are missing.
    HVMoreGamesNode::builder = [](auto&&...) { return std::shared_ptr<HVMoreGamesNode>(); };
    HVMoreGamesPopup::builder = [](auto&&...) { return std::shared_ptr<HVMoreGamesPopup>(); };
    HVNewGameNode::builder = [](auto&&...) { return std::shared_ptr<HVNewGameNode>(); };
    HVNewGameGifNode::builder = [](auto&&...) { return std::shared_ptr<HVNewGameGifNode>(); };
    auto scene = loadGallery();
    ASSERT_TRUE(scene);
    // Checked before the scene enters the view, so that its absence further down proves a removal
    // and not a gallery that never had the placeholder.
    ASSERT_TRUE(scene->childNode("//moreGamesPopup"));
    auto view = present(scene);

    // The slots are weak pointers, so expired covers both a slot that was never filled and one
    // whose node has gone.
    EXPECT_TRUE(scene->newGameNode.expired());
    EXPECT_TRUE(scene->newGameGifNode.expired());
    EXPECT_TRUE(scene->moreGameNode.expired());
    EXPECT_TRUE(scene->moreGamesPopup.expired());
    EXPECT_TRUE(scene->moreGameButton.expired());
    EXPECT_FALSE(scene->childNode("//moreGamesPopup")) << "the button made from the placeholder is removed";
    EXPECT_TRUE(scene->childNode("//newGameNode")) << "other placeholders stay as they are";
}

struct NewGameCase {
    const char* what;
    const char* gifEntry;      // none: no remote value
    int gifPlaceholder;        // 0 none, 1 autoCreate false, 2 autoCreate true
    std::vector<std::string> calls;
};
void PrintTo(const NewGameCase& c, std::ostream* os) { *os << c.what; }

class NewGameSlot : public BaseSceneTest, public ::testing::WithParamInterface<NewGameCase> {};

// The plain placeholder is there in every row, so the rows differ only in the gif side. An entry
// needs at least three comma-separated parts: "com.example,Game" falls back to the plain node,
// while "a,b,c,d" is accepted. With a valid entry, a gif placeholder whose autoCreate is false
// blocks the plain node as well, so nothing is built; with no gif placeholder at all, the plain
// node is built.
TEST_P(NewGameSlot, GifEntryAndPlaceholderDecideWhichNodeIsBuilt) {
    const NewGameCase& c = GetParam();
    // A null entry leaves the remote value unset, which is a different case from an entry with too
    // few parts. It is set before present, as the choice is made on entering the view.
    if (c.gifEntry) setGifEntry(c.gifEntry);
    Factories f;
    f.install();
    auto scene = SKNode::make<ZPScene>(CGSize{768, 1248});
    addPlaceholder(*scene, "newGameNode", autoCreate());
    if (c.gifPlaceholder) {
        auto data = autoCreate(c.gifPlaceholder == 2);
        data->set("fileNamed", "GifPromo.sks");
        addPlaceholder(*scene, "newGameGifNode", data);
    }
    auto view = present(scene);
    EXPECT_EQ(f.calls, c.calls) << c.what;
    // rfind with position 0 can only match at the very start, so this is a prefix test on the
    // recorded kind. For "gif GifPromo.sks" gif is true and plain is false; for an empty list both
    // are false, and both slots must then be empty.
    const bool gif = !c.calls.empty() && c.calls[0].rfind("gif", 0) == 0;
    const bool plain = !c.calls.empty() && c.calls[0].rfind("new", 0) == 0;
    EXPECT_EQ(!scene->newGameGifNode.expired(), gif) << c.what;
    EXPECT_EQ(!scene->newGameNode.expired(), plain) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewGameSlot,
    ::testing::Values(
        NewGameCase{"no gif entry", nullptr, 2, {"new HVNewGameNode.sks"}},
        NewGameCase{"gif entry of two parts counts as none", "com.example,Game", 2, {"new HVNewGameNode.sks"}},
        NewGameCase{"gif entry, no gif placeholder", "a,b,c", 0, {"new HVNewGameNode.sks"}},
        NewGameCase{"gif placeholder without autoCreate", "a,b,c", 1, {}},
        NewGameCase{"gif placeholder with autoCreate", "a,b,c,d", 2, {"gif GifPromo.sks"}}));

TEST_F(BaseSceneTest, AGifNodeThatCannotShowItsIconGivesWayToTheStaticNode) {
    setGifEntry("com.example.game,Game,https://example.com/icon.gif");
    Factories f;
    f.install();
    auto scene = SKNode::make<ZPScene>(CGSize{768, 1248});
    auto data = autoCreate();
    data->set("fileNamed", 12);  // not a text: the default file
    addPlaceholder(*scene, "newGameNode", data);
    addPlaceholder(*scene, "newGameGifNode", autoCreate());
    auto view = present(scene);
    auto gif = scene->newGameGifNode.lock();
    ASSERT_TRUE(gif);
    // The scene installs this closure on the node it got from the builder; the test calls it by
    // hand in place of a real download.
    ASSERT_TRUE(gif->onLoaded);

    // Success must not build anything more, so the list still holds the single gif call.
    gif->onLoaded(true);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"gif HVNewGameGifNode.sks"}));
    // The builder made the node hidden, so it is shown first; otherwise the check that a failure
    // hides it would pass with no work done.
    gif->setHidden(false);
    gif->onLoaded(false);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"gif HVNewGameGifNode.sks", "new HVNewGameNode.sks"}));
    EXPECT_TRUE(gif->isHidden());
    // The local pointer still holds the gif node here, so an expired slot means that the scene
    // cleared it on purpose.
    EXPECT_TRUE(scene->newGameGifNode.expired());
    EXPECT_FALSE(scene->newGameNode.expired());

    // Once the scene is gone the closure does nothing.
    const auto onLoaded = gif->onLoaded;
    // The view, the scene pointer and the gif pointer are released in turn, with the closure
    // copied beforehand so that it outlives its node. The scene can expire only if the closure
    // holds no strong reference to it.
    view->presentScene(nullptr);
    std::weak_ptr<ZPScene> weakScene = scene;
    scene.reset();
    gif.reset();
    EXPECT_TRUE(weakScene.expired());
    onLoaded(false);
    EXPECT_EQ(f.calls.size(), 2u);
}

TEST_F(BaseSceneTest, MoreGamesStripAndPopupFollowTheirPlaceholders) {
    Factories f;
    f.install();
    auto scene = SKNode::make<ZPScene>(CGSize{768, 1248});
    addPlaceholder(*scene, "moreGamesNode", autoCreate());
    auto popupData = autoCreate();
    popupData->set("popupZPosition", "high");  // not a number: 10
    popupData->set("fileNamed", "Popup.sks");
    auto placeholder = addPlaceholder(*scene, "moreGamesPopup", popupData, true);
    // A child on the placeholder, to see that it is carried over to the button that takes its
    // place.
    placeholder->addChild(SKNode::make());
    auto view = present(scene);

    EXPECT_EQ(f.calls, (std::vector<std::string>{"strip HVMoreGamesNode.sks", "popup Popup.sks"}));
    EXPECT_FALSE(scene->moreGameNode.expired());
    // The popup is attached to the scene itself and not to the placeholder, so hiding the button
    // does not hide the popup.
    EXPECT_EQ(f.popupPlace, scene.get());
    EXPECT_EQ(f.popupZ, 10.f);
    // The cast brings the scene pointer to the delegate base, so that both sides are the same type
    // and any base-class offset is applied before the addresses are compared.
    EXPECT_EQ(f.popupDelegate.lock().get(), static_cast<HVMoreGamesPopupDelegate*>(scene.get()));

    auto button = scene->moreGameButton.lock();
    auto popup = scene->moreGamesPopup.lock();
    ASSERT_TRUE(button);
    ASSERT_TRUE(popup);
    EXPECT_EQ(button->name(), "moreGamesPopup");
    EXPECT_EQ(button->children().size(), 1u) << "children kept";
    EXPECT_TRUE(button->isHidden()) << "hidden while the popup has nothing to show";

    // The strip reports through the popup, which shows itself and has the scene reveal the button.
    popup->moreGamesNodeDidShow();
    EXPECT_FALSE(button->isHidden());
    EXPECT_FALSE(popup->isHidden());

    ASSERT_TRUE(button->action);
    auto strip = popup->moreGamesNode.lock();
    ASSERT_TRUE(strip);
    button->action();
    // Only the presence of an action is checked, so the test does not have to advance any frames.
    EXPECT_TRUE(strip->hasActions()) << "the button opens the popup: its strip slides in";
}

TEST_F(BaseSceneTest, PopupButtonStaysWhenTheStripAlreadyShowsAndGoesWithoutAPopup) {
    for (const bool built : {true, false}) {
        // A new object for each round. The builders still point at the previous one until install
        // replaces them, so install has to come before the scene is presented.
        Factories f;
        f.buildPopup = built;
        f.stripShowing = true;
        f.install();
        auto scene = SKNode::make<ZPScene>(CGSize{768, 1248});
        auto data = autoCreate();
        data->set("popupZPosition", 25.0);
        addPlaceholder(*scene, "moreGamesPopup", data, true);
        auto view = present(scene);
        // Holds in both rounds, because the builder records z before it decides to return no
        // popup.
        EXPECT_EQ(f.popupZ, 25.f);
        auto button = scene->moreGameButton.lock();
        if (built) {
            ASSERT_TRUE(button);
            EXPECT_FALSE(button->isHidden());
            EXPECT_TRUE(button->parent());
        } else {
            EXPECT_FALSE(button);
            EXPECT_FALSE(scene->childNode("//moreGamesPopup"));
        }
    }
}

TEST_F(BaseSceneTest, PlaceholdersOfTheWrongKindOrWithoutATrueAutoCreateBuildNothing) {
    Factories f;
    f.install();
    auto scene = SKNode::make<ZPScene>(CGSize{768, 1248});
    addPlaceholder(*scene, "newGameNode", autoCreate("true"));  // a text is not a Boolean
    addPlaceholder(*scene, "moreGamesNode", nullptr);            // no user data
    addPlaceholder(*scene, "moreGamesPopup", autoCreate(), false);  // not a sprite
    auto view = present(scene);
    EXPECT_TRUE(f.calls.empty());
    EXPECT_TRUE(scene->moreGameButton.expired());
    EXPECT_TRUE(scene->childNode("moreGamesPopup")) << "a plain node is left alone";
}

}  // namespace
