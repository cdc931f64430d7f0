/*
 * Runs the game's first state: it finds the scene's roots and cameras, loads the base bundles
 * behind the loading screen, and then builds the managers and player data and opens the login
 * window. Control passes from OnFirstLoadStart through OnSubscribeBundleLoadComplete, as bundles
 * arrive, to OnLoadComplete, whose numbered steps depend on their order. OnLoadingUpdate moves the
 * bar meanwhile, and OnUnLoad takes down the login window and the loading screen. The scene
 * objects found here are shared with the rest of the game through GlobalVars.
 */
#include "shell/StartState.h"

#include <vector>

#include "account/CloudLoginManager.h"
#include "account/CloudSyncManager.h"
#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/GameRewardManager.h"
#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/ShopDailyGiftManager.h"
#include "economy/offers/VolatileGiftManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "hud/frame/RemindDotManager.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/GameAudioManager.h"
#include "shell/HollowtopAudioController.h"
#include "social/TeamManager.h"

#include <algorithm>

#include "ui/account/UILogin.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "services/Analytics.h"
#include "shell/FtueManager.h"
#include "player/GlobalVars.h"
#include "shell/HollowetopApp.h"
#include "player/LocalUser.h"
#include "shell/StartNotices.h"
#include "shell/UIMainLoading.h"

namespace {

constexpr const char* kTag = "StartState";

// Two entries are also matched by name when they finish loading: "datas/gamedatas" starts the
// application's setup, and the bundle of the current language loads the texts. Renaming one here
// means changing the match too.
const char* const kBundles[] = {"effect/shader",    "effect/game_animation", "datas/gamedatas", "ui/ui_common",
                                "audio/game_sound", "audio/game_music",      "language/lang_number",
                                "language/lang_en", "ui/ui_loading",         "ui/ui_login",     "ui/ui_prefab"};

// Gives null both when the object is missing and when it has no camera. Either case is logged and
// the start goes on, so users of the GlobalVars cameras may meet null.
engine::Camera* CameraOf(const char* name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    engine::Camera* camera = object ? object->GetComponent<engine::Camera>() : nullptr;
    if (!camera) GameDebug::LogError(kTag, std::string("the scene has no camera \"") + name + "\"");
    return camera;
}

engine::Transform* RootOf(const char* name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    if (!object) GameDebug::LogError(kTag, std::string("the scene has no object \"") + name + "\"");
    return object ? object->transform() : nullptr;
}

}  // namespace

// The key joins class name and build number, so each state has one first load per build. For
// "MapState" and build 12 the key is "VersionFirstLoadMapState12": while it is absent the event
// starts with "FirstLoadTime:MapState:", afterwards with "LoadTime:MapState:".
void LogStateLoadTime(const State& state, const std::string& className) {
    const std::string key = "VersionFirstLoad" + className + std::to_string(App::BuildVersionNum());
    std::string name;
    if (DB::HasKey(key)) {
        name = "LoadTime:" + className + ":";
    } else {
        name = "FirstLoadTime:" + className + ":";
        DB::SetInt(key, 1);
    }
    GA::LogEvent(name + std::to_string(state.TotalLoadTime()));
}

// Can be called repeatedly, since a bundle already on the list is passed over.
void StartState::SubscribeBundles() {
    const auto subscribed = [this](const std::string& name) {
        // The qualifier is needed: inside this class the bare name means the method being defined
        // here, which returns nothing.
        const auto& list = State::SubscribeBundles();
        return std::any_of(list.begin(), list.end(), [&](const StateBundle& b) { return b.bundle == name; });
    };
    for (const char* bundle : kBundles)
        if (!subscribed(bundle)) SubscribeBundle(bundle, true);
    const std::string language = LocalizationManager::GetLanguageBundle(LocalizationManager::CurLanguage());
    // The current language's bundle may already be in the fixed list, as with "language/lang_en",
    // and the check keeps it from being subscribed twice.
    if (!language.empty() && !subscribed(language)) SubscribeBundle(language, true);
}

void StartState::OnFirstLoadStart() {
    engine::Transform* scene = RootOf("Scene");
    GlobalVars::sceneRoot = scene ? scene->gameObject() : nullptr;
    GlobalVars::matchRoot = RootOf("MatchRoot");
    GlobalVars::cameraGame = CameraOf("MatchCamera");
    GlobalVars::cameraMap = CameraOf("SceneCamera");
    GlobalVars::cameraUI = CameraOf("UICamera");
    SubscribeBundles();
    // Has to follow the subscription, because it loads what has been subscribed so far.
    LoadSubscribeBundles();
    SetMinLoadTime(0.0f);
}

void StartState::OnLoadingUpdate() {
    UIMainLoading* screen = UIMainLoading::Instance();
    if (!screen) return;
    float progress = GameBundleManager::GetProgress(GameBundleManager::RequestState::Local);
    // With a minimum load time the bar also waits for it.
    if (WaitDuration() > 0.0f) {
        const float left = TargetTime() - Timer::GetGameTimeSinceStartUp();
        const float part = (WaitDuration() - left) / WaitDuration();
        // With a wait of 4 seconds and 3 left, part is 0.25, so a bundle progress of 0.8 shows as
        // 0.2. Once the time is over, left is zero or negative, part is 1 or more, and the bundle
        // progress is shown unscaled.
        if (part > 0.0f && part < 1.0f) progress *= part;
    }
    screen->SetProcess(progress);
}

void StartState::OnSubscribeBundleLoadComplete(const std::string& bundle, int, int) {
    // InitApp waits for this bundle, not for the whole load, so the setup runs while other bundles
    // may still be on their way.
    if (bundle == "datas/gamedatas") {
        if (HollowetopApp* app = HollowetopApp::RealInstance()) app->InitApp();
    }
    // The language is read again at each completed bundle, so the match follows the language
    // current at that moment.
    if (bundle == LocalizationManager::GetLanguageBundle(LocalizationManager::CurLanguage())) LocalizationManager::Load();
}

// Brings the game up step by step once the bundles are loaded. Managers come before the data that
// fills them, and both come before the login window. A current LocalUser must exist by step 10,
// which uses it directly.
void StartState::OnLoadComplete() {
    // 1.
    UnLoadAfterChangeState();
    // May be null when the running application is not a HollowetopApp. The steps that make
    // managers are then skipped, and the later ones look up each manager and check it before use.
    HollowetopApp* game = HollowetopApp::RealInstance();
    // 2.
    RoomManager::LoadRoomSettingData();
    if (RoomOrderConfig* order = RoomOrderConfig::Instance()) {
        // The order is topped up to the rooms released in this run from the configured rooms.
        std::vector<RoomOrderConfig::RoomScore> rooms;
        // Relies on the room settings loaded just before; the order config receives just the id
        // and score of each room.
        for (const RoomManager::RoomData& room : RoomManager::Rooms()) rooms.push_back({room.id, room.roomScore});
        order->Init(HollowtopSettingData::InstanceOrDefault().maxRoomCount(), rooms);
    }
    // 3.
    if (game) game->MakeManager<HollowtopSyncAdapter>(HollowtopSyncAdapter::kClassName);
    // 4.
    HollowetopApp::OnceStepTracker("StartState");
    // 5.
    LogStateLoadTime(*this, kClassName);
    // 6.
    if (UIMainLoading* screen = UIMainLoading::Instance()) screen->SetProcess(1.0f);
    // 7.
    AgileManager::Init();
    // 8. The audio controller registers the game's sounds with the audio player.
    GameAudioManager::Init(std::make_shared<HollowtopAudioController>());
    // 9. (The effect manager and the step tables are class-wide.)
    if (game) {
        // These managers are made ahead of the user data load in the next step, and
        // UserRoomManager must exist there to receive its room data.
        game->MakeManager<GameUserItemManager>(GameUserItemManager::kClassName);
        game->MakeManager<UserRoomManager>(UserRoomManager::kClassName);
        game->MakeManager<EndlessRewardsManager>(EndlessRewardsManager::kClassName);
        game->MakeManager<BeginnerMoneyGiftManager>(BeginnerMoneyGiftManager::kClassName);
        game->MakeManager<BeginnerAdsGiftManager>(BeginnerAdsGiftManager::kClassName);
    }
    // 10.
    LocalUser::Current()->LoadUserDatas();
    if (UserRoomManager* rooms = UserRoomManager::Instance()) rooms->LoadUserRoomData();
    // 11.
    if (game) {
        game->MakeManager<FtueManager>("FtueManager");
        // Comes after the manager is made and after the user's data is loaded.
        FtueManager::LoadMapData();
    }
    // 12.
    if (game) {
        game->MakeManager<GameRewardManager>(GameRewardManager::kClassName);
        game->MakeManager<ChampionLeagueManager>(ChampionLeagueManager::kClassName);
        game->MakeManager<PiggyBankManager>(PiggyBankManager::kClassName);
        game->MakeManager<SettingSailManager>(SettingSailManager::kClassName);
        game->MakeManager<RemindDotManager>(RemindDotManager::kClassName);
        // The one manager here that is given its data at once, through the pointer MakeManager
        // returns.
        game->MakeManager<BattlePassManager>(BattlePassManager::kClassName)->InitData();
        // The volatile gift manager may already exist by now, and the check keeps that one instead
        // of making a second.
        if (!VolatileGiftManager::Instance()) game->MakeManager<VolatileGiftManager>(VolatileGiftManager::kClassName);
        game->MakeManager<TeamManager>(TeamManager::kClassName);
        game->MakeManager<RankManager>(RankManager::kClassName);
        game->MakeManager<CollectElementManager>(CollectElementManager::kClassName);
        game->MakeManager<ShopDailyGiftManager>(ShopDailyGiftManager::kClassName);
        game->MakeManager<SevenDayRewardManager>(SevenDayRewardManager::kClassName);
        game->MakeManager<StageRaceManager>(StageRaceManager::kClassName);
        game->MakeManager<AchievementPointManager>(AchievementPointManager::kClassName);
    }
    // 13.
    HeartManager::LoadHeart();
    // An optional hook. It runs when the managers and hearts are ready but before unfinished
    // orders are settled, so what it sets up is in place for them.
    if (s_managersMade) s_managersMade();
    // The managers exist: paid orders that a killed run left unfinished are settled.
    if (PurchaseManager* purchase = PurchaseManager::Instance()) purchase->SetManagersReady();
    GameAudioManager::AutoPlayMusic();
    // 14.
    CloudSyncManager::GetOrCreate()->SetSyncLocalObject(*LocalUser::Current());
    // Automatic login follows the handover of the local user to the cloud sync, so the sync
    // already has its local side when a login starts.
    if (CloudLoginManager* login = CloudLoginManager::Instance()) login->AutoLogin();
    // 15.
    if (App* app = App::Instance()) app->RefreshAppLanuchInfo();
    // 16.
    if (StateCompanionSet* companions = StateCompanionSet::Of(*this)) {
        // The window is fetched first and shown second, through the state's own window set, which
        // OnUnLoad uses again to destroy it.
        companions->UI.Get<UIWindowManager, UILogin>();
        companions->UI.Show<UIWindowManager, UILogin>();
        // A store that keeps nothing, or one that was moved aside, is told over the login screen.
        StartNotices::ShowPending(*companions);
    } else if (UIWindowManager::Instance()) {
        // Without a companion set the login window is opened directly on the window manager. The
        // start notices need that set, so on this path they stay pending.
        UIWindowManager::Create<UILogin>();
        UIWindowManager::Show<UILogin>();
    }
    // 17.
    if (LocalUser* user = LocalUser::Current()) user->LogStageSection();
    // 18.
    if (App::StartPerDayLogic("GameSound")) {
        GA::LogEvent(App::OpenSFX() ? "Sound:Login:Open" : "Sound:Login:Close");
        GA::LogEvent(App::OpenMusic() ? "Music:Login:Open" : "Music:Login:Close");
    }
    // 19.
    if (App::StartPerDayLogic("FirebaseLogin")) FireBaseDimension::LogEvent("login");
    // 20.
    if (App::installState == App::InstallState::Install) FireBaseDimension::LogEvent("FirstLogin");
    // 21.
    if (App::Instance() && App::Instance()->isLowDevice && App::StartPerDayLogic("LogLowDevice")) {
        FireBaseDimension::LogEvent("LowDeviceUser");
        GA::LogEvent("LowDeviceUser");
    }
    // 22.
    VerovArozizizAnalytics::OnLogin();
}

// Mirrors the two ways the login window can be opened: through the companion set when there is
// one, otherwise directly on the window manager. A window that was never loaded is left alone.
void StartState::OnUnLoad() {
    if (UIWindowManager::Instance() && UIWindowManager::HasLoad<UILogin>()) {
        if (StateCompanionSet* companions = StateCompanionSet::Of(*this)) companions->UI.Destory<UIWindowManager, UILogin>();
        else UIWindowManager::Destory<UILogin>();
    }
    if (UIMainLoading* screen = UIMainLoading::Instance()) screen->Destory();
    // Released last, after the login window that belongs to it has been told to go.
    GameBundleManager::UnLoad("ui/ui_login");
}
