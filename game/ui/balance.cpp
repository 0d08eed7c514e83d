/*
 * Writes the gold total into a text label and follows it through the data manager's callback,
 * which Subscribe joins and OnDisable leaves.
 */
#include "game/ui/balance.h"

#include <string>

#include "engine/core/engine.h"
#include "game/core/data_manager.h"

namespace inkway {

INK_REGISTER(Balance)

void Balance::Awake() { gold = GetComponent<ink::Text>(); }

void Balance::Start() {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData) return;
    if (!d->UpdateGoldCallback.empty()) d->UpdateGoldCallback(d->userData->Gold);
    GoldFunc(d->userData->Gold);
}

void Balance::OnEnable() { StartRoutine(Subscribe()); }

ink::Routine Balance::Subscribe() {
    co_await ink::WaitUntil([] { return DataManager::Instance() != nullptr; });
    DataManager* d = DataManager::Instance();
    d->UpdateGoldCallback.Add(this, [this](int g) { GoldFunc(g); });
    // Set only once the handler is added, so a label disabled while still waiting has nothing to
    // remove.
    subscribed_ = true;
    // Catches up with gold that changed before the handler was added.
    if (d->userData) d->UpdateGoldCallback(d->userData->Gold);
}

void Balance::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (DataManager* d = DataManager::Instance()) d->UpdateGoldCallback.Remove(this);
}

void Balance::GoldFunc(int obj) {
    if (gold) gold->text = std::to_string(obj);
}

}  // namespace inkway
