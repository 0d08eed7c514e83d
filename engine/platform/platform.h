// Application services: the stored-settings store, network reachability, the app's
// identifier and its probe and privacy addresses, opening addresses, start-up hooks.
// Added to the engine by EnablePlatform and found with engine.GetSystem<Platform>().
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/platform/http_probe.h"
#include "engine/platform/network.h"
#include "engine/platform/settings.h"

namespace ink {

class Engine;

// Values left empty are taken from assets/project.json ("probeUrl", "appId",
// "privacyUrl"), then from the built-in defaults. The app fills it from its flags.
struct PlatformConfig {
    std::string dataDir;     // --data-dir; empty: INKWAY_DATA_DIR, then the per-user folder
    std::string probeUrl;    // --probe-url
    std::string appId;       // --app-id
    std::string privacyUrl;
    NetworkMode network = NetworkMode::Auto;  // --network
    float probeTimeout = 3;  // seconds
};

class Platform : public System {
public:
    Platform(Engine& e, const PlatformConfig& cfg);
    ~Platform() override;

    Settings& settings() { return settings_; }
    Network& network() { return network_; }
    bool reachable() const { return network_.reachable(); }

    const std::string& appId() const { return cfg_.appId; }
    const std::string& probeUrl() const { return cfg_.probeUrl; }
    const std::string& privacyUrl() const { return cfg_.privacyUrl; }
    float probeTimeout() const { return cfg_.probeTimeout; }
    const std::string& dataDir() const { return cfg_.dataDir; }

    // Opens "market://" and "https://" addresses with the system's handler (headless:
    // only recorded); anything else is refused and logged. True when it was passed on.
    bool OpenUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // The request of a connectivity check: an HttpProbe, unless `makeProbe` is set (a
    // test's stand-in, answering without a network).
    std::unique_ptr<Probe> MakeProbe();
    std::function<std::unique_ptr<Probe>()> makeProbe;

    // Run once, at the start of the first frame after the platform was enabled
    // (after the first scene has loaded).
    std::vector<std::function<void()>> onStart;

    void OnFrameBegin() override;
    // Requests in flight go on while the game is paused.
    void OnPausedFrame() override;

private:
    Engine& engine_;
    PlatformConfig cfg_;
    Settings settings_;
    Network network_;
    std::vector<std::string> opened_;
    bool started_ = false;
};

// Fills the empty fields of `cfg` from the project file and the defaults; throws
// ContentError naming the file and field for a value of the wrong type.
PlatformConfig ResolvePlatformConfig(const Engine& e, PlatformConfig cfg);

// Adds the Platform system (opening the settings store) and flushes the store on the
// engine's quit and background notifications.
Platform& EnablePlatform(Engine& e, const PlatformConfig& cfg = {});

// Start-up hooks declared next to game code; every Platform runs them with its engine
// right after its own onStart list.
using StartHook = void (*)(Engine&);
std::vector<StartHook>& StartHooks();

#define INK_ON_START_CAT2(a, b) a##b
#define INK_ON_START_CAT(a, b) INK_ON_START_CAT2(a, b)
#define INK_ON_START(fn)                                                                      \
    namespace {                                                                               \
    const bool INK_ON_START_CAT(kStartHook_, __LINE__) = (::ink::StartHooks().push_back(fn), true); \
    }

}  // namespace ink
