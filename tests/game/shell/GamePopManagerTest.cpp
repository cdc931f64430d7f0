// The after-level slots: placement from the asked slot upward, refusals and their logs, and the
// lowest filled slot opening first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/support/PassTestSupport.h"
#include "engine/core/Log.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "shell/GamePopManager.h"
#include "ui/common/QuitUITool.h"
#include "ui/level/LevelWindows.h"

namespace {

// The slots, the record of opened windows and the log sink are static and outlive a test, so SetUp
// clears them and TearDown gives back the sink and the slots. Tests read refusals from the
// captured error lines.
class GamePopManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GamePopManager::ClearWindow();
        UIWindows::Reset();
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        // Lines below Error are dropped, which lets a test take an empty list to mean that nothing
        // was refused.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        GamePopManager::ClearWindow();
    }
    // Gives the lowest slot holding the name, or -1 when no slot does.
    int SlotOf(const std::string& name) const {
        for (int i = 0; i < GamePopManager::kSlots; ++i)
            if (GamePopManager::Slots()[static_cast<std::size_t>(i)] == name) return i;
        return -1;
    }
    // Matches part of a line, so whatever the logger puts around the message does not matter.
    bool Logged(const std::string& text) const {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;
};

TEST_F(GamePopManagerTest, PlacementTable) {
    struct Case {
        int order;
        bool placed;
        int slot;  // where the window lands, -1 when refused
        const char* log;
    };
    // Slot 5 already holds the result window for every case.
    const Case cases[] = {
        {5, true, 6, nullptr},
        {0, true, 0, nullptr},
        {14, true, 14, nullptr},
        {-1, false, -1, "Too more pop ui in map please check again!-1"},
        {15, false, -1, "Too more pop ui in map please check again!15"},
    };
    // Each case starts with only slot 5 filled and no errors kept, so a window or log line from
    // the case before cannot satisfy it. Order 5 finds its slot taken and moves up to 6, while 0
    // and 14 are free and used as asked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        GamePopManager::ClearWindow();
        errors.clear();
        ASSERT_TRUE(GamePopManager::SetPopWindowOnGameEnd("UIGameWin", 5));
        EXPECT_EQ(GamePopManager::SetPopWindowOnGameEnd("UIBuild", c.order), c.placed);
        EXPECT_EQ(SlotOf("UIBuild"), c.slot);
        if (c.log) {
            EXPECT_TRUE(Logged(c.log));
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(GamePopManagerTest, FullSlotsAndRepeatsAreRefused) {
    // W5 to W14 each take their own slot, leaving 0 to 4 free.
    for (int i = 5; i < GamePopManager::kSlots; ++i)
        ASSERT_TRUE(GamePopManager::SetPopWindowOnGameEnd("W" + std::to_string(i), i));
    // The search only goes up and does not wrap to the free slots below 5. The log carries 15,
    // where the search ended, not the 5 that was asked for.
    EXPECT_FALSE(GamePopManager::SetPopWindowOnGameEnd("UIGameWin", 5));
    EXPECT_TRUE(Logged("Too more pop ui in map please check again!15"));
    // A window already placed is refused even where a lower slot is free.
    EXPECT_FALSE(GamePopManager::SetPopWindowOnGameEnd("W7", 0));
    EXPECT_EQ(SlotOf("W7"), 7);
    EXPECT_TRUE(GamePopManager::Slots()[0].empty());
    // No window: refused and logged, nothing placed.
    errors.clear();
    // The cast selects the overload that takes a window; the next call goes through the one that
    // takes a name. Each must log once, hence two errors.
    EXPECT_FALSE(GamePopManager::SetPopWindowOnGameEnd(static_cast<const UIWindowManager::UIWindow*>(nullptr), 0));
    EXPECT_FALSE(GamePopManager::SetPopWindowOnGameEnd("", 0));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(GamePopManager::Slots()[0].empty());
}

TEST_F(GamePopManagerTest, LowestSlotOpensFirstAndRemoveEmptiesOne) {
    EXPECT_FALSE(GamePopManager::NeedPopWindowOnGameEnd());
    GamePopManager::PopWindowOnGameEnd();  // nothing to open
    EXPECT_TRUE(UIWindows::Pops().empty());

    // Filled out of order, so that opening by slot gives a different result from opening by time
    // of placement.
    GamePopManager::SetPopWindowOnGameEnd("UIGameWin", 5);
    GamePopManager::SetPopWindowOnGameEnd("UIBuild", 2);
    GamePopManager::SetPopWindowOnGameEnd("UIRateUs", 9);
    EXPECT_TRUE(GamePopManager::HasWindow("UIRateUs"));
    EXPECT_TRUE(GamePopManager::RemoveWindow("UIRateUs"));
    EXPECT_FALSE(GamePopManager::RemoveWindow("UIRateUs"));
    EXPECT_FALSE(GamePopManager::HasWindow(static_cast<const UIWindowManager::UIWindow*>(nullptr)));

    // Each call opens one window and empties its slot: first UIBuild from 2, then UIGameWin from
    // 5. UIRateUs was removed from 9, so nothing is left.
    GamePopManager::PopWindowOnGameEnd();
    GamePopManager::PopWindowOnGameEnd();
    ASSERT_EQ(UIWindows::Pops().size(), 2u);
    EXPECT_EQ(UIWindows::Pops()[0].window, "UIBuild");
    EXPECT_EQ(UIWindows::Pops()[0].slot, 2);
    EXPECT_EQ(UIWindows::Pops()[1].window, "UIGameWin");
    EXPECT_FALSE(GamePopManager::NeedPopWindowOnGameEnd());
}

// The losses the quit confirmation shows, one per FindNextActivity after a Reset, as the events
// in reach give them; the list ends at None and starts again after it.
TEST(QuitUIToolTest, FindNextActivityWalksTheLossesInReach) {
    using A = QuitUITool::LoseAcitvity;
    // Declared outside the loop because SetPassInReach works on the same pointer for every case
    // and for the cleanup at the end.
    std::unique_ptr<BattlePassManager> pass;
    struct Case {
        const char* name;
        bool pass, sail, collect;
        std::vector<A> sequence;
    } cases[] = {
        {"nothing", false, false, false, {A::None, A::None}},
        {"sail and collect", false, true, true, {A::CollectElementAndSettingSail, A::None}},
        {"collect only", false, false, true, {A::CollectElement, A::None}},
        {"pass and sail", true, true, false, {A::BattlePass, A::SettingSail, A::None, A::BattlePass}},
        {"everything", true, true, true, {A::BattlePass, A::CollectElementAndSettingSail, A::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SetPassInReach(pass, c.pass);
        SettingSailManager::active = c.sail;
        // An event counts only when it is active and has progress, so both values are set
        // together.
        SettingSailManager::TmpProgress = c.sail ? 3 : 0;
        CollectElementManager::active = c.collect;
        CollectElementManager::m_cacheCount = c.collect ? 2 : 0;
        QuitUITool tool;
        tool.Reset();
        // The fourth step of "pass and sail" shows the walk starting over after None.
        for (A expected : c.sequence) {
            EXPECT_EQ(tool.FindNextActivity(), expected);
            EXPECT_EQ(tool.GetCurrentActivity(), expected);
        }
    }
    // An event that runs without progress in this level is no loss.
    SettingSailManager::TmpProgress = 0;
    // The last case left both events active, so the zero counts alone must make the checks fail.
    CollectElementManager::m_cacheCount = 0;
    EXPECT_FALSE(QuitUITool::CheckSettingSail());
    EXPECT_FALSE(QuitUITool::CheckCollectElement());
    // At Max nothing moves.
    QuitUITool tool;
    // The pass is still in reach here, so staying at Max is not for want of a loss to show.
    tool.m_curActivity = A::Max;
    EXPECT_EQ(tool.FindNextActivity(), A::Max);
    // This test has no fixture, so it must switch off the static event state itself or later tests
    // in the process would see it.
    testsupport::SetPassInReach(pass, false);
    SettingSailManager::active = false;
    CollectElementManager::active = false;
}

}  // namespace
