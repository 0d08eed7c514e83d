// Rating a won level: the ink a stroke takes, the three stars and the par file beside
// a map.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/game.h"
#include "game/level/level_stars.h"
#include "support/test_engine.h"

using namespace ink;
using namespace inkway;

// The numbers fix the scale at two points per unit: legs of 6 and 4 units give 20. The second leg
// also drops by 0.3, which must add nothing.
TEST(LevelStars, InkIsTheStrokesLengthInPointsWhateverItsSpacing) {
    // 10 units along the floor in two legs: 20 points, however finely it was taken.
    std::vector<Vec3> coarse{{0, 0.3f, 0}, {6, 0.3f, 0}, {6, 0, 4}};
    // The same way in 100 steps of 0.1 units. Each step is worth 0.2 points, so rounding has to
    // wait for the whole sum; rounding up step by step would give 100.
    std::vector<Vec3> fine;
    for (int i = 0; i <= 60; ++i) fine.push_back({0.1f * float(i), 0.3f, 0});
    for (int i = 1; i <= 40; ++i) fine.push_back({6, 0.3f, 0.1f * float(i)});
    EXPECT_EQ(InkOf(coarse), 20) << "height does not count";
    EXPECT_EQ(InkOf(fine), 20);
    EXPECT_EQ(InkOf({}), 0);
    EXPECT_EQ(InkOf({{1, 0, 1}}), 0);
    // 0.26 units come to 0.52 points, which count as 1.
    EXPECT_EQ(InkOf({{0, 0, 0}, {0, 0, 0.26f}}), 1) << "part of a point costs a whole one";
}

TEST(LevelStars, StarsForTheWinTheInkAndTheClock) {
    struct Case { const char* what; StarScore s; int stars; bool ink, time; };
    // Clock and share are fixed at 20 seconds and 0.3, so the time star needs 20 * 0.3 = 6 seconds
    // left.
    auto score = [](bool won, int ink, int par, float left) { return StarScore{won, ink, par, left, 20, 0.3f}; };
    // A win gives one star, and ink and time add one each. A par of -1 stands for no par and lets
    // 500 points pass. The lost level meets both limits and still gets nothing.
    for (const Case& c : {
             Case{"ink exactly at the par, time exactly at the share", score(true, 40, 40, 6), 3, true, true},
             Case{"one point over the par", score(true, 41, 40, 6), 2, false, true},
             Case{"a second short of the share", score(true, 40, 40, 5), 2, true, false},
             Case{"over the par and out of time", score(true, 41, 40, 0), 1, false, false},
             Case{"a level without a par sets no limit", score(true, 500, -1, 0), 2, true, false},
             Case{"a loss earns nothing", score(false, 10, 40, 20), 0, false, false},
         }) {
        EXPECT_EQ(StarsFor(c.s), c.stars) << c.what;
        EXPECT_EQ(InkStar(c.s), c.ink) << c.what;
        EXPECT_EQ(TimeStar(c.s), c.time) << c.what;
    }
    // With a clock of 0 the share of it is 0 too, and the 5 seconds left would pass a bare
    // comparison.
    StarScore noClock{true, 1, 40, 5, 0, 0.3f};
    EXPECT_FALSE(TimeStar(noClock)) << "no clock known: no time star";
    StarScore noShare{true, 1, 40, 20, 20};
    EXPECT_FALSE(TimeStar(noShare)) << "a configuration without the share gives no time star, even with the whole clock left";
}

TEST(LevelStars, TheParFileBesideAMap) {
    EXPECT_EQ(InkParPath("maps/map4.json"), "maps/map4.ink.json");
    EXPECT_EQ(InkParPath("maps/odd"), "maps/odd.ink.json");

    test::TempAssets files;
    // Only inkPar is the par; the 34 under "ink" must not be returned.
    files.Write("maps/good.ink.json", R"({"inkPar": 42, "ink": 34, "stroke": {"stroke": ["start", "finish"]}})");
    files.Write("maps/zero.ink.json", R"({"inkPar": 0})");
    files.Write("maps/text.ink.json", R"({"inkPar": "lots"})");
    files.Write("maps/broken.ink.json", R"({"inkPar": 4)");
    EngineDef d = test::QuietDef();
    d.assetsRoot = files.root;
    Engine e(d);
    SetUpGame(e);
    EXPECT_EQ(InkParOf(e, "maps/good.json"), 42);
    struct Bad { const char* map; const char* said; };
    for (const Bad& b : {Bad{"maps/none.json", "no ink par beside it (maps/none.ink.json)"},
                         Bad{"maps/zero.json", "maps/zero.ink.json: field \"inkPar\""},
                         Bad{"maps/text.json", "maps/text.ink.json: field \"inkPar\""},
                         Bad{"maps/broken.json", "maps/broken.ink.json: not valid JSON"}}) {
        // The count is taken anew for each map: the first question adds exactly one line to the
        // log, and the second returns the same -1 without adding another.
        size_t before = e.log.lines().size();
        EXPECT_EQ(InkParOf(e, b.map), -1) << b.map;
        ASSERT_EQ(e.log.lines().size(), before + 1) << b.map;
        EXPECT_NE(e.log.lines().back().find(b.said), std::string::npos) << e.log.lines().back();
        EXPECT_EQ(InkParOf(e, b.map), -1);
        EXPECT_EQ(e.log.lines().size(), before + 1) << "said once: " << b.map;
    }
}
