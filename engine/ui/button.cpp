/*
 * Runs a button's click handlers, eases its press feedback and fills a progress bar. Press and
 * release set held_, and StepFeedback moves the rect's feedbackScale towards the matching target.
 * Click works apart from both: it calls the bound methods first, then the code listeners.
 */
#include "engine/ui/button.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"

namespace ink {

INK_REGISTER(Button)
INK_REGISTER(ProgressBar)

std::string Button::Validate() const {
    // Stops at the first bad binding. The method may belong to any component on the target.
    for (size_t i = 0; i < onClick.size(); ++i) {
        const ClickBinding& b = onClick[i];
        std::string f = "onClick[" + std::to_string(i) + "]";
        Object* t = b.target.get();
        if (!t) return f + ".target: a click binding needs a target object";
        if (b.method.empty()) return f + ".method: a click binding needs a method name";
        bool found = false;
        for (auto& c : t->components())
            if (c->typeInfo().Method(b.method)) found = true;
        if (!found) return f + ".method: no component of \"" + t->path() + "\" has a method \"" + b.method + "\"";
    }
    return {};
}

void Button::OnDisable() {
    // A button disabled mid-press would otherwise come back held and shrunk.
    held_ = false;
    if (auto* r = object().GetComponent<UiRect>()) r->feedbackScale = 1;
}

void Button::AddListener(std::function<void()> fn, const std::string& name) { listeners_.push_back({std::move(fn), name}); }

std::vector<std::string> Button::HandlerNames() const {
    std::vector<std::string> r;
    for (auto& b : onClick) r.push_back(b.method);
    for (auto& l : listeners_)
        if (!l.name.empty()) r.push_back(l.name);
    return r;
}

bool Button::Calls(const std::string& handler) const {
    for (auto& b : onClick)
        if (b.method == handler) return true;
    for (auto& l : listeners_)
        if (l.name == handler) return true;
    return false;
}

void Button::Click() {
    Weak<Button> self(this);
    // Copies: a handler may add listeners or destroy this button.
    auto bindings = onClick;
    auto listeners = listeners_;
    for (auto& b : bindings) {
        // A target destroyed since the binding was made reads null and is skipped, even when an
        // earlier handler in this click destroyed it.
        Object* t = b.target.get();
        if (!t) continue;
        if (!t->SendMessage(b.method, b.argument))
            engine().log.Warn("button \"" + object().path() + "\": no receiver of \"" + b.method + "\" on \"" + t->path() + "\"");
    }
    for (auto& l : listeners)
        if (l.fn) l.fn();
    (void)self;
}

bool Button::IsInteractable() const { return interactable && GroupStateOf(object()).interactable; }

void Button::OnPointerPress() { held_ = true; }
void Button::OnPointerRelease() { held_ = false; }

void Button::StepFeedback(float dt) {
    UiRect* r = object().GetComponent<UiRect>();
    if (!r) return;
    float target = held_ && IsInteractable() ? pressedScale : 1.0f;
    // About 60 ms to settle: quick enough to feel instant, slow enough to be seen.
    float k = 1.0f - std::exp(-dt / 0.03f);
    r->feedbackScale += (target - r->feedbackScale) * k;
    // The decay alone only approaches the target; this lands on it.
    if (std::fabs(r->feedbackScale - target) < 1e-4f) r->feedbackScale = target;
}

std::string ProgressBar::Validate() const {
    // Zero passes, as normalized() then gives 0 without dividing.
    if (maxValue < 0) return "maxValue: must not be negative";
    return {};
}

void ProgressBar::Apply() {
    if (Image* f = fill.get()) f->SetFillAmount(normalized());
}

}  // namespace ink
