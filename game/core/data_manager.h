// The player data store: owns the saved player record (UserData) and the three device
// settings, and holds the configuration record for everyone else.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/settings.h"
#include "engine/scene/template.h"
#include "game/core/config.h"
#include "game/core/singleton.h"

namespace inkway {

// A multicast callback list: handlers in subscription order, removable by owner.
template <class... Args>
class Callback {
public:
    void Add(const void* owner, std::function<void(Args...)> fn) { handlers_.push_back({owner, std::move(fn)}); }
    void Remove(const void* owner) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->owner == owner) { handlers_.erase(std::next(it).base()); return; }
    }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }
    void operator()(Args... a) const {
        auto copy = handlers_;
        for (auto& h : copy) h.fn(a...);
    }

private:
    struct H { const void* owner; std::function<void(Args...)> fn; };
    std::vector<H> handlers_;
};

class DataManager : public Singleton<DataManager> {
    INK_COMPONENT(DataManager, Singleton<DataManager>)
public:
    // The saved player record. Field order is the key order of the stored text.
    struct UserData {
        int Gold = 0;
        int CurrentLevel = 0;
        bool isTutorLevel = true;
        int freezeItems = 0;
        int disableTraps = 0;
        int bombItems = 0;
        int hints = 0;
        int invisibleBoxes = 0;
        int CurrentItemProcessId = 0;
        int currentImgID = 0;
        int CurrentSkinId = 0;
        std::vector<int> UnlockedSkinIds;
        std::vector<int> CanUnlockSkinIds;
        int CurrentSkinProcessId = 1;
        int CurrentSkinProcess = 0;
        bool isPlaying = false;
        int lostTime = 0;
        // Level wins since the last free skin (the skin shop gives one every few wins).
        int freeSkinWins = 0;
        // Stars won on each level, by its place in the configuration's levels; a level
        // past the end of the list has none.
        std::vector<int> LevelStars;

        static void Describe(auto& t) {
            t.field("Gold", &UserData::Gold);
            t.field("CurrentLevel", &UserData::CurrentLevel);
            t.field("isTutorLevel", &UserData::isTutorLevel);
            t.field("freezeItems", &UserData::freezeItems);
            t.field("disableTraps", &UserData::disableTraps);
            t.field("bombItems", &UserData::bombItems);
            t.field("hints", &UserData::hints);
            t.field("invisibleBoxes", &UserData::invisibleBoxes);
            t.field("CurrentItemProcessId", &UserData::CurrentItemProcessId);
            t.field("currentImgID", &UserData::currentImgID);
            t.field("CurrentSkinId", &UserData::CurrentSkinId);
            t.field("UnlockedSkinIds", &UserData::UnlockedSkinIds);
            t.field("CanUnlockSkinIds", &UserData::CanUnlockSkinIds);
            t.field("CurrentSkinProcessId", &UserData::CurrentSkinProcessId);
            t.field("CurrentSkinProcess", &UserData::CurrentSkinProcess);
            t.field("isPlaying", &UserData::isPlaying);
            t.field("lostTime", &UserData::lostTime);
            t.field("freeSkinWins", &UserData::freeSkinWins);
            t.field("LevelStars", &UserData::LevelStars);
        }
    };

    static constexpr const char* kUserDataKey = "USERDATA";
    // Records that could not be read are kept, never overwritten: the first under
    // kCorruptKey, later ones under kCorruptKey + ".2" ... ".8"; past eight the oldest
    // goes and the rest move down, so the newest is always the last.
    static constexpr const char* kCorruptKey = "USERDATA.corrupt";
    static constexpr int kKeptCorruptCopies = 8;
    static std::string CorruptKey(int n);  // 1-based, n = 1 is kCorruptKey

    Callback<int> UpdateGoldCallback;
    ink::AssetRef<AssetManager> assetManager;
    UserData* userData = nullptr;

    static void Describe(auto& t) { t.field("assetManager", &DataManager::assetManager); }

    void OnAwake() override;
    void OnDestroy() override;

    void SaveUserData();
    // Changes made while a batch is alive reach the store as one write when it ends:
    // a reward and the level it unlocks are committed together or not at all.
    class SaveBatch {
    public:
        explicit SaveBatch(DataManager& d) : d_(d) { ++d_.batchDepth_; }
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        DataManager& d_;
    };
    void AddGold(int _gold);
    void AddItem(ItemGift itemGift);
    // The next level: CurrentLevel + 1, capped at the last. During a replay of an earlier
    // level the replay ends instead and CurrentLevel stays where it is.
    void UserLevelUp();
    // Stars of a level (0 to 3; 0 for a level never won or outside the list).
    int StarsOf(int level) const;
    // Keeps the better of the stored and the new stars, and saves when they rose.
    void RaiseStars(int level, int stars);
    // The level the level scene plays: CurrentLevel, or an earlier one being replayed.
    int PlayingLevel() const;
    bool IsReplaying() const { return replayLevel_ >= 0; }
    // Picks the level the next load of the level scene plays: an earlier one is a
    // replay (held for this run only, never saved), CurrentLevel or beyond plays on.
    void PlayLevel(int level);
    // Session only: the main screen opens on the level map once (after a replay's win or
    // the last level's).
    bool showLevelMapNext = false;
    // Whether the last level has been won: the game has nothing new to offer.
    bool AllLevelsDone() const;
    bool IsSoundOn() const { return IsOn("SOUND"); }
    bool IsMusicOn() const { return IsOn("MUSIC"); }
    bool IsVibrationOn() const { return IsOn("VIBRATION"); }
    void TurnSound() { Turn("SOUND"); }
    void TurnMusic() { Turn("MUSIC"); }
    void TurnVibration() { Turn("VIBRATION"); }
    // Accessibility settings, stored beside the three above as 0 / 1 integers; absent
    // is off. Reduced motion: no camera shake, attention pulses held still. Left-handed:
    // the in-game buttons sit on the other side.
    bool IsReducedMotionOn() const { return IsOn(kReducedMotion, false); }
    bool IsLeftHandedOn() const { return IsOn(kLeftHanded, false); }
    void TurnReducedMotion() { Turn(kReducedMotion, false); }
    void TurnLeftHanded() { Turn(kLeftHanded, false); }
    static constexpr const char* kReducedMotion = "REDUCED_MOTION";
    static constexpr const char* kLeftHanded = "LEFT_HANDED";
    void AddCanUnlockSkinId(int id);
    void RemoveCanUnlockSkinId(int id);
    bool IsCanUnlockSkinId(int id) const;
    bool IsUnlockedSkinId(int id) const;
    void UnlockSkinId(int id, bool select);
    bool HasSkins() const;
    // A skin granted for `cost` gold (0: free): the gold, both skin lists and the worn
    // skin change in one write. False, with nothing changed, when `id` cannot be granted
    // (not unlockable, already owned, not configured) or the gold is short.
    bool PurchaseSkin(int id, int cost);
    // Whether `id` is a skin of the configuration.
    bool IsConfiguredSkinId(int id) const;

    // A few words for the player while progress does not reach the store ("" when it
    // does), and, for a few seconds after a setting toggle that could not be stored,
    // why it will not stay.
    std::string saveProblem() const;
    std::string settingProblem() const;

    const AssetManager& config() const { return *assetManager; }
    ink::Settings* store() const;

private:
    void LoadUserData();
    // Stores a copy of an unreadable record; false when the copy was not stored, and
    // then the record under kUserDataKey is never written over (see heldCopy_).
    bool KeepAside(const ink::Settings::Value& stored, const std::string& why);
    // Mends record values that point outside the configuration (a level or skin that a
    // shorter list no longer has), says so, and saves the mended record.
    void CheckRecordAgainstConfig();
    void CheckSkinDataSave();
    static void Quit();
    static void RunOnStart(ink::Engine& e);
    // Read by the stored value: 1 is on, anything else off, absent `absent`.
    bool IsOn(const char* key, bool absent = true) const;
    void Turn(const char* key, bool absent = true);

    UserData record_;
    // An unreadable record whose copy could not be stored yet: each save tries the copy
    // first and writes the record only once the copy is in.
    bool copyHeld_ = false;
    ink::Settings::Value heldCopy_;
    std::string heldWhy_;
    double settingFailedAt_ = -1e9;
    std::string settingProblem_;
    int quitHook_ = -1;
    int batchDepth_ = 0;
    int replayLevel_ = -1;
    bool savePending_ = false;
};

}  // namespace inkway
