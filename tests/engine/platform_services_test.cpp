/*
 * Exercises the platform layer that EnablePlatform attaches to an engine: opening web addresses,
 * settings resolved from the project file, forced network modes, start hooks and the stored
 * preferences. The fixture gives each test a temporary data folder and a quiet engine, and
 * Config() points the platform at that folder. Start hooks need frames to run, while the other
 * checks act on the platform directly.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/platform/http_probe.h"
#include "engine/platform/platform.h"
#include "engine/scene/content_error.h"
#include "support/test_engine.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer; the resulting
        // name is then copied into path.
        std::string t = (fs::temp_directory_path() / "inkway-platform-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        // Passing an error code selects the overload that reports failure without throwing, since
        // an exception must not leave a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

class PlatformTest : public ::testing::Test {
protected:
    // Declared before the engine, so the engine is destroyed first and the folder still exists
    // while it shuts down.
    TempDir data;
    ink::Engine engine{ink::test::QuietDef()};
    ink::PlatformConfig Config() {
        ink::PlatformConfig c;
        c.dataDir = data.path;
        return c;
    }
};

TEST_F(PlatformTest, OpensOnlyStoreAndSecureWebAddresses) {
    ink::Platform& p = ink::EnablePlatform(engine, Config());
    struct Case { const char* url; bool opened; };
    const Case cases[] = {
        {"market://details?id=com.inkway.game", true},
        {"https://inkway.game/privacy-policy.html", true},
        {"HTTPS://inkway.game/", true},
        {"http://inkway.game/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Clearing per case lets the checks below demand exactly one log line for each call,
        // whether the address was opened or refused.
        engine.log.Clear();
        EXPECT_EQ(p.OpenUrl(c.url), c.opened);
        ASSERT_EQ(engine.log.lines().size(), 1u);
        EXPECT_EQ(engine.log.lines()[0].find("refused") != std::string::npos, !c.opened) << engine.log.lines()[0];
    }
    // Only opened addresses are recorded, in call order and as given: the upper-case scheme is
    // matched without regard to case but not rewritten.
    EXPECT_EQ(p.openedUrls(), (std::vector<std::string>{"market://details?id=com.inkway.game",
                                                         "https://inkway.game/privacy-policy.html", "HTTPS://inkway.game/"}));
}

TEST_F(PlatformTest, SettingsComeFromTheProjectFileUnlessGiven) {
    engine.project["probeUrl"] = "http://127.0.0.1:9/ping";
    engine.project["privacyUrl"] = "https://example.org/privacy-policy.html";
    ink::PlatformConfig cfg = Config();
    // A value given in the config wins over the project file; probeUrl and privacyUrl are left
    // unset, so they come from the project.
    cfg.appId = "org.example.flag";
    ink::PlatformConfig r = ink::ResolvePlatformConfig(engine, cfg);
    EXPECT_EQ(r.probeUrl, "http://127.0.0.1:9/ping");
    EXPECT_EQ(r.privacyUrl, "https://example.org/privacy-policy.html");
    EXPECT_EQ(r.appId, "org.example.flag");
    EXPECT_EQ(r.dataDir, data.path);

    // This config gives no appId, so the number in the project has to be read, and the error must
    // name both the file and the field.
    engine.project["appId"] = 12;
    try {
        ink::ResolvePlatformConfig(engine, Config());
        ADD_FAILURE() << "no error";
    } catch (const ink::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("project.json: field \"appId\": expected a string"), std::string::npos) << e.what();
    }
}

TEST_F(PlatformTest, TheShippedProjectFileNamesTheAppAndItsAddresses) {
    ink::Platform& p = ink::EnablePlatform(engine, Config());
    EXPECT_EQ(p.appId(), "com.inkway.game");
    EXPECT_EQ(p.privacyUrl().substr(0, 8), "https://");
    EXPECT_NE(p.privacyUrl().find("/privacy-policy.html"), std::string::npos);
    EXPECT_TRUE(ink::IsHttpUrl(p.probeUrl()));
    EXPECT_FLOAT_EQ(p.probeTimeout(), 3);
    EXPECT_EQ(&p, engine.GetSystem<ink::Platform>());
    EXPECT_EQ(&p, &ink::EnablePlatform(engine, Config()));  // enabling twice keeps the first
}

TEST_F(PlatformTest, NetworkModeCanBeForced) {
    ink::PlatformConfig cfg = Config();
    ink::NetworkMode m = ink::NetworkMode::Auto;
    // On success the parsed mode is written through m. The failed parse at the end of the test
    // must leave it alone, so m still holds Unreachable there.
    ASSERT_TRUE(ink::ParseNetworkMode("unreachable", m));
    cfg.network = m;
    ink::Platform& p = ink::EnablePlatform(engine, cfg);
    EXPECT_FALSE(p.reachable());
    p.network().SetMode(ink::NetworkMode::Reachable);
    EXPECT_TRUE(p.reachable());
    p.network().SetMode(ink::NetworkMode::Auto);
    // The real answer depends on the machine running the test, so it is compared with a direct
    // query and not with a fixed value.
    EXPECT_EQ(p.reachable(), ink::Network::HasLiveInterface());
    EXPECT_FALSE(ink::ParseNetworkMode("sometimes", m));
    EXPECT_EQ(m, ink::NetworkMode::Unreachable);
}

// The hook below is registered for the whole test program, so engines stepped in other tests can
// raise this counter too. That is why the test compares it with a value taken beforehand.
int gStaticStarts = 0;
void CountStart(ink::Engine&) { ++gStaticStarts; }
INK_ON_START(CountStart)

TEST_F(PlatformTest, StartHooksRunOnceOnTheFirstFrame) {
    ink::Platform& p = ink::EnablePlatform(engine, Config());
    int starts = 0;
    p.onStart.push_back([&] { ++starts; });
    int staticBefore = gStaticStarts;
    EXPECT_EQ(starts, 0);
    // Three frames with a count of one show that the hooks ran and were not repeated on later
    // frames.
    engine.RunFrames(3);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(gStaticStarts, staticBefore + 1);
}

TEST_F(PlatformTest, StoreLivesInTheDataFolderAndSurvivesQuitAndBackground) {
    {
        ink::Engine e(ink::test::QuietDef());
        ink::Platform& p = ink::EnablePlatform(e, Config());
        p.settings().SetInt("VIBRATION", 0);
        // The second value is written after the background notice, so the test also shows that the
        // store keeps accepting writes from then on.
        e.NotifyBackground();
        p.settings().SetString("USERDATA", "{}");
        e.NotifyQuit();
        EXPECT_TRUE(fs::exists(fs::path(data.path) / "prefs.sqlite3"));
    }
    // The first engine is gone by now, so this one opens the same folder and reads from disk. The
    // default of 1 differs from the stored 0, so a lost value would show.
    ink::Platform& p = ink::EnablePlatform(engine, Config());
    EXPECT_EQ(p.settings().GetInt("VIBRATION", 1), 0);
    EXPECT_EQ(p.settings().GetString("USERDATA"), "{}");
}

}  // namespace
