// Lasers: a floor switch that announces its id once, laser walls that switch off for
// their id, deadly laser fences that only the id-0 switch turns off, and the beam that
// draws itself between two nodes.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/weak.h"

namespace ink {
class LineRenderer;
}

namespace inkway {

class LaserWallTrigger : public ink::Component {
    INK_COMPONENT(LaserWallTrigger, ink::Component)
public:
    int triggerID = 0;
    // The switch and the laser walls it turns off wear one colour of this list, picked
    // by the id, on the parts listed in `pairTint` (here and on each wall).
    std::vector<ink::Color> pairColors;
    std::vector<ink::Weak<ink::RendererComponent>> pairTint;
    static void Describe(auto& t) {
        t.field("triggerID", &LaserWallTrigger::triggerID);
        t.field("pairColors", &LaserWallTrigger::pairColors);
        t.field("pairTint", &LaserWallTrigger::pairTint);
    }
    void Awake() override;
    // Fires once: the switch goes down and its trigger volume switches off.
    void OnTriggerEnter(ink::Collider& other) override;
    // This switch's colour (white without a list).
    ink::Color PairColor() const;
    static void Tint(const std::vector<ink::Weak<ink::RendererComponent>>& parts, ink::Color c);
};

class LaserWall : public ink::Component {
    INK_COMPONENT(LaserWall, ink::Component)
public:
    ink::Weak<ink::Object> laserWall;                 // carries the wall's collider
    std::vector<ink::Weak<ink::Object>> laserLines;  // the visible beams
    int laserWallID = 0;
    // The marks in its switch's colour, shown while a switch with its id is on the map;
    // `pairTint` are the parts of them that take the colour.
    std::vector<ink::Weak<ink::Object>> pairMarks;
    std::vector<ink::Weak<ink::RendererComponent>> pairTint;
    static void Describe(auto& t) {
        t.field("laserWall", &LaserWall::laserWall);
        t.field("laserLines", &LaserWall::laserLines);
        t.field("laserWallID", &LaserWall::laserWallID);
        t.field("pairMarks", &LaserWall::pairMarks);
        t.field("pairTint", &LaserWall::pairTint);
        t.method("activeChkPoint", &LaserWall::activeChkPoint);
        t.method("disableLaser", &LaserWall::disableLaser);
    }
    // Listens from its first frame; once disabled it stops listening for good.
    void Start() override;
    void OnDisable() override;
    void activeChkPoint(int triggerID);  // its own switch
    void disableLaser(int triggerID);    // the id-0 switch-off of every hazard

private:
    void SwitchOff();
};

class Laser : public ink::Component {
    INK_COMPONENT(Laser, ink::Component)
public:
    static constexpr int kBeams = 7;
    static void Describe(auto& t) { t.method("disableLaser", &Laser::disableLaser); }
    void OnEnable() override;
    void OnDisable() override;
    // Walking into the beams shocks the character.
    void OnTriggerEnter(ink::Collider& other) override;
    void disableLaser(int triggerID);
};

class laserScript : public ink::Component {
    INK_COMPONENT(laserScript, ink::Component)
public:
    ink::Weak<ink::Object> startPoint;
    ink::Weak<ink::Object> endPoint;
    static void Describe(auto& t) {
        t.field("startPoint", &laserScript::startPoint);
        t.field("endPoint", &laserScript::endPoint);
    }
    void Start() override;
    void Update() override;
    ink::LineRenderer* line() const { return line_.get(); }

private:
    ink::Weak<ink::LineRenderer> line_;
};

}  // namespace inkway
