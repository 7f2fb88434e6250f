/*
 * Turns a score into a rank with a progress fraction, and shows such a pair as two bars and up to
 * three medals. The node keeps the current and the best standing apart; its target is the check
 * point after the best one, and the gap between current rank and target decides what bars and
 * medals show. While an unlock animation runs, new values are only recorded, and the end of the
 * animation draws them.
 */
#include "libs_oxmira/Ranking/Ranking.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "OtherScripts/SpringActions.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKTexture.h"
#include "zpsdk/ZPButton.h"
#include "zpsdk/ZPProgressBar.h"

// ---- RankingSystem

std::shared_ptr<RankingSystem> RankingSystem::make(std::vector<RankingCheckPoint> checkPoints,
                                                   std::optional<MedalImageNameManager> names) {
    // Progress is measured between two neighbouring check points, so fewer than two give no system
    // and the caller gets null.
    if (checkPoints.size() < 2) return nullptr;
    std::shared_ptr<RankingSystem> system(new RankingSystem);
    system->allRankingCheckPoint = std::move(checkPoints);
    system->medalImageNameManager = std::move(names);
    return system;
}

// The scan stops at the first check point above the score, so check points must be in ascending
// order. With scores 0, 100 and 300, a score of 150 gives rank 1 and (150 - 100) / 200 = 0.25; 300
// or more gives rank 2 and 1.0, as nothing follows.
std::pair<int, double> RankingSystem::rankAndProgress(long long score) const {
    const auto& cp = allRankingCheckPoint;
    if (cp.empty()) return {0, 0.0};
    const int last = static_cast<int>(cp.size()) - 1;
    int i = 0;
    for (int j = 1; j <= last; ++j) {
        if (score >= cp[j].score) i = j;
        else break;
    }
    if (i == last) return {i, 1.0};
    const double span = static_cast<double>(cp[i + 1].score - cp[i].score);
    // Two check points at one score leave no way between them: the next one counts as reached.
    if (!(span > 0)) return {i, 1.0};
    return {i, static_cast<double>(score - cp[i].score) / span};
}

// ---- RankingMedal

std::string RankingMedal::percentageText(double percent) {
    // The result becomes part of a texture name, so image names must follow this form: 25.7 gives
    // "25", 0.5 gives "0.5".
    if (percent >= 1) return std::to_string(static_cast<long long>(percent));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", percent);
    return buf;
}

void RankingMedal::setImage(const std::string& name) {
    auto tex = SKTexture::imageNamed(name);
    setTexture(tex);
    if (tex) setSize(tex->size());
}

void RankingMedal::setUpMedal(const RankingCheckPoint& checkPoint, bool reached, bool enabled,
                              const MedalImageNameManager& names) {
    setUpWithNames(checkPoint, reached, enabled,
                   {names.texturePrefix, names.textureGrayScaleEnable, names.lightEffectName});
}

void RankingBigMedal::setUpMedal(const RankingCheckPoint& checkPoint, bool reached, bool enabled,
                                 const MedalImageNameManager& names) {
    setUpWithNames(checkPoint, reached, enabled,
                   {names.bigMedalPrefix, names.bigMedalGrayScaleEnable, names.bigLightEffectName});
}

void RankingMedal::setUpWithNames(const RankingCheckPoint& checkPoint, bool reached, bool enabled,
                                  const MedalNames& names) {
    const std::string percent = percentageText(checkPoint.precentOfPeople);
    // With prefix "Medal" and 5 percent the names are "Medal5" and "Medal5Gray". Without a gray
    // name, setEnable grays the medal with the shader instead.
    textureName = names.prefix + percent;
    if (names.grayScaleEnable) grayTextureName.reset();
    else grayTextureName = names.prefix + percent + "Gray";
    lightEffectName = names.lightEffectName;
    // The opposite first, so that setEnable always applies the look.
    enable_ = !enabled;
    setEnable(reached, enabled);
    if (enabled) {
        // Must follow setEnable, which ends by setting the scale to 1; the spring then grows the
        // medal from nothing.
        setScale(0);
        run(SpringAction::scaleTo(1.0, 2.0, 0, 0.15, 0.7));
    } else {
        setScale(1);
    }
}

// Gives one of three looks: plain when reached and enabled, blended 40 percent towards black when
// only reached, gray when not reached.
void RankingMedal::setEnable(bool reached, bool enabled) {
    if (enabled == enable_) return;
    if (!texture()) setImage(textureName);
    if (reached) {
        setImage(textureName);
        if (!grayTextureName) setShader(nullptr);
        setColorBlendFactor(enabled ? 0 : 0.4);
        setColor(enabled ? UIColor::white() : UIColor::black());
    } else {
        setColorBlendFactor(0);
        if (grayTextureName) setImage(*grayTextureName);
        else setShader(rankingGrayScaleShader());
    }
    setScale(1);
    enable_ = enabled;
}

// With a completion the light makes three turns of 120 degrees, one second each, so the completion
// comes after one full circle. Without one the light stays and turns for good.
void RankingMedal::playUnlockAnimation(std::function<void()> completion) {
    setEnable(true, true);
    auto light = SKSpriteNode::withImageNamed(lightEffectName);
    light->setZPosition(-0.001);
    light->setScale(1);
    light->setBlendMode(SKBlendMode::Add);
    addChild(light);
    auto turn = SKAction::rotateBy(2 * std::numbers::pi / 3, 1.0);
    if (completion) {
        // The light holds this action, so a strong pointer to the light or to its parent medal
        // would form a cycle.
        std::weak_ptr<SKNode> weakMedal = self();
        std::weak_ptr<SKNode> weakLight = light;
        light->run(SKAction::sequence(
            {SKAction::repeat(turn, 3), SKAction::run([weakMedal, weakLight, completion] {
                 if (auto l = weakLight.lock()) l->removeFromParent();
                 if (auto m = weakMedal.lock()) m->setScale(1);
                 completion();
             })}));
    } else {
        light->run(SKAction::repeatForever(turn));
    }
    setScale(0);
    run(SpringAction::scaleTo(1.5, 2.0, 0, 0.15, 0.7));
}

// ---- RankingNode

int RankingNode::targetIndex() const {
    auto system = rankingSystem.lock();
    // One past the best rank, capped at the last: with four check points, best 1 gives 2 and best
    // 3 gives 3.
    const int last = system ? static_cast<int>(system->allRankingCheckPoint.size()) - 1 : 0;
    return bestRanking < last ? bestRanking + 1 : bestRanking;
}

// The pointer leads into the system's own vector, so use it at once and don't store it. Null means
// no system or an index out of range.
const RankingCheckPoint* RankingNode::checkPoint(int index) const {
    auto system = rankingSystem.lock();
    if (!system || index < 0 || index >= static_cast<int>(system->allRankingCheckPoint.size())) return nullptr;
    return &system->allRankingCheckPoint[static_cast<size_t>(index)];
}

void RankingNode::updateRanking(int rank, double progress, double durationSeconds) {
    // Kept from before the update below, since it alone tells a first-time rank from one regained.
    const int previousBest = bestRanking;
    if (rank > bestRanking || (rank == bestRanking && progress > bestProgress)) {
        bestRanking = rank;
        bestProgress = progress;
    }
    // The best standing is already raised here, so a rank gained during the animation gets no
    // animation of its own.
    if (isUnlocking) {
        currentRanking = rank;
        currentProgress = progress;
        return;
    }
    if (rank != currentRanking) {
        if (currentProgressBar) currentProgressBar->setProgress(0, 0);
        if (previousBest >= rank && rank > currentRanking && nextRankingAction) nextRankingAction(false);
        currentRanking = rank;
        currentProgress = progress;
        if (rank > previousBest) {
            if (nextRankingAction) nextRankingAction(true);
            if (currentProgressBar) currentProgressBar->setProgress(1.0, durationSeconds);
            // Set before the animation starts, because without a target medal finish runs at once
            // and must be the one to clear it.
            isUnlocking = true;
            std::weak_ptr<SKNode> weakSelf = self();
            auto finish = [weakSelf] {
                auto node = std::dynamic_pointer_cast<RankingNode>(weakSelf.lock());
                if (!node) return;
                // Cleared first, or the updateRanking call below would return early and leave the
                // current bar undrawn. The medals are refreshed only now, so the target medal kept
                // showing the rank being unlocked.
                node->isUnlocking = false;
                node->refreshMedals();
                node->updateRanking(node->currentRanking, node->currentProgress, 0);
                node->updateBestBar(0);
            };
            if (targetRankMedal) targetRankMedal->playUnlockAnimation(finish);
            else finish();
            return;
        }
        refreshMedals();
        updateBestBar(durationSeconds);
    } else if (progress < currentProgress) {
        updateBestBar(durationSeconds);
    }
    currentRanking = rank;
    currentProgress = progress;
    updateCurrentBar(durationSeconds);
}

// Current rank equals target only at the last check point, where the bar is full. Further back
// than one step, the way to the next check point fills just the first checkpointRatio of the bar;
// were that 0.5, progress 0.4 would show as 0.2.
void RankingNode::updateCurrentBar(double durationSeconds) {
    if (!currentProgressBar) return;
    const int c = currentRanking, target = targetIndex();
    if (c == target) currentProgressBar->setProgress(1.0, 0);
    else if (c < target - 1) currentProgressBar->setProgress(currentProgress * checkpointRatio, durationSeconds);
    else currentProgressBar->setProgress(currentProgress, durationSeconds);
}

void RankingNode::updateBestBar(double durationSeconds) {
    if (!bestProgressBar) return;
    const int c = currentRanking, target = targetIndex();
    double value = 0;
    if (c == target) {
        value = 1.0;
    } else if (c == target - 1) {
        value = bestProgress;
    } else {
        // The part beyond checkpointRatio runs by score from the next check point to the target.
        // With next 100, best 200, target 400, bestProgress 0.5 and a ratio of 0.5, bestScore is
        // 300 and the bar shows 0.5 + 0.5 * 200 / 300, about 0.83.
        const RankingCheckPoint* best = checkPoint(bestRanking);
        const RankingCheckPoint* tgt = checkPoint(target);
        const RankingCheckPoint* next = checkPoint(c + 1);
        if (!best || !tgt || !next) return;
        const double bestScore = static_cast<double>(best->score) +
                                 bestProgress * static_cast<double>(tgt->score - best->score);
        const double span = static_cast<double>(tgt->score - next->score);
        value = span > 0 ? checkpointRatio + (1 - checkpointRatio) * (bestScore - static_cast<double>(next->score)) / span
                         : 1.0;
    }
    bestProgressBar->setProgress(value, durationSeconds);
}

void RankingNode::refreshMedals() {
    auto system = rankingSystem.lock();
    // Both are hidden up front, so they stay hidden on the early return and when the last rank is
    // current.
    if (nextRankMedal) nextRankMedal->setHidden(true);
    if (targetRankMedal) targetRankMedal->setHidden(true);
    if (!system || !system->medalImageNameManager) return;
    const auto& names = *system->medalImageNameManager;
    const int c = currentRanking, target = targetIndex();
    if (c != target) {
        // The next medal appears only when a check point lies between the current rank and the
        // target; otherwise the two would show the same one.
        if (c < target - 1 && nextRankMedal) {
            if (const RankingCheckPoint* cp = checkPoint(c + 1)) {
                nextRankMedal->setHidden(false);
                nextRankMedal->setUpMedal(*cp, bestRanking >= c + 1, false, names);
            }
        }
        if (targetRankMedal) {
            if (const RankingCheckPoint* cp = checkPoint(target)) {
                targetRankMedal->setHidden(false);
                targetRankMedal->setUpMedal(*cp, bestRanking >= target, bestRanking >= target, names);
            }
        }
    }
    if (currentRankMedal) {
        if (const RankingCheckPoint* cp = checkPoint(c)) currentRankMedal->setUpMedal(*cp, true, true, names);
    }
}

// ---- The rest

CurrentRankPopup::CurrentRankPopup()
    : medalCropNode(SKNode::make<SKCropNode>()), moveableNode(SKNode::make<SKNode>()) {}

CurrentRankPopup::~CurrentRankPopup() { Console::line("deinit CurrentRankPopup"); }

const SKShaderPtr& rankingGrayScaleShader() {
    // Loaded on the first call and shared by the medals that have no gray texture.
    static const SKShaderPtr shader = SKShader::fileNamed("RankingGrayScaleShader.fsh");
    return shader;
}
