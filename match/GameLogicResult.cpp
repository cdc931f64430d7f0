// The result of a level: the win and loss settlements with their rewards and counters, the
// add-step grants, the start report and the end-of-level analytics.

#include <cmath>
#include <string>

#include "board/GameRule.h"
#include "economy/Economy.h"
#include "economy/offers/PiggyBankManager.h"
#include "engine/core/Transform.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/data/DB.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "account/CloudLoginManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/HudLink.h"
#include "match/GameLogic.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "services/Analytics.h"
#include "player/PopQueueLink.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "match/GameTopLink.h"
#include "match/LevelAppLink.h"
#include "match/LevelWindowsLink.h"
#include "presentation/windows/UIWindows.h"

namespace {

using P = AnalyticsParams;
std::string I(long long v) { return AnalyticsLog::Int(v); }

// The stage count comes from the loaded settings when they exist, otherwise from the stage
// service, so callers can compare against it before the settings are up.
int TotalStages() {
    const HollowtopSettingData* s = HollowtopSettingData::Instance();
    return s ? s->TotalStageCount() : StageServices::Current().TotalStageCount();
}

// Pads the number with leading zeros to four digits: stage 7 gives "NormalStage0007", while a
// five-digit stage keeps all its digits.
std::string StageName(int stage) {
    std::string digits = std::to_string(stage);
    while (digits.size() < 4) digits.insert(digits.begin(), '0');
    return "NormalStage" + digits;
}

// A stored counter that must be a count: a negative one reads as 0 and is written back sound.
int ReadCount(std::string_view key) {
    const int v = DB::GetInt(key, 0);
    if (v >= 0) return v;
    GameDebug::LogError("GameLogic", "stored " + std::string(key) + " " + std::to_string(v) + " is negative; read as 0");
    // Storing the 0 means the next read finds a valid count and doesn't log the same error again.
    DB::SetInt(key, 0);
    return 0;
}

// Shared text for the start, fail and complete reports, logged in place of their level events when
// the stage number is past the last stage.
std::string OutOfRangeLine(std::string_view what, int stage) {
    return "CurStageNum越界" + std::string(what) + ":" + std::to_string(stage) + " TotalStage:" +
           std::to_string(TotalStages()) + " AvailabeStage:" + std::to_string(LocalUser::Current()->AvailabeStage) +
           " id:" + CloudLoginManager::Account();
}

}  // namespace

int GameLogic::SameStageFailCount() { return ReadCount("SameStageFailCount"); }
// A negative value is clamped to 0 before it is stored, the same rule ReadCount applies when
// reading.
void GameLogic::SetSameStageFailCount(int value) { DB::SetInt("SameStageFailCount", value < 0 ? 0 : value); }
int GameLogic::LastRecommedLevel() { return DB::GetInt("LastRecommedLevel", 0); }

// Writes the field and its stored copy together. StaticNormalLoss raises the count by one, and
// StaticNormalWin reports it before setting it back to 0.
void GameLogic::FailCount(int value) {
    m_failCount = value;
    DB::SetInt("GameFialCount", value);
}

void GameLogic::TotalAddStep(int value) {
    m_totalAddStep = value;
    DB::SetInt("TotalAddStepCount", value);
}

// Groups a play time into coarse steps for analytics. Below 280 it moves to the next multiple of
// ten, so 47 gives 50 and an exact 50 gives 60. From 280 to 290 it gives 290, from 291 to 300 the
// exact value is kept, and anything longer counts as 300. A negative time gives 0.
int GameLogic::PlayTimeBucket(int t) {
    if (t < 0) return 0;
    if (t < 10) return 10;
    if (t < 280) return (t / 10 + 1) * 10;
    if (t <= 290) return 290;
    if (t <= 300) return t;
    return 300;
}

// The cast drops the fraction before the bucket is chosen. The level_end and level_up events use
// this bucketed time, whereas Track_stage_end receives the plain elapsed time.
int GameLogic::GetPlayTime() const {
    return PlayTimeBucket(static_cast<int>(Timer::s_currentGameTime - m_gameStartTimeReal));
}

// Resets the per-run state that the end-of-level report depends on, then reports the start. The
// start time set here is the base for every play time computed at the end.
void GameLogic::StartGame() {
    m_gameStartTimeReal = Timer::s_currentGameTime;
    m_lastHelpTime = Timer::s_currentGameTime;
    // Re-arms StaticEndGameDatas, which reports once per start. Without this, the end of the new
    // run would go unreported.
    m_hasStatic = false;
    // The end report reads None as a win, so a reason left from an earlier loss would turn the
    // next win into a failure.
    m_failReason = TGameFailReason::None;
    const int stage = GlobalVars::CurStageNum;
    if (m_gameMode == GameMode::League) {
        VerovArozizizAnalytics::Track_champion_progress(stage, "Start", "");
    } else if (!LocalUser::Current()->FinishAllStage) {
        // A stage equal to the total is still valid; a higher one is logged as an error, sends no
        // start events and leaves the open count alone.
        if (stage > TotalStages()) {
            GameDebug::LogError("GameLogic", OutOfRangeLine("OnStageStart", stage));
        } else {
            StepTables().dynamic.AddStageOpenCount();
            FireBaseDimension::LogEvent("level_start", {{"level", I(stage)}, {"Coins", I(LocalUser::Current()->Coins)},
                                                        {"Money", I(LocalUser::Current()->Money)}});
            GA::LogStage(GA::Progression::Start, StageName(stage));
            VerovArozizizAnalytics::Track_stage_start(stage, SameStageFailCount());
        }
    }
    LevelAppLink::OnceStepTracker("PlayGame");
}

namespace {

// A won stage's pass experience, while the pass runs and is not finished.
void WinBattlePass() {
    // All three conditions are needed: the manager exists, the pass is active, and the player
    // hasn't finished it.
    BattlePassManager* pass = BattlePassManager::Instance();
    if (pass && BattlePassManager::IsActive() && !pass->FinishPass()) pass->OnGameWin();
}

}  // namespace

// Settles a won level in a fixed order: report first, then pay, then advance the stage, then tell
// the running events, and last clear the loss counters and queue the win window. The reports read
// the stage number, balances and loss count as they stood during play, so moving a reward or reset
// ahead of them would change what is sent.
void GameLogic::WinSettlement() {
    LevelWindowsLink::HideQuickEnd();
    CollectElementManager::CollectTaskTarget();
    HeartManager::ExitStageRecoverHeart();
    UIWindows::CloseCurrent();
    // A copy is taken because CurStageNum may be advanced below, while the later checks still need
    // the stage that was won.
    const int stage = GlobalVars::CurStageNum;
    const int total = TotalStages();
    const bool timeStage = gameArea->StageType == stagedata::StageType::TimeReward;
    if (m_gameMode == GameMode::Normal) {
        // Must run before AddMoney and AddCoin, since the win event includes the player's current
        // money and coins.
        StaticEndGameDatas();
        LocalUser::Current()->AddMoney(timeStage ? m_stageRewardCoin : m_finishRewardCoin, timeStage ? "LevelUp_TimeReward" : "LevelUp");
        // Read before CompleteAllStage is called, so winning the final stage for the first time
        // still pays its coin. Replays after that pay money but no coin.
        const bool allDone = LocalUser::Current()->FinishAllStage;
        if (!allDone) {
            LocalUser::Current()->AddCoin(1, "LevelUp", false);
            m_coinReward = 1;
        }
        if (!allDone && stage == total) LocalUser::Current()->CompleteAllStage();
        // With 100 stages, winning 99 moves the player to 100, while winning 100 leaves the number
        // where it is. LockStage also keeps the player on the same stage.
        if (stage < total && !GlobalVars::LockStage) {
            StepTables().vanguard.AddPlayedStage();
            GlobalVars::CurStageNum = stage + 1;
            GA::LogResource(true, "Level", 1, "Level", "Level");
            GA::LogResource(false, "Level", 1, "Level", "Level");
            // The reached stage is still the one just won: every 20th earns a point.
            if (AchievementPointManager* points = AchievementPointManager::Instance()) points->OnStageFinish();
            LocalUser::Current()->SetAvailabeStage(GlobalVars::CurStageNum);
            VerovArozizizAnalytics::SetUser_curr_level(GlobalVars::CurStageNum);
        }
        if (SettingSailManager* sail = SettingSailManager::Instance(); sail && SettingSailManager::IsActive())
            sail->OnGameEnd(true);
        WinBattlePass();
        // The race takes the stage just stored into the player's race position and moves the
        // robots after it.
        if (StageRaceManager* race = StageRaceManager::Instance(); race && race->IsShowInHUD()) race->OnGameWin();
        LocalUser::Current()->LogStageSection();
    } else {
        // A league win pays money and informs the league, but gives no coin and doesn't advance
        // the normal stage.
        StaticEndGameDatas();
        LocalUser::Current()->AddMoney(m_finishRewardCoin, "LevelUp");
        if (ChampionLeagueManager* league = ChampionLeagueManager::Instance()) league->OnStageFinish();
        FireBaseDimension::LogEvent("EndChampion");
        GA::LogEvent("EndChampion");
        WinBattlePass();
    }
    // Tests the losses that came before this win, so at least seven are needed. It has to precede
    // the reset of the counter just below.
    if (protectRookies && SameStageFailCount() > 6 && !gameArea->CloseSubWeight) {
        GA::LogEvent("Dynamicweights:success");
        FireBaseDimension::LogEvent("Dynamicweights_success");
    }
    // Reset after the end report and the check above, both of which still need the number of
    // losses before the win.
    SetSameStageFailCount(0);
    StepTables().dynamic.RefreshStageOpenCount();
    // Clears the recommendation mark on booster slots 0 to 2, so advice given after earlier losses
    // doesn't carry over.
    for (int i = 0; i < 3; ++i) LevelWindowsLink::SetRecommedBooster(i, false);
    // Grows with each win and is zeroed by LossSettlement, so it follows the current run of wins.
    ++LocalUser::Current()->passOnceTimeCount;
    if (PiggyBankManager* piggy = PiggyBankManager::Instance()) piggy->OnStageWin();
    // The win window is queued before PopFirst asks the queue to show its first entry.
    PopQueueLink::SetPopWindowOnGameEnd("UIGameWin", 5);
    PopQueueLink::PopFirst();
    HudLink::SetGameWinReward(timeStage ? m_stageRewardCoin : m_finishRewardCoin, 1);
    GameTopLink::SetShown(false);
    m_levelResult = LevelResult::Win;
    SetGameFlow(TGameFlow::EGameState_WaittingUserAction);
}

// Settles a lost level: ends the winning run, counts the loss, reports it, then chooses the window
// that follows. The window is either a booster recommendation or the stage info.
void GameLogic::LossSettlement() {
    if (SettingSailManager* sail = SettingSailManager::Instance(); sail && SettingSailManager::IsActive())
        sail->OnGameEnd(false);
    LocalUser::Current()->passOnceTimeCount = 0;
    // Counted before the report so that the events include this loss. After two earlier losses,
    // the third is reported as 3.
    SetSameStageFailCount(SameStageFailCount() + 1);
    StaticEndGameDatas();
    const int reached = LocalUser::Current()->AvailabeStage;
    // A booster qualifies when the player has at least one and no unlimited version of the same
    // kind is running.
    const auto owns = [](GameItem item, GameItem infinite) {
        return GameUserItemManager::GetItemCount(item) > 0 && !InfiniteItemManager::HasInfiniteItem(infinite);
    };
    const bool ownsBooster = owns(GameItem::ItemPreGame_Bomb, GameItem::Item_InfiniteBomb) ||
                             owns(GameItem::ItemPreGame_Line, GameItem::Item_InfiniteLine) ||
                             owns(GameItem::ItemPreGame_Rainbow, GameItem::Item_InfiniteRainbow);
    // The recommendation needs a third loss or later, a reached stage of 4 or more and a usable
    // booster. The stored stage number limits it to one showing per reached stage.
    if (LastRecommedLevel() != reached && SameStageFailCount() > 2 && reached > 3 && ownsBooster) {
        DB::SetInt("LastRecommedLevel", reached);
        LevelWindowsLink::PopRecommedBooster();
    } else {
        LevelWindowsLink::PopStageInfo(true);
    }
    m_levelResult = LevelResult::Loss;
    SetGameFlow(TGameFlow::EGameState_WaittingUserAction);
    GameDebug::DebugTrace("GameLogic", "EndStage");
}

// Brings a failed level back into play with more steps. It clears the failure state, updates the
// counters, adds the steps and extra items, and then returns the flow to Playing. The three flags
// tell how the steps were obtained and affect only the counting and the final report.
void GameLogic::AddStepExtras(const AddStepConfig& config, bool byAds, bool byItem, bool bySubscribe) {
    GameAudioManager::PlaySound("sound_add_step");
    // The saved positions are dropped and a refresh is requested, so extras placed below don't
    // rely on positions worked out earlier in the level.
    m_PrePlayingItemValidatePos.clear();
    m_needRefreshPrePlayingItemValidatePos = true;
    m_hasProgressFinished = false;
    m_result = StageResult::None;
    // If the reason stayed set, a win after the added steps would be reported by
    // StaticEndGameDatas as a loss.
    m_failReason = TGameFailReason::None;
    // Steps from an ad or subscription change neither counter. Steps from an item raise
    // m_analyticsStepTime alone, and any other grant raises both.
    if (!byAds && !bySubscribe) {
        if (!byItem) ++m_addStepTimes;
        ++m_analyticsStepTime;
    }
    // Locked before the step count changes, because the display should not show the new steps
    // until the flying effect lands.
    GameTopLink::LockStepNum();
    gameArea->LeftSteps(gameArea->leftSteps + config.step);
    // The end reports subtract this sum to separate the level's own steps from the added ones.
    m_extraSteps += config.step;
    m_extraSteps_AfterGame += config.step;
    TotalAddStep(m_totalAddStep + config.step);
    for (const AddStepConfig::AddStepExtras& extra : config.extras) {
        // A hammer goes into the player's inventory, while other extras are put into the level one
        // at a time, so a count of 2 makes two AddPrePlayingItem calls.
        if (extra.item == GameItem::ItemInGame_Hammer) {
            GameUserItemManager::AddItem(extra.item, extra.count, 0, "AddStep");
        } else {
            for (int k = 0; k < extra.count; ++k) AddPrePlayingItem(extra.item, PrePlayingItems::Type::AddStep);
        }
    }
    SetGameFlow(TGameFlow::EGameState_Playing);
    GameAudioManager::UnPause(0.5f);
    // The added steps fly from the offer's step button to the counter; it shows them when they land.
    PlayAddStepEffect(LevelWindowsLink::AddStepBtnPos().value_or(engine::Vector3(0.0f, 0.0f, 0.0f)));
    GA::LogEvent("AddStep");
    FireBaseDimension::LogEvent("AddStep");
    const int stored = ReadCount("TotalAddStepCount") + 1;
    DB::SetInt("TotalAddStepCount", stored);
    VerovArozizizAnalytics::SetUser_add_step_times(stored);
    VerovArozizizAnalytics::Track_add_step(config.price, byItem);
}

// Turns draw rewards into one add-step grant. Step rewards are summed, so 3 and 2 raise
// config.step by 5, and items become extras with their own counts. Rewards with a count below 1 or
// of another type add nothing.
void GameLogic::GetAddStepDrawReward(const std::vector<CommonReward>& rewards) {
    AddStepConfig config;
    for (const CommonReward& r : rewards) {
        if (r.count < 1) continue;
        if (r.type == ResType::Step) config.step += r.count;
        if (r.type == ResType::Item) config.extras.push_back({r.gameItem, r.count});
    }
    // Passed as an ad grant, so AddStepExtras leaves both add-step counters unchanged.
    AddStepExtras(config, true, false, false);
}

void GameLogic::PlayRewardCoins(GameElements element, int x, int y) {
    // The flight belongs to the end sequence that eats leftover specials; bombs eaten during
    // normal play, and other elements, show nothing here.
    if (m_gameFlow != TGameFlow::EGameState_EndEatingSpecial || !GameRule::IsBomb(element)) return;
    // The money icon flies from the eaten special to the top bar's money icon; without a bar
    // (headless) to the board node, so its timing is the real one. The money itself was counted
    // by the end sequence; the bar shows it as the icon lands.
    const engine::Transform* coin = GameTopLink::GetCoinTrans();
    const engine::Vector3 from = GetTransPos(x, y);
    const engine::Vector3 to = coin ? coin->position() : GameAreaOffetset;
    ShowFlight("UIEffect_DiamondFly", 0.0f, "UIEffect_DiamondFly", {}, from, to);
    // Uses the same end points as the flight above. The sound and the top bar update wait for its
    // completion, and the callback captures nothing, so it doesn't depend on this object.
    AgileManager::Mode1("UIEffect_DiamondFly").SetFrom(from).SetTo(to).OnAllComplete([] {
        GameAudioManager::PlaySound("sound_coin");
        GameTopLink::OnGetMoney();
    }).Play();
}

// Packs the ad and first-try state into one number. The ones digit is 3 for a first-time stage,
// otherwise 2 without retry ads, 1 when one was watched and 0 when it wasn't. A watched add-step
// ad adds 10, so 11 means both kinds were watched.
int GameLogic::GetItemHelpValue() const {
    int v = FirstTimeStage ? 3 : (HasRetryAds ? (HasWatchedRetryAds ? 1 : 0) : 2);
    if (HasWatchedAddStepAds) v += 10;
    GameDebug::Log("GetItemHelpValue", std::to_string(v));
    return v;
}

// Sends the end-of-level analytics once per run and picks the win or loss path from m_failReason.
// Both settlements call it, and the flag makes a repeated call return at once until StartGame
// clears it.
void GameLogic::StaticEndGameDatas() {
    if (m_hasStatic) return;
    m_hasStatic = true;
    const int stage = GlobalVars::CurStageNum;
    const bool inRange = stage <= TotalStages();
    const bool allDone = LocalUser::Current()->FinishAllStage;
    if (m_gameMode == GameMode::Normal) {
        const bool loss = m_failReason != TGameFailReason::None;
        if (loss) {
            StaticNormalLoss(stage, inRange);
        } else {
            StaticNormalWin(stage, inRange);
        }
        // Players who have finished all stages, and stage numbers past the last one, send no
        // stage-end event.
        if (!allDone && inRange) {
            // A loss takes the steps still on the board, a win the value saved in m_leftSteps.
            // With 25 level steps, 5 added and 3 left, the event gets -2 as the remainder without
            // added steps and 25 + 5 - 3 = 27 as steps used.
            const int l = loss ? gameArea->leftSteps : m_leftSteps;
            const char* endType = !loss ? "Win" : (m_failReason == TGameFailReason::QuitBySelf ? "Quit" : "Failed");
            // LossSettlement has already counted the current try, but a win is never added to the
            // loss count, so it needs the extra 1. A win after three losses reports 4 tries.
            const int tries = SameStageFailCount() + (loss ? 0 : 1);
            const int seconds = static_cast<int>(Timer::s_currentGameTime - m_gameStartTimeReal);
            VerovArozizizAnalytics::Track_stage_end(stage, gameArea->TotalStep, m_settingSailCount, endType, tries,
                                                    m_usePreGameItem, seconds, l - m_extraSteps,
                                                    gameArea->TotalStep + m_extraSteps - l, m_extraSteps);
        }
    } else {
        const char* type = m_failReason == TGameFailReason::None ? "Finish" : "Failed";
        VerovArozizizAnalytics::Track_champion_progress(stage, type, "");
    }
    // Cleared last, because the level_end and level_up events above report the money spent during
    // the run.
    GlobalVars::MoneyUseInGame = 0;
}

void GameLogic::StaticNormalLoss(int stage, bool inRange) {
    // Raised before the early returns, so a loss counts even when no level event is sent for it.
    FailCount(m_failCount + 1);
    // Holds what was still missing from the first two real targets. A target of 20 with 14
    // collected gives 6; entries without an element or a positive number are skipped, and a
    // missing second target stays 0.
    int t[2] = {0, 0};
    int found = 0;
    for (const StageData::CollectItem& c : gameArea->CollectTargets) {
        if (found == 2) break;
        if (c.target == GameElements::None || c.targetNum <= 0) continue;
        t[found++] = c.targetNum - c.currentNum;
    }
    if (LocalUser::Current()->FinishAllStage) return;
    if (!inRange) {
        GameDebug::LogError("GameLogic", OutOfRangeLine("OnStageFailed", stage));
        return;
    }
    FireBaseDimension::LogEvent("level_end", {{"level", I(stage)}, {"R", I(static_cast<int>(m_failReason))}, {"PT", I(GetPlayTime())},
                                              {"T1", I(t[0])}, {"T2", I(t[1])}, {"Rainbow", I(Standard.RainbowToSpecialCount)},
                                              {"UseMoney", I(GlobalVars::MoneyUseInGame)}});
    GA::LogStage(GA::Progression::Fail, StageName(stage));
    FireBaseDimension::LogEvent("item_user_fail", {{"Money", I(LocalUser::Current()->Money)}, {"Coin", I(LocalUser::Current()->Coins)},
                                                   {"ItemNum", I(GameUserItemManager::GetTotalItemCount())},
                                                   {"UseItem", I(m_useItemCount)}, {"UseStep", I(m_analyticsStepTime)},
                                                   {"ItemHelp", I(GetItemHelpValue())}});
    VerovArozizizAnalytics::Track_stage_failed(stage, SameStageFailCount());
}

// Reports a normal win and its milestones, then clears the counters for the next stage. Once all
// stages are finished, a win is reported as a replay and nothing further here runs.
void GameLogic::StaticNormalWin(int stage, bool inRange) {
    if (LocalUser::Current()->FinishAllStage) {
        FireBaseDimension::LogEvent("FinalStageRePlay");
        GA::LogEvent("FinalStageRePlay");
        return;
    }
    // An invalid stage number blocks the level events alone; the milestones and counter resets
    // below still run.
    if (!inRange) {
        GameDebug::LogError("GameLogic", OutOfRangeLine("OnStageCompleted", stage));
    } else {
        // Goes negative when added steps were needed to win: 3 left after 5 added gives -2.
        const int left = m_leftSteps - m_extraSteps;
        FireBaseDimension::LogEvent("level_up", {{"level", I(stage)}, {"PT", I(GetPlayTime())}, {"Rainbow", I(Standard.RainbowToSpecialCount)},
                                                 {"LeftStep", I(left)}, {"FailCount", I(m_failCount)},
                                                 {"D", I(StageData::DimensionCode)}, {"UseMoney", I(GlobalVars::MoneyUseInGame)},
                                                 {"TotalAddStep", I(m_totalAddStep)}});
        GA::LogStage(GA::Progression::Complete, StageName(stage));
        FireBaseDimension::LogEvent("item_user_win", {{"Money", I(LocalUser::Current()->Money)}, {"Coin", I(LocalUser::Current()->Coins)},
                                                      {"ItemNum", I(GameUserItemManager::GetTotalItemCount())},
                                                      {"UseItem", I(m_useItemCount)}, {"UseStep", I(m_analyticsStepTime)},
                                                      {"LeftStep", I(left)}, {"ItemHelp", I(GetItemHelpValue())}});
        VerovArozizizAnalytics::Track_stage_win(stage, SameStageFailCount(), m_extraSteps > 0, m_settingSailCount, left);
    }
    if (stage == 8) SocialAppEvents::LogAppEvent("fb_mobile_tutorial_completion");
    if (stage == 20) SocialAppEvents::LogAppEvent("fb_mobile_level_achieved", {{"fb_level", "20"}});
    if (stage == 15 && DB::GetInt("FixRoomAB", 0) == 0) {
        FireBaseDimension::LogEvent("Complete15");
        GA::LogEvent("Complete15");
        AF::LogEvent(StageServices::Current().ABUser() != 0 ? "level_15_B" : "level_15_A");
    }
    // Every twentieth stage has its own event name, such as "Complete40".
    if (stage > 0 && stage % 20 == 0) FireBaseDimension::LogEvent("Complete" + std::to_string(stage));
    AppsflyerStatic(stage);
    AdjustStatic(stage);
    if (LocalUser::Current()->FinishAllRoom()) LocalUser::Current()->LogFinishedChapterPlayStageCount();
    // Needs stored ad revenue above 0.2 and a won stage of 40 or later. The flag is saved before
    // the events go out, so later wins don't send them again.
    if (DB::GetFloat("ApplovinRevenueTotal", 0.0f) > 0.2f && stage > 39 && DB::GetInt("Lv40And20Cent", 0) == 0) {
        DB::SetInt("Lv40And20Cent", 1);
        FireBaseDimension::LogEvent("Lv40And20Cent");
        AF::LogEvent("Lv40And20Cent");
        WFAdjust::LogEvent("Lv40And20Cent");
    }
    // These resets come after level_up, which reports both totals.
    FailCount(0);
    TotalAddStep(0);
}

// Sends milestones to AppsFlyer by the stage just won. From 101 to 901 each stage ending in 01
// counts, so 301 sends "level_301" and 350 sends nothing.
void GameLogic::AppsflyerStatic(int stage) {
    if (stage == 9) {
        AF::LogEvent("af_tutorial_completion");
    } else if (stage == 21) {
        AF::LogEvent("level_21");
        AF::LogEvent("af_level_achieved");
    } else if (stage == 31 || stage == 41 || stage == 51 || stage == 71 || (stage >= 101 && stage <= 901 && stage % 100 == 1)) {
        AF::LogEvent("level_" + std::to_string(stage));
    }
}

// Follows the AppsFlyer milestones but continues up to stage 2001. The event names have no
// underscore, as in "level301", so the two sets must not be merged.
void GameLogic::AdjustStatic(int stage) {
    if (stage == 9) {
        WFAdjust::LogEvent("Finish9");
    } else if (stage == 21 || stage == 31 || stage == 41 || stage == 51 || stage == 71 ||
               (stage >= 101 && stage <= 2001 && stage % 100 == 1)) {
        WFAdjust::LogEvent("level" + std::to_string(stage));
    }
}
