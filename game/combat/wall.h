// A breakable wall with health. Every shot tagged "Bullet" that passes into it takes
// one point; the cracks drawn on it show, one after another, how much is gone, and at
// no health left it bursts (effect and sound, once) and is gone.
#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace inkway {

class Wall : public ink::Component {
    INK_COMPONENT(Wall, ink::Component)
public:
    float currentHealth = 0;
    float maxHealth = 9;
    // Crack decals, shown in order as the wall loses health: with n cracks, crack i
    // shows once (i + 1) / (n + 1) of the health is gone.
    std::vector<ink::Weak<ink::Object>> cracks;
    ink::AssetRef<ink::Template> breakEffect;  // the burst left where the wall stood

    static void Describe(auto& t) {
        t.field("currentHealth", &Wall::currentHealth);
        t.field("maxHealth", &Wall::maxHealth);
        t.field("cracks", &Wall::cracks);
        t.field("breakEffect", &Wall::breakEffect);
    }
    std::string Validate() const override;

    void Start() override;
    void OnTriggerEnter(ink::Collider& other) override;
    void TakeDamage(float amount);

    bool broken() const { return broken_; }

private:
    void ShowCracks();
    bool broken_ = false;
};

}  // namespace inkway
