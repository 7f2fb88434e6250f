// The step popup: typing, the step machine, loop scenes with their sound cues, and popups whose
// scene is incomplete.
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKLabelNode.h"

using nlohmann::json;

namespace {

using Popup = QVLGameSupporterBaseNode;
constexpr double kFrame = 1.0 / 16;  // exact in binary, so waits end on a known frame

std::string textOf(const std::shared_ptr<SKLabelNode>& label) { return label->text().value_or("<none>"); }

bool buttonsShown(const Popup& p) {
    bool any = p.finishBtn && !p.finishBtn->isHidden();
    for (const auto& b : p.nextButtons) any = any || !b->isHidden();
    return any;
}

class BaseNodeTest : public PopupTest {};

// Lines of 5 (one of them a letter with a combining mark), 0 and 3 characters: each line costs
// its length plus one tick, so the third line starts at tick 8 and the buttons come at tick 12.
TEST_F(BaseNodeTest, TypesLineAfterLineOneCharacterATickThenShowsTheButtons) {
    writeScene("Typing", popupScene({stepNode({"Wo\u0308rld", "", "abc"})}));
    auto popup = Popup::make("Typing.sks");
    Answers answers;
    popup->showSupporter(answers.action());
    advance(*popup, Popup::kFadeInSeconds);  // the fade ends; tick 1 runs at once
    ASSERT_EQ(popup->contentLabels.size(), 3u);
    EXPECT_EQ(popup->totalCharaters, 11);
    std::vector<std::vector<std::string>> seen;  // the three texts after each tick
    for (int tick = 1; tick <= 12; ++tick) {
        seen.push_back({textOf(popup->contentLabels[0]), textOf(popup->contentLabels[1]),
                        textOf(popup->contentLabels[2])});
        if (tick < 12) { EXPECT_FALSE(buttonsShown(*popup)) << "tick " << tick; }
        advance(*popup, Popup::kTypingTickSeconds);
    }
    EXPECT_EQ(seen[1][0], "Wo\u0308");  // the mark stays with its letter
    EXPECT_EQ(seen[4][0], "Wo\u0308rld");
    EXPECT_EQ(seen[6][2], "");
    EXPECT_EQ(seen[7][2], "a");
    EXPECT_EQ(seen[8][2], "ab");
    EXPECT_EQ(seen[9][2], "abc");
    EXPECT_TRUE(buttonsShown(*popup));
    // Each label keeps its full text while it is typed.
    EXPECT_EQ(popup->contentLabels[0]->userData()->text("originalText"), "Wo\u0308rld");
    EXPECT_EQ(answers.calls, 0);
}

TEST_F(BaseNodeTest, AStepWithoutTextShowsItsButtonsOnceThePanelHasPoppedIn) {
    json step = stepNode({});
    step["userData"] = {{"takingDelay", 0.3}};
    step["children"].push_back({{"class", "SKSpriteNode"}, {"name", "contentBoard"}, {"size", {10, 10}}});
    writeScene("NoText", popupScene({step}));
    auto popup = Popup::make("NoText");
    popup->showSupporter([](const Value&) {});
    advance(*popup, Popup::kFadeInSeconds);
    auto board = popup->mainNode->childNode(".//contentBoard");
    ASSERT_TRUE(board);
    EXPECT_FALSE(buttonsShown(*popup));
    EXPECT_LT(board->xScale(), 1.0);
    advance(*popup, 0.29, 29);
    EXPECT_FALSE(buttonsShown(*popup));
    advance(*popup, 0.02, 2);
    EXPECT_TRUE(buttonsShown(*popup));
    EXPECT_DOUBLE_EQ(board->alpha(), 1.0);
}

// Next walks the steps one by one; Next on the last one ends the popup after its fade-out; Finish
// on the first step ends it at once with the later steps never shown.
TEST_F(BaseNodeTest, NextWalksTheStepsAndFinishEndsThePopupOnce) {
    writeScene("Three", popupScene({stepNode({"a"}), stepNode({"b"}), stepNode({"c"}, "")},
                                   {buttonNode("finishBtn")}));
    for (const bool useFinish : {false, true}) {
        SCOPED_TRACE(useFinish ? "finish" : "next");
        auto popup = Popup::make("Three");
        auto step = [&](int i) { return popup->mainNode->childNode("step" + std::to_string(i)); };
        EXPECT_TRUE(step(0)->isHidden() && step(1)->isHidden() && step(2)->isHidden());
        EXPECT_EQ(popup->nextButtons.size(), 2u);
        Answers answers;
        popup->showSupporter(answers.action());
        advance(*popup, 0.2);
        advance(*popup, 0.1, 6);  // "a" typed
        EXPECT_FALSE(step(0)->isHidden());
        std::vector<int> shown{0};
        if (useFinish) {
            tap(popup->finishBtn);
            tap(popup->finishBtn);  // during the fade-out: the fade starts again, one answer
        } else {
            for (int i = 1; i <= 3; ++i) {
                popup->nextStep();
                advance(*popup, 0.1, 6);
                if (i < 3) {
                    EXPECT_TRUE(step(i - 1)->isHidden());
                    EXPECT_FALSE(step(i)->isHidden());
                    shown.push_back(i);
                }
            }
        }
        EXPECT_EQ(answers.calls, 0);  // fading out
        advance(*popup, Popup::kFadeOutSeconds, 3);
        EXPECT_EQ(answers.calls, 1);
        EXPECT_TRUE(answers.last.isNull());
        EXPECT_TRUE(popup->isHidden());
        EXPECT_EQ(shown, useFinish ? std::vector<int>{0} : std::vector<int>({0, 1, 2}));
        if (useFinish) { EXPECT_TRUE(step(1)->isHidden() && step(2)->isHidden()); }
        advance(*popup, 1.0, 10);
        EXPECT_EQ(answers.calls, 1);
    }
}

TEST_F(BaseNodeTest, ASceneWithoutTotalStepHasOneStepAndTheBackdropKeepsItsLookWhenPressed) {
    json scene = popupScene({stepNode({"x"}, "finishBtn")});
    scene["children"][0].erase("userData");
    writeScene("One", scene);
    auto popup = Popup::make("One");
    EXPECT_EQ(popup->totalStep, 1);
    ASSERT_TRUE(popup->background);
    EXPECT_TRUE(popup->background->muted);
    EXPECT_DOUBLE_EQ(popup->background->selectedAlpha, 0.5);
    EXPECT_DOUBLE_EQ(popup->background->normalAlpha, 0.5);
    ASSERT_TRUE(popup->background->didSelected);
    popup->background->didSelected(*popup->background);
    EXPECT_EQ(effects(), std::vector<std::string>{Popup::kBackgroundPressSound});
}

// Sound cues of a loop scene, in order, with the frame each one plays at.
struct CueCase {
    const char* name;
    std::vector<std::string> cues;
    std::vector<std::pair<std::string, int>> expected;  // file, frame of 1/16 s it plays in
    int wrongInputLines;
};
void PrintTo(const CueCase& c, std::ostream* os) { *os << c.name; }

class SoundCueTest : public PopupTest, public ::testing::WithParamInterface<CueCase> {};

TEST_P(SoundCueTest, PlaysTheCuesReadUpToTheFirstBadOne) {
    const CueCase& c = GetParam();
    json cues = json::object();
    for (size_t i = 0; i < c.cues.size(); ++i) cues[std::to_string(i)] = c.cues[i];
    writeScene("Loop", {{"class", "SKScene"},
                        {"children", {{{"class", "SKNode"}, {"name", "mainNode"},
                                       {"userData", {{"totalTime", 10.0}}},
                                       {"children", {{{"class", "SKNode"}, {"name", "soundManager"},
                                                      {"userData", cues}}}}}}}});
    json step = stepNode({});
    step["children"].push_back({{"class", "SKNode"}, {"name", "loopNode"}, {"userData", {{"fileName", "Loop.sks"}}}});
    writeScene("Cues", popupScene({step}));
    auto popup = Popup::make("Cues");
    popup->showSupporter([](const Value&) {});
    advance(*popup, 0.2);
    std::vector<std::pair<std::string, int>> played;
    size_t seen = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        advance(*popup, kFrame);
        const auto now = effects();
        for (; seen < now.size(); ++seen) played.push_back({now[seen], frame});
    }
    // A cue due at time t plays in the frame that reaches t (frame 1 covers 0 to 1/16 s).
    EXPECT_EQ(played, c.expected);
    EXPECT_EQ(consoleLinesContaining("soundManager: --- WRONG INPUT ---"), c.wrongInputLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cues, SoundCueTest,
    ::testing::Values(
        CueCase{"inOrder", {"0,a.mp3,1", "0.5,b.mp3,0.5", "1.0,c.mp3,0.2"}, {{"a.mp3", 1}, {"b.mp3", 8}, {"c.mp3", 16}}, 0},
        CueCase{"backwards", {"0,a.mp3,1", "0.5,b.mp3,1", "0.2,c.mp3,1"}, {{"a.mp3", 1}, {"b.mp3", 8}}, 1},
        CueCase{"sameTime", {"0.3,a.mp3,1", "0.3,b.mp3,1"}, {{"a.mp3", 5}, {"b.mp3", 5}}, 0},
        CueCase{"negativeFirst", {"-0.1,a.mp3,1", "0.3,b.mp3,1"}, {}, 1},
        CueCase{"twoParts", {"0.1,a.mp3,1", "0.2,b.mp3", "0.3,c.mp3,1"}, {{"a.mp3", 2}}, 0},
        CueCase{"notANumber", {"0.1,a.mp3,1", "soon,b.mp3,1"}, {{"a.mp3", 2}}, 0},
        CueCase{"extraPartsAndNamesAsWritten", {"0.1, spaced name.mp3,0.5,ignored"}, {{" spaced name.mp3", 2}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The loop is rebuilt from its file every period, with its cues; a period shorter than a cue
// lets the runs overlap; the next step cancels every pending cue; with the sound off no cue is
// scheduled for that run.
TEST_F(BaseNodeTest, LoopRestartsEveryPeriodAndTheNextStepCancelsItsCues) {
    writeScene("Loop", {{"class", "SKScene"},
                        {"children", {{{"class", "SKNode"}, {"name", "mainNode"},
                                       {"userData", {{"totalTime", 2.0}}},
                                       {"children", {{{"class", "SKNode"}, {"name", "soundManager"},
                                                      {"userData", {{"0", "3,late.mp3,1"}}}},
                                                     {{"class", "SKNode"}, {"name", "content"}}}}}}}});
    json step0 = stepNode({});
    step0["children"].push_back({{"class", "SKNode"}, {"name", "loopNode"}, {"userData", {{"fileName", "Loop"}}}});
    writeScene("Looping", popupScene({step0, stepNode({})}));
    auto popup = Popup::make("Looping");
    popup->showSupporter([](const Value&) {});
    advance(*popup, 0.2);
    ASSERT_TRUE(popup->loopNode);
    std::weak_ptr<SKNode> firstRun = popup->loopNode->children().at(0);
    advance(*popup, 2.0, 32);  // the loop is rebuilt from its file at 2 s
    ASSERT_EQ(popup->loopNode->children().size(), 1u);
    EXPECT_TRUE(firstRun.expired());
    advance(*popup, 1.0, 16);  // 3 s after the first start
    EXPECT_EQ(effects(), std::vector<std::string>{"late.mp3"});
    advance(*popup, 1.0, 16);
    EXPECT_EQ(effects().size(), 1u);
    advance(*popup, 1.0, 16);  // 3 s after the second start: the runs overlap
    EXPECT_EQ(effects().size(), 2u);
    popup->nextStep();  // the cue of the run that started at 4 s goes with the step
    advance(*popup, 4.0, 64);
    EXPECT_EQ(effects().size(), 2u);
    EXPECT_FALSE(popup->loopNode);

    // Sound off when the loop starts: that run schedules nothing.
    QVLUserSetting::shared().setSoundEnabled(false);
    auto quiet = Popup::make("Looping");
    quiet->showSupporter([](const Value&) {});
    advance(*quiet, 0.2);
    QVLUserSetting::shared().setSoundEnabled(true);
    advance(*quiet, 4.9375, 79);  // the second run (2 s) hears the switch: its cue is due at 5 s
    EXPECT_EQ(effects().size(), 2u);
    advance(*quiet, kFrame);
    EXPECT_EQ(effects().size(), 3u);
}

// A popup that cannot show a step ends at once, without a result, with one line of its own, so
// whoever waits for it goes on.
TEST_F(BaseNodeTest, AnIncompletePopupEndsAtOnceWithoutAResult) {
    writeScene("NoMain", {{"class", "SKScene"}, {"children", {{{"class", "SKNode"}, {"name", "other"}}}}});
    writeScene("NoSecondStep", [] {
        json s = popupScene({stepNode({"a"})});
        s["children"][0]["userData"]["totalStep"] = 2;
        return s;
    }());
    for (const char* file : {"Missing.sks", "NoMain", "NoSecondStep"}) {
        SCOPED_TRACE(file);
        Console::clear();
        auto popup = Popup::make(file);
        Answers answers;
        popup->showSupporter(answers.action());
        if (std::string(file) == "NoSecondStep") {
            advance(*popup, 0.2);
            advance(*popup, 0.1, 6);
            EXPECT_EQ(answers.calls, 0);
            popup->nextStep();
        }
        EXPECT_EQ(answers.calls, 1);
        EXPECT_TRUE(answers.last.isNull());
        EXPECT_TRUE(popup->isHidden());
        EXPECT_EQ(consoleLinesContaining("QVLGameSupporterBaseNode: "), 1);
        EXPECT_FALSE(popup->hasActions());
    }
}

}  // namespace
