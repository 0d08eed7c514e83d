#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"

namespace ink {

UiSystem* EnableUi(Engine& e) {
    if (auto* ui = e.GetSystem<UiSystem>()) return ui;
    return e.AddSystem(std::make_unique<UiSystem>(e));
}

void GuiLabel(Engine& e, const OverlayLabel& label) {
    if (auto* ui = e.GetSystem<UiSystem>()) ui->AddLabel(label);
}



namespace {

bool HasCanvasAncestor(const Object& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->object().GetComponent<Canvas>()) return true;
    return false;
}

void VisitTree(const Object& o, GroupState g, std::vector<UiSystem::Item>& out) {
    if (!o.activeSelf()) return;
    bool reset = false;
    for (auto* cg : o.GetComponents<CanvasGroup>()) {
        if (!cg->enabled()) continue;
        if (cg->ignoreParentGroups && !reset) {
            g = {};
            reset = true;
        }
        g.alpha *= cg->alpha;
        g.interactable = g.interactable && cg->interactable;
        g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
    }
    bool hasGraphic = false;
    for (auto& c : o.components()) {
        auto* gr = dynamic_cast<Graphic*>(c.get());
        if (!gr || !gr->isActiveAndEnabled()) continue;
        hasGraphic = true;
        out.push_back({gr, RectOf(*gr).ScreenRect(), g});
    }
    if (!hasGraphic)
        if (auto* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled())
            out.push_back({b, RectOf(*b).ScreenRect(), g});
    for (auto* ch : o.transform().children()) VisitTree(ch->object(), g, out);
}

}  // namespace

std::vector<UiSystem::Item> UiSystem::Collect() const {
    std::vector<Canvas*> roots;
    for (auto* c : e_.FindObjectsOfType<Canvas>())
        if (!HasCanvasAncestor(c->object())) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Item> items;
    for (auto* c : roots) VisitTree(c->object(), {}, items);
    return items;
}

Button* UiSystem::ButtonOfItem(const Item& it) const {
    for (const Transform* t = &it.comp->transform(); t; t = t->parent()) {
        if (auto* b = t->object().GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
        if (t->object().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

namespace {
const UiSystem::Item* HitItem(const std::vector<UiSystem::Item>& items, Vec2 p) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->group.blocksRaycasts) continue;
        if (auto* g = dynamic_cast<Graphic*>(it->comp); g && !g->raycastTarget) continue;
        if (it->screen.Contains(p)) return &*it;
    }
    return nullptr;
}
}  // namespace

Graphic* UiSystem::Raycast(Vec2 screen) const {
    auto items = Collect();
    const Item* hit = HitItem(items, screen);
    return hit ? dynamic_cast<Graphic*>(hit->comp) : nullptr;
}

Button* UiSystem::ButtonAt(Vec2 screen) const {
    auto items = Collect();
    const Item* hit = HitItem(items, screen);
    return hit ? ButtonOfItem(*hit) : nullptr;
}

std::vector<UiSystem::ButtonInfo> UiSystem::ActiveButtons() const {
    auto items = Collect();
    std::vector<ButtonInfo> out;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Button* b = ButtonOfItem(*it);
        if (!b || !b->IsInteractable() || !it->group.interactable) continue;
        bool seen = false;
        for (auto& o : out) seen = seen || o.button == b;
        if (seen) continue;
        Rect r = RectOf(*b).ScreenRect();
        const Item* hit = HitItem(items, r.center());
        if (!hit || ButtonOfItem(*hit) != b) continue;  // covered by something else
        out.push_back({b, b->object().path(), b->HandlerNames(), r.center(), r});
    }
    return out;
}

bool UiSystem::FindButton(const std::string& handler, ButtonInfo& out) const {
    for (auto& b : ActiveButtons())
        if (b.button->Calls(handler)) {
            out = b;
            return true;
        }
    return false;
}

void UiSystem::OnFrameBegin() {
    Route();
    float dt = e_.time.unscaledDeltaTime;
    for (auto* b : e_.FindObjectsOfType<Button>()) b->StepFeedback(dt);
}

void UiSystem::Route() {
    const Input& in = e_.input;
    auto items = Collect();
    const Item* hit = HitItem(items, in.position);
    overUi_ = hit != nullptr;
    Button* over = hit ? ButtonOfItem(*hit) : nullptr;
    bool overUsable = over && hit->group.interactable;
    if (over != hovered_.get()) {
        Button* old = hovered_.get();
        hovered_ = over;
        if (old && old->isActiveAndEnabled()) old->OnPointerExit();
        if (over) over->OnPointerEnter();
    }
    if (in.pressed) {
        pressed_ = overUsable ? over : nullptr;
        if (Button* p = pressed_.get()) p->OnPointerPress();
    }
    if (in.released) {
        Button* p = pressed_.get();
        pressed_ = nullptr;
        if (p) {
            p->OnPointerRelease();
            // A click needs press and release on the same button, still usable.
            if (p == over && overUsable && p->isActiveAndEnabled() && p->IsInteractable()) p->OnPointerClick();
        }
    }
}

void UiSystem::OnSceneUnloaded() {
    hovered_ = nullptr;
    pressed_ = nullptr;
}

}  // namespace ink
