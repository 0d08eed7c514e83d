// Cost of the stored-settings store: one write (its own committed transaction) and
// one read, in microseconds, on a database in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace fs = std::filesystem;

namespace {

struct Store {
    std::string dir;
    ink::Log log;
    std::unique_ptr<ink::Settings> settings;
    Store() {
        std::string t = (fs::temp_directory_path() / "inkway-bench-XXXXXX").string();
        dir = mkdtemp(t.data());
        log.SetEcho(false);
        settings = std::make_unique<ink::Settings>(log);
        settings->Open(dir);
        // Enough keys that look-ups go through a real index.
        for (int i = 0; i < 100; ++i) settings->SetInt("k" + std::to_string(i), i);
    }
    ~Store() {
        settings.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// About the size of a saved player record.
const std::string kRecord = [] {
    std::string s = "{\"Gold\":1200,\"CurrentLevel\":14,\"isTutorLevel\":false,\"UnlockedSkinIds\":[0,3,5],";
    while (s.size() < 600) s += "\"pad\":12345,";
    return s + "\"lostTime\":2}";
}();

void BM_SettingsWriteInt(benchmark::State& state) {
    Store st;
    int64_t i = 0;
    for (auto _ : state) st.settings->SetInt("SOUND", ++i & 1);
}
BENCHMARK(BM_SettingsWriteInt)->Unit(benchmark::kMicrosecond);

void BM_SettingsWriteRecord(benchmark::State& state) {
    Store st;
    std::string rec = kRecord;
    int i = 0;
    // A changed value each time: sqlite skips writing a row that did not change.
    for (auto _ : state) {
        rec[9] = char('0' + (++i % 10));
        st.settings->SetString("USERDATA", rec);
    }
}
BENCHMARK(BM_SettingsWriteRecord)->Unit(benchmark::kMicrosecond);

void BM_SettingsReadInt(benchmark::State& state) {
    Store st;
    st.settings->SetInt("SOUND", 1);
    for (auto _ : state) benchmark::DoNotOptimize(st.settings->GetInt("SOUND", 1));
}
BENCHMARK(BM_SettingsReadInt)->Unit(benchmark::kMicrosecond);

void BM_SettingsReadRecord(benchmark::State& state) {
    Store st;
    st.settings->SetString("USERDATA", kRecord);
    for (auto _ : state) benchmark::DoNotOptimize(st.settings->GetString("USERDATA"));
}
BENCHMARK(BM_SettingsReadRecord)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so the summary lines can be printed after.
class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> us;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.run_type == Run::RT_Iteration) us[r.benchmark_name()] = r.GetAdjustedRealTime();  // in kMicrosecond
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto get = [&](const char* n) { auto it = rep.us.find(n); return it == rep.us.end() ? 0.0 : it->second; };
    double wi = get("BM_SettingsWriteInt"), wr = get("BM_SettingsWriteRecord");
    double ri = get("BM_SettingsReadInt"), rr = get("BM_SettingsReadRecord");
    if (wi > 0) std::printf("settings write (integer): %.2f us\n", wi);
    if (wr > 0) std::printf("settings write (600-byte record): %.2f us\n", wr);
    if (ri > 0) std::printf("settings read (integer): %.2f us\n", ri);
    if (rr > 0) std::printf("settings read (600-byte record): %.2f us\n", rr);
    if (wi > 0 && ri > 0) std::printf("ratio settings_write_over_read: %.1f\n", wi / ri);
    benchmark::Shutdown();
    return 0;
}
