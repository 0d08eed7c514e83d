// Heap allocations per frame in steady play: the heaviest shipped map, its reference
// stroke drawn, the character walking past the guards; counted by a replaced
// operator new and malloc family over frames once everything has been shown once.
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

}  // namespace

int main() {
    tMain = true;
    gTrace = std::getenv("INKWAY_ALLOC_TRACE") != nullptr;
    std::string name;
    size_t objects = 0;
    int map = bench::HeaviestMap(&name, &objects);
    std::printf("heaviest map: %s (%zu objects)\n", name.c_str(), objects);
    Figure headless = Measure(false, map);
    if (!headless.ran) {
        std::printf("headless run failed: %s\n", headless.note.c_str());
        return 1;
    }
    std::printf("headless: %d frames walking\n", headless.frames);
    std::printf("allocations per frame: %.2f\n", headless.perFrame);
    Figure window = Measure(true, map);
    if (window.ran) {
        std::printf("window backend: %d frames walking\n", window.frames);
        std::printf("allocations per frame (window): %.2f\n", window.perFrame);
    } else {
        std::printf("window backend skipped (run under xvfb-run -a): %s\n", window.note.c_str());
    }
    return 0;
}
