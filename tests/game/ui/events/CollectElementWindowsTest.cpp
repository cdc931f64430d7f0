// The collect element windows over a running purple event: the title's progress sequence as the
// steps it queues for the levels a won level completed, and the ladder board built from its
// shipped template (where the content sits, which rows are ticked, what a reward tap shows).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Controls.h"
#include "events/collectelement/CollectElementManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/FlowManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "tests/game/support/CollectElementTestSupport.h"
#include "tests/game/support/SourceTables.h"
#include "tests/presentation/WindowTestSupport.h"
#include "ui/events/UICollectElement.h"

namespace {

using M = CollectElementManager;

// Drives the collect element title and board over an event built in memory, and checks the skin
// table apart from it. Ladder makes the event, then a test writes the current level and pieces
// into its record. The title compares that record with the values last shown and queues named
// steps for the difference. One test reads the queue only, another runs it inside a flow to its
// end. The board tests build the window, pop it and look its rows up by name. The event has to
// outlive the windows, which read its record.
CommonRewards Money(int n) { return {{CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, n, 0}}, 0}; }

// A purple ladder of `levels` levels of 10 pieces each, money rewards.
std::unique_ptr<collect_test::Event> Ladder(int levels, const std::function<void(CollectElementSetting&)>& edit = {}) {
    // Comes before the event is made, so its manager works on the in-memory preferences from the
    // start.
    engine::PlayerPrefs::OpenInMemory();
    CollectElementSetting setting = collect_test::Setting(GameElements::Block, TBlockColor::Color1, std::vector<int>(static_cast<std::size_t>(levels), 10));
    // Level index i pays 10 * (i + 1), so index 0 pays 10 and index 4 pays 50, which keeps the
    // rewards distinct.
    for (int i = 0; i < levels; ++i) setting.m_rewardConfig[static_cast<std::size_t>(i)].m_rewards = Money(10 * (i + 1));
    // Runs after the money rewards are filled in, so an edit replaces them for the levels it names
    // and leaves the others.
    if (edit) edit(setting);
    return std::make_unique<collect_test::Event>(M::EType::CollectPurple, setting);
}

// The bar moves once at the start and once more per level gained, so 0, 1, 3 and 5 levels give 1,
// 2, 4 and 6 progress steps. A single level uses the full reward steps, several use the _Simply
// ones with one GetAllReward_Simply after the last. At the end of the ladder the last level has no
// NewReward_Simply, since no further reward follows.
TEST(CollectElementTitleTest, TheSequenceQueuesItsStepsByTheLevelsGained) {
    using Steps = std::vector<std::string>;
    struct Case {
        int level, exp;
        Steps steps;
    };
    const Case cases[] = {
        {0, 7, {"CollectShow", "CollectGoToTarget", "CollectProgressChange", "CollectElementFinish"}},
        {1, 3, {"CollectShow", "CollectGoToTarget", "CollectProgressChange", "GetReward", "BeforeNewReward", "NewReward",
                "CollectProgressChange", "CollectElementFinish"}},
        {3, 0, {"CollectShow", "CollectGoToTarget", "CollectProgressChange", "GetReward_Simply", "NewReward_Simply",
                "CollectProgressChange", "GetReward_Simply", "NewReward_Simply", "CollectProgressChange", "GetReward_Simply",
                "NewReward_Simply", "GetAllReward_Simply", "CollectProgressChange", "CollectElementFinish"}},
        // The ladder finished: the last step shows the full bar.
        {5, 0, {"CollectShow", "CollectGoToTarget", "CollectProgressChange", "GetReward_Simply", "NewReward_Simply",
                "CollectProgressChange", "GetReward_Simply", "NewReward_Simply", "CollectProgressChange", "GetReward_Simply",
                "NewReward_Simply", "CollectProgressChange", "GetReward_Simply", "NewReward_Simply", "CollectProgressChange",
                "GetReward_Simply", "GetAllReward_Simply", "CollectProgressChange", "CollectElementFinish"}},
    };
    for (const Case& c : cases) {
        // A new event for each case, because ShowEffect moves the last shown values forward.
        auto event = Ladder(5);
        // Starting at level 0 with 2 pieces shown gives every case a difference, even the first,
        // which only goes from 2 to 7 within the same level.
        event->manager->lastShowLevel = 0;
        event->manager->lastShowExp = 2;
        event->manager->CurrentData->currentLevel = c.level;
        event->manager->CurrentData->currentExp = c.exp;
        UICollectElementTitle title;
        int finished = 0;
        title.ShowEffect([&] { ++finished; });
        EXPECT_EQ(title.QueuedSteps(), c.steps) << "level " << c.level;
        // No frame has run here, so the steps are queued but the callback has not been reached.
        EXPECT_EQ(finished, 0) << "the end waits for the last step";
        EXPECT_FALSE(event->manager->NeedShowAnim()) << "the shown values follow the record at once";
        // Nothing new since: the HUD's flow goes on at once.
        title.ShowEffect([&] { ++finished; });
        EXPECT_TRUE(title.QueuedSteps().empty());
        // The count of 1 comes from the second call alone. The first callback is still waiting
        // behind its steps.
        EXPECT_EQ(finished, 1);
    }
}

// A run without the event's bundle, the animation tables and the reward window: every step of the
// sequence says what it lacks and still ends, so the HUD's flow reaches its end.
TEST(CollectElementTitleTest, EveryStepEndsWhenItsAnimationOrObjectIsMissing) {
    // One level takes the full reward steps and three take the _Simply ones, so both branches have
    // to end.
    for (const int level : {1, 3}) {
        SCOPED_TRACE(level);
        auto event = Ladder(5);
        event->manager->lastShowLevel = 0;
        event->manager->lastShowExp = 2;
        event->manager->lastElementCount = 8;
        event->manager->CurrentData->currentLevel = level;
        event->manager->CurrentData->currentExp = 3;
        App app(App::MainUpdate::Update);
        app.Init(nullptr);
        // Drops tweens left over from earlier work before this pass queues its own.
        AgileManager::Reset();
        FlowManager* flows = app.GlobalFlowManager();
        ASSERT_NE(flows, nullptr);
        presentation_test::CapturedLog log;
        int finished = 0, flowDone = 0;
        UICollectElementTitle title;
        // ShowEffect is called between Begin and End so that its steps join this flow. The flow's
        // own callback then shows that control came back after the sequence.
        flows->Begin("HUD_Effect", FlowManager::ContextPriority::Normal, [&] { ++flowDone; });
        title.ShowEffect([&] { ++finished; });
        flows->End();
        constexpr float kDt = 1.0f / 60.0f;
        // Stops as soon as the flow is done, with a cap of 60 * 20 = 1200 frames, or 20 seconds. A
        // step that never ends therefore fails the checks below instead of hanging the run.
        for (int frame = 0; frame < 60 * 20 && flowDone == 0; ++frame) {
            engine::Engine::Step(kDt);
            Timer::Tick(kDt);
            AgileManager::Update();
            AnimationExtensions::Update();
            flows->Update();
        }
        EXPECT_EQ(finished, 1) << "the sequence's end ran once";
        EXPECT_EQ(flowDone, 1) << "the flow went on to its end";
        EXPECT_EQ(log.Count("\"Collect_NormalTarget\" is missing"), 1);
        EXPECT_EQ(log.Count("no gathered pieces to carry to the bar"), 1);
        // At least one rather than exactly one, since the sequence for three levels holds several
        // reward steps.
        EXPECT_GE(log.Count("no reward window"), 1);
        // Clears the tweens while the title and the counters captured by the callbacks are still
        // alive.
        AgileManager::Reset();
    }
}

class CollectElementBoardTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        test_tables::LoadSourceAnimationTables();
    }
    // Returns null when the template does not build, after recording the error, so callers check
    // the result before using it.
    UICollectElementBoard* Board() {
        std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_collectelement/UICollectElementBoard.template");
        std::stringstream text;
        text << in.rdbuf();
        engine::TemplateContext context;
        context.templateName = UICollectElementBoard::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text.str()), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<UICollectElementBoard>(object) : nullptr;
    }
    // Reads the child's own flag, whatever its parents' state. A missing row or child also gives
    // false, so a false result does not tell hidden from absent.
    static bool Shown(engine::Transform* row, const char* child) {
        engine::Transform* t = row ? AppExtensions::FindTransform(row, child) : nullptr;
        return t && t->gameObject()->activeSelf();
    }
};

TEST_F(CollectElementBoardTest, TheLadderShowsTheCurrentLevelAndATapExplainsItsReward) {
    // Level 5 (index 4) is a gift box of six rewards, level 6 the double item.
    auto event = Ladder(12, [](CollectElementSetting& s) {
        CommonRewards box;
        box.iconId = 3;
        for (int i = 0; i < 6; ++i) box.commonReward.push_back(CommonReward{ResType::Item, GameItem::ItemPreGame_Bomb, i + 1, 0});
        s.m_rewardConfig[4].m_rewards = box;
        s.m_rewardConfig[5].m_rewards = {{CommonReward{ResType::Item, GameItem::Item_CollectDouble, 1, 30}}, 0};
    });
    // Three levels are complete and index 3, the fourth level, is the one in progress.
    event->manager->CurrentData->currentLevel = 3;
    UICollectElementBoard* board = Board();
    ASSERT_NE(board, nullptr);
    UIWindowManager::Pop<UICollectElementBoard>(board);
    RunWindows(0.5f);
    EXPECT_FLOAT_EQ(board->Content()->anchoredPosition.y, -1350.0f);
    EXPECT_TRUE(event->manager->HasFirstShow()) << "the board marks the record seen";
    engine::Transform* content = board->Content();
    ASSERT_EQ(content->childCount(), 12);
    // Rows run from the highest level down, so a child index is not a level. The loop below finds
    // each row by its name.
    EXPECT_EQ(content->GetChild(0)->gameObject()->name(), "RewardObj12") << "the last level at the top";
    for (int lv = 1; lv <= 12; ++lv) {
        engine::Transform* row = AppExtensions::FindTransform(content, "RewardObj" + std::to_string(lv));
        ASSERT_NE(row, nullptr) << lv;
        // Levels 1 to 3 are ticked, only level 4 carries the current level effect, and the top row
        // has no progress bar because no level follows it.
        EXPECT_EQ(Shown(row, "Collect"), lv <= 3) << lv;
        EXPECT_EQ(Shown(row, "LevelEffect"), lv == 4) << lv;
        EXPECT_EQ(Shown(row, "ProgressBg"), lv != 12) << lv;
    }
    struct Tap {
        int level;
        std::string tip;
    };
    // A completed level shows nothing; the box tap comes last, so its bubble is the one checked.
    const Tap taps[] = {{1, ""}, {3, "UI_CollectElementTips_Unlock_Book_b"}, {5, "double"}, {4, "box"}};
    for (const Tap& t : taps) {
        // The tap takes a level index from 0 while row names count from 1, so index 4 belongs to
        // RewardObj5.
        board->OnClickTips(t.level, AppExtensions::FindTransform(content, "RewardObj" + std::to_string(t.level + 1)));
        // Index 1 is already complete, index 3 holds plain money and gives a text key, and the
        // other two give the kind of bubble shown.
        EXPECT_EQ(board->LastTip(), t.tip) << "level index " << t.level;
    }
    // The six rewards of the box: three and two "+" on each line.
    engine::Transform* tips = AppExtensions::FindTransform(board->transform(), "TipsRoot");
    ASSERT_NE(tips, nullptr);
    int lines = 0;
    for (engine::Transform* side : {AppExtensions::FindTransform(tips, "T"), AppExtensions::FindTransform(tips, "B")}) {
        // The bubble may open on either side, so the inactive one is skipped.
        if (!side || !side->gameObject()->activeSelf()) continue;
        engine::Transform* two = AppExtensions::FindTransform(side, "ItemsRoot_TwoLine");
        ASSERT_NE(two, nullptr);
        EXPECT_TRUE(two->gameObject()->activeSelf());
        for (const char* name : {"LineOne", "LineTwo"}) {
            engine::Transform* line = AppExtensions::FindTransform(two, name);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->childCount(), 5) << name;
            ++lines;
        }
    }
    // Two lines mean exactly one side was open: none would leave 0 and both would count 4.
    EXPECT_EQ(lines, 2);
}

// The lists are compared in order, so TopBar standing first in the last case is part of the
// expectation. An object that a combination does not dress is left out rather than paired with an
// empty sprite, as in the third case, which names Board alone.
TEST(CollectElementSkinTest, EachKindAndProjectDressesTheBoardAndTheRules) {
    using Skin = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(CollectElementSkin(true, true, false),
              (Skin{{"ImageBg", "c_collect_bg2_1"}, {"StarBg", "c_collect_star1"}, {"Board", "c_board1_3"}, {"CloseBtn", "c_close_btn3"}, {"TopBar", "c_boardbanner3"}}));
    EXPECT_EQ(CollectElementSkin(false, false, false), (Skin{{"ImageBg", "c_collect_bg2_1"}, {"Board", "c_board1_1"}}));
    EXPECT_EQ(CollectElementSkin(true, false, true), (Skin{{"Board", "c_board1_2"}}));
    EXPECT_EQ(CollectElementSkin(false, true, true), (Skin{{"TopBar", "c_boardbanner1"}, {"Board", "c_board1_1"}, {"CloseBtn", "c_close_btn1"}}));
}

}  // namespace
