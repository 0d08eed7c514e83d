/*
 * Shows a smoothed frame time and rate at the top left; each Update moves the average a tenth of
 * the way to the latest frame.
 */
#include "game/ui/fps_display.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"

namespace inkway {

INK_REGISTER(FPSDisplay)

void FPSDisplay::Update() { deltaTime += (engine().time.unscaledDeltaTime - deltaTime) * 0.1f; }

void FPSDisplay::OnGUI() { ink::GuiLabel(engine(), Label(engine().screenSize, Format(deltaTime))); }

std::string FPSDisplay::Format(float deltaTime) {
    // A frame of no time at all (the very first) reads as 0 fps, not infinity.
    double fps = deltaTime > 0 ? 1.0 / double(deltaTime) : 0.0;
    char buf[64];
    // A frame time of 0.02 prints as "20.0 ms (50 fps)".
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", double(deltaTime) * 1000.0, fps);
    return buf;
}

ink::OverlayLabel FPSDisplay::Label(ink::Vec2 screen, const std::string& text) {
    // Two percent of the height in whole pixels: 1080 gives 2160 / 100 = 21.
    int h = int(screen.y) * 2 / 100;
    ink::OverlayLabel l;
    l.rect = {0, 0, screen.x, float(h)};
    l.fontSize = float(h);
    l.color = {0, 0, 0.5f, 1};
    l.alignment = ink::TextAnchor::UpperLeft;
    l.text = text;
    return l;
}

}  // namespace inkway
