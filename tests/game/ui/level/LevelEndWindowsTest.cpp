// The windows that end a level: the quit confirmation with its event boards, the level-passed
// banner with its skins, and the skip button of the end bonus.

#include <gtest/gtest.h>

#include "tests/game/support/PassTestSupport.h"
#include "tests/game/support/LevelWindowTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Text.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "tests/game/support/CollectElementTestSupport.h"
#include "ui/level/UIGiveUp.h"
#include "ui/level/UILevelPassEffectNew.h"
#include "ui/level/UIQuickEnd.h"

namespace gametest {
namespace {

// Drives the level-end windows through their button names and checks the window state and the
// level logic after each press. In the quit window each press on ButtonSure either moves on to a
// board for an event in reach or, when none is left, fails the level. The event managers keep
// their state in statics, so the fixture clears them before and after each test. The banner tests
// check first the rule that picks a skin, then a won level from the banner through the skip button
// to the result.
class GiveUpTest : public LevelWindowTest {
protected:
    void SetUp() override {
        LevelWindowTest::SetUp();
        ResetEvents();
        MakeWindow<UIGiveUp>();
    }
    void TearDown() override {
        ResetEvents();
        LevelWindowTest::TearDown();
    }
    std::unique_ptr<BattlePassManager> pass;
    // Passing false takes the battle pass out of reach. The sail and collect events need both
    // their flag and their tally cleared, or a board from one case would show up in the next.
    void ResetEvents() {
        testsupport::SetPassInReach(pass, false);
        SettingSailManager::active = false;
        SettingSailManager::TmpProgress = 0;
        CollectElementManager::active = false;
        CollectElementManager::m_cacheCount = 0;
    }
    // Pop only asks for the window, so half a second of window time runs before it is looked up
    // and expected to be active.
    UIGiveUp* Open() {
        UIGiveUp::Pop();
        Windows(0.5f);
        auto* w = UIWindowManager::Get<UIGiveUp>();
        EXPECT_TRUE(w->Activite());
        return w;
    }
};

using A = QuitUITool::LoseAcitvity;

TEST_F(GiveUpTest, PressesToFailFollowTheEventsInReach) {
    // Sail and collect share one board when both are active, so "everything" needs three presses:
    // battle pass, the shared board, then the one that fails the level.
    struct Case {
        const char* name;
        bool pass, sail, collect;
        std::vector<A> boards;  // shown one press at a time before the press that fails
    } cases[] = {
        {"nothing in reach", false, false, false, {}},
        {"battle pass only", true, false, false, {A::BattlePass}},
        {"sail and collect", false, true, true, {A::CollectElementAndSettingSail}},
        {"everything", true, true, true, {A::BattlePass, A::CollectElementAndSettingSail}},
        {"collect only", false, false, true, {A::CollectElement}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SetPassInReach(pass, c.pass);
        SettingSailManager::active = c.sail;
        SettingSailManager::TmpProgress = c.sail ? 2 : 0;
        CollectElementManager::active = c.collect;
        CollectElementManager::m_cacheCount = c.collect ? 7 : 0;
        ASSERT_TRUE(StartWithBar(FullStage()));
        UIGiveUp* w = Open();
        EXPECT_TRUE(logic->HasPopUI);
        EXPECT_TRUE(ActiveIn(w, "HeartBoard"));
        for (A board : c.boards) {
            Click(w, "ButtonSure");
            EXPECT_EQ(w->CurrentActivity(), board);
            EXPECT_FALSE(ActiveIn(w, "HeartBoard"));
            EXPECT_FALSE(logic->HasResult());
        }
        Click(w, "ButtonSure");
        EXPECT_TRUE(logic->HasResult()) << "the last press fails the level";
        Windows(0.5f);
        EXPECT_FALSE(w->Activite());
        // Each case ends with a decided level, so the next one needs a new level and window.
        // Pointers such as w belong to the finished round and must be fetched again through Open.
        TearDown();
        SetUp();
    }
}

TEST_F(GiveUpTest, ClosingKeepsTheLevelAndReopeningStartsAtTheHeart) {
    testsupport::SetPassInReach(pass, true);
    const auto collect = collect_test::Event::FlyBomb();
    ASSERT_TRUE(StartWithBar(FullStage()));
    // Pieces collected in the level so far (the stage start cleared the tally).
    CollectElementManager::m_cacheCount = 3;
    UIGiveUp* w = Open();
    // The first press shows the battle pass board and the second the collect board, which stands
    // alone because the sail event is inactive.
    Click(w, "ButtonSure");
    Click(w, "ButtonSure");
    EXPECT_EQ(w->CurrentActivity(), A::CollectElement);
    EXPECT_EQ(TextOf(w, "IconCount"), "3");
    EXPECT_EQ(TextOf(w, "MergeTip"), LocalizationManager::GetLocalizationStr("UIGiveUp_QuitTip_CollectElement_Flybomb"));
    Click(w, "ButtonClose");
    Windows(0.5f);
    EXPECT_FALSE(w->Activite());
    EXPECT_FALSE(logic->HasPopUI);
    EXPECT_FALSE(logic->HasResult());
    // The window is opened again without a new MakeWindow, so the board left at CollectElement has
    // to be put back to None by the opening itself.
    Open();
    EXPECT_TRUE(ActiveIn(w, "HeartBoard"));
    EXPECT_EQ(w->CurrentActivity(), A::None);
}

// The title wears the font material of the difficulty's skin.
TEST_F(GiveUpTest, TheTitleTakesTheSkinsFontMaterial) {
    // Stands in for the material lookup and answers each request with a material carrying the
    // requested name, so the name found on the title shows which one was asked for. The hook is
    // static and is cleared at the end.
    LevelWindowSupport::FindMaterial = [](std::string_view name) {
        return engine::Material::FromJson(name, R"({"properties": {"outlineWidth": 0.1}})");
    };
    StageData s = FullStage();
    s.Difficuty = StageData::StageDifficuty::SuperHard;
    ASSERT_TRUE(StartWithBar(s));
    UIGiveUp* w = Open();
    auto* title = Find(w, "TextTitle")->gameObject()->GetComponent<engine::Text>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->fontMaterial, nullptr);
    EXPECT_EQ(title->fontMaterial->name, "Font_Normal-purple");
    LevelWindowSupport::FindMaterial = {};
}

TEST(LevelPassSkin, DifficultyAndProjectChooseSuffixAndEffect) {
    // Projects 109 and 1092 use the difficulty as it is, while 113 and 1132 swap 1 and 2:
    // difficulty 1 gives "_2" and effect 2 in project 113.
    struct Case {
        int difficulty, project;
        const char* suffix;
        int effect;
    } cases[] = {{0, 109, "", 0}, {1, 109, "_1", 1}, {2, 109, "_2", 2}, {1, 1092, "_1", 1},
                 {0, 113, "", 0}, {1, 113, "_2", 2}, {2, 113, "_1", 1}, {2, 1132, "_1", 1}};
    for (const Case& c : cases) {
        std::string suffix;
        int effect = -1;
        ASSERT_TRUE(UILevelPassEffectNew::Skin(c.difficulty, c.project, suffix, effect));
        EXPECT_EQ(suffix, c.suffix) << c.difficulty << " in " << c.project;
        EXPECT_EQ(effect, c.effect) << c.difficulty << " in " << c.project;
    }
    // Difficulty 3 has no skin. The call returns false and must leave the caller's suffix
    // untouched.
    std::string suffix = "kept";
    int effect = -1;
    EXPECT_FALSE(UILevelPassEffectNew::Skin(3, 109, suffix, effect));
    EXPECT_EQ(suffix, "kept");
}

class LevelPassTest : public LevelWindowTest {};

TEST_F(LevelPassTest, BannerShowsHidesThenTheSkipButtonEndsTheBonusOnce) {
    MakeWindow<UILevelPassEffectNew>();
    MakeWindow<UIQuickEnd>();
    StageData s = FullStage();
    s.Difficuty = StageData::StageDifficuty::Hard;
    ASSERT_TRUE(StartWithBar(s));
    ASSERT_TRUE(Settle());
    // Steps are still left when the goal is reached, so the level is won with moves to spare.
    Board().LeftSteps(6);
    ReachGoal();
    logic->CheckStageFinish();
    auto* banner = UIWindowManager::Get<UILevelPassEffectNew>();
    ASSERT_TRUE(RunWindowsUntil([&] { return banner->ShowCount() > 0; }, 600));
    EXPECT_EQ(Played("sound_levelpass"), 1);
    EXPECT_TRUE(Find(banner, "UIEffect_LevelPassNew_1")->gameObject()->activeSelf()) << "hard in project 109";
    EXPECT_FALSE(Find(banner, "UIEffect_LevelPassNew_2")->gameObject()->activeSelf());
    ASSERT_TRUE(RunWindowsUntil([] { return UIQuickEnd::Shown(); }, 600));
    EXPECT_FALSE(banner->Activite());
    auto* skip = UIWindowManager::Get<UIQuickEnd>();
    Windows(0.5f);
    EXPECT_TRUE(skip->Activite());
    Click(skip, "ButtonQuickEnd");
    EXPECT_TRUE(logic->QuickEnding());
    const TGameFlow after = Flow();
    // Passes if the second press is refused, or if it is accepted but the flow stays as it was
    // after the first.
    EXPECT_FALSE(UIQuickEnd::Press() && Flow() != after) << "a second press changes nothing";
    ASSERT_TRUE(RunWindowsUntil([this] { return logic->HasResult(); }, 2000));
    Windows(0.5f);
    EXPECT_FALSE(skip->Activite());
}

}  // namespace
}  // namespace gametest
