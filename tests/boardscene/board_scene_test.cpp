// The board scene file "QVLBoard.sks": every node the board binds is there, of the class it
// needs, with user data of the right kinds; the grid markers give a 5 x 10 grid inside the clip;
// everything the scene names (textures, particle files, congratulation pictures) exists; and the
// layout fits the part of the design canvas a phone shows.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"
#include "dev/DevClasses.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"
#include "platform/scene/SceneLoader.h"
#include "zpsdk/ZPButton.h"
#include "zpsdk/ZPProgressBar.h"

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 10;

// The part of the 768-wide canvas that a phone shows under aspect fill (375 x 667 at a design
// height of 1024, 375 x 812 at 1248): about 576 points around the centre.
constexpr double kPhoneHalfWidth = 288;
constexpr double kHalfHeight = 512;  // the short canvas; the tall one only adds room

enum class Kind { Text, Real, Number };

struct Key {
    const char* name;
    Kind kind;
};

struct NodeExpectation {
    const char* search;  // as the board asks for it
    const char* cls;     // the class the board needs
    std::vector<Key> keys;
    std::vector<std::pair<const char*, const char*>> children;  // name, class
};

// Every node of the board scene that the board reads, with the user data it reads.
const std::vector<NodeExpectation>& boardNodes() {
    static const std::vector<NodeExpectation> table = {
        {"//scoreLabel", "QVLScoreLabel", {}, {{"mainLabel", "SKDropShadowLabelNode"}}},
        {"//levelLabel", "QVLScoreLabel", {}, {{"mainLabel", "SKDropShadowLabelNode"}}},
        {"//repareShapeMold", "SKNode", {}, {}},
        {"//magicShapeMold", "SKNode", {}, {}},
        {"//nextShapeMold", "SKNode", {{"scaleRatio", Kind::Real}}, {}},
        {"//currentShapeMold", "SKNode", {}, {}},
        {"//tempBoard", "SKSpriteNode", {}, {}},
        {"//rainBowProgressBar", "ZPProgressBar", {{"exploseEffect", Kind::Text}},
         {{"bg", "SKSpriteNode"}, {"fillSprite", "SKSpriteNode"}, {"cropMask", "SKSpriteNode"},
          {"grid", "SKSpriteNode"}, {"headSprite", "SKSpriteNode"}}},
        {"//levelProgressBar", "ZPProgressBar", {},
         {{"bg", "SKSpriteNode"}, {"fillSprite", "SKSpriteNode"}, {"cropMask", "SKSpriteNode"},
          {"headSprite", "SKSpriteNode"}}},
        {"//rainBowProgressBar/headSprite", "SKSpriteNode", {{"particleName", Kind::Text}}, {}},
        {"//levelProgressBar/headSprite", "SKSpriteNode", {{"particleName", Kind::Text}}, {}},
        {"//magicShape_RewardVideoButton", "ZPButton",
         {{"hoverName", Kind::Text}, {"disableAlpha", Kind::Number}}, {}},
        {"//magicShape_GetBlock", "ZPButton", {{"hoverName", Kind::Text}}, {}},
        {".//stamp10Icon", "SKSpriteNode", {}, {}},
        {".//levelIcon", "SKSpriteNode", {}, {{"flash", "SKSpriteNode"}}},
        {".//maxSpeedPannel", "SKSpriteNode", {}, {}},
        {".//levelNode", "SKNode", {}, {}},
        {".//congratulationSystem", "SKNode",
         {{"multiLine2", Kind::Text}, {"multiLine3", Kind::Text}, {"multiLine4", Kind::Text},
          {"multiLine5", Kind::Text}, {"comboStreak2", Kind::Text}, {"comboStreak3", Kind::Text},
          {"comboStreak4", Kind::Text}, {"comboStreak5", Kind::Text}, {"clearAll", Kind::Text},
          {"particleName", Kind::Text}},
         {}},
        // Markers the board reads among its direct children.
        {"firstCell", "SKSpriteNode", {}, {{"distant", "SKSpriteNode"}}},
        {"boardCrop", "SKSpriteNode", {}, {}},
        {"tempNumberNode", "SKLabelNode", {}, {{"customShadowConfig", "SKNode"}}},
        {"tempNumberNode/customShadowConfig", "SKNode", {{"shadowColor", Kind::Text}}, {}},
    };
    return table;
}

bool hasKind(const Value& v, Kind kind) {
    switch (kind) {
        case Kind::Text: return v.isText();
        case Kind::Real: return v.isReal();
        case Kind::Number: return v.isNumber();
    }
    return false;
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    return parts;
}

std::string consoleText() {
    std::string s;
    for (const auto& l : Console::lines()) s += l + "\n";
    return s;
}

// The board's view of the scene, made the way the board factory makes it: the labels with a
// "shadowConfig" child become drop-shadow labels, then the children of "mainNode" move into a
// plain node that is the root of its own tree.
class BoardSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerDevClasses();
        Console::setEchoToStdout(false);
        Console::clear();
        scene = SceneLoader::loadScene("QVLBoard.sks");
        ASSERT_TRUE(scene) << consoleText();
        loadLines = Console::lines();
        auto mainNode = scene->childNode("mainNode");
        ASSERT_TRUE(mainNode);
        for (const auto& node : scene->findAll(".//SKLabelNode"))
            if (auto label = std::dynamic_pointer_cast<SKLabelNode>(node)) convertDropShadowIfNeed(label, "shadowConfig");
        board = SKNode::make<SKNode>();
        const auto children = mainNode->children();
        for (const auto& child : children) board->addChild(child);
    }

    SKNodePtr find(std::string_view search) const { return board->childNode(search); }

    std::shared_ptr<SKScene> scene;
    std::vector<std::string> loadLines;
    SKNodePtr board;
};

TEST_F(BoardSceneTest, LoadsWithoutAComplaint) {
    // Every class is registered and every value has the type its key wants.
    EXPECT_TRUE(loadLines.empty()) << consoleText();
}

TEST_F(BoardSceneTest, EveryNodeTheBoardReadsIsThereWithItsClassAndKeys) {
    for (const auto& row : boardNodes()) {
        SCOPED_TRACE(row.search);
        auto node = find(row.search);
        ASSERT_TRUE(node) << "missing";
        EXPECT_TRUE(node->isKindOfClass(row.cls)) << "class " << node->className();
        for (const auto& key : row.keys) {
            auto data = node->userDataIfAny();
            ASSERT_TRUE(data) << "no user data";
            const Value* v = data->find(key.name);
            ASSERT_TRUE(v) << "no key " << key.name;
            EXPECT_TRUE(hasKind(*v, key.kind)) << "key " << key.name << " has the wrong kind";
        }
        for (const auto& [name, cls] : row.children) {
            auto child = node->childNode(name);
            ASSERT_TRUE(child) << "no child " << name;
            EXPECT_TRUE(child->isKindOfClass(cls)) << "child " << name << " is " << child->className();
        }
    }
}

TEST_F(BoardSceneTest, GridMarkersGiveFiveByTenCellsInsideTheClip) {
    auto firstCell = std::dynamic_pointer_cast<SKSpriteNode>(find("firstCell"));
    auto distant = firstCell ? std::dynamic_pointer_cast<SKSpriteNode>(firstCell->childNode("distant")) : nullptr;
    auto crop = std::dynamic_pointer_cast<SKSpriteNode>(find("boardCrop"));
    ASSERT_TRUE(firstCell && distant && crop);
    const CGSize pitch = distant->size();
    ASSERT_GT(pitch.width, 0);
    ASSERT_GT(pitch.height, 0);
    const CGPoint first = firstCell->position();
    const CGRect clip{crop->position().x - crop->size().width / 2, crop->position().y - crop->size().height / 2,
                      crop->size().width, crop->size().height};
    const CGRect grid{first.x - pitch.width / 2, first.y - pitch.height / 2, kColumns * pitch.width,
                      kRows * pitch.height};
    EXPECT_LE(clip.minX(), grid.minX());
    EXPECT_LE(clip.minY(), grid.minY());
    EXPECT_GE(clip.maxX(), grid.maxX());
    EXPECT_GE(clip.maxY(), grid.maxY());
    // The clip is the grid and no wider: effects stay off the labels and the side panels.
    EXPECT_NEAR(clip.size.width, grid.size.width, 0.5);
    EXPECT_NEAR(clip.size.height, grid.size.height, 0.5);

    // The two stock rows sit straight on top of the grid, centred on the current piece's place,
    // and it waits over the middle column.
    auto current = find("//currentShapeMold");
    ASSERT_TRUE(current);
    EXPECT_NEAR(current->position().y - 0.5 * pitch.height, first.y + kRows * pitch.height, 0.01);
    EXPECT_NEAR(current->position().x, first.x + (kColumns - 1) / 2 * pitch.width, 0.01);

    // Sums: the column labels under the grid, the row labels to its right.
    auto templ = find("tempNumberNode");
    ASSERT_TRUE(templ);
    EXPECT_LT(templ->position().y, grid.minY());
    EXPECT_GT(templ->position().x, grid.maxX());
}

TEST_F(BoardSceneTest, LevelDisplayCanGiveWayToTheMaxPanelAndTheRelaxTitle) {
    auto levelNode = find(".//levelNode");
    auto levelLabel = find("//levelLabel");
    auto maxPanel = find(".//maxSpeedPannel");
    auto levelIcon = find(".//levelIcon");
    auto bar = find("//levelProgressBar");
    ASSERT_TRUE(levelNode && levelLabel && maxPanel && levelIcon && bar && levelLabel->parent());
    // The relax board clears the level node: the whole level display must be inside it.
    for (const SKNode* n : {levelLabel.get(), maxPanel.get(), levelIcon.get(), bar.get()})
        EXPECT_TRUE(n->inParentHierarchy(levelNode.get())) << n->name();
    // At the top level the label's parent is hidden and the panel shown in its place, so the
    // panel (and the icon the level-up flies from) must not be inside that parent.
    EXPECT_FALSE(maxPanel->inParentHierarchy(levelLabel->parent()));
    EXPECT_FALSE(levelIcon->inParentHierarchy(levelLabel->parent()));
    EXPECT_TRUE(maxPanel->isHidden());
    // The flash only shows while it blinks.
    EXPECT_EQ(levelIcon->childNode("flash")->alpha(), 0);
}

TEST_F(BoardSceneTest, BarsSetUpFromTheirChildren) {
    for (const char* name : {"//rainBowProgressBar", "//levelProgressBar"}) {
        SCOPED_TRACE(name);
        auto bar = std::dynamic_pointer_cast<ZPProgressBar>(find(name));
        ASSERT_TRUE(bar);
        bar->setUpUI();
        ASSERT_TRUE(bar->fillSprite);
        ASSERT_TRUE(bar->headSprite);
        ASSERT_TRUE(bar->fillCropNode) << "the crop mask was not used";
        ASSERT_TRUE(bar->fullFillSize);
        bar->setProgress(0.5, 0);
        EXPECT_NEAR(bar->headSprite->position().x, bar->fillSprite->position().x + 0.5 * *bar->fullFillSize, 0.01);
    }
}

TEST_F(BoardSceneTest, EverythingTheSceneNamesExists) {
    // Textures of every sprite, the buttons' pressed looks and the relax title.
    std::vector<std::string> images;
    for (const auto& node : board->findAll(".//SKSpriteNode")) {
        auto sprite = std::dynamic_pointer_cast<SKSpriteNode>(node);
        if (sprite->texture()) {
            EXPECT_FALSE(sprite->texture()->missing()) << sprite->name() << ": " << sprite->texture()->name();
        }
    }
    for (const char* button : {"//magicShape_RewardVideoButton", "//magicShape_GetBlock"})
        images.push_back(*find(button)->userDataIfAny()->text("hoverName"));
    images.push_back("QVL_Play_RelaxModeTitle");
    // The flying stamp and its lights, the drag hint.
    for (const char* name : {"QVL_Play_StampTensIcon", "QVL_Play_StampTens_Light", "circle2", "QVL_Play_Text_Light",
                             "QVL_Tutorial_Arrow"})
        images.push_back(name);
    // Congratulation pictures: comma-separated, nothing trimmed.
    auto congratulations = find(".//congratulationSystem")->userDataIfAny();
    for (const char* key : {"multiLine2", "multiLine3", "multiLine4", "multiLine5", "comboStreak2", "comboStreak3",
                            "comboStreak4", "comboStreak5", "clearAll"})
        for (const auto& name : splitAtCommas(*congratulations->text(key))) images.push_back(name);
    for (const auto& name : images) EXPECT_FALSE(SKTexture::imageNamed(name)->missing()) << name;

    // Particle files: those the scene names and those the board plays by their own names.
    std::vector<std::string> effects = {*congratulations->text("particleName"),
                                        *find("//rainBowProgressBar")->userDataIfAny()->text("exploseEffect"),
                                        *find("//rainBowProgressBar/headSprite")->userDataIfAny()->text("particleName"),
                                        *find("//levelProgressBar/headSprite")->userDataIfAny()->text("particleName"),
                                        "QVLDustEffect", "QVLClearAllEffect", "QVLStamp10Spot.sks", "QVLSpeedUp.sks"};
    Console::clear();
    for (const auto& name : effects) {
        auto emitter = SKEmitterNode::fileNamed(name);
        ASSERT_TRUE(emitter) << name;
        ASSERT_TRUE(emitter->particleTexture) << name;
        EXPECT_FALSE(emitter->particleTexture->missing()) << name;
    }
    EXPECT_TRUE(Console::lines().empty()) << consoleText();

    // The shadow colour of the sum labels is a colour.
    EXPECT_TRUE(SceneLoader::parseColor(*find("tempNumberNode/customShadowConfig")->userDataIfAny()->text("shadowColor")));
}

TEST_F(BoardSceneTest, LayoutFitsThePhoneWidthAndTheShortCanvas) {
    for (const auto& child : board->children()) {
        SCOPED_TRACE(child->name());
        const CGRect f = child->calculateAccumulatedFrame();
        EXPECT_GE(f.minX(), -kPhoneHalfWidth);
        EXPECT_LE(f.maxX(), kPhoneHalfWidth);
        EXPECT_GE(f.minY(), -kHalfHeight);
        EXPECT_LE(f.maxY(), kHalfHeight);
    }
}

}  // namespace
