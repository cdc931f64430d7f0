#pragma once
// The map HUD: one static class that owns the screen object made from the template
// "HUDVertical" (bundle "ui/ui_hud"). The screen is a swipeable view of five full-screen pages
// (0 shop, 1 leaderboard, 2 main, 3 team, 4 settings) with a tab bar, a slide bar and an overlay
// that swallows touches while the HUD is locked.
//
// The frame (hud/HudManager.cpp) builds the screen once, routes page changes, shows and hides the
// animated parts of the main board ("Left", "Right", "Top", "Mid" and the tab bar), locks input
// while they move, guards every HUD button and ticks once per frame. The main board
// (hud/main/MainBoard.cpp) binds the board's children and keeps counters, buttons, badges and
// timers in step with the models. The side pages hook into three places only: InitPages (made
// once), OnPageArrive (a page arrival) and UpdatePages (the current page's tick).
//
// A part counts as shown at local scale (1, 1, 1) and hidden at (0, 0, 0). A show or a hide
// counts the part animations it starts and those that have finished; the per-frame tick, not the
// last completion, ends it.

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/render/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "presentation/agile/UIAgileObject.h"
#include "presentation/windows/PageView.h"

class HudManager {
public:
    enum class HudState { Noane = 0, Show = 1, Hide = 2 };

    static constexpr const char* kTemplate = "HUDVertical";
    static constexpr const char* kTag = "HUD";
    static constexpr const char* kEffectFlow = "HUD_Effect";
    static constexpr const char* kStartButton = "ButtonStart";
    static constexpr const char* kStartText = "StartText";
    static constexpr int kShopPage = 0;
    static constexpr int kLeaderPage = 1;
    static constexpr int kMainPage = 2;
    static constexpr int kTeamPage = 3;
    static constexpr int kSettingPage = 4;
    static constexpr float kSlideBarSize = 0.334f;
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

    // ---- The frame --------------------------------------------------------------------------

    // Builds the screen object once (the first map load); ends hidden on page 2 with no page
    // event. A missing template or child is logged and the HUD works without it.
    static void Create();
    static bool IsCreate() { return isCreate; }
    // Shows the hidden parts with their animations; the callback runs once when the tick has seen
    // the last of them finish (at once when nothing had to move).
    static void Show(std::function<void()> callBack = nullptr);
    // Hides the shown parts; the callback runs once in the frame the last hide animation ended,
    // then the screen object is deactivated (at once when the HUD was not shown).
    static void Hide(std::function<void()> callBack);
    static void ShowWithoutAnim();
    static void HideWithoutAnim();
    // True while the HUD is in its shown state.
    static bool IsAcitve() { return hudState == HudState::Show; }
    // Activates or deactivates the screen object when its own flag differs.
    static void SetActive(bool active);
    static void LockEvent();
    static void UnLockEvent();
    static bool IsLocked() { return m_lockEvent; }
    static void ResizeSlideBar();
    // The per-frame tick of the game application.
    static void Update();
    // The page view's page change: the arrival rules of each page.
    static void OnPageChange(int index);
    // Around a map pop-up: the post-game flow pauses while it is up; when the last one closes on
    // the main page, the flow resumes or else the next due pop-up (or the HUD tutorial) starts.
    static void OnPopWindow();
    static void OnClosePopWindow();
    // Adds a guarded click listener: clicks are dropped while parts move, while the HUD is
    // locked or while a reward presentation plays. A null button is logged ("bt is null!").
    static void AddClickEvent(engine::Button* bt, std::function<void()> action, bool playSound);
    // True when a guarded HUD click would run now.
    static bool ClickAllowed();
    // Runs the callback on the next frame of the HUD's tick (the reward window's show of a HUD
    // that is shown already).
    static void RunNextFrame(std::function<void()> callback);
    // Places the boards from the adapted screen (again after a size change).
    static void PlaceBoards();
    // A new screen size: the boards and the tab bar are laid out again, the page in view stays in
    // view, and the landing points are taken again once the HUD is shown and still.
    static void OnScreenSizeChange();

    // ---- Hook places of the pages -----------------------------------------------------------
    // Each side page adds its own line in these, marked with a short comment.

    // Creates the side pages under the screen object, in the order leaderboard, settings, shop,
    // team.
    static void InitPages(engine::Transform* hud);
    // The arrival refresh of a page (team, shop, leaderboard), before the main-page rule.
    static void OnPageArrive(int index);
    // The tick of the current page while the HUD is shown.
    static void UpdatePages(int index);
    // The first show fills the shop, leaderboard and team pages.
    static void FirstShowPages();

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
    // The rank-change tip's clip component (a pooled "MergeRaceTip", made on first use).
    static inline engine::Ref<engine::Animation> m_raceTipAnim;

    // ---- Coins out of the HUD's coin counter (hud/main/HudUseCoin.cpp) -------------------------
    // `count` coins fly from the HUD coin icon to the world point, one every 0.2 s, the coin text
    // stepping down to the balance; onLastStart runs as the last coin leaves and onAllComplete
    // at the first landing. A count below 1 plays nothing.
    static void PlayUseCoin(float toX, float toY, float toZ, int count, std::function<void()> onLastStart,
                            std::function<void()> onAllComplete);

    // ---- The main board (hud/main/MainBoard.cpp) -------------------------------------------

    static void MainBoardInitTop();
    static void MainBoardInitLeft();
    static void MainBoardInitRight();
    static void MainBoardInitMid();
    static void RefreshData();
    static void RefreshStaticData();
    static void RefreshHeartCount();
    static void RefreshHeartTime();
    static void RefreshDoubleItem();
    static void RefreshTeamHeartDot();
    static void RefreshSubscription();
    static void RefreshBattlePass();
    static void RefreshPiggyBank();
    static void RefreshCollectElement();
    static void RefreshSevenDayReward();
    static void RefreshBeginnerAdsGiftBtn();
    static void RefreshChampionLeague();
    static void RefreshEndlessButton();
    static void RefreshBeginnerMoneyGiftButton();
    static void RefreshMasterPoint();
    static void RefreshBuildBtn();
    static void RefreshRaceBtn();
    static void OnStageChange();
    // The bus handlers of the counters; the first value is the amount (logged and read as 0
    // when it is missing or not an integer).
    static void OnMoneyChange(const std::vector<std::any>& value);
    static void OnCoinChange(const std::vector<std::any>& value);
    static void PlayBuildProgress(bool finishRoom, std::function<void()> onComplete);
    static void SetDelayShowDouble() { m_needShowDoubleDelay = true; }
    static void ResetDelayShowDouble() { m_needShowDoubleDelay = false; }
    // The event-button timers, each frame while shown.
    static void UpdateTimers();
    // The button clicks.
    static void OnClickMasterPoint();
    static void OnClickBuild();
    // The window the build button opens now (UIBuild or UINextRoom).
    static const char* BuildButtonTarget();
    // The diamond and coin sounds of a counter change: how many plays an amount gives.
    static int MoneySoundCount(int amount);
    static int CoinSoundCount(int amount);
    // The default-name test: a blank nickname, or one containing "User" never renamed.
    static bool NeedsName();
    // Shows or hides the main board's coin button.
    static void SetCoinButtonActive(bool active);
    static std::string StartTitle();
    static engine::Button* StartButton() { return startBtn.get(); }
    // How many times RefreshData ran (the windows that call it are checked by it).
    static int RefreshDataCalls() { return s_refreshData; }
    // One-shot: the next refresh of the build button shows the progress before the last build.
    static inline bool LockRefreshBuildProgress = false;
    static inline int currentShowMoney = 0;
    static inline bool m_needShowDoubleDelay = false;

    // ---- State that other parts read --------------------------------------------------------

    static HudState GetHudState() { return hudState; }
    // The HUD's paged main view ("HUDUIWindow"); null while there is none.
    static PageView* pageView() { return PageView::HudPageView(); }
    static PageSelector* pageSelector() { return m_pageSelector.get(); }
    static engine::Scrollbar* SlideBar() { return slideBar.get(); }
    static engine::GameObject* LockObj() { return lockObj.get(); }
    // The screen object (null before Create or without the template).
    static engine::GameObject* Screen() { return m_hud.get(); }
    static bool InitedPos() { return initedPos; }
    // How many times the HUD arrived on its main page (opened the next pop-up or the tutorial).
    static int Arrivals() { return s_arrivals; }
    // Part animations started and finished by the current show or hide.
    static int PlayingAgileCount() { return m_playingAgileCount; }
    static int FinishedAgileCount() { return m_finishedAgileCount; }
    // The animated parts: left, right, top, mid, bottom.
    static std::array<UIAgileObject*, 5> Parts();
    // A child of the screen object by name at any depth (logged once when missing).
    static engine::Transform* Find(const std::string& name);
    // Destroys the screen object and forgets everything (a new run; tests).
    static void Reset();
    // Runs the game application's newest held-back callback when the HUD unlocks while shown;
    // the shell installs it.
    static inline void (*execUpExceptFlow)() = nullptr;

    // Page transforms.
    static inline engine::Ref<engine::Transform> shopBoard, leaderBoard, mainBoard, teamBoard, settingBoard;
    // Where rewards land and where the resource flights start; taken once after the first show
    // and again after a size change of the screen.
    static inline engine::Vector3 progressFlyPos = engine::Vector3::zero();
    static inline engine::Vector3 coinPos = engine::Vector3::zero();
    static inline engine::Vector3 heartPos = engine::Vector3::zero();
    static inline engine::Vector3 moneyPos = engine::Vector3::zero();
    static inline engine::Vector3 itemPos = engine::Vector3::zero();

    // Main board children that other parts use (the post-game flow, the reward window).
    static inline engine::Ref<engine::GameObject> heartIcon, moneyIcon, coinIcon;
    static inline engine::Ref<engine::Button> coinBtn, startBtn, buildBtn;
    static inline engine::Ref<engine::Text> m_heartCountText, m_moneyText, m_coinText, m_heartTimeText;
    static inline engine::Ref<engine::Transform> m_resourceStart, m_buildProgressText;
    // The collect-element title bar once it is attached (a window of the state: a disposed state
    // leaves the handle null, which reads as not attached).
    static inline engine::Ref<engine::GameObject> m_UICollectElementTitle;

private:
    static void ShowPart(UIAgileObject* part, const char* agile, bool scaleTest);
    static void HidePart(UIAgileObject* part, const char* agile, bool setScale);
    // A show or hide still counting its animations ends now: parts set to its end scale, its
    // callback run once (the other interrupting it).
    static void FinishPending();
    static void CompleteShow();
    static void CompleteHide();
    static void InitPos();
    static void CapturePositions();
    static void CaptureStalePositions();
    static void OnArriveMainPage();
    static void PopNextOrTutorial();
    static void ResetMainBoard();

    static inline HudState hudState = HudState::Noane;
    static inline bool isCreate = false;
    static inline bool m_lockEvent = false;
    static inline int m_playingAgileCount = 0;
    static inline int m_finishedAgileCount = 0;
    // Which kind of play the counters belong to, and a generation that makes a completion of an
    // interrupted play count for nothing.
    static inline HudState s_counting = HudState::Noane;
    static inline int s_generation = 0;
    static inline std::function<void()> m_onShowOver;
    static inline std::function<void()> m_onHideOver;
    static inline bool firstShow = true;
    static inline bool initedPos = false;
    static inline bool s_ownsPageView = false;
    static inline int s_refreshData = 0;
    static inline int s_arrivals = 0;
    static inline std::int64_t s_resizeListener = -1;
    static inline bool s_positionsStale = false;
    static inline engine::Ref<engine::GameObject> m_hud;
    static inline engine::Ref<UIAgileObject> m_top, m_left, m_right, m_mid, m_bottom;
    static inline engine::Ref<engine::Transform> m_content, m_roomTrans;
    static inline engine::Ref<PageSelector> m_pageSelector;
    static inline engine::Ref<engine::Scrollbar> slideBar;
    static inline engine::Ref<engine::GameObject> lockObj;
    static inline std::vector<std::string> s_missing;
    // Show and hide callbacks of the reward link, run on the next frame.
    static inline std::vector<std::function<void()>> s_nextFrame;
    static inline int s_frame = 0;
    static inline int s_callbackFrame = 0;

    friend struct HudMainBoard;
};

// The pages are nested in the HUD; their definitions come with the HUD.
#include "hud/pages/HudLeaderBoard.h"
#include "hud/pages/HudShopBoard.h"
#include "hud/pages/HudTeamBoard.h"
#include "hud/pages/SettingBoard.h"
