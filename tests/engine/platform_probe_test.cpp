/*
 * Drives an HTTP probe against small local servers while stepping a real engine, and checks the
 * answer, the timeout and the refusal of addresses that are not http. Most tests start the probe
 * and let StepUntilDone alternate Poll with engine frames, because an answer needs frames to
 * arrive. The last test goes through a component instead: its routine starts the probe, sleeps on
 * Finished, and is resumed by engine steps without the test polling.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/platform/http_probe.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "support/http_server.h"
#include "support/test_engine.h"

namespace {

// Steps the engine until the probe finishes (or `maxFrames`), sleeping a little per
// frame as a real frame would; returns the frames stepped.
int StepUntilDone(ink::Engine& e, ink::HttpProbe& p, int maxFrames = 5000) {
    int frames = 0;
    // Poll runs before the frame limit is looked at, so a probe that is already done returns 0
    // frames. With 1 ms of sleep per frame, 5000 frames last at least 5 seconds, longer than the
    // longest timeout used here (3 s).
    while (!p.Poll() && frames < maxFrames) {
        e.Step();
        ++frames;
        usleep(1000);
    }
    return frames;
}

TEST(HttpProbe, AnswersByStatus) {
    struct Case { int status; bool ok; };
    // 204 is expected to fail although it is a 2xx status, so a test for the whole success range
    // would break this.
    for (Case c : {Case{200, true}, Case{404, false}, Case{500, false}, Case{204, false}}) {
        SCOPED_TRACE(c.status);
        ink::test::HttpServer server(c.status);
        ASSERT_NE(server.port(), 0);
        ink::Engine e(ink::test::QuietDef());
        ink::HttpProbe p(&e.log);
        p.Start(server.url("/generate"), 3);
        StepUntilDone(e, p);
        ASSERT_TRUE(p.done());
        EXPECT_EQ(p.ok(), c.ok);
        EXPECT_EQ(p.status(), c.status);
        EXPECT_EQ(p.error(), "");
        EXPECT_EQ(server.lastRequestLine(), "HEAD /generate HTTP/1.1");
    }
}

TEST(HttpProbe, SilentServerTimesOutWhileFramesKeepRunning) {
    ink::test::HttpServer server(0);
    ink::Engine e(ink::test::QuietDef());
    ink::HttpProbe p(&e.log);
    p.Start(server.url(), 0.5f);
    EXPECT_FALSE(p.done());
    // Taken after Start, so the difference at the end counts just the frames StepUntilDone ran.
    int64_t before = e.time.frameCount;
    int frames = StepUntilDone(e, p);
    ASSERT_TRUE(p.done());
    EXPECT_FALSE(p.ok());
    EXPECT_EQ(p.status(), 0);
    EXPECT_NE(p.error(), "");
    // The frame loop went on while the request waited: a blocking probe would have
    // finished inside the first Poll.
    EXPECT_GT(frames, 20);
    EXPECT_EQ(e.time.frameCount - before, frames);
}

TEST(HttpProbe, NoServerIsANo) {
    int port;
    { ink::test::HttpServer gone(200); port = gone.port(); }  // a port nobody listens on now
    ink::Engine e(ink::test::QuietDef());
    ink::HttpProbe p;
    p.Start("http://127.0.0.1:" + std::to_string(port) + "/", 2);
    StepUntilDone(e, p);
    EXPECT_TRUE(p.done());
    EXPECT_FALSE(p.ok());
}

TEST(HttpProbe, RefusesAddressesThatAreNotHttp) {
    ink::Engine e(ink::test::QuietDef());
    for (const char* url : {"ftp://127.0.0.1/", "file:///etc/passwd", "market://details?id=x", "127.0.0.1", "", "http://"}) {
        SCOPED_TRACE(url);
        // Emptied for each address, so lines()[0] below belongs to this refusal and not to the
        // previous one.
        e.log.Clear();
        ink::HttpProbe p(&e.log);
        p.Start(url, 1);
        // A refusal is settled inside Start: no Poll and no frame has run yet.
        EXPECT_TRUE(p.done());
        EXPECT_FALSE(p.ok());
        EXPECT_FALSE(p.running());
        ASSERT_FALSE(e.log.lines().empty());
        EXPECT_NE(e.log.lines()[0].find("refused"), std::string::npos) << e.log.lines()[0];
    }
    EXPECT_TRUE(ink::IsHttpUrl("HTTPS://example.org/"));
    EXPECT_TRUE(ink::IsHttpUrl("http://a"));
}

// The game's connectivity check: a routine that waits on the probe and hands the
// answer to a handler.
class ProbeUser : public ink::Component {
    INK_COMPONENT(ProbeUser, ink::Component)
public:
    std::string url;
    int answers = 0;
    // Starts as true, so the silent server case passes only if the routine really stored false.
    bool answer = true;
    ink::HttpProbe probe;
    ink::Routine Check() {
        probe.Start(url, 0.5f);
        co_await probe.Finished();
        answers++;
        answer = probe.ok();
    }
};
INK_TYPE(ProbeUser)

TEST(HttpProbe, RoutineWaitsForTheAnswer) {
    struct Case { int status; bool answer; };
    for (Case c : {Case{200, true}, Case{0, false}}) {
        ink::test::HttpServer server(c.status);
        ink::Engine e(ink::test::QuietDef());
        auto* user = e.CreateObject("ui")->AddComponent<ProbeUser>();
        user->url = server.url();
        user->StartRoutine(user->Check());
        // The answer counter ends the loop, so a routine that never resumes fails on answers being
        // 0 instead of hanging.
        for (int i = 0; i < 5000 && user->answers == 0; ++i) {
            e.Step();
            usleep(1000);
        }
        EXPECT_EQ(user->answers, 1);
        EXPECT_EQ(user->answer, c.answer);
    }
}

}  // namespace
