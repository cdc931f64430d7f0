// The rating request window, built from its shipped template: the star board, the store boards,
// what each press stores for the request rule to read back, and the rating gift.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "economy/GameRewardManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "shell/UIRateUs.h"
#include "tests/game/ShellFixture.h"
#include "tests/presentation/WindowTestSupport.h"

namespace {

// Builds the window from its template and drives it by the names of its objects, as a player would
// by pressing. Results are read where the game would find them: the store, the player's money and
// the SDK log. The store, switches and player are set up before the window is made, and one window
// object is reopened within a test, so tests that loop must clear what the previous round stored.
class RateUsTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Opened before the player is reset and closed last in TearDown, so the code between runs
        // against the memory store.
        engine::PlayerPrefs::OpenInMemory();
        engine::SdkSettings::Reset();
        // With launching off, opening a page leaves only a log entry, which the tests count.
        engine::SdkSettings::LoadText(R"({"urlOpener": {"launch": false}})");
        auto provider = std::make_unique<profiletest::MapFlags>();
        // The raw pointer is taken before the move, which leaves `provider` empty; it is good
        // until CloudFlag::Reset.
        flags = provider.get();
        CloudFlag::Install(std::move(provider));
        auto switches = std::make_unique<ModuleSwitch>();
        // The starting point is rating on and gift off; tests change it through
        // ModuleSwitch::Instance() before they open the window.
        switches->RateUs = {"RateUs", true};
        switches->GoldRate = {"GoldRate", false};
        ModuleSwitch::SetInstance(std::move(switches));
        LocalUser::ResetForTests();
        engine::SdkLog::Clear();
        rewards = std::make_unique<GameRewardManager>();
        const std::filesystem::path path =
            std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_rateus/UIRateUs.template";
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        templateText = text.str();
        engine::TemplateContext context;
        context.templateName = UIRateUs::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(templateText), nullptr, context, &error);
        // A fatal failure in SetUp makes the test body be skipped, so no test runs with a null
        // window.
        ASSERT_NE(object, nullptr) << error;
        window = UIWindowManager::Create<UIRateUs>(object);
    }
    void TearDown() override {
        rewards.reset();
        CloudFlag::Reset();
        ModuleSwitch::SetInstance(nullptr);
        LocalUser::ResetForTests();
        engine::SdkSettings::Reset();
        WindowFixture::TearDown();
        engine::PlayerPrefs::Close();
    }
    // Half a second passes after the window is asked for, so callers look at an opened window.
    // Tests that measure time must count it.
    void Open() {
        UIWindowManager::Pop<UIRateUs>();
        RunWindows(0.5f);
    }
    // Searches inactive objects too, since some boards and buttons start hidden. The first match
    // wins, and null means there is none.
    template <class C>
    C* Child(const std::string& name) {
        for (C* c : window->transform()->gameObject()->GetComponentsInChildren<C>(true))
            if (c->gameObject()->name() == name) return c;
        return nullptr;
    }
    // Asks for activity in the whole hierarchy, so an object that is on but sits in a hidden board
    // counts as not shown. A name the template lacks also gives false.
    bool Shown(const std::string& name) {
        for (engine::Transform* t : window->transform()->gameObject()->GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == name) return t->gameObject()->activeInHierarchy();
        return false;
    }
    // Presses come apart in time, as the window drops a press that follows another too closely.
    void Press(const std::string& name) {
        Child<engine::Button>(name)->Press();
        RunWindows(0.5f);
    }
    // Star names run from 0 to 4, so pressing "Star2" leaves three shown.
    int ShownStars() {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += Shown("Star" + std::to_string(i)) ? 1 : 0;
        return n;
    }

    profiletest::MapFlags* flags = nullptr;
    std::unique_ptr<GameRewardManager> rewards;
    UIRateUs* window = nullptr;
    std::string templateText;
};

// Three stars, or none, mark the user as rated, which ends the requests. Five stars leave that
// mark unset and store the current stage, 12, as the first rating stage.
TEST_F(RateUsTest, StarsBelowFiveEndTheRequestsAndFiveAsksForTheStoreLater) {
    struct Case {
        int starIndex;  // -1: confirmed without a star
        int wantStars;
        int wantRated;
        int wantFirstStage;
    } cases[] = {{2, 3, 1, 0}, {4, 5, 0, 12}, {-1, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starIndex);
        // The cases share one store, so what the previous case wrote must go first.
        DB::DeleteAll();
        LocalUser::Current()->AvailabeStage = 12;
        Open();
        ASSERT_TRUE(window->Activite());
        EXPECT_TRUE(Shown("FirstBoard"));
        EXPECT_FALSE(Shown("SecondBoard"));
        EXPECT_FALSE(Shown("CloseBtn1")) << "the close button waits";
        if (c.starIndex >= 0) {
            Press("Star" + std::to_string(c.starIndex));
            EXPECT_EQ(ShownStars(), c.starIndex + 1);
            EXPECT_EQ(window->CurrentStar(), c.starIndex + 1);
            Press("RateBtn1");
        } else {
            Press("RateBtn1");  // arms the button only
            EXPECT_TRUE(window->Activite());
            EXPECT_FALSE(DB::HasKey("RateStar"));
            Press("RateBtn1");
        }
        RunWindows(0.5f);
        EXPECT_FALSE(window->Activite());
        // The default of -1 tells a stored 0, the answer without a star, from nothing stored.
        EXPECT_EQ(DB::GetInt("RateStar", -1), c.wantStars);
        EXPECT_EQ(DB::GetInt("RatedUser", 0), c.wantRated);
        EXPECT_EQ(DB::GetInt("FirstRateStage", 0), c.wantFirstStage);
    }
}

TEST_F(RateUsTest, TheFirstBoardsCloseButtonShowsAfterThreeSeconds) {
    Open();
    // Open has already run 0.5 s, so this check falls at 2 s and the next at 4.5 s, on either side
    // of the three seconds.
    RunWindows(1.5f);
    EXPECT_FALSE(Shown("CloseBtn1"));
    RunWindows(2.5f);
    EXPECT_TRUE(Shown("CloseBtn1"));
}

TEST_F(RateUsTest, AfterFiveStarsTheStoreBoardOpensTheRatingPageWithOrWithoutTheGift) {
    // The stored five stars make the window pass over the star board; the gift switch then picks
    // between the second and third boards.
    DB::SetInt("RateStar", 5);
    for (bool gold : {false, true}) {
        SCOPED_TRACE(gold);
        ModuleSwitch::Instance()->GoldRate = {"GoldRate", gold};
        // Each round clears the mark and the log and notes the money afresh, so the checks below
        // see this round's press alone.
        DB::DeleteKey("RatedUser");
        engine::SdkLog::Clear();
        const int moneyBefore = LocalUser::Current()->Money;
        Open();
        EXPECT_FALSE(Shown("FirstBoard"));
        EXPECT_EQ(Shown("SecondBoard"), !gold);
        EXPECT_EQ(Shown("ThirdBoard"), gold);
        Press(gold ? "RateBtn3" : "RateBtn2");
        RunWindows(0.5f);
        EXPECT_FALSE(window->Activite());
        EXPECT_EQ(DB::GetInt("RatedUser", 0), 1);
        EXPECT_EQ(LocalUser::Current()->Money - moneyBefore, gold ? UIRateUs::kGoldRateMoney : 0);
        const auto opened = engine::SdkLog::Entries("UrlOpener");
        ASSERT_EQ(opened.size(), 1u) << "the store's rating page opens once";
        EXPECT_EQ(opened[0].action, "https://hollowtop.example/rate");
    }
    // The plain close records nothing, so the rule may ask again.
    ModuleSwitch::Instance()->GoldRate = {"GoldRate", false};
    // The last round left this key at 1, and the check below is for the key's presence, not its
    // value.
    DB::DeleteKey("RatedUser");
    Open();
    Press("CloseBtn2");
    RunWindows(0.5f);
    EXPECT_FALSE(DB::HasKey("RatedUser"));
}

// No stars are stored here, so the switch alone is enough to skip the star board. With the gift
// off, that leads to the second board.
TEST_F(RateUsTest, WithTheSwitchOffOnlyTheStoreBoardShows) {
    ModuleSwitch::Instance()->RateUs = {"RateUs", false};
    Open();
    EXPECT_FALSE(Shown("FirstBoard"));
    EXPECT_TRUE(Shown("SecondBoard"));
    EXPECT_FALSE(Shown("ThirdBoard"));
}

}  // namespace
