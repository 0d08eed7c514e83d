// The effect manager as shipped: pooled effects by name, placement, the sound gate,
// the loops, vibration and the volumes from the saved settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/platform/platform.h"
#include "engine/render/particle_system.h"
#include "game/core/data_manager.h"
#include "game/core/object_pool.h"
#include "game/game.h"
#include "game/presentation/effect.h"
#include "game/presentation/effect_manager.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;
namespace fs = std::filesystem;

namespace {

// Each test calls Boot first, since the engine pointer behind audio() stays null until then. Boot
// writes the saved settings, loads a scene holding a data manager and the effect manager, and
// clears the audio records. The tests then call the manager directly and judge it by three things:
// the effect objects under its transform, the counts in the static pool, and the plays and
// vibrations the audio system recorded. Time moves only through the engine's run and step calls,
// so effects finish and return to the pool at known moments.
struct Effects : ::testing::Test {
    test::TempAssets files;
    std::unique_ptr<Engine> e;

    // The shipped manager, its effect templates and clips, in a temp folder whose data
    // store starts with the given settings.
    void Boot(int sound = 1, int music = 1, int vibration = 1) {
        ObjectPool::poolingMapStr().clear();  // the pool outlives engines; start each case empty
        files.CopyShipped("sounds");
        files.CopyShipped("templates", [](const std::string& name) {
            return name.rfind("fx_", 0) == 0 || name == "effect_manager.json";
        });
        files.Write("config/am.json", R"({"levels": [], "mainCharacters": [{}]})");
        files.Write("scenes/S.json", R"({"objects": [
            {"name": "Data", "components": [{"type": "DataManager", "assetManager": "config/am.json"}]},
            {"name": "EffectManager", "template": "templates/effect_manager.json"}]})");
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
        PlatformConfig pc;
        pc.dataDir = files.root + "/data";
        // The settings go in before the scene loads, because the manager picks up its volumes at
        // start-up. Written later, a saved mute would not be what the first volume checks see.
        auto& settings = EnablePlatform(*e, pc).settings();
        settings.SetInt("SOUND", sound);
        settings.SetInt("MUSIC", music);
        settings.SetInt("VIBRATION", vibration);
        EnableAudio(*e, true);
        SetUpGame(*e);
        e->scenes().LoadSceneNow("S");
        e->Step();
        // Whatever start-up played is dropped here, so later counts hold only what the test itself
        // caused.
        audio().ClearRecords();
    }
    EffectManager& fx() { return *EffectManager::Instance(); }
    Audio& audio() { return *e->GetSystem<Audio>(); }
    int OneShots() {
        int n = 0;
        // The flag adds 0 or 1, so loops are in the list but not in the count.
        for (auto& p : audio().played()) n += p.oneShot;
        return n;
    }
};

}  // namespace

TEST_F(Effects, PoolHandsBackTheInstanceReturnedLast) {
    Boot();
    Effect* first = fx().SpawnEffect("loot_fx", fx().lootEffect, {0, 0, 0});
    ASSERT_NE(first, nullptr);
    // One second is shorter than the effect's life, so the pool has nothing to hand out and the
    // next spawn must build a second instance.
    e->RunSeconds(1);
    Effect* second = fx().SpawnEffect("loot_fx", fx().lootEffect, {1, 0, 0});
    ASSERT_NE(second, first) << "the first is still on screen";
    EXPECT_TRUE(first->object().activeSelf());
    EXPECT_EQ(first->transform().parent(), &fx().transform()) << "effects live under the manager";
    // Both effects end within this wait. The first was spawned a second earlier and so goes back
    // first, which leaves the second as the one returned last.
    e->RunSeconds(5.2f);
    EXPECT_FALSE(second->object().activeSelf());
    EXPECT_EQ(ObjectPool::Count("loot_fx"), 2u);
    // This goes through the manager's own loot call, which must use the same pool name as the
    // direct spawns above for the reuse to show.
    fx().spawmLootEffect({4, 2, 1});
    EXPECT_TRUE(second->object().activeSelf()) << "the one returned last is reused";
    EXPECT_FALSE(first->object().activeSelf());
    EXPECT_EQ(second->transform().position(), (Vec3{4, 2, 1}));
    EXPECT_NE(second->object().GetComponentInChildren<ParticleSystem>(), nullptr) << "a real particle effect";
}

TEST_F(Effects, MaleShockAndShockShareOnePool) {
    Boot();
    fx().SpawnMaleShockEffect({0, 0, 0});
    Effect* male = nullptr;
    // The pool began empty and one effect was spawned, so the last active one found is the male
    // shock.
    for (auto* c : fx().object().GetComponentsInChildren<Effect>()) male = c;
    ASSERT_NE(male, nullptr);
    // The wait follows the effect's own duration with 0.2 s to spare, so a retuned template does
    // not break the case.
    e->RunSeconds(male->time + 0.2f);
    ASSERT_FALSE(male->object().activeSelf());
    // Passing true counts inactive effects too. The spent one is therefore already in the number,
    // and only a newly built instance could raise it.
    size_t before = fx().object().GetComponentsInChildren<Effect>(true).size();
    fx().SpawnShockEffect({2, 0, 2});
    EXPECT_TRUE(male->object().activeSelf()) << "a shock spawn takes the spent male shock";
    EXPECT_EQ(fx().object().GetComponentsInChildren<Effect>(true).size(), before);
}

TEST_F(Effects, PlacementOfTheFixedHeightEffects) {
    Boot();
    // With both pool entries gone, the two spawns cannot pick up an instance left under these
    // names.
    ObjectPool::poolingMapStr().erase("item_fx");
    ObjectPool::poolingMapStr().erase("food_fx");
    fx().SpawnItemIntectEffect({3, 7, -2});
    fx().SpawnFoodEffect({3, 7, -2});
    Vec3 item{}, food{};
    for (auto* c : fx().object().GetComponentsInChildren<Effect>()) {
        if (c->object().name == "ItemInteractFx") item = c->transform().position();
        if (c->object().name == "FoodFx") food = c->transform().position();
    }
    // Only x and z come from the caller. The height of 7 is replaced by 1 for the item effect and
    // 5.5 for the food effect.
    EXPECT_EQ(item, (Vec3{3, 1, -2}));
    EXPECT_EQ(food, (Vec3{3, 5.5f, -2}));
}

TEST_F(Effects, SoundGateAndLoops) {
    Boot(/*sound*/ 0);
    fx().PlayButtonSound();
    fx().SpawnFireBulletSound();
    fx().PlayWinSound();
    fx().SpawnStompEffect({0, 0, 0});
    EXPECT_EQ(OneShots(), 0) << "no one-shot with the sound off, the shot included";
    EXPECT_FALSE(fx().moveSound->enabled()) << "the loops wait until asked for";
    EXPECT_FALSE(fx().flySource->enabled());
    fx().PlayMoveSound();
    EXPECT_TRUE(fx().moveSound->enabled()) << "the footsteps loop still switches on";
    EXPECT_FLOAT_EQ(fx().moveSound->volume, 0) << "saved mute reached the volumes at start-up";

    // The saved value was 0, so this toggle turns the sound on. The next two plays must be heard
    // although nothing has refreshed the source volumes yet.
    DataManager::Instance()->TurnSound();
    fx().SpawnFireBulletSound();
    fx().PlayHitSound();
    ASSERT_EQ(OneShots(), 2) << "the setting is read at every play";
    // This call carries the changed setting to the three sources, which were muted at start-up.
    fx().bgSound();
    for (auto* s : {fx().moveSound.get(), fx().audioSource.get(), fx().flySource.get()})
        EXPECT_FLOAT_EQ(s->volume, 0.25f);
    fx().PlayButtonSound();
    // The reference points into the record list, so it is read before anything else is played.
    auto& last = audio().played().back();
    EXPECT_EQ(last.clip, fx().buttonSound.path);
    EXPECT_FLOAT_EQ(last.volume, 0.25f);
}

// Every reload brings a second manager with the scene, which removes itself; its loops
// (fly, footsteps, music) must not sound even for the one frame it is still there.
TEST_F(Effects, AReloadedSceneIsSilentWhileItsSecondManagerGoes) {
    Boot();
    EffectManager* first = &fx();
    // Three reloads show that the first manager outlives each one, and three frames after each
    // load give the newcomer time to remove itself.
    for (int reload = 0; reload < 3; ++reload) {
        e->scenes().LoadSceneNow("S");
        e->RunFrames(3);
    }
    EXPECT_EQ(&fx(), first);
    // Boot emptied the records, so any entry here was played during the reloads. Each one fails
    // the test and names its clip.
    for (auto& p : audio().played()) ADD_FAILURE() << "played " << p.clip << (p.loop ? " (loop)" : "");
}

TEST_F(Effects, MusicVolumeAndVibrationFollowTheSettings) {
    Boot(1, /*music*/ 0, /*vibration*/ 0);
    EXPECT_FLOAT_EQ(fx().musicSource->volume, 0);
    fx().deviceVibrate();
    EXPECT_TRUE(audio().vibrations().empty());
    DataManager::Instance()->TurnMusic();
    DataManager::Instance()->TurnVibration();
    // The volume is checked after this call, which applies the switched music setting to the
    // source.
    fx().musicSound();
    EXPECT_FLOAT_EQ(fx().musicSource->volume, 0.2f);
    fx().deviceVibrate();
    EXPECT_EQ(audio().vibrations().size(), 1u);
}

// Two patterns from the effect manager's record: a light tick and the strong buzz, each
// only while vibration is on, and both as the device is asked for them.
TEST_F(Effects, TheShortAndTheStrongPatternFollowTheVibrationSetting) {
    Boot(1, 1, /*vibration*/ 0);
    fx().deviceVibrateShort();
    fx().PlayRejectBuzz();
    EXPECT_TRUE(audio().vibrations().empty());
    DataManager::Instance()->TurnVibration();
    fx().deviceVibrateShort();
    fx().deviceVibrate();
    fx().PlayRejectBuzz();
    // The two calls made with vibration off must leave nothing behind, so exactly three entries
    // remain. The assert also guards the indexing below.
    ASSERT_EQ(audio().vibrations().size(), 3u);
    const auto& v = audio().vibrations();
    EXPECT_EQ(v[0].pattern, "short");
    EXPECT_EQ(v[1].pattern, "strong");
    EXPECT_EQ(v[2].pattern, "short") << "a refused stroke is a tick";
    EXPECT_EQ(v[0].ms, fx().shortHaptic.ms);
    EXPECT_EQ(v[1].ms, fx().strongHaptic.ms);
    // Comparing the two patterns with each other keeps the rule that the tick is shorter and
    // weaker, whatever values the manager is tuned to.
    EXPECT_LT(v[0].ms, v[1].ms);
    EXPECT_LT(v[0].strength, v[1].strength);
    EXPECT_FLOAT_EQ(v[1].strength, fx().strongHaptic.strength);
}
