// The developer panel on the map of a develop run: its tools change what they name and nothing
// else, refused entries keep the panel open with their tip and one error line, an opening on
// every tab changes nothing, and a stage screenshot series writes its pictures.

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "devtools/StageScreenShots.h"
#include "devtools/UIDevelop.h"
#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "economy/offers/SubscribeManager.h"
#include "engine/core/EngineSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "framework/data/DB.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/OtherSettings.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "services/AdsAdapter.h"
#include "services/FireBaseDimension.h"
#include "services/IpDetector.h"
#include "engine/input/Clipboard.h"
#include "shell/FtueManager.h"
#include "tests/game/support/ShellTestSupport.h"
#include "framework/tools/scene/AppExtensions.h"
#include "tests/support/TempDir.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIMessageBox.h"

namespace shelltest {
namespace {

class UIDevelopTest : public ShellTest {
protected:
    void TearDown() override {
        IpDetector::UserIpData.reset();
        GlobalVars::LockStage = false;
        App::DebugDimension = 0;
        ShellTest::TearDown();
    }

    // A --develop run with develop mode stored.
    void StartDevelop() {
        engine::Input::Install();
        engine::EventSystem::Install();
        HollowtopLoader::BuildBootScene();
        HollowtopLoader::BuildSettings settings;
        settings.developOption = true;
        loader = HollowtopLoader::Start(settings);
        app = HollowetopApp::RealInstance();
    }
    // A first run to stage 1, then a second start on the map, in develop mode.
    void ToMap() {
        DB::SetInt("DevelopMode", 1);
        StartDevelop();
        ASSERT_TRUE(RunUntil([] { return Login() && Login()->PlayButtonShown(); }));
        PressPlay();
        ASSERT_TRUE(RunUntil([&] { return InLevel(); }));
        DB::SetInt(SubscribeManager::kPopTipKey, 1);
        DB::SetInt("HasPopedAcceptRoom0", 1);
        const auto utc = engine::Clock::UtcNow();
        ResetProcess();
        engine::Clock::SetUtc(utc);
        StartDevelop();
        engine::RenderSystem::SetBackend(backend.get());
        ASSERT_TRUE(RunUntil([] { return Login() && Login()->PlayButtonShown(); }));
        PressPlay();
        ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
        ASSERT_TRUE(App::DevelopMode());
        // Let the map's own pop-ups settle before the panel opens over them.
        for (int i = 0; i < 120; ++i) Frame();
        while (UIWindowManager::CurrentPop()) {
            UIWindowManager::ClosePop();
            for (int i = 0; i < 30; ++i) Frame();
        }
    }
    UIDevelop* Panel() { return Window<UIDevelop>(); }
    void Open(int tab) {
        // A tip of the last tool lies over the tabs until it hides.
        ASSERT_TRUE(RunUntil([] { return Tip().empty(); }, 600));
        if (!Shown<UIDevelop>()) {
            UIDevelop::Toggle();
            ASSERT_TRUE(RunUntil([] { return Shown<UIDevelop>(); }, 200));
        }
        Touch(UIDevelop::kClassName, UIDevelop::kTabs[static_cast<size_t>(tab)]);
        ASSERT_EQ(Panel()->ShownTab(), tab);
    }
    void Type(const std::string& input, const std::string& text) {
        auto* field = Panel()->transform() ? FindInput(input) : nullptr;
        ASSERT_NE(field, nullptr) << input;
        field->SetText(text);
    }
    engine::InputField* FindInput(const std::string& name) {
        engine::Transform* t = AppExtensions::FindTransform(Panel()->transform(), name);
        return t ? t->GetComponent<engine::InputField>() : nullptr;
    }
    engine::Toggle* FindToggle(const std::string& name) {
        engine::Transform* t = AppExtensions::FindTransform(Panel()->transform(), name);
        return t ? t->GetComponent<engine::Toggle>() : nullptr;
    }
    // Opens the tab, types the entry and presses the button.
    void Use(int tab, const std::string& input, const std::string& text, const std::string& button) {
        Open(tab);
        if (!input.empty()) Type(input, text);
        Touch(UIDevelop::kClassName, button);
        for (int i = 0; i < 5; ++i) Frame();
    }
    static std::string Tip() {
        UIGameTips* tips = Window<UIGameTips>();
        return tips && tips->showing() ? tips->text() : std::string();
    }
    enum Tab { Progress, Balances, Events, Ads, Users, Server, Data, Shots };
};

TEST(UIDevelopInput, NumbersAreWholeAndInRangeElseZeroWithOneErrorLine) {
    struct Case {
        const char* text;
        int value;
        bool error;
    };
    const Case cases[] = {{"12", 12, false},      {" -50 ", -50, false},       {"-2147483648", INT_MIN, false},
                          {"abc", 0, true},       {"99999999999", 0, true},    {"1.5", 0, true},
                          {"", 0, true},          {"nan", 0, true}};
    for (const Case& c : cases) {
        Lines lines;
        EXPECT_EQ(UIDevelop::ParseIntInput("InputCoinNum", c.text), c.value) << c.text;
        EXPECT_EQ(lines.Count("InputCoinNum"), c.error ? 1 : 0) << c.text;
    }
    EXPECT_EQ(UIDevelop::SpendOf(INT_MIN), INT_MAX) << "the one entry whose negation overflows";
    EXPECT_EQ(UIDevelop::SpendOf(-50), 50);
    EXPECT_EQ(UIDevelop::SpendOf(0), 0);

    Lines lines;
    EXPECT_EQ(UIDevelop::ParseFloatInput("InputPurchaseCount", "12.5"), 12.5f);
    EXPECT_EQ(UIDevelop::ParseFloatInput("InputPurchaseCount", "abc"), 0.0f);
    for (const char* refused : {"nan", "inf", "-inf", "1e39"})
        EXPECT_FALSE(UIDevelop::ParseFloatInput("InputPurchaseCount", refused).has_value()) << refused;
    EXPECT_EQ(lines.Count("InputPurchaseCount"), 5);
}

// Balances: additions are capped, spends refused beyond the balance, bad entries count as 0.
TEST_F(UIDevelopTest, MoneyAndCoinsFollowTheCapsAndRefuseBadEntries) {
    ToMap();
    LocalUser* user = LocalUser::Current();
    const int start = user->Money;
    ASSERT_GT(start, 50);
    for (const char* entry : {"-50", "0", "200000", "10"}) Use(Balances, "InputMoneyNum", entry, "ButtonAddMoney");
    EXPECT_EQ(DB::GetInt("UserMoney"), start - 50 + UIDevelop::kMaxAddition + 1);
    EXPECT_FALSE(Shown<UIDevelop>()) << "the money tool closes the panel";

    const int coins = DB::GetInt("UserCoin");
    for (const char* entry : {"abc", "99999999999"}) {
        Lines lines;
        Use(Balances, "InputCoinNum", entry, "ButtonAddCoin");
        EXPECT_EQ(lines.Count("InputCoinNum"), 1) << entry;
        EXPECT_EQ(DB::GetInt("UserCoin"), coins) << entry << " counts as 0, which spends nothing";
    }
    Use(Balances, "InputCoinNum", "-2147483648", "ButtonAddCoin");
    EXPECT_EQ(DB::GetInt("UserCoin"), coins) << "a spend of 2147483647 is more than the player holds";

    Use(Balances, "", "", "ButtonClearGold");
    Use(Balances, "", "", "ButtonClearMoney");
    EXPECT_EQ(DB::GetInt("UserCoin", -1), 0);
    EXPECT_EQ(DB::GetInt("UserMoney", -1), 0);
    EXPECT_EQ(static_cast<int>(user->Money), 0);
}

TEST_F(UIDevelopTest, TheToolsWriteWhatTheyName) {
    ToMap();
    // Purchase total: a finite float is stored, and marks an early purchase below stage 80.
    Use(Balances, "InputPurchaseCount", "12.5", "ButtonChangePurchase");
    EXPECT_FLOAT_EQ(DB::GetFloat("TotalPurchase"), 12.5f);
    EXPECT_EQ(DB::GetInt("Before100HappenedPurchase"), 1);
    {
        Lines lines;
        Use(Balances, "InputPurchaseCount", "nan", "ButtonChangePurchase");
        EXPECT_FLOAT_EQ(DB::GetFloat("TotalPurchase"), 12.5f);
        EXPECT_EQ(lines.Count("<UIDevelop>") , 2) << "the parse line and the refusal";
        EXPECT_TRUE(Shown<UIDevelop>()) << "a refused entry keeps the panel open";
    }

    // Stage: 7 is taken, 0 refused with its tip.
    Use(Progress, "InputStageNum", "7", "ButtonChangeStage");
    EXPECT_EQ(DB::GetInt("AvailabeStage"), 7);
    ASSERT_NE(GlobalVars::CurStageData, nullptr);
    EXPECT_EQ(GlobalVars::CurStageData->StageNum, 7);
    Use(Progress, "InputStageNum", "0", "ButtonChangeStage");
    EXPECT_EQ(DB::GetInt("AvailabeStage"), 7);
    EXPECT_NE(Tip(), "");
    EXPECT_TRUE(Shown<UIDevelop>());

    {
        Lines lines;
        Use(Progress, "InputRoomNum", "99", "ButtonChangeRoom");
        EXPECT_EQ(Tip(), "Error Room Index !");
        EXPECT_EQ(lines.Count("ButtonChangeRoom refused \"99\""), 1);
    }
    // No IP record is loaded: any country is refused; with one, only a known country.
    Use(Server, "InputCountryCode", "US", "ButtonChangeCountryCode");
    EXPECT_EQ(Tip(), "Unavailable Country code!");
    IpDetector::UserIpData = IpDetector::IpData{};
    IpDetector::UserIpData->CountryCode = "DE";
    Use(Server, "InputCountryCode", "ZZ", "ButtonChangeCountryCode");
    EXPECT_EQ(IpDetector::UserIpData->CountryCode, "DE");

    // Champion league: level and round counter.
    struct League {
        const char* entry;
        int stage;
        int round;
    };
    for (const League& l : {League{"16", 16, 0}, League{"1", 1, 0}, League{"15", 15, 14}}) {
        Use(Progress, "InputChampionStage", l.entry, "ButtonChampionStage");
        ASSERT_NE(ChampionLeagueManager::Instance(), nullptr);
        EXPECT_EQ(ChampionLeagueManager::Instance()->CurrentStage(), l.stage) << l.entry;
        EXPECT_EQ(ChampionLeagueManager::Instance()->PersonalRoundStage(), l.round) << l.entry;
    }

    Use(Ads, "InputVideoWatchNum", "7", "ButtonWatchNum");
    EXPECT_EQ(DB::GetInt("ADS_V_COUNT"), 7);

    // Toggles: each writes its own key, on and off.
    struct Switch {
        Tab tab;
        const char* toggle;
        std::function<int()> read;
        int on;
        int off;
    };
    const Switch switches[] = {
        {Ads, "ToggleHighANR", [] { return DB::GetInt("TestHighANR"); }, 1, 0},
        {Ads, "ToggleSubscribeTest", [] { return DB::GetInt("Subscribe_TestMode"); }, 1, 0},
        {Ads, "ToggleAds", [] { return DB::GetInt("RemoveAD"); }, 1, 0},
        {Users, "Purchased", [] { return DB::GetInt("App_UserType") & 5; }, 4, 0},
        {Users, "GoodPlay", [] { return DB::GetInt("App_UserType") & 3; }, 2, 0},
        {Progress, "LockStage", [] { return GlobalVars::LockStage ? 1 : 0; }, 1, 0},
    };
    for (const Switch& s : switches) {
        for (const bool on : {true, false}) {
            Open(s.tab);
            engine::Toggle* toggle = FindToggle(s.toggle);
            ASSERT_NE(toggle, nullptr) << s.toggle;
            ASSERT_NE(toggle->isOn(), on) << s.toggle << ": the opening shows the stored value";
            Touch(UIDevelop::kClassName, s.toggle);
            EXPECT_EQ(s.read(), on ? s.on : s.off) << s.toggle << (on ? " on" : " off");
        }
    }

    // Hearts and items.
    const int oneHeartItems = GameUserItemManager::GetItemCount(GameItem::Item_AddOneHeart);
    Use(Balances, "", "", "ButtonAddHeart1");
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::Item_AddOneHeart), oneHeartItems + 1);
    Use(Balances, "", "", "ButtonClearItem");
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::Item_AddOneHeart), 0);
    HeartManager::AddHeart(-HeartManager::heartCount, "Test", true);
    Use(Balances, "", "", "ButtonFullHeart");
    EXPECT_TRUE(HeartManager::IsFullHeart());

    // Dimension and auto play hold for the next stage.
    Use(Progress, "InputDimension", "2", "ButtonDimension");
    EXPECT_EQ(App::DebugDimension, 2);
    Open(Progress);
    Touch(UIDevelop::kClassName, "AutoPlay");
    ASSERT_NE(DebugSwitch::Instance(), nullptr);
    EXPECT_TRUE(DebugSwitch::Instance()->AutoPass);

    // Copy the device id: the clipboard holds what the panel shows.
    engine::Clipboard::Reset();
    Use(Server, "", "", "ButtonCopyIDFA");
    EXPECT_EQ(engine::Clipboard::GetText(), GlobalVars::GetDeviceId());
    // The installation token: without one the press shows its tip and asks for it; the next
    // press copies it, and no line of the run holds it.
    {
        Lines lines;
        engine::Clipboard::Reset();
        ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"eventAnalytics": {"installationToken": "tok-secret-1234"}})"));
        ASSERT_TRUE(FireBaseDimension::InstanceToken().empty()) << "the start's fetch failed without a token setting";
        Use(Server, "", "", "ButtonCopyFirebaseToken");
        EXPECT_EQ(Tip().rfind("Firebase Instance Token is null!", 0), 0u) << Tip();
        EXPECT_EQ(engine::Clipboard::GetText(), "");
        ASSERT_TRUE(RunUntil([] { return !FireBaseDimension::InstanceToken().empty(); }, 600));
        Use(Server, "", "", "ButtonCopyFirebaseToken");
        EXPECT_EQ(Tip(), "Firebase Instance Token copy success!");
        EXPECT_EQ(engine::Clipboard::GetText(), "tok-secret-1234");
        for (const std::string& line : lines.all) EXPECT_EQ(line.find("tok-secret-1234"), std::string::npos) << line;
    }

    // The test notification is scheduled 30 s ahead.
    Use(Server, "", "", "ButtonTestHUDReward");
    bool scheduled = false;
    for (const engine::SdkLogEntry& e : engine::SdkLog::Entries()) scheduled |= e.action.find("in 30 s") != std::string::npos;
    EXPECT_TRUE(scheduled);

    // The dumps write one line each.
    {
        Lines lines;
        Use(Server, "", "", "ButtonDumpAddStepConfig");
        EXPECT_EQ(lines.Count("<UIDevelop>"), 1);
    }
    {
        Lines lines;
        Use(Ads, "", "", "ButtonAdsLog");
        EXPECT_GE(lines.Count("<UIDevelop>"), 1);
        EXPECT_EQ(lines.Count("<UIDevelop>"), static_cast<int>(WrenfoldPlugin::Ads().Setting.logicUnits.size()));
    }
}

// The tools whose change applies from the next start store it and end the run; deleting the
// local data empties the store once confirmed.
TEST_F(UIDevelopTest, TheToolsThatApplyAtTheNextStartStoreAndQuit) {
    struct Case {
        const char* name;
        Tab tab;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"ab user", Users, [this] { Touch(UIDevelop::kClassName, "ButtonSwitchABUser"); },
         [] { EXPECT_EQ(DB::GetInt("UserAB"), App::ABUser); }},
        {"bundle server", Server,
         [this] {
             engine::Transform* node = AppExtensions::FindTransform(Panel()->transform(), "DropdownBundleServer");
             ASSERT_NE(node, nullptr);
             node->GetComponent<engine::Dropdown>()->SetValue(1);
         },
         [] { EXPECT_EQ(DB::GetInt("BundleServerType", -1), 1); }},
        {"close develop mode", Server,
         [this] {
             DB::SetInt("BundleServerType", 0);
             Touch(UIDevelop::kClassName, "ButtonCloseDevelopMode");
         },
         [] {
             EXPECT_EQ(DB::GetInt("DevelopMode", -1), 0);
             EXPECT_FALSE(DB::HasKey("BundleServerType"));
         }},
        // A user test whose stored group is 0: a group outside the test is refused with its tip,
        // a valid one is stored.
        {"ab group", Users,
         [this] {
             auto settings = std::make_unique<ABTestSettingData>();
             auto test = std::make_unique<ABTest_AdsAddStep>();
             test->TestName = "AddStepTest";
             settings->ABTests.push_back(std::move(test));
             ABTestSettingData::SetInstance(std::move(settings));
             ABTestManager::ResetCache();
             ABTestManager::userTestDic()["AddStepTest"] = 0;
             ABTestManager::SaveUserTestDic();
             UIWindowManager::ClosePop();
             for (int i = 0; i < 30; ++i) Frame();
             Open(Users);
             EXPECT_EQ(FindInput("InputABTest_User")->text(), "0") << "the opening shows the stored group";
             Type("InputABTest_User", "2");
             Touch(UIDevelop::kClassName, "ButtonABTest_User");
             EXPECT_EQ(Tip(), "Error Set Group!");
             EXPECT_FALSE(engine::Engine::QuitRequested());
             Type("InputABTest_User", "1");
             Touch(UIDevelop::kClassName, "ButtonABTest_User");
         },
         [] {
             EXPECT_NE(DB::GetString("UserTestDic").find("AddStepTest"), std::string::npos);
             EXPECT_EQ(ABTestManager::GetABTestGroup("AddStepTest"), 1);
             ABTestSettingData::SetInstance(nullptr);
         }},
        {"delete local data", Data,
         [this] {
             Touch(UIDevelop::kClassName, "ButtonClearLocal");
             ASSERT_TRUE(RunUntil([] { return Shown<UIMessageBox>(); }, 200));
             EXPECT_FALSE(engine::Engine::QuitRequested()) << "nothing before the confirmation";
             Touch(UIMessageBox::kClassName, "ButtonRight");
         },
         [] {
             for (const char* key : {"AvailabeStage", "UserMoney", "UserCoin", "GameInstalled", "DevelopMode"})
                 EXPECT_FALSE(DB::HasKey(key)) << key;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcess();
        engine::PlayerPrefs::OpenInMemory();
        engine::RenderSystem::SetBackend(backend.get());
        ToMap();
        if (HasFatalFailure()) return;
        const int abUser = App::ABUser;
        Open(c.tab);
        ASSERT_FALSE(engine::Engine::QuitRequested());
        c.act();
        // A message box runs its button's action once it has hidden.
        for (int i = 0; i < 60; ++i) Frame();
        EXPECT_TRUE(engine::Engine::QuitRequested());
        c.check();
        if (std::string(c.name) == "ab user") {
            EXPECT_NE(App::ABUser, abUser);
        }
    }
}

// Opening the panel on each tab and closing it changes no key that a tool writes, and neither the
// bundle server nor the endless state.
TEST_F(UIDevelopTest, OpeningEveryTabChangesNothing) {
    ToMap();
    const std::vector<const char*> keys = {"UserMoney", "UserCoin", "TotalPurchase", "AvailabeStage", "ADS_V_COUNT",
                                           "TestHighANR", "Subscribe_TestMode", "RemoveAD", "App_UserType", "UserAB",
                                           "BundleServerType", "DevelopMode", "UserTestDic", "EventTestDic"};
    auto snapshot = [&] {
        std::vector<std::string> out;
        for (const char* key : keys) out.push_back(DB::HasKey(key) ? DB::GetString(key) + "/" + std::to_string(DB::GetInt(key)) : "-");
        return out;
    };
    // A paying mark set before makes the ads toggle open as on; a fill with its handler would
    // untag the player.
    WrenfoldPlugin::Ads().TagPurchase();
    const auto before = snapshot();
    const int openEndless = DebugSwitch::Instance() ? DebugSwitch::Instance()->OpenEndless : 0;
    for (int tab = 0; tab < static_cast<int>(UIDevelop::kTabs.size()); ++tab) {
        Open(tab);
        UIWindowManager::ClosePop();
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(UIDevelop::LastTab(), tab);
    }
    Open(Ads);
    EXPECT_TRUE(FindToggle("ToggleAds")->isOn());
    UIWindowManager::ClosePop();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(WrenfoldPlugin::Ads().RemovedPopAds());
    EXPECT_EQ(DebugSwitch::Instance() ? DebugSwitch::Instance()->OpenEndless : 0, openEndless);
    EXPECT_TRUE(App::DevelopMode());
}

// A series from 3 to 5 writes one drawn board per stage and ends with its finish; a series
// whose start lies past its end takes none and restores the time scale and the tutorial; a stage
// that never comes into play is skipped after 30 s of real time; the back key ends a series.
TEST_F(UIDevelopTest, TheScreenshotSeriesWritesOneBoardPerStage) {
    test_support::TempDir dir;
    engine::EngineSettings::Edit().dataDir = dir.Path();
    auto drawing = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
    engine::RenderSystem::SetBackend(drawing.get());
    backend = std::move(drawing);
    ToMap();
    engine::RenderSystem::InstallFrameHook();
    const std::string folder = StageScreenShots::Folder();
    Lines lines;
    Use(Shots, "", "", "ButtonTakePicture");
    Open(Shots);
    Type("InputPicStartStage", "3");
    Type("InputPicEndStage", "5");
    Type("InputPicDimension", "1");
    Touch(UIDevelop::kClassName, "ButtonTakePic");
    ASSERT_TRUE(StageScreenShots::Running());
    EXPECT_EQ(engine::Time::timeScale(), StageScreenShots::kTimeScale);
    EXPECT_FALSE(FtueManager::IsOpen);
    ASSERT_TRUE(RunUntil([] { return !StageScreenShots::Running(); }, 20000));
    EXPECT_EQ(lines.Count(StageScreenShots::FinishText(1, 3, 5)), 1);
    // The finish's message box leads back to the map.
    ASSERT_TRUE(RunUntil([] { return Shown<UIMessageBox>(); }, 200));
    Touch(UIMessageBox::kClassName, "ButtonCenter");
    ASSERT_TRUE(RunUntil([&] { return MapShown(); }, 2000));
    for (int stage : {3, 4, 5}) {
        const std::string path = StageScreenShots::PicturePath(folder, stage, 1);
        auto picture = engine::Texture2D::LoadPNG(path);
        ASSERT_NE(picture, nullptr) << path;
        // Every cell of the 9 x 11 board's drawn rows holds a piece in a strong colour; the
        // loading screen or an empty frame has none.
        int pieces = 0;
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col) {
                const engine::Color c = picture->GetPixel(99 + 110 * col, picture->height() - 1 - (620 + 110 * row));
                const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
                pieces += hi - lo > 0.3f ? 1 : 0;
            }
        EXPECT_GE(pieces, 55) << path;
    }
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(FtueManager::IsOpen, ModuleSwitch::Instance() && ModuleSwitch::Instance()->Ftue.IsActive());

    // Past its end: nothing is taken, the finish restores at once.
    FtueManager::IsOpen = false;
    StageScreenShots::Start(9, 8, 1);
    ASSERT_TRUE(RunUntil([] { return !StageScreenShots::Running(); }, 20));
    EXPECT_FALSE(std::filesystem::exists(StageScreenShots::PicturePath(folder, 9, 1)));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(FtueManager::IsOpen, ModuleSwitch::Instance() && ModuleSwitch::Instance()->Ftue.IsActive());

    // A stage that does not come into play (the change to it is refused while the map reloads)
    // is skipped once 30 s of real time have passed.
    app->ReloadState(std::make_unique<MapState>(-1));
    const float before = engine::Time::realtimeSinceStartup();
    StageScreenShots::Start(6, 6, 1);
    ASSERT_TRUE(RunUntil([] { return !StageScreenShots::Running(); }, 4000));
    EXPECT_GE(engine::Time::realtimeSinceStartup() - before, StageScreenShots::kStageTimeoutSeconds);
    EXPECT_EQ(lines.Count("stage 6 was not in play within 30 s"), 1);
    EXPECT_FALSE(std::filesystem::exists(StageScreenShots::PicturePath(folder, 6, 1)));

    // The back key ends a series as its finish does.
    StageScreenShots::Start(7, 9, 1);
    Frame();
    engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, true));
    Frame();
    engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, false));
    ASSERT_TRUE(RunUntil([] { return !StageScreenShots::Running(); }, 60));
    EXPECT_EQ(lines.Count(StageScreenShots::FinishText(1, 7, 9)), 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace shelltest
