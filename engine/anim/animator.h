// Animator: runs an AnimatorController on an object, writing its bones' local
// transforms each frame (after the game's per-frame hooks) and sending the clips'
// events to the object's components by method name. Disabled, it leaves the pose alone.
//
//   animator->SetFloat("Speed", speed, 0.02f, engine.time.deltaTime);  // damped
//   animator->SetTrigger("Attack");
//   animator->CrossFade("Victory", 0.1f);
//   if (animator->GetCurrentStateInfo(0).IsTag("Movement")) ...
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/scene/component.h"

namespace ink {

// What a layer is playing, as the game asks about it.
struct AnimStateInfo {
    const AnimState* state = nullptr;
    float normalizedTime = 0;  // 1 per pass through the clip; keeps growing on loops
    float length = 0;          // seconds
    bool IsTag(const std::string& tag) const { return state && state->HasTag(tag); }
    bool IsName(const std::string& name) const { return state && state->name == name; }
    const std::string& name() const;
};

enum class AnimUpdateMode { Normal, UnscaledTime };

// Bones bound to a set of clips: one channel per (bone, property), with the rest pose.
class PoseBinding {
public:
    struct Channel {
        Weak<Object> bone;
        ClipProperty prop;
        Vec3 restV;
        Quat restQ;
    };
    int Bind(Transform& root, const std::string& path, ClipProperty prop);  // -1 when missing
    void BindClip(Transform& root, const AnimationClip& clip, std::vector<int>& map);
    std::vector<Channel> channels;
};

// Plays a clip from time 0: event firing over a time step, and the clip's sampled pose.
struct ClipPlayhead {
    float time = 0;  // seconds into the state, unwrapped
    bool started = false;
    void Reset() { time = 0; started = false; }
};

class Animator : public Component {
    INK_COMPONENT(Animator, Component)
public:
    AssetRef<AnimatorController> controller;
    float speed = 1;
    AnimUpdateMode updateMode = AnimUpdateMode::Normal;

    static void Describe(auto& t) {
        t.field("controller", &Animator::controller);
        t.field("speed", &Animator::speed);
        t.field("updateMode", &Animator::updateMode);
    }
    std::string Validate() const override;
    void Awake() override;
    void LateUpdate() override;

    // ---- parameters (unknown names are ignored and logged once) ----
    void SetFloat(const std::string& name, float value);
    // Moves the parameter toward `value` like a critically damped spring that takes
    // about `dampTime` to get most of the way there.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    // ---- states ----
    // Blends to the named state over `seconds` (fixed time).
    void CrossFade(const std::string& state, float seconds, int layer = 0);
    void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = 0) { CrossFade(state, seconds, layer); }
    // Jumps to the named state at once.
    void Play(const std::string& state, int layer = 0);
    AnimStateInfo GetCurrentStateInfo(int layer = 0) const;
    AnimStateInfo GetNextStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    int layerCount() const { return int(layers_.size()); }

    // Advances by `dt` seconds and writes the pose (the per-frame hook calls it).
    void Advance(float dt);

private:
    struct LayerRun {
        int current = -1;
        ClipPlayhead cur;
        int next = -1;  // target of a running transition
        ClipPlayhead nxt;
        float blendElapsed = 0, blendDuration = 0;
    };
    int Param(const std::string& name, ParamType want) const;
    void Bind();
    bool Ready(const AnimLayer& L, const LayerRun& r, const AnimTransition& t, float prevNorm, float curNorm) const;
    void StartTransition(LayerRun& r, int to, float duration);
    float StateSpeed(const AnimState& s) const;
    void StepPlayhead(const AnimState& s, ClipPlayhead& p, float dt, float& prevNorm, float& curNorm, bool fireEvents);
    void WritePose();

    bool bound_ = false;
    const AnimatorController* boundTo_ = nullptr;
    std::vector<float> floats_;
    std::vector<float> velocity_;  // damping state per parameter
    std::vector<char> flags_;      // bools and triggers
    std::vector<LayerRun> layers_;
    PoseBinding binding_;
    std::vector<std::vector<std::vector<int>>> channelMap_;  // [layer][state][curve] -> channel
    mutable std::set<std::string> warned_;
};

// Plays its one clip while enabled (lids, doors, switches), from the start each time
// it is enabled. A looping clip repeats; otherwise it holds its last pose.
class Animation : public Component {
    INK_COMPONENT(Animation, Component)
public:
    AssetRef<AnimationClip> clip;
    bool playAutomatically = true;
    float speed = 1;

    static void Describe(auto& t) {
        t.field("clip", &Animation::clip);
        t.field("playAutomatically", &Animation::playAutomatically);
        t.field("speed", &Animation::speed);
        t.method("Play", &Animation::Play);
        t.method("Stop", &Animation::Stop);
    }
    std::string Validate() const override;
    void OnEnable() override;
    void Update() override;
    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    float time() const { return head_.time; }

private:
    bool playing_ = false;
    bool bound_ = false;
    ClipPlayhead head_;
    PoseBinding binding_;
    std::vector<int> map_;
};

}  // namespace ink

INK_ENUM_NAMES(ink::AnimUpdateMode, Normal, UnscaledTime);
