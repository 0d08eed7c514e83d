// A switch on the floor that sets a security camera swinging: every time the
// character steps on it the camera's animation plays and the switch clunks.
#pragma once
#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class CameraTrigger : public ink::Component {
    INK_COMPONENT(CameraTrigger, ink::Component)
public:
    ink::Weak<ink::Animation> animator;

    static void Describe(auto& t) { t.field("animator", &CameraTrigger::animator); }

    void Start() override;
    void OnTriggerEnter(ink::Collider& other) override;
};

}  // namespace inkway
