/*
 * Runs JSON scene files and inline JSON through the loader and checks the nodes, actions and image
 * names that come out, along with the number of console lines written on the way. The happy-path
 * tests read a shared fixture file, so their expected numbers must change together with that file;
 * the failure tests write damaged or over-nested files into a scratch folder and point the
 * resource roots at it. Bad input is expected to cost a log line and a default value, a skipped
 * node or an empty result, but not an exception. Because lines are counted, tests clear the
 * console before a new count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "SceneTestSupport.h"
#include "support/Scratch.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SceneLoader.h"

namespace {

using nlohmann::json;

// Gives the names of the direct children only, in child order, so comparing the result with a full
// list catches a missing, extra or reordered node at once.
std::vector<std::string> childNames(const SKNode& n) {
    std::vector<std::string> out;
    for (const auto& c : n.children()) out.push_back(c->name());
    return out;
}

class SceneLoaderTest : public SceneDataTest {
protected:
    // The base set-up runs first and the class is then marked as refused, so the fixture's node of
    // that class meets the mark in each test of this group.
    void SetUp() override {
        SceneDataTest::SetUp();
        ClassRegistry::registerNonArchivable("ZPFakeButton");
    }
};

}  // namespace

TEST_F(SceneLoaderTest, LoadsTheTreeWithEveryPropertyKind) {
    auto scene = SceneLoader::loadScene("Fixture.sks");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->size(), CGSize(768, 1024));
    EXPECT_EQ(scene->anchorPoint(), CGPoint(0.5, 0.25));
    EXPECT_EQ(scene->physicsWorld().gravity, CGVector(0, -19));
    EXPECT_TRUE(scene->userData()->isTrue("autoConvertDropShadow"));
    // The whole list is compared, so adding a top-level node to the fixture means changing this
    // line too.
    EXPECT_EQ(childNames(*scene), (std::vector<std::string>{"mainNode", "boardCrop", "dust", "last"}));

    auto main = scene->childNode("mainNode");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->position(), CGPoint(10, -20));
    EXPECT_FLOAT_EQ(main->zPosition(), 2.5f);
    EXPECT_DOUBLE_EQ(main->zRotation(), 0.5);
    EXPECT_DOUBLE_EQ(main->xScale(), 2);  // "scale" then "yScale" over it
    EXPECT_DOUBLE_EQ(main->yScale(), 3);
    EXPECT_DOUBLE_EQ(main->alpha(), 0.75);
    EXPECT_TRUE(main->isPaused());
    EXPECT_TRUE(main->isUserInteractionEnabled());
    EXPECT_FALSE(main->isHidden());

    auto cell = main->childNodeAs<SKSpriteNode>("cell");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->size(), CGSize(84, 84));
    EXPECT_FLOAT_EQ(cell->color().red, 1.0f);
    // A channel byte of 128 becomes 128 / 255, about 0.50196, and not 0.5; the tolerance of 1e-6
    // is tight enough to tell the two apart.
    EXPECT_NEAR(cell->color().green, 128 / 255.0, 1e-6);
    EXPECT_DOUBLE_EQ(cell->colorBlendFactor(), 0.5);
    EXPECT_EQ(cell->anchorPoint(), CGPoint(0, 0.5));
    EXPECT_EQ(cell->blendMode(), SKBlendMode::Add);
    EXPECT_EQ(cell->centerRect(), CGRect(0.25, 0.25, 0.5, 0.5));
    // No texture is set here, so the 84 by 84 size above cannot have been taken from a picture.
    EXPECT_FALSE(cell->texture());

    auto label = main->childNodeAs<SKLabelNode>("mainLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text().value_or(""), "Score");
    EXPECT_DOUBLE_EQ(label->fontSize(), 40);
    EXPECT_EQ(label->horizontalAlignmentMode(), SKLabelHorizontalAlignmentMode::Left);
    EXPECT_EQ(label->verticalAlignmentMode(), SKLabelVerticalAlignmentMode::Center);
    EXPECT_EQ(label->numberOfLines(), 2);
    EXPECT_DOUBLE_EQ(label->preferredMaxLayoutWidth(), 300);
    // Asserted before the pointer is used below. A negative stroke width, by the UIKit convention,
    // strokes the glyphs and still fills them, which is why the fill colour has to match the
    // label's own font colour.
    ASSERT_TRUE(label->attributedText());
    EXPECT_EQ(label->attributedText()->text, "Score");
    EXPECT_DOUBLE_EQ(label->attributedText()->strokeWidth, -8);
    EXPECT_EQ(label->attributedText()->strokeColor, UIColor(0, 0, 0, 1));
    EXPECT_EQ(label->attributedText()->foregroundColor, label->fontColor());

    auto crop = scene->childNodeAs<SKCropNode>("boardCrop");
    ASSERT_TRUE(crop);
    ASSERT_TRUE(crop->maskNode());
    EXPECT_EQ(crop->maskNode()->name(), "cropMask");
    EXPECT_EQ(crop->maskNode()->parent(), nullptr);  // a mask is not a child
    auto shape = crop->childNodeAs<SKShapeNode>("outline");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->path().boundingBox(), CGRect(0, 0, 10, 10));
    // The bounding box alone would be the same for an open outline; the closing element as the
    // last one shows that the contour is really closed.
    EXPECT_EQ(shape->path().elements().back().op, CGPath::Op::Close);
    EXPECT_DOUBLE_EQ(shape->lineWidth(), 3);

    // The file's values, then the node's overrides.
    auto dust = scene->childNodeAs<SKEmitterNode>("dust");
    // The cast lookup gives null for a missing node or one of another class, and the lines below
    // dereference it, hence ASSERT and not EXPECT.
    ASSERT_TRUE(dust);
    EXPECT_EQ(dust->numParticlesToEmit, 12);
    EXPECT_DOUBLE_EQ(dust->particleBirthRate, 7);
    EXPECT_NEAR(dust->emissionAngle, M_PI, 1e-12);
    EXPECT_EQ(dust->particleBlendMode, SKBlendMode::Add);

    // Search by class name reaches loaded nodes.
    EXPECT_EQ(scene->childNode("//SKLabelNode"), label);
}

TEST_F(SceneLoaderTest, UserDataKeepsItsKinds) {
    // Asked for without an extension here, with .sks above and with .json below: the three
    // spellings lead to the same fixture.
    auto scene = SceneLoader::loadScene("Fixture");
    ASSERT_TRUE(scene);
    auto ud = scene->childNode("mainNode")->userDataIfAny();
    ASSERT_TRUE(ud);
    struct Case {
        const char* key;
        Value::Kind kind;
    };
    // "ratio" holds 3.0 and "count" holds 3, yet the first must stay Real and the second Integer:
    // a real number with a whole value is not turned into an integer.
    for (const Case& c : {Case{"count", Value::Kind::Integer}, Case{"ratio", Value::Kind::Real},
                          Case{"half", Value::Kind::Real}, Case{"on", Value::Kind::Boolean},
                          Case{"label", Value::Kind::Text}, Case{"nested", Value::Kind::Dictionary}}) {
        ASSERT_TRUE(ud->find(c.key)) << c.key;
        EXPECT_EQ(ud->find(c.key)->kind(), c.kind) << c.key;
    }
    EXPECT_EQ(ud->integer("count"), 3);
    EXPECT_EQ(ud->number("ratio"), 3.0);
    EXPECT_FALSE(ud->number("on"));     // a Boolean is not a number
    EXPECT_FALSE(ud->number("label"));  // nor is a text
    EXPECT_EQ(ud->dictionary("nested")->integer("depth"), 1);
    // No "userData" in the file: no dictionary at all.
    EXPECT_FALSE(scene->childNode("last")->userDataIfAny());
}

TEST_F(SceneLoaderTest, RefusedAndUnknownClassesAreSkippedWithOneLineEach) {
    auto scene = SceneLoader::loadScene("Fixture.json");
    ASSERT_TRUE(scene);
    auto main = scene->childNode("mainNode");
    // The sibling "after" is still there, so skipping a node does not end the list. The skipped
    // nodes take their subtrees with them: the children searched for next are not moved up to the
    // parent.
    EXPECT_EQ(childNames(*main), (std::vector<std::string>{"cell", "mainLabel", "after"}));
    EXPECT_FALSE(scene->childNode("//fakeChild"));
    EXPECT_FALSE(scene->childNode("//mystery"));
    EXPECT_FALSE(scene->childNode("//mysteryChild"));
    EXPECT_EQ(linesWith("\"ZPFakeButton\""), 1u) << allLines();
    EXPECT_EQ(linesWith("mainNode/fake"), 1u) << allLines();
    EXPECT_EQ(linesWith("unknown class \"NoSuchClass\""), 1u) << allLines();
    // Three different fragments are each found once but there are only two lines in total, so one
    // line carries both a class name and the path of the node. Skipped children add no lines of
    // their own.
    EXPECT_EQ(Console::lines().size(), 2u) << allLines();
}

TEST_F(SceneLoaderTest, NamesResolveInsideTheResourceFolders) {
    struct Case {
        const char* asked;
        std::optional<std::string> file;
    };
    // Names are judged by their form. For example "a/../b" would resolve to "b" inside the folder
    // but is refused all the same, as are absolute paths and backslashes. A .sks ending is
    // replaced by .json, a missing one is added, and .json stays as it is.
    for (const Case& c : {Case{"QVLBoard.sks", "QVLBoard.json"}, Case{"QVLMainScene", "QVLMainScene.json"},
                          Case{"a/B.json", "a/B.json"}, Case{"../up.sks", std::nullopt},
                          Case{"/etc/passwd", std::nullopt}, Case{"a\\b", std::nullopt},
                          Case{"a/../b", std::nullopt}, Case{"", std::nullopt}}) {
        Console::clear();
        EXPECT_EQ(SceneLoader::fileNameFor(c.asked), c.file) << c.asked;
        // A refusal writes exactly one line and an accepted name writes none, so the console is
        // cleared for each case.
        EXPECT_EQ(Console::lines().size(), c.file ? 0u : 1u) << c.asked;
    }
    Console::clear();
    // The same refusal has to hold on the loading path, not just in the name mapping tested above.
    EXPECT_FALSE(SceneLoader::loadScene("../scenes/Fixture.sks"));
    EXPECT_EQ(linesWith("leaves the resource folders"), 1u) << allLines();
}

TEST_F(SceneLoaderTest, MissingDamagedOrWrongRootGivesNoneAndOneLine) {
    struct Case {
        const char* name;
        const char* fragment;
    };
    // User data nested deep enough to exhaust the stack of its recursive mapping to values.
    const auto scratch = makeScratchFolder("qv-scenes");
    // The closing brackets match the opening ones, so this is well-formed JSON and only its depth
    // of about 100000, far over the limit of 512, can be the reason for refusing it.
    writeFile(scratch / "Deep.json", R"({"name": "root", "userData": {"k": )" + std::string(100000, '[') +
                                         std::string(100000, ']') + "}}");
    // The scratch folder supplies Deep.json, while the second root keeps the stored Damaged and
    // Leaves files within reach.
    Resources::setRoots({scratch.string(), std::string(QV_TEST_DATA) + "/scenes"});
    for (const Case& c : {Case{"NoSuchScene.sks", "no scene file"}, Case{"Damaged.sks", "not valid JSON"},
                          Case{"Leaves.sks", "not a scene"}, Case{"Deep.sks", "is nested more than 512 levels deep"}}) {
        Console::clear();
        EXPECT_FALSE(SceneLoader::loadScene(c.name)) << c.name;
        // The total and the fragment count are both checked: together they say that the one line
        // written is the expected one, with no follow-up message from a later stage.
        EXPECT_EQ(Console::lines().size(), 1u) << c.name << "\n" << allLines();
        EXPECT_EQ(linesWith(c.fragment), 1u) << c.name << "\n" << allLines();
    }
    removeScratchFolder(scratch);
    // A plain root is fine for loadNode.
    Console::clear();
    // The scratch folder is already gone, but this file comes from the other root, so the load
    // still works. It is the file that loadScene has just refused for having a plain node as its
    // root.
    auto leaves = SceneLoader::loadNode("Leaves.sks");
    ASSERT_TRUE(leaves);
    EXPECT_EQ(leaves->className(), "SKNode");
    EXPECT_EQ(leaves->childNode("mainNode")->userDataIfAny()->text("fallingEffect"), "Burst");
    EXPECT_TRUE(Console::lines().empty()) << allLines();
}

TEST_F(SceneLoaderTest, BadValuesKeepTheirDefaultsAndTheRestLoads) {
    auto scene = SceneLoader::loadScene("BadValues");
    ASSERT_TRUE(scene);
    auto bad = scene->childNode("badAlpha");
    ASSERT_TRUE(bad);
    // The defaults that must survive are alpha 1, position (0, 0) and not hidden. The z position
    // of 4 shows that a bad value does not stop the reading of the node's remaining keys.
    EXPECT_DOUBLE_EQ(bad->alpha(), 1);
    EXPECT_EQ(bad->position(), CGPoint());
    EXPECT_FALSE(bad->isHidden());
    EXPECT_FLOAT_EQ(bad->zPosition(), 4);  // the good value beside the bad ones
    auto escape = scene->childNodeAs<SKSpriteNode>("escape");
    ASSERT_TRUE(escape);
    // The refused texture leaves the sprite without one, but the node is kept and its size is
    // still read.
    EXPECT_FALSE(escape->texture());
    EXPECT_EQ(escape->size(), CGSize(5, 6));
    auto align = scene->childNodeAs<SKLabelNode>("badAlign");
    ASSERT_TRUE(align);
    EXPECT_EQ(align->horizontalAlignmentMode(), SKLabelHorizontalAlignmentMode::Center);
    EXPECT_EQ(scene->childNode("fine")->position(), CGPoint(3, 4));
    for (const char* key : {"\"alpha\"", "\"position\"", "\"hidden\"", "\"texture\"", "\"horizontalAlignment\""})
        EXPECT_EQ(linesWith(key), 1u) << key << "\n" << allLines();
    // Five bad keys and five lines: with the loop above finding each key once, nothing else in the
    // file may cause a message.
    EXPECT_EQ(Console::lines().size(), 5u) << allLines();
}

TEST_F(SceneLoaderTest, ColourTexts) {
    struct Case {
        const char* text;
        std::optional<UIColor> color;
    };
    // Short forms double each digit: "#0F08" reads as 00 FF 00 88, and 0x88 is 136, so alpha is
    // 136 / 255. "#FF00" therefore has four channels and is yellow with alpha 0, not a cut-off
    // six-digit colour. Seven digits, a missing hash sign and non-hex letters give no colour.
    for (const Case& c :
         {Case{"#FF0000", UIColor(1, 0, 0, 1)}, Case{"#00ff0080", UIColor(0, 1, 0, 128 / 255.0f)},
          Case{"#F00", UIColor(1, 0, 0, 1)}, Case{"#0F08", UIColor(0, 1, 0, 136 / 255.0f)},
          Case{"FF0000", std::nullopt}, Case{"#FF00", UIColor(1, 1, 0, 0)}, Case{"#GG0000", std::nullopt},
          Case{"#FF00000", std::nullopt}, Case{"#", std::nullopt}}) {
        EXPECT_EQ(SceneLoader::parseColor(c.text), c.color) << c.text;
    }
}

// ---- Game classes -----------------------------------------------------------------------------

namespace {

struct TestButton : SKSpriteNode {
    std::string_view className() const override { return "TestButton"; }
    // The chain to the base class matters: a toggle must also count as a TestButton and as a
    // SKSpriteNode, and dropping the base call would break that for the classes further up.
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "TestButton" || SKSpriteNode::isKindOfClass(cls);
    }
    // Filled by the registered callbacks and shared by the derived class, so the order of
    // configuring and initialising can be read from one list.
    std::vector<std::string> log;
};

struct TestToggle : TestButton {
    std::string_view className() const override { return "TestToggle"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "TestToggle" || TestButton::isKindOfClass(cls);
    }
};

}  // namespace

TEST_F(SceneLoaderTest, GameClassesAreConfiguredLikeTheirBaseThenInitialised) {
    // The base must be known before a class built on it, so this registration has to precede
    // TestToggle's; a class with an unknown base is refused, as "Orphan" shows below.
    ASSERT_TRUE(ClassRegistry::registerClass(
        "TestButton", "SKSpriteNode", [] { return SKNode::make<TestButton>(); },
        [](SKNode& n, const DictionaryPtr& ud) {
            // The unchecked cast relies on the factories making a TestButton or a class derived
            // from it. This callback also runs for TestToggle nodes.
            auto& b = static_cast<TestButton&>(n);
            // The child count is logged to show that children are attached before the initialiser
            // runs. "none" would mean no user data at all, and "-" a dictionary without this key.
            b.log.push_back("button children=" + std::to_string(n.children().size()) +
                            " hover=" + (ud ? ud->text("hoverName").value_or("-") : "none"));
        },
        [](SKNode& n, SceneReader& in) {
            static_cast<TestButton&>(n).log.push_back("configure action=" + in.text("action").value_or("-"));
        }));
    // No configure callback is given here, so the "configure" entry expected below can only come
    // from the base class's callback.
    ASSERT_TRUE(ClassRegistry::registerClass(
        "TestToggle", "TestButton", [] { return SKNode::make<TestToggle>(); },
        [](SKNode& n, const DictionaryPtr&) { static_cast<TestToggle&>(n).log.push_back("toggle"); }));

    const json j = json::parse(R"({"name": "root", "children": [
        {"class": "TestToggle", "name": "sound", "size": [100, 50], "color": "#0000FF", "action": "mute",
         "userData": {"hoverName": "soundHover"}, "children": [{"name": "icon"}]}]})");
    auto root = SceneLoader::nodeFromJson(j);
    ASSERT_TRUE(root);
    auto toggle = std::dynamic_pointer_cast<TestToggle>(root->childNode("sound"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->size(), CGSize(100, 50));
    EXPECT_EQ(toggle->color(), UIColor(0, 0, 1, 1));
    // Traced for the toggle: the inherited configure step reads "mute", then the base initialiser
    // sees one child and the user data, then the derived initialiser runs. Swapping the two
    // initialisers would let a derived class run before its base is ready.
    EXPECT_EQ(toggle->log, (std::vector<std::string>{"configure action=mute",
                                                     "button children=1 hover=soundHover", "toggle"}));
    EXPECT_EQ(root->childNode("//TestButton"), toggle);  // search by a registered class name
    EXPECT_TRUE(SKNode::isRegisteredClassName("TestToggle"));

    Console::clear();
    // One line for each of two refusals: a base that is not registered, and a name that a built-in
    // class already holds.
    EXPECT_FALSE(ClassRegistry::registerClass("Orphan", "NoBase", [] { return SKNode::make(); }));
    EXPECT_FALSE(ClassRegistry::registerClass("SKSpriteNode", "SKNode", [] { return SKNode::make(); }));
    EXPECT_EQ(Console::lines().size(), 2u) << allLines();
    // A class marked non-archivable is refused even when registered.
    ASSERT_TRUE(ClassRegistry::registerClass("TestSealed", "SKNode", [] { return SKNode::make(); }));
    // The mark follows a successful registration, so the null result below cannot be put down to
    // an unknown class.
    ClassRegistry::registerNonArchivable("TestSealed");
    EXPECT_FALSE(SceneLoader::nodeFromJson(json::parse(R"({"class": "TestSealed"})")));
}

TEST_F(SceneLoaderTest, ActionObjectsRunOnLoad) {
    // The two entries of the list run side by side: the sequence takes 1 + 0.5 = 1.5 s, the repeat
    // 2 * 0.25 = 0.5 s. The 120 steps of 1/60 s below make 2 s, enough for both to finish, and the
    // two turns of 1 add up to a rotation of 2.
    const json j = json::parse(R"({"name": "mover", "actions": [
        {"sequence": [{"moveBy": [10, 0], "duration": 1}, {"fadeOut": 0.5}]},
        {"repeat": 2, "action": {"rotateBy": 1, "duration": 0.25}}]})");
    auto scene = SKNode::make<SKScene>(CGSize(100, 100));
    auto node = SceneLoader::nodeFromJson(j);
    ASSERT_TRUE(node);
    scene->addChild(node);
    // Actions are already attached before the first frame is evaluated, and once finished they
    // must be gone again, as the last check of this part shows.
    EXPECT_TRUE(node->hasActions());
    for (int i = 0; i < 120; ++i) scene->evaluateActions(1.0 / 60);
    EXPECT_NEAR(node->x(), 10, 1e-9);
    EXPECT_NEAR(node->alpha(), 0, 1e-9);
    EXPECT_NEAR(node->zRotation(), 2, 1e-9);
    EXPECT_FALSE(node->hasActions());

    struct Case {
        const char* text;
        bool valid;
    };
    // The invalid cases cover a vector with one number, an unknown action, a bad item inside a
    // sequence, something that is not an object, and a repeat without its action. The bad item
    // voids the whole sequence and still costs one line, not one per level.
    for (const Case& c : {Case{R"({"wait": 0.5})", true}, Case{R"({"repeatForever": {"wait": 1}})", true},
                          Case{R"({"scaleTo": [0.95, 0.97], "duration": 0.2, "timing": "easeOut"})", true},
                          Case{R"({"colorize": {"color": "#FFFFFF", "blendFactor": 0.5}, "duration": 1})", true},
                          Case{R"({"group": [{"fadeIn": 0.1}, {"hide": true}]})", true},
                          Case{R"({"moveBy": [1]})", false}, Case{R"({"wobble": 1})", false},
                          Case{R"({"sequence": [{"wait": "long"}]})", false}, Case{R"([1, 2])", false},
                          Case{R"({"repeat": 2})", false}}) {
        Console::clear();
        auto a = SceneLoader::actionFromJson(json::parse(c.text));
        EXPECT_EQ(a != nullptr, c.valid) << c.text;
        EXPECT_EQ(Console::lines().size(), c.valid ? 0u : 1u) << c.text << "\n" << allLines();
    }
}

// Every key of every class, given each JSON kind in turn: the loader never throws, logs at most
// one line for the bad value (one per bad item of a list), and still makes the node (unless the
// class itself is unreadable).
TEST_F(SceneLoaderTest, AnyValueOfAnyKeyCostsAtMostOneLine) {
    // Only keys listed here are tried, so a new key in the loader needs an entry in this table.
    // Shapes appear twice because a rectangle and a point list are separate ways to give the
    // outline.
    const json nodes = json::parse(R"([
      {"class": "SKSpriteNode", "name": "s", "position": [1, 2], "z": 1, "rotation": 0.1, "scale": 2,
       "xScale": 1, "yScale": 1, "alpha": 0.5, "speed": 1, "hidden": false, "paused": false,
       "userInteraction": true, "userData": {"k": 1}, "actions": {"wait": 1}, "children": [],
       "size": [10, 10], "color": "#FFFFFF", "colorBlendFactor": 0.5,
       "anchor": [0.5, 0.5], "centerRect": [0, 0, 1, 1], "blendMode": "add"},
      {"class": "SKLabelNode", "text": "t", "fontName": "Helvetica", "fontSize": 20, "fontColor": "#000",
       "horizontalAlignment": "left", "verticalAlignment": "top", "numberOfLines": 0,
       "preferredMaxLayoutWidth": 100, "outline": {"color": "#000", "width": -8}},
      {"class": "SKShapeNode", "rect": [0, 0, 10, 10], "cornerRadius": 2, "fillColor": "#F00",
       "strokeColor": "#0F0", "lineWidth": 2, "glowWidth": 0, "dash": [4, 2], "dashPhase": 1},
      {"class": "SKShapeNode", "points": [[0, 0], [1, 1]], "closed": true},
      {"class": "SKCropNode", "mask": {"class": "SKSpriteNode", "size": [4, 4]}},
      {"class": "SKEmitterNode", "file": "Burst", "particles": {"birthRate": 3}},
      {"class": "SKScene", "size": [10, 10], "anchor": [0, 0], "backgroundColor": "#000",
       "scaleMode": "fill", "gravity": [0, -1]}
    ])");
    const json kinds = json::parse(R"([null, true, 7, 1.5, "#zz", [], [1, "a"], {}])");
    for (const auto& base : nodes) {
        for (const auto& [key, original] : base.items()) {
            for (const auto& kind : kinds) {
                // A fresh copy each time keeps the replaced key the only one that changes, so the
                // line count belongs to that key alone.
                json j = base;
                j[key] = kind;
                Console::clear();
                SKNodePtr node;
                EXPECT_NO_THROW(node = SceneLoader::nodeFromJson(j));
                const std::string what = j.dump();
                // For these two keys an array is a list of items that may each be bad: [1, "a"]
                // allows two lines. An empty array has size 0, which the maximum below raises to
                // 1.
                const bool list = (key == "children" || key == "actions") && kind.is_array();
                // An upper bound and not an exact count, since some replacements are valid for
                // their key, such as true for "hidden" or 7 for "z".
                EXPECT_LE(Console::lines().size(), list ? std::max<size_t>(1, kind.size()) : 1u)
                    << what << "\n" << allLines();
                if (key != "class") { EXPECT_TRUE(node) << what; }
            }
        }
    }
}

TEST_F(SceneLoaderTest, ShownImageNamesSkipHiddenSubtreesAndSaySoNothing) {
    const auto scratch = makeScratchFolder("qv-shown-images");
    // Walking this file gives "art/back", then its child "art/button"; the second "art/back" is a
    // duplicate and is left out. A hidden node drops its whole subtree, but "hidden": "yes" is not
    // a Boolean and so does not hide. The numeric texture and the item that is not an object are
    // passed over.
    writeFile(scratch / "Shown.json", R"({"class": "SKScene", "children": [
        {"class": "SKSpriteNode", "texture": "art/back", "children": [
            {"class": "SKSpriteNode", "texture": "art/button"},
            {"class": "SKSpriteNode", "texture": "art/back"}]},
        {"class": "SKNode", "hidden": true, "children": [{"class": "SKSpriteNode", "texture": "art/settings"}]},
        {"class": "SKSpriteNode", "hidden": true, "texture": "art/hiddenItself"},
        {"class": "SKSpriteNode", "hidden": false, "texture": "art/icon"},
        {"class": "SKSpriteNode", "hidden": "yes", "texture": "art/badHiddenStillShown"},
        {"class": "SKSpriteNode", "texture": 7},
        {"class": "SKLabelNode", "text": "no picture"},
        "not a node"]})");
    writeFile(scratch / "Damaged.json", R"({"class": "SKScene", "children": [)");
    writeFile(scratch / "Deep.json", R"({"children": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
    Resources::setRoots({scratch.string()});
    EXPECT_EQ(SceneLoader::shownImageNames("Shown.sks"),
              (std::vector<std::string>{"art/back", "art/button", "art/icon", "art/badHiddenStillShown"}));
    // Missing, damaged, over-nested and refused names give an empty list here without a message,
    // although loadScene logs a line for such files.
    for (const char* none : {"NoSuchScene", "Damaged", "Deep", "../Shown", "/etc/passwd"})
        EXPECT_TRUE(SceneLoader::shownImageNames(none).empty()) << none;
    EXPECT_TRUE(Console::lines().empty()) << allLines();
    removeScratchFolder(scratch);
}

TEST_F(SceneLoaderTest, AFileParsedAheadLoadsAsItStandsWhenLoaded) {
    const auto scratch = makeScratchFolder("qv-preload");
    // The name serves as both node name and texture name, so either the loaded tree or the image
    // list tells which version of the file was read.
    const auto scene = [](const char* name) {
        return std::string(R"({"class": "SKScene", "children": [{"class": "SKSpriteNode", "name": ")") + name +
               R"(", "texture": "art/)" + name + R"("}]})";
    };
    writeFile(scratch / "Ahead.json", scene("first"));
    writeFile(scratch / "Broken.json", scene("fine"));
    Resources::setRoots({scratch.string()});
    SceneLoader::preload("Ahead.sks");
    // Parsed while the file is still valid, and not loaded until after it has been damaged further
    // down.
    SceneLoader::preload("Broken");
    EXPECT_EQ(SceneLoader::shownImageNames("Ahead"), std::vector<std::string>{"art/first"});
    auto loaded = SceneLoader::loadScene("Ahead");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->childNode("first"));

    // Changed between the two: the load reads what the file holds now.
    SceneLoader::preload("Ahead");
    // "second" is longer than "first", so the new file differs in size as well as in content; a
    // rewrite of equal length is not covered here.
    writeFile(scratch / "Ahead.json", scene("second"));
    writeFile(scratch / "Broken.json", R"({"class": "SKScene", "children": [)");
    loaded = SceneLoader::loadScene("Ahead");
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->childNode("first"));
    EXPECT_TRUE(loaded->childNode("second"));
    // Finding the file changed since it was parsed ahead is a normal case and must not be
    // reported.
    EXPECT_EQ(linesWith("SceneLoader"), 0u) << allLines();
    // The tree parsed earlier was good, but it must not stand in for the file: the load fails on
    // the present, cut-off content.
    EXPECT_FALSE(SceneLoader::loadScene("Broken"));
    EXPECT_EQ(linesWith("not valid JSON"), 1u) << allLines();
    removeScratchFolder(scratch);
}
