// What an element of a map is to the tools that play maps on their own (the solver, the
// level checker). Each game component declares its role where it is registered,
// beside its designer fields:
//
//     INK_REGISTER(LaserWallTrigger)
//     INKWAY_ROLE(LaserWallTrigger, self) { return {Switch("laser switch", "laser switch " + Id(self.triggerID))
//                                                        .Field("LaserWallTrigger.triggerID", self.triggerID)}; }
//
// or declares that a stroke has nothing to plan for in it (INKWAY_NO_ROLE). A tool
// reports any game component on a map that declares neither, so a new element is
// never silently played as if it were not there.
//
// Flags are names shared by the roles of one map: a switch or a pickup raises one when
// the character walks into it ("laser switch 3", "hammer"); a hazard or a gate is off
// for good once any of its `offBy` flags is raised. A gate on the same object as a
// hazard adds its flags to the hazard's.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/component.h"

namespace ink {
class Object;
}

namespace inkway {

struct ElementRole {
    enum class Kind {
        Hazard,    // a volume that ends the walk while it is live (its collider enabled and active)
        Switch,    // a trigger that raises `raises` when walked into (once `needs` is raised)
        Pickup,    // a thing the character takes, which raises `raises` (once `needs` is raised)
        Slip,      // holds the walk where it is met (`hold` seconds; 0: the character's hurt
                   // animation), and the character strikes no more
        Disguise,  // a pickup after which no cone sees the character (`raises` names it)
        Gate,      // opens for any of `offBy` and ends nothing itself (a checkpoint, a toilet)
        Watcher,   // a guard or a camera: the tools read its cone and its moves themselves
        Boss,      // fires at the character: the tools read its volleys themselves
        None,      // nothing a stroke must plan for (`what` says why)
    };
    Kind kind = Kind::None;
    std::string what;                // for messages: "laser", "car", "dumbbell pad"
    std::string field;               // the designer field that pairs it, "Type.field N" ("" none)
    std::string raises;              // Switch, Pickup, Disguise: the flag it raises
    std::string needs;               // Switch, Pickup: the flag it needs first ("" none)
    std::vector<std::string> offBy;  // Hazard, Gate: flags any of which switch it off for good
    float hold = 0;                  // Slip: seconds the walk is held

    ElementRole() = default;
    ElementRole(Kind k, std::string what, std::string field = {}, std::string raises = {})
        : kind(k), what(std::move(what)), field(std::move(field)), raises(std::move(raises)) {}

    ElementRole& Field(const std::string& name, int id) {
        field = name + " " + std::to_string(id);
        return *this;
    }
    ElementRole& OffBy(const std::string& flag) {
        offBy.push_back(flag);
        return *this;
    }
    ElementRole& Needs(const std::string& flag) {
        needs = flag;
        return *this;
    }
};

using ElementRoles = std::vector<ElementRole>;

inline ElementRole Hazard(const std::string& what) { return {ElementRole::Kind::Hazard, what}; }
inline ElementRole Gate(const std::string& what) { return {ElementRole::Kind::Gate, what}; }
inline ElementRole Switch(const std::string& what, const std::string& raises) {
    ElementRole r{ElementRole::Kind::Switch, what};
    r.raises = raises;
    return r;
}
inline ElementRole Pickup(const std::string& what, const std::string& raises) {
    ElementRole r{ElementRole::Kind::Pickup, what};
    r.raises = raises;
    return r;
}
inline ElementRole NoRole(const std::string& why) { return {ElementRole::Kind::None, why}; }
inline std::string Id(int id) { return std::to_string(id); }

// The declared roles, by component type.
using RoleFn = ElementRoles (*)(const ink::Component&);
bool DeclareRoles(const ink::TypeInfo* type, RoleFn fn);
// nullptr: the type declares nothing.
RoleFn RolesOf(const ink::TypeInfo* type);

// A game component under `mapRoot` (inactive ones too) whose type declares no role.
struct Undeclared {
    const ink::Object* object;
    std::string type;
};
std::vector<Undeclared> UndeclaredElements(const ink::Object& mapRoot);

#define INKWAY_ROLE_CAT2(a, b) a##b
#define INKWAY_ROLE_CAT(a, b) INKWAY_ROLE_CAT2(a, b)
// INKWAY_ROLE(Type, self) { return {...}; }: the roles of a Type, from its fields.
#define INKWAY_ROLE(T, self)                                                                              \
    static ::inkway::ElementRoles INKWAY_ROLE_CAT(RolesOf_, T)(const T& self);                           \
    namespace {                                                                                           \
    const bool INKWAY_ROLE_CAT(kRoleDeclared_, __LINE__) = ::inkway::DeclareRoles(                       \
        &::ink::ComponentType<T>(),                                                                       \
        [](const ::ink::Component& c) { return INKWAY_ROLE_CAT(RolesOf_, T)(static_cast<const T&>(c)); }); \
    }                                                                                                     \
    static ::inkway::ElementRoles INKWAY_ROLE_CAT(RolesOf_, T)([[maybe_unused]] const T& self)
// INKWAY_NO_ROLE(Type, "why"): nothing of it for a stroke to plan for.
#define INKWAY_NO_ROLE(T, why)                                                           \
    namespace {                                                                          \
    const bool INKWAY_ROLE_CAT(kRoleDeclared_, __LINE__) = ::inkway::DeclareRoles(      \
        &::ink::ComponentType<T>(), [](const ::ink::Component&) -> ::inkway::ElementRoles { \
            return {::inkway::NoRole(why)};                                              \
        });                                                                              \
    }

}  // namespace inkway
