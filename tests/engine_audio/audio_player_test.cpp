// The audio player's state machine on the null device (no sound hardware needed), and the global
// player on the frame loop.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using engine::AudioPlayer;

namespace {

// A mono 16-bit PCM WAV file of `seconds` of a quiet tone at 8 kHz.
std::vector<std::uint8_t> MakeWav(float seconds) {
    const std::uint32_t rate = 8000;
    const auto frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    const std::uint32_t dataBytes = frames * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto put32 = [&](std::uint32_t v) {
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
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(1000.0 * std::sin(i * 0.3))));
    }
    return out;
}

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        ASSERT_TRUE(player.RegisterClip("click", MakeWav(1.0f)));
        ASSERT_TRUE(player.RegisterClip("theme", MakeWav(2.0f)));
        ASSERT_TRUE(player.RegisterClip("other_theme", MakeWav(2.0f)));
    }
    void TearDown() override { engine::Log::SetSink({}); }

    AudioPlayer player{engine::MakeNullAudioDevice()};
    std::vector<std::string> errors;
};

TEST_F(AudioPlayerTest, ASoundPlaysForItsClipsLength) {
    EXPECT_TRUE(player.silent());
    EXPECT_NEAR(player.ClipLength("click"), 1.0f, 1e-3f);
    ASSERT_TRUE(player.PlaySound("click"));
    EXPECT_TRUE(player.PlaySound("click"));  // sounds overlap
    player.Update(0.5f);
    EXPECT_TRUE(player.IsSoundPlaying("click"));
    player.Update(0.6f);
    EXPECT_FALSE(player.IsSoundPlaying("click"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(AudioPlayerTest, UnknownAndBrokenClipsAreRefusedWithOneLine) {
    EXPECT_FALSE(player.PlaySound("nope"));
    EXPECT_FALSE(player.PlaySound("nope"));
    EXPECT_FALSE(player.PlayMusic("nope_music"));
    EXPECT_EQ(errors.size(), 2u);
    const std::vector<std::uint8_t> garbage{1, 2, 3, 4, 5};
    // The null device cannot check a clip's format; it accepts any bytes as a 0 s clip, while
    // empty data and missing files are refused everywhere.
    EXPECT_FALSE(player.RegisterClip("empty", {}));
    EXPECT_FALSE(player.RegisterClip("", garbage));
    EXPECT_FALSE(player.RegisterClipFile("missing", "/nonexistent/dir/sound.wav"));
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_FALSE(player.HasClip("missing"));
    EXPECT_NE(errors.back().find("missing"), std::string::npos);
}

TEST_F(AudioPlayerTest, MusicLoopsAndIsReplaced) {
    ASSERT_TRUE(player.PlayMusic("theme"));
    player.Update(7.0f);  // far beyond the clip: it loops
    EXPECT_TRUE(player.IsMusicPlaying());
    EXPECT_EQ(player.currentMusic(), "theme");
    ASSERT_TRUE(player.PlayMusic("other_theme", false));
    EXPECT_EQ(player.currentMusic(), "other_theme");
    player.Update(2.5f);  // played once, not looping
    EXPECT_FALSE(player.IsMusicPlaying());
    EXPECT_EQ(player.currentMusic(), "");
}

TEST_F(AudioPlayerTest, StopFadesOutThenStops) {
    player.PlayMusic("theme");
    player.PlaySound("click");
    player.StopMusic(1.0f);
    player.StopSound("click", 0.5f);
    player.Update(0.25f);
    EXPECT_TRUE(player.IsMusicPlaying());
    EXPECT_TRUE(player.IsSoundPlaying("click"));
    player.Update(0.3f);
    EXPECT_FALSE(player.IsSoundPlaying("click"));
    EXPECT_TRUE(player.IsMusicPlaying());
    player.Update(0.5f);
    EXPECT_FALSE(player.IsMusicPlaying());
    EXPECT_EQ(player.currentMusic(), "");
}

TEST_F(AudioPlayerTest, PauseHoldsPlaybackAndResumeGoesOn) {
    player.PlayMusic("theme");
    player.PlaySound("click");
    player.Update(0.25f);
    player.Pause(0.5f);
    EXPECT_TRUE(player.IsPaused());
    player.Update(0.25f);  // still fading out
    EXPECT_TRUE(player.IsMusicPlaying());
    player.Update(0.25f);
    EXPECT_FALSE(player.IsMusicPlaying());
    EXPECT_FALSE(player.IsSoundPlaying("click"));
    EXPECT_EQ(player.currentMusic(), "theme");  // paused music is still the current one
    player.Update(30.0f);  // a paused voice does not move on
    player.Resume(0.2f);
    EXPECT_FALSE(player.IsPaused());
    EXPECT_TRUE(player.IsMusicPlaying());
    EXPECT_TRUE(player.IsSoundPlaying("click"));
    // The click had 0.25 s (before the pause) + 0.5 s (the fade) behind it: 0.25 s are left.
    player.Update(0.2f);
    EXPECT_TRUE(player.IsSoundPlaying("click"));
    player.Update(0.1f);
    EXPECT_FALSE(player.IsSoundPlaying("click"));
    player.Resume(0.0f);  // not paused: nothing happens
    EXPECT_TRUE(player.IsMusicPlaying());
}

TEST_F(AudioPlayerTest, SwitchesSilenceAndRefuse) {
    player.PlayMusic("theme");
    player.PlaySound("click");
    player.SetSoundEnabled(false);
    EXPECT_FALSE(player.IsSoundPlaying("click"));
    EXPECT_FALSE(player.PlaySound("click"));
    EXPECT_TRUE(player.IsMusicPlaying());
    player.SetMusicEnabled(false);
    EXPECT_FALSE(player.IsMusicPlaying());
    EXPECT_FALSE(player.PlayMusic("theme"));
    player.SetMusicEnabled(true);
    player.SetSoundEnabled(true);
    EXPECT_FALSE(player.IsMusicPlaying());  // switching on does not restart anything by itself
    EXPECT_TRUE(player.PlayMusic("theme"));
    EXPECT_TRUE(player.PlaySound("click"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(AudioPlayerTest, VoicesRunOutAndComeBack) {
    int played = 0;
    for (int i = 0; i < engine::AudioDevice::kVoices + 3; ++i) {
        played += player.PlaySound("click") ? 1 : 0;
    }
    EXPECT_EQ(played, engine::AudioDevice::kVoices);
    EXPECT_TRUE(player.PlayMusic("theme"));  // music has a voice of its own
    player.Update(1.5f);
    EXPECT_TRUE(player.PlaySound("click"));
}

TEST_F(AudioPlayerTest, ReplacingAClipStopsItsVoices) {
    player.PlaySound("click");
    ASSERT_TRUE(player.RegisterClip("click", MakeWav(3.0f)));
    EXPECT_FALSE(player.IsSoundPlaying("click"));
    EXPECT_NEAR(player.ClipLength("click"), 3.0f, 1e-3f);
    player.PlayMusic("theme");
    player.UnregisterClip("theme");
    EXPECT_FALSE(player.IsMusicPlaying());
    EXPECT_FALSE(player.HasClip("theme"));
}

TEST(AudioGlobalTest, TheFrameLoopDrivesTheGlobalPlayer) {
    engine::Engine::Reset();
    AudioPlayer& player = engine::Audio::Init(engine::AudioBackend::Null);
    ASSERT_EQ(engine::Audio::Player(), &player);
    ASSERT_TRUE(player.RegisterClip("click", MakeWav(0.5f)));
    player.PlaySound("click");
    engine::Engine::Step(0.3f);
    EXPECT_TRUE(player.IsSoundPlaying("click"));
    engine::Engine::Step(0.3f);
    EXPECT_FALSE(player.IsSoundPlaying("click"));
    engine::Audio::Shutdown();
    EXPECT_EQ(engine::Audio::Player(), nullptr);
    engine::Engine::Reset();
}

TEST(AudioGlobalTest, AutoFallsBackToSilenceOrUsesTheDummyDriver) {
    // With SDL's dummy driver the mixer opens without hardware; where even that fails, the null
    // device takes over. Either way the player works.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioPlayer& player = engine::Audio::Init(engine::AudioBackend::Auto);
    ASSERT_TRUE(player.RegisterClip("click", MakeWav(0.2f)));
    EXPECT_NEAR(player.ClipLength("click"), 0.2f, 0.01f);
    EXPECT_TRUE(player.PlaySound("click"));
    EXPECT_TRUE(player.PlayMusic("click"));
    player.Pause(0.0f);
    EXPECT_FALSE(player.IsMusicPlaying());
    player.Resume(0.0f);
    player.StopMusic(0.0f);
    EXPECT_FALSE(player.IsMusicPlaying());
    if (!player.silent()) {
        const std::vector<std::uint8_t> garbage{1, 2, 3, 4, 5};
        EXPECT_FALSE(player.RegisterClip("garbage", garbage));  // the mixer checks the format
    }
    engine::Audio::Shutdown();
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
