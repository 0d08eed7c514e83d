// The frame-time overlay: a small dark-blue line at the top of the screen with the
// smoothed frame time and rate, for checking a device's speed while playing.
#pragma once
#include <string>

#include "engine/ui/ui_system.h"

namespace inkway {

class FPSDisplay : public ink::GuiBehaviour {
    INK_COMPONENT(FPSDisplay, ink::GuiBehaviour)
public:
    float deltaTime = 0;  // seconds, smoothed

    static void Describe(auto& t) { (void)t; }
    void Update() override;
    void OnGUI() override;

    // "16.7 ms (60 fps)".
    static std::string Format(float deltaTime);
    // The overlay line for a screen of `screen` pixels: the full width, 2 % of the
    // height tall (whole pixels), in a font as tall as the line.
    static ink::OverlayLabel Label(ink::Vec2 screen, const std::string& text);
};

}  // namespace inkway
