/*
 * Runs value changes over time. The factory methods pair a capture closure, which records the
 * start value, with an apply closure, which writes the value for eased progress, and Add puts the
 * tween in one list. Each Update advances the listed tweens and then drops the dead ones. During
 * that walk a kill only marks a tween dead, because callbacks may kill or add tweens.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/engine.h"

namespace ink {

Tween* Tween::SetLink(Object* o) {
    link_ = o;
    // Tells a destroyed object from no link at all, since link_ reads null in both cases.
    linked_ = o != nullptr;
    return this;
}

// Turns seconds within the loop into eased progress. On odd yoyo loops progress is mirrored before
// easing: 0.5 s of 2 s is 0.25, applied as 0.75, so the way back retraces the same curve.
void Tween::ApplyAt(float raw) {
    float t = duration_ > 0 ? Clamp01(raw / duration_) : 1.0f;
    bool backwards = loopType_ == LoopType::Yoyo && (loopsDone_ % 2 == 1);
    if (backwards) t = 1 - t;
    apply_(EaseValue(ease_, t));
}

// Completing captures first if the tween had not begun, then applies the end of the last loop:
// four yoyo loops end on loop index 3, back at progress 0. dead_ is set before the callback, so a
// Kill from inside it does nothing.
void Tween::Kill(bool complete) {
    if (dead_) return;
    if (complete && !completed_) {
        if (!started_) { started_ = true; if (capture_) capture_(); }
        // Endless loops end where their current loop would end.
        if (loops_ > 0) loopsDone_ = loops_ - 1;
        elapsed_ = duration_;
        ApplyAt(duration_);
        completed_ = true;
        dead_ = true;
        if (onComplete_) onComplete_();
        return;
    }
    dead_ = true;
}

void Tween::Advance(float dt) {
    if (dead_) return;
    if (linked_ && !link_) { dead_ = true; return; }
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > 0) return;
        // Time beyond the delay counts towards the tween: 0.1 s left and a 0.25 s frame give it
        // 0.15 s.
        dt = -delay_;
        delay_ = 0;
    }
    if (!started_) {
        started_ = true;
        if (capture_) capture_();
    }
    elapsed_ += dt;
    // One long frame can finish several loops, each applied at its end: 2.5 s into an endless 1 s
    // tween applies the end twice, then 0.5 s.
    while (!dead_) {
        if (elapsed_ < duration_) {
            ApplyAt(elapsed_);
            if (onUpdate_) onUpdate_();
            return;
        }
        // This loop has finished.
        ApplyAt(duration_);
        if (onUpdate_) onUpdate_();
        // onUpdate_ may have killed the tween, and then completion must not fire.
        if (dead_) return;
        ++loopsDone_;
        if (loops_ >= 0 && loopsDone_ >= loops_) {
            loopsDone_ = loops_ - 1;  // the last loop's direction stays applied
            completed_ = true;
            dead_ = true;
            if (onComplete_) onComplete_();
            return;
        }
        elapsed_ -= duration_;
        if (duration_ <= 0) elapsed_ = 0;
        if (duration_ <= 0 && loops_ < 0) return;  // endless zero-length: once a frame
    }
}

Tween::Ptr Tweens::Add(Tween::Ptr t) {
    tweens_.push_back(t);
    return t;
}

void Tweens::Update() {
    float scaled = e_.time.deltaTime, unscaled = e_.time.unscaledDeltaTime;
    // Tweens added by callbacks lie beyond n and first advance in the next Update.
    size_t n = tweens_.size();
    updating_ = true;
    for (size_t i = 0; i < n; ++i) {
        auto t = tweens_[i];  // keep alive through callbacks
        t->Advance(t->unscaled_ ? unscaled : scaled);
    }
    updating_ = false;
    std::erase_if(tweens_, [](const Tween::Ptr& t) { return t->dead_; });
}

// Rereads the size on each pass, so tweens that completion callbacks add for this target are
// killed too. A null target matches tweens that were never given one.
int Tweens::Kill(const void* target, bool complete) {
    int n = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto t = tweens_[i];
        if (!t->dead_ && t->target_ == target) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

void Tweens::KillAll(bool complete) {
    // Tweens started by a completion callback are killed too. The dead are only
    // marked here: this may be called from a callback inside Update's loop.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto t = tweens_[i];
        t->Kill(complete);
    }
    if (!updating_) tweens_.clear();
}

int Tweens::activeCount() const {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->dead_) ++n;
    return n;
}

Tween::Ptr Tweens::Float(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    // Shared by both closures: capture fills it when the tween begins, apply reads it from then
    // on.
    auto start = std::make_shared<float>(0);
    return Add(std::make_shared<Tween>(
        duration, [get, start] { *start = get(); }, [set, start, end](float e) { set(Lerp(*start, end, e)); }));
}

Tween::Ptr Tweens::Vector(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
    auto start = std::make_shared<Vec3>();
    return Add(std::make_shared<Tween>(
        duration, [get, start] { *start = get(); }, [set, start, end](float e) { set(*start + (end - *start) * e); }));
}

Tween::Ptr Tweens::Colour(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    auto start = std::make_shared<Color>();
    return Add(std::make_shared<Tween>(
        duration, [get, start] { *start = get(); }, [set, start, end](float e) { set(Lerp(*start, end, e)); }));
}

namespace {
// The closures hold a bare Transform pointer; the link makes Advance stop before calling them once
// the object is destroyed.
Tween::Ptr Own(Tween::Ptr t, Transform& tr) {
    t->SetTarget(&tr);
    t->SetLink(&tr.object());
    return t;
}
}  // namespace

Tween::Ptr Tweens::Move(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return Own(Vector([p] { return p->position(); }, [p](Vec3 v) { p->SetPosition(v); }, end, duration), t);
}

Tween::Ptr Tweens::LocalMove(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return Own(Vector([p] { return p->localPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, end, duration), t);
}

Tween::Ptr Tweens::MoveAxis(Transform& t, int axis, float end, float duration, bool local) {
    Transform* p = &t;
    auto get = [p, axis, local] { return (local ? p->localPosition() : p->position())[axis]; };
    auto set = [p, axis, local](float v) {
        // Rereads the position and changes one axis, so tweens on other axes can run at the same
        // time.
        Vec3 cur = local ? p->localPosition() : p->position();
        cur[axis] = v;
        if (local) p->SetLocalPosition(cur);
        else p->SetPosition(cur);
    };
    return Own(Float(get, set, end, duration), t);
}

Tween::Ptr Tweens::Jump(Transform& t, Vec3 end, float height, int jumps, float duration) {
    Transform* p = &t;
    auto start = std::make_shared<Vec3>();
    jumps = std::max(1, jumps);
    auto tw = std::make_shared<Tween>(
        duration, [p, start] { *start = p->position(); },
        [p, start, end, height, jumps](float e) {
            Vec3 pos = *start + (end - *start) * e;
            // Each hop is the parabola 4f(1 - f), which peaks at 1: with two jumps, e = 0.25 gives
            // f = 0.5 and the full height.
            float f = e * float(jumps);
            f -= std::floor(f);
            if (e >= 1.0f) f = 0;
            pos.y += 4.0f * height * f * (1.0f - f);
            p->SetPosition(pos);
        });
    tw->SetEase(Ease::Linear);
    return Own(Add(tw), t);
}

Tween::Ptr Tweens::Rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode, bool local) {
    Transform* p = &t;
    auto startQ = std::make_shared<Quat>();
    auto startE = std::make_shared<Vec3>();
    auto tw = std::make_shared<Tween>(
        duration,
        [p, startQ, startE, local] {
            *startQ = local ? p->localRotation() : p->rotation();
            *startE = local ? p->localEulerAngles() : p->eulerAngles();
        },
        [p, startQ, startE, endEuler, mode, local](float e) {
            Quat q;
            // Interpolating angles keeps full turns: from 0 to 720 the halfway value is 360, while
            // a slerp sees equal orientations and stays still.
            if (mode == RotateMode::FastBeyond360) q = Quat::Euler(Lerp(*startE, endEuler, e));
            else q = Quat::Slerp(*startQ, Quat::Euler(endEuler), e);
            if (local) p->SetLocalRotation(q);
            else p->SetRotation(q);
        });
    return Own(Add(tw), t);
}

Tween::Ptr Tweens::RotateBy(Transform& t, Vec3 by, float duration) {
    Transform* p = &t;
    auto startQ = std::make_shared<Quat>();
    auto tw = std::make_shared<Tween>(
        duration, [p, startQ] { *startQ = p->localRotation(); },
        [p, startQ, by](float e) { p->SetLocalRotation(*startQ * Quat::Euler(by * e)); });
    return Own(Add(tw), t);
}

Tween::Ptr Tweens::Scale(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return Own(Vector([p] { return p->localScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, end, duration), t);
}

Tween::Ptr Tweens::Delay(float seconds, std::function<void()> done) {
    // Capture may be null, as it is tested before use; apply is called untested and needs a
    // function.
    auto tw = std::make_shared<Tween>(seconds, nullptr, [](float) {});
    tw->OnComplete(std::move(done));
    tw->SetEase(Ease::Linear);
    return Add(tw);
}

}  // namespace ink
