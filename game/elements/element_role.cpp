#include "game/elements/element_role.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <typeinfo>

#include "engine/scene/object.h"

namespace inkway {

namespace {

std::map<const ink::TypeInfo*, RoleFn>& Declared() {
    static std::map<const ink::TypeInfo*, RoleFn> roles;
    return roles;
}

// "inkway::Laser" for a component of the game's own types.
std::string TypeName(const ink::Component& c) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(c).name());
}

}  // namespace

bool DeclareRoles(const ink::TypeInfo* type, RoleFn fn) {
    Declared()[type] = fn;
    return true;
}

RoleFn RolesOf(const ink::TypeInfo* type) {
    auto it = Declared().find(type);
    return it == Declared().end() ? nullptr : it->second;
}

std::vector<Undeclared> UndeclaredElements(const ink::Object& mapRoot) {
    std::vector<Undeclared> out;
    std::function<void(const ink::Object&)> walk = [&](const ink::Object& o) {
        for (auto& c : o.components()) {
            if (RolesOf(&c->typeInfo())) continue;
            // The engine's own parts (renderers, colliders, bodies) are no elements; every
            // component of the game is one, or says it is not.
            std::string name = TypeName(*c);
            if (name.rfind("inkway::", 0) == 0) out.push_back({&o, name.substr(8)});
        }
        for (ink::Transform* t : o.transform().children()) walk(t->object());
    };
    walk(mapRoot);
    return out;
}

}  // namespace inkway
