// A sound emitter on an object: its clip plays when it is enabled (playOnEnable) or
// on Play(), and any number of one-shot clips may play over it at once. Disabling
// the component or deactivating its object stops all of them.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace ink {

class Audio;

class AudioSource : public Component {
    INK_COMPONENT(AudioSource, Component)
public:
    AssetRef<AudioClip> clip;
    float volume = 1;  // 0..1; a change reaches voices already playing
    bool loop = false;
    bool playOnEnable = true;

    static void Describe(auto& t) {
        t.field("clip", &AudioSource::clip);
        t.field("volume", &AudioSource::volume);
        t.field("loop", &AudioSource::loop);
        t.field("playOnEnable", &AudioSource::playOnEnable);
        t.method("Play", &AudioSource::Play);
        t.method("Stop", &AudioSource::Stop);
    }

    // Restarts the source's own clip.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays `c` once at volume x volumeScale, over whatever is playing.
    void PlayOneShot(AudioClip* c, float volumeScale = 1);
    void PlayOneShot(const AssetRef<AudioClip>& c, float volumeScale = 1) { PlayOneShot(c.get(), volumeScale); }
    // The source's clip or any of its one-shots is still sounding.
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    std::string Validate() const override;

private:
    struct Shot { int voice; float scale; };
    Audio* audio() const;
    bool goingAway() const;
    void Prune();
    int voice_ = 0;
    std::vector<Shot> shots_;
    float appliedVolume_ = 1;
};

}  // namespace ink
