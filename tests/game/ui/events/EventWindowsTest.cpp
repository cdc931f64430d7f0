// The live events' windows as the map HUD opens them: each is built from its shipped template,
// shows as a pop-up and closes on its close button and on the back key; the battle pass window
// plays its level-up effect on the one show it was marked for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "tests/game/support/SourceTables.h"
#include "tests/presentation/WindowTestSupport.h"
#include "ui/events/UIEventWindows.h"

namespace {

class EventWindowsTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        test_tables::LoadSourceAnimationTables();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error && !presentation_test::IsMissingSpriteLine(line)) errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        WindowFixture::TearDown();
    }
    template <class T>
    T* FromTemplate() {
        const std::string name = T::kClassName;
        std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_common" / (name + ".template"));
        std::stringstream text;
        text << in.rdbuf();
        engine::TemplateContext context;
        context.templateName = name;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text.str()), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << name << ": " << error;
        return object ? UIWindowManager::Create<T>(object) : nullptr;
    }
    // Pops the window, then closes it by its close button or the back key.
    template <class T>
    void PopsAndCloses() {
        SCOPED_TRACE(T::kClassName);
        T* window = FromTemplate<T>();
        ASSERT_NE(window, nullptr);
        for (bool back : {false, true}) {
            UIWindowManager::Pop<T>();
            RunWindows(0.5f);
            ASSERT_TRUE(window->Activite());
            if (back) {
                window->TriggerBackKey();
            } else {
                engine::Button* close = nullptr;
                for (auto* b : window->transform()->gameObject()->template GetComponentsInChildren<engine::Button>(true))
                    if (b->gameObject()->name() == "ButtonClose") close = b;
                ASSERT_NE(close, nullptr);
                close->Press();
            }
            RunWindows(0.5f);
            EXPECT_FALSE(window->Activite()) << (back ? "back key" : "close button");
            EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr);
        }
    }
    std::vector<std::string> errors;
};

TEST_F(EventWindowsTest, EachWindowPopsAndClosesByItsButtonAndTheBackKey) {
    PopsAndCloses<UIBattlePass>();
    PopsAndCloses<UIMergeRace>();
    PopsAndCloses<UIChampionLeague>();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EventWindowsTest, TheBattlePassPlaysItsLevelUpEffectOnTheMarkedShowOnly) {
    UIBattlePass* window = FromTemplate<UIBattlePass>();
    ASSERT_NE(window, nullptr);
    window->SetLevelUpEffect();
    for (int show = 0; show < 2; ++show) {
        UIWindowManager::Pop<UIBattlePass>();
        RunWindows(0.5f);
        window->TriggerBackKey();
        RunWindows(0.5f);
    }
    EXPECT_EQ(window->LevelUpShows(), 1);
    EXPECT_FALSE(window->LevelUpEffectDue());
}

TEST_F(EventWindowsTest, TheCollectElementTitleCallsBackAtOnce) {
    UICollectElementTitle title;
    int finished = 0;
    title.ShowEffect([&] { ++finished; });
    title.ShowEffect(nullptr);
    EXPECT_EQ(finished, 1);
}

}  // namespace
