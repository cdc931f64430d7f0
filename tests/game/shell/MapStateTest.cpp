// The map state on the game's start road, in process: the login press leads to the map behind
// the state loading window; a first run at stage 1 goes straight on to the game state, a later
// start stays on the map with the room's picture and the HUD's start button on screen; the room
// index hand-over of a later MapState, a reload in place, the pop-ups registered after a level
// and after a server sync, and the per-day resets.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <stdexcept>
#include <typeinfo>

#include "account/CloudLoginManager.h"
#include "cloud/CloudSettings.h"
#include "engine/net/WebRequests.h"
#include "tests/support/TempDir.h"
#include "tools/cloud-server/CloudServer.h"
#include "ui/account/UILogin.h"
#include "devtools/DevelopFixture.h"
#include "devtools/DevelopTools.h"
#include "devtools/UIDevelop.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/PixelBuffer.h"
#include "engine/ui/Controls.h"
#include "economy/offers/SubscribeManager.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "framework/data/DB.h"
#include "framework/settings/records/OtherSettings.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "hud/HudManager.h"
#include "level/StageData.h"
#include "match/GameLogic.h"
#include "shell/GameState.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "shell/StartState.h"
#include "shell/UILoading.h"
#include "ui/economy/UIEndlessRewards.h"
#include "ui/home/UIAcceptRoom.h"
#include "ui/social/UIJoinTeam.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/level/LevelWindows.h"

namespace shelltest {
namespace {

// Exposes the hand-over hook the kernel calls.
class HandOver : public MapState {
public:
    using MapState::MapState;
    using MapState::OnLoadStateParameters;
};

// Four rooms in the player's order; only the first ships with the game.
void UseFourRooms() {
    RoomOrderConfig* order = RoomOrderConfig::Instance();
    ASSERT_NE(order, nullptr);
    order->roomIndexA = {1};
    order->localRoomOrder.orders = {1, 2, 3, 4};
}

class MapStateTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The program installs the develop tools' hooks in the map; so does this fixture.
        InstallDevelopTools();
    }
    void TearDown() override {
        MapPopManager::Reset();
        UIWindows::Reset();
        ShellTest::TearDown();
    }
    // Starts the game (a fresh install on the first call) and waits for the play button.
    void StartToLogin(bool again = false) {
        if (again) {
            Restart();
            // A new program draws on its own screen again.
            engine::RenderSystem::SetBackend(backend.get());
        } else {
            Start();
        }
        ASSERT_TRUE(RunUntil([] { return Login() && Login()->PlayButtonShown(); }));
    }
    engine::Button* PlayButton() {
        UILogin* login = Login();
        engine::Transform* t = login && login->transform() ? login->transform()->Find(UILogin::kPlayButton) : nullptr;
        return t ? t->GetComponent<engine::Button>() : nullptr;
    }
    // Plays a first run up to the game state, then starts again and presses play. The player has
    // seen the subscription offer on an earlier start, so the map opens no offer by itself, and
    // the first room's welcome is marked as shown unless `welcome`, so the map comes up with its
    // HUD.
    void SecondStartOnMap(bool welcome = false) {
        StartToLogin();
        PressPlay();
        ASSERT_TRUE(RunUntil([&] { return app->CurentState() == app->GetState<GameState>() && app->GetState<GameState>(); }));
        DB::SetInt(SubscribeManager::kPopTipKey, 1);
        if (!welcome) DB::SetInt("HasPopedAcceptRoom0", 1);
        StartToLogin(true);
        PressPlay();
        ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    }
};

TEST_F(MapStateTest, AFirstRunAtStageOneGoesOnToTheGameStateOnce) {
    Lines lines;
    StartToLogin();
    ASSERT_EQ(App::installState, App::InstallState::Install);
    engine::Button* play = PlayButton();
    ASSERT_NE(play, nullptr);
    play->Press();
    EXPECT_FALSE(play->interactable) << "the play button takes one press";
    play->Press();
    EXPECT_EQ(Login()->PlayPresses(), 1);

    // The map loads behind the loading window, then hands over to the level at once.
    bool sawMapLoading = false;
    ASSERT_TRUE(RunUntil([&] {
        auto* map = app->GetState<MapState>();
        if (map && app->CurentState() != map && LoadingUp()) sawMapLoading = true;
        return app->GetState<GameState>() != nullptr;
    }));
    EXPECT_TRUE(sawMapLoading);
    auto* map = app->GetState<MapState>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->PreLoads(), 1);
    EXPECT_FALSE(map->NeedEnterGame()) << "consumed by the first map load";
    ASSERT_NE(GlobalVars::CurStageData, nullptr);
    EXPECT_EQ(GlobalVars::CurStageData->StageNum, 1);
    EXPECT_EQ(GlobalVars::CurStageNum, 1);
    ASSERT_TRUE(RunUntil([&] { return app->CurentState() == app->GetState<GameState>(); }));
    // Coming from the start state registers none of the after-level entries.
    for (const char* name : {"PopUIBuild", "PopUIRateUs", "UIBeginnerMoneyGift"}) EXPECT_FALSE(MapPopManager::IsRegistered(name)) << name;
    // The map went with its room and HUD once the level's window covered the screen.
    ASSERT_TRUE(RunUntil(
        [] {
            if (!UserRoomManager::Instance()) return false;
            for (int i = 0; i < 30; ++i)
                if (RoomManager::GetSlot(i)) return false;
            return true;
        },
        30));
    EXPECT_FALSE(HudManager::IsAcitve());
    EXPECT_EQ(lines.Count("Can't change"), 0) << "the map hands over to the level without a refused change";
    EXPECT_NE(MapState::Background(), nullptr) << "the map was captured as the level's background";

    // Back to the map after the level: it stays, and the after-level entries are registered.
    app->ChangeState(std::make_unique<MapState>(-1));
    ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    EXPECT_EQ(app->GetState<MapState>(), map) << "one map state serves the run";
    EXPECT_EQ(map->PreLoads(), 2);
    for (const char* name : {"PopUIBuild", "PopUIRateUs", "UIBeginnerMoneyGift"}) EXPECT_TRUE(MapPopManager::IsRegistered(name)) << name;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(app->CurentState(), map);
}

TEST_F(MapStateTest, ASecondStartStaysOnTheMapWithTheRoomAndTheStartButton) {
    SecondStartOnMap(true);
    auto* map = app->GetState<MapState>();
    EXPECT_EQ(map->GetCurrentRoomIndex(), 0);
    for (const char* bundle : {"datas/stage", "effect/effects", "ui/ui_ftue", "ui/ui_item", "ui/ui_collect", "ui/ui_hud",
                               "ui/ui_chapter", "ui/ui_giftboxes", "ui/ui_rateus", "room/room1"})
        EXPECT_TRUE(GameBundleManager::HasLoaded(bundle)) << bundle;
    EXPECT_FALSE(GameBundleManager::HasLoaded("ui/ui_battlepass")) << "inactive features load nothing";
    ASSERT_NE(GlobalVars::CurStageData, nullptr);
    EXPECT_EQ(GlobalVars::CurStageData->StageNum, LocalUser::Current()->AvailabeStage);

    // The room is shown and drawn by the map camera (its background, and its base forms before
    // anything is built); the HUD arrived once the window hid.
    engine::GameObject* picture = UserRoomManager::Instance()->Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->layer, UserRoomManager::kRoomLayer);
    ASSERT_NE(GlobalVars::cameraMap, nullptr);
    EXPECT_NE(GlobalVars::cameraMap->cullingMask & (1 << UserRoomManager::kRoomLayer), 0);
    // The first room's welcome was due at this entry: it is up, has stored its key and holds the
    // HUD back until it closes.
    EXPECT_TRUE(UIWindowManager::IsActive<UIAcceptRoom>());
    EXPECT_EQ(DB::GetInt("HasPopedAcceptRoom0", 0), 1);
    EXPECT_FALSE(map->NeedPopAcceptRoom());
    EXPECT_FALSE(HudManager::IsAcitve());
    UIWindowManager::ClosePop();
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_TRUE(HudManager::IsAcitve());
    Frame();
    EXPECT_EQ(HudManager::Arrivals(), 1);
    EXPECT_EQ(HudManager::StartTitle(), "Level " + std::to_string(GlobalVars::CurStageNum));

    // The start button opens the stage window of the next stage.
    ASSERT_NE(HudManager::StartButton(), nullptr);
    HudManager::StartButton()->Press();
    EXPECT_EQ(UIWindows::Current(), "UIStage");
}

TEST_F(MapStateTest, TheEndlessRewardsWindowIsMadeOnceItsEventBundleIsIn) {
    // Without the event the map neither loads its bundle nor makes its window.
    SecondStartOnMap();
    UIWindowManager* windows = UIWindowManager::Instance();
    EXPECT_FALSE(GameBundleManager::HasLoaded(UIEndlessRewards::kBundle));
    EXPECT_EQ(windows->TryGetWindow(UIEndlessRewards::kClassName), nullptr);

    // With the event running from the start, the next map entry finds its window by name.
    DevelopFixture::Request(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/tests/game/events/fixtures/endless_six.json");
    StartToLogin(true);
    // The fixture was applied as the managers were made; later starts run without it.
    DevelopFixture::Request("");
    ASSERT_TRUE(EndlessRewardsManager::Instance() && EndlessRewardsManager::Instance()->m_isActive);
    PressPlay();
    ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    EXPECT_TRUE(GameBundleManager::HasLoaded(UIEndlessRewards::kBundle));
    EXPECT_NE(UIWindowManager::Instance()->TryGetWindow(UIEndlessRewards::kClassName), nullptr);
}

TEST_F(MapStateTest, TheRoomAndTheStartButtonAreOnScreen) {
    backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
    engine::RenderSystem::SetBackend(backend.get());
    SecondStartOnMap();
    // The loading window's fade has ended a second later.
    for (int i = 0; i < 60; ++i) Frame();
    engine::RenderSystem::RenderFrame();
    const engine::PixelBuffer* frame = backend->lastFrame();
    ASSERT_NE(frame, nullptr);
    struct Probe {
        const char* what;
        int x, y;  // from the top left
        bool (*matches)(int r, int g, int b);
    };
    const Probe probes[] = {
        {"the room's warm wall", 80, 200, [](int r, int g, int b) { return r > 150 && r > g + 20 && r > b + 40; }},
        {"the window's sky", 800, 600, [](int r, int g, int b) { return b > 170 && b > r + 60; }},
        {"the sofa's base form, its grey cover", 554, 1108, [](int r, int g, int b) { return r > 110 && r < 200 && std::abs(r - g) < 12 && std::abs(g - b) < 12; }},
        {"the shelf's base form, its grey rail", 240, 876, [](int r, int g, int b) { return r > 90 && r < 200 && std::abs(r - b) < 25; }},
        {"the wooden floor", 60, 1500, [](int r, int g, int b) { return r > 90 && r < 200 && r > g + 25 && g > b; }},
        {"the start button", 330, 1620, [](int r, int g, int b) { return g > r + 25 && g > b - 40; }},
        {"the start button's right end", 760, 1660, [](int r, int g, int b) { return g > r + 25 && g > b - 40; }},
    };
    for (const Probe& p : probes) {
        const std::uint32_t px = frame->At(p.x, p.y);
        const int r = static_cast<int>(engine::pixel::R(px)), g = static_cast<int>(engine::pixel::G(px)),
                  b = static_cast<int>(engine::pixel::B(px));
        EXPECT_TRUE(p.matches(r, g, b)) << p.what << " at " << p.x << "," << p.y << ": " << r << " " << g << " " << b;
    }
}

TEST_F(MapStateTest, ALaterMapStateHandsOverItsRoomIndex) {
    StartToLogin();
    LocalUser::Current()->CurrentViewRoomIndex = 2;
    HandOver serving(-1);
    EXPECT_EQ(serving.GetCurrentRoomIndex(), 2) << "-1 is the room last viewed, read when the object is made";
    HandOver request(3);
    serving.OnLoadStateParameters(request);
    EXPECT_EQ(serving.GetOldRoomIndex(), 2);
    EXPECT_EQ(serving.GetCurrentRoomIndex(), 3);
    StartState other;
    EXPECT_THROW(serving.OnLoadStateParameters(other), std::bad_cast);
}

TEST_F(MapStateTest, AReloadInPlaceReleasesTheOldRoomBeforeSubscribingTheNew) {
    SecondStartOnMap();
    UseFourRooms();
    // Three rooms released, so index 2 is a room of the order.
    GlobalVars::CurrentStageToRoomConfig.MaxRoomCount = 3;
    HollowtopSettingData::CurrentStageToRoomConfig = [] { return &GlobalVars::CurrentStageToRoomConfig; };
    auto* map = app->GetState<MapState>();
    ASSERT_TRUE(GameBundleManager::HasLoaded("room/room1"));
    app->ReloadState(std::make_unique<MapState>(2));
    const auto subscribed = [&](const std::string& name) {
        for (const auto& b : map->State::SubscribeBundles())
            if (b.bundle == name) return true;
        return false;
    };
    // Room 1 goes in the show-over callback; room 3 (index 2, the last of the three released) is subscribed in the same call.
    bool room1WhileRoom3 = false;
    ASSERT_TRUE(RunUntil([&] {
        if (subscribed("room/room3") && (subscribed("room/room1") || GameBundleManager::HasLoaded("room/room1"))) room1WhileRoom3 = true;
        return subscribed("room/room3");
    }));
    EXPECT_FALSE(room1WhileRoom3);
    EXPECT_FALSE(GameBundleManager::HasLoaded("room/room1"));
    EXPECT_EQ(map->GetOldRoomIndex(), 0);
    EXPECT_EQ(map->GetCurrentRoomIndex(), 2);
    EXPECT_EQ(map->PreLoads(), 1) << "a reload in place does not refresh the feature flags";
}

// The key O hides the HUD and plays the room-unlock window, and Q opens and closes the developer
// panel, only in develop mode.
TEST_F(MapStateTest, TheDeveloperKeysActOnlyInDevelopMode) {
    SecondStartOnMap();
    const auto press = [&](engine::KeyCode key) {
        engine::Input::Inject(engine::InputEvent::Key(key, true));
        Frame();
        engine::Input::Inject(engine::InputEvent::Key(key, false));
        // The panel's show and hide animations end.
        for (int i = 0; i < 40; ++i) Frame();
    };
    const auto pressO = [&] {
        DB::SetInt("HasPopedAcceptRoom0", 0);
        HudManager::Hide(nullptr);
        HudManager::Show();
        press(engine::KeyCode::O);
        // The welcome closes as after its stamp.
        if (UIWindowManager::IsActive<UIAcceptRoom>()) {
            EXPECT_FALSE(HudManager::IsAcitve()) << "the welcome holds the HUD back";
            UIWindowManager::ClosePop();
            for (int i = 0; i < 40; ++i) Frame();
        }
        return DB::GetInt("HasPopedAcceptRoom0", 0);
    };
    ASSERT_FALSE(App::DevelopMode());
    EXPECT_EQ(pressO(), 0) << "a release run ignores the key";
    press(engine::KeyCode::Q);
    EXPECT_FALSE(UIWindowManager::IsActive<UIDevelop>());
    App::UseDevelopOption(true);
    EXPECT_EQ(pressO(), 1);
    EXPECT_TRUE(HudManager::IsAcitve()) << "the welcome shows the HUD again when it closes";
    press(engine::KeyCode::Q);
    ASSERT_TRUE(UIWindowManager::IsActive<UIDevelop>());
    EXPECT_EQ(UIWindowManager::CurrentPop(), UIWindowManager::Get<UIDevelop>());
    press(engine::KeyCode::Q);
    EXPECT_FALSE(UIWindowManager::IsActive<UIDevelop>()) << "a second Q closes the panel";
    EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr);
    App::UseDevelopOption(false);
}

// A level won that raises the rating request: at the map entry after it the HUD stand-in's
// arrival opens the rating window, although entries whose windows this build lacks are due
// before it.
TEST_F(MapStateTest, AfterALevelTheHudOpensTheRatingRequestAtMapEntry) {
    StartToLogin();
    PressPlay();
    ASSERT_TRUE(RunUntil([&] { return app->GetState<GameState>() && app->CurentState() == app->GetState<GameState>(); }));
    LocalUser::Current()->passOnceTimeCount = 5;
    // The subscription offer was seen before; it would take this arrival's one pop-up. The first
    // room's welcome has been shown, so the HUD arrives at this entry.
    SubscribeManager::Instance()->PopedTipWindow(true);
    DB::SetInt("HasPopedAcceptRoom0", 1);
    app->ChangeState(std::make_unique<MapState>(-1));
    ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    EXPECT_TRUE(GlobalVars::m_needPopRateUsFirst || GlobalVars::m_needPopRateUsSecond);
    ASSERT_TRUE(RunUntil([] { return UIWindowManager::CurrentPop() != nullptr; }, 60));
    EXPECT_EQ(UIWindowManager::CurrentPop()->Name(), "UIRateUs");
    EXPECT_FALSE(MapPopManager::IsRegistered("PopUIRateUs")) << "opened and removed";
}

// A hot upgrade of the data bundles is taken in at the next map load: the step tables are read
// again and the next stage is loaded anew.
TEST_F(MapStateTest, AHotUpgradeReadsTheStepTablesAndTheStageAgain) {
    SecondStartOnMap();
    ASSERT_TRUE(GameLogic::StepTables().dynamic.HasLoad()) << "the map loads the step tables";
    const StageData* before = GlobalVars::CurStageData;
    ASSERT_NE(before, nullptr);
    app->NeedReloadStageBundle = true;
    app->ReloadState(std::make_unique<MapState>(0));
    bool forgotten = false;
    ASSERT_TRUE(RunUntil([&] {
        if (!GameLogic::StepTables().dynamic.HasLoad()) forgotten = true;
        return forgotten && MapShown();
    }));
    EXPECT_FALSE(app->NeedReloadStageBundle);
    EXPECT_TRUE(GameLogic::StepTables().dynamic.HasLoad());
    ASSERT_NE(GlobalVars::CurStageData, nullptr);
    EXPECT_EQ(GlobalVars::CurStageData->StageNum, LocalUser::Current()->AvailabeStage);
}

// The background downloads list the next room and the built rooms that do not ship.
TEST_F(MapStateTest, ThePreDownloadRuleListsRoomsThatDoNotShip) {
    SecondStartOnMap();
    UseFourRooms();
    ASSERT_EQ(GameBundleManager::m_downloadRules.size(), 2u);
    const auto roomRule = GameBundleManager::m_downloadRules[1];
    GlobalVars::CurrentStageToRoomConfig.MaxRoomCount = 4;
    LocalUser::Current()->AvailableRoomIndex = 0;
    EXPECT_EQ(roomRule(), std::make_pair(true, std::vector<std::string>{"room/room2", "room/room2_initial"}));
    LocalUser::Current()->AvailableRoomIndex = 2;
    EXPECT_EQ(roomRule(), std::make_pair(true, std::vector<std::string>{"room/room4", "room/room4_initial", "room/room2",
                                                                         "room/room2_initial"}))
        << "room 1 ships with the game";
    LocalUser::Current()->AvailableRoomIndex = 3;
    EXPECT_EQ(roomRule().second.size(), 4u) << "no next room past the last released one";
    EXPECT_FALSE(GameBundleManager::m_downloadRules[0]().first) << "no remote bundles are configured";
}

TEST_F(MapStateTest, ASyncThatMovedTheRoomTellsThePlayer) {
    // The game's cloud login runs against a local cloud server.
    test_support::TempDir data{"hollowtop-mapsync"};
    cloudserver::Options options;
    options.dataDir = data.Path();
    cloudserver::CloudServer cloud(options);
    ASSERT_TRUE(cloud.Start(0));
    CloudSettings::SetOverrideUrl(cloud.BaseUrl());
    StartToLogin();
    CloudLoginManager* login = CloudLoginManager::Instance();
    // The answers come from the server's threads: frames run until they are in.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (login->CurrLoginState == CloudLoginState::Logining && std::chrono::steady_clock::now() < deadline) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(login->CurrLoginState, CloudLoginState::LoginSuccess);
    UseFourRooms();
    GlobalVars::CurrentStageToRoomConfig.MaxRoomCount = 4;
    // The account's record as the server answered it holds a room further on.
    login->CurrentUser().SetItem("AvailableRoomIndex", 1);
    Lines lines;
    PressPlay();
    ASSERT_TRUE(RunUntil([] { return MapPopManager::IsRegistered("RoomSyncMessage"); }));
    EXPECT_EQ(LocalUser::Current()->AvailableRoomIndex, 1);
    EXPECT_EQ(lines.Count("server data has sync to client!"), 1);
    EXPECT_FALSE(login->SyncDataToClient()) << "a sync applies once per login";
    engine::WebRequests::Shutdown();
    CloudSettings::SetOverrideUrl(std::nullopt);
}

TEST_F(MapStateTest, TheDailyKeysResetOncePerDay) {
    StartToLogin();
    DB::SetInt("GetDailyReward", 1);
    DB::SetInt("LastPopDailyRewardStage", 7);
    DB::SetInt("PopedUIFinishAllStage", 2);
    MapState::RefreshDailyReward();
    MapState::RefreshFinishAllStagePopedCount();
    EXPECT_EQ(DB::GetInt("GetDailyReward", -1), 0);
    EXPECT_EQ(DB::GetInt("LastPopDailyRewardStage", -1), 0);
    EXPECT_EQ(DB::GetInt("PopedUIFinishAllStage", -1), 0);
    DB::SetInt("GetDailyReward", 1);
    DB::SetInt("PopedUIFinishAllStage", 2);
    MapState::RefreshDailyReward();
    MapState::RefreshFinishAllStagePopedCount();
    EXPECT_EQ(DB::GetInt("GetDailyReward", -1), 1) << "once a day";
    EXPECT_EQ(DB::GetInt("PopedUIFinishAllStage", -1), 2);
    SetLocalDate(2024, 3, 2);
    app->RefreshAppLanuchInfo();
    MapState::RefreshDailyReward();
    MapState::RefreshFinishAllStagePopedCount();
    EXPECT_EQ(DB::GetInt("GetDailyReward", -1), 0);
    EXPECT_EQ(DB::GetInt("PopedUIFinishAllStage", -1), 0);
}

// A pop-up over the map dims the room behind it by the mask; its window's fade-in leaves the
// window's own see-through parts (here the join prompt's clear backdrop) as they are.
TEST_F(MapStateTest, APopUpDimsTheRoomBehindItWithoutBlackingItOut) {
    backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
    engine::RenderSystem::SetBackend(backend.get());
    SecondStartOnMap();
    for (int i = 0; i < 60; ++i) Frame();
    const auto wallRed = [&] {
        engine::RenderSystem::RenderFrame();
        return static_cast<int>(engine::pixel::R(backend->lastFrame()->At(80, 200)));
    };
    const int open = wallRed();
    ASSERT_GT(open, 150) << "the room's wall";
    StateCompanionSet* companions = StateCompanionSet::Of(*app->CurentState());
    ASSERT_NE(companions, nullptr);
    companions->UI.Pop<UIWindowManager, UIJoinTeam>();
    for (int i = 0; i < 60; ++i) Frame();
    const int dimmed = wallRed();
    // The mask is black at 0.6, so 0.4 of the wall shows through.
    EXPECT_GT(dimmed, open * 3 / 10) << "the room is blacked out";
    EXPECT_LT(dimmed, open * 5 / 10) << "the room is not dimmed";
}

}  // namespace
}  // namespace shelltest
