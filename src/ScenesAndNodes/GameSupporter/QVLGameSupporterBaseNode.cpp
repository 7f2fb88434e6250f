/*
 * Carries one popup from its scene file to a single answer. build moves the content out of the
 * loaded scene and has the buttons wired; showSupporter fades it in and calls nextStep, which
 * reveals a step, starts its loop animation and hands its labels to the typing code. The buttons
 * appear once the text is out and lead back to nextStep or to hideSupporter. Both ways of ending,
 * with a fade or at once, meet in finishSupporter and callFinishAction. All steps share the
 * popup's action list, so nextStep must clear it before it starts anything new.
 */
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"

#include <charconv>
#include <string>
#include <system_error>
#include <utility>

#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"
#include "ScenesAndNodes/GameSupporter/UserCharacters.h"
#include "platform/app/AudioEngine.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/TextFields.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SceneLoader.h"
#include "player/QVLUserSetting.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr const char* kHoverKey = "hoverName";

bool soundOn() { return QVLUserSetting::shared().soundEnabled(); }

void playEffect(const std::string& file, float volume) {
    if (AudioEngine* engine = AudioEngine::shared()) engine->playEffect(file, 1, 0, volume, false);
}

// A whole text read as a number the way the C locale writes one; none for anything else
// (blanks included).
template <class T>
std::optional<T> parseNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "0.5s" yields a number but leaves
    // ptr short of the end and is refused; an out-of-range number is reported through ec.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::vector<std::string_view> splitAtCommas(std::string_view text) { return splitFields(text, ','); }

// The first n characters into out (its storage kept).
void joinFirst(const std::vector<std::string>& characters, size_t n, std::string& out) {
    out.clear();
    for (size_t i = 0; i < n && i < characters.size(); ++i) out += characters[i];
}

}  // namespace

QVLGameSupporterBaseNode::~QVLGameSupporterBaseNode() { Console::line("deinit QVLGameSupporterBaseNode"); }

// ---- Building -------------------------------------------------------------------------------

void QVLGameSupporterBaseNode::build(std::string_view fileNamed) {
    fileNamed_ = std::string(fileNamed);
    if (SKNodePtr scene = SceneLoader::loadNode(fileNamed)) {
        // Collected first: each conversion replaces a label in its parent.
        for (const SKNodePtr& node : scene->findAll(".//SKLabelNode")) {
            if (auto label = std::dynamic_pointer_cast<SKLabelNode>(node)) convertDropShadowIfNeed(label, "shadowConfig");
        }
        if (SKNodePtr content = scene->childNode("mainNode")) {
            // The scene is local to this call, so the content has to move under the popup to
            // outlive it; detaching comes first, as a node can have only one parent.
            content->removeFromParent();
            addChild(content);
            content->setPaused(false);
            mainNode = content;
        } else {
            // Only noted here, since no finish action has been given yet: showSupporter reads
            // missing_ and ends the popup then.
            missing_ = "mainNode";
        }
    } else {
        missing_ = "its scene file";
    }
    // Runs even after a failed load: mainNode is then still the empty node it was initialised
    // with, so the lookups below it find nothing instead of meeting null.
    setUpSupporterNodes();
    Console::line("Init QVLGameSupporterBaseNode");
}

// Reached through make(), after construction, so a subclass's override is the one that runs and
// weakly() has a shared owner to refer to.
void QVLGameSupporterBaseNode::setUpSupporterNodes() {
    if (auto bg = std::dynamic_pointer_cast<ZPButton>(childNode(".//bg"))) {
        bg->muted = true;
        bg->setUpWithHoverKey(kHoverKey, [] {});
        bg->didSelected = [](ZPButton&) {
            if (soundOn()) playEffect(kBackgroundPressSound, kBackgroundPressVolume);
        };
        // A press must not change how the backdrop looks.
        bg->selectedAlpha = bg->alpha();
        bg->normalAlpha = bg->alpha();
        background = bg;
    }
    if (auto finish = std::dynamic_pointer_cast<ZPButton>(childNode(".//finishBtn"))) {
        finish->setUpWithHoverKey(kHoverKey, weakly([](QVLGameSupporterBaseNode& p) { p.hideSupporter(); }));
        finish->setHidden(true);
        finishBtn = finish;
    }
    // The buttons of all steps are shown and hidden as one list; a button inside a hidden step
    // stays out of sight even while the list is shown.
    for (const SKNodePtr& node : findAll(".//nextBtn")) {
        auto next = std::dynamic_pointer_cast<ZPButton>(node);
        if (!next) continue;
        next->setUpWithHoverKey(kHoverKey, weakly([](QVLGameSupporterBaseNode& p) { p.nextStep(); }));
        next->setHidden(true);
        nextButtons.push_back(next);
    }
    if (const DictionaryPtr data = mainNode->userDataIfAny()) {
        // A missing or non-integer totalStep leaves the default of 1; zero or less makes the first
        // nextStep end the popup.
        if (const Value* steps = data->find("totalStep"); steps && steps->isInteger())
            totalStep = static_cast<int>(*steps->asInteger());
    }
    for (int i = 0; i < totalStep; ++i) {
        if (SKNodePtr step = mainNode->childNode(".//step" + std::to_string(i))) step->setHidden(true);
    }
}

// ---- Showing and steps ----------------------------------------------------------------------

void QVLGameSupporterBaseNode::showSupporter(FinishAction action) {
    // Stored before the check below, so that an early end can deliver its answer; it does so
    // before showSupporter returns.
    finishAction = std::move(action);
    if (!missing_.empty()) {
        endForMissing(missing_);
        return;
    }
    setHidden(false);
    setAlpha(0);
    run(SKAction::fadeIn(kFadeInSeconds), weakly([](QVLGameSupporterBaseNode& p) {
            // nextStep counts up before it looks for a step, so -1 makes it open step0.
            p.stepIndex = -1;
            p.nextStep();
        }));
}

void QVLGameSupporterBaseNode::nextStep() {
    // Drops the old step's typing, loop restart, sound cues and pop-in wait. Left running, they
    // would act on the new step, because the label and loop fields are reused.
    removeAllActions();
    ++stepIndex;
    // With a totalStep of 3 the steps are 0, 1 and 2, and the call that brings stepIndex to 3 ends
    // the popup.
    if (stepIndex >= totalStep) {
        hideSupporter();
        return;
    }
    if (finishBtn) finishBtn->setHidden(true);
    for (const auto& next : nextButtons) next->setHidden(true);
    if (SKNodePtr previous = mainNode->childNode(".//step" + std::to_string(stepIndex - 1))) {
        previous->setHidden(true);
        previous->removeAllActions();
    }
    const std::string stepName = "step" + std::to_string(stepIndex);
    SKNodePtr step = mainNode->childNode(".//" + stepName);
    if (!step) {
        endForMissing(stepName);
        return;
    }
    step->setHidden(false);
    // Cleared first, so that a step without a loop, or whose holder names no file, makes
    // playLoopScene return at once instead of replaying the last step's animation.
    loopNode = nullptr;
    if (SKNodePtr holder = step->childNode(".//loopNode")) {
        if (const DictionaryPtr data = holder->userDataIfAny()) {
            if (auto file = data->text("fileName")) {
                loopNode = holder;
                loopNode_FileNamed = *file;
            }
        }
    }
    playLoopScene();
    startStepText(step);
}

void QVLGameSupporterBaseNode::playLoopScene() {
    if (!loopNode) return;
    // Each round loads the animation afresh, so it starts from its first state. A file that cannot
    // be loaded or lacks its mainNode leaves the holder empty, and the return below books no
    // further round.
    loopNode->removeAllChildren();
    SKNodePtr scene = SceneLoader::loadNode(loopNode_FileNamed);
    SKNodePtr content = scene ? scene->childNode(".//mainNode") : nullptr;
    if (!content) return;
    content->removeFromParent();
    loopNode->addChild(content);
    content->setPaused(false);
    scheduleSoundCues();
    double period = kDefaultLoopSeconds;
    if (const DictionaryPtr data = content->userDataIfAny()) {
        // A period of no length would rebuild the loop every frame: it keeps the default.
        if (auto seconds = data->number("totalTime"); seconds && *seconds > 0) period = *seconds;
    }
    run(SKAction::wait(period), weakly([](QVLGameSupporterBaseNode& p) { p.playLoopScene(); }));
}

void QVLGameSupporterBaseNode::scheduleSoundCues() {
    // The sound setting is read once a round: sound turned on halfway is heard from the next
    // round, and cues already booked play on after it is turned off.
    if (!soundOn() || !loopNode) return;
    SKNodePtr manager = loopNode->childNode(".//soundManager");
    const DictionaryPtr cues = manager ? manager->userDataIfAny() : nullptr;
    if (!cues) return;
    std::vector<SKActionPtr> chain;
    double previous = 0;
    // Entries are keyed "0", "1" and so on, each holding time, file and volume. The first missing
    // or malformed one ends the list, but the cues collected before it still play.
    for (int i = 0;; ++i) {
        const Value* entry = cues->find(std::to_string(i));
        if (!entry || !entry->isText()) break;
        const std::vector<std::string_view> parts = splitAtCommas(*entry->asText());
        if (parts.size() < 3) break;
        const auto time = parseNumber<double>(parts[0]);
        const auto volume = parseNumber<float>(parts[2]);
        if (!time || !volume) break;
        if (*time < previous) {
            Console::line("soundManager: --- WRONG INPUT ---");
            break;
        }
        // Cue times count from the start of the round, while a sequence needs the gaps: cues at
        // 0.5 and 1.25 become waits of 0.5 and 0.75.
        chain.push_back(SKAction::wait(*time - previous));
        // The parts are views into the cue's text, so the file name is copied for a closure that
        // runs later.
        chain.push_back(SKAction::run([file = std::string(parts[1]), gain = *volume] { playEffect(file, gain); }));
        previous = *time;
    }
    if (!chain.empty()) run(SKAction::sequence(std::move(chain)));
}

// ---- Typing ---------------------------------------------------------------------------------

void QVLGameSupporterBaseNode::startStepText(const SKNodePtr& step) {
    totalCharaters = 0;
    currentCharaters = 0;
    contentLabels.clear();
    labelCharacters_.clear();
    // Labels must be numbered without gaps: if contentLabel1 is missing, contentLabel2 is neither
    // blanked nor typed.
    for (int i = 0;; ++i) {
        auto label = std::dynamic_pointer_cast<SKLabelNode>(step->childNode(".//contentLabel" + std::to_string(i)));
        if (!label) break;
        const std::string full = label->text().value_or("");
        auto data = Dictionary::make();
        // Keeps the full text with the label, which is blanked below; this dictionary takes the
        // place of the label's earlier user data.
        data->set("originalText", Value(full));
        label->setUserData(data);
        labelCharacters_.push_back(splitUserCharacters(full));
        totalCharaters += static_cast<int>(labelCharacters_.back().size()) + 1;
        label->setText(std::string());
        contentLabels.push_back(label);
    }
    SKNodePtr board = step->childNode(".//contentBoard");
    if (board) board->setAlpha(0);

    std::optional<double> delay;
    if (const DictionaryPtr data = step->userDataIfAny()) delay = data->number("takingDelay");
    if (!delay) {
        if (board) board->setAlpha(1);
        typeNextCharacter();
        return;
    }
    // The three scalings share the delay equally: a takingDelay of 0.6 gives 0.2 seconds each to
    // reach 1.3, 0.8 and 1.0, with the fade-in done after 0.3.
    const double d = *delay;
    if (board) {
        board->setScale(0.4);
        auto up = SKAction::scaleTo(1.3, d / 3);
        up->setTimingMode(SKActionTimingMode::EaseOut);
        auto down = SKAction::scaleTo(0.8, d / 3);
        down->setTimingMode(SKActionTimingMode::EaseInEaseOut);
        auto settle = SKAction::scaleTo(1.0, d / 3);
        settle->setTimingMode(SKActionTimingMode::EaseInEaseOut);
        board->run(SKAction::group({SKAction::sequence({up, down, settle}), SKAction::fadeIn(d * 0.5)}));
    }
    std::weak_ptr<SKNode> weakBoard = board;
    run(SKAction::wait(d), weakly([weakBoard](QVLGameSupporterBaseNode& p) {
            if (auto b = weakBoard.lock()) b->setAlpha(1);
            p.typeNextCharacter();
        }));
}

// One call advances the count by one over all lines together. Lines "ab" and "cde" take 3 + 4 = 7
// ticks: tick 3 adds nothing, a short pause after "ab"; tick 4 leaves 1 for the second line and
// shows "c"; tick 7 is the pause after "cde". The call after that shows the buttons. An empty line
// still costs one tick.
void QVLGameSupporterBaseNode::typeNextCharacter() {
    auto showButtons = [this] {
        if (finishBtn) finishBtn->setHidden(false);
        for (const auto& next : nextButtons) next->setHidden(false);
    };
    if (contentLabels.empty() || currentCharaters >= totalCharaters) {
        removeActionForKey(kTypingAction);
        showButtons();
        return;
    }
    ++currentCharaters;
    size_t n = static_cast<size_t>(currentCharaters);
    for (size_t k = 0; k < contentLabels.size(); ++k) {
        const std::vector<std::string>& characters = labelCharacters_[k];
        const size_t length = characters.size();
        joinFirst(characters, std::min(n, length), typed_);
        // Sets the text only when it differs, so finished lines and pause ticks leave their labels
        // untouched.
        if (const auto& text = contentLabels[k]->text(); !text || *text != typed_) contentLabels[k]->setText(typed_);
        // A count within length + 1 ends in this line, so the lines after it are still blank and
        // need no work.
        if (k + 1 == contentLabels.size() || n <= length + 1) break;
        n -= length + 1;
    }
    // The next character a tick after this one (measured from the next frame on, as a wait run
    // now would be), by one action for the whole text: a frame between characters makes nothing.
    if (actionForKey(kTypingAction)) return;
    // Only a step's first call gets this far, since nextStep cleared the old action; calls made by
    // the action itself have returned above.
    typedAt_ = 0;
    run(SKAction::customAction(kTypingForeverSeconds, [](SKNode& node, double elapsed) {
            auto& popup = static_cast<QVLGameSupporterBaseNode&>(node);
            if (elapsed - popup.typedAt_ < kTypingTickSeconds - kTypingTickEpsilon) return;
            // Keeps the frame's time rather than the moment the tick was due, so a slow frame
            // types one character and missed ticks are not made up.
            popup.typedAt_ = elapsed;
            popup.typeNextCharacter();
        }),
        std::string(kTypingAction));
}

// ---- Ending ---------------------------------------------------------------------------------

void QVLGameSupporterBaseNode::hideSupporter() {
    // Also drops a fade-out under way, so a repeated call fades again from the present alpha.
    removeAllActions();
    run(SKAction::fadeOut(kFadeOutSeconds), weakly([](QVLGameSupporterBaseNode& p) {
            p.setHidden(true);
            p.finishSupporter();
        }));
}

void QVLGameSupporterBaseNode::finishSupporter() { callFinishAction(Value()); }

void QVLGameSupporterBaseNode::callFinishAction(const Value& result) {
    if (finished_) return;
    // Set before the call, so an end triggered from inside the action is already ignored. It is
    // never cleared: a popup answers once in its life.
    finished_ = true;
    const FinishAction action = finishAction;  // the action may drop this popup
    if (action) action(result);
}

void QVLGameSupporterBaseNode::endAtOnce() {
    removeAllActions();
    setHidden(true);
    // Being virtual, this gives the subclass's kind of answer even here: the continue offer still
    // reports its Boolean.
    finishSupporter();
}

void QVLGameSupporterBaseNode::endForMissing(std::string_view what) {
    Console::line("QVLGameSupporterBaseNode: " + fileNamed_ + " has no " + std::string(what) +
                  "; the popup ends at once");
    endAtOnce();
}
