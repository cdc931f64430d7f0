// The teams' help window that the map's team tutorial opens, built from its shipped template:
// the panel follows whether the join reward was claimed, and the backdrop closes it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/assets/ObjectTemplate.h"
#include "presentation/agile/AgileDB.h"
#include "social/TeamManager.h"
#include "ui/social/UITeamHelp.h"
#include "tests/presentation/WindowTestSupport.h"
#include "tests/game/support/SourceTables.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    // A path that cannot be opened gives an empty string, not an error; the assertion on the built
    // object in SetUp is what reports trouble.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MapTeamHelpTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        test_tables::LoadSourceAnimationTables();
        const std::string text =
            ReadFile(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_common/UITeamHelp.template");
        engine::TemplateContext context;
        context.templateName = UITeamHelp::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        // A failure here skips the rest of SetUp and the test body, but TearDown still runs;
        // resetting the null teams pointer is harmless then.
        ASSERT_NE(object, nullptr) << error;
        window = UIWindowManager::Create<UITeamHelp>(object);
        teams = std::make_unique<TeamManager>();
        teams->SetLocalSource(true);
    }
    void TearDown() override {
        // The manager and the tables are dropped before the base fixture takes down the windows'
        // surroundings.
        teams.reset();
        AgileDB::ResetForTests();
        WindowFixture::TearDown();
    }
    UITeamHelp* window = nullptr;
    std::unique_ptr<TeamManager> teams;
};

TEST_F(MapTeamHelpTest, ThePanelFollowsTheJoinRewardAndTheBackdropCloses) {
    ASSERT_NE(window, nullptr);
    // One window instance serves both passes, so the panel has to be chosen again at each opening
    // and not just when the window is built.
    for (bool claimed : {false, true}) {
        SCOPED_TRACE(claimed);
        // The flag is set before the window opens. With false, gropCoin shows and gropJoin hides;
        // with true it is the other way round.
        teams->claimedJoinReward = claimed;
        UIWindowManager::Pop<UITeamHelp>();
        RunWindows(0.5f);
        ASSERT_TRUE(window->Activite());
        ASSERT_NE(window->gropCoin, nullptr);
        ASSERT_NE(window->gropJoin, nullptr);
        EXPECT_EQ(window->gropCoin->activeSelf(), !claimed);
        EXPECT_EQ(window->gropJoin->activeSelf(), claimed);
        ASSERT_NE(window->m_underBtn, nullptr);
        window->m_underBtn->Press();
        RunWindows(0.5f);
        EXPECT_FALSE(window->Activite());
        // An empty stack also matters for the next pass, which pops the same window again.
        EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr);
    }
}

}  // namespace
