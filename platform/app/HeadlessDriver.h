// The headless driver: `<program> --headless --script FILE --data DIR [--out DIR]` runs the real
// host (window, GL context, frame loop) on SDL's offscreen video driver with the dummy audio
// driver, at a fixed time step, with every file the game writes under DIR. The script (JSON,
// see docs/headless-script.md) feeds touches and lifecycle events, reseeds the random source,
// changes the device or the window's size (the view is letterboxed in a window of another
// shape), and writes screenshots and state dumps to the out folder.
//
// Exit codes: 0 the script ran; 1 the host could not start (no video, no GL) or a step failed
// to write its file; 2 the command line or the script is invalid (one line on stderr).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/app/Application.h"

struct HeadlessStep {
    enum class Kind { Wait, Frames, Touch, Tap, Lifecycle, Device, Window, Seed, Screenshot, Dump, Log };
    enum class TouchPhase { Down, Move, Up, Cancel };
    Kind kind = Kind::Frames;
    double seconds = 0;        // wait
    long frames = 0;           // frames
    TouchPhase phase = TouchPhase::Down;
    CGPoint point;             // touch, tap: scene points
    LifecycleEvent lifecycle = LifecycleEvent::BecomeActive;
    std::string text;          // device text, file name, log text
    int width = 0, height = 0; // window: pixels
    std::uint64_t randomSeed = 0;
};

struct HeadlessScript {
    std::optional<std::string> device;
    std::optional<std::pair<int, int>> window;  // pixels; none: the device's own
    std::optional<std::uint64_t> randomSeed;
    std::string scene;             // a scene file; empty: the host's start-up scene
    double step = 1.0 / 60;        // seconds per frame
    bool renderEveryFrame = true;  // false: draw only for screenshots
    std::vector<HeadlessStep> steps;

    // None with a one-line reason ("step 3: ...") when the text is not a valid script.
    static std::optional<HeadlessScript> parse(const std::string& text, std::string& error);
};

namespace HeadlessDriver {

// Runs a whole headless session; returns the exit code.
int run(const AppOptions& options);

// The node tree as the dumps write it: name, class, position, z, visible, alpha, children.
nlohmann::json nodeTree(const SKNode& node);

}  // namespace HeadlessDriver
