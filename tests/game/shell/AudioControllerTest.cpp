// The game's audio controller on the silent audio device: the music each state picks, the
// switches, pause and resume, and the scheduled sounds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/Audio.h"
#include "framework/data/DB.h"
#include "shell/HollowtopAudioController.h"
#include "player/LocalUser.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/framework/KernelTestStates.h"

namespace {

std::vector<std::uint8_t> Wav(float seconds) {
    const std::uint32_t rate = 8000;
    const auto frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::uint32_t v) {
        // RIFF numbers are little-endian, so the lowest byte goes out first whatever the host's
        // own byte order is.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size counts what follows this field: the remaining 36 header bytes and two bytes a
    // frame, which is 48036 for a 3-second clip.
    put32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    // The byte rate and the 2-byte block size below must agree with one channel of 16 bits; a
    // change to either means changing both.
    put32(rate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(frames * 2);
    // The sample passes through int16_t first because converting a negative floating-point value
    // straight to an unsigned type is undefined.
    for (std::uint32_t i = 0; i < frames; ++i) put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(900.0 * std::sin(i * 0.3))));
    return out;
}

class AudioControllerTest : public kernel_test::BundledKernelTest {
protected:
    // The audio device has to exist before clips are registered. The switches are turned on after
    // the controller is made, so a test starts with both on whatever the construction did.
    void SetUp() override {
        BundledKernelTest::SetUp();
        player = &engine::Audio::Init(engine::AudioBackend::Null);
        for (const char* id : {"sound_inmap", "sound_ingame", "sound_room2", "sound_coin"}) {
            // Three seconds outlasts the half second of frames in the scheduling test, so its last
            // coin sound is still playing when it is asked about.
            ASSERT_TRUE(player->RegisterClip(id, Wav(3.0f)));
        }
        LocalUser::ResetForTests();
        StartWithLoader();
        boardtest::CapturedLog quiet;  // the template is not packed in this fixture
        controller = std::make_unique<HollowtopAudioController>();
        player->SetSoundEnabled(true);
        player->SetMusicEnabled(true);
    }
    void TearDown() override {
        // The controller is destroyed while the audio device still exists. The plain player
        // pointer must not be used after the shutdown.
        controller.reset();
        engine::Audio::Shutdown();
        BundledKernelTest::TearDown();
    }
    template <class S>
    void Enter() {
        // The counter goes up first, so the bundles are "ui/state1", "ui/state2" and so on, and a
        // state never finds its bundle already loaded by the one before it.
        const std::string bundle = "ui/state" + std::to_string(++entered);
        EnterWith<S>([bundle](kernel_test::TestState& s) {
            s.SubscribeBundle(bundle, true);
            s.LoadSubscribeBundles();
        });
    }
    engine::AudioPlayer* player = nullptr;
    std::unique_ptr<HollowtopAudioController> controller;
    int entered = 0;
};

TEST_F(AudioControllerTest, EachStatePlaysItsMusicOnceItHasLoaded) {
    // Without a current state there is nothing to pick music by, so the call has to leave the
    // music name empty.
    controller->AutoPlayMusic();  // no state yet
    EXPECT_EQ(player->currentMusic(), "");
    Enter<kernel_test::StartState>();
    controller->AutoPlayMusic();
    EXPECT_EQ(player->currentMusic(), "sound_inmap");
    Enter<kernel_test::GameState>();
    controller->AutoPlayMusic();
    EXPECT_EQ(player->currentMusic(), "sound_ingame");
    // The map's track comes from the user's stored choice, so it is set before the state's music
    // is asked for.
    LocalUser::currentMapMusic("sound_room2");
    Enter<kernel_test::MapState>();
    controller->AutoPlayMusic();
    EXPECT_EQ(player->currentMusic(), "sound_room2");
}

TEST_F(AudioControllerTest, PlayMusicKeepsTheSameTrackAndIsRefusedWhilePaused) {
    controller->PlayMusic("sound_inmap");
    ASSERT_TRUE(player->IsMusicPlaying());
    Frame();
    Frame();
    controller->PlayMusic("sound_inmap");
    EXPECT_TRUE(player->IsMusicPlaying());
    EXPECT_EQ(player->currentMusic(), "sound_inmap");

    controller->Pause(0.0f);
    EXPECT_TRUE(player->IsPaused());
    // The refused request is not kept for later: after UnPause the old track is still current, and
    // a second PlayMusic is needed to change it.
    controller->PlayMusic("sound_ingame");
    EXPECT_EQ(player->currentMusic(), "sound_inmap");
    controller->UnPause(0.0f);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_TRUE(player->IsMusicPlaying());
    controller->PlayMusic("sound_ingame");
    EXPECT_EQ(player->currentMusic(), "sound_ingame");
}

TEST_F(AudioControllerTest, SwitchesAreStoredAndOpeningMusicStartsTheStatesMusic) {
    // A state is entered first because OpenMusic takes its track from the current state; nothing
    // in this test asks for "sound_inmap" by name.
    Enter<kernel_test::StartState>();
    controller->CloseMusic();
    EXPECT_FALSE(App::OpenMusic());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(DB::GetInt("MusicOpen", -1), 0);
    EXPECT_FALSE(player->IsMusicPlaying());
    controller->OpenMusic();
    EXPECT_TRUE(App::OpenMusic());
    EXPECT_EQ(DB::GetInt("MusicOpen", -1), 1);
    EXPECT_EQ(player->currentMusic(), "sound_inmap");
    EXPECT_TRUE(player->IsMusicPlaying());

    controller->CloseSound();
    EXPECT_FALSE(App::OpenSFX());
    EXPECT_EQ(DB::GetInt("SoundOpen", -1), 0);
    controller->OpenSound();
    EXPECT_TRUE(App::OpenSFX());
}

TEST_F(AudioControllerTest, ScheduledSoundsPlayOnceTheirTimeHasPassed) {
    Frame();
    controller->PlayMultipleSound("sound_coin", 3, 0.2f, 0.0f);
    ASSERT_EQ(controller->AudioObjects().size(), 3u);
    const float start = engine::Time::time();
    // The three sounds are due at start, start + 0.2 and start + 0.4, so index 2 holds the last.
    EXPECT_FLOAT_EQ(controller->AudioObjects()[2].startTime, start + 0.4f);
    controller->Update();  // the first is due now, not yet past
    EXPECT_EQ(controller->AudioObjects().size(), 3u);
    std::vector<std::size_t> left;
    // The loop runs past the last due time of 0.4 s, so the list must be empty at its end. Each
    // entry of left is the count after one more frame.
    while (engine::Time::time() < start + 0.5f) {
        Frame();
        controller->Update();
        left.push_back(controller->AudioObjects().size());
    }
    EXPECT_EQ(left.front(), 2u);  // the next frame plays the first
    EXPECT_EQ(controller->AudioObjects().size(), 0u);
    EXPECT_TRUE(player->IsSoundPlaying("sound_coin"));
    // The second played only after 0.2 s had passed.
    const std::size_t framesToSecond =
        static_cast<std::size_t>(std::find(left.begin(), left.end(), 1u) - left.begin());
    // left[k] is taken after k + 1 frames, so an index of 12 means that thirteen frames had run.
    EXPECT_GE(framesToSecond, 12u);
}

TEST(AudioTableTest, TemplateReaderKeepsCompleteEntries) {
    // The component type is registered before Build, which has to resolve the name in the
    // template's "type" field.
    HollowtopAudioTable::RegisterTemplateComponent();
    boardtest::CapturedLog log;
    const std::string text = R"({"name": "AudioController", "components": [{"type": "HollowtopAudioTable", "entries": [
            {"id": "sound_button1", "bundle": "audio/game_sound", "asset": "sound_button1"},
            {"id": "", "asset": "x"}, {"id": "sound_inmap", "bundle": "audio/game_music", "asset": "sound_inmap"}]}]})";
    engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr,
                                                                engine::TemplateContext{"AudioController", {}});
    ASSERT_NE(object, nullptr);
    const auto* table = object->GetComponent<HollowtopAudioTable>();
    ASSERT_NE(table, nullptr);
    // The entry with the blank id is dropped with one error and the others keep their order, so
    // "sound_inmap" moves from index 2 to 1.
    ASSERT_EQ(table->entries.size(), 2u);
    EXPECT_EQ(table->entries[1].bundle, "audio/game_music");
    EXPECT_EQ(log.Errors(), 1);
    // This is a plain TEST with no fixture to tear the object down, so it is destroyed by hand.
    engine::Object::DestroyImmediate(object);
}

}  // namespace
