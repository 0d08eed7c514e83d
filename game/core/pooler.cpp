/*
 * Keeps a stock of inactive copies of a template, made in Awake under the pooler's own transform.
 * GetObject moves a copy from freeList to usedList and ReturnObject moves it back, both at the end
 * of freeList, so the copy returned last is handed out first.
 */
#include "game/core/pooler.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/elements/element_role.h"

namespace inkway {

INK_REGISTER(Pooler)
INKWAY_NO_ROLE(Pooler, "keeps objects for reuse")

std::string Pooler::Validate() const {
    if (!objectToPool) return "objectToPool: a template is needed";
    if (poolSize < 0) return "poolSize: must not be negative";
    return {};
}

void Pooler::Awake() {
    freeList.clear();
    usedList.clear();
    for (int i = 0; i < poolSize; ++i) CreateCopy();
}

void Pooler::CreateCopy() {
    if (!objectToPool) return;
    ink::Object* copy = engine().Instantiate(*objectToPool, &transform());
    if (!copy) return;
    copy->SetActive(false);
    freeList.push_back(copy);
}

ink::Object* Pooler::GetObject() {
    // Copies destroyed behind the pool's back are not handed out.
    auto gone = [](const ink::Weak<ink::Object>& w) { return !w || w->destroyed(); };
    while (!freeList.empty() && gone(freeList.back())) freeList.pop_back();
    if (freeList.empty()) {
        if (!expandable) return nullptr;
        CreateCopy();
        // CreateCopy adds nothing when the template is unset or instantiation gives null, so the
        // list is tested again before back() is read.
        if (freeList.empty()) return nullptr;
    }
    ink::Object* obj = freeList.back().get();
    freeList.pop_back();
    usedList.push_back(obj);
    return obj;
}

void Pooler::ReturnObject(ink::Object* obj) {
    if (!obj) return;
    obj->SetActive(false);
    auto it = std::find_if(usedList.begin(), usedList.end(), [obj](auto& w) { return w.get() == obj; });
    if (it != usedList.end()) usedList.erase(it);
    freeList.push_back(obj);
}

}  // namespace inkway
