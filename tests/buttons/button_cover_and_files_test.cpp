// The hit-area cover, building buttons from scene sprites, and buttons in scene files.
#include <string>
#include <vector>

#include "ButtonTestSupport.h"
#include "app/GameClasses.h"
#include "libs_oxmira/ZPFakeButton.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SceneLoader.h"
#include "zpsdk/ZPButtonGroup.h"

#include <nlohmann/json.hpp>

namespace {

// ---- ZPFakeButton ---------------------------------------------------------------------------

TEST_F(ButtonTest, CoverLiesOnTheButtonAtItsSize) {
    auto button = addButton({0, 0}, {180, 60});
    auto cover = ZPFakeButton::make(button);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->parent(), button.get());
    EXPECT_EQ(cover->handleTo.lock(), button);
    EXPECT_EQ(cover->size(), (CGSize{180, 60}));
    EXPECT_EQ(cover->color(), UIColor::clear());
    EXPECT_EQ(cover->texture(), nullptr);
    EXPECT_FLOAT_EQ(cover->zPosition(), 1);
    // By default the cover takes no touches itself, so a test or screen that wants it to act must
    // switch interaction on.
    EXPECT_FALSE(cover->isUserInteractionEnabled());

    // A picture changes only the texture: the cover keeps the button's size and does not take that
    // of the image.
    auto pictured = ZPFakeButton::make(button, "buttons/btn_hover");
    ASSERT_TRUE(pictured->texture());
    EXPECT_FALSE(pictured->texture()->missing());
    EXPECT_EQ(pictured->size(), (CGSize{180, 60}));
    EXPECT_EQ(ZPFakeButton::make(nullptr), nullptr);
}

TEST_F(ButtonTest, CoverHandsItsTouchesToTheButton) {
    auto button = addButton();
    auto cover = ZPFakeButton::make(button);
    // Lifts the cover above the button, so that the hit test meets it first.
    cover->setZPosition(2);
    cover->setUserInteractionEnabled(true);  // so the view gives the cover the touch
    ASSERT_EQ(view->hitTest({0, 0}), cover);

    tap({0, 0});
    // In the order of PressCounts: began, end, press and tap once each, and didSelected not at
    // all. The cover thus sets off the same closures as a tap on the button itself.
    EXPECT_EQ(counts, (PressCounts{1, 1, 1, 0, 1}));
    down({0, 0});
    // The button is 200 x 80 around the origin, reaching to x = 100 and y = 40, so (300, 300) is
    // well outside. The press still ends, which makes the second end, but it no longer counts as a
    // tap.
    move({300, 300});
    up({300, 300});
    EXPECT_EQ(counts.tap, 1);
    EXPECT_EQ(counts.end, 2);
}

TEST_F(ButtonTest, CoverOfADisabledOrLostButtonDoesNothing) {
    auto button = addButton();
    auto cover = ZPFakeButton::make(button);
    cover->setUserInteractionEnabled(true);
    // Type 4 changes nothing in the button's look and just turns its interaction off. The cover's
    // own interaction stays on, so the cover has to check the button before passing a touch on.
    button->disable(4);
    tap({0, 0});
    EXPECT_EQ(counts, PressCounts{});

    // Straight calls too: the cover looks at the button, not at the view.
    const TouchSet none;
    cover->touchesBegan(none);
    cover->touchesEnded(none);
    EXPECT_EQ(counts, PressCounts{});

    // The cover is a child of the button, so it is detached first and kept by the test's pointer.
    // Leaving the scene and the reset then drop the button's last owners.
    cover->removeFromParent();
    button->removeFromParent();
    button.reset();
    // The cover's link is weak. The button owns the cover as its child, so a strong link back
    // would keep both alive for good.
    EXPECT_TRUE(cover->handleTo.expired());
    cover->touchesBegan(none);
    cover->touchesMoved(none);
    cover->touchesEnded(none);
    cover->touchesCancelled(none);
    EXPECT_EQ(counts, PressCounts{});
}

// ---- Building from sprites ------------------------------------------------------------------

TEST_F(ButtonTest, MakeButtonReplacesTheSpriteInItsParent) {
    // The sprite gets a sibling on either side, to show where the button ends up: it is appended
    // at the end and does not take the sprite's old place in the middle.
    auto holder = SKNode::make();
    scene->addChild(holder);
    auto before = SKNode::make();
    holder->addChild(before);
    auto sprite = SKSpriteNode::withImageNamed("buttons/btn_normal");
    sprite->setName("playButton");
    sprite->setPosition({10, 20});
    sprite->setZPosition(3);
    sprite->setZRotation(0.25);
    sprite->setAnchorPoint({0, 1});
    // The two scales differ on purpose. The button takes the x scale for both axes, so 1.5 and 0.5
    // become 1.5 and 1.5.
    sprite->setXScale(1.5);
    sprite->setYScale(0.5);
    sprite->setAlpha(0.9);
    sprite->setColor(UIColor(1, 0, 0, 1));
    sprite->setColorBlendFactor(0.4);
    sprite->setShader(SKShader::withSource("void main() {gl_FragColor = v_color_mix;}"));
    sprite->userData()->set("hoverName", "buttons/btn_highlight");
    sprite->userData()->set("offsetY", -5.0);
    holder->addChild(sprite);
    auto after = SKNode::make();
    holder->addChild(after);
    auto child = SKNode::make();
    // Paused beforehand, so that the move to the button can be seen to start it again.
    child->setPaused(true);
    sprite->addChild(child);

    // The result is a new node. The sprite is out of the tree afterwards, so pointers to it no
    // longer lead to what is on screen.
    auto button = ZPButton::makeButton(sprite, "hoverName", true, [this] { ++counts.tap; });
    ASSERT_TRUE(button);
    EXPECT_EQ(sprite->parent(), nullptr);
    ASSERT_EQ(holder->children().size(), 3u);
    EXPECT_EQ(holder->children().back(), button);
    EXPECT_EQ(button->name(), "playButton");
    EXPECT_EQ(button->position(), (CGPoint{10, 20}));
    EXPECT_FLOAT_EQ(button->zPosition(), 3);
    EXPECT_DOUBLE_EQ(button->zRotation(), 0.25);
    // With the anchor at (0, 1) the button reaches right and down from its position, which is why
    // the point tapped below has a positive x and a negative y.
    EXPECT_EQ(button->anchorPoint(), (CGPoint{0, 1}));
    EXPECT_DOUBLE_EQ(button->xScale(), 1.5);
    EXPECT_DOUBLE_EQ(button->yScale(), 1.5);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.9);
    EXPECT_EQ(button->color(), UIColor(1, 0, 0, 1));
    EXPECT_DOUBLE_EQ(button->colorBlendFactor(), 0.4);
    EXPECT_EQ(button->shader(), sprite->shader());
    EXPECT_EQ(button->texture(), sprite->texture());
    EXPECT_EQ(button->size(), sprite->size());
    // Since the dictionary is shared and not copied, a value set later through the button shows up
    // in the sprite's data too.
    EXPECT_EQ(button->userDataIfAny(), sprite->userDataIfAny());  // one dictionary, shared
    EXPECT_EQ(button->textureNormal, sprite->texture());
    EXPECT_EQ(textureName(button->textureHighlight), "buttons/btn_highlight");
    EXPECT_DOUBLE_EQ(button->offsetY, -5.0);
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_EQ(child->parent(), button.get());
    EXPECT_FALSE(child->isPaused());

    // Anchored top left and turned: a point inside is found through the button's own transform.
    tap(button->convertPointTo({50, -30}, scene.get()));
    EXPECT_EQ(counts.tap, 1);
}

TEST_F(ButtonTest, MakeButtonWithoutChildrenAndOnOldSystems) {
    // Changes the profile for the whole process. The fixture's TearDown puts the saved one back,
    // so later tests are not affected.
    DeviceProfile::current().systemMajorVersion = 9;
    auto sprite = SKSpriteNode::withColor(UIColor::white(), {100, 40});
    sprite->userData()->set("hoverName", "buttons/btn_highlight");
    sprite->userData()->set("offsetY", 4.0);
    sprite->addChild(SKNode::make());
    auto button = ZPButton::makeButton(sprite, "hoverName", false, {});
    EXPECT_EQ(button->textureHighlight, nullptr);  // old systems keep the alpha look
    EXPECT_DOUBLE_EQ(button->offsetY, 4.0);         // set-up still reads it
    // Passing false leaves the children behind: the new button has none, and the sprite keeps its
    // one.
    EXPECT_TRUE(button->children().empty());
    EXPECT_EQ(sprite->children().size(), 1u);
    EXPECT_EQ(button->parent(), nullptr);           // a sprite without parent gives a loose button
}

TEST_F(ButtonTest, MakeButtonReusesAButton) {
    auto existing = ZPButton::withTexture(nullptr, UIColor::white(), {100, 40});
    // Set before makeButton, which records the scale it finds as "originalScale". A caller that
    // scales the button afterwards leaves that record at the old value.
    existing->setScale(0.5);
    existing->userData()->set("hoverScale", 0.6);
    auto marked = SKNode::make();
    marked->setY(12);
    marked->setPaused(true);
    // A stale value: makeButton must overwrite it with the child's present height, 12.
    marked->userData()->set("originalY", 0.0);
    existing->addChild(marked);
    scene->addChild(existing);

    auto same = ZPButton::makeButton(existing, "hoverName", true, [this] { ++counts.tap; });
    // A node that is already a ZPButton is set up in place, so its parent and existing pointers to
    // it stay valid.
    EXPECT_EQ(same, existing);
    EXPECT_EQ(existing->parent(), scene.get());
    EXPECT_EQ(existing->userDataIfAny()->number("originalScale"), 0.5);
    EXPECT_EQ(marked->userDataIfAny()->number("originalY"), 12.0);
    EXPECT_TRUE(marked->isPaused());  // reused children are not touched otherwise

    // Without children, a reused button loses its own. This differs from the sprite case, where
    // they stay on the replaced sprite.
    ZPButton::makeButton(existing, "hoverName", false, {});
    EXPECT_TRUE(existing->children().empty());
}

TEST_F(ButtonTest, SetUpWithHoverKeyReadsTheUserData) {
    auto button = ZPButton::withTexture(SKTexture::imageNamed("buttons/btn_normal"), UIColor::white(),
                                        {240, 96});
    // The first argument of setUpWithHoverKey is the name of the user data entry, not the image
    // itself, so a key other than "hoverName" works as well.
    button->userData()->set("myHover", "buttons/btn_highlight");
    button->userData()->set("offsetY", 3.0);
    button->userData()->set("selectedAlpha", 0.4);
    scene->addChild(button);
    button->setUpWithHoverKey("myHover", [this] { ++counts.tap; });
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_EQ(textureName(button->textureHighlight), "buttons/btn_highlight");
    EXPECT_DOUBLE_EQ(button->offsetY, 3.0);
    EXPECT_DOUBLE_EQ(button->selectedAlpha, 0.4);
    tap({0, 0});
    EXPECT_EQ(counts.tap, 1);

    // An empty name keeps the highlight there is; a missing key too.
    button->userData()->set("myHover", "");
    button->setUpWithHoverKey("myHover", {});
    EXPECT_EQ(textureName(button->textureHighlight), "buttons/btn_highlight");
    button->setUpWithHoverKey("otherKey", {});
    EXPECT_EQ(textureName(button->textureHighlight), "buttons/btn_highlight");
}

// ---- Scene files ----------------------------------------------------------------------------

TEST_F(ButtonTest, SceneFilesMakeButtonsAndGroupsButNoCovers) {
    // The loader can build the game's own node classes from their names only once they are
    // registered.
    registerGameClasses();
    auto node = SceneLoader::nodeFromJson(nlohmann::json::parse(R"({
        "class": "ZPButtonGroup", "children": [
            {"class": "ZPButton", "name": "a", "size": [10, 10]},
            {"class": "ZPFakeButton", "name": "cover"}]})"));
    ASSERT_TRUE(std::dynamic_pointer_cast<ZPButtonGroup>(node));
    // The cover is left out of the tree and its class name goes to the console, while the button
    // beside it still loads.
    ASSERT_EQ(node->children().size(), 1u);
    auto a = std::dynamic_pointer_cast<ZPButton>(node->children().front());
    ASSERT_TRUE(a);
    // The JSON gives neither value, so these are the defaults of a button loaded from a file.
    EXPECT_FALSE(a->muted);
    EXPECT_DOUBLE_EQ(a->selectedAlpha, 0.7);
    EXPECT_TRUE(Console::contains("ZPFakeButton"));
    EXPECT_EQ(node->childNode("ZPButton"), a);  // search by class name knows the class
}

// The gallery's scene: every image it names exists, and its buttons work once set up the way a
// screen sets them up.
TEST_F(ButtonTest, GalleryScenePlays) {
    registerGameClasses();
    auto gallery = SceneLoader::loadScene("GalleryButtons");
    ASSERT_TRUE(gallery);
    std::vector<std::string> images;
    // The pattern visits descendants at any depth, so images on nested hover and disable nodes are
    // checked too.
    gallery->enumerateChildNodes(".//*", [&](const SKNodePtr& n, bool&) {
        // A sprite without a texture is fine, as it may be a plain colour. Only a texture whose
        // image could not be found is a failure.
        if (auto s = std::dynamic_pointer_cast<SKSpriteNode>(n); s && s->texture() && s->texture()->missing())
            ADD_FAILURE() << "missing texture on " << n->name();
        if (auto d = n->userDataIfAny())
            for (const auto& [key, value] : d->entries())
                if (key.find("Name") != std::string::npos && value.asText() && key != "fileNamed")
                    images.push_back(*value.asText());
    });
    // Without this, a scene that yields no names would pass the next loop unchecked.
    ASSERT_FALSE(images.empty());
    for (const std::string& image : images) EXPECT_FALSE(SKTexture::imageNamed(image)->missing()) << image;

    view->presentScene(gallery);
    // The fixture's pointer follows the presented scene, so that helpers working on `scene` do not
    // act on the old one.
    scene = gallery;

    auto play = ZPButton::makeButton(gallery->childNodeAs<SKSpriteNode>("galleryPlay"), "hoverName", true,
                                     [this] { ++counts.tap; });
    auto hover = play->childNode(".//hoverNode");
    ASSERT_TRUE(hover);
    down(play->position());
    EXPECT_FALSE(hover->isHidden());
    up(play->position());
    EXPECT_TRUE(hover->isHidden());
    EXPECT_EQ(counts.tap, 1);

    auto locked = gallery->childNodeAs<ZPButton>("galleryLocked");
    ASSERT_TRUE(locked);
    // Type 5 takes the kind of look from the button's user data. Here that leads to showing its
    // "disableNode".
    locked->disable(5);
    EXPECT_FALSE(locked->childNode("disableNode")->isHidden());

    auto group = gallery->childNodeAs<ZPButtonGroup>("galleryModeGroup");
    ASSERT_TRUE(group);
    std::vector<std::shared_ptr<ZPButton>> modes;
    for (const auto& c : group->children()) modes.push_back(std::dynamic_pointer_cast<ZPButton>(c));
    ASSERT_EQ(modes.size(), 3u);
    for (const auto& m : modes) {
        // The button owns this closure, so capturing a shared pointer to itself would keep it
        // alive for ever.
        std::weak_ptr<ZPButton> weak = m;
        m->setUpWithHoverKey("hoverName", [weak] {
            if (auto b = weak.lock()) b->setState(true, "");
        });
    }
    // The button's position is relative to the group, so it is converted to scene coordinates
    // before the tap. The tap runs the closure above, which turns this button on, and the group
    // turns the other two off.
    tap(group->convertPointTo(modes[2]->position(), gallery.get()));
    EXPECT_EQ(textureName(modes[0]->texture()), "buttons/btn_off");
    EXPECT_EQ(textureName(modes[1]->texture()), "buttons/btn_off");
    EXPECT_EQ(textureName(modes[2]->texture()), "buttons/btn_on");
}

}  // namespace
