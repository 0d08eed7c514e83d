/*
 * Flattens the canvases into one list of drawables, bottom first, each with its screen rectangle
 * and inherited group state, and answers pointer questions by walking that list from the end. A
 * frame begins by collecting the list, easing button feedback and then routing the pointer, in
 * that order. The queries build a fresh list of their own. The hovered and pressed buttons are
 * remembered between frames, so that a later release can complete a click.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"

namespace ink {

INK_TYPE(GuiBehaviour)

UiSystem* EnableUi(Engine& e) {
    if (auto* ui = e.GetSystem<UiSystem>()) return ui;
    return e.AddSystem(std::make_unique<UiSystem>(e));
}

void GuiLabel(Engine& e, const OverlayLabel& label) {
    if (auto* ui = e.GetSystem<UiSystem>()) ui->AddLabel(label);
}

// The shadow is queued first, so the real text comes later in the list. Size 40 shifts the copy by
// 3.2 pixels; size 10 gives 0.8, raised to 1.
void GuiLabelShadowed(Engine& e, OverlayLabel label, Color shadow) {
    Color color = label.color;
    float offset = std::max(1.0f, label.fontSize * 0.08f);
    label.color = shadow;
    label.rect.x += offset;
    label.rect.y += offset;
    GuiLabel(e, label);
    label.rect.x -= offset;
    label.rect.y -= offset;
    label.color = color;
    GuiLabel(e, label);
}



namespace {

// Component look-ups by the type chain: interface walks do many per frame, and this
// is several times cheaper than dynamic_cast.
template <class T>
T* Find(const Object& o) {
    static const TypeInfo& want = ComponentType<T>();
    for (auto& c : o.components())
        if (!c->destroyed() && c->typeInfo().IsA(&want)) return static_cast<T*>(c.get());
    return nullptr;
}

bool HasCanvasAncestor(const Object& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (Find<Canvas>(t->object())) return true;
    return false;
}

// Appends an object before its children, so later entries lie on top. The group state comes in by
// value: what one child's groups change never reaches its siblings.
void VisitTree(const Object& o, GroupState g, const UiRect::ParentFrame& frame, float canvasScale, const Canvas& canvas,
               std::vector<UiSystem::Item>& out) {
    if (!o.activeSelf()) return;
    bool reset = false;
    static const TypeInfo& kGroup = ComponentType<CanvasGroup>();
    for (auto& comp : o.components()) {
        if (&comp->typeInfo() != &kGroup || comp->destroyed()) continue;
        auto* cg = static_cast<CanvasGroup*>(comp.get());
        if (!cg->enabled()) continue;
        // The first group that ignores its parents drops what was inherited; the flag stops a
        // second one on the same object from wiping out the first.
        if (cg->ignoreParentGroups && !reset) {
            g = {};
            reset = true;
        }
        g.alpha *= cg->alpha;
        g.interactable = g.interactable && cg->interactable;
        g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
    }
    // One pass over the components with type-chain checks (cheaper than casts).
    static const TypeInfo& kGraphic = ComponentType<Graphic>();
    static const TypeInfo& kButton = ComponentType<Button>();
    static const TypeInfo& kRect = ComponentType<UiRect>();
    // At most four active graphics per object are listed; further ones are passed over.
    Graphic* graphics[4];
    int nGraphics = 0;
    Button* button = nullptr;
    UiRect* rect = nullptr;
    for (auto& c : o.components()) {
        const TypeInfo& t = c->typeInfo();
        if (t.IsA(&kGraphic)) {
            if (c->isActiveAndEnabled() && nGraphics < 4) graphics[nGraphics++] = static_cast<Graphic*>(c.get());
        } else if (t.IsA(&kButton)) {
            if (!button && c->isActiveAndEnabled()) button = static_cast<Button*>(c.get());
        } else if (&t == &kRect && !rect && !c->destroyed()) {
            rect = static_cast<UiRect*>(c.get());
        }
    }
    // ButtonOfItem finds the button again from the graphic's own object, so a second entry for it
    // is not needed.
    if (nGraphics) button = nullptr;  // the graphic takes the pointer for the button
    if (!rect && (nGraphics || button)) rect = &RectOf(nGraphics ? static_cast<Component&>(*graphics[0]) : *button);
    UiRect::ParentFrame childFrame = frame;
    if (rect) {
        UiRect::Layout L = rect->LayoutIn(frame);
        childFrame = rect->FrameFor(L);
        Rect c = rect->CanvasRectOf(L);
        Rect screen{c.x * canvasScale, c.y * canvasScale, c.w * canvasScale, c.h * canvasScale};
        // The absolute value keeps the unit positive for a mirrored rectangle: canvas scale 2 and
        // scale.y -1.5 give 3.
        float unit = canvasScale * std::fabs(L.scale.y);
        Rect drawn = screen;
        // Only this object's graphics use the drawn rectangle, for hits too; children still lay
        // out in the frame made from L.
        if (rect->fullBleed) {
            Rect d = rect->DrawnRectOf(c, canvas);
            drawn = {d.x * canvasScale, d.y * canvasScale, d.w * canvasScale, d.h * canvasScale};
        }
        for (int i = 0; i < nGraphics; ++i) out.push_back({graphics[i], drawn, g, unit});
        if (button) out.push_back({button, screen, g, unit});
    }
    for (auto* ch : o.transform().children()) VisitTree(ch->object(), g, childFrame, canvasScale, canvas, out);
}

}  // namespace

std::vector<UiSystem::Item> UiSystem::Collect() const {
    std::vector<Item> items;
    Collect(items);
    return items;
}

// Only outermost canvases are sorted; a nested one is reached through its parent's tree, so its
// own sortOrder plays no part here. The highest sortOrder comes last, hence on top. roots_ is
// scratch space, refilled on each call.
void UiSystem::Collect(std::vector<Item>& items) const {
    items.clear();
    auto& roots = roots_;
    roots.clear();
    for (auto* c : e_.OfType(ComponentType<Canvas>()))  // no look-ups below: the list holds still
        if (!HasCanvasAncestor(c->object())) roots.push_back(static_cast<Canvas*>(c));
    // Insertion sort: stable, in place (a handful of canvases).
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t k = i; k > 0 && roots[k]->sortOrder < roots[k - 1]->sortOrder; --k) std::swap(roots[k], roots[k - 1]);
    static const TypeInfo& kGroup = ComponentType<CanvasGroup>();
    for (auto* c : roots) {
        // The canvas object itself spans the whole canvas; its children lay out in it.
        UiRect::ParentFrame f;
        f.size = c->size();
        Rect safe = c->safeRect();
        // Groups on objects above the canvas are not consulted, only those on the canvas itself.
        GroupState g;
        for (auto& comp : c->object().components()) {
            if (comp->destroyed() || !comp->typeInfo().IsA(&kGroup)) continue;
            auto* cg = static_cast<CanvasGroup*>(comp.get());
            if (cg->enabled()) {
                g.alpha *= cg->alpha;
                g.interactable = g.interactable && cg->interactable;
                g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
            }
        }
        float s = c->scaleFactor();
        for (auto& comp : c->object().components())
            if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && gr->isActiveAndEnabled())
                items.push_back({gr, {0, 0, f.size.x * s, f.size.y * s}, g, s});
        // Its children lay out in the part clear of notches and the home indicator.
        UiRect::ParentFrame inner = f;
        inner.min = safe.min();
        inner.size = safe.size();
        for (auto* ch : c->object().transform().children()) VisitTree(ch->object(), g, inner, s, *c, items);
    }
}

// Climbs to the nearest active button, so a press on a label inside a button counts for the
// button. The climb ends at the first canvas, whose own object is still checked.
Button* UiSystem::ButtonOfItem(const Item& it) const {
    for (const Transform* t = &it.comp->transform(); t; t = t->parent()) {
        if (auto* b = Find<Button>(t->object()); b && b->isActiveAndEnabled()) return b;
        if (Find<Canvas>(t->object())) break;
    }
    return nullptr;
}

namespace {
// Stops at the topmost item that contains the point, even if no button belongs to it, so a plain
// panel shields the buttons beneath. The result points into `items` and is valid only while that
// vector is unchanged.
const UiSystem::Item* HitItem(const std::vector<UiSystem::Item>& items, Vec2 p) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->group.blocksRaycasts) continue;
        static const TypeInfo& kGraphic = ComponentType<Graphic>();
        if (it->comp->typeInfo().IsA(&kGraphic) && !static_cast<Graphic*>(it->comp)->raycastTarget) continue;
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
        // A button scrolled or laid out off the screen is out of the finger's reach.
        if (!Rect{0, 0, e_.screenSize.x, e_.screenSize.y}.Contains(r.center())) continue;
        // Probes the centre as a press would: a 200 by 80 button at (100, 50) is tested at (200,
        // 90). A child label there still resolves to the button; a panel covering it does not.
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
    std::vector<Item>& items = items_;
    Collect(items);
    // Press feedback first (handlers run by Route may destroy what the items point at).
    // Buttons off screen reset their feedback when disabled; only visible ones ease.
    float dt = e_.time.unscaledDeltaTime;
    // A button's background and label are neighbours in the list; remembering the last button
    // keeps such a pair from easing it twice in one frame.
    Button* last = nullptr;
    for (auto& it : items)
        if (Button* b = ButtonOfItem(it); b && b != last) {
            last = b;
            b->StepFeedback(dt);
        }
    Route(items);
}

void UiSystem::Route(const std::vector<Item>& items) {
    const Input& in = e_.input;
    const Item* hit = HitItem(items, in.position);
    overUi_ = hit != nullptr;
    Button* over = hit ? ButtonOfItem(*hit) : nullptr;
    // Usability matters for presses and clicks only; a button in a non-interactable group still
    // gets enter and exit calls.
    bool overUsable = over && hit->group.interactable;
    if (over != hovered_.get()) {
        Button* old = hovered_.get();
        hovered_ = over;
        if (old && old->isActiveAndEnabled()) old->OnPointerExit();
        if (over) over->OnPointerEnter();
    }
    if (in.pressed) {
        // A press elsewhere stores null, so sliding onto a button and letting go there does not
        // click it. Press and release in the same frame do click, since both blocks run in turn.
        pressed_ = overUsable ? over : nullptr;
        if (Button* p = pressed_.get()) p->OnPointerPress();
    }
    if (in.released) {
        Button* p = pressed_.get();
        // Cleared before the callbacks run, so a handler that calls CancelPress finds nothing left
        // to release.
        pressed_ = nullptr;
        if (p) {
            p->OnPointerRelease();
            // A click needs press and release on the same button, still usable.
            if (p == over && overUsable && p->isActiveAndEnabled() && p->IsInteractable()) p->OnPointerClick();
        }
    }
}

void UiSystem::CancelPress() {
    Button* p = pressed_.get();
    // With pressed_ empty, the release that follows in Route has no button to click.
    pressed_ = nullptr;
    if (p && p->isActiveAndEnabled()) p->OnPointerRelease();
}

// Forgets both buttons without sending them exit or release calls.
void UiSystem::OnSceneUnloaded() {
    hovered_ = nullptr;
    pressed_ = nullptr;
}

}  // namespace ink
