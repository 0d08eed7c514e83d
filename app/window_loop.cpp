#include "app/window_loop.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace ink {

void EnableHeadlessRendering(Engine& engine, int width, int height) {
    if (engine.GetSystem<Renderer>()) return;
    RendererDef def;
    def.window = false;
    def.width = width;
    def.height = height;
    engine.AddSystem(std::make_unique<Renderer>(engine, def));
}

Renderer* AddWindowRenderer(Engine& engine, const WindowLoopOptions& o) {
    RendererDef def;
    def.window = true;
    def.width = o.width;
    def.height = o.height;
    // Screenshots are taken as fast as the machine draws.
    def.vsync = o.vsync && o.screenshotPath.empty();
    def.orientations = kOrientations;
    Renderer* r = engine.AddSystem(std::make_unique<Renderer>(engine, def));
    r->BeginOpen();
    return r;
}

int RunWindowLoop(Engine& engine, const WindowLoopOptions& o) {
    Renderer* r = engine.GetSystem<Renderer>();
    if (!r) r = AddWindowRenderer(engine, o);
    std::string error;
    if (!r->Open(&error)) {
        std::fprintf(stderr, "inkway: %s\n", error.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool shooting = !o.screenshotPath.empty();
    int frames = shooting && o.frames <= 0 ? 1 : o.frames;
    for (int i = 0; frames <= 0 || i < frames; ++i) {
        r->window().PumpEvents();
        if (engine.quitRequested) break;
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (engine.paused() && !shooting) {
            // Nothing moves while paused: draw the still picture and sleep until the
            // next event instead of spinning.
            engine.Step(0);
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            continue;
        }
        // A screenshot run steps by the fixed frame step, so it shows the same scene
        // state on every machine; a live run follows the clock.
        if (shooting) dt = -1;
        else dt = std::min(dt, 0.1f);
        if (shooting && i == frames - 1) r->RequestScreenshot();
        engine.Step(dt);
    }
    if (shooting) {
        if (!r->SaveScreenshot(o.screenshotPath, &error)) {
            std::fprintf(stderr, "inkway: screenshot: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %s\n", o.screenshotPath.c_str());
    }
    return 0;
}

}  // namespace ink
