// The join-team prompt that the lives window opens on the map for a player without a team:
// joining drops the covered pop-ups and turns the HUD to its team page; closing brings back what
// was stacked below. A player in a team gets no prompt.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/support/LevelWindowTestSupport.h"
#include "economy/Economy.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "hud/HudManager.h"
#include "presentation/windows/PageView.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"
#include "ui/social/UIJoinTeam.h"
#include "ui/social/UITeamLives.h"
#include "ui/level/UIGetMoreHeart.h"
#include "ui/level/UIStage.h"

namespace gametest {
namespace {

// A life a team mate gave the player, waiting to be collected.
PersonalMessage::Ptr Life(const std::string& id) {
    auto m = std::make_shared<PersonalMessage>();
    m->SetId(id);
    m->messageType(PersonalMessageType::GiveLives);
    return m;
}

// The window pointers are plain observers created in SetUp. The log sink captures this fixture, so
// it must be detached before the fixture is destroyed.
class JoinTeamTest : public LevelWindowTest {
protected:
    void SetUp() override {
        LevelWindowTest::SetUp();
        // A manager is made only when none exists; otherwise teams stays null and the reset in
        // TearDown leaves the existing instance alone.
        if (!TeamManager::Instance()) teams = std::make_unique<TeamManager>();
        TeamManager::Instance()->SetLocalSource(true);
        // The list is replaced, not extended, so a manager that outlived an earlier test still
        // starts with exactly one waiting life.
        TeamManager::Instance()->receiveLivesMessages = {Life("m1")};
        HeartManager::MaxHeartCount = 5;
        HeartManager::hearts = 0;
        LocalUser::Current()->AvailabeStage = 12;
        // An empty team id is what leads to the prompt. The team-member test sets one after SetUp
        // has run.
        LocalUser::Current()->teamId.clear();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        stageWindow = MakeWindow<UIStage>();
        lives = MakeWindow<UIGetMoreHeart>();
        join = MakeJoinTeam();
    }
    void TearDown() override {
        // The sink goes first, because its lambda writes into errors and must not be called once
        // this fixture is gone.
        engine::Log::SetSink({});
        // The static page view pointer is cleared before the object that carries the component is
        // destroyed, so it never dangles. hudPages stays null in tests that give the HUD no pages.
        PageView::SetHudPageView(nullptr);
        if (hudPages) engine::Object::DestroyImmediate(hudPages);
        if (TeamManager::Instance()) TeamManager::Instance()->receiveLivesMessages.clear();
        teams.reset();
        LevelWindowTest::TearDown();
    }
    template <class W>
    static W* MakeFromTemplate(const char* bundle) {
        // The class name is also the file name: UIJoinTeam with "ui/ui_common" reads
        // assets/bundles/ui/ui_common/UIJoinTeam.template. A file that cannot be opened just
        // leaves the text empty.
        std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles" / bundle /
                         (std::string(W::kClassName) + ".template"));
        std::stringstream text;
        text << in.rdbuf();
        engine::TemplateContext context;
        context.templateName = W::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text.str()), nullptr, context, &error);
        // A fatal assertion cannot be used in a function that returns a value, so a failed build
        // returns null and each test checks its window before using it.
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<W>(object) : nullptr;
    }
    static UIJoinTeam* MakeJoinTeam() { return MakeFromTemplate<UIJoinTeam>("ui/ui_common"); }
    // The HUD's paged view on its main page (kept inactive: only its page index matters here).
    PageView* GiveTheHudPages() {
        hudPages = engine::GameObject::Create<engine::RectTransform>("HUDUIWindow");
        hudPages->SetActive(false);
        PageView* view = hudPages->AddComponent<PageView>();
        view->posList = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
        // Index 2 is the middle of the five positions, 0.5. The tests tell a turned HUD from an
        // untouched one by this value.
        view->curIndex = 2;
        PageView::SetHudPageView(view);
        return view;
    }
    // On the map: the pre-level window, start with no life, the lives window stacked over it,
    // then its team button.
    void PressTeamButtonOverTheStageWindow() {
        stage = FullStage(12);
        // The global keeps a pointer into the fixture, so stage has to be a member and not a local
        // of this helper.
        GlobalVars::CurStageData = &stage;
        GlobalVars::CurStageNum = 12;
        UIStage::PopStageInfo(false);
        Windows(0.6f);
        Click(stageWindow, "StartBtn");
        Windows(0.6f);
        // A fatal failure here only leaves the helper, not the calling test, which therefore
        // checks the resulting windows itself.
        ASSERT_TRUE(lives->Activite());
        ASSERT_TRUE(ActiveIn(lives, "ButtonTeamHeart"));
        Click(lives, "ButtonTeamHeart");
        Windows(0.6f);
    }
    int Errors(const std::string& part) const {
        int n = 0;
        // A line counts once however often it contains the part, so the result is a number of log
        // lines.
        for (const std::string& e : errors) n += e.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<TeamManager> teams;
    engine::GameObject* hudPages = nullptr;
    StageData stage;
    UIStage* stageWindow = nullptr;
    UIGetMoreHeart* lives = nullptr;
    UIJoinTeam* join = nullptr;
    std::vector<std::string> errors;
};

TEST_F(JoinTeamTest, JoiningDropsTheCoveredWindowsAndTurnsTheHudToTheTeamPage) {
    ASSERT_NE(join, nullptr);
    PageView* pages = GiveTheHudPages();
    PressTeamButtonOverTheStageWindow();
    EXPECT_TRUE(join->Activite());
    EXPECT_FALSE(lives->Activite()) << "the prompt replaces the lives window";
    // HELP records that the prompt was reached from the lives window.
    EXPECT_EQ(TeamManager::Instance()->JoinTeamSource, TeamManager::ESource::HELP);
    Click(join, "JoinBtn");
    Windows(0.6f);
    EXPECT_FALSE(join->Activite());
    EXPECT_FALSE(lives->Activite());
    EXPECT_FALSE(stageWindow->Activite()) << "nothing covered comes back";
    EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr);
    EXPECT_EQ(pages->curIndex, UIJoinTeam::kTeamPage);
}

TEST_F(JoinTeamTest, ClosingOnlyClosesSoTheStackedWindowComesBack) {
    ASSERT_NE(join, nullptr);
    PageView* pages = GiveTheHudPages();
    // Both buttons go through the whole journey on the same windows. The pass ends by closing the
    // pre-level window and requiring an empty pop-up stack, or the second pass would start on
    // leftovers.
    for (const char* button : {"CloseBtn", "UnderBtn"}) {
        SCOPED_TRACE(button);
        PressTeamButtonOverTheStageWindow();
        ASSERT_TRUE(join->Activite());
        Click(join, button);
        Windows(0.6f);
        EXPECT_FALSE(join->Activite());
        EXPECT_TRUE(stageWindow->Activite()) << "the pre-level window below the lives window";
        EXPECT_EQ(pages->curIndex, 2) << "the HUD stays on its main page";
        Click(stageWindow, "CloseBtn");
        Windows(0.6f);
        ASSERT_EQ(UIWindowManager::CurrentPop(), nullptr);
    }
}

TEST_F(JoinTeamTest, WithoutAHudPageViewJoiningStillClosesAndSaysWhy) {
    ASSERT_NE(join, nullptr);
    // GiveTheHudPages is left out on purpose here, so joining finds no page view to turn.
    PressTeamButtonOverTheStageWindow();
    ASSERT_TRUE(join->Activite());
    Click(join, "JoinBtn");
    Windows(0.6f);
    EXPECT_FALSE(join->Activite());
    EXPECT_FALSE(stageWindow->Activite());
    // Exactly one matching line is expected: a missing report and a repeated one both fail.
    EXPECT_EQ(Errors("no page view"), 1);
}

TEST_F(JoinTeamTest, APlayerInATeamGetsTheTeamLivesWindowInsteadOfThePrompt) {
    ASSERT_NE(join, nullptr);
    // This window comes from the HUD bundle and has to exist before the team button is pressed.
    UITeamLives* teamLives = MakeFromTemplate<UITeamLives>("ui/ui_hud");
    ASSERT_NE(teamLives, nullptr);
    LocalUser::Current()->teamId = "team-7";
    // The source is set to a known value first, so the last check can show that this route leaves
    // it untouched, where the prompt would have set HELP.
    TeamManager::Instance()->JoinTeamSource = TeamManager::ESource::UNKNOW;
    PressTeamButtonOverTheStageWindow();
    EXPECT_FALSE(join->Activite());
    EXPECT_TRUE(teamLives->Activite());
    EXPECT_EQ(UIWindowManager::CurrentPop(), teamLives);
    EXPECT_EQ(TeamManager::Instance()->JoinTeamSource, TeamManager::ESource::UNKNOW);
}

}  // namespace
}  // namespace gametest
