// Plays a headless script's steps in this process on a started application, the way the headless
// driver does: waits and frames at the script's fixed step, touches converted from the scene's
// coordinates, lifecycle events, device and window changes, reseeding, screenshots (only when a folder is
// given) and log lines. What a dump step does is the caller's.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"

// Plays the script's steps strictly in order and returns after the last one. Script time passes
// only in wait, frames and tap steps, through one helper that pumps the pending events and then
// advances the application by the fixed step, so what the other steps change is seen by the frames
// that come after them. Touch points go through the given scene's conversion, so it should be the
// scene the application's view is showing. The screenshot folder may be null and the dump callback
// empty; those steps then do nothing.
inline void playScriptSteps(Application& app, const SKScene& scene, const HeadlessScript& script,
                            const char* screenshotFolder, const std::function<void(const std::string&)>& onDump) {
    SKView& view = app.view();
    auto frames = [&](long n) {
        for (long i = 0; i < n; ++i) {
            app.pumpEvents();
            app.frame(script.step);
        }
    };
    auto toView = [&](CGPoint p) { return scene.convertPointToView(p); };
    for (const auto& s : script.steps) {
        switch (s.kind) {
        // Rounded to the nearest whole frame: with a step of 1/60, 0.5 seconds gives 30 frames,
        // and a wait shorter than half a step gives none.
        case HeadlessStep::Kind::Wait: frames(std::lround(s.seconds / script.step)); break;
        case HeadlessStep::Kind::Frames: frames(s.frames); break;
        case HeadlessStep::Kind::Touch:
            switch (s.phase) {
            case HeadlessStep::TouchPhase::Down: view.touchDown(toView(s.point)); break;
            case HeadlessStep::TouchPhase::Move: view.touchMove(toView(s.point)); break;
            case HeadlessStep::TouchPhase::Up: view.touchUp(toView(s.point)); break;
            case HeadlessStep::TouchPhase::Cancel: view.cancelTouch(); break;
            }
            break;
        case HeadlessStep::Kind::Tap:
            view.touchDown(toView(s.point));
            // One frame runs between down and up, so the application gets to update while the
            // finger is held.
            frames(1);
            view.touchUp(toView(s.point));
            break;
        case HeadlessStep::Kind::Lifecycle:
            // The touch is cancelled before the application hears of the change, so none is still
            // held when it goes inactive.
            if (s.lifecycle == LifecycleEvent::ResignActive || s.lifecycle == LifecycleEvent::EnterBackground)
                view.cancelTouch();
            app.lifecycle(s.lifecycle);
            break;
        case HeadlessStep::Kind::Device:
            // The profile is replaced first, because the notification below is what makes the
            // application take up the new values.
            DeviceProfile::current() = *DeviceProfile::parse(s.text);
            app.deviceDidChange();
            break;
        case HeadlessStep::Kind::Window: app.resizeWindow(s.width, s.height); break;
        case HeadlessStep::Kind::Seed: Random::reseed(s.randomSeed); break;
        case HeadlessStep::Kind::Screenshot:
            // Without a folder nothing is even rendered; with one, a fresh render must succeed
            // before its pixels are read.
            if (screenshotFolder && view.render()) {
                const auto pixels = view.readPixels();
                // The surface borrows the pixel buffer instead of copying it, so the buffer has to
                // outlive it. A row is width * 4 bytes, one byte per channel.
                SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                    const_cast<std::uint8_t*>(pixels.data()), view.drawableWidth(), view.drawableHeight(), 32,
                    view.drawableWidth() * 4, SDL_PIXELFORMAT_RGBA32);
                if (surface) {
                    std::filesystem::create_directories(screenshotFolder);
                    IMG_SavePNG(surface, (std::filesystem::path(screenshotFolder) / s.text).c_str());
                    SDL_FreeSurface(surface);
                }
            }
            break;
        case HeadlessStep::Kind::Dump:
            if (onDump) onDump(s.text);
            break;
        case HeadlessStep::Kind::Log: Console::line(s.text); break;
        }
    }
}
