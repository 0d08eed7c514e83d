// Network reachability as the platform reports it. On the desktop it can be forced
// (--network reachable|unreachable) so that tests and scripted runs choose the answer;
// "auto" asks the machine whether a non-loopback interface is up.
#pragma once
#include <string>

namespace ink {

enum class NetworkMode { Auto, Reachable, Unreachable };

// "auto", "reachable", "unreachable"; false (and `out` unchanged) for anything else.
bool ParseNetworkMode(const std::string& s, NetworkMode& out);
const char* NetworkModeName(NetworkMode m);

class Network {
public:
    explicit Network(NetworkMode mode = NetworkMode::Auto) : mode_(mode) {}
    void SetMode(NetworkMode m) { mode_ = m; }
    NetworkMode mode() const { return mode_; }
    bool reachable() const;

    // True when some interface other than loopback is up and has an address.
    static bool HasLiveInterface();

private:
    NetworkMode mode_;
};

}  // namespace ink
