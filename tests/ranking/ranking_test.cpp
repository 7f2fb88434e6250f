/*
 * Covers a ranking ladder from the arithmetic up to the node that shows it. The system turns a
 * score into a rank and a progress, medals turn a check point into texture names and a look, and
 * the node spreads current and best progress over two bars and unlocks medals. In the node tests
 * recording bars stand in for the real ones, so the requested values and durations can be read
 * directly. The unlock animation is real and needs frames run on the root.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "libs_oxmira/Ranking/Ranking.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKTexture.h"
#include "zpsdk/ZPProgressBar.h"

namespace {

// The index follows the position in the list, so scores are given in ladder order. Scores without
// a matching percentage keep the default of the check point.
std::vector<RankingCheckPoint> points(std::vector<long long> scores, std::vector<double> percents = {}) {
    std::vector<RankingCheckPoint> out;
    for (size_t i = 0; i < scores.size(); ++i) {
        RankingCheckPoint cp;
        cp.index = static_cast<int>(i);
        cp.score = scores[i];
        if (i < percents.size()) cp.precentOfPeople = percents[i];
        out.push_back(cp);
    }
    return out;
}

// Records what the node asks of its bars instead of animating them.
class RecordingBar : public ZPProgressBar {
public:
    // The base method is not called, so these bars need no set-up and no child sprites. The value
    // is stored at once, whatever the duration.
    void setProgress(double value, double durationSeconds) override {
        calls.push_back({value, durationSeconds});
        progress = value;
    }
    struct Call {
        double value, duration;
    };
    std::vector<Call> calls;
};

// Ordinary and big medals get different prefixes, lights and gray settings, so a name taken from
// the wrong group shows up in the checks.
MedalImageNameManager names(bool grayShader = false) {
    MedalImageNameManager m;
    m.texturePrefix = "P";
    m.textureGrayScaleEnable = grayShader;
    m.lightEffectName = "light";
    m.bigMedalPrefix = "Big";
    m.bigMedalGrayScaleEnable = true;
    m.bigLightEffectName = "bigLight";
    return m;
}

TEST(RankingSystem, RankAndProgressAlongTheLadder) {
    const auto system = RankingSystem::make(points({0, 100, 300}), std::nullopt);
    ASSERT_TRUE(system);
    struct Case {
        long long score;
        int rank;
        double progress;
    } cases[] = {{50, 0, 0.5}, {100, 1, 0.0}, {299, 1, 0.995}, {300, 2, 1.0}, {5000, 2, 1.0}, {-50, 0, -0.5}};
    for (const auto& c : cases) {
        const auto [rank, progress] = system->rankAndProgress(c.score);
        EXPECT_EQ(rank, c.rank) << c.score;
        EXPECT_NEAR(progress, c.progress, 1e-9) << c.score;
    }
    // Fewer than two check points make no ladder; two at one score do not divide by zero.
    EXPECT_FALSE(RankingSystem::make(points({0}), std::nullopt));
    const auto flat = RankingSystem::make(points({100, 100, 200}), std::nullopt);
    // 50 lies below both check points at 100; the span between them is 0 and the progress is taken
    // as 1.
    EXPECT_EQ(flat->rankAndProgress(50), std::make_pair(0, 1.0));
}

TEST(RankingMedal, TextureNamesFromThePercentage) {
    struct Case {
        double percent;
        bool grayShader;
        std::string texture;
        // 0.5 and 0.04 keep one decimal, while 12.7 is cut to 12, not rounded. With the gray
        // shader no gray texture is needed, so its name stays empty.
        std::optional<std::string> gray;
    } cases[] = {{0.5, false, "P0.5", "P0.5Gray"},
                 {10.0, false, "P10", "P10Gray"},
                 {12.7, false, "P12", "P12Gray"},
                 {0.04, false, "P0.0", "P0.0Gray"},
                 {10.0, true, "P10", std::nullopt}};
    for (const auto& c : cases) {
        auto medal = SKNode::make<RankingMedal>();
        RankingCheckPoint cp;
        cp.precentOfPeople = c.percent;
        medal->setUpMedal(cp, true, false, names(c.grayShader));
        EXPECT_EQ(medal->textureName, c.texture);
        EXPECT_EQ(medal->grayTextureName, c.gray);
        EXPECT_EQ(medal->lightEffectName, "light");
    }
    auto big = SKNode::make<RankingBigMedal>();
    RankingCheckPoint cp;
    cp.precentOfPeople = 25;
    big->setUpMedal(cp, false, false, names());
    EXPECT_EQ(big->textureName, "Big25");
    // The big medal follows its own gray setting, which is on here while the ordinary one is off.
    EXPECT_FALSE(big->grayTextureName);
    EXPECT_EQ(big->lightEffectName, "bigLight");
}

TEST(RankingMedal, LooksOfReachedEnabledAndLockedMedals) {
    Console::setEchoToStdout(false);
    RankingCheckPoint cp;
    cp.precentOfPeople = 10;
    // Hides the function of the same name above: this test compares textures, so the names have to
    // belong to real images.
    auto names = [](bool grayShader) {
        MedalImageNameManager m;
        m.texturePrefix = "ranking/medal";
        m.textureGrayScaleEnable = grayShader;
        m.lightEffectName = "ranking/light";
        return m;
    };
    ASSERT_TRUE(SKTexture::imageNamed("ranking/medal10"));
    // If both names led to one texture, the comparisons below could not tell a gray medal from a
    // coloured one.
    ASSERT_NE(SKTexture::imageNamed("ranking/medal10"), SKTexture::imageNamed("ranking/medal10Gray"));

    auto enabled = SKNode::make<RankingMedal>();
    // The two flags choose the look: both true gives full colour with the spring, only the first
    // gives the dimmed medal, and neither gives the gray one.
    enabled->setUpMedal(cp, true, true, names(false));
    EXPECT_EQ(enabled->texture(), SKTexture::imageNamed("ranking/medal10"));
    EXPECT_EQ(enabled->colorBlendFactor(), 0);
    EXPECT_EQ(enabled->color(), UIColor::white());
    EXPECT_EQ(enabled->size(), SKTexture::imageNamed("ranking/medal10")->size());
    EXPECT_EQ(enabled->xScale(), 0);  // springs up from nothing
    EXPECT_TRUE(enabled->hasActions());

    auto dimmed = SKNode::make<RankingMedal>();
    dimmed->setUpMedal(cp, true, false, names(false));
    // The dimmed look mixes 40 percent black into the coloured texture, and the medal stands at
    // full scale without a spring.
    EXPECT_FLOAT_EQ(dimmed->colorBlendFactor(), 0.4f);
    EXPECT_EQ(dimmed->color(), UIColor::black());
    EXPECT_EQ(dimmed->xScale(), 1);

    auto grayTexture = SKNode::make<RankingMedal>();
    grayTexture->setUpMedal(cp, false, false, names(false));
    EXPECT_EQ(grayTexture->texture(), SKTexture::imageNamed("ranking/medal10Gray"));
    EXPECT_FALSE(grayTexture->shader());

    auto grayShader = SKNode::make<RankingMedal>();
    grayShader->setUpMedal(cp, false, false, names(true));
    ASSERT_TRUE(rankingGrayScaleShader()) << "the shader file ships with the game";
    EXPECT_EQ(grayShader->shader(), rankingGrayScaleShader());
    EXPECT_EQ(grayShader->texture(), SKTexture::imageNamed("ranking/medal10"));

    // Asking for the look it already has changes nothing, not even a moved scale.
    grayShader->setScale(0.3);
    grayShader->setEnable(true, false);
    EXPECT_EQ(grayShader->shader(), rankingGrayScaleShader());
    EXPECT_FLOAT_EQ(grayShader->xScale(), 0.3f);
}

TEST(RankingMedal, UnlockTurnsTheLightThreeTimesThenCompletes) {
    auto root = SKNode::make<SKNode>();
    auto medal = SKNode::make<RankingMedal>();
    root->addChild(medal);
    // Set directly because setUpMedal is not called here; the light takes its texture from this
    // name.
    medal->lightEffectName = "ranking/light";
    int completions = 0;
    medal->playUnlockAnimation([&] { ++completions; });
    ASSERT_EQ(medal->children().size(), 1u);
    auto* light = static_cast<SKSpriteNode*>(medal->children()[0].get());
    EXPECT_EQ(light->blendMode(), SKBlendMode::Add);
    EXPECT_TRUE(light->texture());
    // 170 frames are 2.83 s, just short of three one-second turns, and 20 more reach 3.17 s. The
    // callback must come once, after the light has gone from the medal.
    for (int i = 0; i < 170; ++i) root->evaluateActions(1.0 / 60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(medal->children().size(), 1u);
    for (int i = 0; i < 20; ++i) root->evaluateActions(1.0 / 60);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(medal->children().empty());
    EXPECT_FLOAT_EQ(medal->xScale(), 1.0f);
}

class RankingNodeTest : public ::testing::Test {
protected:
    // The node gets its system, bars and medals by hand before any updateRanking call. The medals
    // go into the tree because the unlock animation runs on them; the bars stay outside since they
    // only record.
    void SetUp() override {
        Console::setEchoToStdout(false);
        system = RankingSystem::make(points({0, 100, 300, 600}), names());
        root = SKNode::make<SKNode>();
        node = SKNode::make<RankingNode>();
        root->addChild(node);
        node->rankingSystem = system;
        node->currentProgressBar = SKNode::make<RecordingBar>();
        node->bestProgressBar = SKNode::make<RecordingBar>();
        node->currentRankMedal = SKNode::make<RankingMedal>();
        node->nextRankMedal = SKNode::make<RankingMedal>();
        node->targetRankMedal = SKNode::make<RankingMedal>();
        for (auto& m : {node->currentRankMedal, node->nextRankMedal, node->targetRankMedal}) node->addChild(m);
        node->nextRankingAction = [this](bool passedBest) { actions.push_back(passedBest); };
    }
    // The cast holds because SetUp puts a RecordingBar into both places; a test that swaps a bar
    // has to keep the type.
    RecordingBar& current() { return static_cast<RecordingBar&>(*node->currentProgressBar); }
    RecordingBar& best() { return static_cast<RecordingBar&>(*node->bestProgressBar); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) root->evaluateActions(1.0 / 60);
    }

    std::shared_ptr<RankingSystem> system;
    SKNodePtr root;
    std::shared_ptr<RankingNode> node;
    std::vector<bool> actions;
};

TEST_F(RankingNodeTest, BelowTheBestTheBarsShareTheirLength) {
    node->bestRanking = 1;
    // Rank 1 with progress 0.5 stands for 100 + 0.5 * (300 - 100).
    node->bestProgress = 0.5;  // a best of 200 points
    node->updateRanking(0, 0.5, 0);
    EXPECT_EQ(actions, std::vector<bool>{false});
    // The best score sits in the last quarter of the best bar, the current rank's own progress
    // in the first three quarters of the current bar.
    EXPECT_NEAR(best().progress, 0.75 + 0.25 * (200.0 - 100) / (300 - 100), 1e-9);
    EXPECT_NEAR(current().progress, 0.5 * 0.75, 1e-9);
    EXPECT_FALSE(node->nextRankMedal->isHidden());
    // No percentages were given to the ladder, so the default one names the texture.
    EXPECT_EQ(node->nextRankMedal->textureName, "P100");
    EXPECT_FALSE(node->targetRankMedal->isHidden());

    // Falling back within the rank moves the best bar again (a fresh game).
    best().calls.clear();
    node->updateRanking(0, 0.2, 0.5);
    ASSERT_EQ(best().calls.size(), 1u);
    EXPECT_EQ(best().calls[0].duration, 0.5);
    EXPECT_NEAR(current().progress, 0.2 * 0.75, 1e-9);
}

TEST_F(RankingNodeTest, PassingTheBestUnlocksTheTargetMedalThenCatchesUp) {
    node->bestRanking = 1;
    node->bestProgress = 0.1;
    // Places the game at rank 1, below its best; what this update reports is cleared so that the
    // list holds only the pass that follows.
    node->updateRanking(1, 0.05, 0);
    actions.clear();

    // The best rank 1 makes rank 2 the target, so reaching it counts as passing the best. The
    // current bar is first filled to the end, and the new progress of 0.1 has to wait for the
    // medal.
    node->updateRanking(2, 0.1, 0.5);
    EXPECT_EQ(actions, std::vector<bool>{true});
    EXPECT_TRUE(node->isUnlocking);
    EXPECT_EQ(node->bestRanking, 2);
    EXPECT_EQ(current().calls.back().value, 1.0);
    EXPECT_EQ(current().calls.back().duration, 0.5);

    // While the medal plays, points only update the stored values.
    const size_t barCalls = current().calls.size();
    // A bar call here would pull the full bar back while its medal is still playing.
    node->updateRanking(2, 0.3, 0.5);
    EXPECT_EQ(current().calls.size(), barCalls);
    EXPECT_EQ(node->currentProgress, 0.3);

    // 200 frames are 3.33 s, enough for the light to finish and for its callback to end the
    // unlocking.
    frames(200);  // three one-second turns of the light
    EXPECT_FALSE(node->isUnlocking);
    // Caught up at once: rank 2 is one below the new target 3.
    EXPECT_NEAR(current().progress, 0.3, 1e-9);
    EXPECT_EQ(current().calls.back().duration, 0);
    EXPECT_NEAR(best().progress, 0.3, 1e-9);
    EXPECT_EQ(best().calls.back().duration, 0);
}

TEST_F(RankingNodeTest, AtTheLastCheckPointBothBarsAreFull) {
    node->bestRanking = 3;
    node->bestProgress = 1;
    node->updateRanking(3, 1.0, 0);
    // Index 3 is the last of four check points. The target stays there instead of moving on to 4,
    // and with nothing left to reach the next and target medals are hidden.
    EXPECT_EQ(node->targetIndex(), 3);
    EXPECT_EQ(current().progress, 1.0);
    EXPECT_EQ(best().progress, 1.0);
    EXPECT_TRUE(node->nextRankMedal->isHidden());
    EXPECT_TRUE(node->targetRankMedal->isHidden());
    EXPECT_EQ(node->currentRankMedal->textureName, "P100");
}

}  // namespace
