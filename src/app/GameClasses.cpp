#include "app/GameClasses.h"

#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "ScenesAndNodes/QVLFacebookLeaderBoardObject.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "board/QVLBoard.h"
#include "board/QVLShape.h"
#include "libs_oxmira/BmFont/BitmapFontLabel.h"
#include "social/QVLShareImage.h"
#include "zpsdk/ZPButton.h"
#include "zpsdk/ZPProgressBar.h"
#include "zpsdk/ZPScene.h"

// Each class's registration lives with the class; this only calls them, once.
void registerGameClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // Toolkit classes.
    ZPProgressBar::registerClasses();
    QVLLeavesNode::registerClasses();
    ZPButton::registerClasses();
    BitmapFontLabel::registerClasses();
    ZPScene::registerClasses();
    QVLScoreLabel::registerClasses();
    // Popup classes.
    QVLGameSupporter::registerClasses();
    // Board classes.
    QVLShape::registerClasses();
    QVLBoard::registerClasses();
    QVLMainScene::registerClasses();
    QVLFacebookLeaderBoardObject::registerClasses();  // after the screens' base class
    // Layout classes.
    QVLShareImage::registerClasses();
}
