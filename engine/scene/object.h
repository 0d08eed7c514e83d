// A scene object: name, tag, layer, active flag, transform and components.
// Objects are owned by the Engine; create them with Engine::CreateObject or by
// instantiating a template, and remove them with Engine::Destroy.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/scene/weak.h"

namespace ink {

class Engine;

class Object : public Living {
public:
    Object(Engine& engine, std::string name);
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // The scene the object belongs to (its root's); -1 when kept across loads.
    int scene() const;
    void SetScene(int s) { scene_ = s; }
    bool destroyed() const { return destroyQueued_ || !alive(); }
    // Path from the root, "Root/Child/Leaf".
    std::string path() const;

    // Components.
    Component* AddComponent(const TypeInfo& type);
    template <class T> T* AddComponent() { return static_cast<T*>(AddComponent(ComponentType<T>())); }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyQueued_)
                if (T* p = As<T>(c.get())) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> r;
        for (auto& c : components_)
            if (T* p = As<T>(c.get()); p && !c->destroyQueued_) r.push_back(p);
        return r;
    }
    // `c` as a T, or null: a declared component type is told by its type record, any
    // other class (an interface, a template base) by the language's cast.
    template <class T> static T* As(Component* c) {
        if constexpr (DeclaredComponent<T>)
            return c->typeInfo().IsA(&ComponentType<T>()) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    // Self first, then children depth-first in order; inactive objects skipped
    // unless `includeInactive`.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](const Object& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> r;
        Visit(includeInactive, [&](const Object& o) {
            for (auto* c : o.GetComponents<T>()) r.push_back(c);
            return true;
        });
        return r;
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->object().GetComponent<T>()) return c;
        return nullptr;
    }

    // Calls the method `name` on every component of this object whose type declares
    // it. Answers whether any did.
    bool SendMessage(const std::string& name, int arg = 0);

    // Internal hooks from Transform.
    void OnParentChanged(bool wasActiveInHierarchy);
    // Content loading: while building, no hooks run.
    bool building() const { return building_; }
    void SetBuilding(bool b) { building_ = b; }
    void SetActiveSilently(bool on) { activeSelf_ = on; }
    // Being torn down with the whole of its scene: the hooks that undo what the object did
    // (subscriptions, registrations) may leave to the sweep after the teardown what would
    // cost them a search each.
    bool leavingWithScene() const { return leaving_; }

private:
    friend class Engine;
    friend class Component;
    // Visits self and descendants; the visitor returns false to stop.
    template <class F>
    bool Visit(bool includeInactive, F&& f) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!f(*this)) return false;
        for (auto* c : transform_.children())
            if (!c->object().Visit(includeInactive, f)) return false;
        return true;
    }
    void PropagateActive(bool nowActive);
    void EnableComponents();
    void DisableComponents();

    Engine* engine_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyQueued_ = false;
    bool building_ = false;  // being built from a template: no hooks yet
    bool leaving_ = false;
    bool dormant_ = false;  // built ahead, not yet in the world
    int scene_ = 0;
};

template <class T>
T* Component::GetComponent() const { return object_->GetComponent<T>(); }

}  // namespace ink

#include "engine/scene/ref_codec.h"
