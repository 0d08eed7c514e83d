/*
 * Turns active flags, an object's own and its ancestors', into enable and disable hooks on
 * components. SetActive and OnParentChanged both detect a change in effective state and hand it to
 * PropagateActive, which walks the subtree, unless the object is still building. Going on, an
 * object's components are enabled before its children; going off, its routines are stopped last.
 * AddComponent brings a late component into the same state.
 */
#include "engine/scene/object.h"

#include "engine/core/engine.h"

namespace ink {

Object::Object(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine), transform_(this) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().activeSelf_) return false;
    return true;
}

int Object::scene() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    // Only the root's scene_ counts; a child's own value is not consulted.
    return t->object().scene_;
}

std::string Object::path() const {
    std::string p = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->object().name + "/" + p;
    return p;
}

void Object::SetActive(bool on) {
    if (on == activeSelf_) return;
    bool parentActive = !transform_.parent() || transform_.parent()->object().activeInHierarchy();
    activeSelf_ = on;
    // Under an inactive ancestor only the flag changes and no hooks run; activating that ancestor
    // later reads the flag on its way down.
    if (parentActive && !building_) PropagateActive(on);
}

void Object::OnParentChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (now != wasActive && !building_) PropagateActive(now);
}

void Object::PropagateActive(bool nowActive) {
    if (!activeSelf_ && nowActive) return;  // stays inactive by itself
    // The children as they were when this level began (hooks may reparent them).
    auto& stack = engine_->activationStack;
    auto eachChild = [&](auto&& fn) {
        const auto& kids = transform_.children();
        // Nested levels share this stack, each using the slots from base up. With 2 entries
        // present and 3 children, slots 2 to 4 are read and the size returns to 2. Indexing stays
        // valid when a nested insert reallocates.
        const size_t base = stack.size(), n = kids.size();
        stack.insert(stack.end(), kids.begin(), kids.end());
        for (size_t i = 0; i < n; ++i) fn(stack[base + i]->object());
        stack.resize(base);
    };
    if (nowActive) {
        EnableComponents();
        eachChild([](Object& c) { c.PropagateActive(true); });
    } else {
        // Children first, so a parent's OnDisable sees its children already off.
        eachChild([](Object& c) {
            if (c.activeSelf_) c.PropagateActive(false);
        });
        DisableComponents();
        engine_->scheduler.StopAllOfObject(this);
    }
}

void Object::EnableComponents() {
    // Indexing and re-reading size() lets a hook add components mid-loop; iterators would dangle
    // once the vector grew.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyQueued_) continue;
        if (!c->awoken_) engine_->RunAwake(c);
        // Awake may have deactivated the object, so its state is looked up again.
        if (c->enabled_ && activeInHierarchy()) engine_->RunEnable(c);
    }
}

void Object::DisableComponents() {
    for (size_t i = 0; i < components_.size(); ++i) engine_->RunDisable(components_[i].get());
}

Component* Object::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    Component* c = type.create();
    c->object_ = this;
    components_.emplace_back(c);
    if (dormant_) {
        // Registered when the world is given it, in this order.
        if (Dormant* d = engine_->openDormant()) d->components.push_back(c);
        return c;
    }
    engine_->RegisterComponent(c);
    if (!building_ && activeInHierarchy()) {
        engine_->RunAwake(c);
        if (c->enabled_ && activeInHierarchy() && !c->destroyQueued_) engine_->RunEnable(c);
    }
    return c;
}

Component* Object::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyQueued_ && c->typeInfo().IsA(&type)) return c.get();
    return nullptr;
}

bool Object::SendMessage(const std::string& method, int arg) {
    bool any = false;
    // No early exit: later components get the call even after one has answered.
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->CallMethod(method, arg)) any = true;
    return any;
}

}  // namespace ink
