// The game's start-up, shared by the quorvel binary and the development binary (which brings its
// own scenes): reads the command line, tells the platform who it hosts, registers the scene
// classes and hands over to the window or the headless driver. Returns the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/AppIdentity.h"

struct GameLaunch {
    AppIdentity identity;                  // told to the platform first
    std::function<void()> registerClasses;  // the scene classes the binary knows
};

int runGame(const std::vector<std::string>& args, const GameLaunch& launch);
