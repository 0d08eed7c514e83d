// Animation controllers: triggers, damped floats, clip events, cross-fades, poses,
// the simple Animation component and authoring errors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/scene/template.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// Receives clip events as the game's event stubs do.
class EventProbe : public Component {
    INK_COMPONENT(EventProbe, Component)
public:
    // Holds the calls in the order they arrive, as function name and integer. The two handlers
    // that take no argument store 0, so only OnGetDamage entries carry a value that came from a
    // clip.
    std::vector<std::pair<std::string, int>> got;
    static void Describe(auto& t) {
        // These strings are what a clip's "function" field refers to, so a handler renamed here
        // must be renamed in the JSON below as well.
        t.method("OnGetDamage", &EventProbe::OnGetDamage);
        t.method("OnEnterAttack", &EventProbe::OnEnterAttack);
        t.method("OnEnterHit", &EventProbe::OnEnterHit);
    }
    void OnGetDamage(int n) { got.emplace_back("OnGetDamage", n); }
    void OnEnterAttack() { got.emplace_back("OnEnterAttack", 0); }
    void OnEnterHit() { got.emplace_back("OnEnterHit", 0); }
    int Count(const std::string& n) const {
        int c = 0;
        for (auto& g : got) c += g.first == n;
        return c;
    }
};
INK_REGISTER(EventProbe)

const char* kIdle = R"({"length": 1, "loop": true,
  "curves": [{"path": "Body/Arm", "rotation": [[0, [0, 0, 0]], [0.5, [90, 0, 0]], [1, [0, 0, 0]]]}]})";
// The event lies at 0.25 s, mid-loop and away from the wrap at 0.5 s, and 7 is the integer the
// loop test expects in each delivery.
const char* kSwing = R"({"length": 0.5, "loop": true,
  "curves": [{"path": "Body/Arm", "position": [[0, [0, 0, 0]], [0.5, [0, 2, 0]]]}],
  "events": [{"time": 0.25, "function": "OnGetDamage", "int": 7}]})";
// An event at time 0 is due as soon as the state is entered, so its count equals the number of
// times the Attack state was entered. The same holds for the Hit clip below.
const char* kAttack = R"({"length": 0.4, "events": [{"time": 0, "function": "OnEnterAttack"}]})";
const char* kHit = R"({"length": 0.3, "events": [{"time": 0, "function": "OnEnterHit"}]})";

// Idle's own transition and the any-state one both need the Attack trigger, and the second also
// needs Hurt; that overlap is what the trigger test uses. Swing has no way out of its own, so the
// loop test can stay in it. No transition leads to Victory, which leaves CrossFade as the way to
// reach it.
const char* kController = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Attack", "type": "trigger"},
                 {"name": "Hurt", "type": "bool"}],
  "layers": [{"name": "Base", "default": "Idle", "states": [
    {"name": "Idle", "clip": "anim/idle.json", "tags": ["Movement"], "transitions": [
      {"to": "Attack", "duration": 0, "conditions": [{"parameter": "Attack", "mode": "if"}]},
      {"to": "Swing", "duration": 0.1, "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]}]},
    {"name": "Swing", "clip": "anim/swing.json", "tags": ["Movement"]},
    {"name": "Attack", "clip": "anim/attack.json", "tags": ["Attack"], "transitions": [
      {"to": "Idle", "exitTime": 1, "duration": 0}]},
    {"name": "Hit", "clip": "anim/hit.json", "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0}]},
    {"name": "Victory", "tags": ["Win"]}],
   "anyState": [{"to": "Hit", "duration": 0, "conditions": [{"parameter": "Hurt", "mode": "if"}, {"parameter": "Attack", "mode": "if"}]}]}]})";

// The Arm rests at (0, 1, 0) and Idle has no position curve, so the pose test can tell an
// untouched channel from one reset to zero.
const char* kModel = R"({"object": {"name": "Model", "components": [
    {"type": "Animator", "controller": "anim/guard.json"}, {"type": "EventProbe"}],
  "children": [{"name": "Body", "children": [{"name": "Arm", "position": [0, 1, 0]}]}]}})";

struct Anim : ::testing::Test {
    test::TempAssets files;
    std::unique_ptr<Engine> e;
    Object* model = nullptr;
    Animator* an = nullptr;
    EventProbe* probe = nullptr;

    // Writes a complete set of good files before Make loads them. The authoring-error test calls
    // it again for each case to undo the file the previous case broke.
    void SetUp() override {
        files.Write("anim/idle.json", kIdle);
        files.Write("anim/swing.json", kSwing);
        files.Write("anim/attack.json", kAttack);
        files.Write("anim/hit.json", kHit);
        files.Write("anim/guard.json", kController);
        files.Write("model.json", kModel);
        Make();
    }
    // Builds a new engine over the files as they are now; the assignment to e destroys the old
    // engine and its objects. If loading throws, e is already the new engine but model, an and
    // probe still hold their former values, so they must not be used until a later Make succeeds.
    void Make() {
        EngineDef d = test::QuietDef();
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
        model = e->Instantiate(*e->assets.Load<Template>("model.json"));
        an = model->GetComponent<Animator>();
        probe = model->GetComponent<EventProbe>();
    }
    Transform& Arm() { return *model->transform().Find("Body/Arm"); }
    // Returns the message of the load error, or an empty string when the model loaded. Only
    // ContentError is caught; another kind of exception leaves this function and fails the test.
    std::string LoadError() {
        try {
            Make();
        } catch (const ContentError& ex) {
            return ex.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(Anim, TriggerFiresExactlyOneTransitionAndIsConsumed) {
    e->RunFrames(3);
    an->SetTrigger("Attack");
    EXPECT_TRUE(an->IsTriggerSet("Attack"));
    e->RunFrames(1);
    EXPECT_TRUE(an->GetCurrentStateInfo().IsName("Attack"));
    EXPECT_FALSE(an->IsTriggerSet("Attack"));
    // Attack lasts 0.4 s and leaves at exit time 1, so two seconds also give a trigger that was
    // not consumed ample time to fire again.
    e->RunSeconds(2);  // back to Idle after the clip; the trigger does not fire again
    EXPECT_TRUE(an->GetCurrentStateInfo().IsName("Idle"));
    EXPECT_EQ(probe->Count("OnEnterAttack"), 1);

    // Two transitions wait on the trigger: the any-state one is checked first and
    // takes it, so the state's own transition does not also fire afterwards.
    an->SetBool("Hurt", true);
    an->SetTrigger("Attack");
    e->RunFrames(1);
    an->SetBool("Hurt", false);
    // Hit returns to Idle after 0.3 s. Had the trigger outlived the any-state transition, Idle
    // would then enter Attack and raise its count to 2.
    e->RunSeconds(2);
    EXPECT_EQ(probe->Count("OnEnterHit"), 1);
    EXPECT_EQ(probe->Count("OnEnterAttack"), 1);
}

TEST_F(Anim, DampedFloatApproachesItsTargetAtTheDampingRate) {
    for (float damp : {0.1f, 0.25f, 0.5f}) {
        SCOPED_TRACE(damp);
        // The undamped call puts the value back to 0, so each damping time starts from the same
        // gap of 1.
        an->SetFloat("Speed", 0);
        const float dt = 1.0f / 60;
        float prev = 0;
        // Gives 6, 15 and 30 frames for the three damping times. Rounding matters because the
        // float quotient can fall just below the whole number, and truncation would then lose a
        // frame.
        int frames = int(std::lround(damp / dt));
        for (int i = 0; i < frames; ++i) {
            an->SetFloat("Speed", 1, damp, dt);
            float v = an->GetFloat("Speed");
            EXPECT_GE(v, prev);  // steadily towards the target, never past it
            EXPECT_LE(v, 1.0f);
            prev = v;
        }
        // A critically damped spring with omega = 2 / damp: after one damping time
        // the remaining gap is (1 + 2) e^-2 of the start.
        EXPECT_NEAR(1 - an->GetFloat("Speed"), 3 * std::exp(-2.0f), 0.02f);
        // With the first loop this makes six damping times, where the ideal spring has a gap of 13
        // e^-12, about 0.00008, well inside the tolerance.
        for (int i = 0; i < frames * 5; ++i) an->SetFloat("Speed", 1, damp, dt);
        EXPECT_NEAR(an->GetFloat("Speed"), 1.0f, 2e-3f);
    }
    an->SetFloat("Speed", 3, 0, 0.016f);  // no damping: at once
    EXPECT_EQ(an->GetFloat("Speed"), 3.0f);
}

TEST_F(Anim, ClipEventFiresOncePerLoopWithItsInteger) {
    an->SetFloat("Speed", 1);
    e->RunFrames(1);  // Idle -> Swing starts
    // Outlasts the 0.1 s blend, so Swing is the current state and no longer just the next one.
    e->RunSeconds(0.2f);
    ASSERT_TRUE(an->GetCurrentStateInfo().IsName("Swing"));
    // Drops whatever was delivered during the set-up, so that only the measured span is counted.
    probe->got.clear();
    float start = an->GetCurrentStateInfo().normalizedTime * 0.5f;
    e->RunSeconds(2.0f);
    // Both readings are turned into seconds with the 0.5 s clip length, which needs normalizedTime
    // to go on counting past 1. With a start of 0.2 s and an end of 2.2 s the floors below are -1
    // and 3, which makes 4 passes.
    float end = an->GetCurrentStateInfo().normalizedTime * 0.5f;
    // One event per pass through 0.25 s of the 0.5 s loop.
    int expected = int(std::floor((end - 0.25f) / 0.5f)) - int(std::floor((start - 0.25f) / 0.5f));
    EXPECT_EQ(expected, 4);
    ASSERT_EQ(probe->Count("OnGetDamage"), expected);
    for (auto& g : probe->got) EXPECT_EQ(g.second, 7);
    // A long frame that spans two passes delivers two events, not one.
    probe->got.clear();
    // One second is two whole loops, so it crosses 0.25 s twice wherever the playhead stands.
    an->Advance(1.0f);
    EXPECT_EQ(probe->Count("OnGetDamage"), 2);
}

TEST_F(Anim, CrossFadeByNameReachesTheStateAndReportsItsTag) {
    e->RunFrames(2);
    EXPECT_TRUE(an->GetCurrentStateInfo().IsTag("Movement"));
    // At 60 frames a second the blend takes about six frames: two frames in it is still running,
    // and after six more it is over.
    an->CrossFade("Victory", 0.1f);
    e->RunFrames(2);
    EXPECT_TRUE(an->IsInTransition());
    EXPECT_TRUE(an->GetCurrentStateInfo().IsName("Idle"));  // still the source until the blend ends
    EXPECT_TRUE(an->GetNextStateInfo().IsName("Victory"));
    e->RunFrames(6);
    EXPECT_FALSE(an->IsInTransition());
    EXPECT_TRUE(an->GetCurrentStateInfo().IsName("Victory"));
    EXPECT_TRUE(an->GetCurrentStateInfo().IsTag("Win"));
    EXPECT_FALSE(an->GetCurrentStateInfo().IsTag("Movement"));
}

TEST_F(Anim, PoseFollowsTheClipAndStopsWhenDisabled) {
    // The curve reaches 90 degrees at 0.5 s, so 0.25 s gives 45.
    an->Advance(0.25f);  // Idle: the arm halfway to 90 degrees
    EXPECT_NEAR(Quat::Angle(Arm().localRotation(), Quat::Euler(45, 0, 0)), 0, 0.5f);
    EXPECT_EQ(Arm().localPosition(), Vec3(0, 1, 0));  // unanimated channel: rest pose
    an->SetEnabled(false);
    // A turn about z, which Idle never makes: if the disabled animator still posed the arm, this
    // rotation would be replaced.
    Arm().SetLocalRotation(Quat::Euler(0, 0, 30));
    e->RunSeconds(0.5f);
    EXPECT_NEAR(Quat::Angle(Arm().localRotation(), Quat::Euler(0, 0, 30)), 0, 1e-3f);
}

TEST_F(Anim, UnknownParameterAtRunTimeIsIgnoredAndLoggedOnce) {
    int warnings = 0;
    // Counts only warnings that mention the parameter, so other log lines cannot disturb the
    // result. The three setters and the getter below must share a single one.
    e->log.AddSink([&](LogLevel l, const std::string& s) { warnings += l == LogLevel::Warning && s.find("Jump") != std::string::npos; });
    an->SetFloat("Jump", 1);
    an->SetFloat("Jump", 2, 0.1f, 0.016f);
    an->SetTrigger("Jump");
    EXPECT_EQ(an->GetFloat("Jump"), 0.0f);
    EXPECT_EQ(warnings, 1);
    e->RunFrames(2);
    EXPECT_TRUE(an->GetCurrentStateInfo().IsName("Idle"));
}

TEST_F(Anim, BadControllersAreLoadErrorsWithFileAndName) {
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> expect;
    };
    // Replaces the first occurrence only. The text to replace must be present, since replace
    // throws std::out_of_range when given the npos of a failed find.
    auto swap = [](std::string s, const std::string& from, const std::string& to) { return s.replace(s.find(from), from.size(), to); };
    // Each case breaks one file and lists the pieces the message must contain. The wrong curve
    // path shows only against a model's hierarchy, so that case expects the model file and object
    // as well as the clip; the event at 2 s lies beyond its 0.5 s clip.
    const Case cases[] = {
        {"anim/guard.json", swap(kController, "anim/attack.json", "anim/missing.json"), {"anim/guard.json", "anim/missing.json", "Attack"}},
        {"anim/guard.json", swap(kController, R"("parameter": "Speed")", R"("parameter": "Run")"), {"anim/guard.json", "\"Run\""}},
        {"anim/guard.json", swap(kController, R"("to": "Swing")", R"("to": "Walk")"), {"anim/guard.json", "\"Walk\""}},
        {"anim/guard.json", swap(kController, R"("default": "Idle")", R"("default": "Sleep")"), {"anim/guard.json", "\"Sleep\""}},
        {"anim/idle.json", swap(kIdle, "Body/Arm", "Body/Leg"), {"model.json", "Model", "Body/Leg", "anim/idle.json"}},
        {"anim/swing.json", swap(kSwing, R"("time": 0.25)", R"("time": 2)"), {"anim/swing.json", "events[0]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        files.Write(c.file, c.text);
        std::string err = LoadError();
        // A case that loads without an error ends the whole test here, and the cases after it do
        // not run.
        ASSERT_FALSE(err.empty());
        for (auto& x : c.expect) EXPECT_NE(err.find(x), std::string::npos) << err;
    }
}

TEST_F(Anim, AnimationComponentPlaysItsClipWhileEnabled) {
    // The event sits exactly at the clip's end, so the count below also checks that the last
    // instant is neither skipped nor delivered again while the pose is held.
    files.Write("anim/lid.json", R"({"length": 0.5, "curves": [{"path": "", "rotation": [[0, [0,0,0]], [0.5, [-100,0,0]]]}],
                                     "events": [{"time": 0.5, "function": "OnGetDamage", "int": 3}]})");
    files.Write("lid.json", R"({"object": {"name": "Lid", "active": false, "components": [
        {"type": "Animation", "clip": "anim/lid.json"}, {"type": "EventProbe"}]}})");
    Object* lid = e->Instantiate(*e->assets.Load<Template>("lid.json"));
    auto* anim = lid->GetComponent<Animation>();
    e->RunSeconds(1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(lid->transform().localRotation(), Quat::Identity());
    lid->SetActive(true);
    e->RunSeconds(1);
    EXPECT_FALSE(anim->isPlaying());  // played once and holds the last pose
    EXPECT_NEAR(Quat::Angle(lid->transform().localRotation(), Quat::Euler(-100, 0, 0)), 0, 0.5f);
    EXPECT_EQ(lid->GetComponent<EventProbe>()->Count("OnGetDamage"), 1);
    lid->SetActive(false);
    lid->SetActive(true);  // enabling again plays it again from the start
    // No frame runs after the object is enabled, so playing has already begun while the time is
    // still 0.
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->time(), 0.0f);
}
