// Lets a model go limp on its own death clip event where no vision cone takes that
// event: a model on a preview stand, a prop guard, a stand-alone melee guard. Put it on
// the object whose AnimatorController owns the ragdoll, at or above the model.
#pragma once
#include "engine/scene/component.h"

namespace inkway {

class LimpOnDeath : public ink::Component {
    INK_COMPONENT(LimpOnDeath, ink::Component)
public:
    static void Describe(auto& t) { t.method("OnDeathEvent", &LimpOnDeath::OnDeathEvent); }
    void OnDeathEvent();
};

}  // namespace inkway
