/*
 * Drives the popup that hosts a strip of game tiles inside a 768 by 1024 scene. The fixture stores
 * a four-game list before a popup is built, because creation reads it; icon files are left to the
 * tests, since a complete set makes the strip show and the popup leave hiding. Readiness travels
 * from the shared game list to the strip, from there to the popup and then to its delegate, while
 * opening is a separate step whose slides are stepped by hand with advance. Two tests write their
 * own popup files to vary the background.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moregames/MoreGamesTestSupport.h"
#include "platform/app/SKView.h"
#include "zpsdk/ZPScene.h"

namespace {

// The base SetUp must run first: it replaces the shared game list and clears the records, after
// which knownGames fills the stored names and identifiers. No icon file is written here, so a
// popup made straight away stays hidden.
class MoreGamesPopupTest : public MoreGamesTest {
protected:
    void SetUp() override {
        MoreGamesTest::SetUp();
        knownGames({"a", "b", "c", "d"}, {"A", "B", "C", "D"}, {"1", "2", "3", "4"});
    }
    std::shared_ptr<HVMoreGamesPopup> make(const std::string& file = "HVMoreGamesPopup.sks") {
        // The last argument becomes the popup's zPosition, which the first test checks as 10.
        return HVMoreGamesPopup::create(scene, file, weakDelegate, 10);
    }
    // A popup file with one game tile and the given background node (or none).
    void writePopup(const std::string& name, const std::string& background) {
        writeScene(name, stripJson(tileJson(0), background));
    }
    // Looks at direct children and returns the first button, or null when the background has none.
    // The null result is what the user data test relies on to recognise a background that lets
    // taps through.
    static std::shared_ptr<ZPButton> tapAreaOf(const SKSpriteNode& background) {
        for (const auto& child : background.children())
            if (auto button = std::dynamic_pointer_cast<ZPButton>(child)) return button;
        return nullptr;
    }

    std::shared_ptr<ZPScene> scene = SKNode::make<ZPScene>(CGSize{768, 1024});
    PopupDelegate delegate;
    // The deleter does nothing because the delegate is a member of the fixture. This member keeps
    // the control block alive, so a weak reference taken from it can still be locked during the
    // test.
    std::shared_ptr<PopupDelegate> weakDelegate{&delegate, [](auto*) {}};
};

TEST_F(MoreGamesPopupTest, PopupComesOutOfHidingWhenItsStripShowsAndTellsItsDelegate) {
    auto popup = make();
    ASSERT_TRUE(popup);
    auto strip = popup->moreGamesNode.lock();
    ASSERT_TRUE(strip);
    EXPECT_EQ(popup->parent(), scene.get());
    EXPECT_EQ(popup->zPosition(), 10.f);
    EXPECT_EQ(strip->parent(), popup.get());
    EXPECT_FLOAT_EQ(strip->zPosition(), 0.2f);
    EXPECT_EQ(strip->delegate.lock().get(), popup.get());
    EXPECT_EQ(HVMoreGameManager::shared()->listener.lock().get(), strip.get());
    // The shipped dimmer lies at the origin: it and the strip wait beside the scene.
    ASSERT_TRUE(popup->background);
    // In the cases of PopupBackground below, a background designed in sight is moved right by its
    // own width, for example 1000 wide to x 1000.
    EXPECT_EQ(popup->hiddenPosition, CGPoint(1536, 0));
    EXPECT_EQ(strip->position(), popup->hiddenPosition);
    EXPECT_TRUE(popup->background->isHidden());
    EXPECT_TRUE(popup->isHidden());
    EXPECT_EQ(delegate.ready, 0);

    storeIcons({0, 1, 2, 3});
    // Announcing one index is enough: the icon files of all four tiles are already on disk, so the
    // strip must pick up the others as well, not just tile 2.
    HVMoreGameManager::shared()->iconDownloaded(2);
    EXPECT_TRUE(strip->isShowing);
    EXPECT_FALSE(popup->isHidden());
    EXPECT_EQ(delegate.ready, 1);
    EXPECT_TRUE(popup->background->isHidden()) << "ready is not open";
}

TEST_F(MoreGamesPopupTest, AStripReadyAtCreationOpensThePopupAtOnceAndTellsTwice) {
    // The files exist before the popup is made, so the strip is complete while it is still being
    // created and no iconDownloaded call is needed.
    storeIcons({0, 1, 2, 3});
    auto popup = make();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->isHidden());
    EXPECT_EQ(delegate.ready, 2) << "once from the strip's own creation, once from the popup's";
    EXPECT_EQ(labelText(*popup->moreGamesNode.lock()->gameNodes[3]), " D");
}

TEST_F(MoreGamesPopupTest, NoStripNoPopup) {
    // This file has a mainNode without tiles, so it loads but gives no strip, whereas Missing.sks
    // does not load at all. Both must return null and leave no half-built node in the scene.
    writeScene("Empty", stripJson(""));
    for (const char* file : {"Missing.sks", "Empty.sks"}) {
        EXPECT_FALSE(make(file)) << file;
        EXPECT_TRUE(scene->children().empty()) << file;
    }
}

struct BackgroundCase {
    const char* what;
    const char* node;  // the file's "background", or empty for none
    // Expected resting place, shared by the popup's hiddenPosition, the background and the strip.
    CGPoint hidden;
};
// Googletest finds this overload by argument type and prints the case's description in place of
// its raw bytes.
void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.what; }

class PopupBackground : public MoreGamesPopupTest, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(PopupBackground, RestsOutsideTheVisibleAreaWithTheStrip) {
    const BackgroundCase& c = GetParam();
    writePopup("P", c.node);
    // Narrower than the scene's 768 so that the two widths can be told apart: a popup without a
    // background must rest at x 700, not 768. It has to be set before make, which computes the
    // hidden position.
    scene->screenSize = {700, 1024};
    auto popup = make("P");
    ASSERT_TRUE(popup);
    auto strip = popup->moreGamesNode.lock();
    ASSERT_TRUE(popup->background);
    EXPECT_EQ(popup->background->parent(), popup.get()) << c.what;
    // A plain node named background must not survive next to the sheet made in its place, or this
    // count would be three.
    EXPECT_EQ(popup->children().size(), 2u) << c.what << ": the strip and the background";
    EXPECT_EQ(popup->background->zPosition(), 0.f);
    EXPECT_EQ(popup->hiddenPosition, c.hidden) << c.what;
    EXPECT_EQ(popup->background->position(), c.hidden) << c.what;
    EXPECT_EQ(strip->position(), c.hidden) << c.what;
    if (!*c.node) {
        EXPECT_EQ(popup->background->size(), CGSize(700, 1024)) << "the visible part of the scene";
        EXPECT_FALSE(popup->background->texture());
        const UIColor color = popup->background->color();
        EXPECT_FLOAT_EQ(color.alpha, 0.7f);
        EXPECT_FLOAT_EQ(color.red, 0);
    }
}

// A background already out of sight at x 2000 keeps its place. One at (500, -300) and 768 wide
// goes to (768, 0), so its designed y is dropped too. A node without the sprite class counts as no
// background and gets the 700 wide sheet, as does a file with none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupBackground,
    ::testing::Values(
        BackgroundCase{"designed out of sight",
                       R"({"class": "SKSpriteNode", "name": "background", "position": [2000, 0], "size": [768, 1024]})",
                       {2000, 0}},
        BackgroundCase{"wider than the scene, at the origin",
                       R"({"class": "SKSpriteNode", "name": "background", "size": [1000, 1024]})", {1000, 0}},
        BackgroundCase{"in sight, off centre",
                       R"({"class": "SKSpriteNode", "name": "background", "position": [500, -300], "size": [768, 1024]})",
                       {768, 0}},
        BackgroundCase{"a plain node is no background", R"({"name": "background"})", {700, 0}},
        BackgroundCase{"none: a dimmed sheet", "", {700, 0}}));

TEST_F(MoreGamesPopupTest, ShowSlidesInAndCloseSlidesOutBeforeTheBackgroundGoes) {
    auto popup = make();
    ASSERT_TRUE(popup);
    auto strip = popup->moreGamesNode.lock();
    auto close = strip->childNodeAs<ZPButton>(".//closeButton");
    ASSERT_TRUE(close) << "the close sprite became a button";
    // Taken as a copy before the popup opens, so the later comparisons do not depend on the popup
    // leaving the member alone.
    const CGPoint hidden = popup->hiddenPosition;

    popup->show();
    EXPECT_FALSE(popup->background->isHidden());
    EXPECT_EQ(popup->background->position(), CGPoint(0, 0)) << "the background is there at once";
    // A slide lasts 0.2 s, so this is half time. With ease-out the strip has covered more than
    // half of the distance, which leaves x below half of the hidden x.
    advance(*scene, 0.1);
    EXPECT_GT(strip->x(), 0);
    EXPECT_LT(strip->x(), hidden.x / 2) << "ease-out: more than half way at half time";
    advance(*scene, 0.1);
    EXPECT_EQ(strip->position(), CGPoint(0, 0));

    // The button's action is called directly, without simulating a touch.
    close->action();
    advance(*scene, 0.1);
    EXPECT_FALSE(popup->background->isHidden()) << "the background stays while the strip slides";
    advance(*scene, 0.1);
    EXPECT_EQ(strip->position(), hidden);
    EXPECT_TRUE(popup->background->isHidden());
    EXPECT_EQ(popup->background->position(), hidden);

    // Closing halfway through the slide in: both slides run, the slide out ends 0.2 s later.
    popup->show();
    advance(*scene, 0.1);
    close->action();
    // Counted from show, the slide in ends at 0.2 s and the slide out, begun at 0.1 s, ends at 0.3
    // s. This step reaches 0.25 s, when the background must still be visible, and the next 0.05 s
    // completes the slide out.
    advance(*scene, 0.15);
    EXPECT_FALSE(popup->background->isHidden());
    EXPECT_NE(strip->position(), hidden);
    advance(*scene, 0.05);
    EXPECT_EQ(strip->position(), hidden);
    EXPECT_TRUE(popup->background->isHidden());

    // Closing a closed popup changes nothing; showing an open one neither.
    close->action();
    // A full slide's time passes after each call, so a slide wrongly started by the repeated close
    // or show would have finished and would show in the positions.
    advance(*scene, 0.2);
    EXPECT_EQ(strip->position(), hidden);
    popup->show();
    advance(*scene, 0.2);
    popup->show();
    advance(*scene, 0.2);
    EXPECT_EQ(strip->position(), CGPoint(0, 0));
    EXPECT_FALSE(popup->background->isHidden());
}

TEST_F(MoreGamesPopupTest, TheBackgroundCatchesTapsUnlessItsUserDataSaysNo) {
    struct Case {
        const char* userData;
        bool catches;
    };
    // The text "no" still leaves the background catching taps; of these values just the boolean
    // false turns it off. A missing entry counts as yes.
    for (const Case c : {Case{"", true}, Case{R"(, "userData": {"isUserInteractionEnabled": true})", true},
                         Case{R"(, "userData": {"isUserInteractionEnabled": "no"})", true},
                         Case{R"(, "userData": {"isUserInteractionEnabled": false})", false}}) {
        // Removes the popup of the previous round, so that each round advances a scene holding one
        // popup.
        scene->removeAllChildren();
        // Anchored at its lower left corner, the background reaches from its position to (900,
        // 1200). The tap area must therefore be centred at (450, 600), half the size, and not at
        // the background's own origin.
        writePopup("Tap", std::string(R"({"class": "SKSpriteNode", "name": "background", "size": [900, 1200],)") +
                              R"( "anchor": [0, 0])" + c.userData + "}");
        auto popup = make("Tap");
        ASSERT_TRUE(popup) << c.userData;
        auto area = tapAreaOf(*popup->background);
        ASSERT_EQ(bool(area), c.catches) << c.userData;
        // The opted-out background has no area to tap, so the remaining checks do not apply to it.
        if (!area) continue;
        EXPECT_EQ(area->size(), CGSize(900, 1200));
        EXPECT_EQ(area->position(), CGPoint(450, 600)) << "laid over the whole background";
        EXPECT_FLOAT_EQ(area->zPosition(), 0.01f);
        EXPECT_EQ(area->color().alpha, 0) << "transparent";
        EXPECT_TRUE(area->isUserInteractionEnabled());
        popup->show();
        advance(*scene, 0.2);
        area->action();
        advance(*scene, 0.2);
        EXPECT_TRUE(popup->background->isHidden()) << "a tap on the background closes the popup";
        EXPECT_EQ(popup->moreGamesNode.lock()->position(), popup->hiddenPosition);
    }
}

// The base scene builds the real strip and popup from its placeholders.
TEST_F(MoreGamesPopupTest, TheScenesButtonAppearsWhenThePopupHasGamesAndOpensIt) {
    // The scene is given just a placeholder whose user data asks for automatic creation; both the
    // popup and the button that opens it are expected to come from the scene itself.
    auto data = Dictionary::make();
    data->set("autoCreate", true);
    auto placeholder = SKSpriteNode::withColor(UIColor::white(), {80, 80});
    placeholder->setName("moreGamesPopup");
    placeholder->setUserData(data);
    scene->addChild(placeholder);
    auto view = std::make_shared<SKView>(CGRect{{0, 0}, {375, 667}});
    // Presenting is what makes the scene build them, so its two weak references are read after
    // this call.
    view->presentScene(scene);

    auto popup = scene->moreGamesPopup.lock();
    auto button = scene->moreGameButton.lock();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isHidden()) << "no game has its icon yet";

    storeIcons({0, 1, 2, 3});
    // One announcement runs the whole chain: the list tells the strip, the strip shows and tells
    // the popup, and the scene then reveals its button. The popup itself stays closed until that
    // button is used.
    HVMoreGameManager::shared()->iconDownloaded(0);
    EXPECT_FALSE(button->isHidden());
    button->action();
    EXPECT_FALSE(popup->background->isHidden());
    advance(*scene, 0.2);
    EXPECT_EQ(popup->moreGamesNode.lock()->position(), CGPoint(0, 0));
    // Takes the scene off the view before the local view is destroyed; the scene belongs to the
    // fixture and lives longer.
    view->presentScene(nullptr);
}

}  // namespace
