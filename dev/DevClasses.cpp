/*
 * Registers the game's classes first and then those of six development scenes, once per process; a
 * static flag turns every later call into a no-op.
 */
#include "dev/DevClasses.h"

#include "app/GameClasses.h"
#include "dev/BoardPreviewScene.h"
#include "dev/QVLBoardHostScene.h"
#include "dev/QVLGameSupporterGallery.h"
#include "dev/QVLNumbersGallery.h"
#include "dev/QVLScreensDemoScene.h"
#include "dev/QVLToolkitGallery.h"

void registerDevClasses() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, so a nested call returns at once.
    done = true;
    registerGameClasses();
    QVLNumbersGallery::registerClasses();
    QVLToolkitGallery::registerClasses();
    QVLGameSupporterGallery::registerClasses();
    BoardPreviewScene::registerClasses();
    QVLBoardHostScene::registerClasses();
    QVLScreensDemoScene::registerClasses();
}
