// Following the path: the walk to the finish, the state decided every frame, the walk
// animation value, and MoveTo holding the walk.
#include <gtest/gtest.h>

#include <cmath>

#include "movement_level.h"

using namespace inkway;
using namespace inkway::test;
using ink::Vec3;

namespace {

// Height is left out, so a path point at y 0.3 can count as reached by a character that stays at y
// 0.
float HorizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The tests below dereference L.mover without a check, so they build their levels from these
// options.
MovementLevel::Options WithMover() {
    MovementLevel::Options o;
    o.withMover = true;
    return o;
}

// Runs frames while the character is still walking its path (bounded).
void WalkToTheEnd(MovementLevel& L, float maxSeconds = 20) {
    // The bound counts simulated time: 20 s in steps of 1/60 is about 1200 frames. The loop ends
    // in the same way on an empty path and on the bound, so a caller has to check pathPoints
    // afterwards to know which it was.
    for (float t = 0; t < maxSeconds && !L.mover->pathPoints.empty(); t += 1.0f / 60) L.e.Step();
}

}  // namespace

TEST(MovementPathMover, WalksTheDrawnPathAndStopsNearTheFinish) {
    MovementLevel L(WithMover());
    // Well above the 20 s that WalkToTheEnd may run.
    L.mapElement->timeLimit = 100;
    L.Stroke(MovementLevel::Line(kStart, kFinish));
    ASSERT_EQ(L.accepted.size(), 1u);
    L.e.Step();
    EXPECT_EQ(L.player->playerState, PlayerState::Run);
    L.e.RunFrames(10);
    EXPECT_FLOAT_EQ(L.mover->walkValue(), 1);  // moving at full speed
    WalkToTheEnd(L);
    ASSERT_TRUE(L.mover->pathPoints.empty());
    // The two bounds form a ring around the finish: closer than sqrt(0.1), about 0.316, but
    // farther than 0.2. The walk therefore ends as soon as the finish is within reach, not on the
    // point itself.
    EXPECT_LT(HorizontalDistance(L.player->transform().position(), kFinish), std::sqrt(0.1f));
    EXPECT_GT(HorizontalDistance(L.player->transform().position(), kFinish), 0.2f);
    // No finish line was crossed: the walk ends in a loss, the line still shown.
    L.e.Step();
    EXPECT_EQ(L.player->playerState, PlayerState::Lose);
    EXPECT_TRUE(L.line->object().activeSelf());
}

TEST(MovementPathMover, OnePointThenFinishTwiceWalksToTheFinish) {
    MovementLevel L(WithMover());
    const Vec3 p{1, 0.3f, -6};
    L.mapElement->timeLimit = 100;
    // Invoking the event directly skips the stroke, so the mover gets exactly these points,
    // including the repeated finish, which must not leave the walk stuck on a leg of zero length.
    // The started state is then set by hand.
    L.creator->OnNewPathCreated.Invoke({p, kFinish, kFinish});
    L.player->gameState = GameState::Started;
    // Only x and z steer: the points' heights neither slow nor tilt the character.
    bool passedP = false;
    for (int i = 0; i < 60 * 20 && !L.mover->pathPoints.empty(); ++i) {
        L.e.Step();
        // The flag latches, because the character has long left p by the time the loop ends and
        // its final position could not show that it went there.
        if (HorizontalDistance(L.player->transform().position(), p) < std::sqrt(0.1f)) passedP = true;
        EXPECT_NEAR(L.player->transform().position().y, 0, 1e-4);
    }
    EXPECT_TRUE(passedP);
    EXPECT_LT(HorizontalDistance(L.player->transform().position(), kFinish), std::sqrt(0.1f));
    // The y part of the turned up vector is the cosine of the tilt, so a tolerance of 1e-3 allows
    // about 2.6 degrees.
    Vec3 up = L.player->transform().rotation() * Vec3::Up();
    EXPECT_NEAR(up.y, 1, 1e-3);
}

// The state decided from what is left of the path.
TEST(MovementPathMover, CheckStateDecisions) {
    // How the rows resolve: with points left the state is Run, started or not. With none left, a
    // crossed finish line decides first, Win or Lose by the toilet, and even zero health does not
    // undo the win. Without a crossing, zero health loses and hides the line, a started game loses
    // with the line still shown, and a game not started stays Idle.
    struct Case {
        const char* name;
        bool pointsLeft;
        float health;
        GameState game;
        LevelState level;
        bool toiletOpen;
        PlayerState expected;
        bool lineHidden;
    } cases[] = {
        {"points left", true, 1, GameState::Started, LevelState::NotPass, true, PlayerState::Run, false},
        {"points left, not started", true, 1, GameState::NotStart, LevelState::NotPass, true, PlayerState::Run, false},
        {"path ran out before the finish line", false, 1, GameState::Started, LevelState::NotPass, true, PlayerState::Lose, false},
        {"no path yet", false, 1, GameState::NotStart, LevelState::NotPass, true, PlayerState::Idle, false},
        {"finish line crossed, toilet open", false, 1, GameState::Started, LevelState::Pass, true, PlayerState::Win, true},
        {"finish line crossed, toilet closed", false, 1, GameState::Started, LevelState::Pass, false, PlayerState::Lose, true},
        {"no health left", false, 0, GameState::NotStart, LevelState::NotPass, true, PlayerState::Lose, true},
        {"no health left, crossed, open", false, 0, GameState::Started, LevelState::Pass, true, PlayerState::Win, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level for each row, so a line hidden or a character turned by one decision
        // cannot carry over into the next.
        MovementLevel L(WithMover());
        L.mover->pathPoints.clear();
        if (c.pointsLeft) L.mover->pathPoints.push_back({0, 0, 3});
        L.player->currentHealth = c.health;
        L.player->gameState = c.game;
        L.player->levelState = c.level;
        L.mapElement->isOpenToilet = c.toiletOpen;
        // Facing sideways first gives the forward vector a z of 0, so the -1 expected below can
        // come only from checkState.
        L.player->transform().SetRotation(ink::Quat::Euler(0, 90, 0));
        // Called directly, with no frame run, so no movement can use up the single point before
        // the decision is made.
        L.mover->checkState();
        EXPECT_EQ(L.player->playerState, c.expected);
        EXPECT_EQ(!L.line->object().activeSelf(), c.lineHidden);
        if (c.lineHidden) {  // the end decision turns the character to the camera
            Vec3 fwd = L.player->transform().rotation() * Vec3::Forward();
            EXPECT_NEAR(fwd.z, -1, 1e-4);
        }
    }
}

TEST(MovementPathMover, WalkValueFollowsTheCarriedItem) {
    // The hammer takes precedence: with both items held the value is 2, not the dumbbell's 3.
    // Either value also needs the Run state, canMove and Alive; failing one of them gives 0.
    struct Case {
        bool hammer, dumbbell;
        PlayerState state;
        bool canMove, alive;
        float expected;
    } cases[] = {
        {true, false, PlayerState::Run, true, true, 2},   {true, true, PlayerState::Run, true, true, 2},
        {true, false, PlayerState::Win, true, true, 0},   {true, true, PlayerState::Win, true, true, 0},
        {false, true, PlayerState::Run, true, true, 3},   {false, true, PlayerState::Win, true, true, 0},
        {true, false, PlayerState::Run, false, true, 0},  {false, true, PlayerState::Run, true, false, 0},
        {false, false, PlayerState::Run, true, true, 0},  // standing still
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hammer << c.dumbbell << int(c.state) << c.canMove << c.alive);
        MovementLevel L(WithMover());
        L.mapElement->isHoldHammer = c.hammer;
        L.mapElement->isHoldDumbbell = c.dumbbell;
        L.player->playerState = c.state;
        L.mover->canMove = c.canMove;
        L.player->Alive = c.alive;
        // No frame has run, so the character has no speed yet and the row without an item gives 0.
        // The first test sees 1 for the same empty hands at full speed.
        EXPECT_FLOAT_EQ(L.mover->WalkValue(), c.expected);
    }
}

TEST(MovementPathMover, MoveToHoldsTheWalkUntilItArrives) {
    MovementLevel L(WithMover());
    L.mapElement->timeLimit = 100;
    L.Stroke(MovementLevel::Line(kStart, kFinish));
    ASSERT_EQ(L.accepted.size(), 1u);
    // Half a second of walking, so the hold below interrupts a walk already under way.
    L.e.RunFrames(30);
    size_t left = L.mover->pathPoints.size();
    auto target = L.mover->target();
    // The target is dereferenced at the end of the test, so an empty one has to stop the test
    // here.
    ASSERT_TRUE(target);

    const Vec3 spot{2, 0, -4};
    int done = 0;
    // The slide lasts 0.2 s, or 12 frames at 60 per second. The 9 frames checked below, 0.15 s,
    // therefore fall inside it.
    L.mover->MoveTo(spot, Vec3::Right(), 0.2f, [&] { ++done; });
    EXPECT_FALSE(L.mover->canMove);
    Vec3 fwd = L.player->transform().rotation() * Vec3::Forward();
    // No frame has run since the call: the turn is immediate and only the move takes time.
    EXPECT_NEAR(fwd.x, 1, 1e-4);
    for (int i = 0; i < 9; ++i) {
        L.e.Step();
        EXPECT_EQ(L.mover->pathPoints.size(), left);  // not advanced
        // The character is sliding, yet the value is 0 because canMove is false, as in the table
        // of the test above.
        EXPECT_EQ(L.mover->walkValue(), 0);
        EXPECT_EQ(L.player->playerState, PlayerState::Run);  // still decided every frame
    }
    for (int i = 0; i < 30 && !done; ++i) L.e.Step();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(L.mover->canMove);
    L.e.Step();  // the body takes the tween's last move in the next physics step
    EXPECT_LT(HorizontalDistance(L.player->transform().position(), spot), 0.05f);
    // Walking resumes toward the same target.
    L.e.RunFrames(30);
    // Measured from the spot where the slide ended: 30 frames of walking must bring the character
    // more than 0.5 closer to the target it had before the hold.
    EXPECT_LT(HorizontalDistance(L.player->transform().position(), *target),
              HorizontalDistance(spot, *target) - 0.5f);
}

TEST(MovementPathMover, ACapturedCharacterNeverWalksAgain) {
    MovementLevel L(WithMover());
    L.mapElement->timeLimit = 100;
    L.Stroke(MovementLevel::Line(kStart, kFinish));
    L.e.RunFrames(30);
    const Vec3 spot{1, 0, -3};
    L.player->CharacterInTarget(spot, Vec3::Left());
    L.e.RunSeconds(2);
    // Movement is still allowed, points remain and the state is still Run, so none of these shows
    // that the character is held. Its position after two seconds is what proves it.
    EXPECT_TRUE(L.mover->canMove);
    EXPECT_FALSE(L.mover->pathPoints.empty());
    EXPECT_EQ(L.player->playerState, PlayerState::Run);
    EXPECT_LT(HorizontalDistance(L.player->transform().position(), spot), 1e-3);
}
