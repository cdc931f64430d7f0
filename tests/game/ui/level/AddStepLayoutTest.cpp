// The add-step offer's ad-button test: in the 113 build an English player's group of the test
// chooses the layout (A: the buttons row and its refresh, B: the row hidden and the step button
// raised, C: the template as authored); every other build, language or player outside the test
// gets the A layout with its refresh.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "services/WrenfoldPlugin.h"
#include "tests/game/support/LevelWindowTestSupport.h"
#include "tests/game/support/ProfileTestSupport.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/localization/GameLanguage.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/OtherSettings.h"
#include "services/Analytics.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/level/UIAddStep.h"
#include "ui/level/UIAddStepDraw.h"
#include "ui/level/UIStepLimit.h"
#include "tests/game/support/TableFlags.h"

namespace gametest {
namespace {

using ProjectFlags = test_flags::TableFlags;

class AddStepLayoutTest : public LevelWindowTest {
protected:
    void SetUp() override {
        LevelWindowTest::SetUp();
        // These levels have no board scene; a root left by an earlier test of the program would
        // be a destroyed object.
        GlobalVars::matchRoot = nullptr;
        MatchSettings::Load();
        auto flags = std::make_unique<ProjectFlags>();
        remote = flags.get();
        CloudFlag::Install(std::move(flags));
        MasterProjectSetting::ResetCurrent();
        ABTestManager::ResetCache();
        AnalyticsLog::Reset();
        // The adapter names every tracked point in its develop-mode log, ad or no ad.
        WrenfoldPlugin::DevelopMode = true;
        tracked = 0;
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) {
            tracked += line.find("LogicPoint打点:AddStep") != std::string::npos && line.find("AddStepB") == std::string::npos;
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        WrenfoldPlugin::DevelopMode = false;
        ABTestSettingData::SetInstance(nullptr);
        ABTestManager::ResetCache();
        DeviceLanguage::Reset();
        MasterProjectSetting::ResetCurrent();
        CloudFlag::Reset();
        LevelWindowTest::TearDown();
    }

    struct Setup {
        int project;
        SystemLanguage language;
        bool testRuns;
        int groupCount;
        int storedGroup;  // -1: none drawn yet
    };
    // The build, the device and the player's standing in the test, all before the offer is made.
    void Arrange(const Setup& s) {
        remote->values["CurrentProject"] = "{\"code\": " + std::to_string(s.project) + "}";
        MasterProjectSetting::ResetCurrent();
        DeviceLanguage::Set(s.language);
        if (s.testRuns) {
            auto settings = std::make_unique<ABTestSettingData>();
            auto test = std::make_unique<ABTest_AdsAddStep>();
            test->TestName = "AdsAddStep";
            test->GroupCount = s.groupCount;
            settings->ABTests.push_back(std::move(test));
            ABTestSettingData::SetInstance(std::move(settings));
        }
        if (s.storedGroup >= 0)
            DB::SetString("UserTestDic", R"({"keys": ["AdsAddStep"], "values": [)" + std::to_string(s.storedGroup) + "]}");
        ABTestManager::ResetCache();
    }
    // Runs the level out of steps and waits for the offer to be up.
    bool ShowOffer(const StageData& s) {
        MakeWindow<UIStepLimit>();
        MakeWindow<UIAddStepDraw>();
        offer = MakeWindow<UIAddStep>();
        if (!offer || !Start(s) || !Settle()) return false;
        RunOutOfSteps();
        logic->CheckStageFinish();
        return WaitForOffer();
    }
    bool WaitForOffer() {
        const bool up = RunWindowsUntil(
            [&] { return offer->Activite() && offer->State() == UIWindowManager::UIWindowState::Show; }, 1200);
        Windows(0.4f);
        return up;
    }
    // Whether the buttons row was refreshed: it reports the wheel's ad placement as reached.
    int WheelRefreshes() const { return tracked; }
    int tracked = 0;
    engine::Vector2 StepButtonPos() {
        auto* b = dynamic_cast<engine::RectTransform*>(Find(offer, "Add5StepBtn"));
        return b ? b->anchoredPosition : engine::Vector2{-1e9f, -1e9f};
    }
    static engine::Vector2 TemplateStepButtonPos() {
        engine::GameObject* object = BuildWindowTemplate(UIAddStep::kClassName);
        auto* b = object ? dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(object->transform(), "Add5StepBtn")) : nullptr;
        const engine::Vector2 pos = b ? b->anchoredPosition : engine::Vector2{-1e9f, -1e9f};
        if (object) engine::Object::DestroyImmediate(object);
        return pos;
    }

    ProjectFlags* remote = nullptr;
    UIAddStep* offer = nullptr;
};

TEST(AddStepGroups, EachGroupOfTheTestHasItsLayout) {
    EXPECT_EQ(UIAddStep::LayoutOfGroup(0), UIAddStep::AddStepType::AUser);
    EXPECT_EQ(UIAddStep::LayoutOfGroup(1), UIAddStep::AddStepType::BUser);
    EXPECT_EQ(UIAddStep::LayoutOfGroup(2), UIAddStep::AddStepType::CUser);
    EXPECT_EQ(UIAddStep::LayoutOfGroup(3), UIAddStep::AddStepType::AUser) << "no layout for a fourth group";
    EXPECT_EQ(UIAddStep::LayoutOfGroup(-1), UIAddStep::AddStepType::AUser);
}

TEST_F(AddStepLayoutTest, TheLayoutFollowsTheGroupOnlyForEnglishPlayersOfThe113Build) {
    using T = UIAddStep::AddStepType;
    const engine::Vector2 templatePos = TemplateStepButtonPos();
    struct Case {
        const char* name;
        Setup setup;
        T type;
        bool rowShown, refreshed;
    } cases[] = {
        {"113 group 0", {113, SystemLanguage::English, true, 2, 0}, T::AUser, true, true},
        {"113 group 1", {113, SystemLanguage::English, true, 2, 1}, T::BUser, false, false},
        {"113 group 2 of three", {113, SystemLanguage::English, true, 3, 2}, T::CUser, true, false},
        {"113 French", {113, SystemLanguage::French, true, 2, -1}, T::AUser, true, true},
        {"113 without the test", {113, SystemLanguage::English, false, 2, 1}, T::AUser, true, true},
        {"109 in group 1", {109, SystemLanguage::English, true, 2, 1}, T::AUser, true, true},
        {"1092 in group 1", {1092, SystemLanguage::English, true, 2, 1}, T::AUser, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange(c.setup);
        const std::string storedBefore = DB::GetString("UserTestDic");
        ASSERT_TRUE(ShowOffer(FullStage(100)));
        EXPECT_EQ(offer->CurAddStepType(), c.type);
        EXPECT_EQ(ActiveIn(offer, "AddStepBtns"), c.rowShown);
        EXPECT_EQ(WheelRefreshes() > 0, c.refreshed);
        // The stored groups are as arranged: none is drawn for a player outside the test.
        EXPECT_EQ(DB::GetString("UserTestDic"), storedBefore);
        const engine::Vector2 expected = c.type == T::BUser ? templatePos + engine::Vector2{0.0f, 130.0f} : templatePos;
        EXPECT_EQ(StepButtonPos(), expected);
        TearDown();
        SetUp();
    }
}

TEST_F(AddStepLayoutTest, AnEnglishPlayerNewToTheTestIsDrawnAGroupOnceAndTheLayoutIsItsOwn) {
    Arrange({113, SystemLanguage::English, true, 2, -1});
    ASSERT_TRUE(ShowOffer(FullStage(100)));
    const int group = ABTestManager::GetABTestGroup("AdsAddStep");
    ASSERT_TRUE(DB::HasKey("UserTestDic"));
    EXPECT_EQ(offer->CurAddStepType(), UIAddStep::LayoutOfGroup(group));
    EXPECT_EQ(offer->RefreshAddStepType(), UIAddStep::LayoutOfGroup(group)) << "the recomputation keeps the drawn group";
}

TEST_F(AddStepLayoutTest, TheBLayoutRaisesTheStepButtonFromItsTemplatePlaceAtEveryShow) {
    Arrange({113, SystemLanguage::English, true, 2, 1});
    const engine::Vector2 raised = TemplateStepButtonPos() + engine::Vector2{0.0f, 130.0f};
    ASSERT_TRUE(ShowOffer(FullStage(100)));
    profile_test::SetMoney(10000);
    for (int show = 1; show <= 3; ++show) {
        SCOPED_TRACE(show);
        EXPECT_EQ(offer->CurAddStepType(), UIAddStep::AddStepType::BUser);
        EXPECT_EQ(StepButtonPos(), raised);
        EXPECT_FALSE(ActiveIn(offer, "AddStepBtns"));
        if (show == 3) break;
        // Paid steps, play on, out of steps again: the offer shows once more.
        Click(offer, "Add5StepBtn");
        ASSERT_TRUE(RunWindowsUntil([&] { return Flow() == TGameFlow::EGameState_Playing; }, 600));
        ASSERT_TRUE(Settle());
        RunOutOfSteps();
        logic->CheckStageFinish();
        ASSERT_TRUE(WaitForOffer());
    }
}

}  // namespace
}  // namespace gametest
