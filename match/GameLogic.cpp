// The controller's lifecycle, its per-frame driver and the board geometry it answers.

#include "match/GameLogic.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "board/GameRule.h"
#include "economy/Economy.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "services/AdsPlaySetting.h"
#include "services/Analytics.h"
#include "player/PopQueueLink.h"
#include "player/TutorialLink.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "match/GameTopLink.h"
#include "match/LevelWindowsLink.h"
#include "presentation/windows/UIWindows.h"
#include "match/views/BoardView.h"

namespace {

// The piece views' scale: a cell is 110 world units.
constexpr float kPieceScale = 100.0f;

// What the collect element event asks of the level in play.
void InstallCollectElementLinks() {
    CollectElementManager::links.countingFlow = [] {
        GameLogic* level = GameLogic::Instance();
        if (!level) return false;
        const TGameFlow flow = level->GetGameFlow();
        return flow == TGameFlow::EGameState_Playing || flow == TGameFlow::EGameState_EffectTime;
    };
    // The bonus flights are all scheduled in one frame and the flow moves on to eating the bonus
    // specials once the first flight's length has passed, so later flights land in that state:
    // both count as the end bonus.
    CollectElementManager::links.endStepRewarding = [] {
        GameLogic* level = GameLogic::Instance();
        if (!level) return false;
        const TGameFlow flow = level->GetGameFlow();
        return flow == TGameFlow::EGameState_EndStepRewarding || flow == TGameFlow::EGameState_EndEatingSpecial;
    };
    CollectElementManager::links.stageDifficulty = [] { return static_cast<int>(GameLogic::GetStageDifficuty()); };
    CollectElementManager::links.playPopup = [](const CollectElementManager::Popup& popup) {
        if (GameLogic* level = GameLogic::Instance()) level->PlayCollectElementPopup(popup.cell, popup.text, popup.delay);
    };
}

[[maybe_unused]] const bool kCollectElementLinksInstalled = (InstallCollectElementLinks(), true);

}  // namespace

void GameLogic::ListenActionPos(int x, int y, GameElements element, TBlockColor color) {
    CollectElementManager::ListenActionPos(Position(x, y), element, color);
}

void GameLogic::CollectImmediate(int x, int y, int count, GameElements element, TBlockColor color, float delay) {
    CollectElementManager::CollectImmediate(x, y, count, element, color, delay);
}

void GameLogic::PlayCollectElementEffect(int x, int y) { CollectElementManager::PlayCollectElementEffect(Position(x, y)); }

engine::Vector3 GameLogic::BoardPointInAgileSpace(engine::Vector3 point) {
    const engine::Camera* agile = AgileManager::agileCamera.get();
    if (!agile) return point;
    // The camera that shows the point: the first active one, other than the animation camera,
    // that has it on screen.
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    for (const engine::Camera* cam : engine::Camera::allCameras()) {
        if (cam == agile || !cam->isActiveAndEnabled()) continue;
        const engine::Vector3 screen = cam->WorldToScreenPoint(point);
        if (screen.x < 0.0f || screen.x > w || screen.y < 0.0f || screen.y > h) continue;
        engine::Vector3 carried = agile->ScreenToWorldPoint(screen);
        carried.z = 0.0f;
        return carried;
    }
    return point;
}

void GameLogic::PlayCollectElementPopup(const Position& cell, const std::string& text, float delay) {
    // A level without its view (rule runs, board drivers) draws no popup; the manager has kept it.
    if (!m_view) return;
    // The popup comes from the animation player's pool, the current state's, so that the flight's
    // end returns it there; it is drawn by the player's carrier in the agile camera, over the
    // board and the top bar.
    engine::GameObject* popup =
        AgileManager::Pool().CreateTemplate(kCollectPopupTemplate, nullptr, SceneObjectPool::CacheLevel::NoRelease, true);
    if (!popup) return;
    AppExtensions::SetSprite(AppExtensions::FindComponent<engine::Image>(popup->transform(), "Icon"),
                             CollectElementManager::GetElementStr());
    if (auto* num = AppExtensions::FindComponent<engine::Text>(popup->transform(), "Num")) num->text = text;
    // The cell is a point of the board's world, far from the animation camera's, and the player
    // converts only points of the cameras marked for it (the board's is not), so a start point
    // handed to it lands off screen. The carrier is put where the board camera shows the cell,
    // in the animation camera's world, as it starts, and the popup rises from there.
    const engine::Vector3 start = BoardPointInAgileSpace(GetTransPos(cell.x, cell.y));
    AgileManager::Mode1(kCollectPopupAgile)
        .Object(popup)
        .Order(AgileManager::AgileOrder::Top)
        .Delay(std::max(0.0f, delay))
        .OnStart([start](engine::GameObject* carrier) {
            if (carrier) carrier->transform()->SetPosition(start);
        })
        .Play();
}

GameLogic::GameLogic() {
    if (s_instance != nullptr) {
        GameDebug::LogError("GameLogic", "重复的GameLogic实例");
        return;
    }
    s_instance = this;
    StageStepTuning::SetCurrent(&StepTables());
    BoardGeometry::SetCellSize(kPieceScale, kPieceScale);
    BindBombCoinConfig();
    if (!DB::HasKey("LowBombCoinUser")) DB::SetInt("LowBombCoinUser", App::isVersionNewUser ? 1 : 0);
}

GameLogic::~GameLogic() {
    if (s_instance == this) {
        ClearGame();
        s_instance = nullptr;
    }
}

void GameLogic::BindBombCoinConfig() {
    bombCoinWeight.clear();
    for (const BombCoinConfig& c : MatchConfig::InstanceOrDefault().bombCoinConfig) {
        if (!GameRule::IsBomb(c.element)) {
            GameDebug::LogError("GameLogic", "bombCoinConfig element " + std::to_string(ToInt(c.element)) +
                                                 " is not a special; skipped");
            continue;
        }
        for (int i = 0; i < c.weight; ++i) bombCoinWeight.push_back(c.element);
    }
}

namespace {

std::unique_ptr<StageStepTables>& StepTablesSlot() {
    static std::unique_ptr<StageStepTables> tables;
    return tables;
}

}  // namespace

StageStepTables& GameLogic::StepTables() {
    std::unique_ptr<StageStepTables>& tables = StepTablesSlot();
    if (!tables) {
        tables = std::make_unique<StageStepTables>();
        const HollowtopSettingData* setting = HollowtopSettingData::Instance();
        tables->dynamic.LoadConfig(setting ? setting->stepConfigDimension : std::vector<int>{});
        const bool firstDay = App::LT == 1;
        tables->vanguard.Init(ModuleSwitch::InstanceOrDefault().DynamicStage.IsActive(), firstDay);
        tables->firstDayOfPlay = firstDay;
        tables->dynamicStageAB = CloudFlag::GetInt("DynamicStageAB", 0);
    }
    return *tables;
}

bool GameLogic::HasStepTables() { return StepTablesSlot() != nullptr; }

void GameLogic::ResetStepTables() {
    StageStepTuning::SetCurrent(nullptr);
    StepTablesSlot().reset();
}

void GameLogic::FillStepContext() {
    stepContext.stageDimension = GlobalVars::CurStageDimension;
    stepContext.dynFixStageStepOn = ModuleSwitch::InstanceOrDefault().DynFixStageStep.IsActive();
    stepContext.stageHasUnfinishedTutorial =
        TutorialLink::HasStageFtue(GlobalVars::CurStageNum, GlobalVars::CurStageDimension, false);
    // League levels take their step cut from the league level number.
    const ChampionLeagueManager* league = ChampionLeagueManager::Instance();
    stepContext.leagueStageNumber = m_gameMode == GameMode::League && league ? league->CurrentStage() : 0;
    stepContext.sameStageFailCount = SameStageFailCount();
}

StageData::StageDifficuty GameLogic::GetStageDifficuty() {
    // A league level's difficulty follows the league level, not the stage file drawn for it.
    const GameLogic* logic = Instance();
    const bool league = logic ? logic->m_gameMode == GameMode::League : ChampionLeagueManager::IsActive();
    if (league) {
        if (const ChampionLeagueManager* manager = ChampionLeagueManager::Instance())
            return static_cast<StageData::StageDifficuty>(manager->GetChampionDifficuty());
    }
    return GlobalVars::CurStageData ? GlobalVars::CurStageData->Difficuty : StageData::StageDifficuty::Normal;
}

// ---- Lifecycle ----

bool GameLogic::Init(int seed) {
    if (!Registered()) return false;
    m_refused = false;
    m_gameMode = ChampionLeagueManager::IsActive() ? GameMode::League : GameMode::Normal;
    GameDebug::DebugTrace("GameLogic", "StartStage:" + std::to_string(GlobalVars::CurStageNum));
    CollectElementManager::ResetTaskTempTarget();
    const auto refuse = [this](const std::string& why) {
        GameDebug::LogError("GameLogic", "Load stage:" + std::to_string(GlobalVars::CurStageNum) + " error!" + why);
        m_refused = true;
        m_bAvailable = false;
        return false;
    };
    if (!GlobalVars::CurStageData) return refuse("no stage data");
    try {
        m_bAvailable = true;
        sameStageFailCount = SameStageFailCount();
        protectRookies = ModuleSwitch::InstanceOrDefault().ProtectRookies.IsActive();
        FillStepContext();
        if (m_gameMode == GameMode::Normal) {
            TutorialLink::PrepareStage(GlobalVars::CurStageNum, GlobalVars::CurStageDimension,
                                       TutorialLink::TriggerType::GameStart);
        }
        noSubWeight = TutorialLink::HasStageFtue(GlobalVars::CurStageNum, GlobalVars::CurStageDimension, true) ||
                      std::any_of(StartStageItemList.begin(), StartStageItemList.end(),
                                  [](GameItem i) { return i != GameItem::None; });
        m_gameFlow = TGameFlow::EGameState_UnStart;
        m_stateStartTime = Timer::s_currentGameTime;
        if (!GameLogicCore::Init(*GlobalVars::CurStageData, seed)) return refuse("the board refused the stage");
        m_bReadyToStart = 0;
        LayoutViews();
        // The level's touches come from the gesture service while its board exists.
        if (m_gestureHandles.empty()) {
            m_gestureHandles.push_back(engine::GestureService::onTap.AddListener([this](const engine::Gesture& g) { OnTap(g); }));
            m_gestureHandles.push_back(engine::GestureService::onSwipe.AddListener([this](const engine::Gesture& g) { OnTouchMove(g); }));
            m_gestureHandles.push_back(engine::GestureService::onTouchStart.AddListener([this](const engine::Gesture& g) { OnTouchBegin(g); }));
            m_gestureHandles.push_back(engine::GestureService::onTouchEnd.AddListener([this](const engine::Gesture& g) { OnTouchEnd(g); }));
        }
        InitLogicExtras();
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
    AdsPlaySetting::RefreshPerStage();
    return true;
}

void GameLogic::InitLogicExtras() {
    // The finish reward by difficulty; the end bonus adds to it.
    const MatchConfig& cfg = MatchConfig::InstanceOrDefault();
    switch (GetStageDifficuty()) {
        case StageData::StageDifficuty::Hard: m_finishRewardCoin = cfg.FinishRewardHard; break;
        case StageData::StageDifficuty::SuperHard: m_finishRewardCoin = cfg.FinishRewardSuperHard; break;
        default: m_finishRewardCoin = cfg.FinishRewardCoins; break;
    }
    m_extraRewardCoin = 0;
    m_coinReward = 0;
    m_shownLevelPassEffect = false;
    m_hasSetStep = false;
    m_levelResult = LevelResult::None;
    m_lossSettled = false;
    m_endEatingScans = 0;
    m_endEatingCommanded.clear();
    m_firstMoveMade = false;
    m_bombCoinFallbackLogged = false;
    RandomDistanceForRainbow();
    m_needRefreshPrePlayingItemValidatePos = true;
    SetPrePlayingData();
    SetClickMoveSelectedPos(Position::UnAvailablePos);
    m_touchMoveSelectPos = Position(-1, -1);
    GameTopLink::UnlockStepNum();
    GameTopLink::SetShown(true);
}

void GameLogic::PlayStartEffect() {
    if (!m_bAvailable) return;
    m_bReadyToStart = 1;
    m_effectStep = TSpecialEffectStep::UnStart;
    TutorialLink::Start(TutorialLink::TriggerType::GameStart);
}

void GameLogic::ClearLogic(bool keepStateTime) {
    FreeAllBlocks();
    m_finishRewardCoin = 0;
    m_extraRewardCoin = 0;
    if (!keepStateTime) m_stateStartTime = 0.0f;
    m_quickEnd = false;
    // The auto-pass switch changes results, so only develop runs honour it.
    AutoPassMode = DebugAutoPass();
    m_lastHelpTime = 0.0f;
    gameArea->ClearArea();
    gameArea->ClearLogic();
    flyBombManager->ClearFlyBombData();
    SetClickMoveSelectedPos(Position::UnAvailablePos);
    m_hasProgressFinished = false;
    m_curSpecialEffect = TSpecialEffect::ENone;
    m_extraSteps_PreGame = m_extraSteps_AfterGame = m_settingSailCount = m_extraSteps = 0;
    m_analyticsStepTime = m_addStepTimes = m_useItemCount = 0;
    m_usePreGameItem = false;
    m_prePlayingItem.clear();
    m_PrePlayingItemValidatePos.clear();
    m_usedPrePlayingItemPos.clear();
    m_needRefreshPrePlayingItemValidatePos = true;
    m_addStepCount = 0;
    m_help = ExchangeReslut::UnAvailableResult;
    PopQueueLink::ClearWindow();
    Timer::ClearDelayTask();
    HasPopUI = IsTimeRewardPlaying = IsStartTimeReward = playTimeEndEffect = false;
    m_stageRewardCoin = 0;
    timerMoveBlock.Stop();
    m_changeBack = false;
    ClearSelected();
}

void GameLogic::ClearGame() {
    EffectManager::RecoveryEffect();
    // Plays still queued point at this level's pieces; a cleared level drops them.
    AgileManager::StopAll();
    for (std::uint64_t id : m_gestureHandles) {
        engine::GestureService::onTap.RemoveListener(id);
        engine::GestureService::onSwipe.RemoveListener(id);
        engine::GestureService::onTouchStart.RemoveListener(id);
        engine::GestureService::onTouchEnd.RemoveListener(id);
    }
    m_gestureHandles.clear();
    ClearLogic(false);
    if (m_view) m_view->ReleaseAll();
    m_bAvailable = false;
    m_failReason = TGameFailReason::None;
    LevelWindowsLink::ClearAddStepDataEachGame();
}

void GameLogic::UnloadGame() {
    ClearGame();
    if (s_instance == this) s_instance = nullptr;
}

bool GameLogic::RetryInPlace() {
    if (!Registered()) return false;
    SetGameFlow(TGameFlow::EGameState_UnStart);
    ClearGame();
    HeartManager::TakeHeartOnEntry();
    if (!Init(-1)) return false;
    PlayStartEffect();
    return true;
}

// ---- The frame ----

void GameLogic::StepBoard() {
    gameArea->CurTime = Timer::s_currentGameTime;
    gameArea->Update();
}

void GameLogic::Update() {
    if (!m_bAvailable) return;
    if (m_bReadyToStart == 1) {
        m_bReadyToStart = 2;
        StartGame();
        return;
    }
    ProcessStageDuration();
    ProcessState();
    PlayIdleHelpAnimation();
    gameArea->CurTime = Timer::s_currentGameTime;
    ProcessMoveBlock();
    if (!m_quickEnd) {
        StepBoard();
        DrawGraphics();
        CountCascade();
        if (m_result == StageResult::Unplayable) {
            // The board never comes to rest: the level cannot be played and is refused, the
            // player keeping the heart.
            m_refused = true;
            SetGameFlow(TGameFlow::EGameState_WaittingUserAction);
            return;
        }
    } else {
        DrawGraphics();
    }
    if (needCheckStage && IsNothingMoving(true) && !gameArea->HasEatCommand()) {
        CheckStageFinish();
        needCheckStage = false;
    }
    // A board with no move left is reshuffled, unless its goal is met: the win waits only for the
    // collect flights to land, and the level ends without shuffling the pieces under them.
    if (!m_help.result && IsMoveAble() && IsNothingMoving(false) && !TutorialLink::Working() && !GoalMet() && !Help(true)) {
        SetGameFlow(TGameFlow::EGameState_ResortAnim);
    }
    CheckBackKey();
}

void GameLogic::CheckBackKey() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (m_gameFlow == TGameFlow::EGameState_UnStart || TutorialLink::Working() || IsStageFinish()) return;
    const float now = Timer::s_currentTime;
    if (m_backKeyTime >= 0.0f && now - m_backKeyTime <= 0.5f) return;
    m_backKeyTime = now;
    if (UsingItem == GameItem::None && !UIWindows::HasPopped()) LevelWindowsLink::PopGiveUp();
}

void GameLogic::ProcessStageDuration() {
    if (gameArea->StageType != stagedata::StageType::TimeReward || !IsTimeRewardPlaying) return;
    TimeStageDuration -= Timer::s_deltaTime;
    if (TimeStageDuration <= 0.0f) {
        TimeStageDuration = 0.0f;
        SetGameFlow(TGameFlow::EGameState_RewardTimeEnd);
    }
}

void GameLogic::StartRewardGame() {
    if (gameArea->StageType != stagedata::StageType::TimeReward) return;
    IsTimeRewardPlaying = true;
    IsStartTimeReward = true;
}

void GameLogic::PauseRewardTime() {
    if (gameArea->StageType != stagedata::StageType::TimeReward) return;
    if (m_gameFlow == TGameFlow::EGameState_RewardTimeEnd) return;
    IsTimeRewardPlaying = false;
}

void GameLogic::ResumeRewardTime() {
    if (gameArea->StageType != stagedata::StageType::TimeReward) return;
    if (m_gameFlow == TGameFlow::EGameState_RewardTimeEnd) return;
    // The clock runs again only where it ran before the shop: never before the start button,
    // and never once the time is up (a clock restarted at 0 would send the ended level back
    // to its time-up state, which then waits for ever).
    if (!IsStartTimeReward || TimeStageDuration <= 0.0f) return;
    IsTimeRewardPlaying = true;
}

// ---- Developer switches ----

namespace {
// A developer switch that is on counts only in develop mode; a release run says it ignored it.
bool HonourDebugSwitch(bool DebugSwitch::*field, const char* name) {
    const DebugSwitch* debug = DebugSwitch::Instance();
    if (!debug || !(debug->*field)) return false;
    if (App::DevelopMode()) return true;
    GameDebug::Log("GameLogic", std::string("DebugSwitch.") + name + " is on but ignored outside develop mode");
    return false;
}
}  // namespace

bool GameLogic::DebugAutoPass() { return HonourDebugSwitch(&DebugSwitch::AutoPass, "AutoPass"); }

bool GameLogic::DebugAutoTest() { return HonourDebugSwitch(&DebugSwitch::AutoTest, "AutoTest"); }

// ---- Geometry ----

engine::Vector3 GameLogic::GetTransPos(int x, int y) const {
    if (!gameArea->HasGridDatas(x, y, false)) return {0.0f, 0.0f, 0.0f};
    return {GameAreaOffetset.x + GetXPos(static_cast<float>(x)), GameAreaOffetset.y - GetYPos(static_cast<float>(y)),
            0.0f};
}

engine::Vector3 GameLogic::GetBigTransPos(int x, int y, int xLength, int yLength) const {
    if (xLength < 1 || yLength < 1) return {0.0f, 0.0f, 0.0f};
    float sx = 0.0f;
    for (int i = 0; i < xLength; ++i) {
        if (gameArea->HasGridDatas(x + i, y, false)) sx += GetTransPos(x + i, y).x;
    }
    float sy = 0.0f;
    for (int j = 0; j < yLength; ++j) {
        if (gameArea->HasGridDatas(x, y + j, false)) sy += GetTransPos(x, y + j).y;
    }
    return {sx / static_cast<float>(xLength), sy / static_cast<float>(yLength), 0.0f};
}

// ---- Board play host ----

void GameLogic::PlaySound(const std::string& id) {
    GameLogicCore::PlaySound(id);
    GameAudioManager::PlaySound(id);
}

float GameLogic::AnimationDuration(const std::string& name) { return AgileManager::Length(name); }

void GameLogic::PlayFlyBombAnimation(const std::string& name, const Position& from, const Position& to, int xLength,
                                     int yLength, float delay, float timeScale, std::function<void()> onComplete) {
    const engine::Vector3 end = xLength > 1 || yLength > 1 ? GetBigTransPos(to.x, to.y, xLength, yLength) : GetTransPos(to.x, to.y);
    AgileManager::Mode1(name)
        .SetFrom(GetTransPos(from.x, from.y))
        .SetTo(end)
        .Delay(delay)
        .SetTimeScale(timeScale)
        .OnAllComplete(std::move(onComplete))
        .Play();
}

void GameLogic::Fly(float delay, std::function<void()> action) {
    if (m_pendingFlight) {
        ShowFlight("CollectElement", delay, m_pendingFlight->icon, m_pendingFlight->from, m_pendingFlight->to);
        m_pendingFlight.reset();
    }
    FlightStarted();
    AgileManager::Mode1("CollectElement")
        .Delay(delay)
        .OnAllComplete([this, action = std::move(action)] {
            FlightLanded();
            if (action) action();
        })
        .Play();
}
