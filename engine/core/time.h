// Frame timing as the game reads it. Written only by the Engine's loop.
#pragma once
#include <cstdint>

namespace ink {

struct Time {
    float deltaTime = 0;          // scaled frame step (fixed step inside physics steps)
    float unscaledDeltaTime = 0;  // frame step ignoring the time scale
    float time = 0;               // scaled seconds since start
    float unscaledTime = 0;
    double realtimeSinceStartup = 0;  // wall-clock seconds (headless: accumulated frame steps)
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a slow frame never asks for more physics than this
    float fixedTime = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace ink
