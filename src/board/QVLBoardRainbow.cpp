// The rainbow booster: the bar that fills with stamps, the piece waiting on it, the get and
// reward-video buttons, and the rainbow piece itself.
#include <algorithm>

#include "board/QVLBoard.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

namespace {

// The pulse runs under this key, and updateRainbowBar looks it up to tell whether the bar piece is
// already pulsing.
constexpr const char* kPulseKey = "scaleAction";
constexpr float kBarPieceZ = 1.5f;
constexpr float kNextPieceZ = 2;
constexpr float kExploseEffectZ = 1.9f;
constexpr CGFloat kRewardButtonDisabledAlpha = 0.6;
// The video offer needs a cell this high or higher (0 is the bottom row).
constexpr int kOfferMinimumRow = 6;

// A null piece, or one without cells, gives false.
bool holdsRainbowCell(const std::shared_ptr<QVLShape>& piece) {
    if (!piece) return false;
    return std::any_of(piece->cells.begin(), piece->cells.end(),
                       [](const auto& cell) { return cell->cellType == QVLCellType::detroySameColor; });
}

}  // namespace

// The grid fades out as the piece fades in: at 0.5 the grid has alpha 0.5 and the piece 0.325. The
// piece stays below 0.65 until the bar is full, then jumps to 1. A full bar also shows the get
// button, so a caller that wants it hidden must hide it after this call.
void QVLBoard::setRainbowBarProgress(CGFloat progress, double duration) {
    const bool full = progress >= 1;
    if (magicShapeGrid) magicShapeGrid->setAlpha(1 - progress);
    if (magicShapeGetButton) magicShapeGetButton->setHidden(!full);
    if (magicShapeOnProgressBar) magicShapeOnProgressBar->setAlpha(full ? 1 : 0.65 * progress);
    if (magicShapeProgressBar) magicShapeProgressBar->setProgress(progress, duration);
}

// Turns the stamp count into a fraction of the limit: 5 of 20 gives 0.25. The limit is raised to
// at least 1, which keeps the division valid. A count at or above the limit takes the full branch.
void QVLBoard::updateRainbowBar(double duration) {
    const int limit = std::max(1, magicShapeLimit);
    if (magicShapeCreatedCount < limit) {
        setRainbowBarProgress(CGFloat(magicShapeCreatedCount % limit) / limit, duration);
        return;
    }
    // Full: the waiting piece starts to pulse, once.
    if (magicShapeOnProgressBar && !magicShapeOnProgressBar->actionForKey(kPulseKey)) {
        QVLSoundManager::playSound(QVLSoundType::createBonus);
        if (shouldShowGameSupporter(QVLGameSupporterType::rainbow)) {
            // The rainbow popup explains the piece, a second after the bar filled.
            isShowingMagicShapeAnimation = true;
            const std::weak_ptr<SKNode> weakBoard = shared_from_this();
            run(SKAction::sequence({SKAction::wait(1.0), SKAction::run([weakBoard] {
                    auto node = weakBoard.lock();
                    if (!node) return;
                    auto& board = static_cast<QVLBoard&>(*node);
                    auto closed = [weakBoard](const Value&) {
                        if (auto node = weakBoard.lock()) static_cast<QVLBoard&>(*node).closeRainbowPopup();
                    };
                    if (!QVLMainScene::shared() || !QVLMainScene::shared()->mainNode) {
                        closed(Value());  // nothing can come up: play goes on
                        return;
                    }
                    board.setBoardPausedForPopup(true);
                    board.gameSupporterIsShowing = QVLGameSupporterType::rainbow;
                    board.showSupporterPopup(QVLGameSupporterType::rainbow, closed);
                })}));
        }
        // scaleTo sets an absolute scale, so the factors are multiplied by the piece's resting
        // scale: with a ratio of 0.5 it swings between 0.45 and 0.6.
        const CGFloat s = magicShapeScaleRatio;
        magicShapeOnProgressBar->run(
            SKAction::repeatForever(SKAction::sequence({SKAction::scaleTo(0.9 * s, 0.5), SKAction::scaleTo(1.2 * s, 0.5)})),
            kPulseKey);
    }
    setRainbowBarProgress(1, duration);
}

// Does nothing while a piece is on the bar. The new piece is transparent until
// setRainbowBarProgress gives it an alpha.
void QVLBoard::createRainbowBarPiece() {
    if (magicShapeOnProgressBar) return;
    const QVLShapeInfo info = QVLShapeInfo::fromCells({QVLCellInfo{0, 0, 0, QVLCellType::detroySameColor}});
    auto piece = QVLShape::make(info);
    addChild(piece);
    piece->setPosition(magicShapePosition);
    piece->setZPosition(magicShapeProgressBar ? magicShapeProgressBar->zPosition() + 1 : kBarPieceZ);
    piece->setAlpha(0);
    piece->setScale(magicShapeScaleRatio);
    magicShapeOnProgressBar = piece;
}

// Moves the bar piece into the next slot and puts a fresh one on the bar. Both takeRainbowPiece
// and a finished reward video end here, and either way the stamps collected so far are spent.
void QVLBoard::createMagicShape() {
    magicShapeCreatedCount = 0;
    setRainbowBarProgress(1, 0.5);
    // The count is spent: the button stays hidden while the bar still shows full.
    if (magicShapeGetButton) magicShapeGetButton->setHidden(true);

    // The replaced piece shrinks and removes itself from the scene, since nextShape stops pointing
    // to it just below.
    if (nextShape) nextShape->run(SKAction::sequence({SKAction::scaleTo(0, 0.2), SKAction::removeFromParent()}));

    if (!magicShapeOnProgressBar) createRainbowBarPiece();
    auto rainbow = magicShapeOnProgressBar;
    // Ends the endless pulse, which would otherwise compete with the scaling towards the next
    // slot.
    rainbow->removeAllActions();
    nextShape = rainbow;
    // Must be cleared first, because createRainbowBarPiece returns at once while the pointer is
    // set.
    magicShapeOnProgressBar = nullptr;
    createRainbowBarPiece();

    rainbow->setPosition(magicShapePosition);
    // Half a step above the bar keeps the leaving piece over the bar but under its successor,
    // which sits a full step above.
    rainbow->setZPosition(magicShapeProgressBar ? magicShapeProgressBar->zPosition() + 0.5f : kNextPieceZ);

    // The burst is optional: without a bar, user data, an effect name or a loadable emitter, the
    // piece moves without it.
    if (magicShapeProgressBar)
        if (auto data = magicShapeProgressBar->userDataIfAny())
            if (auto effectName = data->text("exploseEffect"))
                if (auto emitter = SKEmitterNode::fileNamed(*effectName)) {
                    emitter->setPosition(magicShapePosition);
                    emitter->setZPosition(kExploseEffectZ);
                    emitter->particleZPosition = kExploseEffectZ;
                    emitter->setUserInteractionEnabled(false);
                    addChild(emitter);
                    emitter->run(SKAction::sequence({SKAction::wait(3), SKAction::removeFromParent()}));
                }

    QVLSoundManager::playSound(QVLSoundType::newBonus);

    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    // Takes 0.2 + 0.3 + 0.5 = 1 s. Only then does the bar drop from full to the current count,
    // which is read at that moment. The fade also brings in a piece that was created just above
    // with alpha 0.
    rainbow->run(SKAction::sequence({SKAction::fadeAlphaTo(1, 0.2), SKAction::wait(0.3),
                                     SKAction::group({SKAction::scaleTo(nextShapeScaleRatio, 0.5),
                                                      SKAction::moveTo(nextShapeMold->position(), 0.5)})}),
                 [weakBoard] {
                     auto board = weakBoard.lock();
                     if (!board) return;
                     board->isShowingMagicShapeAnimation = false;
                     board->updateRainbowBar(0.5);
                 });
}

void QVLBoard::takeRainbowPiece() {
    if (magicShapeCreatedCount < magicShapeLimit) return;
    magicShapeCreatedCount = 0;
    // Filling the bar opens the video offer again after a watched video has closed it.
    magicShapeRewardVideoAllow = true;
    createMagicShape();
}

// Lights or dims the video button from the present state of the board, so it has to be called
// again whenever that state or the video's availability changes.
void QVLBoard::updateRainbowOffer(bool videoAvailable) {
    auto button = magicShapeRewardButton;
    if (!button) return;

    auto decide = [&] {
        const bool allowed = videoAvailable && magicShapeRewardVideoAllow;
        bool eligible = allowed && gameSupporterDidShow(QVLGameSupporterType::rainbow);
        if (startWithGameSupporter) eligible = eligible && didShowGS_RainbowBlock;
        if (!eligible || magicShapeCreatedCount >= magicShapeLimit) return false;

        // Rows are scanned upwards, so the last hit is the highest occupied row. An empty board
        // leaves 0 and gets no offer.
        int highestRow = 0;
        for (int y = 0; y < heightMapSize; ++y)
            for (int x = 0; x < widthMapSize && x < int(cellsOnBoard.size()); ++x)
                if (y < int(cellsOnBoard[x].size()) && cellsOnBoard[x][y]) highestRow = y;
        if (highestRow < kOfferMinimumRow) return false;

        const bool videoPopupSeen = gameSupporterDidShow(QVLGameSupporterType::rainbow_video);
        // Once the popup counts as seen, the checks below on the bar and the pieces no longer
        // apply.
        if (videoPopupSeen && (!startWithGameSupporter || didShowGS_RainbowVideo)) return true;

        // Until the video popup has been seen the offer keeps off the moments where the bar is
        // about to fill or was just spent, and off a rainbow piece already in play.
        const int limit = std::max(1, magicShapeLimit);
        const int r = magicShapeCreatedCount % limit;
        // With a limit of 20, the counts 0, 18 and 19 are refused and 1 to 17 go on. With a limit
        // of 3 or less, every count is refused here.
        if (r == 0 || r == limit - 1 || r == limit - 2) return false;
        return !holdsRainbowCell(currentShape) && !holdsRainbowCell(nextShape);
    };

    if (decide()) {
        button->setAlpha(1);
        if (shouldShowGameSupporter(QVLGameSupporterType::rainbow_video)) {
            // The popup that explains the video offer, a second after the offer first lights up.
            const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
            run(SKAction::sequence({SKAction::wait(1.0), SKAction::run([weakBoard] {
                    auto board = weakBoard.lock();
                    if (!board) return;
                    board->pauseForSupporter(QVLGameSupporterType::rainbow_video, [weakBoard] {
                        if (auto board = weakBoard.lock()) board->resumeAfterSupporter();
                    });
                })}));
        }
        button->setUserInteractionEnabled(true);
        return;
    }
    // A refused offer is dimmed and not hidden; the button's own user data can override the
    // default alpha.
    CGFloat alpha = kRewardButtonDisabledAlpha;
    if (auto data = button->userDataIfAny())
        if (auto value = data->number("disableAlpha")) alpha = CGFloat(*value);
    button->setAlpha(alpha);
    button->setUserInteractionEnabled(false);
}

void QVLBoard::rainbowVideoButtonTapped() {
    // Switches the button off first, so a second tap cannot ask for another video. If none is
    // ready, it stays off until the offer is next updated.
    updateRainbowOffer(false);
    ZPRewarded& rewarded = ZPRewarded::shared();
    if (!rewarded.isVideoReady()) return;

    // Both callbacks below lift this pause, so each outcome lets play go on.
    setBoardPausedForPopup(true);
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    rewarded.showVideo(
        nullptr,
        [weakBoard] {
            auto board = weakBoard.lock();
            if (!board) return;
            board->setBoardPausedForPopup(false);
            // Closes the offer until a piece has been earned by filling the bar.
            board->magicShapeRewardVideoAllow = false;
            board->createMagicShape();
            Analytics::logEvent("watch_reward_video_success");
            Analytics::logEvent("watch_reward_video_success_magicshape");
        },
        [weakBoard] {
            auto board = weakBoard.lock();
            if (!board) return;
            board->setBoardPausedForPopup(false);
            // The allow flag is untouched after a failure, so the offer can light up again at once
            // if another video is ready.
            board->updateRainbowOffer(ZPRewarded::shared().isVideoReady());
            Analytics::logEvent("watch_reward_video_failed");
            Analytics::logEvent("watch_reward_video_failed_magicshape");
        });
}
