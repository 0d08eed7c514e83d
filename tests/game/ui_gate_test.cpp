// The online gate: a second press while a check is still running is not a second answer.
// The checks are answered by a stand-in probe, in frames; one test makes the real request.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/platform/platform.h"
#include "game/ui/connectivity.h"
#include "support/fake_probe.h"
#include "support/http_server.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

namespace {
class Asker : public Component {
    INK_COMPONENT(Asker, Component)
};
INK_REGISTER(Asker)
}  // namespace

TEST(OnlineGate, PressesDuringACheckAreIgnored) {
    struct Case { const char* name; int status; int actions; int failures; };
    for (const Case& c : {Case{"probe answers 200", 200, 1, 0}, Case{"probe never answers", 0, 0, 1}}) {
        SCOPED_TRACE(c.name);
        Engine e(test::QuietDef());
        PlatformConfig pc;
        test::TempAssets data;
        pc.dataDir = data.root;
        pc.network = NetworkMode::Unreachable;
        pc.probeUrl = "http://probe.invalid/";
        pc.probeTimeout = 1.5f;
        test::FakeProbes probes;
        probes.status = c.status;
        probes.frames = 10;
        probes.Install(EnablePlatform(e, pc));
        auto* asker = e.CreateObject("Panel")->AddComponent<Asker>();
        int actions = 0, failures = 0;
        for (int press = 0; press < 3; ++press) {
            OnlineGate(*asker, {}, [&] { ++actions; }, [&] { ++failures; });
            e.Step();  // the later presses come while the first check is still waiting
        }
        EXPECT_EQ(actions + failures, 0) << "answered before its probe did";
        e.RunFrames(20);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(probes.started, 1);
        EXPECT_EQ(probes.lastUrl, pc.probeUrl);
        EXPECT_FLOAT_EQ(probes.lastTimeout, pc.probeTimeout) << "the check ignored the platform's time-out";
        // Once the answer is in, the next press starts a new check.
        OnlineGate(*asker, {}, [&] { ++actions; }, [&] { ++failures; });
        e.RunFrames(20);
        EXPECT_EQ(probes.started, 2);
        EXPECT_EQ(actions + failures, c.actions + c.failures + 1);
    }
}

// The real request, end to end once: a local server's 200 lets the action through.
TEST(OnlineGate, PassesOnTheProbesAnswer) {
    test::HttpServer server(200);
    Engine e(test::QuietDef());
    PlatformConfig pc;
    test::TempAssets data;
    pc.dataDir = data.root;
    pc.network = NetworkMode::Unreachable;
    pc.probeUrl = server.url();
    EnablePlatform(e, pc);
    auto* asker = e.CreateObject("Panel")->AddComponent<Asker>();
    int actions = 0, failures = 0;
    OnlineGate(*asker, {}, [&] { ++actions; }, [&] { ++failures; });
    for (int i = 0; i < 600 && actions + failures == 0; ++i) {
        e.Step();
        usleep(8000);  // real time for the request; the frames only poll it
    }
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(server.requests(), 1);
}
