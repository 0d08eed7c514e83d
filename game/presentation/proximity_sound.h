// Turns an audio source up as the character comes near, so a humming laser or a car's
// engine is heard coming without every one of them filling the room: full volume
// within `nearDistance`, silent beyond `farDistance`, a straight fade between.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class AudioSource;
}

namespace inkway {

class ProximitySound : public ink::Component {
    INK_COMPONENT(ProximitySound, ink::Component)
public:
    float nearDistance = 2;
    float farDistance = 10;
    float maxVolume = 1;

    static void Describe(auto& t) {
        t.field("nearDistance", &ProximitySound::nearDistance);
        t.field("farDistance", &ProximitySound::farDistance);
        t.field("maxVolume", &ProximitySound::maxVolume);
    }
    std::string Validate() const override {
        if (nearDistance < 0 || farDistance <= nearDistance) return "farDistance: must be above nearDistance (and nearDistance at least 0)";
        if (maxVolume < 0 || maxVolume > 1) return "maxVolume: must be between 0 and 1";
        return "";
    }
    void Awake() override;
    void Update() override;
    // The volume for a listener `distance` away.
    float VolumeAt(float distance) const;

private:
    ink::Weak<ink::AudioSource> source_;
};

}  // namespace inkway
