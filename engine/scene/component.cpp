/*
 * Forwards a component's requests to the engine and its scheduler. The component holds only flags
 * such as enabled and awoken; the engine runs the hooks, and the scheduler holds routines and
 * timed calls under this component's pointer. The owning object's building and active state decide
 * whether a change takes effect now or waits for activation.
 */
#include "engine/scene/component.h"

#include <atomic>

#include "engine/core/engine.h"

namespace ink {

namespace {
std::atomic<int> gTypeIds{0};
}

int NextComponentTypeId() { return gTypeIds++; }
int ComponentTypeCount() { return gTypeIds.load(); }

// Built on first use, so INK_REGISTER initialisers in other source files can add types in whatever
// order they run.
ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

bool Component::isActiveAndEnabled() const { return live_; }

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // The new flag is already stored, and EnableComponents reads it when the object is next
    // activated.
    if (object_->building_ || destroyQueued_) return;
    if (on) {
        if (object_->activeInHierarchy()) {
            if (!awoken_) engine().RunAwake(this);
            engine().RunEnable(this);
        }
    } else {
        engine().RunDisable(this);
    }
}

RoutineHandle Component::StartRoutine(Routine r) {
    // Only the object's state counts, so a disabled component on an active object can still start
    // routines. A refusal returns an empty handle.
    if (!object_->activeInHierarchy()) {
        engine().log.Warn("routine not started: \"" + object_->path() + "\" is inactive");
        return {};
    }
    return engine().scheduler.Start(this, std::move(r));
}
void Component::StopRoutine(RoutineHandle h) { engine().scheduler.Stop(h); }
void Component::StopAllRoutines() { engine().scheduler.StopAll(this); }

void Component::Invoke(const std::string& name, float delay) { engine().scheduler.Invoke(this, name, delay, -1); }
void Component::InvokeRepeating(const std::string& name, float delay, float rate) {
    engine().scheduler.Invoke(this, name, delay, rate);
}
bool Component::IsInvoking(const std::string& name) const { return engine().scheduler.IsInvoking(this, name); }
bool Component::IsInvoking() const { return engine().scheduler.IsInvoking(this); }
void Component::CancelInvoke(const std::string& name) { engine().scheduler.CancelInvoke(this, name); }
void Component::CancelInvoke() { engine().scheduler.CancelInvoke(this); }

bool Component::CallMethod(const std::string& name, int arg) {
    const MethodInfo* m = typeInfo().Method(name);
    if (!m) return false;
    // self gives the address as the declaring type, which the stored call casts back from void*;
    // with several bases it can differ from this.
    m->call(typeInfo().self(this), arg);
    return true;
}

}  // namespace ink
