// The post-game effect chain of the map HUD: one context "HUD_Effect" on the application's
// global flow manager, built each time the HUD has finished showing. Its steps fly the won
// resources, then the battle-pass, piggy-bank and race flights together, then pop a due
// battle-pass level-up, run the HUD's tutorial and open the first due map pop-up. Every step ends
// with one end signal (GoToNextFlow); a flight whose template, Agile, clip or effect is missing
// completes at once, so the chain always ends and the HUD unlocks.
//
// In develop mode each started step logs "start " + its name under the tag "HUD_Effect", and the
// context's completion logs "complete", so a run's log shows the order.

#include <algorithm>
#include <memory>
#include <string>

#include "economy/InfiniteItemManager.h"
#include "economy/offers/PiggyBankManager.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/FlowManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/tools/time/Timer.h"
#include "hud/HudManager.h"
#include "match/GameLogic.h"
#include "player/PopQueueLink.h"
#include "player/TutorialLink.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/GameAudioManager.h"
#include "presentation/windows/GameExtensions.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/events/UIBattlePass.h"
#include "ui/events/UICollectElement.h"

namespace {

constexpr const char* kTag = "HUD_Effect";
constexpr const char* kFlowTag = "Flow";
// Name of the trigger raised on the coin or diamond icon of the HUD when a won resource reaches
// it.
constexpr const char* kLandTrigger = "ItemFly_Icon";
// The counterpart for flights that end on a button: battle pass, piggy bank and race progress use
// it.
constexpr const char* kButtonTrigger = "UI_ItemToButton";
constexpr const char* kCollectEffect = "UIEffect_CollectTarget";
// Won coins fly one each; the count is bounded like the coin use's.
constexpr int kMaxCoinFlights = 50;
// The places are looked up by name as ResPos0 to ResPos12. Raising the count needs matching
// children under the start point; a drawn place that is not found falls back to the start point
// itself.
constexpr int kResPosCount = 13;

// A chain asked for while the state loading window is up waits for it; a reset forgets it.
bool s_waitLoading = false;
// Raised by every reset. A callback that may outlive a reset captures the value at its creation
// and drops out when the two differ, so an old chain or wait cannot disturb the counters of a
// newer one.
int s_generation = 0;
// Chains built and not completed: the HUD stays locked until the last completes.
int s_pendingChains = 0;

// Null when there is no application, so each user checks the result before touching a flow.
FlowManager* Flows() {
    App* app = App::Instance();
    return app ? app->GlobalFlowManager() : nullptr;
}

// One end signal for the running group.
void EndSignal() {
    if (FlowManager* flows = Flows()) flows->GoToNextFlow();
}

void DevelopLog(const std::string& line) {
    if (App::DevelopMode()) GameDebug::Log(kTag, line);
}

// Without a window manager the loading window counts as not up, and ShowHudPlayingFlow then builds
// its chain at once instead of waiting.
bool LoadingWindowUp() {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager && manager->IsActive("UILoading");
}

engine::Transform* Trans(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* o = object.get();
    return o ? o->transform() : nullptr;
}

// An empty handle gives the origin, so the flights of a button that was not bound still have
// coordinates to run with and can reach their end signal.
engine::Vector3 WorldPos(const engine::Ref<engine::GameObject>& object) {
    engine::Transform* t = Trans(object);
    return t ? t->position() : engine::Vector3::zero();
}

engine::Transform* HudRoot() {
    engine::GameObject* screen = HudManager::Screen();
    return screen ? screen->transform() : nullptr;
}

// The null check lets callers pass Trans(...) of an icon directly, bound or not. Only x and y are
// scaled; z stays at 1.
void PlayEffect(const char* name, engine::Transform* parent, float scale) {
    if (!parent) return;
    auto effect = EffectManager::CreateEffect<ParticleEffect>(name);
    effect->SetTarget(parent, true, false).SetScale(scale, scale, 1.0f);
    effect->Play();
}

// Flights capture a handle and fetch the object again here, because it may be gone by the time
// they land. An empty handle is simply skipped.
void BackToPool(const engine::Ref<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) AgileManager::Pool().BackToPool(o, SceneObjectPool::BackPoolMode::Hide);
}

void HideObject(const engine::Ref<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) o->SetActive(false);
}

// A random offset of a flight's start from its fly point, drawn from the engine's generator.
engine::Vector3 Offset(float xMin, float xMax, float yMin, float yMax) {
    const float x = engine::Random::Range(xMin, xMax);
    const float y = engine::Random::Range(yMin, yMax);
    return engine::Vector3(x, y, 0.0f);
}

// The flying text of a button: moved over its siblings, shown with `text`, played from and to
// `at`, hidden when done; `onDone` runs after.
void PlayTextFly(const engine::Ref<engine::GameObject>& flyText, const std::string* text, engine::Vector3 at,
                 std::function<void()> onDone = nullptr) {
    engine::GameObject* o = flyText.get();
    if (!o) {
        // The callback runs even when there is no text to fly. PlayPiggyBankFullAnimation depends
        // on this, since its only end signal is sent from that callback.
        if (onDone) onDone();
        return;
    }
    o->transform()->SetAsLastSibling();
    if (text)
        if (auto* label = o->GetComponent<engine::Text>()) label->text = *text;
    o->SetActive(true);
    AgileManager::Mode2("UI_TextFly", o)
        .MoveFromTo(at, at)
        .OnAllComplete([flyText, done = std::move(onDone)] {
            HideObject(flyText);
            if (done) done();
        })
        .Play();
}

std::string Plus(int n) { return StringHelper::Format("+{0}", std::to_string(n)); }

bool PiggyActive() {
    const PiggyBankManager* piggy = PiggyBankManager::Instance();
    return piggy && piggy->IsActive();
}

// Decides whether the battle-pass text shows its points in two stages. A running double item is
// enough in any mode; it does not change the number of points, which PlayBattleCollectAnimation
// takes as already doubled.
bool Double() {
    if (InfiniteItemManager::HasInfiniteItem(GameItem::Item_CollectDouble)) return true;
    // The developer switch counts only in develop mode.
    const DebugSwitch* debug = DebugSwitch::Instance();
    return App::DevelopMode() && debug && debug->IsDebugDouble;
}

// Charges one step whose action logs its start in develop mode.
FlowManager::Flow& Step(FlowManager& flows, const std::string& name, FlowManager::Condition condition,
                        std::function<void()> action) {
    // The name and the action are captured by value because the step runs after BuildChain has
    // returned. The log line is written before the action, so it also precedes any end signal the
    // action sends at once.
    return flows.Charge(name).If(std::move(condition)).Then([name, act = std::move(action)] {
        DevelopLog("start " + name);
        act();
    });
}

// Charges the steps between Begin and End in the order they are to play. Conditions and actions
// read the managers' state when they are called, not here, so values cleared by one step are seen
// as cleared by later checks.
void BuildChain() {
    FlowManager* flows = Flows();
    if (!flows) {
        // Runs without the application (tools, tests of single windows) have no chain to play.
        GameDebug::Log(kTag, "no global flow manager; the post-game chain is skipped");
        // ShowHudPlayingFlow has already locked the HUD, and without a chain no completion would
        // unlock it. If an earlier chain is still pending, its own completion does the unlocking.
        if (s_pendingChains == 0) HudManager::UnLockEvent();
        return;
    }
    ++s_pendingChains;
    const int generation = s_generation;
    flows->Begin(HudManager::kEffectContext, FlowManager::ContextPriority::Normal, [generation] {
        DevelopLog("complete");
        // A reset has already put the count back to 0. Going on here would take away the entry of
        // a chain built after the reset and unlock the HUD while that chain still plays.
        if (generation != s_generation) return;
        if (s_pendingChains > 0) --s_pendingChains;
        // Two shows in a row give a count of 2: the first completion lowers it to 1 and the HUD
        // stays locked, the second reaches 0 and unlocks it.
        if (s_pendingChains == 0) HudManager::UnLockEvent();
    });
    // This condition also protects the action: ShowEffect_AddGameWinResources sends its signal
    // only from a landing flight, so with neither coins nor diamonds it would never end the step.
    Step(*flows, "GameResource", [] { return HudManager::gameWinCoin >= 1 || HudManager::gameWinDiamond > 0; },
         &HudManager::ShowEffect_AddGameWinResources);

    // The collect-element title bar plays its progress over the HUD while the chain goes on.
    if (CollectElementManager::m_isActive && HudManager::m_UICollectElementTitle) {
        UIWindowManager* manager = UIWindowManager::Instance();
        auto* title = manager ? dynamic_cast<UICollectElementTitle*>(manager->TryGetWindow(UICollectElementTitle::kClassName)) : nullptr;
        // Both the bar and its window are required, because the bar is raised here but only the
        // window's callback puts it back below its siblings.
        if (engine::Transform* bar = Trans(HudManager::m_UICollectElementTitle); bar && title) {
            bar->SetAsLastSibling();
            const engine::Ref<engine::GameObject> barObject = HudManager::m_UICollectElementTitle;
            title->ShowEffect([barObject] {
                if (engine::Transform* t = Trans(barObject)) t->SetAsFirstSibling();
            });
        }
    }

    Step(*flows, "BattlePass", [] { return BattlePassManager::IsActive() && BattlePassManager::lastAddExp > 0; },
         &HudManager::PlayBattleCollectAnimation)
        .TagParallel(HudManager::kParallelTag);
    Step(*flows, "BattlePassPop", [] { return BattlePassManager::LevelUp; },
         [] {
             // Cleared before anything else, so the level-up is popped once, even if the window
             // cannot be fetched.
             BattlePassManager::LevelUp = false;
             UIBattlePass* window = nullptr;
             if (UIWindowManager::Instance()) {
                 try {
                     // A failed fetch arrives as a runtime_error. It is caught and logged so that
                     // the signal at the end of the step is still reached and the later steps can
                     // run.
                     window = UIWindowManager::Get<UIBattlePass>();
                 } catch (const std::runtime_error& e) {
                     GameDebug::LogError(kTag, std::string("no battle pass window to pop: ") + e.what());
                 }
             }
             if (window) {
                 window->SetLevelUpEffect();
                 UIWindowManager::Pop<UIBattlePass>(window);
             }
             EndSignal();
         });
    // PiggyActive has to stand first in this condition and the next: it checks that the manager
    // exists, and the right-hand side then uses Instance() without a check of its own.
    Step(*flows, "PiggyBankAdd",
         [] { return PiggyActive() && PiggyBankManager::Instance()->needPlayAddAnimWhenHudShow; },
         &HudManager::PlayPiggyBankAddAnimation)
        .TagParallel(HudManager::kParallelTag);
    Step(*flows, "PiggyBankFull",
         [] { return PiggyActive() && PiggyBankManager::Instance()->needPlayFullEffectWhenHudShow; },
         &HudManager::PlayPiggyBankFullAnimation)
        .TagParallel(HudManager::kParallelTag);
    // The race conditions are more than plain tests. Their first call records the current stage or
    // rank as the baseline, so calling them elsewhere would change what counts as a change.
    Step(*flows, "RaceStageChange", &HudManager::RaceStageChange, &HudManager::PlayRaceStageChange)
        .TagParallel(HudManager::kParallelTag);
    Step(*flows, "RaceRankChange", &HudManager::RaceRankChange, &HudManager::PlayRaceRankChange)
        .TagParallel(HudManager::kParallelTag);
    // Evaluating the condition starts the tutorial that waits for the HUD.
    Step(*flows, "HudFtue", [] { return TutorialLink::Start(TutorialLink::TriggerType::ShowHUD); },
         [] { TutorialLink::SetOnFinish([] { EndSignal(); }); });
    Step(*flows, "PopWindow", [] { return PopQueueLink::NeedPopWindow(); },
         [] {
             // The signal goes out before the pop-up opens, so the step does not wait for the
             // player to close the window. Both ways out below are covered by this one signal, and
             // neither may send another.
             EndSignal();
             // With a window already popped, the queue is left untouched: PopWindow is not called
             // and the due pop-up is not taken from it here.
             if (UIWindowManager::Instance() && UIWindowManager::CurrentPop()) {
                 GameDebug::LogError(kFlowTag, "window not null");
                 return;
             }
             PopQueueLink::PopWindow();
         });
    flows->End();
}

}  // namespace

// Leaves the winnings for the chain's first step, whose first landing flights set them back to 0.
// In League mode coins are dropped whatever was passed, while diamonds are kept.
void HudManager::SetGameWinReward(int diamondCount, int coinCount) {
    gameWinDiamond = diamondCount;
    gameWinCoin = coinCount;
    const GameLogic* logic = GameLogic::Instance();
    if (logic && const_cast<GameLogic*>(logic)->GetGameMode() == GameMode::League) gameWinCoin = 0;
}

// Maps won diamonds to icons by integer division: 1 to 149 give 5, 150 gives 5 + 50 / 50 = 6, 330
// gives 5 + 230 / 50 = 9, and from 350 on the result stays at 10. Zero or a negative amount gives
// none.
int HudManager::DiamondFlights(int diamonds) {
    if (diamonds < 1) return 0;
    if (diamonds < 150) return 5;
    return std::min(10, 5 + (diamonds - 100) / 50);
}

void HudManager::ShowHudPlayingFlow() {
    // Every show ends on the main page with this chain: it is the HUD's arrival there.
    ++s_arrivals;
    // Locked before the branch, so the HUD is also closed to input events while the chain still
    // waits for the loading window.
    LockEvent();
    if (!LoadingWindowUp()) {
        BuildChain();
        return;
    }
    // Behind the loading window the flights would not be seen and the pop-up step would find no
    // pop-up due: the chain is built once the window has hidden.
    if (s_waitLoading) return;
    // One wait serves every show that comes meanwhile: later calls return at the check above, and
    // a single chain is built at the end.
    s_waitLoading = true;
    const int generation = s_generation;
    // The condition also turns true after a reset. The timer then ends instead of waiting on, and
    // the callback leaves without building a chain.
    Timer::AddDelayFunc([generation] { return generation != s_generation || !LoadingWindowUp(); },
                        [generation] {
                            if (generation != s_generation) return;
                            // Cleared before the build, so that a later show behind a new loading
                            // window can start its own wait.
                            s_waitLoading = false;
                            BuildChain();
                        });
}

// Plays the first step with 9 diamond flights and one coin. The amounts are set directly, so the
// League rule of SetGameWinReward does not apply to them.
void HudManager::TestEffect() {
    gameWinDiamond = 330;
    gameWinCoin = 1;
    ShowHudPlayingFlow();
}

void HudManager::PauseEffectChain() {
    if (FlowManager* flows = Flows()) flows->Pause(kEffectContext);
}

// False can also mean that there is no flow manager, not just that the context was not resumed.
bool HudManager::ResumeEffectChain() {
    FlowManager* flows = Flows();
    return flows && flows->Resume(kEffectContext);
}

// Looks up the parts the flights need, by name, under the given HUD. Nothing here is mandatory: a
// missing part leaves its handle empty and the animations check for that. It must run before a
// chain plays, or the flights have no icons or targets.
void HudManager::BindEffectParts(engine::Transform* hud) {
    // A null parent gives null, so when a button is missing all the parts below it come out empty
    // without further checks.
    auto find = [hud](engine::Transform* under, const char* name) -> engine::GameObject* {
        engine::Transform* t = under ? AppExtensions::FindTransform(under, name) : nullptr;
        return t ? t->gameObject() : nullptr;
    };
    // Returns its argument so that a part is bound and hidden in one expression. The fly texts and
    // icons are switched on only while they fly; the fly points are used just for their position
    // and are left as they are.
    auto hidden = [](engine::GameObject* o) {
        if (o) o->SetActive(false);
        return o;
    };
    buttonBattlePass = find(hud, "BattlePassBt");
    engine::Transform* pass = Trans(buttonBattlePass);
    battlePassFlyPoint = find(pass, "FlyPoint");
    battlePassFlyText = hidden(find(pass, "FlyText"));
    battlePassFlyIcon = hidden(find(pass, "FlyIcon"));
    battlePassFlyDouble = hidden(find(pass, "FlyDouble"));
    buttonPiggyBank = find(hud, kPiggyBankButton);
    engine::Transform* piggy = Trans(buttonPiggyBank);
    piggyBankFlyPoint = find(piggy, "FlyPoint");
    piggyBankFlyText = hidden(find(piggy, "FlyText"));
    piggyBankFlyIcon = hidden(find(piggy, "FlyIcon"));
    engine::GameObject* count = find(piggy, "ProgressText");
    textPiggyBankCount = count ? count->GetComponent<engine::Text>() : nullptr;
    engine::GameObject* progress = find(piggy, "Progress");
    imgPiggyBankProgress = progress ? progress->GetComponent<engine::Image>() : nullptr;
    // The tip's animation is not bound here. PlayRaceRankChange creates it under m_raceTipTrans
    // the first time a rank change plays.
    m_raceBtn = find(hud, "MergeRaceBtn");
    engine::Transform* race = Trans(m_raceBtn);
    m_raceFlyPoint = find(race, "FlyPoint");
    m_raceFlyText = hidden(find(race, "FlyText"));
    m_raceFlyIcon = hidden(find(race, "FlyIcon"));
    m_raceTipTrans = find(race, "MergeRaceTipTrans");
    engine::GameObject* start = find(hud, "ResourcePos");
    m_resourceStart = start ? start->transform() : nullptr;
    // Five copies of each icon are made up front, so the first flights allocate nothing.
    for (const auto& icon : {battlePassFlyIcon, piggyBankFlyIcon}) {
        if (engine::GameObject* source = icon.get())
            AgileManager::Pool().PreLoadObject(source, 5, source->transform()->parent(), SceneObjectPool::CacheLevel::NoRelease,
                                               SceneObjectPool::BackPoolMode::Hide);
    }
}

// Forgets everything tied to the current HUD and player. Raising the generation comes with zeroing
// the pending count: callbacks of the old chains are then ignored instead of counting down from 0.
// It does not unlock the HUD itself.
void HudManager::ResetEffectChain() {
    ++s_generation;
    s_waitLoading = false;
    s_pendingChains = 0;
    gameWinDiamond = 0;
    gameWinCoin = 0;
    // 0 stands for "no baseline yet", so the next race check adopts the stage and rank it finds
    // and reports no change.
    m_lastRaceStage = 0;
    m_lastRaceRank = 0;
    buttonBattlePass = battlePassFlyPoint = battlePassFlyText = battlePassFlyIcon = battlePassFlyDouble = nullptr;
    buttonPiggyBank = piggyBankFlyPoint = piggyBankFlyText = piggyBankFlyIcon = nullptr;
    textPiggyBankCount = nullptr;
    imgPiggyBankProgress = nullptr;
    m_raceBtn = m_raceFlyPoint = m_raceFlyText = m_raceFlyIcon = m_raceTipTrans = nullptr;
    m_resourceStart = nullptr;
    m_raceTipAnim = nullptr;
    m_UICollectElementTitle = nullptr;
}

// ---- Won resources ------------------------------------------------------------------------------

void HudManager::ShowEffect_AddGameWinResources() {
    // Picks the one flight that ends the step: the last diamond if there are diamonds, otherwise
    // the last coin. If both sent a signal, the second would end a following step too early.
    const bool diamondsEnd = gameWinDiamond > 0;
    int coins = gameWinCoin;
    if (coins > kMaxCoinFlights) {
        GameDebug::LogError(kTag, std::to_string(coins) + " won coins fly as " + std::to_string(kMaxCoinFlights));
        coins = kMaxCoinFlights;
    }
    // Copied before the flights start because the first landing sets gameWinCoin to 0. It holds
    // the uncapped amount: for 80 coins 50 fly, but the message still carries 80.
    const int stashedCoins = gameWinCoin;
    engine::Transform* start = m_resourceStart.get();
    // A HUD without the start point flies from the world's origin; said once a run.
    static bool s_missingStartLogged = false;
    if (!start && !s_missingStartLogged) {
        s_missingStartLogged = true;
        GameDebug::LogError(kTag, "the HUD has no \"ResourcePos\"; won resources fly from the screen's centre");
    }
    const engine::Vector3 from = start ? start->position() : engine::Vector3::zero();
    engine::Transform* hud = HudRoot();
    for (int i = 0; i < coins; ++i) {
        engine::GameObject* coin =
            AgileManager::Pool().CreateTemplate("UIEffect_CoinFly", hud, SceneObjectPool::CacheLevel::NoRelease, true);
        const engine::Ref<engine::GameObject> flying(coin);
        if (coin) {
            coin->SetActive(true);
            PlayEffect("UIEffect_CoinFly_Trail", coin->transform(), 1.0f);
        }
        PlayEffect("UIEffect_CoinStart", start, 100.0f);
        AgileManager::Mode1Agile& mode = AgileManager::Mode1("UIEffect_CoinFly");
        // If the template gave no object the flight is still played, so its completion, and with
        // it the end signal, is not lost.
        if (coin) mode.Object(coin);
        AgileManager::BaseMode& flight = mode.MoveFromTo(from, coinPos);
        if (coinIcon) flight.OpenEndTrigger().SetTriggers(kLandTrigger, coinIcon.get());
        flight
            .OnAllComplete([flying, i, coins, diamondsEnd, stashedCoins] {
                BackToPool(flying);
                PlayEffect(kCollectEffect, Trans(coinIcon), 50.0f);
                // The index decides, not a count of landings. With a single coin, flight 0 is both
                // the last and the first and takes this branch as well as the next.
                if (i == coins - 1 && !diamondsEnd) EndSignal();
                // The whole amount is announced once, at the first landing; the other coins only
                // add their effect and sound.
                if (i == 0) {
                    MessageCenter::SendMessage(MessageName::ON_COIN_ADD, {stashedCoins});
                    gameWinCoin = 0;
                }
                GameAudioManager::PlaySound("sound_coin_add");
            })
            .Play();
    }

    const int stashedDiamonds = gameWinDiamond;
    const int flights = DiamondFlights(gameWinDiamond);
    for (int i = 0; i < flights; ++i) {
        engine::GameObject* diamond =
            AgileManager::Pool().CreateTemplate("UIEffect_DiamondFly", hud, SceneObjectPool::CacheLevel::NoRelease, true);
        const engine::Ref<engine::GameObject> flying(diamond);
        if (diamond) diamond->SetActive(true);
        // Each diamond starts at one of the start point's thirteen places, drawn afresh.
        const int k = engine::Random::Range(0, kResPosCount);
        engine::Transform* place = start ? AppExtensions::FindTransform(start, "ResPos" + std::to_string(k)) : nullptr;
        const engine::Vector3 origin = place ? place->position() : from;
        AgileManager::Mode1Agile& mode = AgileManager::Mode1("UIEffect_DiamondFly");
        if (diamond) mode.Object(diamond);
        // The delays run from 0.71 for the first diamond to 0.75 for the fifth and 0.8 for the
        // tenth, so diamonds leave in a tight stream after the coins, which have no delay.
        AgileManager::BaseMode& flight = mode.MoveFromTo(origin, moneyPos).Delay(0.7f + 0.01f * static_cast<float>(i + 1));
        if (moneyIcon) flight.OpenEndTrigger().SetTriggers(kLandTrigger, moneyIcon.get());
        flight
            .OnAllComplete([flying, i, flights, diamondsEnd, stashedDiamonds] {
                BackToPool(flying);
                PlayEffect(kCollectEffect, Trans(moneyIcon), 50.0f);
                // As with the coins, one message carries the full amount, not the number of icons.
                // 330 diamonds fly as 9 icons, and ON_MONEY_ADD gets 330.
                if (i == 0) {
                    MessageCenter::SendMessage(MessageName::ON_MONEY_ADD, {stashedDiamonds});
                    gameWinDiamond = 0;
                }
                if (i == flights - 1 && diamondsEnd) EndSignal();
            })
            .Play();
    }
}

// ---- Battle-pass points -------------------------------------------------------------------------

void HudManager::PlayBattleCollectAnimation() {
    // Taken as a copy because the last line of this method clears lastAddExp while the flights are
    // still under way.
    const int points = BattlePassManager::lastAddExp;
    const bool twice = Double();
    int icons = points;
    // The points come from setting records: at most kMaxBattlePassIcons icons fly.
    if (icons > kMaxBattlePassIcons) {
        GameDebug::LogError(kTag, std::to_string(points) + " battle-pass points fly as " + std::to_string(kMaxBattlePassIcons) + " icons");
        icons = kMaxBattlePassIcons;
    }
    const engine::Vector3 point = WorldPos(battlePassFlyPoint);
    engine::Transform* pointTrans = Trans(battlePassFlyPoint);
    engine::GameObject* target = buttonBattlePass.get();
    for (int i = 0; i < icons; ++i) {
        engine::GameObject* source = battlePassFlyIcon.get();
        engine::GameObject* copy = source ? AgileManager::Pool().CreateObject(source, SceneObjectPool::CacheLevel::NoRelease) : nullptr;
        // The copy is placed right after the fly point, but only if both have the same parent, as
        // a sibling index has no meaning under another one. It stays inactive until OnStart;
        // otherwise icon 3 would stand visible for its 0.6 seconds of delay.
        if (copy) {
            if (pointTrans && copy->transform()->parent() == pointTrans->parent())
                copy->transform()->SetSiblingIndex(pointTrans->GetSiblingIndex() + 1);
            copy->SetActive(false);
        }
        const engine::Ref<engine::GameObject> flying(copy);
        AgileManager::BaseMode& flight = AgileManager::Mode2("UI_BattlePassAdd", copy)
                                             .MoveFromTo(point + Offset(0.2f, 0.25f, -0.1f, 0.0f), point)
                                             .Delay(0.2f * static_cast<float>(i))
                                             .Sound("sound_hudshow_battlepass");
        if (target) flight.OpenEndTrigger().SetTriggers(kButtonTrigger, target);
        flight
            .OnStart([flying] {
                if (engine::GameObject* c = flying.get()) c->SetActive(true);
            })
            .OnAllComplete([flying, i, icons] {
                BackToPool(flying);
                // Each icon starts 0.2 seconds after the one before, so the highest index is the
                // last to start and is the one that refreshes the HUD and ends the step.
                if (i != icons - 1) return;
                // The button shows the new points (the main board's refresh).
                RefreshData();
                EndSignal();
            })
            .Play();
    }
    // With no icon there is no completion to send the signal. The step's condition asks for more
    // than 0 points, so this matters to other callers.
    if (icons == 0) EndSignal();

    // Points already include the doubling, so the text starts with half of them: 10 doubled points
    // show "+5", then "+10" when the double mark lands. An odd 7 shows "+3" first, as the division
    // drops the remainder.
    const std::string first = Plus(twice ? points / 2 : points);
    engine::Text* label = battlePassFlyText ? battlePassFlyText->GetComponent<engine::Text>() : nullptr;
    // Doubled points switch the gradient off until the mark lands and turns it on again. Without
    // doubling the setting is kept as it was.
    if (label) label->gradient.enabled = !twice && label->gradient.enabled;
    PlayTextFly(battlePassFlyText, &first, point + engine::Vector3(0.2f, 0.0f, 0.0f));
    if (twice && battlePassFlyDouble) {
        engine::GameObject* mark = battlePassFlyDouble.get();
        mark->transform()->SetAsLastSibling();
        mark->SetActive(true);
        // The label is held through a handle, since it may be gone when the mark's flight
        // completes.
        const engine::Ref<engine::Text> text(label);
        AgileManager::Mode2("UI_DoubleItemFly", mark)
            .MoveFromTo(point + engine::Vector3(0.3f, 0.05f, 0.0f), point + engine::Vector3(0.2f, 0.0f, 0.0f))
            .OnAllComplete([text, points] {
                if (engine::Text* t = text.get()) {
                    t->gradient.enabled = true;
                    t->text = Plus(points);
                }
                HideObject(battlePassFlyDouble);
            })
            .Play();
    }
    // Makes the step's condition false for the next chain, so the same points do not fly twice.
    BattlePassManager::lastAddExp = 0;
}

// ---- Piggy bank ---------------------------------------------------------------------------------

void HudManager::PlayPiggyBankAddAnimation() {
    // May be null: the icons fly all the same, and the text then reads "+0".
    PiggyBankManager* piggy = PiggyBankManager::Instance();
    const engine::Vector3 point = WorldPos(piggyBankFlyPoint);
    engine::Transform* pointTrans = Trans(piggyBankFlyPoint);
    engine::GameObject* target = buttonPiggyBank.get();
    // Fixed, whatever amount was added; only the text tells the amount. The five icons start 0.2
    // seconds apart, at 0 to 0.8.
    constexpr int kIcons = 5;
    for (int i = 0; i < kIcons; ++i) {
        engine::GameObject* source = piggyBankFlyIcon.get();
        engine::GameObject* copy = source ? AgileManager::Pool().CreateObject(source, SceneObjectPool::CacheLevel::NoRelease) : nullptr;
        if (copy) {
            if (pointTrans && copy->transform()->parent() == pointTrans->parent())
                copy->transform()->SetSiblingIndex(pointTrans->GetSiblingIndex() + 1);
            copy->SetActive(false);
        }
        const engine::Ref<engine::GameObject> flying(copy);
        AgileManager::BaseMode& flight = AgileManager::Mode2("UI_PiggyBankAdd", copy)
                                             .MoveFromTo(point + Offset(-0.25f, -0.2f, -0.1f, 0.0f), point)
                                             .Delay(0.2f * static_cast<float>(i))
                                             .Sound("sound_hudshow_piggybank");
        if (target) flight.OpenEndTrigger().SetTriggers(kButtonTrigger, target);
        flight
            .OnStart([flying] {
                if (engine::GameObject* c = flying.get()) c->SetActive(true);
            })
            .OnAllComplete([flying, i] {
                BackToPool(flying);
                if (i != kIcons - 1) return;
                // Fetched again, because this runs when the last icon lands and the pointer from
                // the start of the method may be out of date. Count and bar therefore show the
                // bank's state at the landing.
                const PiggyBankManager* bank = PiggyBankManager::Instance();
                if (engine::Text* count = textPiggyBankCount.get(); count && bank)
                    GameExtensions::DONumber(count, static_cast<float>(bank->CurDiamondCount()), 0.5f);
                if (engine::Image* fill = imgPiggyBankProgress.get(); fill && bank) {
                    const engine::Ref<engine::Image> image(fill);
                    // Getter and setter go through a handle, so the tween tolerates an image that
                    // disappears during its half second.
                    engine::Tweens::To([image] { return image ? image->fillAmount : 0.0f; },
                                       [image](float v) {
                                           if (engine::Image* im = image.get()) im->fillAmount = v;
                                       },
                                       bank->CurProgress(), 0.5f);
                }
                GameAudioManager::PlaySound("sound_hudshow_piggybankprogress");
                // Sent when the count and bar start moving, not when they finish, so the chain
                // goes on during that last half second.
                EndSignal();
            })
            .Play();
    }
    const std::string text = Plus(piggy ? piggy->CurAddCount() : 0);
    PlayTextFly(piggyBankFlyText, &text, point + engine::Vector3(-0.2f, 0.0f, 0.0f));
    // Cleared once the flights have been set off, so the next show of the HUD does not repeat
    // them.
    if (piggy) piggy->needPlayAddAnimWhenHudShow = false;
}

void HudManager::PlayPiggyBankFullAnimation() {
    // The flag goes first, and the text's completion then ends the step, also when the text object
    // is missing.
    if (PiggyBankManager* piggy = PiggyBankManager::Instance()) piggy->needPlayFullEffectWhenHudShow = false;
    const std::string full = "Full";
    PlayTextFly(piggyBankFlyText, &full, WorldPos(piggyBankFlyPoint), [] { EndSignal(); });
}

// ---- Stage race ---------------------------------------------------------------------------------

bool HudManager::RaceStageChange() {
    const StageRaceManager* race = StageRaceManager::Instance();
    if (!race || !race->IsShowInHUD()) return false;
    const StageRaceUserData* user = race->GetUserData(0);
    if (!user) {
        GameDebug::LogError(kTag, "the race shows on the HUD without a record of the player; no progress flight");
        return false;
    }
    // The first check only records where the player stands: at stage 3 it stores 3 and returns
    // false. A later stage 4 then differs and returns true, until PlayRaceStageChange stores the
    // 4.
    if (m_lastRaceStage == 0) m_lastRaceStage = user->stage;
    return user->stage != m_lastRaceStage;
}

void HudManager::PlayRaceStageChange() {
    const StageRaceManager* race = StageRaceManager::Instance();
    const StageRaceUserData* user = race ? race->GetUserData(0) : nullptr;
    // Stored at the start of the animation, so another check made while the icon flies reports no
    // change.
    if (user) m_lastRaceStage = user->stage;
    const engine::Vector3 point = WorldPos(m_raceFlyPoint);
    // Here the button's own icon flies, not a pooled copy, so it is hidden again at the end rather
    // than given back to the pool.
    engine::GameObject* icon = m_raceFlyIcon.get();
    if (icon) icon->SetActive(true);
    AgileManager::BaseMode& flight =
        AgileManager::Mode2("UI_PiggyBankAdd", icon).MoveFromTo(point + Offset(-0.25f, -0.2f, -0.1f, 0.0f), point);
    if (m_raceBtn) flight.OpenEndTrigger().SetTriggers(kButtonTrigger, m_raceBtn.get());
    flight
        .OnAllComplete([] {
            HideObject(m_raceFlyIcon);
            EndSignal();
        })
        .Play();
    // The text shows what the button's template holds.
    PlayTextFly(m_raceFlyText, nullptr, point + engine::Vector3(-0.2f, 0.0f, 0.0f));
}

bool HudManager::RaceRankChange() {
    const StageRaceManager* race = StageRaceManager::Instance();
    if (!race || !race->IsShowInHUD()) return false;
    const int rank = race->GetUserRank(0);
    // Same baseline rule as for the stage: with 0 stored, the current rank is adopted and no
    // change is reported.
    if (m_lastRaceRank == 0) m_lastRaceRank = rank;
    return rank != m_lastRaceRank;
}

void HudManager::PlayRaceRankChange() {
    const StageRaceManager* race = StageRaceManager::Instance();
    const int rank = race ? race->GetUserRank(0) : 0;
    // The tip is created once and kept for later rank changes; ResetEffectChain drops the handle,
    // so the next HUD gets its own.
    if (!m_raceTipAnim) {
        engine::Transform* parent = Trans(m_raceTipTrans);
        if (engine::GameObject* tip = AgileManager::Pool().CreateTemplate("MergeRaceTip", parent, SceneObjectPool::CacheLevel::NoRelease, true)) {
            tip->transform()->localPosition = engine::Vector3::zero();
            tip->transform()->localScale = engine::Vector3::one();
            tip->transform()->SetLocalEulerAngles(engine::Vector3::zero());
            m_raceTipAnim = tip->GetComponent<engine::Animation>();
            if (!m_raceTipAnim) GameDebug::LogError(kTag, "the race tip \"MergeRaceTip\" has no clips");
        }
    }
    // Must be compared before the stored rank is overwritten. A larger number is a worse place:
    // from 2 to 4 is a fall with the angry face and the Lose clip, from 4 to 2 a rise.
    const bool fellBack = m_lastRaceRank < rank;
    m_lastRaceRank = rank;
    engine::Animation* anim = m_raceTipAnim.get();
    if (!anim) {
        // Without an animation there is no clip whose completion could end the step, so the signal
        // is sent here. The new rank is already stored, so this change is not reported again.
        EndSignal();
        return;
    }
    engine::Transform* tip = anim->transform();
    tip->gameObject()->SetActive(true);
    if (engine::Transform* emoji = AppExtensions::FindTransform(tip, "EmojiIcon"))
        if (auto* image = emoji->gameObject()->GetComponent<engine::Image>())
            AppExtensions::SetSprite(image, fellBack ? "emoji_angry" : "emoji_deyi");
    if (engine::Transform* text = AppExtensions::FindTransform(tip, "TextRankTip"))
        if (auto* label = text->gameObject()->GetComponent<engine::Text>())
            label->text = LocalizationManager::GetLocalizationStr(fellBack ? "UI_MergeRace_RankDown" : "UI_MergeRace_RankUp");
    const engine::Ref<engine::Animation> played(anim);
    auto item = AnimationExtensions::CustomPlay(anim, fellBack ? "Ani_RaceTaskItem_RankTip_Lose" : "Ani_RaceTaskItem_RankTip_Win");
    // Set before Start, so the completion is in place when the clip begins. It hides the tip for
    // its next use and sends the signal even if the tip is gone by then.
    item->OnComplete([played] {
        if (engine::Animation* a = played.get()) a->gameObject()->SetActive(false);
        EndSignal();
    });
    item->Start();
}
