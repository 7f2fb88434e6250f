// How each popup kind ends and what it answers, and the shipped popups played to their end.
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterKinds.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter_AskForContinue.h"
#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"
#include "platform/scene/SceneLoader.h"

using nlohmann::json;

namespace {

class KindsTest : public PopupTest {
protected:
    // Fades in and types a step of a few characters.
    static void showAndType(QVLGameSupporterBaseNode& popup, Answers& answers) {
        popup.showSupporter(answers.action());
        advance(popup, 0.2);
        advance(popup, 0.3, 18);
    }
};

// The two guided-game steps vanish in the frame of the tap; the others fade out first.
TEST_F(KindsTest, GuidedGameStepsEndAtOnceOthersFadeOut) {
    writeScene("TwoSteps", popupScene({stepNode({"a"}), stepNode({"b"})}, {buttonNode("finishBtn")}));
    struct Case {
        const char* name;
        std::shared_ptr<QVLGameSupporterBaseNode> popup;
        bool atOnce;
        bool viaNext;
    };
    const std::vector<Case> cases{
        {"gameplay1 finish", QVLGameSupporterBaseNode::make<QVLGameSupporter_Gameplay1>("TwoSteps"), true, false},
        {"gameplay2 next", QVLGameSupporterBaseNode::make<QVLGameSupporter_Gameplay2>("TwoSteps"), true, true},
        {"rainbow finish", QVLGameSupporterBaseNode::make<QVLGameSupporter_RainbowBlock>("TwoSteps"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        showAndType(*c.popup, answers);
        if (c.viaNext) {
            c.popup->nextStep();
            advance(*c.popup, 0.3, 18);
            tap(c.popup->nextButtons.at(0));
        } else {
            tap(c.popup->finishBtn);
        }
        EXPECT_EQ(answers.calls, c.atOnce ? 1 : 0);
        EXPECT_EQ(c.popup->isHidden(), c.atOnce);
        advance(*c.popup, 0.2, 2);
        EXPECT_EQ(answers.calls, 1);
        EXPECT_TRUE(answers.last.isNull());
        EXPECT_FALSE(c.popup->hasActions());
    }
}

// The speed-up congratulation ends by itself 5 s after it was shown, whatever its steps do, and
// only once when it was ended by hand before.
TEST_F(KindsTest, SpeedUpCongratulationHidesItselfOnce) {
    writeScene("TwoSteps", popupScene({stepNode({"a"}), stepNode({"b"}, "")}, {buttonNode("finishBtn")}));
    {
        auto popup = QVLGameSupporterBaseNode::make<QVLGameSupporter_SpeedUp_Congra>("TwoSteps");
        Answers answers;
        showAndType(*popup, answers);
        popup->nextStep();  // clears the popup's own actions, not the timer
        advance(*popup, 4.4, 44);
        EXPECT_EQ(answers.calls, 0);
        advance(*popup, 0.1, 2);  // 5 s: the fade-out starts
        EXPECT_EQ(answers.calls, 0);
        advance(*popup, 0.2, 2);
        EXPECT_EQ(answers.calls, 1);
    }
    {
        auto popup = QVLGameSupporterBaseNode::make<QVLGameSupporter_SpeedUp_Congra>("TwoSteps");
        Answers answers;
        showAndType(*popup, answers);
        advance(*popup, 2.5, 25);
        tap(popup->finishBtn);  // at 3 s
        advance(*popup, 4.0, 40);
        EXPECT_EQ(answers.calls, 1);
        EXPECT_FALSE(popup->childNode("autoHideTimer")->hasActions());
    }
}

// The continue offer: true only after a video that paid its reward; every other way out is
// false, and the stand-in's fail action runs once.
struct AskCase {
    const char* name;
    bool ready;
    bool presentFails;
    bool watchedToEnd;
    bool pays;
    bool tapNo;
    bool expected;
};
void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class AskForContinueTest : public KindsTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(AskForContinueTest, AnswersTrueOnlyForARewardedVideo) {
    const AskCase& c = GetParam();
    json step = stepNode({"go on?"}, "");
    step["children"].push_back(buttonNode("askForContinue_Yes"));
    step["children"].push_back(buttonNode("askForContinue_No"));
    writeScene("Ask", popupScene({step}));
    AdClientSettings::setRewardedFill(c.ready);
    AdClientSettings::setRewardedPresentFailsOverride(c.presentFails);
    AdClientSettings::setRewardedPaysOverride(c.pays);

    auto popup = QVLGameSupporterBaseNode::make<QVLGameSupporter_AskForContinue>("Ask");
    ASSERT_EQ(popup->nextButtons.size(), 2u);
    EXPECT_FALSE(popup->nextButtons[0]->isHidden());  // seen while the popup fades in
    Answers answers;
    showAndType(*popup, answers);
    EXPECT_FALSE(popup->nextButtons[0]->isHidden());
    EXPECT_FALSE(popup->acceptToContinueGame);
    tap(popup->nextButtons[c.tapNo ? 1 : 0]);
    MainQueue::main().drain(0);  // the video comes up at the next turn of the queue
    if (c.ready && !c.presentFails && !c.tapNo) {
        ASSERT_TRUE(rewarded().isPresenting());
        advance(*popup, 1.0, 10);
        EXPECT_EQ(answers.calls, 0);  // the popup waits behind the video
        rewarded().closeVideo(c.watchedToEnd);
    }
    EXPECT_FALSE(rewarded().isPresenting());
    advance(*popup, 0.2, 2);
    EXPECT_EQ(answers.calls, 1);
    ASSERT_TRUE(answers.last.isBool());
    EXPECT_EQ(*answers.last.asBool(), c.expected);
    EXPECT_EQ(consoleLinesContaining("Can't show rewarded video"), c.ready || c.tapNo ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AskForContinueTest,
    ::testing::Values(AskCase{"no", true, false, true, true, true, false},
                      AskCase{"noVideoReady", false, false, true, true, false, false},
                      AskCase{"presentationFails", true, true, true, true, false, false},
                      AskCase{"closedEarly", true, false, false, true, false, false},
                      AskCase{"watchedWithoutReward", true, false, true, false, false, false},
                      AskCase{"watchedWithReward", true, false, true, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every shipped popup: its scene has each step with its text, a loop that loads, the buttons
// that end it, lines that fit the panel; played through the layer to its end, it answers as its
// kind should.
TEST_F(KindsTest, EveryShippedPopupPlaysToItsEnd) {
    AdClientSettings::setRewardedFill(false);
    auto layer = SKNode::make<QVLGameSupporter>();
    for (int i = 0; i < kQVLNoGameSupporterIndex; ++i) {
        const auto type = static_cast<QVLGameSupporterType>(i);
        SCOPED_TRACE(std::string(rawValue(type)));
        Console::clear();
        int calls = 0;
        Value result;
        layer->presentSupporter(type, [&](const Value& v) {
            ++calls;
            result = v;
        });
        auto popup = layer->mainNode;
        ASSERT_TRUE(popup);
        EXPECT_EQ(std::string(popup->className()) + ".sks", QVLGameSupporter::sceneFileName(type));
        ASSERT_GE(popup->totalStep, 1);
        advance(*layer, 0.2);
        for (int step = 0; step < popup->totalStep; ++step) {
            ASSERT_EQ(popup->stepIndex, step);
            ASSERT_TRUE(popup->loopNode) << "step " << step;
            EXPECT_EQ(popup->loopNode->children().size(), 1u) << popup->loopNode_FileNamed;
            ASSERT_FALSE(popup->contentLabels.empty());
            advance(*layer, 4.5, 270);  // every line typed (the speed-up congratulation ends at 5 s)
            for (const auto& label : popup->contentLabels) {
                const std::string full = label->userData()->text("originalText").value_or("");
                EXPECT_EQ(label->text().value_or(""), full);
                EXPECT_LE(label->frame().size.width, 500.5) << full;
            }
            std::shared_ptr<ZPButton> button;
            if (type == QVLGameSupporterType::askforcontinue) {
                button = std::dynamic_pointer_cast<ZPButton>(popup->childNode(".//askForContinue_Yes"));
            } else if (step + 1 < popup->totalStep) {
                for (const auto& next : popup->nextButtons)
                    if (!next->isHiddenInTree()) button = next;
            } else {
                button = popup->finishBtn;
            }
            ASSERT_TRUE(button);
            EXPECT_FALSE(button->isHiddenInTree());
            tap(button);
        }
        advance(*layer, 0.2, 2);
        EXPECT_EQ(calls, 1);
        if (type == QVLGameSupporterType::askforcontinue) {
            EXPECT_TRUE(result.isBool() && !*result.asBool());
        } else {
            EXPECT_TRUE(result.isNull());
        }
        EXPECT_EQ(consoleLinesContaining("QVLGameSupporterBaseNode: "), 0);
        EXPECT_EQ(consoleLinesContaining("soundManager: --- WRONG INPUT ---"), 0);
    }
}

}  // namespace
