// The online gate: a second press while a check is still running is not a second answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/platform/platform.h"
#include "game/ui/connectivity.h"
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
        test::HttpServer server(c.status);
        Engine e(test::QuietDef());
        PlatformConfig pc;
        test::TempAssets data;
        pc.dataDir = data.root;
        pc.network = NetworkMode::Unreachable;
        pc.probeUrl = server.url();
        EnablePlatform(e, pc);
        auto* asker = e.CreateObject("Panel")->AddComponent<Asker>();
        int actions = 0, failures = 0;
        for (int press = 0; press < 3; ++press)
            OnlineGate(*asker, {}, [&] { ++actions; }, [&] { ++failures; });
        for (int i = 0; i < 600 && actions + failures == 0; ++i) {
            e.Step();
            usleep(8000);  // real time for the request; the frames only poll it
        }
        e.RunFrames(5);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(failures, c.failures);
        EXPECT_LE(server.requests(), 1);
        // Once the answer is in, the next press starts a new check.
        OnlineGate(*asker, {}, [&] { ++actions; }, [&] { ++failures; });
        for (int i = 0; i < 600 && actions + failures == c.actions + c.failures; ++i) {
            e.Step();
            usleep(8000);
        }
        EXPECT_EQ(actions + failures, c.actions + c.failures + 1);
    }
}
