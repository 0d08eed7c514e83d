// The finish-place body: seats the arriving character, bursts the toilet and launches
// itself when the tap meter overflows, shows the height reached, and opens the win
// panel once it falls.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/weak.h"
#include "engine/ui/text.h"
#include "game/presentation/effect.h"

namespace ink {
class Rigidbody;
}

namespace inkway {

class Character;
class Effect;

class FinishLine : public ink::Component {
    INK_COMPONENT(FinishLine, ink::Component)
public:
    static constexpr float kSampleSeconds = 0.02f;
    static constexpr float kWinPanelDelay = 3.0f;
    static constexpr float kMetresPerUnit = 1.0f / 6.0f;

    ink::Weak<ink::RichText> tmpMeter;  // the height label
    ink::Weak<Character> character;     // set on arrival
    float HighPosition = 0;             // launch impulse, from the map's HighestPoint
    float currentYPos = 0;              // world height at the last sample
    ink::Weak<Effect> windLine;         // optional
    ink::Weak<ink::Object> charTrans;  // the seat
    ink::Weak<ink::Object> publicToilet;
    ink::Weak<ink::Object> publicToiletShatter;
    ink::Weak<ink::Object> closedStand;  // where a character who finds the toilet shut stands

    static void Describe(auto& t) {
        t.field("tmpMeter", &FinishLine::tmpMeter);
        t.field("HighPosition", &FinishLine::HighPosition);
        t.field("currentYPos", &FinishLine::currentYPos);
        t.field("windLine", &FinishLine::windLine);
        t.field("charTrans", &FinishLine::charTrans);
        t.field("publicToilet", &FinishLine::publicToilet);
        t.field("publicToiletShatter", &FinishLine::publicToiletShatter);
        t.field("closedStand", &FinishLine::closedStand);
        t.method("MoveUp", &FinishLine::MoveUp);
    }

    void Start() override;
    void OnTriggerEnter(ink::Collider& other) override;

    // The launch; the tap meter calls it once, on overflow.
    void MoveUp();
    ink::Rigidbody* rigid() const { return _rigid.get(); }
    bool launched() const { return launched_; }

    // The label text for a height in world units: metres with the "#.00" pattern.
    static std::string HeightText(float worldY);

private:
    ink::Routine CheckPosition();

    ink::Weak<ink::Rigidbody> _rigid;
    bool launched_ = false;
};

}  // namespace inkway
