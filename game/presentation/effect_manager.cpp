/*
 * Serves visual effects and sounds from a single instance that is kept across scene loads. A spawn
 * takes an effect from the pool under its name or builds one from the template, places it and
 * starts the timer that brings it back. One-shot clips go through PlaySound, which reads the sound
 * setting, while the looping sources are switched on and off and get their loudness from bgSound.
 * Awake settles which instance stays before Start applies the saved settings and fills the pools.
 */
#include "game/presentation/effect_manager.h"

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/scene/object.h"
#include "game/core/data_manager.h"
#include "game/core/object_pool.h"
#include "game/presentation/effect.h"

namespace inkway {

INK_REGISTER(EffectManager)

namespace {
constexpr float kSoundVolume = 0.25f;
constexpr float kMusicVolume = 0.2f;
constexpr float kShotVolumeScale = 0.2f;

bool SoundOn() {
    auto* dm = DataManager::Instance();
    return dm && dm->IsSoundOn();
}
bool MusicOn() {
    auto* dm = DataManager::Instance();
    return dm && dm->IsMusicOn();
}
}  // namespace

void EffectManager::Awake() {
    // A second manager gives way to the first. The reference is weak, so once the first is gone a
    // new one can take its place.
    if (instance_ && instance_.get() != this) {
        engine().Destroy(&object());
        return;
    }
    instance_ = this;
    engine().DontDestroyOnLoad(&object());
    // The loops wait until they are asked for.
    SetSourceEnabled(moveSound, false);
    SetSourceEnabled(flySource, false);
}

void EffectManager::Start() {
    // A duplicate turned away in Awake must not touch the volumes or fill the pools if its Start
    // still runs.
    if (instance_.get() != this) return;
    // A player who muted the game expects silence at the next start too, so the saved
    // settings reach the volumes now rather than at the first toggle.
    bgSound();
    musicSound();
    FillPools();
}

std::string EffectManager::Validate() const {
    // The frozen bomb plays entry 1 and the nova lightning entry 2, hence three entries at least;
    // entry 0 is not played here.
    if (explosionSound.size() < 3) return "explosionSound: needs at least three clips (entries 1 and 2 are played)";
    const std::pair<const char*, const std::vector<Clip>*> sets[] = {
        {"winSounds", &winSounds},         {"loseSounds", &loseSounds},
        {"hitSounds", &hitSounds},         {"maleHurtSounds", &maleHurtSounds},
        {"targetSounds", &targetSounds},   {"voiceTargetSounds", &voiceTargetSounds},
        {"wooshSounds", &wooshSounds},     {"pickupSounds", &pickupSounds},
        {"balloonPopSounds", &balloonPopSounds}};
    // Stops at the first empty set and names it. coinSounds and femaleHurtSounds are not in the
    // list, so they may stay empty.
    for (auto& [name, set] : sets)
        if (set->empty()) return std::string(name) + ": needs at least one clip";
    // The strength test is written as a negated range so that NaN fails too. Both ends of 1 to
    // 2000 ms are accepted.
    for (auto [name, p] : {std::pair{"shortHaptic", &shortHaptic}, std::pair{"strongHaptic", &strongHaptic}})
        if (p->ms <= 0 || p->ms > 2000 || !(p->strength > 0 && p->strength <= 1))
            return std::string(name) + ": ms from 1 to 2000 and strength above 0 up to 1";
    return {};
}

// ---- effects ----------------------------------------------------------------

Effect* EffectManager::SpawnEffect(const std::string& name, const Prefab& effectPrefab, ink::Vec3 pos,
                                   ink::Transform* parent, const ink::Quat* rot) {
    return SpawnEffect(name, effectPrefab.get(), pos, parent, rot);
}

// The name alone decides what is reused; the template matters only when the pool has nothing
// usable. Returns null, after a warning, when no effect can be built, so callers that use the
// result must check it.
Effect* EffectManager::SpawnEffect(const std::string& name, const ink::Template* effectPrefab, ink::Vec3 pos,
                                   ink::Transform* parent, const ink::Quat* rot) {
    Effect* fx = ObjectPool::Get<Effect>(name);
    // A pooled effect can have been destroyed while it waited, for instance along with a parent it
    // was spawned under. It then counts as no effect and a fresh one is built.
    if (!fx || fx->destroyed()) {
        if (!effectPrefab) {
            engine().log.Warn("EffectManager: no template for effect \"" + name + "\"");
            return nullptr;
        }
        ink::Object* o = engine().Instantiate(*effectPrefab, parent ? parent : &transform());
        fx = o ? o->GetComponent<Effect>() : nullptr;
        if (!fx) {
            engine().log.Warn("EffectManager: template \"" + effectPrefab->path + "\" has no Effect on its root");
            // Without an Effect on its root nothing would ever time the copy out, so it is removed
            // at once.
            if (o) engine().Destroy(o);
            return nullptr;
        }
    }
    if (parent) fx->transform().SetParent(parent, true);
    // Position and rotation are written on every spawn, because a reused effect still has those of
    // its last use.
    fx->transform().SetPosition(pos);
    fx->transform().SetRotation(rot ? *rot : ink::Quat::Identity());
    fx->object().SetActive(true);
    // Init comes last and gets the same name, so the effect returns to the pool it was asked from.
    fx->Init(name);
    return fx;
}

namespace {

// An effect's pool name as a string kept for the run: spawning an effect then makes no
// string of it (most names are too long to be held without the heap).
const std::string& Kept(const char* name) {
    // Each string sits in its own allocation, so the references handed out stay valid when the
    // vector grows and moves its pointers.
    static std::vector<std::unique_ptr<std::string>> names;
    // Compares the text, not the pointer, so equal literals from different places share one
    // string. The search is linear, which suits the short fixed list of names used here.
    for (auto& n : names)
        if (*n == name) return *n;
    names.push_back(std::make_unique<std::string>(name));
    return *names.back();
}

}  // namespace

void EffectManager::FillPools() {
    // One of each ready before play, so that the first coin or hit of a level builds
    // nothing. Names that two templates share are left to fill as they are spawned.
    const std::pair<const char*, const Prefab*> effects[] = {
        {"loot_fx", &lootEffect},           {"item_fx", &itemInteractEffect},
        {"food_fx", &foodEffect},           {"blood_pool_fx", &bloodPoolEffect},
        {"blood_splash_fx", &bloodSplashEffect}, {"blood_hit_splash_fx", &hitBloodSplashEffect},
        {"blood_wide_splash_fx", &wideBloodSplashEffect}, {"bomb_explosion_fx", &bombExplosion},
        {"stomp_fx", &stompEffect},         {"frozen_explosion_fx", &frozenEffect},
        {"nova_lightning_fx", &novaLightningEffect}, {"wind_line", &windLine},
        {"cute_poop", &cutePoop}};
    for (auto& [name, prefab] : effects) {
        const std::string& key = Kept(name);
        // An unset template is passed over, and so is a name whose pool already holds an effect,
        // so that calling this again adds no second copy.
        if (!*prefab || ObjectPool::Count(key) > 0) continue;
        ink::Object* o = engine().Instantiate(**prefab, &transform());
        Effect* fx = o ? o->GetComponent<Effect>() : nullptr;
        if (!fx) {
            if (o) engine().Destroy(o);
            continue;
        }
        // Pooled effects wait inactive, the same state ReturnToPool leaves them in. Init is not
        // called here: the countdown must not run until SpawnEffect hands the effect out.
        o->SetActive(false);
        ObjectPool::Set(key, fx);
    }
}

void EffectManager::spawmLootEffect(ink::Vec3 pos) { SpawnEffect(Kept("loot_fx"), lootEffect, pos); }
void EffectManager::SpawnItemIntectEffect(ink::Vec3 pos) {
    SpawnEffect(Kept("item_fx"), itemInteractEffect, {pos.x, 1, pos.z});
}
void EffectManager::SpawnFoodEffect(ink::Vec3 pos) { SpawnEffect(Kept("food_fx"), foodEffect, {pos.x, 5.5f, pos.z}); }
void EffectManager::SpawnBloodPoolEffect(ink::Vec3 pos) {
    SpawnEffect(Kept("blood_pool_fx"), bloodPoolEffect, pos);
    PlayMaleHurtSound();
}
void EffectManager::SpawnBloodSplashEffect(ink::Vec3 pos) { SpawnEffect(Kept("blood_splash_fx"), bloodSplashEffect, pos); }
void EffectManager::SpawnHitBloodSplashEffect(ink::Vec3 pos) {
    SpawnEffect(Kept("blood_hit_splash_fx"), hitBloodSplashEffect, pos);
}
void EffectManager::SpawnWideBloodSplashEffect(ink::Vec3 pos) {
    SpawnEffect(Kept("blood_wide_splash_fx"), wideBloodSplashEffect, pos);
}
void EffectManager::SpawnBombExplosionEffect(ink::Vec3 pos) { SpawnEffect(Kept("bomb_explosion_fx"), bombExplosion, pos); }
void EffectManager::SpawnShockEffect(ink::Vec3 pos) {
    // This name is shared with SpawnMaleShockEffect, so an effect pooled by either method can be
    // handed out by the other.
    SpawnEffect(Kept("shock_fx"), shockEffect, pos);
    PlaySound(shockSound);
}
void EffectManager::SpawnMaleShockEffect(ink::Vec3 pos) {
    SpawnEffect(Kept("shock_fx"), maleShockEffect, pos);
    PlaySound(shockSound);
}
void EffectManager::SpawnStompEffect(ink::Vec3 pos) {
    SpawnEffect(Kept("stomp_fx"), stompEffect, pos);
    PlaySound(buttonLaserSound);
}
void EffectManager::SpawnFrozenBombEffect(ink::Vec3 pos) {
    SpawnEffect(Kept("frozen_explosion_fx"), frozenEffect, pos);
    // The size check repeats the rule in Validate, so a shorter set means no sound rather than a
    // read past the end.
    if (explosionSound.size() > 1) PlaySound(explosionSound[1]);
}
void EffectManager::SpawnNovaLightningEffect(ink::Vec3 pos) {
    SpawnEffect(Kept("nova_lightning_fx"), novaLightningEffect, pos);
    if (explosionSound.size() > 2) PlaySound(explosionSound[2]);
}
void EffectManager::spawnWindLineEffect(ink::Vec3 pos) { SpawnEffect(Kept("wind_line"), windLine, pos); }
void EffectManager::spawnCutePoop(ink::Vec3 pos) { SpawnEffect(Kept("cute_poop"), cutePoop, pos); }

// ---- sound --------------------------------------------------------------------

void EffectManager::PlaySound(const Clip& clip, float volumeScale) {
    // The setting is read at each play, so a toggle takes effect from the next clip on. With no
    // DataManager the sound counts as off.
    if (!SoundOn()) return;
    if (auto* src = audioSource.get(); src && clip) src->PlayOneShot(clip, volumeScale);
}

void EffectManager::PlayRandom(const std::vector<Clip>& set) {
    if (set.empty()) return;
    // The upper bound passed is the size itself, so Range has to exclude it: three clips must give
    // index 0, 1 or 2.
    PlaySound(set[size_t(engine().random.Range(0, int(set.size())))]);
}

void EffectManager::SetSourceEnabled(const ink::Weak<ink::AudioSource>& s, bool on) {
    if (auto* src = s.get()) src->SetEnabled(on);
}

void EffectManager::PlayButtonSound() { PlaySound(buttonSound); }
// The loops do not ask for the sound setting. While muted the source still runs at volume 0, so it
// is heard as soon as bgSound raises the volume again.
void EffectManager::PlayMoveSound() { SetSourceEnabled(moveSound, true); }
void EffectManager::StopMoveSound() { SetSourceEnabled(moveSound, false); }
void EffectManager::PlayFlySound() { SetSourceEnabled(flySource, true); }
void EffectManager::StopFlySound() { SetSourceEnabled(flySource, false); }
void EffectManager::PlayBarrierBrokeSound() { PlaySound(barrierBrokenSound); }
void EffectManager::PlayToiletBrokeSound() { PlaySound(toiletBrokenSound); }
void EffectManager::PlayWarningSound() { PlaySound(warningSound); }
void EffectManager::PlayRejectBuzz() {
    // Sound and vibration are gated separately, so a muted player can still feel the refusal.
    PlaySound(rejectSound);
    deviceVibrateShort();
}
void EffectManager::SpawnFireBulletSound() { PlaySound(fireBullet, kShotVolumeScale); }
void EffectManager::PlayWinSound() { PlayRandom(winSounds); }
void EffectManager::PlayLoseSound() { PlayRandom(loseSounds); }
void EffectManager::PlayHitSound() { PlayRandom(hitSounds); }
void EffectManager::PlayVoiceTargetSound() { PlayRandom(voiceTargetSounds); }
void EffectManager::PlayTargetSound() { PlayRandom(targetSounds); }
void EffectManager::PlayWooshSound() { PlayRandom(wooshSounds); }
void EffectManager::PlayMaleHurtSound() { PlayRandom(maleHurtSounds); }
void EffectManager::PlayPickUpSound() { PlayRandom(pickupSounds); }
void EffectManager::PlayCoinSound() { PlayRandom(coinSounds); }
void EffectManager::PlayBalloonPopSound() { PlayRandom(balloonPopSounds); }

void EffectManager::Vibrate(const HapticPattern& p, const char* name) {
    auto* dm = DataManager::Instance();
    // Like the sound gate, a missing DataManager counts as vibration off.
    if (!dm || !dm->IsVibrationOn()) return;
    if (auto* audio = engine().GetSystem<ink::Audio>()) audio->Vibrate(p.ms, p.strength, name);
}

void EffectManager::deviceVibrate() { Vibrate(strongHaptic, "strong"); }
void EffectManager::deviceVibrateShort() { Vibrate(shortHaptic, "short"); }

// Must be called after the sound setting changes, since the volumes of these sources do not follow
// it by themselves. The music source is left to musicSound.
void EffectManager::bgSound() {
    float v = SoundOn() ? kSoundVolume : 0.0f;
    for (auto* s : {moveSound.get(), audioSource.get(), flySource.get()})
        if (s) s->volume = v;
}

void EffectManager::musicSound() {
    if (auto* s = musicSource.get()) s->volume = MusicOn() ? kMusicVolume : 0.0f;
}

// Only switches the source; whether it is heard depends on the volume musicSound has set.
void EffectManager::PlayMusic() { SetSourceEnabled(musicSource, true); }
void EffectManager::StopMusic() { SetSourceEnabled(musicSource, false); }

}  // namespace inkway
