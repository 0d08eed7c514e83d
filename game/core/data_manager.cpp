/*
 * Keeps the player's record in memory and writes it whole, as JSON text under one key, when it
 * changes. OnAwake loads it, mends it against the configuration, seeds the skin lists and then
 * adds the quit and background hooks; each step relies on the one before. The methods that change
 * the record end in SaveUserData, which an open SaveBatch defers to a single write, and which
 * holds back while a damaged record has no stored copy. The device settings bypass the record and
 * go straight to their own keys.
 */
#include "game/core/data_manager.h"

#include <algorithm>
#include <limits>

#include "engine/platform/platform.h"
#include "engine/platform/settings.h"

namespace inkway {

INK_REGISTER(DataManager)

ink::Settings* DataManager::store() const {
    // Null when the engine has no platform, so each caller checks before use.
    auto* p = engine().GetSystem<ink::Platform>();
    return p ? &p->settings() : nullptr;
}

void DataManager::OnAwake() {
    LoadUserData();
    {
        // Mended and seeded lists reach the store in one write.
        SaveBatch batch(*this);
        // Must come before the seeding, which puts CurrentSkinId into the owned list: by then the
        // id has to be a configured one.
        CheckRecordAgainstConfig();
        CheckSkinDataSave();
    }
    RunOnStart(engine());
}

void DataManager::OnDestroy() {
    if (quitHook_ >= 0 && _instance.get() == this) {
        // The engine outlives its instance only in tests; drop the quit hook with it.
        auto& q = engine().onQuit;
        // Emptied in place, not erased, so that the hooks after it keep their index.
        if (size_t(quitHook_) < q.size()) q[size_t(quitHook_)] = [] {};
    }
}

std::string DataManager::CorruptKey(int n) {
    return n <= 1 ? std::string(kCorruptKey) : std::string(kCorruptKey) + "." + std::to_string(n);
}

// Answers whether the record under kUserDataKey may now be written over. That holds once the copy
// is stored or queued, and also when there is no store at all.
bool DataManager::KeepAside(const ink::Settings::Value& stored, const std::string& why) {
    ink::Settings* s = store();
    if (!s) return true;
    // With slots 1 and 2 taken the copy goes to slot 3; with all eight taken the count ends at 9,
    // which leads to the shift below.
    int slot = 1;
    while (slot <= kKeptCorruptCopies && s->HasKey(CorruptKey(slot))) ++slot;
    bool ok = true;
    if (slot > kKeptCorruptCopies) {  // full: the oldest makes room
        // Copy 2 moves to 1, 3 to 2 and so on up to 8 to 7, which frees slot 8. Set stands before
        // "&& ok" so that one failed move does not skip the later ones.
        for (int n = 1; n < kKeptCorruptCopies; ++n) ok = s->Set(CorruptKey(n), s->Get(CorruptKey(n + 1))) && ok;
        slot = kKeptCorruptCopies;
    }
    ok = s->Set(CorruptKey(slot), stored) && ok;
    // A copy kept back by a lock lands before anything written after it.
    if (ok || s->IsQueued(CorruptKey(slot))) {
        copyHeld_ = false;
        engine().log.Warn(s->path() + ": stored \"" + kUserDataKey + "\" " + why + "; kept it under \"" +
                          CorruptKey(slot) + "\"");
        return true;
    }
    // Logged on the first failure alone, because SaveUserData tries again on each save and would
    // repeat the error.
    if (!copyHeld_)
        engine().log.Error(s->path() + ": stored \"" + kUserDataKey + "\" " + why + ", but a copy could not be kept (" +
                           s->saveProblem() + "); the stored record is left as it is and is not written over");
    copyHeld_ = true;
    // On a retry from SaveUserData both arguments refer to these very fields, so the fields must
    // not be cleared before the copy is made.
    heldCopy_ = stored;
    heldWhy_ = why;
    return false;
}

void DataManager::CheckRecordAgainstConfig() {
    if (!assetManager || !userData) return;
    ink::Settings* s = store();
    std::string where = (s ? s->path() : std::string("the player record")) + ": stored \"" + kUserDataKey + "\": field ";
    std::string config = assetManager.path.empty() ? std::string("the configuration") : assetManager.path;
    bool mended = false;
    int levels = int(assetManager->levels.size());
    int& level = userData->CurrentLevel;
    // If the list has shrunk to 6 levels, a stored 8 becomes 5, the last index, and a negative
    // value becomes 0. An empty list is skipped, since clamp would get an upper bound of -1, below
    // its lower one.
    if (levels > 0 && (level < 0 || level >= levels)) {
        int to = std::clamp(level, 0, levels - 1);
        engine().log.Warn(where + "\"CurrentLevel\": " + std::to_string(level) + " is outside the " +
                          std::to_string(levels) + " levels of " + config + "; set to " + std::to_string(to));
        level = to;
        mended = true;
    }
    int skins = int(assetManager->mainCharacters.size());
    int& skin = userData->CurrentSkinId;
    if (skins > 0 && (skin < 0 || skin >= skins)) {
        engine().log.Warn(where + "\"CurrentSkinId\": " + std::to_string(skin) + " is past the " +
                          std::to_string(skins) + " skins of " + config + " (\"mainCharacters\"); set to 0");
        skin = 0;
        mended = true;
    }
    // Ids that name no configured skin, repeats, and (for the unlockable list) skins
    // already owned: a purchase must always grant what it charges for.
    auto check = [&](std::vector<int>& list, const char* field, bool dropOwned) {
        std::vector<int> kept, dropped;
        for (int id : list) {
            // With 4 skins, an owned list of 0, 2, 2, 9 keeps 0, 2 and drops 2, 9: the second 2 is
            // a repeat and 9 is out of range.
            bool bad = !IsConfiguredSkinId(id) || std::find(kept.begin(), kept.end(), id) != kept.end() ||
                       (dropOwned && IsUnlockedSkinId(id));
            (bad ? dropped : kept).push_back(id);
        }
        if (dropped.empty()) return;
        std::string ids;
        for (int id : dropped) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        engine().log.Warn(where + "\"" + field + "\": dropped " + ids + " (" + std::to_string(skins) + " skins in " +
                          config + " \"mainCharacters\"" + (dropOwned ? ", ids listed once, none already owned)" : ", ids listed once)"));
        list = std::move(kept);
        mended = true;
    };
    // The owned list is cleaned first, because the unlockable list is then tested against it
    // through IsUnlockedSkinId.
    check(userData->UnlockedSkinIds, "UnlockedSkinIds", false);
    check(userData->CanUnlockSkinIds, "CanUnlockSkinIds", true);
    if (mended) SaveUserData();
}

bool DataManager::IsConfiguredSkinId(int id) const {
    int n = assetManager ? int(assetManager->mainCharacters.size()) : 0;
    return id >= 0 && id < n;
}

void DataManager::LoadUserData() {
    record_ = UserData{};
    // Set ahead of every early return, so there is a record to work on even when nothing could be
    // read.
    userData = &record_;
    ink::Settings* s = store();
    if (!s) {
        engine().log.Warn("DataManager: no settings store; the player record lives in memory only");
        return;
    }
    ink::Settings::Value stored = s->Get(kUserDataKey);
    using Kind = ink::Settings::Value::Kind;
    // Nothing stored is not damage: the fresh record stands and no copy is kept.
    if (stored.kind == Kind::Absent || (stored.kind == Kind::Text && stored.bytes.empty())) return;
    if (stored.kind != Kind::Text) {
        // Not something this game wrote; keep it as it is and start afresh.
        KeepAside(stored, std::string("is stored as ") + stored.kindName() + ", not as JSON text; started a fresh record");
        return;
    }
    const std::string& text = stored.bytes;
    ink::Json j;
    try {
        j = ink::ParseJson(text);
    } catch (const ink::JsonError&) {
        // Null fails the object test below, so broken syntax and valid JSON of another shape, such
        // as a bare number, take the same path.
        j = nullptr;
    }
    if (!j.is_object()) {
        // Keep what the player had so that nothing is thrown away, then start afresh.
        KeepAside(stored, "is not a JSON record; started a fresh record");
        return;
    }
    // Read field by field: a field of the wrong type keeps its fresh value.
    const ink::TypeInfo& type = ink::RecordType<UserData>();
    ink::ReadCtx ctx;
    bool damaged = false;
    for (auto& f : type.fields) {
        // A field missing from the text keeps its default, so a record stored without it still
        // loads.
        if (!j.contains(f.name)) continue;
        // The first read goes into a scratch copy. If it throws halfway, say inside a list,
        // record_ has not been touched.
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
    if (damaged) KeepAside(stored, "had fields of the wrong type, which start fresh");
}

// The held copy is reported first because it blocks every write of the record, whatever the store
// itself says.
std::string DataManager::saveProblem() const {
    if (copyHeld_) return "the damaged save could not be copied";
    ink::Settings* s = store();
    return s ? s->saveProblem() : std::string("there is no save");
}

// A failed toggle is reported for 4 seconds. settingFailedAt_ starts at -1e9, so the difference is
// far above 4 until a first failure.
std::string DataManager::settingProblem() const {
    if (engine().time.realtimeSinceStartup - settingFailedAt_ > 4.0) return "";
    return settingProblem_;
}

void DataManager::SaveUserData() {
    if (!userData) return;
    if (batchDepth_ > 0) {
        // The request is just noted; the end of the outermost batch carries it out.
        savePending_ = true;
        return;
    }
    ink::Settings* s = store();
    if (!s) return;
    // Never over a damaged record whose copy is not stored yet.
    if (copyHeld_ && !KeepAside(heldCopy_, heldWhy_)) return;
    s->SetString(kUserDataKey, ink::ToJson(*userData).dump());
}

// Seeds the lists only while no skin is owned. With 4 skins and CurrentSkinId 0, the owned list
// becomes 0 and the unlockable list 1, 2, 3.
void DataManager::CheckSkinDataSave() {
    if (!userData->UnlockedSkinIds.empty()) return;
    userData->UnlockedSkinIds.push_back(userData->CurrentSkinId);
    // Every other configured skin can be unlocked, in the configuration's order; the
    // one now owned leaves the unlockable list.
    int n = assetManager ? int(assetManager->mainCharacters.size()) : 0;
    for (int id = 0; id < n; ++id)
        if (!IsUnlockedSkinId(id) && !IsCanUnlockSkinId(id)) userData->CanUnlockSkinIds.push_back(id);
    auto& can = userData->CanUnlockSkinIds;
    // The loop above does not add the owned skin; this removes it from a stored list that already
    // held it.
    can.erase(std::remove(can.begin(), can.end(), userData->CurrentSkinId), can.end());
    SaveUserData();
}

// Batches nest, and the outermost one writes. PurchaseSkin opens one and UnlockSkinId another
// inside it, so the depth goes 1, 2, 1, 0 and the record is written once, at 0. The depth has to
// drop before the save, or SaveUserData would merely note the request again.
DataManager::SaveBatch::~SaveBatch() {
    if (--d_.batchDepth_ > 0 || !d_.savePending_) return;
    d_.savePending_ = false;
    d_.SaveUserData();
}

void DataManager::AddGold(int _gold) {
    // Saturates: a purse at the top of its range stays there instead of wrapping negative.
    int64_t sum = int64_t(userData->Gold) + _gold;
    userData->Gold = int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // Listeners get the new total, not the amount added, and hear of it before the record is
    // saved.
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
    if (replayLevel_ >= 0) {
        // A replayed level unlocks nothing the player has not reached already.
        replayLevel_ = -1;
        userData->CurrentLevel = std::max(0, std::min(current, last));
    } else {
        // With 10 levels the last index is 9: a win on 3 leads to 4, and 9 stays 9.
        userData->CurrentLevel = std::max(0, current >= last ? last : current + 1);
    }
    // Counted on both paths, so a replayed win adds to the free skin as much as a new one.
    userData->freeSkinWins += 1;
    SaveUserData();
}

int DataManager::StarsOf(int level) const {
    if (!userData || level < 0 || level >= int(userData->LevelStars.size())) return 0;
    // The loaded list can hold any integer, so the value is brought into 0 to 3 on reading.
    return std::clamp(userData->LevelStars[size_t(level)], 0, 3);
}

void DataManager::RaiseStars(int level, int stars) {
    if (!userData || level < 0 || stars <= StarsOf(level)) return;
    // A level far past the list (a damaged record) is not worth a giant array.
    if (assetManager && level >= int(assetManager->levels.size())) return;
    auto& v = userData->LevelStars;
    // Levels skipped over get 0 stars: with 3, 1 stored, 2 stars on level 4 give 3, 1, 0, 0, 2.
    if (int(v.size()) <= level) v.resize(size_t(level) + 1, 0);
    v[size_t(level)] = std::min(stars, 3);
    SaveUserData();
}

int DataManager::PlayingLevel() const {
    return replayLevel_ >= 0 ? replayLevel_ : userData ? userData->CurrentLevel : 0;
}

// With CurrentLevel at 5, level 2 starts a replay, while 5, 7 or -1 ends one. CurrentLevel itself
// does not move.
void DataManager::PlayLevel(int level) {
    replayLevel_ = userData && level >= 0 && level < userData->CurrentLevel ? level : -1;
}

// Judged by the last level's stars, because CurrentLevel stops at the last index and reads the
// same before and after that level is won.
bool DataManager::AllLevelsDone() const {
    int levels = assetManager ? int(assetManager->levels.size()) : 0;
    return levels > 0 && StarsOf(levels - 1) > 0;
}

// By the stored value, whatever its kind: absent is on, 1 is on ("1" and 1.0 too, as
// another tool may write them), anything else is off.
bool DataManager::IsOn(const char* key, bool absent) const {
    ink::Settings* s = store();
    if (!s) return absent;
    ink::Settings::Value v = s->Get(key);
    using Kind = ink::Settings::Value::Kind;
    switch (v.kind) {
        case Kind::Absent: return absent;
        case Kind::Integer: return v.integer == 1;
        case Kind::Real: return v.real == 1.0;
        case Kind::Text: {
            // Blanks around the text are cut, so a 1 followed by a newline is on, while "01" or
            // "true" is off. Text of blanks alone has no first character and is off.
            size_t a = v.bytes.find_first_not_of(" \t\r\n"), b = v.bytes.find_last_not_of(" \t\r\n");
            return a != std::string::npos && v.bytes.substr(a, b - a + 1) == "1";
        }
        default: return false;
    }
}

// Stores the opposite of what IsOn reads, as an integer, so an absent setting that defaults to on
// becomes 0 at the first toggle. A queued write counts as kept; otherwise a failed one starts the
// message settingProblem shows.
void DataManager::Turn(const char* key, bool absent) {
    ink::Settings* s = store();
    if (!s || s->SetInt(key, IsOn(key, absent) ? 0 : 1) || s->IsQueued(key)) return;
    settingFailedAt_ = engine().time.realtimeSinceStartup;
    settingProblem_ = "Settings are not kept: " + s->saveProblem();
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
    // Out of one list and into the other in one write: never in neither.
    SaveBatch batch(*this);
    RemoveCanUnlockSkinId(id);
    userData->UnlockedSkinIds.push_back(id);
    if (select) userData->CurrentSkinId = id;
    SaveUserData();
}

// Every check comes before the first change and covers those of UnlockSkinId, which would
// otherwise return silently after the gold was taken.
bool DataManager::PurchaseSkin(int id, int cost) {
    if (!userData || !IsConfiguredSkinId(id) || !IsCanUnlockSkinId(id) || IsUnlockedSkinId(id)) return false;
    if (cost > 0 && userData->Gold < cost) return false;
    SaveBatch batch(*this);
    // A free skin leaves the purse alone and so raises no gold callback.
    if (cost != 0) AddGold(-cost);
    UnlockSkinId(id, true);
    return true;
}

bool DataManager::HasSkins() const {
    int n = assetManager ? int(assetManager->mainCharacters.size()) : 0;
    // Compares with the last skin index: with 4 skins, a CurrentSkinProcessId of 3 still counts
    // and 4 does not.
    return n - 1 >= userData->CurrentSkinProcessId;
}

// Looks the instance up when called, so a hook that finds no manager or no record does nothing.
void DataManager::Quit() {
    DataManager* d = Instance();
    if (!d || !d->userData) return;
    d->userData->isPlaying = false;
    d->SaveUserData();
}

void DataManager::RunOnStart(ink::Engine& e) {
    DataManager* self = Instance();
    // The size before the push is the index the hook is about to get; OnDestroy uses it to find
    // the slot.
    self->quitHook_ = int(e.onQuit.size());
    e.onQuit.push_back([] { Quit(); });
    // Phones end background apps without telling them; keep the record safe first.
    e.onBackground.push_back([] {
        // Unlike Quit, this leaves isPlaying alone, since an app in the background may come back.
        if (DataManager* d = Instance()) d->SaveUserData();
    });
}

}  // namespace inkway
