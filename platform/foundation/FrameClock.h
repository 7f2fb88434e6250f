// The game's clock: seconds since start, advanced by the frame loop (real frame times in a window,
// fixed steps headless). Every delay of the game is measured on it, so a headless run with a fixed
// step is deterministic. Readable from any thread; advanced only by the main thread.
#pragma once

class FrameClock {
public:
    static double now();
    // Moves the clock on by the frame's time; a negative or non-finite step is ignored.
    static void advance(double seconds);
    // Tests and the headless driver start from a known time.
    static void reset(double seconds = 0);
};

// The monotonic uptime the game reads: the frame clock.
inline double uptime() { return FrameClock::now(); }
