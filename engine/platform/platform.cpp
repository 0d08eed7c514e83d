#include "engine/platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/platform/http_probe.h"
#include "engine/scene/content_error.h"

namespace ink {

namespace {

constexpr const char* kDefaultAppId = "com.inkway.game";
constexpr const char* kDefaultProbeUrl = "https://www.google.com/";
constexpr const char* kDefaultPrivacyUrl = "https://inkway.game/privacy-policy.html";

bool HasScheme(const std::string& url, const char* scheme) {
    size_t n = std::char_traits<char>::length(scheme);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

}  // namespace

std::vector<StartHook>& StartHooks() {
    // Built on first use, so INK_ON_START can register from static initialisers in any source
    // file, whatever order they run in.
    static std::vector<StartHook> hooks;
    return hooks;
}

PlatformConfig ResolvePlatformConfig(const Engine& e, PlatformConfig cfg) {
    auto take = [&](std::string& slot, const char* key, const char* def) {
        if (!slot.empty()) return;
        if (e.project.is_object() && e.project.contains(key)) {
            const Json& v = e.project[key];
            if (!v.is_string())
                throw ContentError(e.assets.Resolve("project.json").string() + ": field \"" + key +
                                   "\": expected a string, got " + Excerpt(v));
            slot = v.get<std::string>();
        }
        // Also reached when the project file holds an empty string, which therefore counts as
        // unset.
        if (slot.empty()) slot = def;
    };
    take(cfg.probeUrl, "probeUrl", kDefaultProbeUrl);
    take(cfg.appId, "appId", kDefaultAppId);
    take(cfg.privacyUrl, "privacyUrl", kDefaultPrivacyUrl);
    cfg.dataDir = ResolveDataDir(cfg.dataDir);
    return cfg;
}

Platform::Platform(Engine& e, const PlatformConfig& cfg)
    : engine_(e), cfg_(ResolvePlatformConfig(e, cfg)), settings_(e.log), network_(cfg.network) {
    if (cfg_.dataDir.empty()) {
        e.log.Warn("platform: no data folder could be found; using the current folder");
        cfg_.dataDir = ".";
    }
    settings_.Open(cfg_.dataDir);
    // Open's result is not needed here: a read-only or in-memory store still lets the game run,
    // and only a folder in use stops it.
    if (settings_.inUseElsewhere())
        throw std::runtime_error("the data folder " + cfg_.dataDir +
                                 " is in use by another running Inkway; close it first (or pass another --data-dir)");
}

Platform::~Platform() { settings_.Close(); }

bool Platform::OpenUrl(const std::string& url) {
    if (!HasScheme(url, "market://") && !HasScheme(url, "https://")) {
        engine_.log.Warn("platform: refused to open \"" + url + "\": only market:// and https:// addresses are opened");
        return false;
    }
    opened_.push_back(url);
    if (engine_.headless()) {
        engine_.log.Info("platform: would open " + url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine_.log.Warn("platform: could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void Platform::OnFrameBegin() {
    // Writes kept back by another program's lock land as soon as it lets go.
    if (settings_.queuedWrites() > 0)
        settings_.RetryQueued(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    if (started_) return;
    started_ = true;
    // Copies: a hook may add hooks, which then wait for no later frame.
    auto hooks = onStart;
    for (auto& h : hooks) h();
    auto statics = StartHooks();
    for (auto h : statics) h(engine_);
}

void Platform::OnPausedFrame() { HttpProbe::PollRunning(); }

std::unique_ptr<Probe> Platform::MakeProbe() {
    if (makeProbe) return makeProbe();
    return std::make_unique<HttpProbe>(&engine_.log);
}

Platform& EnablePlatform(Engine& e, const PlatformConfig& cfg) {
    // A repeated call returns the existing system and ignores `cfg`.
    if (auto* p = e.GetSystem<Platform>()) return *p;
    Platform* p = e.AddSystem(std::make_unique<Platform>(e, cfg));
    // Writes are committed as they happen; this folds the journal into the file so
    // that a killed background app leaves one tidy database.
    e.onQuit.push_back([&e] {
        // Looked up at call time, so the callback holds no Platform pointer that could outlive it.
        if (auto* pl = e.GetSystem<Platform>()) pl->settings().Flush();
    });
    e.onBackground.push_back([&e] {
        if (auto* pl = e.GetSystem<Platform>()) pl->settings().Flush();
    });
    return *p;
}

}  // namespace ink
