// Buttons: pointer routing, clicks, data-bound handlers and the list scripted runs use.
#include <gtest/gtest.h>

#include "engine/scene/template.h"
#include "engine/ui/ui_system.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// Sits on the Canvas root and logs the handlers that buttons call, so a test can read off which
// clicks got through, in what order and with what argument.
class ClickProbe : public Component {
    INK_COMPONENT(ClickProbe, Component)
public:
    std::vector<std::string> calls;
    // The strings given here are what an onClick entry's "method" is matched against. A binding to
    // a name that is not registered, such as OnClick_Nope, has to fail at load.
    static void Describe(auto& t) {
        t.method("OnClick_A", &ClickProbe::OnClick_A);
        t.method("OnClick_B", &ClickProbe::OnClick_B);
    }
    void OnClick_A() { calls.push_back("A"); }
    void OnClick_B(int n) { calls.push_back("B" + std::to_string(n)); }
};
INK_REGISTER(ClickProbe)

// A button that records its pointer events, as a game's own button would see them.
class EventButton : public Button {
    INK_COMPONENT(EventButton, Button)
public:
    std::vector<std::string> events;
    void OnPointerEnter() override { events.push_back("enter"); }
    void OnPointerExit() override { events.push_back("exit"); }
    // Press and release call the base first, so the button's own handling still runs underneath
    // the recording.
    void OnPointerPress() override { Button::OnPointerPress(); events.push_back("press"); }
    void OnPointerRelease() override { Button::OnPointerRelease(); events.push_back("release"); }
    // Logged before the base call, so "click" is already in the list when anything that call sets
    // off happens.
    void OnPointerClick() override { events.push_back("click"); Button::OnPointerClick(); }
};
INK_REGISTER(EventButton)

// Two buttons side by side on a 1080x1920 screen: A centred at (340, 960), B at (740, 960).
const char* kScreen = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "ClickProbe"}],
  "children": [
    {"name": "A", "components": [{"type": "Image"}, {"type": "UiRect", "sizeDelta": [300, 120], "anchoredPosition": [-200, 0]},
                                 {"type": "EventButton", "onClick": [{"target": "Canvas", "method": "OnClick_A"}]}],
     "children": [{"name": "Label", "components": [{"type": "Image", "raycastTarget": false}, {"type": "UiRect", "sizeDelta": [300, 120]}]}]},
    {"name": "B", "components": [{"type": "Image"}, {"type": "UiRect", "sizeDelta": [300, 120], "anchoredPosition": [200, 0]},
                                 {"type": "Button", "onClick": [{"target": "Canvas", "method": "OnClick_B", "argument": 7}]}]},
    {"name": "Cover", "active": false, "components": [{"type": "Image"}, {"type": "UiRect", "sizeDelta": [2000, 2000]}]}
  ]})";

struct Buttons : ::testing::Test {
    std::unique_ptr<Engine> e;
    Object* root = nullptr;
    UiSystem* ui = nullptr;
    ClickProbe* probe = nullptr;
    // The canvas centre is (540, 960), so A spans x 190 to 490 and B 590 to 890, both from y 900
    // to 1020. Outside, at y 300, misses both.
    const Vec2 A{340, 960}, B{740, 960}, Outside{540, 300};

    // Also called by hand from a test loop, so it has to rebuild everything: assigning `e` drops
    // the previous engine, and root, ui and probe are then pointed at objects of the new one.
    void SetUp() override {
        e = std::make_unique<Engine>(test::QuietDef());
        e->screenSize = {1080, 1920};
        ui = e->AddSystem(std::make_unique<UiSystem>(*e));
        root = BuildFromTemplate(*e, Template{"test/screen.json", Json::parse(kScreen)}, nullptr, nullptr, nullptr);
        probe = root->GetComponent<ClickProbe>();
        // Parks the pointer off both buttons, so a later move onto A counts as an enter.
        Move(Outside);
    }
    // Paths start below the root, so this takes "A", while a binding's target and ButtonInfo::path
    // include the root's name, as in "Canvas/A". The result of Find is dereferenced, so the object
    // must exist.
    Object& At(const char* p) { return root->transform().Find(p)->object(); }
    void Move(Vec2 p) { Hold(e->input.rawDown(), p); }
    // Feeds one pointer state and runs one frame on it. Keeping the two together means that
    // successive calls are seen as separate states, not merged into the last one.
    void Hold(bool down, Vec2 p) {
        e->input.Feed(down, p);
        e->Step();
    }
    // A stroke: press at `from`, pass through `via`, release at `to`.
    void Stroke(Vec2 from, std::vector<Vec2> via, Vec2 to) {
        // A frame with the pointer up at `from` comes first, so the next one is a real change from
        // up to down at that spot.
        Hold(false, from);
        Hold(true, from);
        for (Vec2 p : via) Hold(true, p);
        // The pointer reaches `to` while still held, so the release happens there and not on the
        // way.
        Hold(true, to);
        Hold(false, to);
    }
};

}  // namespace

TEST_F(Buttons, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    struct Case {
        const char* name;
        Vec2 from;
        std::vector<Vec2> via;
        Vec2 to;
        // Run on the freshly built screen before the stroke; null leaves the screen as the
        // template describes it.
        std::function<void(Buttons&)> setup;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"press and release on A", A, {}, A, nullptr, {"A"}},
        {"press on A, release on B", A, {}, B, nullptr, {}},
        {"press outside, release on A", Outside, {}, A, nullptr, {}},
        {"slide off A and back", A, {Outside}, A, nullptr, {"A"}},
        {"B passes its argument", B, {}, B, nullptr, {"B7"}},
        {"A not interactable", A, {}, A, [](Buttons& t) { t.At("A").GetComponent<Button>()->interactable = false; }, {}},
        {"group not interactable", A, {}, A,
         [](Buttons& t) { t.root->AddComponent<CanvasGroup>()->interactable = false; }, {}},
        {"covered by a panel", A, {}, A, [](Buttons& t) { t.At("Cover").SetActive(true); }, {}},
        {"A deactivated", A, {}, A, [](Buttons& t) { t.At("A").SetActive(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already been set up once for the test. Doing it again gives each case an
        // empty probe and undoes the previous case's changes, such as a deactivated A.
        SetUp();
        if (c.setup) c.setup(*this);
        // For "slide off A and back" this is five frames: up at A, down at A, down at Outside,
        // down at A, up at A. One click is expected from them.
        Stroke(c.from, c.via, c.to);
        EXPECT_EQ(probe->calls, c.calls);
    }
}

TEST_F(Buttons, PointerEventsArriveInOrderAndTheButtonReactsToTheTouch) {
    auto* a = At("A").GetComponent<EventButton>();
    Move(A);
    Hold(true, A);
    EXPECT_EQ(a->events, (std::vector<std::string>{"enter", "press"}));
    // Gives the scale time to settle at pressedScale. Holding must add no events either, which the
    // full list checked after the release would show.
    for (int i = 0; i < 20; ++i) Hold(true, A);
    EXPECT_NEAR(At("A").GetComponent<UiRect>()->feedbackScale, a->pressedScale, 1e-3f);
    EXPECT_LT(At("A").GetComponent<UiRect>()->ScreenRect().w, 300.0f);
    Hold(false, A);
    Move(Outside);
    EXPECT_EQ(a->events, (std::vector<std::string>{"enter", "press", "release", "click", "exit"}));
    for (int i = 0; i < 20; ++i) Move(Outside);
    EXPECT_NEAR(At("A").GetComponent<UiRect>()->feedbackScale, 1.0f, 1e-3f);
}

TEST_F(Buttons, ActiveButtonsListHandlersAndScreenCentres) {
    // B now has a handler from the template and one from code, and can be found by either name.
    At("B").GetComponent<Button>()->AddListener([] {}, "OnClick_FromCode");
    auto list = ui->ActiveButtons();
    ASSERT_EQ(list.size(), 2u);
    UiSystem::ButtonInfo info;
    ASSERT_TRUE(ui->FindButton("OnClick_A", info));
    EXPECT_NEAR(info.screenCenter.x, A.x, 0.01f);
    EXPECT_NEAR(info.screenCenter.y, A.y, 0.01f);
    EXPECT_EQ(info.path, "Canvas/A");
    ASSERT_TRUE(ui->FindButton("OnClick_FromCode", info));
    EXPECT_EQ(info.handlers, (std::vector<std::string>{"OnClick_B", "OnClick_FromCode"}));

    // Pressing the real pointer at the listed centre clicks the button.
    ASSERT_TRUE(ui->FindButton("OnClick_A", info));
    Stroke(info.screenCenter, {}, info.screenCenter);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"A"}));

    // A button that can't be clicked is left out of the list, even though its handler is still
    // bound.
    At("A").GetComponent<Button>()->interactable = false;
    EXPECT_FALSE(ui->FindButton("OnClick_A", info));
    At("Cover").SetActive(true);  // covers B as well
    // A is not interactable and the 2000x2000 cover lies over B's centre, so nothing is left. No
    // frame is run in between: the list must reflect the state at the time of the call.
    EXPECT_TRUE(ui->ActiveButtons().empty());
}

TEST(UiButtonBinding, UnknownHandlerOrTargetIsALoadError) {
    // No UiSystem is added, so the error has to come from building the template, not from a later
    // click.
    Engine e(test::QuietDef());
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"target": "Canvas", "method": "OnClick_Nope"}])", "onClick[0].method"},
        {R"([{"target": "Canvas/Missing", "method": "OnClick_A"}])", "Canvas/Missing"},
        {R"([{"target": "Canvas"}])", "onClick[0].method"},
    };
    for (auto& [binding, expect] : cases) {
        SCOPED_TRACE(binding);
        std::string json = std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "ClickProbe"}],
          "children": [{"name": "Btn", "components": [{"type": "Image"}, {"type": "Button", "onClick": )") + binding + "}]}]}";
        try {
            BuildFromTemplate(e, Template{"test/bad.json", Json::parse(json)}, nullptr, nullptr, nullptr);
            // Reached when the bad binding was accepted. It records a failure without leaving the
            // loop, so the other cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& ex) {
            std::string m = ex.what();
            EXPECT_NE(m.find("test/bad.json"), std::string::npos) << m;
            EXPECT_NE(m.find(expect), std::string::npos) << m;
        }
    }
}
