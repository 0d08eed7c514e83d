// Soak: the headless demo plays every shipped map many times in one process. The
// resident set must stay flat: a level that leaks shows as growth from pass to pass.
// INKWAY_SOAK_PASSES sets the number of passes (200 for the full soak; 10 by default so
// that `make bench` stays short).
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/options.h"
#include "app/startup.h"

namespace {

double RssMiB() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the allocator has handed out and not had back: flat from pass to pass when
// nothing leaks, whatever the resident set does.
double HeapMiB() {
    struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

}  // namespace

int main() {
    int passes = 10;
    if (const char* p = std::getenv("INKWAY_SOAK_PASSES")) passes = std::max(2, std::atoi(p));
    ink::app::Options o;
    o.headless = true;
    o.demo = true;
    // The demo reports each map on stdout; a soak only wants its own figures.
    std::fflush(stdout);
    int out = dup(1);
    std::FILE* sink = std::freopen("/dev/null", "w", stdout);
    double first = 0, second = 0, last = 0, heapSecond = 0, heapLast = 0;
    int failures = 0;
    for (int i = 0; i < passes; ++i) {
        if (ink::app::RunDemo(o) != 0) ++failures;
        double rss = RssMiB();
        double heap = HeapMiB();
        if (i == 1) heapSecond = heap;
        heapLast = heap;
        if (i == 0) first = rss;
        if (i == 1) second = rss;
        last = rss;
    }
    std::fflush(stdout);
    if (sink) dup2(out, 1);
    std::printf("soak: %d passes of every map, %d failed\n", passes, failures);
    std::printf("rss after pass 1: %.1f MiB, pass 2: %.1f MiB, pass %d: %.1f MiB\n", first, second, passes, last);
    std::printf("heap in use after pass 2: %.2f MiB, pass %d: %.2f MiB\n", heapSecond, passes, heapLast);
    std::printf("ratio soak_heap_last_over_second: %.3f\n", heapSecond > 0 ? heapLast / heapSecond : 0.0);
    // From the second pass on: the first one fills caches and pools that live for the run.
    std::printf("ratio soak_rss_last_over_second: %.3f\n", second > 0 ? last / second : 0.0);
    return failures == 0 ? 0 : 1;
}
