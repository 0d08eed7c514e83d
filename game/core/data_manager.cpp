#include "game/core/data_manager.h"

#include <algorithm>
#include <limits>

#include "engine/platform/platform.h"
#include "engine/platform/settings.h"

namespace inkway {

INK_REGISTER(DataManager)

ink::Settings* DataManager::store() const {
    auto* p = engine().GetSystem<ink::Platform>();
    return p ? &p->settings() : nullptr;
}

void DataManager::OnAwake() {
    LoadUserData();
    CheckSkinDataSave();
    RunOnStart(engine());
}

void DataManager::OnDestroy() {
    if (quitHook_ >= 0 && _instance.get() == this) {
        // The engine outlives its instance only in tests; drop the quit hook with it.
        auto& q = engine().onQuit;
        if (size_t(quitHook_) < q.size()) q[size_t(quitHook_)] = [] {};
    }
}

void DataManager::LoadUserData() {
    record_ = UserData{};
    userData = &record_;
    ink::Settings* s = store();
    if (!s) {
        engine().log.Warn("DataManager: no settings store; the player record lives in memory only");
        return;
    }
    std::string text = s->GetString(kUserDataKey, "");
    if (text.empty()) return;
    ink::Json j;
    try {
        j = ink::ParseJson(text);
    } catch (const ink::JsonError&) {
        j = nullptr;
    }
    if (!j.is_object()) {
        // Keep what the player had so that nothing is thrown away, then start afresh.
        s->SetString(kCorruptKey, text);
        engine().log.Warn(std::string("DataManager: stored \"") + kUserDataKey +
                          "\" is not a JSON record; kept it under \"" + kCorruptKey + "\" and started a fresh record");
        return;
    }
    // Read field by field: a field of the wrong type keeps its fresh value.
    const ink::TypeInfo& type = ink::RecordType<UserData>();
    ink::ReadCtx ctx;
    bool damaged = false;
    for (auto& f : type.fields) {
        if (!j.contains(f.name)) continue;
        UserData probe = record_;
        try {
            f.read(&probe, j[f.name], ctx);
            f.read(&record_, j[f.name], ctx);
        } catch (const ink::FieldError& fe) {
            damaged = true;
            engine().log.Warn(std::string("DataManager: stored \"") + kUserDataKey + "\": field \"" + f.name +
                              "\": " + fe.what() + "; using its fresh value");
        }
    }
    if (damaged) s->SetString(kCorruptKey, text);
}

void DataManager::SaveUserData() {
    if (!userData) return;
    if (batchDepth_ > 0) {
        savePending_ = true;
        return;
    }
    if (ink::Settings* s = store()) s->SetString(kUserDataKey, ink::ToJson(*userData).dump());
}

void DataManager::CheckSkinDataSave() {
    if (!userData->UnlockedSkinIds.empty()) return;
    userData->UnlockedSkinIds.push_back(userData->CurrentSkinId);
    for (int id = 1; id <= 5; ++id) userData->CanUnlockSkinIds.push_back(id);
    SaveUserData();
}

DataManager::SaveBatch::~SaveBatch() {
    if (--d_.batchDepth_ > 0 || !d_.savePending_) return;
    d_.savePending_ = false;
    d_.SaveUserData();
}

void DataManager::AddGold(int _gold) {
    // Saturates: a purse at the top of its range stays there instead of wrapping negative.
    int64_t sum = int64_t(userData->Gold) + _gold;
    userData->Gold = int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (!UpdateGoldCallback.empty()) UpdateGoldCallback(userData->Gold);
    SaveUserData();
}

void DataManager::AddItem(ItemGift itemGift) {
    switch (itemGift.itemType) {
        case UsingItemType::bomb: userData->bombItems += itemGift.quantity; break;
        case UsingItemType::frozen: userData->freezeItems += itemGift.quantity; break;
        case UsingItemType::trap: userData->disableTraps += itemGift.quantity; break;
        case UsingItemType::hint: userData->hints += itemGift.quantity; break;
        case UsingItemType::box: userData->invisibleBoxes += itemGift.quantity; break;
        default: break;
    }
    SaveUserData();
}

void DataManager::UserLevelUp() {
    int last = assetManager ? int(assetManager->levels.size()) - 1 : 0;
    // An empty list would give -1, an index no map has; keep 0.
    int current = userData->CurrentLevel;
    userData->CurrentLevel = std::max(0, current >= last ? last : current + 1);
    SaveUserData();
}

bool DataManager::IsOn(const char* key) const {
    ink::Settings* s = store();
    return (s ? s->GetInt(key, 1) : 1) == 1;
}

void DataManager::Turn(const char* key) {
    if (ink::Settings* s = store()) s->SetInt(key, IsOn(key) ? 0 : 1);
}

void DataManager::AddCanUnlockSkinId(int id) {
    auto& v = userData->CanUnlockSkinIds;
    if (std::find(v.begin(), v.end(), id) == v.end()) v.push_back(id);
    SaveUserData();
}

void DataManager::RemoveCanUnlockSkinId(int id) {
    auto& v = userData->CanUnlockSkinIds;
    if (auto it = std::find(v.begin(), v.end(), id); it != v.end()) v.erase(it);
    SaveUserData();
}

bool DataManager::IsCanUnlockSkinId(int id) const {
    auto& v = userData->CanUnlockSkinIds;
    return std::find(v.begin(), v.end(), id) != v.end();
}

bool DataManager::IsUnlockedSkinId(int id) const {
    auto& v = userData->UnlockedSkinIds;
    return std::find(v.begin(), v.end(), id) != v.end();
}

void DataManager::UnlockSkinId(int id, bool select) {
    if (!IsCanUnlockSkinId(id) || IsUnlockedSkinId(id)) return;
    RemoveCanUnlockSkinId(id);
    userData->UnlockedSkinIds.push_back(id);
    if (select) userData->CurrentSkinId = id;
    SaveUserData();
}

bool DataManager::HasSkins() const {
    int n = assetManager ? int(assetManager->mainCharacters.size()) : 0;
    return n - 1 >= userData->CurrentSkinProcessId;
}

void DataManager::Quit() {
    DataManager* d = Instance();
    if (!d || !d->userData) return;
    d->userData->isPlaying = false;
    d->SaveUserData();
}

void DataManager::RunOnStart(ink::Engine& e) {
    DataManager* self = Instance();
    self->quitHook_ = int(e.onQuit.size());
    e.onQuit.push_back([] { Quit(); });
    // Phones end background apps without telling them; keep the record safe first.
    e.onBackground.push_back([] {
        if (DataManager* d = Instance()) d->SaveUserData();
    });
}

}  // namespace inkway
