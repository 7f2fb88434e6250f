/*
 * Holds the game's time in one atomic double, which advance() moves on by positive finite steps
 * and reset() sets to a given value.
 */
#include "platform/foundation/FrameClock.h"

#include <atomic>
#include <cmath>

namespace {
std::atomic<double> gNow{0.0};
}

double FrameClock::now() { return gNow.load(std::memory_order_relaxed); }

void FrameClock::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    gNow.store(gNow.load(std::memory_order_relaxed) + seconds, std::memory_order_relaxed);
}

void FrameClock::reset(double seconds) { gNow.store(std::isfinite(seconds) ? seconds : 0.0); }
