// The connectivity check (a HEAD request to the game's probe address, 3 s time-out,
// polled from a routine of the screen that asks) and the online gate that the
// main screen and the result panels put in front of every button that goes on.
#pragma once
#include <functional>

#include "engine/scene/component.h"

namespace inkway {

inline constexpr float kProbeTimeoutSeconds = 3;

// True when the platform reports the network as reachable (false without a platform).
bool NetworkReachable(ink::Engine& e);

// Makes the request and calls `handler` once with true for status 200, else false.
// Start it on the screen that asks: StartRoutine(CheckInternetConnection(...)).
ink::Routine CheckInternetConnection(ink::Engine& e, std::function<void(bool)> handler);

// Reachable: `action` at once and the popup hidden. Otherwise the check runs on
// `owner`: true does the same; false shows the popup and calls `onFail` (the screen
// hides its own controls there); the action is not done. While `owner`'s check is
// still running, further presses are ignored.
void OnlineGate(ink::Component& owner, const ink::Weak<ink::Object>& noInternetPopup, std::function<void()> action,
                std::function<void()> onFail = {});

}  // namespace inkway
