// Tweens: a value, position, jump arc, rotation or scale moved over time with an
// ease, optional loops (restart or yoyo, a count or endless), scaled or unscaled
// time, and update/completion callbacks. A killed tween never calls back.
//
//   auto t = engine.tweens().Move(transform, {0, 0, 5}, 1.0f);
//   t->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo)->OnComplete([] {...});
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/weak.h"
#include "engine/tween/ease.h"

namespace ink {

class Engine;
class Object;
class Transform;

enum class LoopType { Restart, Yoyo };
// Fast: the shortest way to the target. FastBeyond360: Euler angles move as given,
// so (0, 360, 0) is one full turn.
enum class RotateMode { Fast, FastBeyond360 };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Ptr = std::shared_ptr<Tween>;

    Tween* SetEase(Ease e) { ease_ = e; return this; }
    // loops: total plays; -1 endless.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return this; }
    Tween* SetDelay(float s) { delay_ = s; return this; }
    Tween* SetUnscaled(bool on = true) { unscaled_ = on; return this; }
    // Key for Tweens::Kill(target); defaults to the transform or object moved.
    Tween* SetTarget(const void* key) { target_ = key; return this; }
    // Killed silently once this object is destroyed.
    Tween* SetLink(Object* o);
    Tween* OnUpdate(std::function<void()> f) { onUpdate_ = std::move(f); return this; }
    Tween* OnComplete(std::function<void()> f) { onComplete_ = std::move(f); return this; }

    // complete: jump to the end value and call the completion callback first.
    void Kill(bool complete = false);
    bool IsActive() const { return !dead_; }
    bool IsComplete() const { return completed_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    int completedLoops() const { return loopsDone_; }
    const void* target() const { return target_; }

    // Built by Tweens; `capture` records start values when the tween begins,
    // `apply` sets the value for eased progress.
    Tween(float duration, std::function<void()> capture, std::function<void(float)> apply)
        : duration_(duration), capture_(std::move(capture)), apply_(std::move(apply)) {}

private:
    friend class Tweens;
    void Advance(float dt);
    void ApplyAt(float raw);

    float duration_;
    std::function<void()> capture_;
    std::function<void(float)> apply_;
    std::function<void()> onUpdate_, onComplete_;
    Ease ease_ = Ease::OutQuad;
    LoopType loopType_ = LoopType::Restart;
    int loops_ = 1;
    int loopsDone_ = 0;
    float delay_ = 0;
    float elapsed_ = 0;  // within the current loop
    bool started_ = false;
    bool unscaled_ = false;
    bool dead_ = false;
    bool completed_ = false;
    const void* target_ = nullptr;
    Weak<Object> link_;
    bool linked_ = false;
};

class Tweens {
public:
    explicit Tweens(Engine& e) : e_(e) {}

    Tween::Ptr Float(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    Tween::Ptr Vector(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
    Tween::Ptr Colour(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
    // Transform tweens (world unless "Local"); the transform is the kill target.
    Tween::Ptr Move(Transform& t, Vec3 end, float duration);
    Tween::Ptr LocalMove(Transform& t, Vec3 end, float duration);
    Tween::Ptr MoveAxis(Transform& t, int axis, float end, float duration, bool local = false);
    Tween::Ptr Jump(Transform& t, Vec3 end, float height, int jumps, float duration);
    Tween::Ptr Rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast, bool local = false);
    // Adds `byEuler` to the current local rotation (full turns allowed).
    Tween::Ptr RotateBy(Transform& t, Vec3 byEuler, float duration);
    Tween::Ptr Scale(Transform& t, Vec3 end, float duration);
    // A wait that only calls back (DOVirtual-style delayed call).
    Tween::Ptr Delay(float seconds, std::function<void()> done);

    // Kills every tween with this target; answers how many.
    int Kill(const void* target, bool complete = false);
    void KillAll(bool complete = false);
    int activeCount() const;
    void Update();

    Tween::Ptr Add(Tween::Ptr t);

private:
    Engine& e_;
    std::vector<Tween::Ptr> tweens_;
    bool updating_ = false;
};

}  // namespace ink
