// The intro scene's component: the flag stored before the video plays, the skip button fading in
// five seconds into the video, and every way out loading "Start".

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/VideoPlayer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "framework/data/DB.h"
#include "presentation/windows/VideoLoader.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class VideoLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::PlayerPrefs::OpenInMemory();
        engine::SceneManager::AddScene("Start", [this] { ++starts; });
        engine::SceneManager::AddScene("Intro", [this] {
            engine::GameObject* intro = engine::GameObject::Create("IntroVideo");
            video = intro->AddComponent<engine::VideoPlayer>();
            video->length = 8.0;
            engine::GameObject* overlay = engine::GameObject::Create("VideoOverlay");
            engine::GameObject* skip = engine::GameObject::Create("SkipBtn", engine::GameObject::Create("Corner", overlay->transform())->transform());
            image = skip->AddComponent<engine::Image>();
            button = skip->AddComponent<engine::Button>();
            loader = engine::GameObject::Create("IntroLoader")->AddComponent<VideoLoader>();
        });
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::PlayerPrefs::Close();
    }
    // Runs frames until the video has played `seconds` (or the scene is gone).
    void PlayFor(float seconds) {
        for (int i = 0; i < 2000 && starts == 0; ++i) {
            if (video && video->time() >= seconds - 1e-4) return;
            engine::Engine::Step(kFrame);
        }
    }

    int starts = 0;
    engine::VideoPlayer* video = nullptr;
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;
    VideoLoader* loader = nullptr;
};

TEST_F(VideoLoaderTest, FirstLaunchPlaysTheVideoWithTheSkipButtonFadingIn) {
    engine::SceneManager::LoadSceneNow("Intro");
    image->color.a = 1.0f;
    engine::Engine::Step(kFrame);
    // Stored before the video plays.
    EXPECT_EQ(DB::GetInt("WatchedStartVideo"), 1);
    EXPECT_LE(video->time(), 0.0);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);

    PlayFor(4.9f);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    PlayFor(5.6f);
    EXPECT_NEAR(image->color.a, 0.6f, 0.05f);
    PlayFor(6.5f);
    // The fade has stopped on the last fraction below 1 it reached.
    EXPECT_FALSE(loader->ShowSkip());
    EXPECT_GT(image->color.a, 0.95f);
    EXPECT_LT(image->color.a, 1.0f);
    EXPECT_EQ(starts, 0);

    // The video's end loads "Start" in place of the intro.
    PlayFor(9.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(engine::GameObject::Find("IntroVideo"), nullptr);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Start");
}

TEST_F(VideoLoaderTest, TheInvisibleSkipButtonAlreadyLeaves) {
    engine::SceneManager::LoadSceneNow("Intro");
    PlayFor(1.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    button->Press();
    EXPECT_EQ(starts, 0);
    engine::Engine::Step(kFrame);
    EXPECT_EQ(starts, 1);
}

TEST_F(VideoLoaderTest, ALaterLaunchGoesToStartAtOnce) {
    DB::SetInt("WatchedStartVideo", 1);
    engine::SceneManager::LoadSceneNow("Intro");
    int prepared = 0;
    video->prepareCompleted.AddListener([&](engine::VideoPlayer*) { ++prepared; });
    engine::Engine::Step(kFrame);
    // The scene was replaced at the end of the first frame, and the video was never prepared.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(engine::GameObject::Find("IntroVideo"), nullptr);
}

TEST_F(VideoLoaderTest, AnIntroWithoutItsVideoGoesOn) {
    engine::SceneManager::AddScene("Broken", [] { engine::GameObject::Create("IntroLoader")->AddComponent<VideoLoader>(); });
    engine::SceneManager::LoadSceneNow("Broken");
    engine::Engine::Step(kFrame);
    engine::Engine::Step(kFrame);
    EXPECT_EQ(starts, 1);
}

}  // namespace
