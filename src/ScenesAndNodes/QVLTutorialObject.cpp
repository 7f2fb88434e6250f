/*
 * Plays the tutorial one page at a time, with stepIndex as the shared position. A page is loaded,
 * faded in and given a timer; the timer or a button changes stepIndex and calls leaveStep, which
 * fades the page out and then calls showStep for the new index. An index equal to numberOfSteps,
 * or one whose page cannot be loaded, leads to the finish layer, from where the player completes
 * or replays the tutorial. Timers and sound cues run as actions on the page's own nodes, so
 * stopping the page cancels them.
 */
#include "ScenesAndNodes/QVLTutorialObject.h"

#include <cmath>
#include <cstdlib>

#include "ScenesAndNodes/QVLHomeObject.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "libs_oxmira/ZPFakeButton.h"
#include "platform/app/AudioEngine.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/TextFields.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserSetting.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr const char* kHoverKey = "hoverName";
constexpr float kUICoverZ = 2;
constexpr float kPageButtonCoverZ = 10;
constexpr float kPageZ = 1;
constexpr double kFinishFadeSeconds = 0.2;
// Equals two of the 0.2 second fades, so the scaling starts when the steps have faded out and the
// finish layer has faded in.
constexpr double kFinishScaleDelay = 0.4;
constexpr double kRestartSeconds = 0.1;

// A whole-string number ("1.5", " 2 "); none for anything else.
std::optional<double> parseNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // strtod skips leading blanks itself and leaves end at the start when it finds no number.
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    // Leftover text such as the "x" in "1.5x" rejects the whole string. The finite check is needed
    // because strtod also accepts "inf" and "nan".
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<std::string> splitCommas(const std::string& text) { return splitFieldsCopied(text, ','); }

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // For " tap.wav " the first kept index is 1 and the last is 7, so 7 - 1 + 1 = 7 characters
    // remain. Blank text has already returned above.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// ---- Set-up ------------------------------------------------------------------------------------

void QVLTutorialObject::initUI() {
    if (didInitUI) return;
    didInitUI = true;
    QVLObject::initUI();
    objectType = QVLObjectType::tutorial;
    haveMoveInAction = false;
    haveMoveOutAction = true;

    // Weak for the buttons' sake: they keep the actions, and a strong pointer would tie the screen
    // to its own children.
    const auto weak = weakTutorial();
    auto action = [weak](void (QVLTutorialObject::*step)()) {
        return [weak, step] {
            if (auto self = weak.lock()) ((*self).*step)();
        };
    };
    // The button must not be null, so callers check first. A coverZ of 0 means no cover, as for
    // the finish layer's buttons.
    auto wire = [&](const std::shared_ptr<ZPButton>& button, void (QVLTutorialObject::*step)(), float coverZ) {
        button->setUpWithHoverKey(kHoverKey, action(step));
        if (coverZ > 0)
            if (auto cover = ZPFakeButton::make(button)) cover->setZPosition(coverZ);
    };

    if (uiNode) {
        if (auto home = uiNode->childNodeAs<ZPButton>("Tutorial_Btn_Home")) wire(home, &QVLTutorialObject::leaveToHome, kUICoverZ);
        if (auto skip = uiNode->childNodeAs<ZPButton>("Tutorial_Btn_Skip")) wire(skip, &QVLTutorialObject::skipTapped, kUICoverZ);
    }
    if ((backBtn = childNodeAs<ZPButton>("//Tutorial_Btn_Back"))) {
        wire(backBtn, &QVLTutorialObject::backTapped, kPageButtonCoverZ);
        // Both page buttons stay hidden until showStep knows which of them the current step needs.
        backBtn->setHidden(true);
    }
    if ((nextBtn = childNodeAs<ZPButton>("//Tutorial_Btn_Next"))) {
        wire(nextBtn, &QVLTutorialObject::nextTapped, kPageButtonCoverZ);
        nextBtn->setHidden(true);
    }
    if ((dotNode = childNode("dotNode"))) {
        if (auto dot = dotNode->childNode("tempDot")) {
            // The sample dot gives the spacing by its distance from the centre, on either side,
            // and names the two textures. It has to be read here because setUpDots removes it with
            // the other children.
            dotDistant = std::fabs(dot->position().x);
            if (auto data = dot->userDataIfAny()) {
                dotEmptyTextureName = data->text("empty").value_or("");
                dotFullTextureName = data->text("full").value_or("");
            }
        }
    }
    if ((finishLayer = childNode("finishLayer"))) {
        if (auto play = finishLayer->childNodeAs<ZPButton>("Tutorial_FinishLayer_Btn_Play"))
            wire(play, &QVLTutorialObject::completeTutorial, 0);
        if (auto replay = finishLayer->childNodeAs<ZPButton>("Tutorial_FinishLayer_Btn_RestartTutorial"))
            wire(replay, &QVLTutorialObject::restartTutorial, 0);
    }
    if (currentFinishNode) currentFinishNode->removeAllChildren();
}

// The duration is ignored: the screen appears in place and the completion runs before the call
// returns.
void QVLTutorialObject::moveIn(CGPoint target, double, Completion completion) {
    setHidden(false);
    setPosition(target);
    if (completion) completion();
}

void QVLTutorialObject::didPresent() {
    playBottomDust();
    // Undoes completeTutorial, which switches touches off on both buttons; without this they would
    // stay dead when the tutorial is presented again.
    if (backBtn) backBtn->setUserInteractionEnabled(true);
    if (nextBtn) nextBtn->setUserInteractionEnabled(true);
    stepIndex = 0;
    showStep(true);
}

// ---- Buttons -----------------------------------------------------------------------------------

void QVLTutorialObject::leaveToHome() {
    if (!isPresenting) return;
    // Without this the page's timer would go on changing steps after the player has left.
    // combackAction is not called on this way out.
    stopCurrentPage();
    auto scene = QVLMainScene::shared();
    if (scene && scene->mainNode && scene->homeNode) scene->mainNode->presentObject(scene->homeNode);
}

void QVLTutorialObject::skipTapped() {
    if (!isPresenting) return;
    // completeTutorial logs its own event, so a skip is counted as both skipped and completed.
    Analytics::logEvent("tutorial_skipped ");
    completeTutorial();
}

void QVLTutorialObject::backTapped() {
    // Keeps stepIndex from going below 0.
    if (!isPresenting || stepIndex <= 0) return;
    // The index changes before leaveStep, because showStep reads it once the fade-out is over.
    --stepIndex;
    updateDots();
    leaveStep(false);
}

void QVLTutorialObject::nextTapped() {
    if (!isPresenting) return;
    // No upper limit is needed here: an index without a page ends at the finish layer, and
    // updateDots ignores one outside its range.
    ++stepIndex;
    updateDots();
    leaveStep(true);
}

// ---- Pages --------------------------------------------------------------------------------------

double QVLTutorialObject::pageNumber(const char* key, double fallback) const {
    // Reads the user data of whatever currentStepNode holds, so showStep calls this after storing
    // the new page and leaveStep before the old one is replaced. A missing entry or one that is
    // not a number gives the fallback.
    if (!currentStepNode) return fallback;
    auto data = currentStepNode->userDataIfAny();
    if (!data) return fallback;
    const Value value = data->get(key);
    if (!value.isNumber()) return fallback;
    return *value.asNumber();
}

void QVLTutorialObject::stopCurrentPageSounds() {
    if (!currentStepNode) return;
    // Cancels the cues that are still waiting. An effect already handed to the audio engine is not
    // stopped here.
    if (auto sounds = currentStepNode->childNode("soundManager")) sounds->removeAllActions();
}

void QVLTutorialObject::stopCurrentPage() {
    if (!currentStepNode) return;
    // Drops the page's timer and fades. Removing a node's actions does not reach its children,
    // hence the separate call for the sound node.
    currentStepNode->removeAllActions();
    stopCurrentPageSounds();
}

void QVLTutorialObject::showStep(bool forward) {
    // With four steps, index 0 hides the back button and index 3 hides the next button.
    if (backBtn) backBtn->setHidden(stepIndex < 1);
    if (nextBtn) nextBtn->setHidden(stepIndex >= numberOfSteps - 1);
    if (stepIndex == numberOfSteps) {
        showFinishLayer();
        return;
    }
    SKNodePtr page;
    if (modeTutorial) {
        if (auto data = modeTutorial->userDataIfAny()) {
            // Index 2 looks up the key "step2", whose text names the scene file to load.
            if (auto file = data->text("step" + std::to_string(stepIndex))) {
                if (auto content = SceneLoader::loadNode(*file)) page = content->childNode("mainNode");
            }
        }
    }
    // A break anywhere in the chain ends here: no modeTutorial, no entry, no file or no
    // "mainNode". Past this point modeTutorial is therefore known to be set.
    if (!page) {
        showFinishLayer();
        return;
    }
    // The page still belongs to the loaded content, and a node can have one parent at a time, so
    // it must be detached before it is added.
    page->removeFromParent();
    page->setZPosition(kPageZ);
    page->setPaused(false);
    modeTutorial->addChild(page);
    if (currentStepNode) currentStepNode->removeFromParent();
    currentStepNode = page;
    // Cue times count from here, the start of the fade-in, and not from the moment the page is
    // fully visible.
    playStepSounds();

    const double fadeIn = pageNumber(forward ? "next_fadeInTime" : "back_fadeInTime", kDefaultFadeSeconds);
    double stay = pageNumber("totalTime", kDefaultStaySeconds);
    page->setAlpha(0);
    page->setPosition({0, 0});
    if (fadeIn > 0) {
        page->run(SKAction::fadeIn(fadeIn));
        // The fade is added on top of the stay: a totalTime of 5 with a fade of 0.5 makes the page
        // leave after 5.5 seconds.
        stay += fadeIn;
    } else {
        page->setAlpha(1);
    }
    updateDots();
    const auto weak = weakTutorial();
    // The timer runs on the page, so stopCurrentPage cancels it when a button is faster and the
    // step is not advanced twice.
    page->run(SKAction::sequence({SKAction::wait(stay), SKAction::run([weak] {
                                      auto self = weak.lock();
                                      if (!self) return;
                                      ++self->stepIndex;
                                      self->updateDots();
                                      self->leaveStep(true);
                                  })}));
}

// Expects stepIndex to hold the new step already. The flag picks the fade keys for the direction
// and is passed on to showStep.
void QVLTutorialObject::leaveStep(bool forward) {
    if (!currentStepNode) {
        showStep(forward);
        return;
    }
    // Must come before the fade-out starts, as it clears the page's actions and would remove the
    // fade too.
    stopCurrentPage();
    const double fadeOut = pageNumber(forward ? "next_fadeOutTime" : "back_fadeOutTime", kDefaultFadeSeconds);
    SKNodePtr page = currentStepNode;
    if (fadeOut <= 0) {
        page->removeFromParent();
        showStep(forward);
        return;
    }
    const auto weak = weakTutorial();
    // The next page is shown after the old one has faded and left the tree, so the two do not
    // overlap.
    page->run(SKAction::sequence({SKAction::fadeOut(fadeOut), SKAction::removeFromParent()}), [weak, forward] {
        if (auto self = weak.lock()) self->showStep(forward);
    });
}

void QVLTutorialObject::setUpDots() {
    if (!dotNode) return;
    dotNode->removeAllChildren();
    dots.clear();
    for (int i = 0; i < numberOfSteps; ++i) {
        auto dot = SKSpriteNode::withImageNamed(dotEmptyTextureName);
        // Centres the row on dotNode: four dots spaced 20 apart land at -30, -10, 10 and 30.
        dot->setPosition({i * dotDistant - (numberOfSteps - 1) * dotDistant / 2, 0});
        dotNode->addChild(dot);
        dots.push_back(dot);
    }
}

void QVLTutorialObject::updateDots() {
    // Past the last step the dots keep their look, so the last one stays full while the finish
    // layer comes up. An empty row also returns here.
    if (stepIndex < 0 || stepIndex >= static_cast<int>(dots.size())) return;
    for (size_t i = 0; i < dots.size(); ++i) {
        const std::string& name = static_cast<int>(i) == stepIndex ? dotFullTextureName : dotEmptyTextureName;
        dots[i]->setTexture(SKTexture::imageNamed(name));
    }
}

// ---- Sound cues ----------------------------------------------------------------------------------

std::vector<QVLTutorialObject::SoundCue> QVLTutorialObject::readSoundCues(const SKNode& soundManager) {
    std::vector<SoundCue> cues;
    auto data = soundManager.userDataIfAny();
    if (!data) return cues;
    // Cues are stored under "0", "1", "2" and so on. The first key that is missing, not text or
    // malformed ends the list, and the cues read before it are kept.
    for (int i = 0;; ++i) {
        const auto text = data->text(std::to_string(i));
        if (!text || !data->get(std::to_string(i)).isText()) break;
        const auto parts = splitCommas(*text);
        // "1.5, tap.wav, 0.8" becomes 1.5 seconds, "tap.wav" and volume 0.8. Fields after the
        // third are ignored.
        if (parts.size() < 3) break;
        const auto seconds = parseNumber(parts[0]);
        const auto volume = parseNumber(parts[2]);
        if (!seconds || !volume) break;
        // Times must not go backwards, because playStepSounds turns them into waits and a drop
        // would give a negative one. Equal times are allowed and play together.
        if (!cues.empty() && *seconds < cues.back().seconds) {
            Console::line("soundManager: --- WRONG INPUT ---");
            break;
        }
        cues.push_back({*seconds, trimmed(parts[1]), *volume});
    }
    return cues;
}

void QVLTutorialObject::playStepSounds() {
    // The sound setting is checked once as the page starts; cues already queued do not look at it
    // again.
    if (!QVLUserSetting::shared().soundEnabled() || !currentStepNode) return;
    auto sounds = currentStepNode->childNode("soundManager");
    if (!sounds) return;
    std::vector<SKActionPtr> steps;
    double previous = 0;
    for (const SoundCue& cue : readSoundCues(*sounds)) {
        // Cue times are absolute while waits add up, so the difference is used: cues at 1, 1.5 and
        // 4 seconds give waits of 1, 0.5 and 2.5.
        steps.push_back(SKAction::wait(cue.seconds - previous));
        previous = cue.seconds;
        const std::string file = cue.file;
        const float volume = static_cast<float>(cue.volume);
        steps.push_back(SKAction::run([file, volume] {
            if (auto engine = AudioEngine::shared()) engine->playEffect(file, 1, 0, volume, false);
        }));
    }
    // Runs on the "soundManager" node, which is where stopCurrentPageSounds clears it.
    if (!steps.empty()) sounds->run(SKAction::sequence(std::move(steps)));
}

// ---- Finish, complete, replay -----------------------------------------------------------------------

void QVLTutorialObject::showFinishLayer() {
    stopCurrentPageSounds();
    if (backBtn) backBtn->setHidden(true);
    if (nextBtn) nextBtn->setHidden(true);
    originXScale = kFinishXScale;
    originYScale = kFinishYScale;
    // The steps fade out over 0.2 seconds while the finish layer waits for that long, then fades
    // in until 0.4. hide() leaves the node hidden with alpha 0, so restartTutorial has to reset
    // both.
    if (allStepsNode) allStepsNode->run(SKAction::sequence({SKAction::fadeOut(kFinishFadeSeconds), SKAction::hide()}));
    if (finishLayer) {
        finishLayer->setHidden(false);
        finishLayer->setAlpha(0);
        finishLayer->run(SKAction::sequence({SKAction::wait(kFinishFadeSeconds), SKAction::fadeIn(kFinishFadeSeconds)}));
    }
    // The scaling runs from 0.4 to 0.6 seconds, and the dust and sound follow when it ends.
    const auto weak = weakTutorial();
    run(SKAction::sequence({SKAction::wait(kFinishScaleDelay),
                            SKAction::scaleXTo(originXScale, originYScale, kFinishFadeSeconds)}),
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->playBottomDust();
            QVLSoundManager::playSound(QVLSoundType::place, Value(2));
        });
}

void QVLTutorialObject::completeTutorial() {
    // Skip comes here in the middle of a page, so the timer and cues must be stopped before
    // combackAction takes over.
    stopCurrentPage();
    if (backBtn) backBtn->setUserInteractionEnabled(false);
    if (nextBtn) nextBtn->setUserInteractionEnabled(false);
    if (combackAction) combackAction();
    Analytics::logEvent("tutorial_completed");
}

void QVLTutorialObject::restartTutorial() {
    if (backBtn) backBtn->setHidden(true);
    if (nextBtn) nextBtn->setHidden(true);
    if (finishLayer) finishLayer->setHidden(true);
    if (allStepsNode) {
        // Unhidden but still transparent, so that the steps fade in instead of popping up.
        allStepsNode->setHidden(false);
        allStepsNode->setAlpha(0);
        allStepsNode->run(SKAction::fadeIn(kRestartSeconds));
    }
    originXScale = 1;
    originYScale = 1;
    Analytics::logEvent("tutorial_replayed");
    const auto weak = weakTutorial();
    // The first page waits until the scale is back at 1. Starting sooner would run its timer and
    // sound cues during the change.
    run(SKAction::scaleXTo(1, 1, kRestartSeconds), [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->playBottomDust();
        self->stepIndex = 0;
        // Rebuilds the row with empty dots; showStep then fills the first one through updateDots,
        // so the index is reset before both.
        self->setUpDots();
        self->showStep(true);
    });
}
