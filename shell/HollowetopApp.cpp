// Start-up of the game's application object: OnInit, the bundle manager's set-up and handlers,
// StartGame and the second stage InitApp.

#include "shell/HollowetopApp.h"

#include "ui/level/LevelWindows.h"

#include <stdexcept>
#include <typeinfo>

#include "account/CloudLoginManager.h"
#include "ui/account/UILogin.h"
#include "cloud/CloudInitializing.h"
#include "economy/Economy.h"
#include "economy/offers/SubscribeManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "framework/bundles/BundleRequest.h"
#include "framework/data/DB.h"
#include "framework/kernel/AppLoader.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/GameSettingLoader.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/windows/UIWindowAnimation.h"
#include "presentation/windows/UIWindowManager.h"
#include "services/Analytics.h"
#include "services/IpDetector.h"
#include "services/WrenfoldPlugin.h"
#include "services/WrenfoldPluginSetting.h"
#include "shell/FtueManager.h"
#include "player/GlobalVars.h"
#include "shell/HollowetopAppStageServices.h"
#include "shell/HollowtopAudioController.h"
#include "shell/ModelLinks.h"
#include "player/LocalUser.h"
#include "shell/StartState.h"
#include "shell/UIMainLoading.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UIMask.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIPreGameTips.h"

namespace {

constexpr const char* kDefaultClickSound = "sound_button1";
constexpr int kTweenCapacity = 200;
constexpr int kSequenceCapacity = 50;

// Splits at "," keeping empty pieces ("a,,b" gives three names).
std::vector<std::string> SplitKeepEmpty(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

engine::Routine QuitRoutine(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    engine::Engine::RequestQuit();
}

}  // namespace

HollowetopApp::HollowetopApp() : App(App::MainUpdate::Update) {}

HollowetopApp::~HollowetopApp() {
    DetachBundleHandlers();
    // The managers go last made first, then the window manager; its windows' objects belong to
    // the scene.
    while (!m_managers.empty()) m_managers.pop_back();
    m_windowManager.reset();
    if (&StageServices::Current() == m_stageServices.get()) StageServices::SetCurrent(nullptr);
}

HollowetopApp* HollowetopApp::RealInstance() {
    App* app = App::Instance();
    if (!app) return nullptr;
    auto* real = dynamic_cast<HollowetopApp*>(app);
    if (!real) throw std::bad_cast();
    return real;
}

bool HollowetopApp::MaskWanted() { return UIMask::m_needShow; }

void HollowetopApp::SetMaskWanted(bool wanted) { UIMask::NeedActive(wanted); }

void HollowetopApp::ResetStatics() {
    UIMask::Reset();
    m_gaOnceOnlyKey.clear();
    m_onceEvents.clear();
    m_progressStep = 0;
}

void HollowetopApp::OnInit(AppLoader* loader) {
    // 1. The kernel's Init has made this object the application already; the game reaches it
    // through RealInstance from here on.
    // 2.
    ScreenAdaption::Instance()->Init(1080, 1920);
    // 3.
    engine::Time::SetTargetFrameRate(60);
    // 4. Develop mode reaches the log switch and the platform layer only through the kernel's
    // gated switch.
    GameDebug::CloseLog = !App::DevelopMode();
    WrenfoldPlugin::DevelopMode = App::DevelopMode();
    // The models reach the floors above them through links installed here, before anything
    // starts: the store with the platform layer, the shared windows, the level and the map.
    Economy::RegisterWithPlugin();
    InstallCommonWindows();
    InstallModelLinks();
    // 5. Ads start only after the other services have started.
    WrenfoldPlugin::InitPlugins([] { WrenfoldPlugin::InitAds(); });
    // The globals read the device id from the platform layer.
    GlobalVars::SetDeviceIdSource(&WrenfoldPlugin::GetDeviceId);
    // 6. A one-time clean-up of the mirrored flash-sales override.
    if (DB::GetInt(kClearedFlashSaleKey, 0) == 0) {
        DB::DeleteKey(kFlashSaleOverrideKey);
        DB::SetInt(kClearedFlashSaleKey, 1);
    }
    // 7.
    WrenfoldPlugin::SetDonotDestoryHost(loader);
    // 8.
    MasterProjectSetting::SetInstance(WFSetting::RuntimeLoad<MasterProjectSetting>());
    // 9. Opens of this version: 1 after an install or upgrade, then one more per start up to
    // the cap.
    if (App::installState != App::InstallState::Normal) {
        GlobalVars::VersionOpenTimes(1);
    } else {
        int stored = DB::GetInt(kVersionOpenTimesKey, 0);
        if (stored < 0 || stored > kMaxVersionOpenTimes) {
            GameDebug::LogError(kTag, "stored \"VersionOpenTimes\" " + std::to_string(stored) +
                                          " is out of range; read as 0");
            stored = 0;
        }
        GlobalVars::VersionOpenTimes(stored <= kMaxVersionOpenTimes - 1 ? stored + 1 : stored);
    }
    // 10.
    VerovArozizizAnalytics::AddOnLoadAFInstallDataListener();
    // 11.
    if (const WFProject* project = MasterProjectSetting::GetCurrent()) App::Name = project->name;
    App::packageName = WrenfoldPluginSetting::GetPackageName();
    // 12.
    engine::TweenManager::Install();
    engine::TweenManager::SetCapacity(kTweenCapacity, kSequenceCapacity);
    // 13.
    LocalizationManager::Init(DebugSwitch::Instance() ? DebugSwitch::Instance()->Language : GameLanguage::English);
    // 14.
    UIWindowAnimation::DefaultAnimation = kDefaultWindowAnimation;
    // 15.
    DB::InitCoreResourcesSyncField({"UserCoin", "UserMoney"});
    // 16.
    // The lookup has finished whether it answered or failed.
    WrenfoldPlugin::Ip().GetUserIpInformation([](const IpDetector::IpData*) { GlobalVars::initIp = true; }, {});
    // 17.
    InitGameBundleManager();
    // Stages load through the game's own services from here on (the bundles, the flags, the
    // store), never from the bundle source folders.
    m_stageServices = std::make_unique<HollowetopAppStageServices>();
    StageServices::SetCurrent(m_stageServices.get());
    // 18.
    const WFProject* project = MasterProjectSetting::GetCurrent();
    CloudInitializing::Init(loader, project ? project->logicServerGPId : std::string(), "us");
    if (CloudInitializing::Instance()) CloudInitializing::Instance()->IsDebug = App::DevelopMode();
    // 19.
    StartGame();
    // 20. The kernel's A/B bucket.
    VerovArozizizAnalytics::SetUser_AB(App::ABUser);
    // 21.
    m_gaOnceOnlyKey.clear();
    if (DB::HasKey(kGaOnceKey)) m_gaOnceOnlyKey = SplitKeepEmpty(DB::GetString(kGaOnceKey));
}

void HollowetopApp::InitGameBundleManager() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    WFProject::CDNResult cdn;
    if (project) cdn = project->GetBestCDN(IpDetector::GetCountryCode());
    GameBundleManager::Init(App::BundleServerType(), cdn.bestCdnUrl, cdn.backupCdnUrls);
    // States load through the bundle manager; templates, setting records and language files
    // read the loaded bundles.
    GameBundleManager::Install();
    AttachBundleHandlers();
}

void HollowetopApp::AttachBundleHandlers() {
    DetachBundleHandlers();
    const auto complete = GameBundleManager::OnBundleComplete.AddListener(
        [this](GameBundleManager::IBundleRequestState& r) { OnBundleComplete(r); });
    const auto error = GameBundleManager::OnErrorHappen.AddListener(
        [this](std::vector<GameBundleManager::RequestPtr>& r) { OnErrorHappen(r); });
    const auto before = GameBundleManager::OnBeforeDownload.AddListener(
        [this](GameBundleManager::IBundleRequestState& r, std::function<void()> go) { OnBeforeDownload(r, std::move(go)); });
    const auto upgrade = GameBundleManager::OnGetUpgradeResult.AddListener(
        [this](GameBundleManager::UpgradeResult r) { OnGetUpgradeResult(r); });
    // The forced upgrade's progress has no effect in the game.
    const auto progress = GameBundleManager::OnBundleProgressChange.AddListener(
        [](GameBundleManager::IBundleRequestState&, float) {});
    const auto hot = GameBundleManager::OnHotUpgradeComplete.AddListener(
        [] { GameDebug::Log(GameBundleManager::kTag, "HotUpgradeComplete"); });
    const auto force = GameBundleManager::OnForceUpgradeComplete.AddListener(
        [] { GameDebug::Log(GameBundleManager::kTag, "ForceUpgradeComplete"); });
    m_detach.push_back([=] {
        GameBundleManager::OnBundleComplete.RemoveListener(complete);
        GameBundleManager::OnErrorHappen.RemoveListener(error);
        GameBundleManager::OnBeforeDownload.RemoveListener(before);
        GameBundleManager::OnGetUpgradeResult.RemoveListener(upgrade);
        GameBundleManager::OnBundleProgressChange.RemoveListener(progress);
        GameBundleManager::OnHotUpgradeComplete.RemoveListener(hot);
        GameBundleManager::OnForceUpgradeComplete.RemoveListener(force);
    });
}

void HollowetopApp::DetachBundleHandlers() {
    for (auto& detach : m_detach) detach();
    m_detach.clear();
}

void HollowetopApp::OnBundleComplete(GameBundleManager::IBundleRequestState& request) {
    if (request.GetState() != GameBundleManager::RequestState::HotUpgrade) return;
    const std::string& bundle = request.GetBundleName();
    if (bundle == "datas/stage" || bundle == "datas/gamedatas") NeedReloadStageBundle = true;
}

void HollowetopApp::ShowFailureBox() {
    GameDebug::LogError(kTag, "a bundle failed to load: " + LocalizationManager::GetLocalizationStr("UI_fail_downloading"));
    // The room order is pinned, so the next start shows the same room.
    if (LocalUser* user = LocalUser::Current()) user->SetFixedRoomOrder(user->LastRoomOrder < 0 ? 0 : user->LastRoomOrder);
    const std::string title = LocalizationManager::GetLocalizationStr("UIMessageBox_FailConnectServerTitle");
    const std::string text = LocalizationManager::GetLocalizationStr("UI_fail_downloading");
    const std::string ok = LocalizationManager::GetLocalizationStr("UI_Btn_OK");
    // The quit waits on real time: the game clock may not run yet.
    const auto quit = [] { QuitAfterDelay(0.5f); };
    if (UIPreGameTips::Unloaded) {
        // The window system is up: the current state's message box, unless one already shows.
        State* state = CurentState();
        StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
        UIMessageBox* box = companions ? companions->UI.Get<UIWindowManager, UIMessageBox>() : nullptr;
        if (!box) {
            GameDebug::LogError(kTag, "no message box for the bundle failure");
            return;
        }
        if (box->Activite()) return;
        box->SetTitle(title)->SetTips(text)->SetCenterButton(quit, ok);
        box->ShowMessage();
        return;
    }
    UIPreGameTips* box = UIPreGameTips::Instance();
    if (!box || box->IsShowing) return;
    box->SetTitle(title)->SetTips(text)->SetCenterButton(quit, ok);
    box->Show();
}

void HollowetopApp::OnErrorHappen(std::vector<GameBundleManager::RequestPtr>& requests) {
    using RS = GameBundleManager::RequestState;
    for (const auto& request : requests) {
        if (!request) continue;
        const RS state = request->GetState();
        if (state == RS::HotUpgrade || state == RS::ForceUpgrade || state == RS::Download) continue;
        ShowFailureBox();
        return;
    }
}

void HollowetopApp::OnBeforeDownload(GameBundleManager::IBundleRequestState&, std::function<void()> proceed) {
    // Downloads never wait for a confirmation; background downloads pass no action.
    if (proceed) proceed();
}

void HollowetopApp::OnGetUpgradeResult(GameBundleManager::UpgradeResult result) {
    using UR = GameBundleManager::UpgradeResult;
    if (result != UR::HotUpgrade && result != UR::ForceUpgrade && result != UR::ForceAndHotUpgrade) return;
    GA::LogEvent("Bundle_NeedUpgrade");
    FireBaseDimension::LogEvent("Bundle:NeedUpgrade");
    FireBaseDimension::SetUserProperty("BundleVersion", std::to_string(GameBundleManager::LocalBundleVersionNum()));
}

void HollowetopApp::QuitAfterDelay(float seconds) {
    GameDebug::Log(kTag, "the game quits in " + FormatFloat(seconds) + " s");
    App::StartRoutineWork(QuitRoutine(seconds));
}

void HollowetopApp::StartGame() {
    if (App::isVersionNewUser) LogOnceStepEvent("GameStart");
    UIMainLoading* loading = UIMainLoading::Create();
    loading->Init();
    loading->SetDuration(0.5f)
        .SetCondition([] {
            App* app = App::Instance();
            return app && dynamic_cast<StartState*>(app->CurentState()) && App::Flow() == App::AppFlow::Normal;
        })
        .OnHide([] {
            UIWindowManager* manager = UIWindowManager::Instance();
            auto* login = manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
            if (login) login->ShowPlayBtn();
            else GameDebug::LogError(kTag, "the boot screen hid without a login window to show");
        })
        .ShowLoading();
    ScreenAdaption::Instance()->RefreshScreen();
    ChangeState(std::make_unique<StartState>());
}

void HollowetopApp::InitApp() {
    ++m_initAppCount;
    const bool again = m_initAppCount > 1;
    // What the floors below reach through their links, the level windows' pops by class name
    // among them.
    InstallLinks();
    // 1. From here on the setting records exist, which opens the per-frame tick.
    GameSettingLoader::LoadSettingData();
    // 2.
    AgileDB::Load();
    // 3.
    GlobalVars::InitStageToRoomConfig();
    // A second run (after a hot upgrade of the game data) reloads the data and the tutorial
    // switch only: no singleton is made twice, the play-time clock keeps its stamp and the A/B
    // groups are not checked again.
    if (again) {
        // 9.
        FtueManager::IsOpen = ModuleSwitch::InstanceOrDefault().Ftue.IsActive();
        return;
    }
    // 4.
    m_windowManager = std::make_unique<UIWindowManager>();
    if (engine::GameObject* ui = engine::GameObject::Find("UI")) m_windowManager->InitLayer(ui->transform());
    else GameDebug::LogError(kTag, "the scene has no object \"UI\" for the window manager");
    if (engine::GameObject* camera = engine::GameObject::Find("UICamera"))
        m_windowManager->SetCamera(camera->GetComponent<engine::Camera>());
    else GameDebug::LogError(kTag, "the scene has no object \"UICamera\" for the window manager");
    // 5.
    m_windowManager->OnWindowStateChange.AddListener([this](UIWindowManager::UIWindow* w) { OnWindowStageChange(w); });
    m_windowManager->OnWindowStateValidate = [this](UIWindowManager::UIWindow* w) { return OnWindowStateValidate(w); };
    m_windowManager->OnValidateWindowBackKey = [this](UIWindowManager::UIWindow* w) { return OnValidateWindowBackKey(w); };
    m_windowManager->OnClickValidate = [this](UIWindowManager::UIWindow* w) { return OnClickValidate(w); };
    m_windowManager->OnWindowButtonBeforeClick.AddListener(
        [this](UIWindowManager::UIWindow* w, engine::Component* b) { OnWindowButtonBeforeClick(w, b); });
    // 6.
    HollowtopAudioController::DefaultClickSound = kDefaultClickSound;
    // 7.
    MakeManager<CloudStore>(CloudStore::kClassName);
    MakeManager<CloudLoginManager>(CloudLoginManager::kClassName);
    // The globals' server time is the signed-in cloud user's.
    GlobalVars::SetServerTimeSource([] {
        CloudLoginManager* login = CloudLoginManager::Instance();
        return login ? login->CurrentUser().ServerTime() : GlobalVars::TimeUtcNow();
    });
    // 8.
    GlobalVars::RefreshCheckPlayTime();
    GameDebug::Log("WrenfoldPlayTime", "Set play time success! On App Start");
    // 9.
    FtueManager::IsOpen = ModuleSwitch::InstanceOrDefault().Ftue.IsActive();
    // 10.
    MakeManager<SubscribeManager>(SubscribeManager::kClassName);
    // 11.
    ABTestManager::Init();
    // 12.
    MakeManager<VerovArozizizAnalytics>(VerovArozizizAnalytics::kClassName);
}
