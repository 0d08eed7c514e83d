/*
 * Translates between mode words and NetworkMode, and answers whether the network counts as
 * reachable. A forced mode answers at once; otherwise each call to reachable() queries the
 * interfaces again, since no result is kept. True means an interface is running, not that a host
 * responds.
 */
#include "engine/platform/network.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace ink {

bool ParseNetworkMode(const std::string& s, NetworkMode& out) {
    if (s == "auto") out = NetworkMode::Auto;
    else if (s == "reachable") out = NetworkMode::Reachable;
    else if (s == "unreachable") out = NetworkMode::Unreachable;
    else return false;
    return true;
}

const char* NetworkModeName(NetworkMode m) {
    switch (m) {
        case NetworkMode::Reachable: return "reachable";
        case NetworkMode::Unreachable: return "unreachable";
        default: return "auto";
    }
}

bool Network::reachable() const {
    switch (mode_) {
        case NetworkMode::Reachable: return true;
        case NetworkMode::Unreachable: return false;
        default: return HasLiveInterface();
    }
}

#ifdef __EMSCRIPTEN__
// The browser knows no interfaces; it tells whether it believes it is online.
bool Network::HasLiveInterface() { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; }
#else
bool Network::HasLiveInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // An interface without an address is listed with a null ifa_addr, so this check must come
        // before the family is read.
        if (!a->ifa_addr) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = a->ifa_flags;
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
}

#endif

}  // namespace ink
