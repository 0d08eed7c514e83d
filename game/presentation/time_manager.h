// Slow motion and a freeze of the engine's global time scale, for designer-bound events.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace inkway {

class TimeManager : public ink::Component {
    INK_COMPONENT(TimeManager, ink::Component)
public:
    // Null until an instance has run Awake.
    static TimeManager* Instance() { return instance_.get(); }

    // Time scale that DoSlowMotion starts from; Validate accepts zero but no negative value.
    float slowDownFactor = 0.05f;
    // Divides the amount added to the scale, so Validate demands more than zero. At 2, one call
    // adds half of the unscaled frame time.
    float slownDownLength = 2;
    bool isSlow = false;

    static void Describe(auto& t) {
        t.field("slowDownFactor", &TimeManager::slowDownFactor);
        t.field("slownDownLength", &TimeManager::slownDownLength);
        t.method("DoSlowMotion", &TimeManager::DoSlowMotion);
        t.method("FreezeTime", &TimeManager::FreezeTime);
        t.method("cancelSlowMotion", &TimeManager::cancelSlowMotion);
    }
    std::string Validate() const override;

    void Awake() override;
    void DoSlowMotion();
    void FreezeTime();
    void cancelSlowMotion() { isSlow = false; }

private:
    static inline ink::Weak<TimeManager> instance_;
};

}  // namespace inkway
