// A gold label: shows the player's gold and follows every change of it, so each gold
// counter on screen reads the same total.
#pragma once
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"

namespace inkway {

class Balance : public ink::Component {
    INK_COMPONENT(Balance, ink::Component)
public:
    ink::Weak<ink::Text> gold;  // the label on this object, found when created

    static void Describe(auto& t) { (void)t; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void GoldFunc(int obj);

private:
    // The label may be enabled before the data store exists (it is created with the
    // level scene's first objects); it subscribes once the store is there.
    ink::Routine Subscribe();
    bool subscribed_ = false;
};

}  // namespace inkway
