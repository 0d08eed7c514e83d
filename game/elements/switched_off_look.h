// How a switchable part looks once it is off (a laser switched off, a switch or a
// button pressed): its glows go out and its lit parts take a dull material, so a
// player sees at a glance what no longer works.
#pragma once
#include <vector>

#include "engine/scene/template.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class SwitchedOffLook : public ink::Component {
    INK_COMPONENT(SwitchedOffLook, ink::Component)
public:
    std::vector<ink::Weak<ink::Object>> hideWhenOff;            // glows, halos
    std::vector<ink::Weak<ink::RendererComponent>> dimWhenOff;  // lit caps, lamps
    ink::AssetRef<ink::Material> offMaterial;

    static void Describe(auto& t) {
        t.field("hideWhenOff", &SwitchedOffLook::hideWhenOff);
        t.field("dimWhenOff", &SwitchedOffLook::dimWhenOff);
        t.field("offMaterial", &SwitchedOffLook::offMaterial);
        t.method("SwitchOff", &SwitchedOffLook::SwitchOff);
    }

    void SwitchOff();
    bool off() const { return off_; }
    // The off look of `root` and of every part under it that has one.
    static void Apply(ink::Object& root);

private:
    bool off_ = false;
};

}  // namespace inkway
