// The quorvel executable: the game's start-up with the game's own scenes.
#include <string>
#include <vector>

#include "app/GameClasses.h"
#include "app/GameIdentity.h"
#include "app/GameMain.h"

int main(int argc, char** argv) {
    return runGame(std::vector<std::string>(argv + 1, argv + argc), {gameIdentity(), registerGameClasses});
}
