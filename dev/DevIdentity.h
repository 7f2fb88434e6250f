// The development programs (quorvel-dev, the tests, the benchmarks) go by the game's names and
// find the development scenes' own files (dev/assets) after the game's assets.
#pragma once

#include "platform/foundation/AppIdentity.h"

AppIdentity devIdentity();
