// The ranking ladder: score check points with the share of players who reach them, a system that
// turns a score into a rank and the progress towards the next check point, and a node that shows
// the current and the best rank with two progress bars and three medals. A medal shows its
// check point's percentage; it is coloured once reached, gray (a gray texture or the shared
// gray-scale shader) until then, and plays a light-and-spring unlock when the best rank rises.
//
// The node's bars and medals are given by whoever builds a ranking node; it only drives them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKShader.h"
#include "platform/scene/SKSpriteNode.h"

class ZPProgressBar;
class ZPButton;
class SKCropNode;

class RankingCheckPoint {
public:
    int index = 0;
    long long score = 0;
    double precentOfPeople = 100.0;  // share of players (percent) who reach this check point
    double bonusValue = 1.0;
};

struct MedalImageNameManager {
    std::string texturePrefix;
    bool textureGrayScaleEnable = false;  // locked look: true = shader over the colour texture
    std::string lightEffectName;
    std::string bigMedalPrefix;
    bool bigMedalGrayScaleEnable = false;
    std::string bigLightEffectName;
};

class RankingSystem {
public:
    // Check points in ascending score order; none unless there are at least two.
    static std::shared_ptr<RankingSystem> make(std::vector<RankingCheckPoint> checkPoints,
                                               std::optional<MedalImageNameManager> names);

    std::optional<MedalImageNameManager> medalImageNameManager;
    std::vector<RankingCheckPoint> allRankingCheckPoint;

    // The highest check point the score reaches (0 below the first) and the fraction of the way
    // to the next one; the last check point gives 1.
    std::pair<int, double> rankAndProgress(long long score) const;

private:
    RankingSystem() = default;
};

// The medal names in use by a medal kind.
struct MedalNames {
    std::string prefix;
    bool grayScaleEnable = false;
    std::string lightEffectName;
};

class RankingMedal : public SKSpriteNode {
public:
    std::string_view className() const override { return "RankingMedal"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "RankingMedal" || SKSpriteNode::isKindOfClass(cls);
    }

    std::shared_ptr<SKLabelNode> label;
    std::string textureName;
    std::optional<std::string> grayTextureName;
    std::string lightEffectName;
    bool didInit = false;

    virtual void setUpMedal(const RankingCheckPoint& checkPoint, bool reached, bool enabled,
                            const MedalImageNameManager& names);
    virtual void setEnable(bool reached, bool enabled);
    virtual void playUnlockAnimation(std::function<void()> completion);

    // "12" for 12.7 percent, "0.5" for 0.5 percent.
    static std::string percentageText(double percent);

protected:
    void setUpWithNames(const RankingCheckPoint& checkPoint, bool reached, bool enabled,
                        const MedalNames& names);
    void setImage(const std::string& name);

private:
    bool enable_ = true;
};

class RankingBigMedal : public RankingMedal {
public:
    std::string_view className() const override { return "RankingBigMedal"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "RankingBigMedal" || RankingMedal::isKindOfClass(cls);
    }
    void setUpMedal(const RankingCheckPoint& checkPoint, bool reached, bool enabled,
                    const MedalImageNameManager& names) override;
};

class RankingNode : public SKNode {
public:
    std::string_view className() const override { return "RankingNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "RankingNode" || SKNode::isKindOfClass(cls);
    }

    bool didInit = false;
    std::weak_ptr<RankingSystem> rankingSystem;
    std::shared_ptr<ZPProgressBar> currentProgressBar;
    double currentProgress = 0;
    int currentRanking = -1;
    std::shared_ptr<ZPProgressBar> bestProgressBar;
    double bestProgress = 0;
    int bestRanking = 0;
    std::shared_ptr<RankingMedal> currentRankMedal;
    std::shared_ptr<RankingMedal> nextRankMedal;
    std::shared_ptr<RankingMedal> targetRankMedal;
    double checkpointRatio = 0.75;  // the share of a bar given to the current rank's own segment
    bool isUnlocking = false;
    // false: the rank rose without passing the best rank; true: it passed the best rank.
    std::function<void(bool)> nextRankingAction;

    virtual void updateRanking(int rank, double progress, double durationSeconds);
    virtual void updateBestBar(double durationSeconds);
    virtual void updateCurrentBar(double durationSeconds);
    virtual void refreshMedals();

    // The rank the node works towards: one above the best, or the best at the last check point.
    int targetIndex() const;

private:
    const RankingCheckPoint* checkPoint(int index) const;
};

// The popup of the current rank. Nothing shows it; it only holds its parts.
class CurrentRankPopup : public SKNode {
public:
    CurrentRankPopup();
    ~CurrentRankPopup() override;
    std::string_view className() const override { return "CurrentRankPopup"; }

    std::shared_ptr<ZPButton> background;
    std::shared_ptr<SKNode> node;
    CGPoint backgroundHiddenPosition{};
    CGPoint nodeHiddenPosition{};
    double moveLayerTime = 0.5;
    std::shared_ptr<SKLabelNode> rankingLabel;
    std::shared_ptr<RankingSystem> rankingSystem;
    int rankingIndex = 0;
    std::function<void()> completeAction;
    std::shared_ptr<SKCropNode> medalCropNode;
    std::shared_ptr<SKNode> moveableNode;
    std::function<void()> enableMedalSound;
    std::function<void()> unlockMedalSound;
    std::function<void()> popupSound;
    std::optional<std::string> localizedFileName;
};

class QVLRankingSystem {};

// The shared gray-scale shader of locked medals, loaded on first use from
// "RankingGrayScaleShader.fsh" (none when the file is missing).
const SKShaderPtr& rankingGrayScaleShader();
