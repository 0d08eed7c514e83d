// Base of every component. Hooks run in this documented order:
//   Awake (created; deferred until the object is first active)
//   OnEnable -> Start (once, before the first Update, only while enabled and active)
//   FixedUpdate (each physics step) / Update (each frame) / LateUpdate (after each frame)
//   OnDisable (component disabled or object deactivated) -> OnDestroy (end of frame)
// Declare a component with INK_COMPONENT(Type, Base) and register it in its .cpp
// with INK_REGISTER(Type); its designer fields go in a static Describe(auto& t).
#pragma once
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/reflect.h"
#include "engine/scene/weak.h"

namespace ink {

class Object;
class Transform;
class Engine;
class Collider;
struct Collision;

class Component : public Living {
public:
    Component() = default;
    ~Component() override = default;

    virtual const TypeInfo& typeInfo() const = 0;
    const std::string& typeName() const { return typeInfo().name; }

    Object& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyQueued_ || !alive(); }
    // Sets the flag without hooks (content loading).
    void SetEnabledSilently(bool on) { enabled_ = on; }

    // ---- hooks ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& c) { (void)c; }
    virtual void OnPointerDown() {}
    // The app lost focus or went to the background (true), or came back (false).
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // Authoring checks after the fields are read; return "field: problem" or "".
    virtual std::string Validate() const { return {}; }
    // Its scene was built ahead and is shown in a few frames: the place to ask the engine
    // to build ahead (Engine::Prebuild) what its creation hooks will instantiate. Runs
    // before any other hook, on a component no look-up finds yet.
    virtual void Prepare() {}

    // ---- routines and scheduled calls ----
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    // Calls the declared method `name` after `delay` seconds of game time,
    // then every `rate` seconds when rate > 0.
    void Invoke(const std::string& name, float delay);
    void InvokeRepeating(const std::string& name, float delay, float rate);
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    // Calls a declared method by name; false when this type has none of that name.
    bool CallMethod(const std::string& name, int arg = 0);

    template <class T> T* GetComponent() const;

private:
    friend class Object;
    friend class Engine;
    Object* object_ = nullptr;
    uint64_t order_ = 0;       // creation order in its engine
    size_t slot_ = 0;          // index in the engine's component list
    bool liveListed_ = false;  // held by its types' live lists (maybe pending removal)
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not
    bool destroyQueued_ = false;
};

// Registry of component types by name, filled by INK_REGISTER at start-up.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Add(const TypeInfo* t) { types_.push_back(t); }
    const TypeInfo* Find(const std::string& name) const {
        for (auto* t : types_)
            if (t->name == name) return t;
        return nullptr;
    }
    const std::vector<const TypeInfo*>& all() const { return types_; }

private:
    std::vector<const TypeInfo*> types_;
};

int NextComponentTypeId();
int ComponentTypeCount();  // ids given so far

// A component type that declares itself with INK_COMPONENT (not one that only inherits
// a declaring base's): the engine keeps lists of these by type.
template <class T>
concept DeclaredComponent = requires { T::kTypeName; } &&
                            std::is_same_v<decltype(&T::typeInfo), const TypeInfo& (T::*)() const>;

namespace detail {
// Builds a declared type's table (its name, fields and methods) once. Instantiated only
// in the one file that registers the type (INK_REGISTER or INK_TYPE), so a file that
// merely looks a type up does not compile its whole reflection table again.
template <class T>
const TypeInfo& DescribeComponentType() {
    if constexpr (requires { T::Super::kTypeName; })
        static_assert(DeclaredComponent<typename T::Super>,
                      "a component's base declares itself with INK_COMPONENT, so look-ups by the base find it");
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = T::kTypeName;
        i.id = NextComponentTypeId();
        if constexpr (!std::is_abstract_v<T>) i.create = [] { return static_cast<Component*>(new T()); };
        i.self = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (!std::is_same_v<typename T::Super, Component> && requires { typename T::Super::Super; T::Super::kTypeName; })
            if (std::string(T::Super::kTypeName) != i.name) i.base = &T::Super::StaticTypeInfo();
        TypeBuilder<T> b(i);
        detail::DescribeChain<T, T>(b);
        return i;
    }();
    return info;
}
}  // namespace detail

// The type table of a declared component type; defined where the type is registered.
template <class T>
const TypeInfo& ComponentType() {
    return T::StaticTypeInfo();
}

// Declares a component type inside its class. Its table is defined once, in its .cpp
// file, by INK_REGISTER(T) (a type that templates and look-ups by name may create) or by
// INK_TYPE(T) (a base or a type only code creates); a type with neither fails to link
// with "undefined reference to T::StaticTypeInfo()".
#define INK_COMPONENT(T, Base)                                                  \
public:                                                                         \
    using Super = Base;                                                         \
    static constexpr const char* kTypeName = #T;                                \
    static const ::ink::TypeInfo& StaticTypeInfo();                             \
    const ::ink::TypeInfo& typeInfo() const override { return StaticTypeInfo(); } \
                                                                                \
private:

// Defines a declared type's table without registering it by name.
#define INK_TYPE(T) \
    const ::ink::TypeInfo& T::StaticTypeInfo() { return ::ink::detail::DescribeComponentType<T>(); }

#define INK_REGISTER_CAT2(a, b) a##b
#define INK_REGISTER_CAT(a, b) INK_REGISTER_CAT2(a, b)
#define INK_REGISTER(T)                                                                      \
    INK_TYPE(T)                                                                              \
    namespace {                                                                              \
    const bool INK_REGISTER_CAT(kRegistered_, __LINE__) =                                    \
        (::ink::ComponentRegistry::Get().Add(&T::StaticTypeInfo()), true);                   \
    }

}  // namespace ink

// Every component header can declare Weak<...> fields.
#include "engine/scene/object.h"
