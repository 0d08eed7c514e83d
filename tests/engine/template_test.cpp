// Templates and scenes from JSON: building, references, copies and authoring errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

enum class Mood { Calm, Angry };
}
// Ties the enum values to their text in JSON: "Angry" loads as Mood::Angry, while "Sleepy" is
// refused with a message that lists "Calm, Angry".
INK_ENUM_NAMES(Mood, Calm, Angry);

namespace {

// Has one field for each kind of value the loader is tested on: number, enum, list, object
// reference, component reference and asset reference.
class Holder : public Component {
    INK_COMPONENT(Holder, Component)
public:
    float speed = 1;
    Mood mood = Mood::Calm;
    std::vector<Vec3> points;
    // In JSON both references are written as object paths. For the path "Guard/Head", target
    // becomes the Head object itself and peer becomes the Holder on that object.
    Weak<Object> target;
    Weak<Holder> peer;
    AssetRef<Template> spawn;
    // The strings are the keys accepted in JSON. A key that is not described here, such as "sped",
    // is refused as an unknown field.
    static void Describe(auto& t) {
        t.field("speed", &Holder::speed);
        t.field("mood", &Holder::mood);
        t.field("points", &Holder::points);
        t.field("target", &Holder::target);
        t.field("peer", &Holder::peer);
        t.field("spawn", &Holder::spawn);
    }
    // An empty string means the values are acceptable. Otherwise the text before the colon names
    // the field, which the load error for a speed of -1 is expected to show in quotes.
    std::string Validate() const override { return speed < 0 ? "speed: must not be negative" : ""; }
};
INK_REGISTER(Holder)

const char* kGuard = R"({"object": {
  "name": "Guard", "tag": "Enemy", "position": [1, 0, 2],
  "components": [{"type": "Holder", "speed": 3, "mood": "Angry", "target": "Guard/Head",
                  "peer": "Guard/Head", "points": [[0,0,0],[1,0,1]]}],
  "children": [{"name": "Head", "position": [0, 1.5, 0], "components": [{"type": "Holder"}]}]
}})";

// The files object is declared before the engine, so the engine is destroyed first.
struct Templates : ::testing::Test {
    test::TempAssets files;
    std::unique_ptr<Engine> e;
    void SetUp() override {
        files.Write("templates/guard.json", kGuard);
        EngineDef d = test::QuietDef();
        // Makes the temporary folder the root for relative paths, so "templates/guard.json" is the
        // file written just above.
        d.assetsRoot = files.root;
        e = std::make_unique<Engine>(d);
    }
    // Returns the message of the ContentError raised by the load, or an empty string when the load
    // succeeds. Any other exception passes through and fails the test.
    std::string ErrorOf(const std::string& rel) {
        try {
            e->assets.Load<Template>(rel);
        } catch (const ContentError& ce) {
            return ce.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(Templates, InstantiateRepointsReferencesInsideTheCopy) {
    auto t = e->assets.Load<Template>("templates/guard.json");
    // The given position replaces the root's own: a stands at x = 5, while b, instantiated without
    // a placement, keeps x = 1 from the file.
    Object* a = e->Instantiate(*t, {5, 0, 0}, Quat::Identity());
    Object* b = e->Instantiate(*t);
    auto* ha = a->GetComponent<Holder>();
    auto* hb = b->GetComponent<Holder>();
    ASSERT_TRUE(ha && hb);
    EXPECT_EQ(ha->speed, 3);
    EXPECT_EQ(ha->mood, Mood::Angry);
    ASSERT_EQ(ha->points.size(), 2u);
    // Both copies come from the same path text "Guard/Head", and each must point at its own Head.
    // A reference resolved once and shared would fail for one of them.
    EXPECT_EQ(ha->target.get(), &a->transform().Find("Head")->object());
    EXPECT_EQ(hb->target.get(), &b->transform().Find("Head")->object());
    EXPECT_EQ(ha->peer.get(), a->transform().Find("Head")->object().GetComponent<Holder>());
    EXPECT_NEAR(a->transform().position().x, 5, 1e-5);
    EXPECT_NEAR(b->transform().position().x, 1, 1e-5);

    // A copy of a live object also re-points its internal references, and keeps
    // references to objects outside it.
    Object* outside = e->CreateObject("Outside");
    // From here on b's target lies outside b's tree, while its peer still points inside.
    hb->target = outside;
    Object* c = e->Instantiate(*a);
    auto* hc = c->GetComponent<Holder>();
    EXPECT_EQ(hc->peer.get(), c->transform().Find("Head")->object().GetComponent<Holder>());
    // Shows that the copy does not simply keep pointing at the original's Head.
    EXPECT_NE(hc->peer.get(), ha->peer.get());
    // No object in the copy corresponds to Outside, so the reference is carried over as it is.
    Object* d = e->Instantiate(*b);
    EXPECT_EQ(d->GetComponent<Holder>()->target.get(), outside);
}

TEST_F(Templates, AuthoringErrorsNameFileObjectAndField) {
    // Each mention is a piece of text the error must contain, so the rest of the wording is free
    // to change.
    struct Case { const char* text; std::vector<const char*> mentions; };
    // The large numbers fail at different stages. 1e400 exceeds even a double, whose limit is
    // about 1.8e308, and is out of range as JSON. 1e300 fits a double but not a float, whose limit
    // is about 3.4e38, so it is refused at the field as not finite; 1e39 in a position is likewise
    // too large for a float and is reported for the transform.
    const Case cases[] = {
        {R"({"object": {"name": "G", "components": [{"type": "Holder", "speed": "fast"}]}})", {"bad.json", "\"G\"", "\"speed\"", "number"}},
        {R"({"object": {"name": "G", "components": [{"type": "Holder", "sped": 1}]}})", {"bad.json", "\"sped\"", "unknown field"}},
        {R"({"object": {"name": "G", "components": [{"type": "Nope"}]}})", {"bad.json", "\"Nope\"", "unknown component"}},
        {R"({"object": {"name": "G", "children": [{"name": "K", "components": [{"type": "Holder", "target": "G/Missing"}]}]}})", {"bad.json", "\"target\"", "G/Missing"}},
        {R"({"object": {"name": "G", "components": [{"type": "Holder", "mood": "Sleepy"}]}})", {"\"mood\"", "Sleepy", "Calm, Angry"}},
        {R"({"object": {"name": "G", "components": [{"type": "Holder", "speed": -1}]}})", {"\"G\"", "\"speed\"", "negative"}},
        {R"({"object": {"name": "G", "components": [{"type": "Holder", "spawn": "templates/none.json"}]}})", {"\"spawn\"", "none.json", "not found"}},
        {R"({"object": {"name": "G", "layer": "Nowhere"}})", {"\"layer\"", "Nowhere"}},
        {R"({"object": {"name": "G", "colour": 1}})", {"\"colour\"", "unknown key"}},
        {R"({"object": )", {"bad.json", "not valid JSON"}},
        {R"({"object": {"name": "G", "components": [{"type": "Holder", "speed": 1e400}]}})", {"bad.json", "out of range"}},
        {R"({"object": {"name": "G", "components": [{"type": "Holder", "speed": 1e300}]}})", {"\"speed\"", "finite"}},
        {R"({"object": {"name": "G", "position": [0, 1e39, 0]}})", {"\"G\"", "transform"}},
        {R"({"object": {"name": "G", "children": [{"template": "../../../etc/passwd"}]}})", {"\"template\"", "leaves the assets folder"}},
        {R"({"object": {"name": "G", "children": [{"template": "/etc/passwd"}]}})", {"\"template\"", "leaves the assets folder"}},
    };
    for (const Case& c : cases) {
        files.Write("templates/bad.json", c.text);
        // Every case reuses one file name, so the cache is emptied to make the load read the new
        // text.
        e->assets.ClearCache();
        size_t objectsBefore = e->objectCount();
        std::string err = ErrorOf("templates/bad.json");
        ASSERT_FALSE(err.empty()) << c.text;
        for (auto* m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << "'" << m << "' missing in: " << err;
        EXPECT_EQ(e->objectCount(), objectsBefore) << "nothing is left half-built: " << c.text;
    }
}

// A file nested many thousands deep, or a huge value of the wrong type, is refused with
// a short message instead of overflowing the stack or filling the log.
TEST_F(Templates, DeepNestingAndHugeValuesGiveShortErrors) {
    std::string deep = R"({"object": )";
    // Each round opens an object and an array, about 200,000 levels in all, and none is ever
    // closed. The text is thus also incomplete JSON, but the message has to be about the depth, so
    // the limit must act before the end of the text is reached.
    for (int i = 0; i < 100000; ++i) deep += R"({"name": "N", "children": [)";
    files.Write("templates/deep.json", deep);
    std::string err = ErrorOf("templates/deep.json");
    EXPECT_NE(err.find("deep.json"), std::string::npos) << err;
    EXPECT_NE(err.find("nested deeper"), std::string::npos) << err;

    // Puts a string of 10 << 20 = 10,485,760 characters where a number belongs. That is below the
    // 32 MB file limit, so the type of the value is what gets refused.
    std::string huge = R"({"object": {"name": "G", "components": [{"type": "Holder", "speed": ")" +
                       std::string(10 << 20, 'x') + R"("}]}})";
    files.Write("templates/huge.json", huge);
    err = ErrorOf("templates/huge.json");
    EXPECT_NE(err.find("\"speed\""), std::string::npos) << err.substr(0, 300);
    // The message may name the field but cannot quote the whole value.
    EXPECT_LT(err.size(), 400u);
}

TEST_F(Templates, NestedTemplatesAndScenesWithOverrides) {
    // Spawner comes before Boss yet refers to "Boss/Head", so references can be resolved only once
    // the scene's objects exist. Boss takes its content from the guard template and overrides its
    // position and one Holder field.
    files.Write("scenes/Arena.json", R"({"objects": [
      {"name": "Spawner", "components": [{"type": "Holder", "spawn": "templates/guard.json", "target": "Boss/Head"}]},
      {"name": "Boss", "template": "templates/guard.json", "position": [9, 0, 0],
       "components": [{"type": "Holder", "speed": 7}]}
    ]})");
    // The objects can be found straight after this call, with no step in between, unlike LoadScene
    // further down.
    e->scenes().LoadSceneNow("Arena");
    Object* boss = e->Find("Boss");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->tag, "Enemy");
    EXPECT_EQ(boss->GetComponent<Holder>()->speed, 7);
    EXPECT_EQ(boss->GetComponent<Holder>()->mood, Mood::Angry) << "fields not overridden keep the template's values";
    // The override is merged into the template's Holder. Adding it as a second component would
    // give two, and the speed check alone might not reveal that.
    EXPECT_EQ(boss->GetComponents<Holder>().size(), 1u);
    EXPECT_NEAR(boss->transform().position().x, 9, 1e-5);
    auto* spawner = e->Find("Spawner")->GetComponent<Holder>();
    EXPECT_EQ(spawner->target.get(), &boss->transform().Find("Head")->object());
    ASSERT_TRUE(spawner->spawn);

    // Loading another scene destroys this one except what is kept.
    Object* keep = e->CreateObject("Keep");
    e->DontDestroyOnLoad(keep);
    // A weak reference can be tested after its object is destroyed, where a raw pointer would
    // dangle. It is needed because the same scene is loaded again: a Boss is found afterwards too,
    // and only this shows that the old one went.
    Weak<Object> wboss = boss;
    e->scenes().LoadScene("Arena");
    e->Step();
    EXPECT_FALSE(wboss);
    EXPECT_TRUE(keep->alive());
    EXPECT_NE(e->Find("Boss"), nullptr);
}

TEST_F(Templates, BackgroundLoadWaitsForActivation) {
    files.Write("scenes/Next.json", R"({"objects": [{"name": "Marker"}]})");
    auto op = e->scenes().LoadSceneAsync("Next");
    // Set before any frame runs, so the load has no chance to activate first.
    op->allowSceneActivation = false;
    e->RunFrames(10);
    // Progress stops at 0.9 while activation is held back; the remaining tenth stands for the
    // activation itself. Ten frames have to be enough for the loading part.
    EXPECT_NEAR(op->progress, 0.9f, 1e-5);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(e->Find("Marker"), nullptr);
    op->allowSceneActivation = true;
    // The loading is already done, so a single step is enough to build the objects and make the
    // scene active.
    e->Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(e->Find("Marker"), nullptr);
    EXPECT_EQ(e->scenes().activeSceneName(), "Next");
}

TEST_F(Templates, InstantiateUnderAParentAtAWorldPositionAndRotation) {
    auto t = e->assets.Load<Template>("templates/guard.json");
    Object* parent = e->CreateObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    // The parent is both moved and turned, so a placement wrongly taken as local would end up
    // shifted by 10 and rotated by 90 degrees, and the checks below would fail.
    parent->transform().SetRotation(Quat::Euler(0, 90, 0));
    Quat turn = Quat::Euler(0, 45, 0);
    Object* copies[] = {e->Instantiate(*t, {5, 0, 1}, turn, &parent->transform()), nullptr};
    // Filled in separately because it copies the first copy, which must exist by then.
    copies[1] = e->Instantiate(*copies[0], {-3, 2, 0}, Quat::Euler(0, 180, 0), &parent->transform());
    struct Expect { Vec3 pos; float yaw; };
    const Expect expected[] = {{{5, 0, 1}, 45}, {{-3, 2, 0}, 180}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "from the template" : "from a live copy");
        Transform& tr = copies[i]->transform();
        EXPECT_EQ(tr.parent(), &parent->transform());
        EXPECT_NEAR(Distance(tr.position(), expected[i].pos), 0, 1e-4) << "the position is in world space";
        EXPECT_NEAR(tr.yaw(), expected[i].yaw, 1e-3) << "so is the rotation";
        // The children keep their local placement, turned with the root.
        Vec3 head = tr.Find("Head")->position();
        // Head sits 1.5 straight above the root, and a turn about the vertical axis does not move
        // that point. Its world position is therefore the root's plus (0, 1.5, 0) for both yaws.
        EXPECT_NEAR(Distance(head, expected[i].pos + Vec3{0, 1.5f, 0}), 0, 1e-4);
    }
    // Moving the parent carries the copies.
    parent->transform().Translate({0, 0, 2});
    // The first copy was at z = 1, and 1 + 2 = 3. The parent is turned by 90 degrees, so this also
    // relies on Translate moving along the world axes.
    EXPECT_NEAR(copies[0]->transform().position().z, 3, 1e-4);
}

// A template that ends up inside itself (directly, or through another) and a chain of
// templates deeper than any content needs are refused at load with the files named,
// instead of overflowing the stack or building for minutes.
TEST_F(Templates, CyclesAndDeepChainsOfTemplatesAreRefused) {
    files.Write("maps/self.json", R"({"object": {"name": "Map", "children": [{"name": "Again", "template": "maps/self.json"}]}})");
    files.Write("templates/a.json", R"({"object": {"name": "A", "children": [{"name": "ToB", "template": "templates/b.json"}]}})");
    files.Write("templates/b.json", R"({"object": {"name": "B", "children": [{"name": "ToA", "template": "templates/a.json"}]}})");
    // Files c0 to c1999 each hold a child built from the next one, and c2000 ends the chain. No
    // file repeats, so it is the depth limit and not the cycle check that has to stop it.
    const int chain = 2000;
    for (int i = 0; i < chain; ++i)
        files.Write("templates/c" + std::to_string(i) + ".json",
                    R"({"object": {"name": "C", "children": [{"template": "templates/c)" + std::to_string(i + 1) + R"(.json"}]}})");
    files.Write("templates/c" + std::to_string(chain) + ".json", R"({"object": {"name": "End"}})");
    struct Case { const char* file; std::vector<const char*> mentions; };
    // For a cycle, the error is placed at the object that closes it: loading a.json reports
    // "B/ToA" inside b.json, followed by the route from a through b back to a.
    const Case cases[] = {
        {"maps/self.json", {"maps/self.json: object \"Map/Again\": field \"template\"", "inside itself", "maps/self.json -> maps/self.json"}},
        {"templates/a.json", {"templates/b.json: object \"B/ToA\"", "templates/a.json -> templates/b.json -> templates/a.json"}},
        {"templates/c0.json", {"more than 64 deep", "templates/c0.json -> templates/c1.json"}},
    };
    for (const Case& c : cases) {
        // Starts each case with nothing loaded, so the whole chain of files is followed again.
        e->assets.ClearCache();
        size_t objectsBefore = e->objectCount();
        std::string err = ErrorOf(c.file);
        ASSERT_FALSE(err.empty()) << c.file;
        for (auto* m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << "'" << m << "' missing in: " << err.substr(0, 600);
        EXPECT_EQ(e->objectCount(), objectsBefore) << "nothing is left half-built: " << c.file;
    }
    // A chain within the bound still loads, and the refused ones stay refused.
    e->assets.ClearCache();
    // 2000 - 40 gives c1960, which reaches the end after 40 further templates and so stays within
    // the limit of 64.
    EXPECT_EQ(ErrorOf("templates/c" + std::to_string(chain - 40) + ".json"), "");
    // Neither the earlier refusal nor the successful load in between may leave a partly built
    // entry that makes this load succeed.
    EXPECT_NE(ErrorOf("templates/a.json"), "");
}

// Content is read only from regular files of sane size: a pipe, a folder, a device
// behind a link and a huge file each get a message naming the file, and nothing waits.
TEST_F(Templates, OnlyRegularFilesOfSaneSizeAreRead) {
    namespace fs = std::filesystem;
    std::string dir = files.root + "/maps";
    fs::create_directories(dir);
    // Nothing ever writes to this pipe. An ordinary blocking open for reading would wait forever,
    // so the kind of file has to be checked before it is opened that way.
    ASSERT_EQ(mkfifo((dir + "/fifo.json").c_str(), 0644), 0);
    fs::create_directories(dir + "/folder.json");
    // The link leads to a device that never reaches an end of file. The check has to look at what
    // the link points to, not at the link itself.
    fs::create_symlink("/dev/zero", dir + "/zero.json");
    {
        // The inner block closes the stream, so its text is written out before the file is
        // resized.
        std::ofstream big(dir + "/big.json");
        big << R"({"object": {"name": "Big"}})";
    }
    // One byte over the limit, which tests the exact boundary.
    fs::resize_file(dir + "/big.json", Assets::kMaxTextBytes + 1);  // sparse: costs no disk
    struct Case { const char* file; const char* said; };
    const Case cases[] = {
        {"maps/fifo.json", "not a regular file"},
        {"maps/folder.json", "is a folder"},
        {"maps/zero.json", "not a regular file"},
        {"maps/big.json", "read up to 32 MB"},
    };
    // Each path is loaded once, so the cache does not need clearing between cases.
    for (const Case& c : cases) {
        std::string err = ErrorOf(c.file);
        EXPECT_NE(err.find(std::string(c.file)), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
}
