/*
 * Animates bones from clips in two ways: a layered state machine driven by named parameters, and a
 * simple player for one clip. Both resolve the curves of their clips to numbered channels, one for
 * each pair of bone and property, so that sampling a frame needs no path lookup. Each frame moves
 * the playheads on, collects the clip events they pass, writes the sampled pose to the bones, and
 * sends the events last because a receiver can change or destroy the component. The state machine
 * binds lazily and again when its controller changes, so parameters can be set before its first
 * frame.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(Animator)
INK_REGISTER(Animation)

namespace {

// Names are returned by reference, so the answer for "no state" has to be an object that outlives
// the call.
const std::string kNone;

float LengthOf(const AnimationClip* c) { return c && c->length > 0 ? c->length : 1.0f; }

// Advances a playhead; collects the events passed over (each once per loop).
void StepClip(const AnimationClip* clip, bool loop, ClipPlayhead& p, float dt, std::vector<const ClipEvent*>* fired,
              float& prevNorm, float& curNorm) {
    // A looping playhead is never wrapped: it keeps growing, and its whole part in clip lengths is
    // the number of finished passes. Without looping it stops at the clip's length.
    float len = LengthOf(clip);
    float prev = p.started ? p.time : -1e-6f;  // an event at 0 fires on the first frame
    p.started = true;
    // A negative speed can run the playhead back only as far as 0.
    float cur = std::max(p.time + dt, 0.0f);
    if (!loop) cur = std::min(cur, len);
    p.time = cur;
    prevNorm = std::max(prev, 0.0f) / len;
    curNorm = cur / len;
    // Both normalized times are set before this return because exit times need them even when no
    // events are wanted. A playhead that stands still or runs backwards fires nothing.
    if (!fired || !clip || clip->events.empty() || cur <= prev) return;
    if (loop) {
        // Tests every pass touched by this step, so a long frame skips no events. With a length of
        // 1, a step from 0.9 to 1.2 covers passes 0 and 1: an event at 0.1 is tried at 0.1, which
        // is already behind, and at 1.1, which fires. The range excludes its start and includes
        // its end, so an event on a frame boundary fires once.
        int c0 = int(std::floor(std::max(prev, 0.0f) / len)), c1 = int(std::floor(cur / len));
        for (int c = c0; c <= c1; ++c)
            for (auto& ev : clip->events) {
                float t = float(c) * len + ev.time;
                if (t > prev && t <= cur) fired->push_back(&ev);
            }
    } else {
        for (auto& ev : clip->events)
            if (ev.time > prev && ev.time <= cur) fired->push_back(&ev);
    }
}

// Turns the unwrapped playhead into a time inside the clip. For a looping clip of 1 s, 2.25 gives
// 0.25, while exactly 2.0 gives 1.0 and not 0; only a playhead still at 0 samples the first key.
float SampleTime(const AnimationClip& clip, bool loop, float time) {
    float len = LengthOf(&clip);
    if (!loop) return std::min(time, len);
    float t = std::fmod(time, len);
    // The very end of a pass shows the last key, not the first.
    if (t < 1e-6f && time > 0) t = len;
    return t;
}

// One sampled pose, indexed by channel. The set flags tell a channel the clip animates from one it
// leaves alone, whose default values must not reach the bones.
struct Scratch {
    std::vector<Vec3> v;
    std::vector<Quat> q;
    std::vector<char> set;
    void Reset(size_t n) {
        v.assign(n, Vec3{});
        q.assign(n, Quat{});
        set.assign(n, 0);
    }
};

// map runs parallel to the clip's curves and gives the channel of each; -1 marks a curve whose
// bone was not found, which is skipped.
void SampleInto(const AnimationClip& clip, bool loop, float time, const std::vector<int>& map, Scratch& out) {
    float t = SampleTime(clip, loop, time);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        int ch = map[i];
        if (ch < 0) continue;
        const ClipCurve& c = clip.curves[i];
        if (c.property == ClipProperty::Rotation) out.q[size_t(ch)] = c.SampleRot(t);
        else out.v[size_t(ch)] = c.SampleVec(t);
        out.set[size_t(ch)] = 1;
    }
}

// Only the value that fits the channel's property is used; the other is carried along unused. The
// bone is held weakly, so one destroyed since binding is passed over.
void WriteChannel(const PoseBinding::Channel& ch, Vec3 v, Quat q) {
    Object* o = ch.bone.get();
    if (!o) return;
    switch (ch.prop) {
        case ClipProperty::Position: o->transform().SetLocalPosition(v); break;
        case ClipProperty::Rotation: o->transform().SetLocalRotation(q); break;
        case ClipProperty::Scale: o->transform().SetLocalScale(v); break;
    }
}

}  // namespace

const std::string& AnimStateInfo::name() const { return state ? state->name : kNone; }

// ---- binding ----------------------------------------------------------------

int PoseBinding::Bind(Transform& root, const std::string& path, ClipProperty prop) {
    Transform* t = FindBone(root, path);
    if (!t) return -1;
    // Clips that animate the same property of the same bone share one channel. That is what lets
    // two states blend by index, and it means the rest value is read only once, before any sampled
    // pose of this binding is written.
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].bone.get() == &t->object() && channels[i].prop == prop) return int(i);
    channels.push_back({Weak<Object>(&t->object()), prop, prop == ClipProperty::Scale ? t->localScale() : t->localPosition(),
                        t->localRotation()});
    return int(channels.size() - 1);
}

// Pushes an entry for every curve, -1 included, because SampleInto looks the map up by curve
// index.
void PoseBinding::BindClip(Transform& root, const AnimationClip& clip, std::vector<int>& map) {
    map.clear();
    for (auto& c : clip.curves) map.push_back(Bind(root, c.path, c.property));
}

// ---- Animator ----------------------------------------------------------------

std::string Animator::Validate() const {
    // An empty string means there is nothing to report, and having no controller is allowed.
    // Otherwise the first state whose clip lacks a bone is named. Binding itself tolerates such a
    // clip and leaves that curve out.
    if (!controller) return {};
    for (auto& L : controller->layers)
        for (auto& s : L.states) {
            if (!s.clip) continue;
            std::string missing = s.clip->MissingPath(transform());
            if (!missing.empty())
                return "controller: " + controller->path + ": state \"" + s.name + "\": clip \"" + s.clip->path +
                       "\" animates bone \"" + missing + "\", which is not under this object";
        }
    return {};
}

void Animator::Awake() { Bind(); }

// Builds everything indexed by the controller: parameter values, layer runs and channel maps. They
// have to be rebuilt together, since the indices of one controller mean nothing in another. A swap
// therefore puts parameters back to their defaults and each layer into its default state.
void Animator::Bind() {
    // A controller swapped at run time binds afresh.
    if (bound_ && boundTo_ == controller.get()) return;
    bound_ = true;
    boundTo_ = controller.get();
    binding_.channels.clear();
    layers_.clear();
    if (!controller) return;
    const AnimatorController& c = *controller;
    floats_.assign(c.parameters.size(), 0);
    velocity_.assign(c.parameters.size(), 0);
    flags_.assign(c.parameters.size(), 0);
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        floats_[i] = c.parameters[i].defaultFloat;
        flags_[i] = c.parameters[i].defaultBool;
    }
    layers_.assign(c.layers.size(), LayerRun{});
    channelMap_.assign(c.layers.size(), {});
    for (size_t li = 0; li < c.layers.size(); ++li) {
        auto& L = c.layers[li];
        channelMap_[li].resize(L.states.size());
        for (size_t si = 0; si < L.states.size(); ++si)
            if (L.states[si].clip) binding_.BindClip(transform(), *L.states[si].clip, channelMap_[li][si]);
        layers_[li].current = L.defaultState;
    }
}

// Finds a parameter's index, or -1 if the name is unknown or the type does not fit. A trigger may
// also be read and written as a bool, but a bool is not accepted as a trigger. Binding comes
// first, so that the value arrays match the current controller. Each bad name is logged once,
// because callers may ask every frame.
int Animator::Param(const std::string& name, ParamType want) const {
    const_cast<Animator*>(this)->Bind();
    int i = controller ? controller->FindParam(name) : -1;
    bool ok = i >= 0 && (controller->parameters[size_t(i)].type == want ||
                         (want == ParamType::Bool && controller->parameters[size_t(i)].type == ParamType::Trigger));
    if (!ok) {
        if (warned_.insert(name).second)
            engine().log.Warn("Animator on \"" + object().path() + "\": no " +
                              (want == ParamType::Float ? "float" : want == ParamType::Bool ? "bool" : "trigger") +
                              " parameter \"" + name + "\"" + (controller ? " in " + controller->path : ""));
        return -1;
    }
    return i;
}

void Animator::SetFloat(const std::string& name, float value) {
    int i = Param(name, ParamType::Float);
    if (i < 0) return;
    floats_[size_t(i)] = value;
    // An outright set also drops the speed left over from damping, so a later damped call starts
    // from rest.
    velocity_[size_t(i)] = 0;
}

// Moves the value towards target and is meant to be called again each frame; the velocity is kept
// between calls, so the motion stays smooth when the target changes. With no damping time the
// value jumps to the target; with a damping time but no elapsed time nothing changes.
void Animator::SetFloat(const std::string& name, float target, float dampTime, float dt) {
    int i = Param(name, ParamType::Float);
    if (i < 0) return;
    float& cur = floats_[size_t(i)];
    float& vel = velocity_[size_t(i)];
    if (dampTime <= 0 || dt <= 0) {
        if (dampTime <= 0) { cur = target; vel = 0; }
        return;
    }
    // Critically damped spring (the usual smooth-damp approximation of exp).
    float omega = 2.0f / dampTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = cur - target;
    // For example, from 0 at rest towards 1 with dampTime 0.1 and dt 0.02: omega is 20, x is 0.4
    // and e about 0.670. Then change is -1, temp is -0.4, and the new value is 1 - 1.4 * 0.670,
    // about 0.062, with a velocity of about 5.4 for the next call.
    float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - cur > 0) == (out > target)) {  // never overshoot
        out = target;
        vel = 0;
    }
    cur = out;
}

float Animator::GetFloat(const std::string& name) const {
    int i = Param(name, ParamType::Float);
    return i < 0 ? 0 : floats_[size_t(i)];
}

void Animator::SetBool(const std::string& name, bool value) {
    int i = Param(name, ParamType::Bool);
    if (i >= 0) flags_[size_t(i)] = value;
}

bool Animator::GetBool(const std::string& name) const {
    int i = Param(name, ParamType::Bool);
    return i >= 0 && flags_[size_t(i)];
}

void Animator::SetTrigger(const std::string& name) {
    int i = Param(name, ParamType::Trigger);
    // Stays set until a transition that has it among its conditions is taken, or until
    // ResetTrigger.
    if (i >= 0) flags_[size_t(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    int i = Param(name, ParamType::Trigger);
    if (i >= 0) flags_[size_t(i)] = 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    int i = Param(name, ParamType::Trigger);
    return i >= 0 && flags_[size_t(i)];
}

// Starts a blend to the named state from outside the state machine, without looking at conditions.
// An unknown state is logged once and leaves the layer as it was; a layer out of range is ignored.
void Animator::CrossFade(const std::string& state, float seconds, int layer) {
    Bind();
    if (!controller || layer < 0 || layer >= int(layers_.size())) return;
    int s = controller->layers[size_t(layer)].FindState(state);
    if (s < 0) {
        if (warned_.insert("state:" + state).second)
            engine().log.Warn("Animator on \"" + object().path() + "\": no state \"" + state + "\" in " + controller->path);
        return;
    }
    LayerRun& r = layers_[size_t(layer)];
    // Interrupting a blend: whichever side dominates becomes the source.
    if (r.next >= 0 && r.blendElapsed * 2 >= r.blendDuration) {
        // With a blend of 0.3 s interrupted at 0.2 s, the incoming state is past half and becomes
        // the source, keeping its playhead. At 0.1 s the old source stays and the incoming state
        // is dropped.
        r.current = r.next;
        r.cur = r.nxt;
    }
    r.next = -1;
    StartTransition(r, s, seconds);
}

void Animator::Play(const std::string& state, int layer) { CrossFade(state, 0, layer); }

AnimStateInfo Animator::GetCurrentStateInfo(int layer) const {
    const_cast<Animator*>(this)->Bind();
    AnimStateInfo info;
    if (!controller || layer < 0 || layer >= int(layers_.size())) return info;
    const LayerRun& r = layers_[size_t(layer)];
    if (r.current < 0) return info;
    info.state = &controller->layers[size_t(layer)].states[size_t(r.current)];
    info.length = LengthOf(info.state->clip.get());
    // Goes past 1 on looping states: 2.5 is halfway through the third pass. During a blend this is
    // still the state being left.
    info.normalizedTime = r.cur.time / info.length;
    return info;
}

AnimStateInfo Animator::GetNextStateInfo(int layer) const {
    AnimStateInfo info;
    if (!controller || layer < 0 || layer >= int(layers_.size())) return info;
    const LayerRun& r = layers_[size_t(layer)];
    if (r.next < 0) return info;
    info.state = &controller->layers[size_t(layer)].states[size_t(r.next)];
    info.length = LengthOf(info.state->clip.get());
    info.normalizedTime = r.nxt.time / info.length;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < int(layers_.size()) && layers_[size_t(layer)].next >= 0;
}

float Animator::StateSpeed(const AnimState& s) const {
    float v = s.speed * speed;
    if (s.speedParam >= 0) v *= floats_[size_t(s.speedParam)];
    return v;
}

// Tells whether a transition may be taken now: all its conditions must hold, and its exit time, if
// it has one, must be reached. A transition with neither is ready at once. prevNorm and curNorm
// are the normalized times of the current state before and after this frame's step.
bool Animator::Ready(const AnimLayer& L, const LayerRun& r, const AnimTransition& t, float prevNorm, float curNorm) const {
    for (auto& c : t.conditions) {
        float f = floats_[size_t(c.param)];
        bool b = flags_[size_t(c.param)] != 0;
        bool isFloat = controller->parameters[size_t(c.param)].type == ParamType::Float;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = b; break;
            case ConditionMode::IfNot: ok = !b; break;
            case ConditionMode::Greater: ok = f > c.threshold; break;
            case ConditionMode::Less: ok = f < c.threshold; break;
            case ConditionMode::Equals: ok = isFloat ? f == c.threshold : b == (c.threshold != 0); break;
            case ConditionMode::NotEqual: ok = isFloat ? f != c.threshold : b != (c.threshold != 0); break;
        }
        if (!ok) return false;
    }
    // With a looping state and an exit time of 0.75, a step from 0.7 to 0.8 changes the floor from
    // -1 to 0 and passes; later steps fail until 1.75 is crossed. An exit time of 1 or more on a
    // loop counts whole passes from the start and then stays reached. A state that does not loop
    // stops at 1, so a larger exit time is never reached.
    if (t.hasExitTime) {
        const AnimState& s = L.states[size_t(r.current)];
        float e = t.exitTime;
        if (s.loop && e < 1) {
            // Once per pass, when the playhead crosses the exit point.
            if (!(curNorm >= e && std::floor(curNorm - e) != std::floor(prevNorm - e))) return false;
        } else if (curNorm < e) {
            return false;
        }
    }
    return true;
}

void Animator::StartTransition(LayerRun& r, int to, float duration) {
    // Without a duration, or with no state to blend from, the switch is immediate and next stays
    // -1, so the layer does not count as being in transition.
    if (duration <= 0 || r.current < 0) {
        r.current = to;
        r.cur.Reset();
        r.next = -1;
        return;
    }
    r.next = to;
    r.nxt.Reset();
    r.blendElapsed = 0;
    r.blendDuration = duration;
}

void Animator::LateUpdate() {
    float dt = updateMode == AnimUpdateMode::UnscaledTime ? engine().time.unscaledDeltaTime : engine().time.deltaTime;
    Advance(dt);
}

void Animator::Advance(float dt) {
    Bind();
    if (!controller) return;
    std::vector<const ClipEvent*> fired;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimLayer& L = controller->layers[li];
        LayerRun& r = layers_[li];
        if (r.current < 0) r.current = L.defaultState;
        const AnimState& cs = L.states[size_t(r.current)];
        float prevN = 0, curN = 0;
        StepClip(cs.clip.get(), cs.loop, r.cur, dt * StateSpeed(cs), &fired, prevN, curN);
        if (r.next >= 0) {
            const AnimState& ns = L.states[size_t(r.next)];
            float a, b;
            StepClip(ns.clip.get(), ns.loop, r.nxt, dt * StateSpeed(ns), &fired, a, b);
            // The blend runs on plain dt, so state speeds change how fast the clips play but not
            // how long the blend lasts.
            r.blendElapsed += dt;
            if (r.blendElapsed >= r.blendDuration) {
                r.current = r.next;
                r.cur = r.nxt;
                r.next = -1;
            }
            // No transitions are tried while a blend runs, nor in the frame that ends it; only
            // CrossFade or Play can interrupt one.
            continue;
        }
        auto tryList = [&](const std::vector<AnimTransition>& list, bool any) {
            for (auto& t : list) {
                // Without this check, an any-state transition whose condition stays true would
                // restart its own target every frame.
                if (any && t.to == r.current && !t.canTransitionToSelf) continue;
                if (!Ready(L, r, t, prevN, curN)) continue;
                // Taking a transition uses up its triggers. The flags are shared by all layers,
                // which run in order, so a later layer no longer sees a trigger used by an earlier
                // one in the same frame.
                for (auto& c : t.conditions)
                    if (controller->parameters[size_t(c.param)].type == ParamType::Trigger) flags_[size_t(c.param)] = 0;
                StartTransition(r, t.to, t.duration);
                return true;
            }
            return false;
        };
        // Transitions from any state come before the state's own, and within each list the first
        // one that is ready wins.
        if (!tryList(L.anyState, true)) tryList(cs.transitions, false);
    }
    WritePose();
    // Events last: a receiver may cross-fade, disable us or destroy the object.
    Weak<Animator> self(this);
    for (auto* ev : fired) {
        // Checked before every event, as the previous receiver may have ended this component. The
        // weak pointer is tested first because object() may only be called while the component
        // exists.
        if (!self || !object().activeInHierarchy()) break;
        if (!object().SendMessage(ev->function, ev->intParameter) && warned_.insert("event:" + ev->function).second)
            engine().log.Warn("clip event \"" + ev->function + "\" has no receiver on \"" + object().path() + "\"");
    }
}

void Animator::WritePose() {
    size_t n = binding_.channels.size();
    if (n == 0) return;
    // Kept between calls to reuse their storage. acc holds the result of the layers so far, a the
    // layer's current state and b the state it blends to; all three are in use at once.
    static thread_local Scratch acc, a, b;
    acc.Reset(n);
    for (size_t i = 0; i < n; ++i) {
        acc.v[i] = binding_.channels[i].restV;
        acc.q[i] = binding_.channels[i].restQ;
    }
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimLayer& L = controller->layers[li];
        const LayerRun& r = layers_[li];
        if (r.current < 0) continue;
        a.Reset(n);
        const AnimState& cs = L.states[size_t(r.current)];
        if (cs.clip) SampleInto(*cs.clip, cs.loop, r.cur.time, channelMap_[li][size_t(r.current)], a);
        if (r.next >= 0) {
            b.Reset(n);
            const AnimState& ns = L.states[size_t(r.next)];
            if (ns.clip) SampleInto(*ns.clip, ns.loop, r.nxt.time, channelMap_[li][size_t(r.next)], b);
            float w = r.blendDuration > 0 ? Clamp01(r.blendElapsed / r.blendDuration) : 1;
            for (size_t i = 0; i < n; ++i) {
                if (!a.set[i] && !b.set[i]) continue;
                // A channel animated by only one side of the blend takes the other side from the
                // layers below, or from the rest pose. It so fades in or out instead of jumping.
                // At 0.1 s of a 0.4 s blend, w is 0.25.
                Vec3 va = a.set[i] ? a.v[i] : acc.v[i], vb = b.set[i] ? b.v[i] : acc.v[i];
                Quat qa = a.set[i] ? a.q[i] : acc.q[i], qb = b.set[i] ? b.q[i] : acc.q[i];
                a.v[i] = Lerp(va, vb, w);
                a.q[i] = Quat::Slerp(qa, qb, w);
                a.set[i] = 1;
            }
        }
        // The first layer always counts in full, whatever its weight. A later layer with weight
        // 0.5 moves its channels halfway from the result below to its own pose, and channels it
        // does not animate pass through untouched.
        float lw = li == 0 ? 1.0f : L.weight;
        for (size_t i = 0; i < n; ++i) {
            if (!a.set[i]) continue;
            acc.v[i] = Lerp(acc.v[i], a.v[i], lw);
            acc.q[i] = Quat::Slerp(acc.q[i], a.q[i], lw);
        }
    }
    // Writes every bound channel, including those no playing clip animates, which go back to rest.
    // Changes made elsewhere to such a bone property are overwritten on each frame.
    for (size_t i = 0; i < n; ++i) WriteChannel(binding_.channels[i], acc.v[i], acc.q[i]);
}

// ---- Animation ---------------------------------------------------------------

std::string Animation::Validate() const {
    if (!clip) return {};
    std::string missing = clip->MissingPath(transform());
    if (!missing.empty()) return "clip: " + clip.path + " animates bone \"" + missing + "\", which is not under this object";
    return {};
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::Play() {
    if (!clip) return;
    if (!bound_) {
        bound_ = true;
        binding_.BindClip(transform(), *clip, map_);
    }
    head_.Reset();
    playing_ = true;
}

void Animation::Update() {
    if (!playing_ || !clip) return;
    std::vector<const ClipEvent*> fired;
    float a, b;
    StepClip(clip.get(), clip->loop, head_, engine().time.deltaTime * speed, &fired, a, b);
    static thread_local Scratch s;  // keeps its storage: a clip plays every frame
    s.Reset(binding_.channels.size());
    SampleInto(*clip, clip->loop, head_.time, map_, s);
    for (size_t i = 0; i < binding_.channels.size(); ++i)
        if (s.set[i]) WriteChannel(binding_.channels[i], s.v[i], s.q[i]);
    // The end pose has been written by now. Clearing the flag before the events go out lets a
    // receiver call Play again without having the restart undone here.
    if (!clip->loop && head_.time >= clip->length) playing_ = false;
    Weak<Animation> self(this);
    for (auto* ev : fired) {
        if (!self || !object().activeInHierarchy()) break;
        object().SendMessage(ev->function, ev->intParameter);
    }
}

}  // namespace ink
