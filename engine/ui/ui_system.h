// The UiSystem: routes the primary pointer to buttons at the start of every frame
// (the game may read the same pointer directly, whatever lies under it), draws the
// canvases on top of the 3D scene when a GL context exists, and runs the
// immediate-mode overlay. Layout and hit-testing are the same headless.
//
//   auto* ui = engine.AddSystem(std::make_unique<ink::UiSystem>(engine));
//   for (auto& b : ui->ActiveButtons()) ... b.handlers, b.screenCenter
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace ink {

class Engine;
class Graphic;

// A component with an immediate-mode pass: OnGUI runs once per frame in the overlay
// phase, in both backends (labels are drawn only where there is a window).
class GuiBehaviour : public Component {
    INK_COMPONENT(GuiBehaviour, Component)
public:
    virtual void OnGUI() {}
};

// An immediate-mode label; `rect` is in screen pixels with the origin at the TOP left
// (the immediate-mode convention), `fontSize` in pixels.
struct OverlayLabel {
    Rect rect;
    std::string text;
    float fontSize = 16;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
};

// Adds a label to this frame's overlay (a no-op without a UiSystem).
void GuiLabel(Engine& e, const OverlayLabel& label);
// The same over a copy of it in `shadow`, set off down and right by 8 % of the font
// size (at least a pixel): the copy keeps the text readable over any floor.
void GuiLabelShadowed(Engine& e, OverlayLabel label, Color shadow);

class UiSystem : public System {
public:
    explicit UiSystem(Engine& e);
    ~UiSystem() override;

    // A button the pointer can use now, for scripted runs and tests.
    struct ButtonInfo {
        Button* button;
        std::string path;
        std::vector<std::string> handlers;
        Vec2 screenCenter;  // pixels, origin bottom left
        Rect screenRect;
    };
    // Active, interactable buttons on active canvases, topmost first, that the pointer
    // would reach at their centre.
    std::vector<ButtonInfo> ActiveButtons() const;
    // The first of ActiveButtons calling `handler`; false when none.
    bool FindButton(const std::string& handler, ButtonInfo& out) const;

    // The topmost graphic under a screen point that takes the pointer (null: none).
    Graphic* Raycast(Vec2 screen) const;
    // The button that would receive a press at a screen point.
    Button* ButtonAt(Vec2 screen) const;
    bool pointerOverUi() const { return overUi_; }
    Button* hovered() const { return hovered_.get(); }
    Button* pressed() const { return pressed_.get(); }
    // Lets go of the pressed button without a click (the finger turned the press into
    // a drag); its release feedback runs.
    void CancelPress();

    // Labels asked for by this frame's OnGUI passes.
    const std::vector<OverlayLabel>& overlayLabels() const { return labels_; }
    void AddLabel(const OverlayLabel& l) { labels_.push_back(l); }
    // Extra immediate-mode drawing (Dear ImGui calls), window backend only.
    std::vector<std::function<void()>> debugGui;

    void OnFrameBegin() override;
    void OnRenderOverlay() override;
    void OnSceneUnloaded() override;

    // Every drawable of the active canvases in drawing order (bottom first).
    struct Item {
        Component* comp;  // Graphic or Button
        Rect screen;
        GroupState group;
        float unitScale = 1;  // screen pixels per unscaled unit of its rectangle
    };
    std::vector<Item> Collect() const;
    // The same into `out` (emptied first), reusing its storage.
    void Collect(std::vector<Item>& out) const;

    struct Draw;

private:
    void Route(const std::vector<Item>& items);
    Button* ButtonOfItem(const Item& it) const;

    Engine& e_;
    Weak<Button> hovered_, pressed_;
    bool overUi_ = false;
    std::vector<OverlayLabel> labels_;
    std::unique_ptr<Draw> draw_;
    // Kept between frames so that routing and drawing allocate nothing.
    std::vector<Item> items_;
    std::vector<GuiBehaviour*> guis_;
    mutable std::vector<Canvas*> roots_;
};

// Adds the UiSystem once (both backends); answers it.
UiSystem* EnableUi(Engine& e);

}  // namespace ink
