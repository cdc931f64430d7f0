// Scenes by name: a load replaces the roots at the end of the frame, keeps the survivors, and
// refuses names that were never registered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace {

std::vector<std::string> Roots() {
    std::vector<std::string> names;
    for (engine::Transform* t : engine::Engine::rootTransforms()) names.push_back(t->gameObject()->name());
    return names;
}

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::SceneManager::AddScene("Intro", [this] {
            ++built;
            engine::GameObject::Create("IntroVideo");
            engine::GameObject::Create("VideoOverlay");
        });
        engine::SceneManager::AddScene("Start", [this] {
            ++built;
            engine::GameObject::Create("Loader");
        });
    }
    void TearDown() override { engine::Engine::Reset(); }
    int built = 0;
};

TEST_F(SceneManagerTest, ALoadReplacesTheRootsAtTheEndOfTheFrame) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Intro"));
    EXPECT_EQ(Roots(), (std::vector<std::string>{"IntroVideo", "VideoOverlay"}));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Intro");
    engine::GameObject* kept = engine::GameObject::Create("Music");
    engine::SceneManager::DontDestroyOnLoad(engine::GameObject::Create("Child", kept->transform()));

    // Asked for during a frame, the load happens once that frame has run: the old objects are
    // still there for the rest of it.
    engine::SceneManager::LoadScene("Start");
    EXPECT_EQ(engine::SceneManager::pendingSceneName(), "Start");
    EXPECT_EQ(Roots().size(), 3u);
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(Roots(), (std::vector<std::string>{"Music", "Loader"}));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Start");
    EXPECT_EQ(engine::SceneManager::pendingSceneName(), "");
    // The request was served once.
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(built, 2);

    // Two requests in a frame: the later one wins.
    engine::SceneManager::LoadScene("Intro");
    engine::SceneManager::LoadScene("Start");
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(Roots(), (std::vector<std::string>{"Music", "Loader"}));
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedAndResetForgetsEverything) {
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, const std::string& s) { lines.push_back(s); });
    engine::GameObject::Create("Stay");
    EXPECT_FALSE(engine::SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(engine::SceneManager::LoadSceneNow("Nowhere"));
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(Roots(), std::vector<std::string>{"Stay"});
    EXPECT_EQ(lines.size(), 2u);
    engine::Log::SetSink({});

    engine::SceneManager::LoadScene("Start");
    engine::Engine::Reset();
    EXPECT_FALSE(engine::SceneManager::HasScene("Start"));
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_TRUE(Roots().empty());
    EXPECT_EQ(built, 0);
}

}  // namespace
