// The quorvel-dev executable: the game's start-up with the development scenes as well
// (--scene QVLBoardHost, ToolkitGallery, PopupGallery, ...).
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "dev/DevClasses.h"
#include "dev/DevIdentity.h"

int main(int argc, char** argv) {
    return runGame(std::vector<std::string>(argv + 1, argv + argc), {devIdentity(), registerDevClasses});
}
