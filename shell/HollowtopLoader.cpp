#include "shell/HollowtopLoader.h"

#include "account/CloudSyncManager.h"
#include "shell/GameState.h"

#include <vector>

#include "cloud/CloudInitializing.h"
#include "economy/Economy.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/tools/notifications/NotificationTool.h"
#include "framework/tools/time/Timer.h"
#include "home/scene/SceneComponents.h"
#include "home/UserRoomManager.h"
#include "hud/HudManager.h"
#include "match/MatchScene.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"
#include "services/WrenfoldPlugin.h"
#include "shell/HollowetopApp.h"
#include "shell/MapState.h"
#include "shell/UIMainLoading.h"

namespace {

// The developer switches as the boot scene's template gives them.
void RegisterDebugSwitchReader() {
    if (engine::ObjectTemplates::HasComponent("DebugSwitch")) return;
    engine::ObjectTemplates::RegisterComponent(
        "DebugSwitch", [](engine::GameObject& object, const engine::Json& json, const engine::TemplateContext&) {
            auto* debug = object.AddComponent<DebugSwitch>();
            if (!debug || !json.is_object()) return;
            if (auto it = json.find("Language"); it != json.end()) {
                if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < static_cast<int>(GameLanguage::MaxCount))
                    debug->Language = static_cast<GameLanguage>(it->get<int>());
                else GameDebug::LogError("HollowtopLoader", "DebugSwitch.Language is not a language; English is used");
            }
            if (auto it = json.find("CloseLog"); it != json.end() && it->is_boolean()) debug->CloseLog = it->get<bool>();
        });
}

// A develop run's application that enters the level launcher and nothing else.
class LauncherApp final : public App {
public:
    explicit LauncherApp(LauncherOptions options) : App(App::MainUpdate::Update), m_options(std::move(options)) {}

protected:
    void OnInit(AppLoader*) override { ChangeState(std::make_unique<LevelLauncher>(m_options)); }

private:
    LauncherOptions m_options;
};

}  // namespace

HollowtopLoader::HollowtopLoader() : HollowtopLoader(BuildSettings{}) {}

HollowtopLoader::HollowtopLoader(const BuildSettings& settings) : m_launcher(settings.launcher) {
    Version = settings.version;
    BuildVersionNum = settings.buildNumber;
    DevelopOption = settings.developOption;
    DevelopPackage = settings.developPackage;
    StartNotices::SetPending(settings.notices);
}

HollowtopLoader* HollowtopLoader::Start(const BuildSettings& settings) {
    engine::GameObject* object = engine::GameObject::Create("HollowtopLoader");
    return object->AddComponent<HollowtopLoader>(settings);
}

std::unique_ptr<App> HollowtopLoader::CreateApp() {
    if (m_launcher) {
        // The launcher plays its level on its own; the boot screen does not cover it.
        if (engine::GameObject* boot = engine::GameObject::Find("UIMainLoading")) boot->SetActive(false);
        LevelLauncher::InstallServices();
        return std::make_unique<LauncherApp>(*m_launcher);
    }
    // Every state carries its window wrapper and object pool.
    StateCompanionSet::Install();
    return std::make_unique<HollowetopApp>();
}

void HollowtopLoader::OnApplicationFocus(bool focused) {
    MessageCenter::SendMessage(focused ? "ON_GAME_RESUME" : "ON_GAME_PAUSE", {});
}

engine::GameObject* HollowtopLoader::BuildBootScene() {
    RegisterDebugSwitchReader();
    // The animation camera carries the map's and the board's size rules.
    MatchScene::InstallComponents();
    // Templates may give objects box colliders (the tap targets of the map and the tutorial).
    engine::Physics2D::RegisterTemplateComponents();
    // The room's screen fit on "Scene/Room" and the map camera's zoom timings.
    RegisterRoomSceneComponents();
    engine::GameObject* scene = engine::Resources::Instantiate(kBootScene);
    if (!scene) {
        GameDebug::LogError("HollowtopLoader", "the boot scene could not be built");
        return nullptr;
    }
    // The template's top-level objects become the scene's roots, as the game finds them
    // ("Scene/Room/RoomMask", "UI"); the template's own root only held them together.
    std::vector<engine::Transform*> children;
    for (int i = 0; i < scene->transform()->childCount(); ++i) children.push_back(scene->transform()->GetChild(i));
    for (engine::Transform* child : children) child->SetParent(nullptr, false);
    engine::Object::DestroyImmediate(scene);
    // The game's local notifications: one component for the run, which sets up the platform's
    // notification service when it starts and schedules what the hearts ask for at a focus loss.
    engine::GameObject::Create("NotificationTool")->AddComponent<NotificationTool>();
    return engine::GameObject::Find("UI");
}

void HollowtopLoader::ResetProcess() {
    if (UIMainLoading* screen = UIMainLoading::Instance()) screen->Destory();
    engine::Engine::Reset();
    engine::Time::Reset();
    engine::Input::Reset();
    Timer::ClearDelayTask();
    Timer::ResetClocks();
    GameBundleManager::Uninstall();
    GameBundleManager::ResetForTests();
    HollowtopSettingData::SetInstance(nullptr);
    MasterProjectSetting::ResetCurrent();
    LocalizationManager::Reset();
    CloudFlag::Reset();
    CloudInitializing::Reset();
    CloudSyncManager::ResetForTests();
    ScreenAdaption::Reset();
    AgileDB::ResetForTests();
    AgileManager::Reset();
    MessageCenter::ClearMessage();
    HollowetopApp::ResetStatics();
    ABTestManager::ResetCache();
    MapState::ResetClassWide();
    GameState::ResetRefusedStage();
    HudManager::Reset();
    FocusBuildingCamera::Reset();
    WrenfoldPlugin::Reset();
    Economy::DropRunState();
    HeartManager::ResetRunState();
    State::SetBundleLoader(nullptr);
    State::SetCompanionFactory(nullptr);
}
