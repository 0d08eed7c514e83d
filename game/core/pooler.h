// A pool of inactive copies of one template, kept as children of the pooler's object;
// shooters take their shots from it and hand them back.
#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace inkway {

class Pooler : public ink::Component {
    INK_COMPONENT(Pooler, ink::Component)
public:
    ink::AssetRef<ink::Template> objectToPool;  // what the pool holds
    int poolSize = 0;                           // copies made up front
    bool expandable = false;                    // may grow when empty

    // Copies die with the pooler; one destroyed on its own reads as null here and is
    // dropped when its turn comes.
    std::vector<ink::Weak<ink::Object>> freeList;  // inactive copies ready to hand out
    std::vector<ink::Weak<ink::Object>> usedList;  // handed out and not yet returned

    static void Describe(auto& t) {
        t.field("objectToPool", &Pooler::objectToPool);
        t.field("poolSize", &Pooler::poolSize);
        t.field("expandable", &Pooler::expandable);
    }
    std::string Validate() const override;
    void Awake() override;

    // A copy for use (still inactive: the caller places and activates it), or null
    // when the pool is empty and may not grow.
    ink::Object* GetObject();
    // Takes a copy back (deactivated), whether or not it was handed out.
    void ReturnObject(ink::Object* obj);

private:
    void CreateCopy();
};

}  // namespace inkway
