// Windows the map opens, built from their shipped templates: the rating request (the star board,
// the store boards, what each press stores for the request rule, the rating gift) and the
// player card (what it shows, and the medals of newly earned points).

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
#include "engine/assets/Resources.h"
#include "events/achievement/AchievementPointManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"
#include "framework/tools/time/Timer.h"
#include "presentation/windows/NumberEffect.h"
#include "services/IpDetector.h"
#include "ui/common/UIMasterPoint.h"
#include "ui/common/UIRateUs.h"
#include "social/TeamManager.h"
#include "tests/game/support/ShellFixture.h"
#include "tests/presentation/WindowTestSupport.h"
#include "tests/game/support/SourceTables.h"

namespace {

// Each test runs against one UIRateUs window that SetUp builds from its template, with in-memory
// prefs and replaceable switches, so a test picks the board by setting keys and switches before
// Open. Nothing moves by itself: show animations, delays and counters advance only while a helper
// steps frames. The card tests build a second window and pass it to Child and Shown, which
// otherwise search the rating window. What a press did is read back from DB, the user's money and
// SdkLog. Much of this state is process-wide, so TearDown has to reset what SetUp installs.
class MapWindowsTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        test_tables::LoadSourceAnimationTables();
        engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
        LocalizationManager::Reset();
        LocalizationManager::LoadLocal();
        engine::PlayerPrefs::OpenInMemory();
        engine::SdkSettings::Reset();
        engine::SdkSettings::LoadText(R"({"urlOpener": {"launch": false}})");
        auto provider = std::make_unique<profiletest::MapFlags>();
        // The raw pointer is taken before the move, as `provider` is null once CloudFlag::Install
        // has taken ownership.
        flags = provider.get();
        CloudFlag::Install(std::move(provider));
        auto switches = std::make_unique<ModuleSwitch>();
        switches->RateUs = {"RateUs", true};
        // With GoldRate off by default, a test sees the gift board only if it turns the switch on
        // itself.
        switches->GoldRate = {"GoldRate", false};
        ModuleSwitch::SetInstance(std::move(switches));
        LocalUser::ResetForTests();
        engine::SdkLog::Clear();
        rewards = std::make_unique<GameRewardManager>();
        window = Build<UIRateUs>("ui_rateus");
    }
    // Makes a window of class T from its template in the bundle folder.
    template <class T>
    T* Build(const std::string& folder) {
        const std::filesystem::path path = std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui" / folder /
                                           (std::string(T::kClassName) + ".template");
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // Kept in a member, so the text behind the string_view passed to Build outlives this call.
        // The next Build replaces it.
        templateText = text.str();
        engine::TemplateContext context;
        context.templateName = T::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(templateText), nullptr, context, &error);
        // EXPECT records a failed build with the parser's message but does not stop the test, so
        // the caller gets null. The card tests assert on the result before using it.
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<T>(object) : nullptr;
    }
    void TearDown() override {
        rewards.reset();
        LocalizationManager::Reset();
        AgileDB::ResetForTests();
        CloudFlag::Reset();
        ModuleSwitch::SetInstance(nullptr);
        LocalUser::ResetForTests();
        engine::SdkSettings::Reset();
        WindowFixture::TearDown();
        engine::PlayerPrefs::Close();
    }
    // The half second counts towards any delay the window measures from its opening, so timing
    // tests must add it to their own waits.
    void Open() {
        UIWindowManager::Pop<UIRateUs>();
        RunWindows(0.5f);
    }
    // Returns the first component of type C whose object has this exact name, or null. Callers
    // dereference the result at once, so the name must exist in the template with that component
    // on it.
    template <class C>
    C* Child(const std::string& name, UIWindowManager::UIWindow* in = nullptr) {
        if (!in) in = window;
        for (C* c : in->transform()->gameObject()->GetComponentsInChildren<C>(true))
            if (c->gameObject()->name() == name) return c;
        return nullptr;
    }
    // Uses activeInHierarchy, so a button inside a hidden board counts as hidden. A name that is
    // not in the tree also gives false, so a misspelt name reads as hidden.
    bool Shown(const std::string& name, UIWindowManager::UIWindow* in = nullptr) {
        if (!in) in = window;
        for (engine::Transform* t : in->transform()->gameObject()->GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == name) return t->gameObject()->activeInHierarchy();
        return false;
    }
    // Presses come apart in time, as the window drops a press that follows another too closely.
    // Steps frames until `done` holds, for at most `seconds`.
    bool RunWindowsUntil(const std::function<bool()>& done, float seconds) {
        // The condition is tested before each frame, so one that already holds steps nothing. The
        // check after the loop covers the effect of the last frame.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Frames(1);
            // The game clock and the animation player are ticked by the game's frame hook, which
            // this fixture has not.
            Timer::Tick(kFrame);
            NumberEffect::OnUpdate();
            AgileManager::Update();
        }
        return done();
    }
    // Searches the rating window only. The wait after the press does the spacing: without it the
    // second of two presses in a row, such as the double RateBtn1 below, could be dropped.
    void Press(const std::string& name) {
        Child<engine::Button>(name)->Press();
        RunWindows(0.5f);
    }
    // Counts the visible objects among Star0 to Star4. The names are zero-based, so pressing Star2
    // should give 3.
    int ShownStars() {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += Shown("Star" + std::to_string(i)) ? 1 : 0;
        return n;
    }

    // Not owned here: CloudFlag holds the provider.
    profiletest::MapFlags* flags = nullptr;
    std::unique_ptr<GameRewardManager> rewards;
    UIRateUs* window = nullptr;
    std::string templateText;
};

TEST_F(MapWindowsTest, StarsBelowFiveEndTheRequestsAndFiveAsksForTheStoreLater) {
    // Third star: 3 is stored and RatedUser becomes 1, which ends the requests. Fifth star: 5 is
    // stored, RatedUser stays 0 and the current stage, 12, is kept in FirstRateStage. No star: the
    // second confirming press stores 0 stars and also ends the requests.
    struct Case {
        int starIndex;  // -1: confirmed without a star
        int wantStars;
        int wantRated;
        int wantFirstStage;
    } cases[] = {{2, 3, 1, 0}, {4, 5, 0, 12}, {-1, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starIndex);
        // The cases share one window and one store. A RateStar of 5 left by the second case would
        // open a store board instead of the star board in the third.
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
            // Checks for the key rather than its value, because a confirmed rating without a star
            // stores 0.
            EXPECT_FALSE(DB::HasKey("RateStar"));
            Press("RateBtn1");
        }
        RunWindows(0.5f);
        EXPECT_FALSE(window->Activite());
        // The default of -1 tells a stored 0 from a missing key. For the two keys below, missing
        // and 0 count as the same.
        EXPECT_EQ(DB::GetInt("RateStar", -1), c.wantStars);
        EXPECT_EQ(DB::GetInt("RatedUser", 0), c.wantRated);
        EXPECT_EQ(DB::GetInt("FirstRateStage", 0), c.wantFirstStage);
    }
}

TEST_F(MapWindowsTest, TheFirstBoardsCloseButtonShowsAfterThreeSeconds) {
    Open();
    // Open has already run 0.5 s, so the checks fall at about 2 s and 4.5 s, on either side of the
    // three-second delay.
    RunWindows(1.5f);
    EXPECT_FALSE(Shown("CloseBtn1"));
    RunWindows(2.5f);
    EXPECT_TRUE(Shown("CloseBtn1"));
}

TEST_F(MapWindowsTest, AfterFiveStarsTheStoreBoardOpensTheRatingPageWithOrWithoutTheGift) {
    DB::SetInt("RateStar", 5);
    for (bool gold : {false, true}) {
        SCOPED_TRACE(gold);
        ModuleSwitch::Instance()->GoldRate = {"GoldRate", gold};
        // Both rounds share the store, the log and the user. Clearing the key and the log, and
        // comparing money as a difference, makes each round prove its own effect.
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
        // ASSERT, because the next line indexes the first entry.
        ASSERT_EQ(opened.size(), 1u) << "the store's rating page opens once";
        EXPECT_EQ(opened[0].action, "https://hollowtop.example/rate");
    }
    // The plain close records nothing, so the rule may ask again.
    ModuleSwitch::Instance()->GoldRate = {"GoldRate", false};
    // The gift round left RatedUser at 1, which would hide whether the close button writes it.
    DB::DeleteKey("RatedUser");
    Open();
    Press("CloseBtn2");
    RunWindows(0.5f);
    EXPECT_FALSE(DB::HasKey("RatedUser"));
}

TEST_F(MapWindowsTest, WithTheSwitchOffOnlyTheStoreBoardShows) {
    ModuleSwitch::Instance()->RateUs = {"RateUs", false};
    // No RateStar is stored, a state in which the star board would open if the switch were on.
    Open();
    EXPECT_FALSE(Shown("FirstBoard"));
    EXPECT_TRUE(Shown("SecondBoard"));
    EXPECT_FALSE(Shown("ThirdBoard"));
}

TEST_F(MapWindowsTest, ThePlayerCardShowsTheProfileAndStandInsForWhatIsUnknown) {
    UIMasterPoint* card = Build<UIMasterPoint>("ui_hud");
    ASSERT_NE(card, nullptr);
    LocalUser* user = LocalUser::Current();
    user->NickName = "Wren";
    user->AchievementPoint = 42;
    user->AvailabeStage = 17;
    user->AvailableRoomIndex = 1;
    user->entryDate = "2026.12.01";
    IpDetector::UserIpData.reset();
    UIWindowManager::Pop<UIMasterPoint>();
    RunWindows(0.5f);
    // Passes the card explicitly, as Child would otherwise search the rating window.
    const auto text = [&](const char* name) { return Child<engine::Text>(name, card)->text; };
    EXPECT_EQ(text("PlayerName"), "Wren");
    EXPECT_FALSE(Shown("TextVipName", card));
    EXPECT_EQ(text("MasterPointScore"), "42");
    EXPECT_EQ(text("MasterPointText"), "42");
    EXPECT_EQ(text("LevelCount"), "17");
    // The room index is zero-based, so index 1 is shown as 2.
    EXPECT_EQ(text("RoomCount"), "2");
    EXPECT_EQ(text("Time"), "2026.12.01");
    // No team, no IP record, no leaderboard places.
    EXPECT_EQ(text("TeamName"), LocalizationManager::GetLocalizationStr("UI_FreelanceDesigner"));
    // Guards the line above: if the lookup handed back the key itself, both sides there would
    // match without any real text.
    EXPECT_NE(text("TeamName"), "UI_FreelanceDesigner");
    EXPECT_EQ(text("TeamPointScore"), "0");
    EXPECT_EQ(text("CountryName"), LocalizationManager::GetLocalizationStr("UI_Unknown"));
    EXPECT_FALSE(Shown("Crown", card));
    EXPECT_EQ(text("WorldRankCount"), std::to_string(RankConfig::InstanceOrDefault().playerWorldRankCapacity) + "+");
    // Places are zero-based, so 0 reads as "1". A negative place means unranked and shows the
    // capacity with a plus sign.
    EXPECT_EQ(UIMasterPoint::PlaceText(0, 100), "1");
    EXPECT_EQ(UIMasterPoint::PlaceText(-1, 100), "100+");
    // A rename while the card is open shows at once.
    user->SetNickName("Robin");
    EXPECT_EQ(text("PlayerName"), "Robin");
}

// A known country is named in words on the card, from the language texts keyed by its code.
TEST_F(MapWindowsTest, ThePlayerCardNamesTheCountryOfTheIpRecord) {
    UIMasterPoint* card = Build<UIMasterPoint>("ui_hud");
    ASSERT_NE(card, nullptr);
    const std::pair<const char*, const char*> cases[] = {{"DE", "Germany"}, {"US", "United States"}, {"KR", "South Korea"}};
    for (const auto& [code, name] : cases) {
        // Set before the window opens. Each round closes the card and opens it again, so the name
        // comes from the new record.
        IpDetector::UserIpData = IpDetector::IpData{"success", "", "", code, "", "", ""};
        UIWindowManager::Pop<UIMasterPoint>();
        RunWindows(0.5f);
        EXPECT_EQ(Child<engine::Text>("CountryName", card)->text, name) << code;
        UIWindowManager::ClosePop();
        RunWindows(0.5f);
    }
    // TearDown does not clear this static record, so it would otherwise carry over into later
    // tests.
    IpDetector::UserIpData.reset();
}

TEST_F(MapWindowsTest, EarnedPointsFlyInAsMedalsAndTheCounterCountsUp) {
    UIMasterPoint* card = Build<UIMasterPoint>("ui_hud");
    ASSERT_NE(card, nullptr);
    AchievementPointManager points;
    using Type = AchievementPointManager::AchievementType;
    // 2 + 1 = 3 points are still to fly in, so the counter starts at 10 - 3 = 7.
    points.waittingShowPoint = {{Type::PassStage, 2}, {Type::RoomFinish, 1}};
    LocalUser::Current()->AchievementPoint = 10;
    UIWindowManager::Pop<UIMasterPoint>();
    // Kept short, to read the counter before any medal has added to it.
    RunWindows(0.1f);
    engine::Text* counter = Child<engine::Text>("MasterPointText", card);
    EXPECT_EQ(counter->text, "7") << "the total less what is about to fly in";
    EXPECT_TRUE(card->WaittingToAdd());
    // Shown: three medals leave 0.5 s apart and input waits for the last.
    ASSERT_TRUE(RunWindowsUntil([&] { return !card->WaittingToAdd(); }, 2.0f));
    EXPECT_EQ(points.uiMasterPointShowPoint, 0);
    EXPECT_EQ(points.waittingShowPoint[Type::PassStage], 0);
    // The waiting points are handed over before the medals have landed, so input must still be
    // locked here.
    EXPECT_TRUE(card->IsEventLocked());
    ASSERT_TRUE(RunWindowsUntil([&] { return !card->IsEventLocked(); }, 4.0f));
    // The condition never holds, so this runs the full 1.5 s and its false result is ignored.
    // RunWindows would not do, as only RunWindowsUntil ticks the NumberEffect.
    RunWindowsUntil([] { return false; }, 1.5f);
    EXPECT_EQ(counter->text, "10");
}

}  // namespace
