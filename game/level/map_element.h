// Root component of every map template: the level's settings and its run-time flags,
// written by the element that causes them and read by whoever needs them.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace inkway {

class ToiletButton;
class PathCreator;

class MapElement : public ink::Component {
    INK_COMPONENT(MapElement, ink::Component)
public:
    float timeLimit = 10;
    bool isHoldHammer = false;
    bool isOpenToilet = true;
    bool isHoldDumbbell = false;
    float HighestPoint = 10;
    float FlyDuration = 2;
    bool isTutorLevel = false;
    ink::Weak<ink::Object> hints;
    ink::Weak<ink::Object> playerPoint;
    bool EnemyMovement = false;
    bool EnemyFreeze = false;
    bool BalloonMovement = true;

    static void Describe(auto& t) {
        t.field("timeLimit", &MapElement::timeLimit);
        t.field("isHoldHammer", &MapElement::isHoldHammer);
        t.field("isOpenToilet", &MapElement::isOpenToilet);
        t.field("isHoldDumbbell", &MapElement::isHoldDumbbell);
        t.field("HighestPoint", &MapElement::HighestPoint);
        t.field("FlyDuration", &MapElement::FlyDuration);
        t.field("isTutorLevel", &MapElement::isTutorLevel);
        t.field("playerPoint", &MapElement::playerPoint);
        t.field("EnemyMovement", &MapElement::EnemyMovement);
        t.field("EnemyFreeze", &MapElement::EnemyFreeze);
        t.field("BalloonMovement", &MapElement::BalloonMovement);
        t.method("OnClick_OpenHints", &MapElement::OnClick_OpenHints);
    }

    void Awake() override;
    void OnClick_OpenHints();
    // The in-game screen hides its hints button when the hints open.
    static inline std::function<void()> onHintsOpened;

    PathCreator* pathCreator() const { return pathCreator_.get(); }
    // Game time at which this map was spawned: the world runs from here, main screen
    // or not, so a stroke's moment is measured from it.
    double loadedAt() const { return loadedAt_; }
    ToiletButton* toiletButton() const { return toiletButton_.get(); }

    std::string Validate() const override {
        if (timeLimit <= 0) return "timeLimit: must be above 0 seconds";
        return "";
    }

private:
    ink::Weak<ToiletButton> toiletButton_;
    ink::Weak<PathCreator> pathCreator_;
    double loadedAt_ = 0;
};

}  // namespace inkway
