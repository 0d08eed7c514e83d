// Start-up to the first drawn frame of the level scene, in a fresh process each time:
// the engine and every service set up, the level loaded while the window opens beside
// them (window backend, as the game does), and the level's first frame drawn and finished. The time runs from the moment the
// process is started; the median of several starts is printed for each backend. The
// window backend needs a display (xvfb-run -a build/bench/startup_bench). Then the real
// start path as a player meets it: the loading scene's first frame, and the first frame
// of the level scene whose main screen takes a tap (the splash lasts 3 s).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/level_play.h"
#include "engine/render/gl.h"
#include "game/script_hooks.h"

extern char** environ;

namespace {

constexpr int kStarts = 5;

using Clock = std::chrono::steady_clock;

// Child: set up, open, load, draw; prints the phases (ms since main) on stdout.
int Child(bool window) {
    auto t0 = Clock::now();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
    bench::Level l;
    l.Open(window, 540, 960, false);  // the window opens beside the set-up and the load
    double setUp = ms();
    l.script.record = {{"CurrentLevel", 0}, {"UnlockedSkinIds", {0}}, {"isPlaying", true}};
    ink::app::Preload(*l.engine, l.script);
    l.engine->scenes().LoadSceneNow(inkway::kLevelScene);
    double loaded = ms();
    if (!l.Ready()) {
        std::printf("skip %s\n", l.error.c_str());
        return 0;
    }
    double opened = ms();
    l.engine->Step();
    if (window) glFinish();
    double drawn = ms();
    std::printf("phases %.1f %.1f %.1f %.1f\n", setUp, loaded, opened, drawn);
    std::fflush(stdout);
    std::_Exit(0);  // the start is what is timed, not the teardown
}

// Child: the real start path in a window, stepped on the wall clock as the window loop
// steps it: the loading scene drawn, its splash, the level scene. Prints the first
// frame drawn and the first frame of the level scene whose main screen takes a tap (ms
// since main), and the costliest frame between them.
int ChildRealStart() {
    auto t0 = Clock::now();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
    bench::Level l;
    l.Open(true, 540, 960, false);
    l.script.record = {{"CurrentLevel", 0}, {"UnlockedSkinIds", {0}}};
    ink::app::Preload(*l.engine, l.script);
    l.engine->scenes().LoadSceneNow(inkway::kLoadingScene);
    if (!l.Ready()) {
        std::printf("skip %s\n", l.error.c_str());
        return 0;
    }
    double first = 0, interactive = 0, worst = 0, last = ms();
    for (int frame = 0; frame < 60 * 20; ++frame) {
        double began = ms();
        l.engine->Step(frame == 0 ? -1 : float(std::min((began - last) / 1000.0, 0.1)));
        glFinish();
        last = began;
        double now = ms();
        if (frame == 0) first = now;
        else worst = std::max(worst, now - began);
        if (l.engine->scenes().activeSceneName() == inkway::kLevelScene &&
            inkway::Condition(*l.engine, "button:OnClick_TapToFight").value_or(false)) {
            interactive = now;
            break;
        }
    }
    std::printf("real %.1f %.1f %.1f\n", first, interactive, worst);
    std::fflush(stdout);
    std::_Exit(0);
}

struct Start {
    bool ok = false, skipped = false;
    double total = 0, setUp = 0, loaded = 0, opened = 0, drawn = 0;
    std::string why;
};

// Runs `self` with `mode`; its first line of output.
std::string RunChild(const char* self, const char* mode, double* totalMs) {
    int fd[2];
    if (pipe(fd) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
    posix_spawn_file_actions_addclose(&fa, fd[0]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(mode), nullptr};
    auto t0 = Clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fd[1]);
    if (rc != 0) {
        close(fd[0]);
        return {};
    }
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) {
        out.append(buf, size_t(n));
        if (out.find('\n') != std::string::npos) break;
    }
    if (totalMs) *totalMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

// The real start path, several starts: the medians of the first frame and of the first
// interactive main screen.
bool ReportRealStart(const char* self) {
    std::vector<double> first, interactive, worst;
    for (int i = 0; i < kStarts; ++i) {
        std::string out = RunChild(self, "--child-real", nullptr);
        if (out.rfind("skip", 0) == 0) {
            std::printf("real start path skipped (run under xvfb-run -a): %s", out.c_str());
            return true;
        }
        double f = 0, m = 0, w = 0;
        if (std::sscanf(out.c_str(), "real %lf %lf %lf", &f, &m, &w) != 3 || m <= 0) {
            std::printf("real start path failed: %s\n", out.c_str());
            return false;
        }
        first.push_back(f);
        interactive.push_back(m);
        worst.push_back(w);
    }
    double f = bench::Median(first), m = bench::Median(interactive);
    std::printf("real start path (window, the loading scene first): first frame drawn %.1f ms, main screen takes taps "
                "at %.1f ms (%.1f ms after the first frame), costliest frame between them %.1f ms\n",
                f, m, m - f, bench::Median(worst));
    std::printf("startup_first_frame_ms: %.1f\n", f);
    std::printf("startup_first_interactive_main_screen_ms: %.1f\n", m);
    std::printf("ratio main_screen_after_splash_over_3050ms: %.3f\n", (m - f) / 3050.0);
    return true;
}

Start Spawn(const char* self, bool window) {
    Start s;
    double total = 0;
    std::string out = RunChild(self, window ? "--child-window" : "--child-headless", &total);
    if (out.rfind("skip", 0) == 0) {
        s.skipped = true;
        s.why = out;
        return s;
    }
    if (std::sscanf(out.c_str(), "phases %lf %lf %lf %lf", &s.setUp, &s.loaded, &s.opened, &s.drawn) == 4) {
        s.ok = true;
        s.total = total;
    }
    return s;
}

bool Report(const char* self, bool window) {
    const char* label = window ? "window" : "headless";
    std::vector<double> total, setUp, loaded, opened, drawn;
    for (int i = 0; i < kStarts; ++i) {
        Start s = Spawn(self, window);
        if (s.skipped) {
            std::printf("%s start-up skipped (run under xvfb-run -a): %s", label, s.why.c_str());
            return true;
        }
        if (!s.ok) {
            std::printf("%s start-up failed\n", label);
            return false;
        }
        total.push_back(s.total);
        setUp.push_back(s.setUp);
        loaded.push_back(s.loaded);
        opened.push_back(s.opened);
        drawn.push_back(s.drawn);
    }
    std::printf("%s: set up %.1f ms, level loaded %.1f ms, window ready %.1f ms, first frame drawn %.1f ms (since main)\n",
                label, bench::Median(setUp), bench::Median(loaded), bench::Median(opened), bench::Median(drawn));
    std::printf("startup_to_first_level_frame_ms (%s): %.1f\n", label, bench::Median(total));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child-window") == 0) return Child(true);
    if (argc > 1 && std::strcmp(argv[1], "--child-headless") == 0) return Child(false);
    if (argc > 1 && std::strcmp(argv[1], "--child-real") == 0) return ChildRealStart();
    const char* self = "/proc/self/exe";
    (void)argv;
    bool ok = Report(self, false);
    ok = Report(self, true) && ok;
    ok = ReportRealStart(self) && ok;
    return ok ? 0 : 1;
}
