// Heap allocations per frame in steady play on every shipped map, its reference stroke
// drawn, the character walking past the guards; counted by a replaced operator new and
// malloc family over frames once everything has been shown once. The worst map is
// named beside the figure; INKWAY_ALLOC_MAP=map25 measures that map alone (headless).
// Headless always; in the window backend too when a display is there (xvfb-run -a).
// INKWAY_ALLOC_TRACE=1 prints the call stack of each counted allocation (for
// `c++filt`), to find where a new one comes from.
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bench/level_play.h"

namespace {

std::atomic<uint64_t> gAllocations{0};
std::atomic<bool> gCounting{false};
bool gTrace = false;
constexpr int kTraceDepth = 14;
constexpr int kTraceMax = 4096;
void* gStacks[kTraceMax][kTraceDepth];
int gDepth[kTraceMax];
std::atomic<int> gTraced{0};
thread_local bool tInside = false;
thread_local bool tMain = false;  // the frame's thread; the GL driver's workers are not counted

void Count() {
    if (!tMain || !gCounting.load(std::memory_order_relaxed)) return;
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTrace && !tInside) {
        int i = gTraced.fetch_add(1);
        if (i < kTraceMax) {
            tInside = true;
            gDepth[i] = backtrace(gStacks[i], kTraceDepth);
            tInside = false;
        }
    }
}

}  // namespace

extern "C" {
extern void* __libc_malloc(std::size_t);
extern void* __libc_calloc(std::size_t, std::size_t);
extern void* __libc_realloc(void*, std::size_t);
}

void* operator new(std::size_t n) {
    Count();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    return __libc_malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    Count();
    std::size_t al = std::max(sizeof(void*), std::size_t(a));
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// Bullet, SDL and the C parts allocate through malloc: count those too.
extern "C" {
void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t s) {
    Count();
    return __libc_calloc(n, s);
}
void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
}

namespace {

constexpr int kWarmFrames = 60;
constexpr int kFrames = 120;

struct Figure {
    bool ran = false;
    double perFrame = 0;
    int frames = 0;
    std::string note;
};

Figure Measure(bool window, int map) {
    Figure f;
    bench::Level l;
    if (!l.Open(window)) {
        f.note = l.error;
        return f;
    }
    l.Load(map);
    if (!l.Stroke(map)) {
        f.note = "stroke: " + l.error;
        return f;
    }
    // Everything the walk shows appears once before counting (first uploads, pools).
    for (int i = 0; i < kWarmFrames && !l.over(); ++i) l.engine->Step();
    void* probe[2];
    backtrace(probe, 2);  // loads the unwinder before counting
    gAllocations = 0;
    gTraced = 0;
    int frames = 0;
    gCounting = true;
    int count = kFrames;
    for (; frames < count; ++frames) {
        if (l.over()) break;
        l.engine->Step();
    }
    gCounting = false;
    f.ran = true;
    f.frames = frames;
    f.perFrame = frames ? double(gAllocations.load()) / frames : 0;
    if (gTrace) {
        int n = std::min(gTraced.load(), kTraceMax);
        for (int i = 0; i < n; ++i) {
            std::fprintf(stderr, "-- allocation %d\n", i);
            backtrace_symbols_fd(gStacks[i], gDepth[i], 2);
        }
    }
    return f;
}

// Every map in one backend: a line per map that allocates, then the worst.
bool AllMaps(bool window) {
    const char* backend = window ? " (window)" : "";
    std::vector<std::string> maps = bench::Maps();
    bench::Worst worst;
    double sum = 0;
    int measured = 0, frames = 0;
    for (size_t i = 0; i < maps.size(); ++i) {
        std::string name = bench::MapName(maps[i]);
        Figure f = Measure(window, int(i));
        if (!f.ran) {
            if (window && i == 0) {
                std::printf("window backend skipped (run under xvfb-run -a): %s\n", f.note.c_str());
                return true;
            }
            std::printf("%s%s: not measured: %s\n", name.c_str(), backend, f.note.c_str());
            continue;
        }
        if (f.perFrame > 0) std::printf("%s%s: %.2f allocations per frame over %d frames\n", name.c_str(), backend, f.perFrame, f.frames);
        std::fflush(stdout);
        worst.Take(name, f.perFrame);
        sum += f.perFrame;
        frames += f.frames;
        ++measured;
    }
    if (!measured) {
        std::printf("no map measured%s\n", backend);
        return false;
    }
    std::printf("%d maps%s, %d frames walking: mean %.2f allocations per frame\n", measured, backend, frames, sum / measured);
    std::printf("allocations per frame%s: %.2f (worst map %s)\n", backend, worst.value, worst.map.c_str());
    return true;
}

}  // namespace

int main() {
    tMain = true;
    gTrace = std::getenv("INKWAY_ALLOC_TRACE") != nullptr;
    if (const char* only = std::getenv("INKWAY_ALLOC_MAP")) {
        // One map (its name, "map25"), headless, for tracing.
        std::vector<std::string> maps = bench::Maps();
        for (size_t i = 0; i < maps.size(); ++i)
            if (bench::MapName(maps[i]) == only) {
                Figure f = Measure(false, int(i));
                std::printf("%s: %.2f allocations per frame over %d frames\n", only, f.perFrame, f.frames);
                return f.ran ? 0 : 1;
            }
        std::printf("no map %s\n", only);
        return 1;
    }
    if (!AllMaps(false)) return 1;
    AllMaps(true);
    return 0;
}
