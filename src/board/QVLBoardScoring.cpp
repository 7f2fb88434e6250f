// Clearing passes and their cascades, the clear-all, points, stamps and bonuses, and the flight of
// every stamp to the stamp counter.
//
// Points and stamps move only through addScore, addStamps and addStampsWithEffect. The stamp
// count rises at once; the label on screen catches up as each flying stamp lands, and the speed
// level and the rainbow bar follow the landings.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/QVLBoard.h"
#include "OtherScripts/SaturatingMath.h"
#include "OtherScripts/SpringActions.h"
#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Haptics.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/scene/CGPath.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "player/QVLSoundManager.h"
#include "zpsdk/VibrateCapability.h"

namespace {

constexpr const char* kStampImage = "QVL_Play_StampTensIcon";
constexpr const char* kStampLightImage = "QVL_Play_StampTens_Light";
constexpr const char* kCircleImage = "circle2";
constexpr const char* kTextLightImage = "QVL_Play_Text_Light";
constexpr const char* kNewGameLightImage = "QVL_Home_NewGame_Light";
constexpr const char* kStampTrail = "QVLStamp10Spot.sks";
constexpr const char* kClearAllEffect = "QVLClearAllEffect";

constexpr int kClearAllPoints = 100;
constexpr int kClearAllStamps = 5;
constexpr int kClearAllCount = 6;
// With i * 0.03 as the delay, the fifth of five bonus stamps sets off 0.12 s after the first.
constexpr double kBonusStampStagger = 0.03;
constexpr double kStampFlightSeconds = 0.2;
constexpr double kStampEmissionSeconds = 0.2;
constexpr CGFloat kStampSpacing = 100;
// Upper limit on tries per stamp, so a crowded board cannot keep randomStampPoint searching.
constexpr int kStampPointDraws = 5;
constexpr double kStampTilt = -0.16580627893946132;  // -9.5 degrees
constexpr double kClearAllEffectSeconds = 9;

// Both bonuses: 10 x (1 + 2 + ... + n).
int bonusPoints(int n) { return 5 * n * (n + 1); }

// Clearing and bonus haptics follow the device alone; the vibrate switch does not silence them.
void impact(UIImpactFeedbackStyle style) {
    // Impact generators exist from iOS 10 on, so older systems leave before one is constructed.
    if (DeviceProfile::current().systemMajorVersion < 10 || !UIDevice::has3DTouchVibrate()) return;
    UIImpactFeedbackGenerator generator(style);
    generator.prepare();
    generator.impactOccurred();
}

void missingBoardInfo(std::string_view step) {
    Console::line("QVLBoard: " + std::string(step) + " without a board info; skipped");
}

// A step of the owner's bonus display: runs only while the board is alive.
QVLBoardDelegate::Step weakStep(const std::weak_ptr<QVLBoard>& weakBoard, std::function<void(QVLBoard&)> step) {
    // The board is locked when the step runs, not when it is built. The owner may therefore hold a
    // step for as long as it likes without keeping the board alive, and a late step does nothing.
    return [weakBoard, step = std::move(step)] {
        if (auto board = weakBoard.lock()) step(*board);
    };
}

// The first step of the streak and clear-all bonuses.
void applyBonusStep(QVLBoard& board, int bonus, QVLSoundType sound, UIImpactFeedbackStyle style) {
    QVLSoundManager::playSound(sound);
    impact(style);
    board.addScore(bonus);
    board.updateScoreDisplay();
}

// The time is split evenly: a peak of 0.7 over 0.3 s means 0.15 s up to 0.7 and 0.15 s back to 0.
SKActionPtr fadeUpAndOut(CGFloat peak, double seconds) {
    return SKAction::sequence({SKAction::fadeAlphaTo(peak, seconds / 2), SKAction::fadeAlphaTo(0, seconds / 2)});
}

}  // namespace

// ---- Pass results and the cascade -----------------------------------------------------------

void QVLBoard::afterClearingPass(int crossings) {
    // Two points per crossing, so 8 crossings give 16. Settling comes last because it starts the
    // next check, which may lead straight into another pass.
    addScore(2 * crossings);
    updateScoreDisplay();
    updateLineSums();
    landShapesThenCheckLines();
}

// Does not settle the shapes itself: showMultiLineBonus must carry the cascade on. Columns and
// rows count alike, so two columns and one row make three lines.
void QVLBoard::afterMultiLinePass(int crossings, std::vector<int> columns, std::vector<int> rows) {
    addScore(2 * crossings);
    updateScoreDisplay();
    updateLineSums();
    showMultiLineBonus(int(columns.size() + rows.size()));
}

// Scores by cell where the line passes score by crossing: a group of 5 cells brings 10 points.
void QVLBoard::afterGroupPass(CellGroup cells) {
    addScore(2 * int(cells.size()));
    updateScoreDisplay();
    updateLineSums();
    landShapesThenCheckLines();
}

// The cells set the base points, while only the number of groups sets the bonus; their sizes play
// no part in it.
void QVLBoard::afterMultiGroupPass(CellGroup cells, std::vector<CellGroup> groups) {
    addScore(2 * int(cells.size()));
    updateScoreDisplay();
    updateLineSums();
    showMultiLineBonus(int(groups.size()));
}

// ---- Points and stamps ------------------------------------------------------------------------

void QVLBoard::addScore(int points) {
    // Leaving before the turn record is touched keeps turn and game totals in step: without a
    // board info neither of them moves.
    if (!boardInfo) return missingBoardInfo("addScore");
    // Between turns (no record yet) the points go to the game only.
    if (currentTurn) currentTurn->totalScore = saturatingAdd(currentTurn->totalScore, points);
    boardInfo->score = saturatingAdd(boardInfo->score, points);
}

// Changes the count only. It launches no stamp and tells the owner nothing; a caller that needs
// the owner informed follows with updateScoreDisplay.
void QVLBoard::addStamps(int count) {
    if (!boardInfo) return missingBoardInfo("addStamps");
    boardInfo->stamp10 = saturatingAdd(boardInfo->stamp10, count);
}

// What the owner receives is the stamp total; the points are not passed along.
void QVLBoard::updateScoreDisplay() {
    if (!boardInfo) return missingBoardInfo("updateScoreDisplay");
    if (auto owner = delegate.lock()) owner->stampCountDidChange(boardInfo->stamp10);
}

// ---- Bonuses ------------------------------------------------------------------------------------

void QVLBoard::applyMultiLineBonus(int bonus) {
    impact(UIImpactFeedbackStyle::Medium);
    addScore(bonus);
    updateScoreDisplay();
}

// Every path must end in landShapesThenCheckLines exactly once, since the passes that call this
// leave the cascade to it. With an owner, that happens in the second step handed over, so the
// cascade waits until the owner runs it.
void QVLBoard::showMultiLineBonus(int lines) {
    // A single line or group earns no bonus; the cascade goes on.
    if (lines < 2) return landShapesThenCheckLines();
    // Two lines give 5 * 2 * 3 = 30 points, three give 60 and four give 100.
    const int bonus = bonusPoints(lines);
    showCongratulation(QVLCongratulationKind::multiLine, lines, 1, [] {});
    if (auto owner = delegate.lock()) {
        const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
        owner->showBonusNotification(weakStep(weakBoard, [bonus](QVLBoard& b) { b.applyMultiLineBonus(bonus); }),
                                     weakStep(weakBoard, [](QVLBoard& b) { b.landShapesThenCheckLines(); }));
        // The owner's steps now carry both the points and the cascade; falling through would add
        // the bonus twice and start a second settling.
        return;
    }
    // With no owner to present the bonus, it is booked at once and the cascade goes on directly.
    addScore(bonus);
    updateScoreDisplay();
    landShapesThenCheckLines();
}

// Comes before the clear-all check on every path, so a streak bonus and a clear-all bonus can
// follow one another in the same turn. Fewer than two passes earn nothing and go straight to that
// check.
void QVLBoard::showStreakBonus(int passes) {
    if (passes < 2) return checkClearAllAfterStreak();
    impact(UIImpactFeedbackStyle::Medium);
    showCongratulation(QVLCongratulationKind::comboStreak, passes, 1, [] {});
    const int bonus = bonusPoints(passes);
    if (auto owner = delegate.lock()) {
        const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
        owner->showBonusNotification(weakStep(weakBoard,
                                              [bonus](QVLBoard& b) {
                                                  applyBonusStep(b, bonus, QVLSoundType::areaBlaster,
                                                                 UIImpactFeedbackStyle::Medium);
                                              }),
                                     weakStep(weakBoard, [](QVLBoard& b) { b.checkClearAllAfterStreak(); }));
        return;
    }
    addScore(bonus);
    updateScoreDisplay();
    checkClearAllAfterStreak();
}

// One remaining cell is enough to rule out the bonus. On an empty grid the turn does not continue
// from here: clearAllBonus takes over that duty.
void QVLBoard::checkClearAllAfterStreak() {
    if (gridHoldsAnyCell()) return continueToNextTurn();
    Console::line("=== clear all cell ===");
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    // The zero wait moves the bonus out of the current call and into the action's completion. The
    // completion holds the board weakly, because the board itself owns the running action.
    run(SKAction::wait(0), [weakBoard] {
        if (auto board = weakBoard.lock()) board->clearAllBonus();
    });
}

// Scoring and the move to the next turn are arranged first and the particle effect is added last,
// so a turn never depends on the effect being available.
void QVLBoard::clearAllBonus() {
    showCongratulation(QVLCongratulationKind::clearAll, kClearAllCount, kClearAllStamps, [] {});
    if (auto owner = delegate.lock()) {
        const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
        owner->showBonusNotification(weakStep(weakBoard,
                                              [](QVLBoard& b) {
                                                  applyBonusStep(b, kClearAllPoints, QVLSoundType::createBlaster,
                                                                 UIImpactFeedbackStyle::Heavy);
                                              }),
                                     weakStep(weakBoard, [](QVLBoard& b) { b.continueToNextTurn(); }));
    } else {
        addScore(kClearAllPoints);
        updateScoreDisplay();
        continueToNextTurn();
    }

    // From here on it is decoration only: each early return drops the effect and nothing else.
    SKNode* cropParent = boardCropNode ? boardCropNode->parent() : nullptr;
    if (!cropParent) return;
    auto effect = SKEmitterNode::fileNamed(kClearAllEffect);
    if (!effect) return;
    const float z = boardCropNode->zPosition() + 1;
    // The effect becomes a sibling of the crop node, so the node's position can be used
    // unconverted, and the z one higher puts the particles in front of the board.
    effect->setPosition(boardCropNode->position());
    effect->setZPosition(z);
    effect->particleZPosition = z;
    effect->setUserInteractionEnabled(false);
    // Particles are born across the whole grid area: the number of cells times the pitch, at the
    // board's current scale.
    effect->particlePositionRange = {widthMapSize * cellPitch.width * scaleRatio,
                                     heightMapSize * cellPitch.height * scaleRatio};
    cropParent->addChild(effect);
    effect->run(SKAction::sequence({SKAction::wait(kClearAllEffectSeconds), SKAction::removeFromParent()}));
}

// ---- Stamps -------------------------------------------------------------------------------------

void QVLBoard::lineStampStep(int combo, CGPoint point) {
    // The combo number goes to the sound along with its type. The flight that follows is the line
    // variant, with the slower entrance, and leaves the stamp count as it is.
    QVLSoundManager::playSound(QVLSoundType::combo, Value(combo));
    flyStampToCounter(false, point);
}

void QVLBoard::awardCongratulationStamps(int count) { addStampsWithEffect(count); }

void QVLBoard::addBonusStamps(int count) { addStampsWithEffect(count); }

// Takes the first draw at least 100 points from every point in chosen. If all five draws are too
// close, the last one is used anyway. An empty list accepts the first draw. The result is appended
// to chosen, so one list must be shared by all stamps of a batch.
CGPoint QVLBoard::randomStampPoint(std::vector<CGPoint>& chosen) {
    CGPoint point;
    for (int draw = 0; draw < kStampPointDraws; ++draw) {
        const double x = widthMapSize * double(Random::unitClosed());
        // Keeps the stamps between rows 2.5 and 7.5, whatever the height of the board.
        const double y = 2.5 + 5.0 * double(Random::unitClosed());
        point = positionOfPoint(x, y);
        const bool farEnough = std::all_of(chosen.begin(), chosen.end(), [&](CGPoint other) {
            return std::hypot(point.x - other.x, point.y - other.y) >= kStampSpacing;
        });
        if (farEnough) break;
    }
    chosen.push_back(point);
    return point;
}

void QVLBoard::addStampsWithEffect(int count) {
    if (!boardInfo) return missingBoardInfo("addStampsWithEffect");
    // The total rises before anything is animated, so it does not depend on a flight finishing. A
    // count below 1 also passes through this sum but launches no stamp.
    boardInfo->stamp10 = saturatingAdd(boardInfo->stamp10, count);
    if (count < 1) return;

    std::vector<CGPoint> points;
    if (count <= 2) {
        // One or two stamps rise from the middle row, two columns apart about the centre.
        const double middleX = (widthMapSize + 1) / 2.0 - 1;
        const double middleY = (heightMapSize + 1) / 2.0 - 1;
        // On a board eight columns wide middleX is 3.5: a single stamp starts at 3.5, a pair at
        // 2.5 and 4.5.
        for (int i = 0; i < count; ++i) points.push_back(positionOfPoint(middleX - (count - 1) + 2 * i, middleY));
    } else {
        std::vector<CGPoint> chosen;
        for (int i = 0; i < count; ++i) points.push_back(randomStampPoint(chosen));
    }

    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    for (int i = 0; i < count; ++i) {
        // Copied for the closure, because the points vector is gone by the time the delayed action
        // runs.
        const CGPoint point = points[size_t(i)];
        run(SKAction::sequence({SKAction::wait(i * kBonusStampStagger), SKAction::run([weakBoard, point] {
                                    if (auto board = weakBoard.lock()) board->flyStampToCounter(true, point);
                                })}));
    }
}

// Runs in two phases: an entrance at the starting point, then, from its completion, the flight
// through startStampFlight. Nothing is added to stamp10 here, so whoever launches a stamp has to
// account for it separately.
void QVLBoard::flyStampToCounter(bool bonusStamp, CGPoint point) {
    magicShapeCreatedCount = saturatingIncrement(magicShapeCreatedCount);
    const double appear = bonusStamp ? 0.1 : 0.5;

    auto sprite = SKSpriteNode::withImageNamed(kStampImage);
    sprite->setAlpha(1);
    sprite->setColor(UIColor::white());
    sprite->setColorBlendFactor(1);
    sprite->setScale(0);
    sprite->setPosition(point);
    sprite->setZPosition(2);
    sprite->setZRotation(kStampTilt);
    addChild(sprite);

    // The icon's origin is converted into board coordinates because the sprite is a child of the
    // board. It is read once, so the stamp heads for where the icon was at launch.
    const CGPoint target = convertPointFrom({0, 0}, stamp10Icon.get());
    const CGFloat dx = target.x - point.x;
    const CGFloat dy = target.y - point.y;
    CGPath path;
    // The path is followed as an offset, hence the start at (0, 0). From (100, 200) to (300, 600)
    // the end is (200, 400) and the control point (300, 400), 200 beyond the midpoint on both
    // axes, which bends the flight into an arc.
    path.moveTo({0, 0});
    path.quadTo({dx * 0.5 + 200, dy * 0.5 + 200}, {dx, dy});

    // All parts last the same 0.2 s and run together. The full turn brings the sprite back to its
    // initial tilt, and the path does not steer its angle.
    auto flight = SKAction::group({SKAction::scaleTo(0.2, kStampFlightSeconds),
                                   SKAction::colorize(0, kStampFlightSeconds),
                                   SKAction::fadeAlphaTo(1, kStampFlightSeconds),
                                   SKAction::rotateBy(2 * std::numbers::pi, kStampFlightSeconds),
                                   SKAction::follow(path, true, false, kStampFlightSeconds)});

    SKActionPtr first;
    if (!bonusStamp) {
        showStampLight(point, 0.3);
        first = SKAction::sequence({SKAction::group({SKAction::scaleTo(1, appear), SKAction::colorize(1, appear),
                                                     SKAction::fadeAlphaTo(1, appear),
                                                     SKAction::moveBy(0, 0, appear)}),
                                    SKAction::wait(0)});
    } else {
        showStampLight(point, 0.1);
        // The flight takes the blend factor down to 0; a bonus stamp already starts there, so only
        // line stamps change colour on the way.
        sprite->setColorBlendFactor(0);
        first = SKAction::sequence({SpringAction::scaleXTo(0.8, 0.8, 0.7, 0, 0.4, 0.5), SKAction::wait(0.2)});
        // Both lights are children of the stamp, drawn behind it and turning in opposite
        // directions. They scale and disappear with it, so their endless rotations need no
        // clean-up of their own.
        auto textLight = SKSpriteNode::withImageNamed(kTextLightImage);
        textLight->setScale(0.1);
        textLight->setBlendMode(SKBlendMode::Add);
        textLight->setZPosition(-0.1f);
        textLight->run(SKAction::group({SKAction::scaleTo(0.4, 0.2),
                                        SKAction::repeatForever(SKAction::rotateBy(std::numbers::pi, 2.5))}));
        sprite->addChild(textLight);
        auto ringLight = SKSpriteNode::withImageNamed(kNewGameLightImage);
        ringLight->setScale(0.1);
        ringLight->setAlpha(0.7);
        ringLight->setBlendMode(SKBlendMode::Add);
        ringLight->setZPosition(-0.1f);
        ringLight->run(SKAction::group({SKAction::scaleTo(0.9, 0.2),
                                        SKAction::repeatForever(SKAction::rotateBy(-std::numbers::pi, 2.5))}));
        sprite->addChild(ringLight);
    }

    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    // The sprite owns the action that holds this closure; a strong reference would tie the two
    // together in a cycle.
    const std::weak_ptr<SKSpriteNode> weakSprite = sprite;
    sprite->run(first, [weakBoard, weakSprite, flight, target] {
        auto board = weakBoard.lock();
        auto stamp = weakSprite.lock();
        if (board && stamp) board->startStampFlight(stamp, flight, kStampEmissionSeconds, target);
    });
}

void QVLBoard::startStampFlight(const std::shared_ptr<SKSpriteNode>& sprite, SKActionPtr flight,
                                double emissionSeconds, CGPoint target) {
    // A trail that cannot be loaded costs only the particles; the stamp flies all the same.
    if (auto trail = SKEmitterNode::fileNamed(kStampTrail)) {
        trail->setZPosition(0.0001f);
        // Particles are handed to the board's space, so they stay behind along the path instead of
        // travelling with the stamp.
        trail->targetNode = selfBoard();
        // A birth rate of 100 over 0.2 s gives 20 particles.
        trail->numParticlesToEmit = int(trail->particleBirthRate * emissionSeconds);
        sprite->addChild(trail);
    }
    showStampLight(target, 0.3);
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    const std::weak_ptr<SKSpriteNode> weakSprite = sprite;
    sprite->run(std::move(flight), [weakBoard, weakSprite, target] {
        auto board = weakBoard.lock();
        auto stamp = weakSprite.lock();
        if (board && stamp) board->stampArrived(stamp, target);
    });
}

// The duration covers the glow alone; half of it is spent waiting first, hidden by the zero alpha.
// With 0.3 the light waits 0.15 s, glows for 0.3 s and removes itself after 0.45 s.
void QVLBoard::showStampLight(CGPoint point, double duration) {
    auto light = SKSpriteNode::withImageNamed(kStampLightImage);
    light->setAlpha(0);
    light->setScale(0.1);
    light->setBlendMode(SKBlendMode::Add);
    light->setZPosition(3);
    light->setPosition(point);
    auto circle = SKSpriteNode::withImageNamed(kCircleImage);
    circle->setAlpha(1);
    circle->setScale(1);
    light->addChild(circle);
    addChild(light);
    light->run(SKAction::sequence({SKAction::wait(duration / 2),
                                   SKAction::group({SKAction::scaleTo(0.8, duration), fadeUpAndOut(0.7, duration)}),
                                   SKAction::removeFromParent()}));
}

void QVLBoard::stampArrived(const std::shared_ptr<SKSpriteNode>& sprite, CGPoint target) {
    // About 0.117 s for each half of the pop, so the stamp has shrunk to nothing after roughly
    // 0.23 s.
    const double pop = kStampEmissionSeconds * 3.5 / 6;
    sprite->setPosition(target);
    QVLSoundManager::playSound(QVLSoundType::appear);
    sprite->run(SKAction::sequence({SKAction::scaleTo(1.2, pop), SKAction::scaleTo(0, pop)}));
    // Runs alongside the pop. The invisible sprite stays for a full second, which keeps its trail
    // emitter in the scene until then.
    sprite->run(SKAction::sequence({SKAction::wait(1), SKAction::removeFromParent()}));

    auto growing = SKSpriteNode::withImageNamed(kCircleImage);
    growing->setAlpha(0);
    growing->setScale(0);
    auto shrinking = SKSpriteNode::withImageNamed(kCircleImage);
    shrinking->setAlpha(0);
    shrinking->setScale(2);
    for (const auto& ring : {growing, shrinking}) {
        ring->setBlendMode(SKBlendMode::Add);
        ring->setPosition(target);
        ring->setZPosition(2);
        addChild(ring);
    }
    // Starts 0.175 s late, just when the shrinking ring is at its brightest, so one ring fades as
    // the other appears.
    growing->run(SKAction::sequence({SKAction::wait(0.175),
                                     SKAction::group({SKAction::scaleTo(2, 0.35), fadeUpAndOut(0.4, 0.35)}),
                                     SKAction::removeFromParent()}));
    shrinking->run(SKAction::sequence({SKAction::group({SKAction::scaleTo(0, 0.35), fadeUpAndOut(0.4, 0.35)}),
                                       SKAction::removeFromParent()}));

    if (scoreLabel) scoreLabel->setValue(stamp10());
    // Must be read before updateSpeedLevel, which can change the level. When several stamps land
    // in a row, only the landing that raises it plays the effect; later ones compare against the
    // new level.
    const int levelBefore = shapeSpeedLevel;
    updateSpeedLevel();
    if (shapeSpeedLevel > levelBefore && !isKindOfClass("QVLBoardRelax")) speedUpEffect([] {});
    updateRainbowBar(0.5);
}

// ---- Share picture ------------------------------------------------------------------------------

std::shared_ptr<UIImage> QVLBoard::captureSharePicture() {
    // The game fills the window, so the picture is the whole view as drawn; without a running
    // host, a scene on show or a drawable there is none.
    Application* app = Application::current();
    if (!app || !app->view().scene()) return nullptr;
    SKView& view = app->view();
    // The frame is drawn before the snapshot is taken, and a failed draw ends the capture. Callers
    // have to expect a null picture.
    if (!view.render()) return nullptr;
    UIImage image = view.snapshot();
    if (!image.hasBitmap()) return nullptr;
    return std::make_shared<UIImage>(std::move(image));
}
