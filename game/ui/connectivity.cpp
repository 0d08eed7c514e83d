/*
 * Lets an action run only when the network is there. OnlineGate acts at once if the platform
 * reports a connection; otherwise it starts a probe as a routine on the asking screen, and the
 * answer either runs the action or shows the no-internet popup. A list shared by all screens keeps
 * each one to a single check at a time.
 */
#include "game/ui/connectivity.h"

#include "engine/core/engine.h"
#include "engine/platform/http_probe.h"
#include "engine/platform/platform.h"

namespace inkway {

bool NetworkReachable(ink::Engine& e) {
    auto* p = e.GetSystem<ink::Platform>();
    return p && p->reachable();
}

// The handler is taken by value so that it lives in the coroutine across the wait. If the routine
// is stopped first, it is not called at all.
ink::Routine CheckInternetConnection(ink::Engine& e, std::function<void(bool)> handler) {
    auto* platform = e.GetSystem<ink::Platform>();
    std::string url = platform ? platform->probeUrl() : std::string();
    bool online = false;
    {
        // Lives in the routine: stopping the routine (its screen deactivated) drops
        // the request with it.
        std::unique_ptr<ink::Probe> probe =
            platform ? platform->MakeProbe() : std::make_unique<ink::HttpProbe>(&e.log);
        probe->Start(url, platform ? platform->probeTimeout() : kProbeTimeoutSeconds);
        co_await probe->Finished();
        online = probe->ok();
        if (!online)
            e.log.Info("Connectivity check failed: " + (probe->error().empty() ? "status " + std::to_string(probe->status())
                                                                                : probe->error()));
    }
    if (handler) handler(online);
}

namespace {

// Checks in flight, by the screen that asked. A press while its screen's check is
// still running is ignored: two answers would pay or advance twice.
struct PendingCheck {
    ink::Weak<ink::Component> owner;
    ink::RoutineHandle routine;
};
std::vector<PendingCheck>& Pending() {
    static std::vector<PendingCheck> pending;
    return pending;
}

bool CheckRunning(ink::Component& owner) {
    auto& pending = Pending();
    // Entries are dropped here, on the next request, rather than when a check ends. A stopped
    // check therefore cannot block its screen for good.
    std::erase_if(pending, [](const PendingCheck& p) {
        return !p.owner || !p.owner->engine().scheduler.IsRunning(p.routine);
    });
    for (auto& p : pending)
        if (p.owner.get() == &owner) return true;
    return false;
}

}  // namespace

void OnlineGate(ink::Component& owner, const ink::Weak<ink::Object>& noInternetPopup, std::function<void()> action,
                std::function<void()> onFail) {
    // Copied because the callback may run after this function returns, when the caller's reference
    // may no longer be valid.
    ink::Weak<ink::Object> popup = noInternetPopup;
    auto pass = [popup, action] {
        if (action) action();
        if (auto* p = popup.get()) p->SetActive(false);
    };
    // On this path the action has already run when OnlineGate returns; on the probing path it may
    // run frames later.
    if (NetworkReachable(owner.engine())) {
        pass();
        return;
    }
    if (CheckRunning(owner)) return;
    ink::RoutineHandle h = owner.StartRoutine(CheckInternetConnection(owner.engine(), [popup, pass, onFail](bool ok) {
        if (ok) {
            pass();
            return;
        }
        if (onFail) onFail();
        if (auto* p = popup.get()) p->SetActive(true);
    }));
    // Only a check still in flight needs an entry; one that ended during the start has already
    // given its answer.
    if (owner.engine().scheduler.IsRunning(h)) Pending().push_back({&owner, h});
}

}  // namespace inkway
