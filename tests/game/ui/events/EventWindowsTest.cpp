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
#include "ui/events/UIBattlePass.h"
#include "ui/events/UICollectElement.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "ui/events/UIBattlePassTicket.h"

namespace {

// Opens and closes event windows as pop-ups and collects the errors logged on the way.
// FromTemplate builds a window from its shipped template and registers it with the window manager,
// after which Pop finds it by type. PopsAndCloses shows one instance twice, so it covers reopening
// as well as both ways to close. The battle pass tests also use two shows, to tell what happens
// once from what happens on every show.
class EventWindowsTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        test_tables::LoadSourceAnimationTables();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            // Errors about missing sprites are passed over, and other error lines are kept for the
            // tests to check.
            if (level == engine::LogLevel::Error && !presentation_test::IsMissingSpriteLine(line)) errors.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the fixture is torn down.
        engine::Log::SetSink({});
        WindowFixture::TearDown();
    }
    // The class name serves as both file name and template name, so T needs a kClassName that
    // matches its file in the given bundle. Gives null after a recorded failure when the build
    // fails.
    template <class T>
    T* FromTemplate(const char* bundle = "ui/ui_common") {
        const std::string name = T::kClassName;
        std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles" / bundle / (name + ".template"));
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
    void PopsAndCloses(const char* bundle = "ui/ui_common") {
        SCOPED_TRACE(T::kClassName);
        T* window = FromTemplate<T>(bundle);
        // A fatal check in a helper leaves only the helper, so the calling test goes on to its
        // next line.
        ASSERT_NE(window, nullptr);
        // The button goes first and the back key second, both on the same window, so the second
        // pass also shows that a closed window can open again.
        for (bool back : {false, true}) {
            UIWindowManager::Pop<T>();
            RunWindows(0.5f);
            ASSERT_TRUE(window->Activite());
            if (back) {
                window->TriggerBackKey();
            } else {
                engine::Button* close = nullptr;
                // Passing true takes in inactive children as well. The template keyword is needed
                // because the window's type depends on T.
                for (auto* b : window->transform()->gameObject()->template GetComponentsInChildren<engine::Button>(true))
                    if (b->gameObject()->name() == "ButtonClose") close = b;
                ASSERT_NE(close, nullptr);
                close->Press();
            }
            // Gives the closing half a second to finish before the window is expected to be
            // inactive.
            RunWindows(0.5f);
            EXPECT_FALSE(window->Activite()) << (back ? "back key" : "close button");
            EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr);
        }
    }
    std::vector<std::string> errors;
};

TEST_F(EventWindowsTest, EachWindowPopsAndClosesByItsButtonAndTheBackKey) {
    PopsAndCloses<UIBattlePass>(UIBattlePass::kBundle);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EventWindowsTest, TheBattlePassPlaysItsLevelUpEffectOnTheMarkedShowOnly) {
    UIBattlePass* window = FromTemplate<UIBattlePass>(UIBattlePass::kBundle);
    ASSERT_NE(window, nullptr);
    // The mark is set before the first show, which uses it up. The second show finds nothing due,
    // so the count stays at 1.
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

// No collect event is set up here, so there is nothing to animate and the callback runs inside the
// call, with no frame stepped. A null callback is accepted too.
TEST_F(EventWindowsTest, TheCollectElementTitleCallsBackAtOnce) {
    UICollectElementTitle title;
    int finished = 0;
    title.ShowEffect([&] { ++finished; });
    title.ShowEffect(nullptr);
    EXPECT_EQ(finished, 1);
}

}  // namespace

namespace {

// The ticket window lists the premium track summed: money first as one reward, items merged per
// item in the order first met, other kinds left out; a second show lists each reward once.
TEST_F(EventWindowsTest, TheTicketListsThePremiumTrackSummedOnce) {
    // SummedPremiumTrack takes no arguments and works from the live manager, so this object has to
    // exist for the whole test.
    BattlePassManager pass;
    BattlePassConfig config;
    const auto money = [](int n) { return CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, n, 0}; };
    const auto item = [](GameItem i, int n, int minutes = 0) { return CommonReward{ResType::Item, i, n, minutes}; };
    // The sums are money 10 + 5 = 15, bombs 1 + 2 = 3 and hearts 30 + 60 = 90 minutes, while the 9
    // coins are dropped. Money stands second in the first tier, which shows that it is moved to
    // the front and not merely met first.
    config.paidRewards = {{{item(GameItem::ItemPreGame_Bomb, 1), money(10)}, 5},
                          {{money(5), item(GameItem::Item_InfiniteHeart, 1, 30), {ResType::Coin, GameItem::ItemPreGame_Rainbow, 9, 0}}, 0},
                          {{item(GameItem::ItemPreGame_Bomb, 2), item(GameItem::Item_InfiniteHeart, 1, 60)}, 0}};
    pass.Config = config;
    const std::vector<CommonReward> summed = UIBattlePassTicket::SummedPremiumTrack();
    // Fatal, because the lines below index the list.
    ASSERT_EQ(summed.size(), 3u);
    EXPECT_EQ(summed[0].type, ResType::Money);
    EXPECT_EQ(summed[0].count, 15);
    EXPECT_EQ(summed[1].gameItem, GameItem::ItemPreGame_Bomb);
    EXPECT_EQ(summed[1].count, 3);
    EXPECT_EQ(summed[2].gameItem, GameItem::Item_InfiniteHeart);
    // A timed item adds up its minutes, not only its count.
    EXPECT_EQ(summed[2].timeLimit, 90);

    UIBattlePassTicket* window = FromTemplate<UIBattlePassTicket>();
    ASSERT_NE(window, nullptr);
    for (int show = 0; show < 2; ++show) {
        UIWindowManager::Pop<UIBattlePassTicket>();
        RunWindows(0.5f);
        engine::Transform* content = AppExtensions::FindTransform(window->transform(), "Content");
        ASSERT_NE(content, nullptr);
        int rows = 0;
        // Only active children count as rows. Were the second show to add to the first, it would
        // give 6 instead of 3.
        for (int i = 0; i < content->childCount(); ++i) rows += content->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(rows, 3) << "show " << show;
        EXPECT_NE(AppExtensions::FindTransform(content, "RewardObj3"), nullptr);
        window->TriggerBackKey();
        RunWindows(0.5f);
    }
}

}  // namespace
