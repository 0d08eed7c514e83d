// Buttons: pointer enter, exit, press and release, and a click when press and
// release land on the same interactable button. Clicks call listeners added in code
// and handlers bound in data by method name:
//
//   { "type": "Button", "onClick": [ {"target": "Canvas/MainScreen", "method": "OnClick_TapToFight"} ] }
//
// While held, a button eases to `pressedScale` about its pivot so it reacts to the touch.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"

namespace ink {

class Image;

// A click handler bound in data: SendMessage(method, argument) on the target object.
struct ClickBinding {
    Weak<Object> target;
    std::string method;
    int argument = 0;
    static void Describe(auto& t) {
        t.field("target", &ClickBinding::target);
        t.field("method", &ClickBinding::method);
        t.field("argument", &ClickBinding::argument);
    }
};

class Button : public Component {
    INK_COMPONENT(Button, Component)
public:
    bool interactable = true;
    float pressedScale = 0.94f;  // 1: no press feedback
    std::vector<ClickBinding> onClick;

    static void Describe(auto& t) {
        t.field("interactable", &Button::interactable);
        t.field("pressedScale", &Button::pressedScale);
        t.field("onClick", &Button::onClick);
    }
    std::string Validate() const override;
    void OnDisable() override;

    // Code listeners; a name lets scripted runs find the button by it.
    void AddListener(std::function<void()> fn, const std::string& name = "");
    void RemoveAllListeners() { listeners_.clear(); }
    // Every handler name this button calls (bound methods, named listeners).
    std::vector<std::string> HandlerNames() const;
    bool Calls(const std::string& handler) const;

    // Runs the click: bound handlers in order, then code listeners.
    void Click();
    // Interactable here and in every canvas group above.
    bool IsInteractable() const;

    // Pointer events, delivered by the UiSystem. Overrides should call the base.
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    virtual void OnPointerPress();
    virtual void OnPointerRelease();
    virtual void OnPointerClick() { Click(); }

    bool held() const { return held_; }
    // Eases the press feedback (unscaled seconds); the UiSystem calls it every frame.
    void StepFeedback(float dt);

private:
    struct Listener {
        std::function<void()> fn;
        std::string name;
    };
    std::vector<Listener> listeners_;
    bool held_ = false;
};

// A bar showing value / maxValue through its fill image's fill amount.
class ProgressBar : public Component {
    INK_COMPONENT(ProgressBar, Component)
public:
    float value = 0;
    float maxValue = 1;
    Weak<Image> fill;

    static void Describe(auto& t) {
        t.field("value", &ProgressBar::value);
        t.field("maxValue", &ProgressBar::maxValue);
        t.field("fill", &ProgressBar::fill);
    }
    std::string Validate() const override;
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

    void SetValue(float v) { value = v; Apply(); }
    void SetValue(float v, float max) { value = v; maxValue = max; Apply(); }
    float normalized() const { return maxValue > 0 ? Clamp01(value / maxValue) : 0; }

private:
    void Apply();
};

}  // namespace ink
