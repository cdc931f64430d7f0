#pragma once
// The map HUD as this build has it: a stand-in of the HUD's main board with its start button
// only. Create makes the screen object from the template "HUDVertical" (bundle "ui/ui_hud")
// under the interface's "Normal" layer; the main board's "ButtonStart" opens the stage window
// of the player's next stage, and its "StartText" names that stage ("UIStage_Title" with the
// stage number). Each time the HUD shows it waits, while it stays shown, for the state loading
// window to have hidden, and then does what the HUD does on arriving at its main page: it opens
// the next map pop-up when one may open, else starts the tutorial that waits for the HUD.
//
// It also keeps the reward that the last won level flies in, and its input lock is a flag.
//
// The screen object is the paged view "HUDUIWindow" over "Contents" with the five boards, on the
// main page (2) at creation. The main board carries the resource group "Top" (hearts, money and
// coins with their counts and icons), the start button and a row of offer buttons, each shown
// while its offer is active and opening its window by class name. The icons and the start button
// are where rewards land: their world positions are taken 0.01 s after the first show. Every HUD
// button ignores clicks while a reward presentation plays.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "presentation/windows/PageView.h"

class HudManager {
public:
    enum class HudState { Noane = 0, Show = 1, Hide = 2 };

    static constexpr const char* kTemplate = "HUDVertical";
    static constexpr const char* kStartButton = "ButtonStart";
    static constexpr const char* kStartText = "StartText";
    static constexpr int kMainPage = 2;
    // The offer buttons of the main board and the windows they open.
    static constexpr const char* kSubscriptionButton = "SubscriptionBt";
    static constexpr const char* kPiggyBankButton = "PiggyBankBt";
    static constexpr const char* kBeginnerAdsGiftButton = "BeginnerAdsGiftBtn";
    static constexpr const char* kBeginnerMoneyGiftButton = "BeginnerMoneyGiftBtn";
    static constexpr const char* kEndlessRewardsButton = "EndlessRewardsBtn";
    // The build button of the main board's middle group and the windows it opens.
    static constexpr const char* kBuildButton = "ButtonBuild";
    static constexpr const char* kBuildWindow = "UIBuild";
    static constexpr const char* kNextRoomWindow = "UINextRoom";

    // The HUD's shop page (hud/pages/HudShopBoard.h).
    class HudShopBoard;
    // The leaderboard and team pages (hud/pages/).
    class HudLeaderBoard;
    class HudTeamBoard;
    // The HUD's settings page (hud/pages/SettingBoard.h).
    class SettingBoard;

    // Re-evaluates the offer buttons (and counts the calls).
    static void RefreshData();
    static void RefreshSubscription();
    static void RefreshPiggyBank();
    static void RefreshBeginnerAdsGiftBtn();
    static void RefreshBeginnerMoneyGiftButton();
    static void RefreshEndlessButton();
    static int RefreshDataCalls() { return s_refreshData; }

    // Redraws the build button for the reached room: its progress, the badge of affordable
    // furniture, or, for a finished room, the next-room or area-list label.
    static void RefreshBuildBtn();
    // The build button's click: the next-room window for a finished reached room on screen when
    // the next room can be unlocked, else the build window.
    static void OnClickBuild();
    // The window the build button opens now (UIBuild or UINextRoom).
    static const char* BuildButtonTarget();
    // One-shot: the next refresh of the build button shows the progress before the last build.
    static inline bool LockRefreshBuildProgress = false;
    // Shows or hides the main board's coin button.
    static void SetCoinButtonActive(bool active);

    // ---- The post-game effect chain (hud/main/HudEffectChain.cpp) ------------------------------
    // When the map shows again after a won level, the chain "HUD_Effect" of the global flow
    // manager flies the won coins and diamonds into the counters, then plays the battle-pass,
    // piggy-bank and race flights together, pops a due battle-pass level-up, runs the HUD's
    // tutorial and opens the first due map pop-up. The HUD's input is locked from its building
    // until its context completes.
    static constexpr const char* kEffectContext = "HUD_Effect";
    static constexpr const char* kParallelTag = "HUD小动画";
    // The won amounts still to fly in (0 when nothing is pending); not stored.
    static inline int gameWinDiamond = 0;
    static inline int gameWinCoin = 0;
    // The race progress and rank last shown on the race button (0: none seen yet).
    static inline int m_lastRaceStage = 0;
    static inline int m_lastRaceRank = 0;
    // The level's win settlement stashes what it won; in league mode no coins fly.
    static void SetGameWinReward(int diamondCount, int coinCount);
    static bool NeedPlayGameWinEffect() { return gameWinDiamond >= 1 || gameWinCoin > 0; }
    // Builds and queues the chain; called each time the HUD has finished showing. While the
    // state loading window is up the chain is built once it has hidden, the HUD locked meanwhile.
    static void ShowHudPlayingFlow();
    // The developer panel's test: 330 diamonds and 1 coin.
    static void TestEffect();
    // The HUD's pop-up and page hooks hold the chain: a pause drops its end signals, a resume
    // delivers one (true when it resumed).
    static void PauseEffectChain();
    static bool ResumeEffectChain();
    // The chain's steps.
    static void ShowEffect_AddGameWinResources();
    static void PlayBattleCollectAnimation();
    static void PlayPiggyBankAddAnimation();
    static void PlayPiggyBankFullAnimation();
    static void PlayRaceStageChange();
    static void PlayRaceRankChange();
    static bool RaceStageChange();
    static bool RaceRankChange();
    // Most battle-pass icons one chain flies; the text still shows the whole number.
    static constexpr int kMaxBattlePassIcons = 20;
    // Diamond flights for a won amount: 5, one more per 50 from 150, at most 10; none below 1.
    static int DiamondFlights(int diamonds);
    // Binds the chain's parts by child name under the HUD's screen object (the main board's
    // buttons, their flight parts and the resource start point) and pre-makes the icon copies.
    static void BindEffectParts(engine::Transform* hud);
    // Forgets the chain's parts, stash and waits (a new run; tests).
    static void ResetEffectChain();
    static inline engine::Ref<engine::GameObject> buttonBattlePass, battlePassFlyPoint, battlePassFlyText, battlePassFlyIcon,
        battlePassFlyDouble;
    static inline engine::Ref<engine::GameObject> buttonPiggyBank, piggyBankFlyPoint, piggyBankFlyText, piggyBankFlyIcon;
    static inline engine::Ref<engine::Text> textPiggyBankCount;
    static inline engine::Ref<engine::Image> imgPiggyBankProgress;
    static inline engine::Ref<engine::GameObject> m_raceBtn, m_raceFlyPoint, m_raceFlyText, m_raceFlyIcon, m_raceTipTrans;
    static inline engine::Ref<engine::Transform> m_resourceStart;
    // The rank-change tip's clip component (a pooled "MergeRaceTip", made on first use).
    static inline engine::Ref<engine::Animation> m_raceTipAnim;
    // The collect-element title bar's screen object while the main board holds one.
    static inline engine::Ref<engine::GameObject> m_UICollectElementTitle;

    // ---- Coins out of the HUD's coin counter (hud/main/HudUseCoin.cpp) -------------------------
    // `count` coins fly from the HUD coin icon to the world point, one every 0.2 s, the coin text
    // stepping down to the balance; onLastStart runs as the last coin leaves and onAllComplete
    // at the first landing. A count below 1 plays nothing.
    static void PlayUseCoin(float toX, float toY, float toZ, int count, std::function<void()> onLastStart,
                            std::function<void()> onAllComplete);

    // Builds the screen object once (the first map load); hidden until Show. A missing template
    // or child is logged and the HUD works without it.
    static void Create();
    static bool IsCreate() { return s_isCreate; }
    // Shows the HUD; the callback (none for no callback) runs on the next frame. The first show
    // takes the landing positions 0.01 s later.
    static void Show(std::function<void()> onShown = nullptr);
    // Hides the HUD; the callback runs on the next frame, or at once when the HUD was not shown.
    static void Hide(std::function<void()> onHide);
    // Runs the callback on the next frame of the HUD's tick.
    static void RunNextFrame(std::function<void()> callback);
    // The per-frame tick: the arrival on the main page once the loading window has hidden.
    static void Update();
    static void LockEvent() { s_locked = true; }
    static void UnLockEvent() { s_locked = false; }
    static bool IsLocked() { return s_locked; }
    // True while the HUD is in its shown state.
    static bool IsAcitve() { return s_hudState == HudState::Show; }
    // Around a map pop-up: the post-game effect flow pauses while it is up; when it closes and
    // the HUD is shown, the flow resumes, or else the next map pop-up opens when one may.
    static void OnPopWindow() { PauseEffectChain(); }
    static void OnClosePopWindow();

    // Refreshes the start button's title from the current stage number.
    static void OnStageChange();
    static HudState GetHudState() { return s_hudState; }
    // The HUD's paged main view (found on "HUDUIWindow" when the HUD is made); null while the HUD
    // has none.
    static PageView* pageView() { return PageView::HudPageView(); }
    static engine::Button* StartButton();
    static std::string StartTitle();
    // A HUD click is dropped while the HUD is locked or not shown, or while a reward presentation
    // plays.
    static bool ClickAllowed();

    // Where rewards land: the icons and the start button play the landing trigger; the positions
    // are their world positions, taken once after the first show.
    static inline engine::Ref<engine::GameObject> heartIcon;
    static inline engine::Ref<engine::GameObject> moneyIcon;
    static inline engine::Ref<engine::GameObject> coinIcon;
    static inline engine::Ref<engine::Button> coinBtn;
    static inline engine::Vector3 itemPos = engine::Vector3::zero();
    static inline engine::Vector3 heartPos = engine::Vector3::zero();
    static inline engine::Vector3 moneyPos = engine::Vector3::zero();
    static inline engine::Vector3 coinPos = engine::Vector3::zero();
    static bool InitedPos() { return s_initedPos; }
    // The screen object (null before Create or without the template).
    static engine::GameObject* Screen() { return m_hud.get(); }

    // How many times the HUD arrived on its main page.
    static int Arrivals() { return s_arrivals; }
    // Destroys the screen object and forgets everything (a new run; tests).
    static void Reset();

private:
    static void OnArriveMainPage();
    static void InitPos();
    static void RefreshButtons();
    // The heart, money and coin counts of the main board, written when they change.
    static void RefreshCounts();
    static void BindMainBoard(engine::Transform* hud);
    static engine::GameObject* Child(const char* name);
    static void OnClickOffer(const char* window);
    static void BindBuildButton();

    static inline HudState s_hudState = HudState::Noane;
    static inline bool s_isCreate = false;
    static inline bool s_locked = false;
    static inline bool s_waitArrive = false;
    static inline int s_arrivals = 0;
    static inline int s_refreshData = 0;
    static inline bool s_initedPos = false;
    static inline bool s_ownsPageView = false;
    static inline std::array<int, 3> s_shownCounts{-1, -1, -1};
    // Callbacks of a show or hide, run on the next frame.
    static inline std::vector<std::function<void()>> s_nextFrame;
    static inline int s_frame = 0;
    static inline int s_callbackFrame = 0;
    static inline engine::Ref<engine::GameObject> m_hud;

public:
    static inline engine::Ref<engine::Button> startBtn;
    static inline engine::Ref<engine::Button> buildBtn;

private:
    static inline engine::Ref<engine::Text> m_startText;
};

// The pages are nested in the HUD; their definitions come with the HUD.
#include "hud/pages/HudLeaderBoard.h"
#include "hud/pages/HudShopBoard.h"
#include "hud/pages/HudTeamBoard.h"
#include "hud/pages/SettingBoard.h"
