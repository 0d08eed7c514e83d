// The one place that spawns visual effects and plays sound. Effects are pooled by
// name; one-shot sounds pass the sound gate (the player's sound setting, read at every
// play); vibration follows the vibration setting. One instance for the whole run.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/scene/weak.h"

namespace inkway {

class Effect;

// One buzz of the device: how long and how hard (0..1).
struct HapticPattern {
    int ms = 400;
    float strength = 1;
    static void Describe(auto& t) {
        t.field("ms", &HapticPattern::ms);
        t.field("strength", &HapticPattern::strength);
    }
};

class EffectManager : public ink::Component {
    INK_COMPONENT(EffectManager, ink::Component)
public:
    static EffectManager* Instance() { return instance_.get(); }

    using Prefab = ink::AssetRef<ink::Template>;
    using Clip = ink::AssetRef<ink::AudioClip>;

    // Effect templates (each with an Effect on its root).
    Prefab lootEffect, bloodPoolEffect, bloodSplashEffect, wideBloodSplashEffect, hitBloodSplashEffect,
        bombExplosion, shockEffect, maleShockEffect, foodEffect, itemInteractEffect, stompEffect,
        frozenEffect, novaLightningEffect, windLine, cutePoop;

    // Sources.
    ink::Weak<ink::AudioSource> flySource, musicSource, audioSource, moveSound;

    // Single clips.
    Clip toiletBrokenSound, barrierBrokenSound, buttonSound, fireBullet, buttonLaserSound, shockSound,
        warningSound, rejectSound;

    // Clip sets: one entry drawn at random per play.
    std::vector<Clip> winSounds, loseSounds, hitSounds, femaleHurtSounds, maleHurtSounds, targetSounds,
        voiceTargetSounds, wooshSounds, pickupSounds, balloonPopSounds, explosionSound;
    std::vector<Clip> coinSounds;  // a coin taken on the way; none: silent

    // Vibration: a light tick (a blow landed, a stroke refused) and the strong buzz
    // of the device's standard vibration (alarms, a hit by a throw, a wall bursting).
    HapticPattern shortHaptic{60, 0.4f};
    HapticPattern strongHaptic{400, 1.0f};

    static void Describe(auto& t) {
        t.field("lootEffect", &EffectManager::lootEffect);
        t.field("bloodPoolEffect", &EffectManager::bloodPoolEffect);
        t.field("bloodSplashEffect", &EffectManager::bloodSplashEffect);
        t.field("wideBloodSplashEffect", &EffectManager::wideBloodSplashEffect);
        t.field("hitBloodSplashEffect", &EffectManager::hitBloodSplashEffect);
        t.field("bombExplosion", &EffectManager::bombExplosion);
        t.field("shockEffect", &EffectManager::shockEffect);
        t.field("maleShockEffect", &EffectManager::maleShockEffect);
        t.field("foodEffect", &EffectManager::foodEffect);
        t.field("itemInteractEffect", &EffectManager::itemInteractEffect);
        t.field("stompEffect", &EffectManager::stompEffect);
        t.field("frozenEffect", &EffectManager::frozenEffect);
        t.field("novaLightningEffect", &EffectManager::novaLightningEffect);
        t.field("windLine", &EffectManager::windLine);
        t.field("cutePoop", &EffectManager::cutePoop);
        t.field("flySource", &EffectManager::flySource);
        t.field("musicSource", &EffectManager::musicSource);
        t.field("audioSource", &EffectManager::audioSource);
        t.field("moveSound", &EffectManager::moveSound);
        t.field("toiletBrokenSound", &EffectManager::toiletBrokenSound);
        t.field("barrierBrokenSound", &EffectManager::barrierBrokenSound);
        t.field("buttonSound", &EffectManager::buttonSound);
        t.field("fireBullet", &EffectManager::fireBullet);
        t.field("buttonLaserSound", &EffectManager::buttonLaserSound);
        t.field("shockSound", &EffectManager::shockSound);
        t.field("warningSound", &EffectManager::warningSound);
        t.field("rejectSound", &EffectManager::rejectSound);
        t.field("winSounds", &EffectManager::winSounds);
        t.field("loseSounds", &EffectManager::loseSounds);
        t.field("hitSounds", &EffectManager::hitSounds);
        t.field("femaleHurtSounds", &EffectManager::femaleHurtSounds);
        t.field("maleHurtSounds", &EffectManager::maleHurtSounds);
        t.field("targetSounds", &EffectManager::targetSounds);
        t.field("voiceTargetSounds", &EffectManager::voiceTargetSounds);
        t.field("wooshSounds", &EffectManager::wooshSounds);
        t.field("pickupSounds", &EffectManager::pickupSounds);
        t.field("balloonPopSounds", &EffectManager::balloonPopSounds);
        t.field("explosionSound", &EffectManager::explosionSound);
        t.field("coinSounds", &EffectManager::coinSounds);
        t.field("shortHaptic", &EffectManager::shortHaptic);
        t.field("strongHaptic", &EffectManager::strongHaptic);
        // Bindable by name (buttons, settings toggles, clip events).
        t.method("PlayButtonSound", &EffectManager::PlayButtonSound);
        t.method("PlayMoveSound", &EffectManager::PlayMoveSound);
        t.method("StopMoveSound", &EffectManager::StopMoveSound);
        t.method("PlayFlySound", &EffectManager::PlayFlySound);
        t.method("StopFlySound", &EffectManager::StopFlySound);
        t.method("PlayBarrierBrokeSound", &EffectManager::PlayBarrierBrokeSound);
        t.method("PlayToiletBrokeSound", &EffectManager::PlayToiletBrokeSound);
        t.method("PlayWarningSound", &EffectManager::PlayWarningSound);
        t.method("SpawnFireBulletSound", &EffectManager::SpawnFireBulletSound);
        t.method("PlayWinSound", &EffectManager::PlayWinSound);
        t.method("PlayLoseSound", &EffectManager::PlayLoseSound);
        t.method("PlayHitSound", &EffectManager::PlayHitSound);
        t.method("PlayVoiceTargetSound", &EffectManager::PlayVoiceTargetSound);
        t.method("PlayTargetSound", &EffectManager::PlayTargetSound);
        t.method("PlayWooshSound", &EffectManager::PlayWooshSound);
        t.method("PlayMaleHurtSound", &EffectManager::PlayMaleHurtSound);
        t.method("PlayPickUpSound", &EffectManager::PlayPickUpSound);
        t.method("PlayCoinSound", &EffectManager::PlayCoinSound);
        t.method("PlayBalloonPopSound", &EffectManager::PlayBalloonPopSound);
        t.method("deviceVibrate", &EffectManager::deviceVibrate);
        t.method("deviceVibrateShort", &EffectManager::deviceVibrateShort);
        t.method("bgSound", &EffectManager::bgSound);
        t.method("musicSound", &EffectManager::musicSound);
        t.method("PlayMusic", &EffectManager::PlayMusic);
        t.method("StopMusic", &EffectManager::StopMusic);
    }

    void Awake() override;
    void Start() override;
    std::string Validate() const override;

    // ---- effects: each places its own template, pooled under its own name ----
    void spawmLootEffect(ink::Vec3 pos);
    void SpawnItemIntectEffect(ink::Vec3 pos);  // at (x, 1, z)
    void SpawnFoodEffect(ink::Vec3 pos);        // at (x, 5.5, z)
    void SpawnBloodPoolEffect(ink::Vec3 pos);   // and a hurt voice
    void SpawnBloodSplashEffect(ink::Vec3 pos);
    void SpawnHitBloodSplashEffect(ink::Vec3 pos);
    void SpawnWideBloodSplashEffect(ink::Vec3 pos);
    void SpawnBombExplosionEffect(ink::Vec3 pos);
    void SpawnShockEffect(ink::Vec3 pos);      // "shock_fx", shared with the male shock
    void SpawnMaleShockEffect(ink::Vec3 pos);  // "shock_fx"
    void SpawnStompEffect(ink::Vec3 pos);
    void SpawnFrozenBombEffect(ink::Vec3 pos);
    void SpawnNovaLightningEffect(ink::Vec3 pos);
    void spawnWindLineEffect(ink::Vec3 pos);
    void spawnCutePoop(ink::Vec3 pos);

    // The general spawn: the newest spent effect under `name`, or a fresh copy of
    // `effectPrefab` under `parent` (this object when none), placed at `pos` with `rot`
    // (identity when none), activated, and returned to the pool after its time.
    // Builds one of each effect into its pool (at the first start).
    void FillPools();
    Effect* SpawnEffect(const std::string& name, const Prefab& effectPrefab, ink::Vec3 pos,
                        ink::Transform* parent = nullptr, const ink::Quat* rot = nullptr);
    Effect* SpawnEffect(const std::string& name, const ink::Template* effectPrefab, ink::Vec3 pos,
                        ink::Transform* parent = nullptr, const ink::Quat* rot = nullptr);

    // ---- sound ----
    void PlayButtonSound();
    void PlayMoveSound();
    void StopMoveSound();
    void PlayFlySound();
    void StopFlySound();
    void PlayBarrierBrokeSound();
    void PlayToiletBrokeSound();
    void PlayWarningSound();
    // A stroke that was not taken: a low buzz and a short vibration.
    void PlayRejectBuzz();
    void SpawnFireBulletSound();  // volume scale 0.2
    void PlayWinSound();
    void PlayLoseSound();
    void PlayHitSound();
    void PlayVoiceTargetSound();
    void PlayTargetSound();
    void PlayWooshSound();
    void PlayMaleHurtSound();
    void PlayPickUpSound();
    void PlayCoinSound();
    void PlayBalloonPopSound();
    // The strong pattern; the short one. Both only while the vibration setting is on.
    void deviceVibrate();
    void deviceVibrateShort();
    // Apply the sound / music setting to the sources' volumes.
    void bgSound();
    void musicSound();
    void PlayMusic();
    void StopMusic();

private:
    void PlaySound(const Clip& clip, float volumeScale = 1);
    void PlayRandom(const std::vector<Clip>& set);
    void Vibrate(const HapticPattern& p, const char* name);
    static void SetSourceEnabled(const ink::Weak<ink::AudioSource>& s, bool on);

    static inline ink::Weak<EffectManager> instance_;
};

}  // namespace inkway
