// The toilet at the finish: closed until the map allows it to open (at once on maps
// without a toilet button), then its lid animation plays and its glow shows.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class Animation;
}

namespace inkway {

class Toilet : public ink::Component {
    INK_COMPONENT(Toilet, ink::Component)
public:
    ink::Weak<ink::Object> glowOrb;     // optional
    ink::Weak<ink::Object> closedSign;  // optional: shown while the toilet is shut

    static void Describe(auto& t) {
        t.field("glowOrb", &Toilet::glowOrb);
        t.field("closedSign", &Toilet::closedSign);
        t.method("OpenToilet", &Toilet::OpenToilet);
    }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OpenToilet();
    bool isOpen() const { return open_; }

private:
    ink::Weak<ink::Animation> _animator;
    bool open_ = false;
};

}  // namespace inkway
