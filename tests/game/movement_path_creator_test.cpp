// Drawing a path: strokes through the real pointer, camera ray and physics, the exact
// spacing and jump distances with a scripted ray, and the level's time limit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "game/presentation/effect_manager.h"
#include "game/ui/gui_manager.h"
#include "movement_level.h"

using namespace inkway;
using namespace inkway::test;
using ink::Vec3;

namespace {

const Vec3 kFinishPos = kFinish;  // where the finish area's object stands

const Vec3 kNearFinish{0, 0, 1};  // 8 from the creator's own position

}  // namespace

TEST(MovementPathCreator, StrokeFromStartToFinishIsAcceptedOnce) {
    MovementLevel L({});
    L.Stroke(MovementLevel::Line(kStart, kFinish));

    ASSERT_EQ(L.accepted.size(), 1u);
    const auto& path = L.accepted[0];
    ASSERT_GE(path.size(), 4u);
    // The first point is the pressed hit, lifted off the floor.
    EXPECT_NEAR(path[0].x, kStart.x, 0.01);
    EXPECT_NEAR(path[0].y, 0.3, 0.01);
    EXPECT_NEAR(path[0].z, kStart.z, 0.01);
    EXPECT_EQ(path[path.size() - 1], kFinishPos);
    EXPECT_EQ(path[path.size() - 2], kFinishPos);
    for (size_t i = 1; i + 2 < path.size(); ++i) EXPECT_GT(ink::Distance(path[i], path[i - 1]), 0.5f) << i;
    EXPECT_EQ(L.creator->points, path);
    EXPECT_EQ(L.line->positions, path);
    EXPECT_FALSE(L.creator->canCall);
    EXPECT_TRUE(L.mapElement->EnemyMovement);
    EXPECT_TRUE(L.mapElement->BalloonMovement);
    EXPECT_EQ(L.player->gameState, GameState::Started);
    EXPECT_EQ(L.creator->hintShows, 0);

    // Drawing is closed for the rest of the level.
    L.Stroke(MovementLevel::Line({2, 0, -7}, {2, 0, 7}));
    EXPECT_EQ(L.accepted.size(), 1u);
    EXPECT_EQ(L.creator->points, path);
}

TEST(MovementPathCreator, BalloonsHoldWhileTheFingerIsDown) {
    MovementLevel L({});
    L.Frame(true, kStart);
    EXPECT_FALSE(L.mapElement->BalloonMovement);
    L.Frame(true, {0, 0, -5});
    EXPECT_FALSE(L.mapElement->BalloonMovement);
    L.Frame(false, {0, 0, -5});
    EXPECT_TRUE(L.mapElement->BalloonMovement);
}

// A stroke that collapsed falls back to the creator's own position, here inside the
// start area; reaching the finish afterwards must not make it a path from there (the
// character would walk straight through the wall the finger touched). One that reaches
// the finish cleanly, even twice, is accepted.
TEST(MovementPathCreator, ACollapsedStrokeNeverReachesTheFinish) {
    struct Case {
        const char* name;
        std::vector<Vec3> waypoints;
        bool accepted;
    } cases[] = {
        {"begins outside the start", {{-3, 0, -2}, kNearFinish}, false},
        {"touches the wall", {kStart, {4, 0, -2}, {4, 0, 0}, {2, 0, 1}, kNearFinish}, false},
        {"jumps the wall", {kStart, {2.5f, 0, -2}, {5.5f, 0, 0}, {2, 0, 1}, kNearFinish}, false},
        {"begins at the finish", {kNearFinish, {0, 0, -3}}, false},
        {"enters the finish twice", {kStart, kNearFinish, {0, 0, -3}, kNearFinish}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames more than 9 from the last point are ignored: the finish lies within 9
        // of the own position, so a collapsed stroke does reach it.
        MovementLevel::Options o;
        o.finishAt = kNearFinish;
        MovementLevel L(o);
        ASSERT_LT(ink::Distance(kCreatorPos, kNearFinish), 9.0f);
        std::vector<Vec3> stroke;
        for (size_t i = 0; i + 1 < c.waypoints.size(); ++i)
            for (auto& p : MovementLevel::Line(c.waypoints[i], c.waypoints[i + 1])) stroke.push_back(p);
        // Held on the finish, the stroke is what the release will judge.
        for (auto& p : stroke) L.Frame(true, p);
        if (!c.accepted) {
            EXPECT_EQ(L.creator->points, std::vector<Vec3>{kCreatorPos});
        }
        L.Frame(false, stroke.back());
        if (!c.accepted) {
            EXPECT_TRUE(L.accepted.empty());
            EXPECT_TRUE(L.creator->points.empty());
            EXPECT_TRUE(L.creator->canCall);
            EXPECT_EQ(L.creator->hintShows, 1);
            continue;
        }
        ASSERT_EQ(L.accepted.size(), 1u);
        const auto& path = L.accepted[0];
        ASSERT_GE(path.size(), 4u);
        EXPECT_NEAR(path.front().z, kStart.z, 0.01);
        EXPECT_EQ(std::count(path.begin(), path.end(), kNearFinish), 2);
        EXPECT_EQ(path.back(), kNearFinish);
    }
}

TEST(MovementPathCreator, CollapseFreezesTheStrokeAtTheOwnPosition) {
    MovementLevel L({});
    L.Frame(true, {-3, 0, -2});  // outside the start area
    EXPECT_EQ(L.creator->points, std::vector<Vec3>{kCreatorPos});
    EXPECT_FALSE(L.creator->canAddPoints());
    for (auto& p : MovementLevel::Line({-3, 0, -2}, {-3, 0, 3})) L.Frame(true, p);
    EXPECT_EQ(L.creator->points, std::vector<Vec3>{kCreatorPos});
    // Released short of the finish: rejected, drawing open again.
    L.Frame(false, {-3, 0, 3});
    EXPECT_TRUE(L.creator->points.empty());
    EXPECT_TRUE(L.creator->canAddPoints());
    EXPECT_TRUE(L.creator->canCall);
    EXPECT_TRUE(L.accepted.empty());
}

TEST(MovementPathCreator, WallTintsTheLinesOwnMaterialForOneFrame) {
    MovementLevel L({});
    ink::Material* shared = L.creator->pathMAT.get();
    const ink::Color authored = shared->color();
    for (auto& p : MovementLevel::Line(kStart, {4, 0, -2})) L.Frame(true, p);
    auto drawn = L.line->positions;
    ASSERT_GT(drawn.size(), 3u);
    EXPECT_EQ(L.line->sharedMaterial(), shared);

    L.Frame(true, {4, 0, 0});  // onto the wall
    EXPECT_EQ(L.creator->points, std::vector<Vec3>{kCreatorPos});
    ASSERT_TRUE(L.line->hasOwnMaterial());
    EXPECT_NE(L.line->sharedMaterial(), shared);
    EXPECT_EQ(L.line->sharedMaterial()->color(), (ink::Color{1, 0, 0, 1}));
    EXPECT_EQ(shared->color(), authored);
    // The line is not re-fed by the collapse: it keeps what was drawn, wall hit included.
    ASSERT_EQ(L.line->positions.size(), drawn.size() + 1);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), L.line->positions.begin()));

    L.Frame(true, {4, 0, 0.5f});
    EXPECT_EQ(L.line->sharedMaterial(), shared);
}

// Releases that are not accepted: nothing starts, the line is cleared.
TEST(MovementPathCreator, RejectedStrokesLeaveTheLevelWaiting) {
    struct Case {
        const char* name;
        std::vector<Vec3> stroke;
        Vec3 creatorAt;
    } cases[] = {
        {"tap in the start area", {kStart}, kCreatorPos},
        {"tap on the floor", {{-3, 0, 0}}, kCreatorPos},
        {"released short of the finish", MovementLevel::Line(kStart, {0, 0, 3}), kCreatorPos},
        {"begins at the finish, own position outside the start", MovementLevel::Line(kFinish, kStart), {0, 0.3f, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovementLevel::Options o;
        o.creatorAt = c.creatorAt;
        MovementLevel L(o);
        L.Stroke(c.stroke);
        EXPECT_TRUE(L.accepted.empty());
        EXPECT_TRUE(L.creator->points.empty());
        EXPECT_EQ(L.line->positionCount(), 0);
        EXPECT_TRUE(L.creator->canCall);
        EXPECT_FALSE(L.creator->isGameStarted());
        EXPECT_EQ(L.creator->hintShows, 1);
        L.e.Step();
        EXPECT_EQ(L.player->gameState, GameState::NotStart);
    }
}

// A collapsed tap leaves the own position alone in the list; where that lies in both
// areas the release resets without a hint.
TEST(MovementPathCreator, OnePointInsideBothAreasResetsSilently) {
    MovementLevel::Options o;
    o.finishAt = {0, 0, -6};  // overlapping the start area around the own position
    MovementLevel L(o);
    L.Stroke({{-3, 0, 0}});
    EXPECT_TRUE(L.accepted.empty());
    EXPECT_TRUE(L.creator->points.empty());
    EXPECT_TRUE(L.creator->canCall);
    EXPECT_EQ(L.creator->hintShows, 0);
}

// Spacing and jumps measured from the raw hit to the stored, lifted last point.
TEST(MovementPathCreator, SpacingAndJumpLimitsAreExact) {
    MovementLevel::Options o;
    o.scripted = true;
    o.startSize = {30, 4, 30};  // the whole test stays inside the start area
    o.finishAt = {0, 0, 14};
    const float lifted = 0.0f + 0.3f;  // the stored height of a floor hit
    struct Case {
        float dx;
        bool taken;
    } cases[] = {{0.5f, false}, {std::nextafter(0.5f, 1.0f), true}, {0.3f, false},
                 {9.0f, true},  {std::nextafter(9.0f, 10.0f), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        MovementLevel L(o);
        L.ScriptedFrame(true, Vec3{0, 0, -7});
        ASSERT_EQ(L.creator->points, std::vector<Vec3>{Vec3(0, lifted, -7)});
        L.ScriptedFrame(true, Vec3{c.dx, lifted, -7});
        EXPECT_EQ(L.creator->points.size(), c.taken ? 2u : 1u);
    }
}

// The wall stands at x 3..5, z -1..1. A finger that moves further in one frame than the
// wall is thick lands on either side of it; the line between those frames still collapses
// the stroke, at every speed and wherever the frames fall. Lines that pass beside the wall,
// or stop short of it, keep drawing.
TEST(MovementPathCreator, AStrokeThatJumpsAWallCollapses) {
    MovementLevel::Options o;
    o.scripted = true;
    o.startSize = {30, 4, 30};  // only the wall can stop these strokes
    o.finishAt = {0, 0, 14};
    int collapsed = 0, strokes = 0;
    for (float speed = 0.3f; speed <= 3.0f + 1e-4f; speed += 0.1f) {
        for (float phase : {0.0f, 0.37f, 0.71f}) {
            SCOPED_TRACE(testing::Message() << "speed " << speed << " phase " << phase);
            MovementLevel L(o);
            ++strokes;
            bool down = false;
            for (float z = -4 + phase * speed; z <= 4; z += speed) {
                L.ScriptedFrame(true, Vec3{4.2f, 0, z});
                down = true;
            }
            ASSERT_TRUE(down);
            if (L.creator->points == std::vector<Vec3>{kCreatorPos} && !L.creator->canAddPoints()) ++collapsed;
        }
    }
    EXPECT_EQ(collapsed, strokes);

    struct Clear {
        const char* name;
        Vec3 from, to;
    } clear[] = {{"beside the wall", {5.2f, 0, -4}, {5.2f, 0, 4}},
                 {"short of it", {4, 0, -4}, {4, 0, -1.1f}},
                 {"past its corner", {2.4f, 0, -2}, {2.9f, 0, -1.05f}}};
    for (const auto& c : clear) {
        SCOPED_TRACE(c.name);
        MovementLevel L(o);
        L.ScriptedFrame(true, c.from);
        L.ScriptedFrame(true, c.to);
        EXPECT_TRUE(L.creator->canAddPoints());
        EXPECT_EQ(L.creator->points.size(), 2u);
    }
}

// Each stroke that is not taken tells the player why, once; what is accepted does not
// change.
TEST(MovementPathCreator, ARejectedStrokeSaysWhyOnce) {
    using F = StrokeFault;
    struct Case {
        const char* name;
        std::vector<Vec3> waypoints;
        std::vector<F> told;
        bool accepted;
    } cases[] = {
        {"begins outside the start", {{-3, 0, -2}, {-3, 0, 3}}, {F::StartMissed}, false},
        {"crosses the wall", {kStart, {4, 0, -2}, {4, 0, 0}, {4, 0, 3}}, {F::WallTouched}, false},
        {"stops short of the finish", {kStart, {0, 0, -2}}, {F::FinishMissed}, false},
        {"a tap on the start", {kStart}, {F::FinishMissed}, false},
        {"start to finish", {kStart, kFinish}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovementLevel::Options o;
        o.creatorAt = {8, 0.3f, -7};  // outside the start: a collapsed stroke never becomes a path
        MovementLevel L(o);
        std::vector<Vec3> stroke;
        for (size_t i = 0; i + 1 < c.waypoints.size(); ++i)
            for (auto& p : MovementLevel::Line(c.waypoints[i], c.waypoints[i + 1])) stroke.push_back(p);
        if (stroke.empty()) stroke = c.waypoints;
        L.Stroke(stroke);
        EXPECT_EQ(L.creator->faults, c.told);
        EXPECT_EQ(L.accepted.size(), c.accepted ? 1u : 0u);
    }

}

TEST(MovementPathCreator, AJumpIsIgnoredForTheWholeFrame) {
    MovementLevel::Options o;
    o.scripted = true;
    MovementLevel L(o);
    L.ScriptedFrame(true, Vec3{0, 0, -7});
    L.ScriptedFrame(true, Vec3{0, 0, -3});
    ASSERT_EQ(L.creator->points.size(), 2u);
    L.ScriptedFrame(true, Vec3{0, 0, 7});  // 10 away, inside the finish area
    EXPECT_EQ(L.creator->points.size(), 2u);
    EXPECT_TRUE(L.creator->canAddPoints());
    L.ScriptedFrame(true, Vec3{0, 0, 5});  // back within 9 of the old last point
    EXPECT_EQ(L.creator->points.size(), 3u);
    L.ScriptedFrame(true, std::nullopt);   // the ray meets nothing
    EXPECT_EQ(L.creator->points.size(), 3u);
    L.ScriptedFrame(true, Vec3{0, 0, 7});  // a point, then the finish twice
    EXPECT_EQ(L.creator->points.size(), 6u);
    EXPECT_FALSE(L.creator->canAddPoints());
}

// The countdown after acceptance: one tick a second, poop on even values, a loss on
// the tick after the limit has run out.
TEST(MovementPathCreator, TimeLimitCountsDownAndLoses) {
    struct Case {
        float limit;
        float loseAt;
        std::vector<float> poops;
    } cases[] = {{10, 11, {8, 6, 4, 2, 0}}, {3, 4, {2, 0}}, {2.5f, 4, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        MovementLevel::Options o;
        o.scripted = true;
        MovementLevel L(o);
        L.e.CreateObject("Effects")->AddComponent<EffectManager>();
        L.mapElement->timeLimit = c.limit;
        std::vector<float> poops;
        L.e.log.AddSink([&](ink::LogLevel, const std::string& line) {
            if (line.find("cute_poop") != std::string::npos) poops.push_back(L.mapElement->timeLimit);
        });
        for (Vec3 p : {Vec3{0, 0, -7}, Vec3{0, 0, 0}, kFinish}) L.ScriptedFrame(true, p);
        L.ScriptedFrame(false, kFinish);
        ASSERT_EQ(L.accepted.size(), 1u);
        float t0 = L.e.time.time;
        float lostAt = -1;
        while (L.e.time.time - t0 < c.loseAt + 2 && lostAt < 0) {
            L.e.Step();
            if (L.player->playerState == PlayerState::Lose) lostAt = L.e.time.time - t0;
        }
        EXPECT_NEAR(lostAt, c.loseAt, 0.05f);
        EXPECT_EQ(poops, c.poops);
        EXPECT_FALSE(L.creator->IsInvoking());
    }
}

TEST(MovementPathCreator, AWinStopsTheCountdownWithoutLosing) {
    MovementLevel::Options o;
    o.scripted = true;
    MovementLevel L(o);
    for (Vec3 p : {Vec3{0, 0, -7}, Vec3{0, 0, 0}, kFinish}) L.ScriptedFrame(true, p);
    L.ScriptedFrame(false, kFinish);
    L.e.RunSeconds(4.5f);
    EXPECT_FLOAT_EQ(L.mapElement->timeLimit, 6);
    L.player->playerState = PlayerState::Win;
    L.e.RunSeconds(10);
    EXPECT_EQ(L.player->playerState, PlayerState::Win);
    EXPECT_FLOAT_EQ(L.mapElement->timeLimit, 6);
    EXPECT_FALSE(L.creator->IsInvoking());
}

// The sixth point of a stroke leaves the main screen for the in-game screen, and every
// later frame of the stroke in which the ray hits asks again.
TEST(MovementPathCreator, SixthPointSwitchesToTheInGameScreen) {
    MovementLevel::Options o;
    o.scripted = true;
    MovementLevel L(o);
    ink::Object* inGame = L.e.CreateObject("InGameScreen");
    auto* screen = inGame->AddComponent<InGameScreen>();
    inGame->SetActive(false);
    auto* gui = L.e.CreateObject("Gui")->AddComponent<GuiManager>();
    gui->inGameScreen_ = screen;
    L.e.Step();
    gui->SetInMainScreen(false);  // drawing is open, the in-game screen not yet shown
    ASSERT_FALSE(inGame->activeSelf());

    for (int i = 0; i < 5; ++i) L.ScriptedFrame(true, Vec3{0, 0, -7.0f + float(i)});
    EXPECT_EQ(L.creator->points.size(), 5u);
    EXPECT_FALSE(inGame->activeSelf());
    EXPECT_EQ(L.creator->hintHides, 0);

    L.ScriptedFrame(true, Vec3{0, 0, -2});
    EXPECT_EQ(L.creator->points.size(), 6u);
    EXPECT_TRUE(inGame->activeSelf());
    EXPECT_EQ(L.creator->hintHides, 1);

    L.ScriptedFrame(true, Vec3{0, 0, -2});  // no new point, the ray still hits
    EXPECT_EQ(L.creator->hintHides, 2);
    L.ScriptedFrame(true, std::nullopt);    // the ray meets nothing
    EXPECT_EQ(L.creator->hintHides, 2);
}

TEST(MovementPathCreator, NothingIsDrawnOnTheMainScreen) {
    MovementLevel L({});
    auto* gui = L.e.CreateObject("Gui")->AddComponent<GuiManager>();
    L.e.Step();
    gui->SetInMainScreen(true);
    L.Stroke(MovementLevel::Line(kStart, kFinish));
    EXPECT_TRUE(L.accepted.empty());
    EXPECT_EQ(L.creator->points, std::vector<Vec3>{kCreatorPos});
    EXPECT_EQ(L.creator->hintShows, 0);
    EXPECT_TRUE(L.mapElement->BalloonMovement);
}

// The app losing focus in the middle of a stroke: the stroke is dropped as if it never
// began (no path, no fault told, the hints button back), and the finger still on the
// glass when the app comes back does not go on drawing it.
TEST(MovementPathCreator, LosingFocusMidStrokeDropsTheStrokeCleanly) {
    MovementLevel L({});
    auto line = MovementLevel::Line(kStart, kFinish);
    size_t half = line.size() / 2;
    for (size_t i = 0; i < half; ++i) L.Frame(true, line[i]);
    ASSERT_GT(L.creator->points.size(), 5u);
    EXPECT_FALSE(L.mapElement->BalloonMovement);

    L.e.OnAppEvent(ink::AppEvent::FocusLost);
    EXPECT_TRUE(L.creator->points.empty());
    EXPECT_EQ(L.line->positions.size(), 0u);
    EXPECT_FALSE(L.creator->stroking());
    EXPECT_TRUE(L.creator->canAddPoints());
    EXPECT_TRUE(L.creator->canCall);
    EXPECT_TRUE(L.mapElement->BalloonMovement);
    EXPECT_EQ(L.creator->hintShows, 1);
    EXPECT_TRUE(L.creator->faults.empty()) << "nothing was wrong with the stroke";

    L.e.OnAppEvent(ink::AppEvent::FocusGained);
    // The finger was still down and moves on to the finish: that is not a stroke.
    for (size_t i = half; i < line.size(); ++i) L.Frame(true, line[i]);
    L.Frame(false, kFinish);
    EXPECT_TRUE(L.accepted.empty());
    EXPECT_EQ(L.player->gameState, GameState::NotStart);

    // A new stroke after coming back is drawn and taken as usual.
    L.Stroke(line);
    ASSERT_EQ(L.accepted.size(), 1u);
}

// An accepted path is not a stroke: the walk keeps it through a pause.
TEST(MovementPathCreator, AnAcceptedPathOutlastsAPause) {
    MovementLevel L({});
    L.Stroke(MovementLevel::Line(kStart, kFinish));
    ASSERT_EQ(L.accepted.size(), 1u);
    auto path = L.creator->points;
    L.e.NotifyBackground();
    L.e.NotifyForeground();
    EXPECT_EQ(L.creator->points, path);
    EXPECT_FALSE(L.creator->canCall);
}

// Touches reach the game through the engine's pointer tracker, as the window sends them.
// A second finger on the glass during a stroke draws nothing, moves nothing and lifts
// nothing: the stroke is the first finger's, point for point, and is still accepted.
TEST(MovementPathCreator, ASecondFingerLeavesTheStrokeUnchanged) {
    using Touch = std::function<void(ink::PointerTracker&, size_t frame, MovementLevel&)>;
    auto line = MovementLevel::Line(kStart, kFinish);
    const size_t n = line.size();
    // One stroke by finger 7 over `line`, `other` adding events each frame.
    auto stroke = [&](const Touch& other) {
        auto L = std::make_unique<MovementLevel>(MovementLevel::Options{});
        for (size_t i = 0; i <= n; ++i) {
            ink::PointerTracker& t = L->e.pointer;
            t.BeginFrame();
            ink::Vec2 at = L->Screen(line[std::min(i, n - 1)]);
            if (i == 0) t.FingerDown(7, at);
            else if (i < n) t.FingerMove(7, at);
            else t.FingerUp(7, at);
            if (other) other(t, i, *L);
            t.EndFrame(L->e.input);
            L->e.Step();
        }
        return L;
    };
    auto reference = stroke(nullptr);
    ASSERT_EQ(reference->accepted.size(), 1u);

    const ink::Vec3 aside{3, 0, 2}, farAside{-3, 0, -2};
    struct Case {
        const char* what;
        Touch other;
    } cases[] = {
        {"down, across the map and up mid-stroke",
         [&](ink::PointerTracker& t, size_t i, MovementLevel& L) {
             float k = float(i) / float(n);
             ink::Vec3 w = ink::Lerp(aside, farAside, k);
             if (i == 2) t.FingerDown(8, L.Screen(w));
             else if (i > 2 && i < n / 2) t.FingerMove(8, L.Screen(w));
             else if (i == n / 2) t.FingerUp(8, L.Screen(w));
         }},
        {"down and up within one frame (a tap)",
         [&](ink::PointerTracker& t, size_t i, MovementLevel& L) {
             if (i == n / 3) {
                 t.FingerDown(8, L.Screen(aside));
                 t.FingerUp(8, L.Screen(aside));
             }
         }},
        {"down before the first finger's last move, held past its lift",
         [&](ink::PointerTracker& t, size_t i, MovementLevel& L) {
             if (i == n - 2) t.FingerDown(8, L.Screen(aside));
             else if (i >= n - 1) t.FingerMove(8, L.Screen(farAside));
         }},
        {"two more fingers, lifted in the first's frame",
         [&](ink::PointerTracker& t, size_t i, MovementLevel& L) {
             if (i == 1) {
                 t.FingerDown(8, L.Screen(aside));
                 t.FingerDown(9, L.Screen(farAside));
             } else if (i < n) {
                 t.FingerMove(9, L.Screen(ink::Lerp(farAside, aside, float(i) / float(n))));
             } else {
                 t.FingerUp(8, L.Screen(aside));
                 t.FingerUp(9, L.Screen(aside));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto L = stroke(c.other);
        ASSERT_EQ(L->accepted.size(), 1u);
        EXPECT_EQ(L->accepted[0], reference->accepted[0]);
        EXPECT_EQ(L->creator->points, reference->creator->points);
        EXPECT_EQ(L->player->gameState, GameState::Started);
        EXPECT_TRUE(L->creator->faults.empty());
        // A finger still left on the glass is not the pointer: nothing is held.
        L->e.Step();
        EXPECT_FALSE(L->e.input.held);
    }
}
