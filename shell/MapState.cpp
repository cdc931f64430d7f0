#include "shell/MapState.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "account/CloudLoginManager.h"
#include "account/signin/SocialLoginManager.h"
#include "board/StepTuning.h"
#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/ShopDailyGiftManager.h"
#include "economy/offers/SubscribeManager.h"
#include "economy/offers/VolatileGiftManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "match/GameLogic.h"
#include "match/views/BoardView.h"
#include "match/views/ViewComponents.h"
#include "presentation/agile/AgileManager.h"
#include "framework/tools/screen/ScreenAdaptionComponents.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "hud/HudManager.h"
#include "level/StageData.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "services/AdsAdapter.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"
#include "shell/FtueManager.h"
#include "shell/UIFtue.h"
#include "shell/GameState.h"
#include "player/GlobalVars.h"
#include "shell/HollowetopApp.h"
#include "player/LocalUser.h"
#include "shell/MapPopManager.h"
#include "shell/StartState.h"
#include "shell/UILoading.h"
#include "ui/account/UIContactUs.h"
#include "ui/account/UILoginFacebook.h"
#include "presentation/windows/UIWindows.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIPreGameTips.h"
#include "ui/economy/UIBeginnerAdsGift.h"
#include "ui/economy/UIBeginnerMoneyGift.h"
#include "social/TeamManager.h"
#include "ui/social/UITeamHelp.h"
#include "ui/economy/UIPiggyBank.h"
#include "ui/economy/UISubscription.h"
#include "ui/economy/UIEndlessRewards.h"
#include "ui/economy/UIFirstDayGift.h"
#include "ui/economy/UIVolatileGift.h"
#include "ui/home/UIAcceptRoom.h"
#include "ui/events/UIBattlePass.h"
#include "ui/events/UICollectElement.h"
#include "ui/level/UISettingSail.h"
#include "ui/events/UIChampionLeague.h"
#include "ui/events/UIDailyReward.h"
#include "ui/events/UIMergeRace.h"
#include "ui/events/UISevenDayReward.h"
#include "ui/home/UIBuild.h"
#include "ui/home/UIFinishAllRoom.h"
#include "ui/home/UINextRoom.h"
#include "ui/home/UIRoomList.h"

namespace {

// The develop tools' hooks in the map's frame; empty until the tools install them.
MapState::DevelopHooks& DevelopTools() {
    static MapState::DevelopHooks hooks;
    return hooks;
}

constexpr const char* kTag = "MapState";
constexpr const char* kStageBundle = "datas/stage";
constexpr const char* kGameDataBundle = "datas/gamedatas";
// The project whose map never plays the room-unlock window.
constexpr std::int64_t kProjectWithoutAcceptRoom = 113;

// The stage the map loads for the start button; GlobalVars names it.
std::unique_ptr<StageData>& LoadedStage() {
    static std::unique_ptr<StageData> stage;
    return stage;
}

// The loading window belongs to the window manager, not to a state: a state waits for none of
// its own windows to be active before it completes, and this one is up while it loads.
UILoading* LoadingWindow() {
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager) return nullptr;
    if (auto* window = dynamic_cast<UILoading*>(manager->TryGetWindow(UILoading::kClassName))) return window;
    return UIWindowManager::Create<UILoading>();
}

template <class T>
bool ActiveFlag(bool T::*flag) {
    T* manager = T::Instance();
    return manager && manager->*flag;
}

// The teams' help window, at the end of the team tutorial.
void PopTeamHelp() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    if (!companions || !UIWindowManager::Instance()) {
        GameDebug::LogError(kTag, "no current state with windows; UITeamHelp is not opened");
        return;
    }
    try {
        companions->UI.Pop<UIWindowManager, UITeamHelp>();
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("UITeamHelp cannot be made: ") + e.what());
    }
}

// Makes a room window once its bundle has brought its template in; without the template the map
// goes on without that window, logged.
template <class T>
void PrepareRoomWindow() {
    if (!UIWindowManager::Instance() || UIWindowManager::HasLoad<T>()) return;
    if (!GameBundleManager::GetTemplate(T::kClassName)) {
        GameDebug::LogError(kTag, std::string(T::kClassName) + "'s template is not loaded; the map has no such window");
        return;
    }
    UIWindowManager::Create<T>();
}

// A window the HUD opens by class name: popped through the current state's windows.
template <class T>
void InstallPopOpener() {
    UIWindows::RegisterOpener(T::kClassName, [] {
        App* app = App::Instance();
        State* state = app ? app->CurentState() : nullptr;
        StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
        if (!companions || !UIWindowManager::Instance()) {
            GameDebug::LogError(kTag, std::string("no current state with windows; ") + T::kClassName + " is not opened");
            return;
        }
        try {
            companions->UI.Pop<UIWindowManager, T>();
        } catch (const std::exception& e) {
            GameDebug::LogError(kTag, std::string(T::kClassName) + " cannot be made: " + e.what());
        }
    });
}

std::string RoomSyncTitle() { return LocalizationManager::GetLocalizationStr("UIMessageBox_SyncTitle"); }
std::string RoomSyncTip() { return LocalizationManager::GetLocalizationStr("UIMessageBox_SyncTip"); }

// Both bundles of a room that does not ship with the game, for the background downloads.
void AddRoomBundles(std::vector<std::string>& out, int roomIndex, const char* what) {
    const RoomOrderConfig* order = RoomOrderConfig::Instance();
    if (!order) return;
    const int id = order->GetRoomId(roomIndex);
    if (order->IsInPackageRoom(id)) return;
    out.push_back(RoomManager::RoomBundle(id));
    out.push_back(RoomManager::InitialBundle(id));
    GameDebug::DebugTrace("PreloadBundle", std::string(what) + std::to_string(id));
}

}  // namespace

MapState::MapState(int roomIndex) {
    m_roomIndex = roomIndex == -1 ? LocalUser::Current()->CurrentViewRoomIndex : roomIndex;
    m_oldRoomIndex = m_roomIndex;
}

void MapState::SubscribeBundles() {
    for (const char* bundle : {kStageBundle, "effect/effects", "ui/ui_ftue", "ui/ui_item", "ui/ui_collect", "ui/ui_hud"})
        SubscribeBundle(bundle, true);
    SubscribeBundle("ui/ui_chapter", false);
    SubscribeBundle("ui/ui_giftboxes", false);
    SubscribeBundle("ui/ui_rateus", true);
    // The pre-level window and the lives window open on the map as well; they are packed with the
    // in-level windows.
    SubscribeBundle("ui/ui_level", false);
    SubscribeBundleWitchCondition("ui/ui_collectelement", [] { return CollectElementManager::IsActive(); }, true);
    SubscribeBundleWitchCondition("ui/ui_subscription", [] { return ActiveFlag(&SubscribeManager::m_isActive); }, false);
    SubscribeBundleWitchCondition("ui/ui_settingsail", [] { return SettingSailManager::IsActive(); }, true);
    SubscribeBundleWitchCondition("ui/ui_piggybank", [] { return ActiveFlag(&PiggyBankManager::m_isActive); }, true);
    SubscribeBundleWitchCondition("ui/ui_battlepass", [] { return BattlePassManager::IsActive(); }, true);
    SubscribeBundleWitchCondition("ui/ui_sevendayreward", [] { return ActiveFlag(&SevenDayRewardManager::m_isActive); }, true);
    SubscribeBundleWitchCondition("ui/ui_beginneradsgift", [] { return ActiveFlag(&BeginnerAdsGiftManager::m_isActive); },
                                  true);
    SubscribeBundleWitchCondition("ui/ui_beginnermoneygift",
                                  [] { return ActiveFlag(&BeginnerMoneyGiftManager::m_isActive); }, true);
    SubscribeBundleWitchCondition("ui/ui_endlessreward", [] { return ActiveFlag(&EndlessRewardsManager::m_isActive); }, true);
    SubscribeBundleWitchCondition("ui/ui_stagerace", [] { return ActiveFlag(&StageRaceManager::m_isActive); }, true);

    // 1. The bundles the settings name as remote, downloaded in the background.
    GameBundleManager::RegisterPreDownloadRule([] {
        std::vector<std::string> bundles;
        if (const HollowtopSettingData* settings = HollowtopSettingData::Instance()) bundles = settings->remoteBundle;
        const bool enabled = !bundles.empty();
        return std::make_pair(enabled, std::move(bundles));
    });
    // 2. The next room and the rooms already built, when they do not ship with the game.
    GameBundleManager::RegisterPreDownloadRule([] {
        std::vector<std::string> bundles;
        const int reached = LocalUser::Current()->AvailableRoomIndex;
        const HollowtopSettingData* settings = HollowtopSettingData::Instance();
        if (settings && reached + 1 < settings->maxRoomCount())
            AddRoomBundles(bundles, reached + 1, "Add Preload Next Room Bundle: room");
        for (int i = 0; i < reached; ++i) AddRoomBundles(bundles, i, "Add Preload Builded Room Bundle: room");
        return std::make_pair(true, std::move(bundles));
    });
}

void MapState::OnLoadStateParameters(State& request) {
    // Only a MapState hands its parameters to a MapState; anything else is a caller's fault.
    auto& other = dynamic_cast<MapState&>(request);
    m_oldRoomIndex = m_roomIndex;
    m_roomIndex = other.m_roomIndex;
}

void MapState::OnPreLoad(State*) {
    ++m_preLoads;
    // 1.
    GlobalVars::DetectPopRateUs();
    GlobalVars::DetectAddStepGift();
    GlobalVars::TryLogPlayTimeEvent();
    // 2.
    if (auto* m = SettingSailManager::Instance()) m->DetectActive();
    if (auto* m = BattlePassManager::Instance()) m->DetectActive();
    if (auto* m = PiggyBankManager::Instance()) m->DetectActive();
    if (auto* m = ChampionLeagueManager::Instance()) m->DetectActive();
    // 3.
    if (VolatileGiftManager* gift = VolatileGiftManager::Instance()) {
        gift->m_isActive = false;
        if (ModuleSwitch::InstanceOrDefault().VolatileGift.IsActive() && gift->m_isInit) gift->m_isActive = true;
        gift->RefreshGiftPackage();
    }
    // 4.
    if (auto* m = TeamManager::Instance()) m->DetectActive();
    if (auto* m = RankManager::Instance()) m->DetectActive();
    if (auto* m = CollectElementManager::Instance()) m->DetectActive();
    if (auto* m = ShopDailyGiftManager::Instance()) m->DetectActive();
    if (auto* m = SubscribeManager::Instance()) m->DetectActive();
    if (auto* m = SevenDayRewardManager::Instance()) m->DetectActive();
    if (auto* m = BeginnerAdsGiftManager::Instance()) m->DetectActive();
    if (auto* m = BeginnerMoneyGiftManager::Instance()) m->DetectActive();
    if (auto* m = AchievementPointManager::Instance()) m->DetectActive();
    if (auto* m = EndlessRewardsManager::Instance()) m->DetectActive();
    if (auto* m = StageRaceManager::Instance()) m->DetectActive();
    // 5. The mode of the next level: the league's while the champion league runs.
    if (GameLogic* logic = GameLogic::Instance())
        logic->m_gameMode = ChampionLeagueManager::IsActive() ? GameMode::League : GameMode::Normal;
}

void MapState::OnFirstLoadStart() {
    SubscribeBundles();
    OnMapStateStart(true);
}

void MapState::OnSecondLoadStart() { OnMapStateStart(false); }

void MapState::OnMapStateStart(bool isFirst) {
    // 1. A hot upgrade replaced the data bundles: they load again with this state.
    HollowetopApp* game = HollowetopApp::RealInstance();
    if (game && game->NeedReloadStageBundle) {
        game->NeedReloadStageBundle = false;
        if (GameBundleManager::HasLoaded(kStageBundle)) GameBundleManager::UnLoad(kStageBundle);
        if (GameBundleManager::HasLoaded(kGameDataBundle)) {
            GameBundleManager::UnLoad(kGameDataBundle);
            SubscribeBundle(kGameDataBundle, true);
        }
        GameLogic::StepTables().dynamic.ResetConfig();
        GlobalVars::CurStageData = nullptr;
        LoadedStage().reset();
    }
    m_handingToGame = false;
    // 2.
    SetMinLoadTime(1.0f);
    // 3. and 4.
    UILoading* loading = LoadingWindow();
    if (!loading) {
        GameDebug::LogError(kTag, "no state loading window; the map loads without it");
        OnShowOver(isFirst);
        return;
    }
    loading->SetDuration(1.0f)
        .OnShowOver([this, isFirst] { OnShowOver(isFirst); })
        .OnHideOver({})
        // A map that hands over to the game at once keeps the window up: the game state's load
        // takes it over fully shown, so the map is unloaded behind it and the level's bundles
        // are requested from its show-over.
        .AutoHideCondition([this] { return GetFlow() == StateFlow::WaittingUnLoad && !m_handingToGame; })
        .ShowLoading();
    SetLoadingFinishedCondition([loading] { return loading->EndShow(); });
}

void MapState::OnShowOver(bool isFirst) {
    if (!isFirst) OnStateReload();
    if (App* app = App::Instance()) app->UnloadUnusedState();
    SyncFromServer();
    RoomManager::PrepareLoadRoom(m_roomIndex);
    LoadSubscribeBundles();
}

void MapState::OnStateReload() {
    // The room shown before goes first, so its bundles never sit beside the new room's.
    if (m_roomIndex != m_oldRoomIndex) RoomManager::PrepareUnLoadRoom(m_oldRoomIndex);
}

void MapState::SyncFromServer() {
    LocalUser* user = LocalUser::Current();
    CloudLoginManager* login = CloudLoginManager::Instance();
    UserRoomManager* rooms = UserRoomManager::Instance();
    const int room = user->AvailableRoomIndex;
    const float progress = rooms ? rooms->GetCurrentBuildCountProgress(room) : 0.0f;
    if (!login || !login->SyncDataToClient()) return;
    const float newProgress = rooms ? rooms->GetCurrentBuildCountProgress(user->AvailableRoomIndex) : 0.0f;
    if (user->AvailableRoomIndex != room || newProgress != progress) {
        MapPopManager::Add("RoomSyncMessage")
            .SetPriority(MapPopManager::PopPriority::High)
            .SetOrder(1000)
            .SetCondition([] { return true; })
            .SetPop([] {
                State* state = App::Instance() ? App::Instance()->CurentState() : nullptr;
                StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
                UIMessageBox* box = companions ? companions->UI.Get<UIWindowManager, UIMessageBox>() : nullptr;
                if (!box) {
                    GameDebug::LogError(kTag, "no message box for the room sync");
                    return;
                }
                box->SetTitle(RoomSyncTitle())->SetTips(RoomSyncTip())->SetCenterButton();
                box->ShowMessage();
            });
    }
    user->SetCurrentViewRoomIndex(m_roomIndex);
    GameDebug::DebugTrace(kTag, "server data has sync to client!");
}

void MapState::OnSubscribeBundleLoadComplete(const std::string& bundle, int, int) {
    if (bundle == kStageBundle) {
        FtueManager::LoadStageData();
    } else if (bundle == UIPiggyBank::kBundle) {
        // The bank became active after the map loaded: its windows are made now.
        UIPiggyBank::Prepare();
    } else if (bundle == kGameDataBundle) {
        // Only subscribed again after a hot upgrade: every setting record is read again.
        UnSubscribeBundle(kGameDataBundle);
        if (HollowetopApp* game = HollowetopApp::RealInstance()) game->InitApp();
    }
}

void MapState::OnReloadComplete() {
    FocusBuildingCamera::RefreshFocusData();
    m_isReload = true;
}

void MapState::OnLoadComplete() {
    // 1.
    StageData::LoadStageVersion();
    // 2.
    RoomManager::LoadRoomAtlas(m_roomIndex);
    // 3.
    LoadData();
    // 4.
    if (!FocusBuildingCamera::HasInit) FocusBuildingCamera::Init();
    FocusBuildingCamera::RefreshFocusData();
    // 5. The engine frees assets when their last holder lets go, so there is nothing to sweep.
    // 6. and 7. The setting-sail, subscription, beginner gift and piggy-bank windows are made
    // once their bundles are in, so their pop-up entries and the HUD's buttons find them.
    UISettingSail::Prepare();
    UISubscription::Prepare();
    UIBeginnerAdsGift::Prepare();
    UIBeginnerMoneyGift::Prepare();
    UIPiggyBank::Prepare();
    UIEndlessRewards::Prepare();
    UIBattlePass::Prepare();
    UICollectElementHelp::Prepare();
    // The league's windows while it runs, or while its window is queued for a player who left it
    // with rewards due, so its pop-ups and the league button find them.
    if (ChampionLeagueManager::IsActive() || MapPopManager::IsRegistered(ChampionLeagueManager::kPopName))
        UIChampionLeague::Prepare();
    UISevenDayReward::Prepare();
    UIDailyReward::Prepare();
    // The race's windows while its bundle is in, so its pop-ups and the HUD's race button find them.
    UIMergeRace::Prepare();
    // The build window, so the HUD's build button and the after-level "PopUIBuild" find it, and
    // the room windows the build window and the build button open by class name.
    UIBuild::Prepare();
    PrepareRoomWindow<UIRoomList>();
    PrepareRoomWindow<UINextRoom>();
    PrepareRoomWindow<UIFinishAllRoom>();
    // The gift package manager pops its windows by class name.
    UIVolatileGift::InstallOpener();
    UIFirstDayGift::InstallOpener();
    // The settings page's support and sign-in windows.
    InstallPopOpener<UIContactUs>();
    InstallPopOpener<UILoginFacebook>();
    MapPopManager::AddPopInMapState();
    App* app = App::Instance();
    if (app && app->PreState() && dynamic_cast<GameState*>(app->PreState())) MapPopManager::AddPopAfterGameState();
    // 8.
    if (BattlePassManager* pass = BattlePassManager::Instance()) pass->TryGetLosedReward();
    // 9.
    MapPopManager::CheckPopWindow();
    // 10.
    UnLoadAfterChangeState();
    // 11.
    LogStateLoadTime(*this, kClassName);
    // 12.
    if (IsFirstLoad()) {
        UIPreGameTips::Instance();
        UIPreGameTips::Unload();
        if (!m_subscribedAds) {
            m_subscribedAds = true;
            WrenfoldPlugin::Ads().OnTagPurchase.AddListener([] { Ads_OnTagPurchase(); });
            WrenfoldPlugin::Ads().OnUnTagPurchase.AddListener([] { Ads_OnUnTagPurchase(); });
        }
    }
    // 13.
    SubscribeManager* subscription = SubscribeManager::Instance();
    if (PurchaseManager::TotalPurchase() > 0.0f || (subscription && subscription->isSubscribed)) WrenfoldPlugin::Ads().TagPurchase();
    else WrenfoldPlugin::Ads().UnTagPurchase();
    // 14.
    if (StageStepTuning::Current().IsOpenUser()) App::SetUserType(App::UserType::GoodPlay);
    // 15.
    if (App::Net() == App::NetState::Wifi) GameBundleManager::StartPreDownload("");
    // 16.
    if (SocialLoginManager::HasLogined() && App::StartPerDayLogic("FacebookDau")) GA::LogEvent("SocialLogin:DAU");
    // 17.
    if (NeedEnterGame()) {
        m_handingToGame = true;
        if (app) app->ChangeState(std::make_unique<GameState>());
    } else if (NeedPopAcceptRoom()) {
        UIAcceptRoom::PlayAccept();
    }
    // 18. The per-day flag is asked first, so it is consumed even when the save runs anyway.
    if (GlobalVars::initIp) {
        const bool firstToday = App::StartPerDayLogic("SaveCloudAchievementPoint");
        AchievementPointManager* points = AchievementPointManager::Instance();
        if (points && (firstToday || !AchievementPointManager::savedToday() || App::DevelopMode())) points->SaveCloudObjectPerDay();
    }
    // 19.
    if (CloudLoginManager* login = CloudLoginManager::Instance()) login->UploadUserData(nullptr, nullptr);
}

void MapState::LoadData() {
    // 1.
    if (auto* m = ChampionLeagueManager::Instance()) m->InitData();
    if (auto* m = VolatileGiftManager::Instance()) m->InitData();
    // 2.
    if (TeamManager* teams = TeamManager::Instance()) {
        teams->InitData();
        teams->RequestData();
    }
    if (RankManager* ranks = RankManager::Instance()) {
        ranks->InitData();
        ranks->RequestData();
    }
    // 3.
    if (engine::GameObject* mask = engine::GameObject::FindIncludingInactive("RoomMask")) mask->SetActive(false);
    else GameDebug::LogError(kTag, "the scene has no \"Scene/Room/RoomMask\"");
    // 4.
    if (IsFirstLoad()) {
        HudManager::Create();
        UIFtue::Install();
    }
    // 5.
    const bool acceptRoom = NeedPopAcceptRoom();
    if (UserRoomManager* rooms = UserRoomManager::Instance()) rooms->EnterAvaliableRoom(m_roomIndex, true, acceptRoom);
    else GameDebug::LogError(kTag, "no room manager; the map shows no room");
    // 6. The animation camera takes the map's size rule back from the board's.
    if (engine::Camera* camera = AgileManager::agileCamera.get()) {
        if (auto* matchRule = camera->GetComponent<AdaptationMatchCamera>()) matchRule->SetEnabled(false);
        if (auto* mapRule = camera->GetComponent<AdaptationCamera>()) {
            mapRule->SetEnabled(true);
            mapRule->OnScreenChange();
        }
    }
    // 7.
    LoadFtue();
    // 8.
    GameLogic::StepTables().dynamic.LoadConfig();
    // 9. The next stage is loaded and ready when the player presses start.
    LocalUser* user = LocalUser::Current();
    if (!GlobalVars::CurStageData || GlobalVars::CurStageData->StageNum != user->AvailabeStage) {
        GlobalVars::CurStageNum = user->AvailabeStage;
        LoadedStage() = StageData::LoadStage(user->AvailabeStage, 0);
        GlobalVars::CurStageData = LoadedStage().get();
        if (!GlobalVars::CurStageData) GameDebug::LogError(kTag, "stage " + std::to_string(user->AvailabeStage) + " cannot be loaded");
    }
    HudManager::OnStageChange();
    // 10.
    if (!HudManager::NeedPlayGameWinEffect()) {
        LocalUser::RefreshAddCoin(0);
        LocalUser::RefreshAddMoney(0);
    }
    // 11.
    RefreshDailyReward();
    RefreshFinishAllStagePopedCount();
}

bool MapState::NeedEnterGame() {
    if (!needEnterGame) return false;
    needEnterGame = false;
    const int reached = LocalUser::Current()->AvailabeStage;
    // A level that could not be played is not entered again by itself.
    if (GameState::RefusedStage() != 0 && GameState::RefusedStage() == GlobalVars::CurStageNum) return false;
    return App::installState == App::InstallState::Install && reached <= 1 && GlobalVars::CurStageNum == reached &&
           GlobalVars::CurStageData != nullptr;
}

bool MapState::NeedPopAcceptRoom() const {
    if (const WFProject* project = MasterProjectSetting::GetCurrent(); project && project->code == kProjectWithoutAcceptRoom)
        return false;
    const LocalUser* user = LocalUser::Current();
    const int i = user->AvailableRoomIndex;
    const UserRoomManager* rooms = UserRoomManager::Instance();
    const float progress = rooms ? rooms->GetCurrentBuildCountProgress(i) : 0.0f;
    const ModuleSwitch& switches = ModuleSwitch::InstanceOrDefault();
    return user->CurrentViewRoomIndex == i && progress <= 0.0f && DB::GetInt("HasPopedAcceptRoom" + std::to_string(i), 0) != 1 &&
           (switches.OpenAUserAcceptRoom.IsActive() || GlobalVars::IsRoomBUser()) && (switches.OpenAcceptRoom.IsActive() || i == 0);
}

void MapState::LoadFtue() {
    if (NeedPopAcceptRoom()) return;
    const int stage = LocalUser::Current()->AvailabeStage;
    FtueManager::Prepare()
        .Name("BuildFurniture")
        .Stage(stage)
        .Condition([] {
            const LocalUser* user = LocalUser::Current();
            UserRoomManager* rooms = UserRoomManager::Instance();
            if (!rooms || user->AvailableRoomIndex >= 1) return false;
            const int room = user->AvailableRoomIndex;
            if (rooms->GetCurrentBuildCountProgress(room) > 0.0f) return false;
            rooms->RefreshCanBuildList(room);
            if (rooms->m_canBuildFurnituresId.empty()) return false;
            const RoomManager::RoomData* data = RoomManager::GetRoomByIndex(room);
            if (!data) return false;
            for (const FurnitureData& f : data->furnitures)
                if (f.id == rooms->m_canBuildFurnituresId.front()) return user->Coins >= f.GetGold(RoomManager::GetRoomLevel(-1));
            return false;
        })
        .Trigger(FtueManager::TriggerType::ShowHUD);
    const bool teamPrepared = FtueManager::Prepare()
                                  .Name("OpenTeam")
                                  .Stage(stage)
                                  .Condition([] { return TeamManager::Instance() && TeamManager::Instance()->isActive; })
                                  .OnComplete([] { PopTeamHelp(); })
                                  .Trigger(FtueManager::TriggerType::ShowHUD);
    if (teamPrepared && TeamManager::Instance()) TeamManager::Instance()->JoinTeamSource = TeamManager::ESource::FTUE;
    FtueManager::Prepare()
        .Name("ShopDailyGift")
        .Stage(stage)
        .Condition([] {
            const ShopDailyGiftManager* gift = ShopDailyGiftManager::Instance();
            return gift && gift->isActive && !gift->ClaimedToday() && gift->PopGiftItemFirst();
        })
        .OnStart([] { HudManager::HudShopBoard::ResetContent(); })
        .Trigger(FtueManager::TriggerType::ShowHUD);
}

void MapState::RefreshDailyReward() {
    if (!App::StartPerDayLogic("RefreshDailyReward")) return;
    DB::SetInt("GetDailyReward", 0);
    DB::SetInt("LastPopDailyRewardStage", 0);
}

void MapState::RefreshFinishAllStagePopedCount() {
    if (App::StartPerDayLogic("FinishAllStage")) DB::SetInt("PopedUIFinishAllStage", 0);
}

void MapState::InstallDevelopHooks(const DevelopHooks& hooks) { DevelopTools() = hooks; }

void MapState::OnUpdate() {
    if (TeamManager* teams = TeamManager::Instance()) teams->Update();
    if (RankManager* ranks = RankManager::Instance()) ranks->Update();
    // A window asked for by name on a develop run's command line (none otherwise).
    if (DevelopTools().update) DevelopTools().update();
    // The developer keys act only when develop mode is honoured for this run.
    if (!App::DevelopMode()) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::Q) && DevelopTools().togglePanel) DevelopTools().togglePanel();
    if (engine::Input::GetKeyDown(engine::KeyCode::O)) {
        HudManager::Hide(nullptr);
        UIAcceptRoom::PlayAccept();
    }
}

void MapState::OnUnLoad() {
    // The map HUD belongs to the map: it goes with it.
    HudManager::Hide(nullptr);
    const int room = m_roomIndex;
    PrepareBackground([this, room] {
        if (UserRoomManager* rooms = UserRoomManager::Instance()) rooms->ClearFurnitures();
        RoomManager::PrepareUnLoadRoom(room);
        if (StateCompanionSet* companions = StateCompanionSet::Of(*this)) companions->Pool.Dispose();
    });
}

void MapState::PrepareBackground(const std::function<void()>& onFinish) {
    engine::Camera* camera = GlobalVars::cameraMap;
    if (!camera) {
        GameDebug::LogError(kTag, "no map camera to capture the level's background with");
    } else {
        const int width = kBackgroundWidth;
        const int screenW = std::max(1, engine::Screen::width());
        const int height = std::max(1, width * engine::Screen::height() / screenW);
        std::shared_ptr<engine::RenderTexture> target = engine::RenderTexture::GetTemporary(width, height, 0);
        const bool wasActive = camera->gameObject()->activeSelf();
        camera->gameObject()->SetActive(true);
        camera->targetTexture = target;
        camera->Render();
        camera->targetTexture.reset();
        camera->gameObject()->SetActive(wasActive);
        auto picture = engine::Texture2D::Create(width, height, "MapBackground");
        engine::RenderTexture::SetActive(target.get());
        picture->ReadPixels(engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
        picture->Apply();
        engine::RenderTexture::SetActive(nullptr);
        engine::RenderTexture::ReleaseTemporary(target);
        s_background = std::move(picture);
        // The level shows it behind its board.
        BoardView::m_bgTexture = s_background;
    }
    // The completion always runs, so the room's objects and bundles are always released.
    if (onFinish) onFinish();
}

void MapState::ResetClassWide() {
    s_background.reset();
    if (GlobalVars::CurStageData == LoadedStage().get()) GlobalVars::CurStageData = nullptr;
    LoadedStage().reset();
}

void MapState::Ads_OnTagPurchase() {
    LocalUser::Current()->RemoveADS = 1;
    if (CloudLoginManager* login = CloudLoginManager::Instance()) login->UploadUserData(nullptr, nullptr);
}

void MapState::Ads_OnUnTagPurchase() {
    LocalUser::Current()->RemoveADS = 0;
    if (CloudLoginManager* login = CloudLoginManager::Instance()) login->UploadUserData(nullptr, nullptr);
}
