// Linked into the test and benchmark binaries, which have no main of the game's: the process
// starts with the development identity told to the platform before any test or benchmark runs.
#include "dev/DevIdentity.h"

namespace {
[[maybe_unused]] const bool identified = [] {
    AppIdentity::set(devIdentity());
    return true;
}();
}  // namespace
