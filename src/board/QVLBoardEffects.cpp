// The congratulation pictures, and the look and sound of removed cells with the points they
// bring.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "board/QVLBoard.h"
#include "OtherScripts/PhysicsDrop.h"
#include "OtherScripts/SpringActions.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "player/QVLSoundManager.h"

namespace {

constexpr double kCongratulationParticleSeconds = 2;
constexpr CGFloat kFlyOffForce = 3500;
constexpr float kFlyOffZ = 10;

// Takes one unused name position out of the list, refilling it with every position first when
// it has run dry. None when the names are empty.
std::optional<size_t> drawUnusedIndex(std::vector<int>& unused, size_t nameCount) {
    // Drawing without replacement shows each name once per round. A refill can bring back the name
    // drawn just before it, since rounds don't know of each other. With a nameCount of 0 the list
    // stays empty, and the next check returns before a draw from zero entries.
    if (unused.empty()) {
        unused.resize(nameCount);
        std::iota(unused.begin(), unused.end(), 0);
    }
    if (unused.empty()) return std::nullopt;
    const size_t at = Random::uniformBelow(std::uint32_t(unused.size()));
    const int index = unused[at];
    unused.erase(unused.begin() + std::ptrdiff_t(at));
    return size_t(index);
}

}  // namespace

// ---- Congratulations ----------------------------------------------------------------------------

void QVLBoard::showCongratulation(QVLCongratulationKind kind, int count, int stamps, Completion completion) {
    // Shared with the release step: the stamps this congratulation awards when it finishes.
    auto pending = std::make_shared<int>(stamps);

    // A congratulation still on show gives way at once; its stamps come along with this one.
    if (currentCongratulationSprite) {
        CongratulationOnShow& shown = *currentCongratulationSprite;
        *pending += shown.pendingStamps;
        // Removing the actions stops the old sprite's sequence before its final block, so that
        // block can't award its stamps a second time. Its completion is therefore called here by
        // hand, or whoever waits on it would hang.
        if (shown.sprite) {
            shown.sprite->removeAllActions();
            shown.sprite->removeFromParent();
        }
        if (shown.completion) shown.completion();
    }

    std::optional<size_t> index;
    const std::vector<std::string>* names = nullptr;
    if (kind == QVLCongratulationKind::clearAll) {
        names = &congratulationClearAllNames;
        if (names->empty()) return;
        index = drawUnusedIndex(congratulationClearAllIndexes, names->size());
    } else {
        if (count < 2) return;
        const bool multiLine = kind == QVLCongratulationKind::multiLine;
        auto& lists = multiLine ? congratulationMultilineNames : congratulationComboStreakNames;
        auto& indexLists = multiLine ? congratulationMultilineIndexes : congratulationComboStreakIndexes;
        // The lists are indexed by the count itself: with five lists, a count of 3 picks entry 3
        // and a count of 7 picks entry 4. An empty list must leave here, because size() - 1 is
        // unsigned and would wrap round.
        if (lists.empty()) return;
        // The longest list also serves every count beyond it.
        const size_t entry = std::min(size_t(count), lists.size() - 1);
        if (entry >= indexLists.size()) return;
        names = &lists[entry];
        index = drawUnusedIndex(indexLists[entry], names->size());
    }
    // No index means the chosen name list is empty. The range check covers positions left in the
    // index list that no longer fit the names.
    if (!index || *index >= names->size()) return;
    const std::string& name = (*names)[*index];
    Console::line(name);

    auto sprite = SKSpriteNode::withImageNamed(name);
    sprite->setScale(0);
    // Higher counts lie on top: a count of 2 gives 3.2, a count of 5 gives 3.5.
    sprite->setZPosition(float(count * 0.1 + 3));
    // The middle of the grid in cell indexes: a width of 8 gives 3.5, halfway between 3 and 4.
    sprite->setPosition(positionOfPoint((widthMapSize + 1) / 2.0 - 1, (heightMapSize + 1) / 2.0 - 1));
    addChild(sprite);

    if (!congratulationParticleName.empty()) {
        if (auto burst = SKEmitterNode::fileNamed(congratulationParticleName)) {
            const float z = sprite->zPosition() + 0.1f;
            burst->setPosition(sprite->position());
            burst->setZPosition(z);
            burst->particleZPosition = z;
            burst->setUserInteractionEnabled(false);
            // The burst is added to the board, not to the sprite, so it neither scales with the
            // sprite nor goes when the sprite is removed.
            addChild(burst);
            burst->run(SKAction::sequence({SKAction::wait(kCongratulationParticleSeconds), SKAction::removeFromParent()}));
        }
    }

    currentCongratulationSprite = CongratulationOnShow{sprite, count, *pending, completion};

    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    const std::weak_ptr<SKSpriteNode> weakSprite = sprite;
    // Until this step runs, a newer congratulation can find this one and take over its stamps.
    // Afterwards the record is gone, so the shrink plays out undisturbed and the final block
    // awards them. The sprite comparison keeps this step from clearing the record of another
    // congratulation.
    auto release = SKAction::run([weakBoard, weakSprite, pending] {
        auto board = weakBoard.lock();
        auto self = weakSprite.lock();
        if (!board || !self) return;
        auto& shown = board->currentCongratulationSprite;
        if (shown && shown->sprite == self) {
            *pending = shown->pendingStamps;
            shown.reset();
        }
    });
    auto shrink = SKAction::scaleTo(0, 0.1);
    shrink->setTimingMode(SKActionTimingMode::EaseIn);
    sprite->run(SKAction::sequence({SpringAction::scaleXTo(1, 1, 0.8, 0, 0.3, 1), SKAction::wait(0), release, shrink}),
                [weakBoard, weakSprite, pending, completion] {
                    auto board = weakBoard.lock();
                    if (!board) return;
                    // The stamps are awarded before the completion runs, so the caller's next step
                    // already sees the new count.
                    board->awardCongratulationStamps(*pending);
                    if (completion) completion();
                    if (auto self = weakSprite.lock()) self->removeFromParent();
                });
}

// ---- Removed cells ------------------------------------------------------------------------------

void QVLBoard::findCenterCell(const CellGroup& cells) {
    // Compared with the cells' node positions as they are; the point is not a grid cell's.
    const double cx = (widthMapSize - 1) / 2.0;
    const double cy = (heightMapSize - 1) / 2.0;
    // Clearing both first means an empty group leaves no centre cell and a total of 0.
    centerCell.reset();
    removedCellsTotal = 0;
    std::shared_ptr<QVLCell> chosen;
    double chosenDistance = 0;
    for (const auto& cell : cells) {
        if (!cell) continue;
        removedCellsTotal += cell->value;
        const double distance = std::abs(cell->position().x - cx) + std::abs(cell->position().y - cy);
        // The strict comparison keeps the earlier cell on a tie. With a centre of 3.5 and 3.5, a
        // cell at 10, 20 has distance 6.5 + 16.5 = 23.
        if (!chosen || distance < chosenDistance) {
            chosen = cell;
            chosenDistance = distance;
        }
    }
    centerCell = chosen;
}

// Plays at most one sound each time firstDestroyCell is set, however many cells follow. The draw
// runs from 0 to 100, so a split of 70 would pick woodDrop about 70 times in 100.
void QVLBoard::playFirstDestroySound() {
    if (firstDestroyCell) {
        const double draw = 100.0 * double(Random::unitClosed());
        QVLSoundManager::playSound(draw < QVLSoundManager::woodDropSplitPercent ? QVLSoundType::woodDrop
                                                                                 : QVLSoundType::woodDropAlt);
    }
    firstDestroyCell = false;
}

// Expects findCenterCell to have run for the same group, and the centre cell to stay alive until
// its own turn here, as centerCell holds it weakly.
void QVLBoard::flyOffCell(const std::shared_ptr<QVLCell>& cell) {
    if (!cell) return;
    const auto chosen = centerCell.lock();
    playFirstDestroySound();
    if (cell->parent()) {
        cell->setZPosition(kFlyOffZ);
        dropWithPhysics(*cell, kFlyOffForce);
        cell->run(SKAction::sequence({SKAction::wait(0.4), SKAction::fadeOut(0.3)}));
    } else {
        cell->removeFromParent();
        if (!chosen) return;
    }
    // Only the centre cell goes on, so the total of the whole group is scored once and not once
    // per cell.
    if (chosen != cell) return;

    addScore(removedCellsTotal);
    updateScoreDisplay();
    if (scoreLabel) {
        scoreLabel->run(SKAction::sequence({SKAction::scaleTo(1.5, 0.1), SpringAction::scaleXTo(1, 1, 1, 0, 0.2, 1)}));
    }
}
