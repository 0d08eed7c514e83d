#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <future>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/scene/content_error.h"
#include "engine/scene/template.h"
#include "support/test_engine.h"

namespace {

// A mono 16-bit PCM WAV file of `seconds` of a square wave.
std::string Wav(float seconds, int rate = 8000) {
    uint32_t samples = uint32_t(seconds * float(rate));
    uint32_t dataBytes = samples * 2;
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { out += char(v & 0xff); out += char(v >> 8); };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) u16((i / 20) % 2 ? 0x2000 : 0xE000);
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    ink::test::TempAssets files;
    std::unique_ptr<ink::Engine> engine;
    ink::Audio* audio = nullptr;

    void Make(bool headless) {
        files.Write("sounds/hit.wav", Wav(0.5f));
        files.Write("sounds/loop.wav", Wav(0.25f));
        files.Write("sounds/bad.wav", "RIFF but not really a wave file at all");
        files.Write("sounds/tune.mp3", "ID3");
        files.Write("templates/speaker.json", R"({"object": {"name": "Speaker", "components": [
            {"type": "AudioSource", "clip": "sounds/loop.wav", "volume": 0.6, "loop": true, "playOnEnable": true}]}})");
        files.Write("templates/loud.json", R"({"object": {"name": "Loud", "components": [
            {"type": "AudioSource", "volume": 1.5}]}})");
        ink::EngineDef def = ink::test::QuietDef();
        def.assetsRoot = files.root;
        engine = std::make_unique<ink::Engine>(def);
        audio = &ink::EnableAudio(*engine, headless);
    }
    ink::AudioSource* Spawn(const char* templ) {
        auto t = engine->assets.Load<ink::Template>(templ);
        return engine->Instantiate(*t)->GetComponent<ink::AudioSource>();
    }
};

TEST_F(AudioTest, ClipsAreReadAtLoadAndBadFilesNamed) {
    Make(true);
    auto clip = engine->assets.Load<ink::AudioClip>("sounds/hit.wav");
    EXPECT_NEAR(clip->length, 0.5f, 1e-3);
    EXPECT_EQ(clip->frequency, 8000);
    EXPECT_EQ(clip->channels, 1);
    struct Case { const char* path; const char* why; };
    for (Case c : {Case{"sounds/missing.wav", "no such file"}, Case{"sounds/bad.wav", "not a readable WAV"},
                   Case{"sounds/tune.mp3", "expected a .wav or .ogg"}, Case{"sounds/hit.ogg", "no such file"}}) {
        SCOPED_TRACE(c.path);
        try {
            engine->assets.Load<ink::AudioClip>(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const ink::ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(files.root + "/" + c.path), std::string::npos) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
    }
    try {
        engine->assets.Load<ink::Template>("templates/loud.json");
        ADD_FAILURE() << "loaded";
    } catch (const ink::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("volume"), std::string::npos) << e.what();
    }
}

TEST_F(AudioTest, NullBackendRecordsWhatWouldHavePlayed) {
    Make(true);
    EXPECT_STREQ(audio->backendName(), "null");
    engine->RunFrames(3);
    ink::AudioSource* src = Spawn("templates/speaker.json");
    ASSERT_NE(src, nullptr);
    ASSERT_EQ(audio->played().size(), 1u);
    const ink::PlayRecord& loop = audio->played()[0];
    EXPECT_EQ(loop.clip, "sounds/loop.wav");
    EXPECT_FLOAT_EQ(loop.volume, 0.6f);
    EXPECT_TRUE(loop.loop);
    EXPECT_FALSE(loop.oneShot);
    EXPECT_DOUBLE_EQ(loop.time, engine->time.realtimeSinceStartup);
    EXPECT_GT(loop.time, 0);

    // Several one-shots at once over the loop, each at the source volume times its scale.
    auto hit = engine->assets.Load<ink::AudioClip>("sounds/hit.wav");
    src->PlayOneShot(hit.get(), 0.5f);
    engine->Step();
    src->PlayOneShot(hit.get(), 1.0f);
    ASSERT_EQ(audio->played().size(), 3u);
    EXPECT_TRUE(audio->played()[1].oneShot);
    EXPECT_FLOAT_EQ(audio->played()[1].volume, 0.3f);
    EXPECT_FLOAT_EQ(audio->played()[2].volume, 0.6f);
    EXPECT_GT(audio->played()[2].time, audio->played()[1].time);
    EXPECT_TRUE(src->isPlaying());

    // A loop outlasts its clip; disabling stops it and the one-shots with it.
    engine->RunSeconds(1);
    EXPECT_TRUE(src->isPlaying());
    src->SetEnabled(false);
    EXPECT_FALSE(src->isPlaying());
    src->PlayOneShot(hit.get());  // a disabled source stays quiet
    EXPECT_EQ(audio->played().size(), 3u);
    // Enabling plays the clip again.
    src->SetEnabled(true);
    EXPECT_EQ(audio->played().size(), 4u);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

namespace {
// Removes its own object as soon as it wakes, as a second copy of a kept-alive manager does.
class LeavesAtOnce : public ink::Component {
    INK_COMPONENT(LeavesAtOnce, ink::Component)
public:
    void Awake() override { engine().Destroy(&object()); }
};
INK_TYPE(LeavesAtOnce)
}  // namespace

// An object that is going away makes no sound: neither its sources that would start on
// enabling (its own or its children's) nor a one-shot asked of them before it is gone.
TEST_F(AudioTest, AnObjectGoingAwayIsSilent) {
    Make(true);
    auto loop = engine->assets.Load<ink::AudioClip>("sounds/loop.wav");
    ink::Object* root = engine->CreateObject("Doomed");
    root->SetActive(false);
    root->AddComponent<LeavesAtOnce>();
    auto* own = root->AddComponent<ink::AudioSource>();
    own->clip = {"sounds/loop.wav", loop};
    ink::Object* child = engine->CreateObject("Music", &root->transform());
    auto* music = child->AddComponent<ink::AudioSource>();
    music->clip = {"sounds/loop.wav", loop};
    music->loop = true;
    root->SetActive(true);
    music->PlayOneShot(loop.get(), 1);
    music->Play();
    engine->Step();
    EXPECT_TRUE(audio->played().empty());

    // The same sources on an object that stays do play.
    ink::Object* kept = engine->CreateObject("Kept");
    auto* src = kept->AddComponent<ink::AudioSource>();
    src->clip = {"sounds/loop.wav", loop};
    src->Play();
    EXPECT_EQ(audio->played().size(), 1u);
}

TEST_F(AudioTest, OneShotsEndWithTheirClip) {
    Make(true);
    ink::AudioSource* src = Spawn("templates/speaker.json");
    src->Stop();
    auto hit = engine->assets.Load<ink::AudioClip>("sounds/hit.wav");
    src->PlayOneShot(hit.get());
    engine->RunSeconds(0.25f);
    EXPECT_TRUE(src->isPlaying());
    engine->RunSeconds(0.35f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, VibrationIsRecordedWithoutADevice) {
    Make(true);
    engine->RunFrames(2);
    audio->Vibrate(250);
    audio->Vibrate();
    ASSERT_EQ(audio->vibrations().size(), 2u);
    EXPECT_EQ(audio->vibrations()[0].ms, 250);
    EXPECT_FALSE(audio->vibrations()[0].onDevice);
    EXPECT_DOUBLE_EQ(audio->vibrations()[1].time, engine->time.realtimeSinceStartup);
}

namespace {
// A device that says what it was asked to start.
class ListeningDevice : public ink::NullAudioBackend {
public:
    explicit ListeningDevice(std::vector<std::pair<std::string, float>>& started) : started_(started) {}
    int Play(ink::AudioClip& clip, float volume, bool loop, double now) override {
        started_.emplace_back(clip.path, volume);
        return NullAudioBackend::Play(clip, volume, loop, now);
    }

private:
    std::vector<std::pair<std::string, float>>& started_;
};
}  // namespace

// Sounds asked for while the device is still opening do not hold the frame: they wait
// and start, in order, once it is open; a waiting sound can be stopped or turned down,
// and a one-shot that would have ended meanwhile is not started late.
TEST_F(AudioTest, SoundsWaitForTheDeviceWithoutHoldingTheFrame) {
    Make(true);
    std::promise<ink::Audio::Opened> device;
    audio->OpenDevice(device.get_future());
    ink::AudioSource* music = Spawn("templates/speaker.json");  // the loop, on enabling
    ink::AudioSource* other = Spawn("templates/speaker.json");
    auto hit = engine->assets.Load<ink::AudioClip>("sounds/hit.wav");  // 0.5 s
    music->PlayOneShot(hit.get());  // would have ended before the device opens
    engine->RunSeconds(0.6f);
    music->PlayOneShot(hit.get());  // still sounding when it opens
    other->Stop();                  // never starts
    music->volume = 0.3f;
    engine->Step();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(other->isPlaying());
    EXPECT_EQ(audio->played().size(), 4u);  // the record keeps when each was asked for

    std::vector<std::pair<std::string, float>> started;
    ink::Audio::Opened o;
    o.backend = std::make_unique<ListeningDevice>(started);
    device.set_value(std::move(o));
    engine->RunSeconds(0.2f);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], std::make_pair(std::string("sounds/loop.wav"), 0.3f));
    EXPECT_EQ(started[1], std::make_pair(std::string("sounds/hit.wav"), 0.3f));
    EXPECT_TRUE(music->isPlaying());
    music->Stop();  // by the id it was given while waiting
    EXPECT_FALSE(music->isPlaying());
    EXPECT_STREQ(audio->backendName(), "null");
}

// The SDL_mixer backend, on SDL's dummy driver (no sound card needed), and its
// fall-back to recording when no device opens.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST_F(AudioTest, MixerBackendPlaysAndStops) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Make(false);
    ASSERT_STREQ(audio->backendName(), "sdl");
    ink::AudioSource* src = Spawn("templates/speaker.json");
    EXPECT_TRUE(src->isPlaying());
    auto hit = engine->assets.Load<ink::AudioClip>("sounds/hit.wav");
    src->PlayOneShot(hit.get(), 0.5f);
    src->PlayOneShot(hit.get(), 0.5f);
    EXPECT_EQ(audio->played().size(), 3u);
    EXPECT_NE(hit->chunk, nullptr);  // decoded by the mixer
    src->volume = 0.2f;
    engine->Step();
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, NoDeviceFallsBackToRecording) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Make(false);
    EXPECT_STREQ(audio->backendName(), "null");
    bool said = false;
    for (auto& l : engine->log.lines()) said |= l.find("sounds are only recorded") != std::string::npos;
    EXPECT_TRUE(said);
    ink::AudioSource* src = Spawn("templates/speaker.json");
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(audio->played().size(), 1u);
}

}  // namespace
