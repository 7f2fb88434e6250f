// The popup layer: what a request does before the popup shows, the did-show flags, requests that
// come while a popup is on show, and the screen stack's side (the layer made once, the leaves).
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"
#include "player/QVLSoundManager.h"

using nlohmann::json;

namespace {

class LayerTest : public PopupTest {
protected:
    // Every kind's scene file replaced by a one-step popup with a Finish button, so a test can
    // end any popup by hand.
    void writeOneStepPopups() {
        for (int i = 0; i < kQVLNoGameSupporterIndex; ++i) {
            std::string file(QVLGameSupporter::sceneFileName(static_cast<QVLGameSupporterType>(i)));
            file.resize(file.size() - 4);  // ".sks"
            writeScene(file, popupScene({stepNode({"hi"}, "finishBtn")}));
        }
    }
    // Types the popup on show and taps its Finish button; then the fade-out runs.
    static void finishShownPopup(QVLGameSupporter& layer) {
        advance(layer, 0.2);
        advance(layer, 0.2, 12);
        ASSERT_TRUE(layer.mainNode);
        tap(layer.mainNode->finishBtn);
        advance(layer, 0.2, 2);
    }
    std::string dingFile() const { return QVLSoundManager::fileFor(QVLSoundType::ding).file; }
};

// Each request: the opening sound (not for the speed-up congratulation), the kind's event, the
// did-show flag written through to the store before the popup has faded in.
TEST_F(LayerTest, ARequestPlaysTheOpeningSoundLogsTheEventAndStoresTheFlag) {
    writeOneStepPopups();
    auto layer = SKNode::make<QVLGameSupporter>();
    EXPECT_TRUE(layer->isHidden());
    const std::vector<std::pair<QVLGameSupporterType, const char*>> kinds{
        {QVLGameSupporterType::rainbow, "gs_tutorial_step_rainbow"},
        {QVLGameSupporterType::speedup_congra, "gs_tutorial_step_speedup_congra"},
        {QVLGameSupporterType::askforcontinue, "gs_tutorial_step_askforcontinue"},
    };
    for (const auto& [type, event] : kinds) {
        SCOPED_TRACE(event);
        audio_->clearCalls();
        Analytics::clearRecorded();
        EXPECT_FALSE(QVLGameSupporter::isSupporterShown(type));
        layer->presentSupporter(type, [](const Value&) {});
        EXPECT_FALSE(layer->isHidden());
        const bool ding = !effects().empty() && effects().front() == dingFile();
        EXPECT_EQ(ding, type != QVLGameSupporterType::speedup_congra);
        EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{event});
        // Synchronised at once: a second store on the same file sees it.
        UserDefaults reread(UserDefaults::standard().path());
        EXPECT_TRUE(reread.boolean(gameSupporterDidShowKey(type)));
        EXPECT_TRUE(QVLGameSupporter::isSupporterShown(type));
        EXPECT_DOUBLE_EQ(layer->mainNode->alpha(), 0.0);
        finishShownPopup(*layer);
    }
    EXPECT_EQ(gameSupporterDidShowKey(QVLGameSupporterType::rainbow), "kQVLUserDefaultGSDidShow_rainbow");
    QVLGameSupporter::markSupporterShown(QVLGameSupporterType::rainbow, false);
    EXPECT_FALSE(QVLGameSupporter::isSupporterShown(QVLGameSupporterType::rainbow));
}

TEST_F(LayerTest, TheCongratulationPlaysItsWinSoundAsItsFirstStepStarts) {
    writeOneStepPopups();
    auto layer = SKNode::make<QVLGameSupporter>();
    layer->presentSupporter(QVLGameSupporterType::gameplay_congra, [](const Value&) {});
    const std::string win = QVLSoundManager::fileFor(QVLSoundType::winGame).file;
    advance(*layer, 0.15);
    EXPECT_EQ(effects(), std::vector<std::string>{dingFile()});
    advance(*layer, 0.1);  // past 0.2 s: the fade ends and the first step starts in this frame
    EXPECT_EQ(effects(), (std::vector<std::string>{dingFile(), win}));
    EXPECT_EQ(layer->mainNode->stepIndex, 0);
}

// Requests that come while a popup is on show wait their turn: every resume action runs once,
// in the order of the requests, each after its own popup has ended; one asked for from inside a
// resume action queues behind those already waiting.
TEST_F(LayerTest, RequestsDuringAPopupAreShownInTurnAndEachResumesOnce) {
    writeOneStepPopups();
    auto layer = SKNode::make<QVLGameSupporter>();
    std::vector<std::string> log;
    auto resume = [&log](const char* name) {
        return [&log, name](const Value&) { log.push_back(name); };
    };
    layer->presentSupporter(QVLGameSupporterType::rainbow, [&](const Value&) {
        log.push_back("rainbow");
        layer->presentSupporter(QVLGameSupporterType::speedup, resume("speedup"));
    });
    auto first = layer->mainNode;
    layer->presentSupporter(QVLGameSupporterType::rainbow_video, resume("rainbow_video"));
    layer->presentSupporter(QVLGameSupporterType::askforcontinue, resume("askforcontinue"));
    EXPECT_EQ(layer->mainNode, first);  // the popup on show stays
    EXPECT_EQ(layer->waitingCount(), 2u);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(layer->isShowing());
        shown.emplace_back(layer->mainNode->fileNamed());
        finishShownPopup(*layer);
    }
    EXPECT_FALSE(layer->isShowing());
    EXPECT_EQ(log, (std::vector<std::string>{"rainbow", "rainbow_video", "askforcontinue", "speedup"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"QVLGameSupporter_RainbowBlock.sks",
                                               "QVLGameSupporter_RainbowBlock_Video.sks",
                                               "QVLGameSupporter_AskForContinue.sks",
                                               "QVLGameSupporter_SpeedUp.sks"}));
    // The finished popup stays, hidden, until the next request.
    ASSERT_TRUE(layer->mainNode);
    EXPECT_TRUE(layer->mainNode->isHidden());
    EXPECT_EQ(layer->children().size(), 1u);
}

// A popup that cannot be built answers at once, and the next request still comes up.
TEST_F(LayerTest, APopupWithoutItsSceneResumesAtOnceAndTheNextOneStillShows) {
    writeScene("QVLGameSupporter_SpeedUp", popupScene({stepNode({"x"}, "finishBtn")}));
    auto layer = SKNode::make<QVLGameSupporter>();
    std::vector<std::string> results;
    // Only the scratch folder: the ask-for-continue popup has no scene file.
    Resources::setRoots({(dir_ / "res").string()});
    layer->presentSupporter(QVLGameSupporterType::askforcontinue, [&](const Value& v) {
        results.push_back(v.isBool() ? (*v.asBool() ? "true" : "false") : "none");
        layer->presentSupporter(QVLGameSupporterType::speedup, [&](const Value&) { results.push_back("speedup"); });
    });
    EXPECT_EQ(results, std::vector<std::string>{"false"});
    ASSERT_TRUE(layer->isShowing());
    finishShownPopup(*layer);
    EXPECT_EQ(results, (std::vector<std::string>{"false", "speedup"}));
}

// The screen stack makes the layer once, at its shadow z + 5, and lifts the leaves over a popup
// that has a backdrop while it is on show; they are back at their own z once the caller's
// completion has run.
TEST_F(LayerTest, TheStackMakesOneLayerAndLiftsTheLeavesOverAPopupWithABackdrop) {
    writeOneStepPopups();
    json bare = popupScene({stepNode({"x"}, "finishBtn")});
    bare["children"][0]["children"].erase(0);  // no backdrop
    writeScene("QVLGameSupporter_SpeedUp", bare);
    auto stack = SKNode::make();
    auto leaves = SKNode::make();
    leaves->setZPosition(36);
    stack->addChild(leaves);
    std::shared_ptr<QVLGameSupporter> layer;
    std::vector<float> zAtCompletion;
    auto completion = [&](const Value&) { zAtCompletion.push_back(leaves->zPosition()); };

    QVLGameSupporter::showInStack(*stack, layer, leaves, 35, QVLGameSupporterType::rainbow, completion);
    ASSERT_TRUE(layer);
    auto made = layer;
    EXPECT_EQ(layer->parent(), stack.get());
    EXPECT_FLOAT_EQ(layer->zPosition(), 40);
    EXPECT_FLOAT_EQ(leaves->zPosition(), 40.1f);
    finishShownPopup(*layer);
    EXPECT_FLOAT_EQ(leaves->zPosition(), 36);

    QVLGameSupporter::showInStack(*stack, layer, leaves, 35, QVLGameSupporterType::speedup, completion);
    EXPECT_EQ(layer, made);
    EXPECT_FLOAT_EQ(leaves->zPosition(), 36);  // no backdrop: the leaves stay below
    finishShownPopup(*layer);
    EXPECT_EQ(zAtCompletion, (std::vector<float>{40.1f, 36}));
    EXPECT_EQ(stack->children().size(), 2u);
}

TEST_F(LayerTest, KindsComeOnlyFromTheirExactRawValues) {
    for (int i = 0; i < kQVLNoGameSupporterIndex; ++i) {
        const auto type = static_cast<QVLGameSupporterType>(i);
        EXPECT_EQ(gameSupporterTypeFromRaw(rawValue(type)), type);
    }
    for (const char* text : {"Rainbow", "rainbow ", "", "play3", "speedUp"})
        EXPECT_FALSE(gameSupporterTypeFromRaw(text).has_value()) << text;
}

}  // namespace
