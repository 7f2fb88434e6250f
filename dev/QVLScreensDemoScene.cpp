/*
 * On entering a view, runs an action that waits the set number of seconds and then calls
 * showGameOver with the scene's score, mode and a picture drawn in memory. The three values come
 * from the scene's user data when it is loaded, and a negative delay, the default, schedules
 * nothing.
 */
#include "dev/QVLScreensDemoScene.h"

#include <vector>

#include "platform/app/UIImage.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"

namespace {

// A 96 x 96 picture in the board's colours, standing in for a finished board.
std::shared_ptr<UIImage> madeUpBoardPicture() {
    constexpr int side = 96;
    std::vector<std::uint8_t> rgba(side * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The grid repeats every 24 pixels: offsets 0 to 2 are the line and 3 to 23 the cell,
            // so 96 pixels hold 4 x 4 cells.
            const bool cell = (x % 24) > 2 && (y % 24) > 2;
            // Rows follow one another at four bytes a pixel: x = 1, y = 2 starts at (2 * 96 + 1) *
            // 4 = 772.
            std::uint8_t* p = &rgba[(y * side + x) * 4];
            p[0] = cell ? 0x5C : 0xC9;
            p[1] = cell ? 0xC0 : 0x8A;
            p[2] = cell ? 0x5F : 0x50;
            p[3] = 0xFF;
        }
    }
    return std::make_shared<UIImage>(side, side, std::move(rgba));
}

}  // namespace

void QVLScreensDemoScene::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass(
            "QVLScreensDemoScene", "QVLMainScene", [] { return SKNode::make<QVLScreensDemoScene>(); },
            [](SKNode& node, const DictionaryPtr& data) {
                auto& scene = static_cast<QVLScreensDemoScene&>(node);
                if (!data) return;
                // Each key is optional, and an absent one keeps the member's default.
                if (auto after = data->number("demoGameOverAfter")) scene.gameOverAfterSeconds = *after;
                if (auto score = data->integer("demoScore")) scene.demoScore = static_cast<int>(*score);
                if (auto mode = data->integer("demoMode"))
                    scene.demoMode = gameModeFromRaw(*mode).value_or(QVLGameMode::classic);
            });
        return true;
    }();
    (void)registered;
}

void QVLScreensDemoScene::didMoveToView(SKView* view) {
    QVLMainScene::didMoveToView(view);
    // Zero is a valid delay; only a negative one means never.
    if (gameOverAfterSeconds < 0) return;
    // The scene owns the running action, so a strong pointer in it would keep the scene alive
    // until it had finished.
    const std::weak_ptr<SKNode> weak = weak_from_this();
    run(SKAction::sequence({SKAction::wait(gameOverAfterSeconds), SKAction::run([weak] {
                                if (auto scene = std::static_pointer_cast<QVLScreensDemoScene>(weak.lock()))
                                    scene->showGameOver(scene->demoScore, scene->demoMode, madeUpBoardPicture());
                            })}));
}
