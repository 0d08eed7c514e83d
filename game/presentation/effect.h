// The root of every pooled effect template: how long a spawned effect stays on
// screen before it goes back to the effect pool under its name.
#pragma once
#include <string>

#include "engine/scene/component.h"

namespace inkway {

class Effect : public ink::Component {
    INK_COMPONENT(Effect, ink::Component)
public:
    float time = 5;  // seconds active before returning to the pool

    static void Describe(auto& t) { t.field("time", &Effect::time); }

    // Starts the return timer under `name`: after `time` seconds the effect's object
    // is deactivated and the effect is pushed onto the pool under that name.
    void Init(const std::string& name);
    std::string Validate() const override;

private:
    ink::Routine ReturnToPool();
    ink::RoutineHandle timer_;
    std::string poolName_;  // kept, so a reused effect does not copy its name anew
};

}  // namespace inkway
