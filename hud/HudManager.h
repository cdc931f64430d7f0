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

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "presentation/windows/PageView.h"

class HudManager {
public:
    enum class HudState { Noane = 0, Show = 1, Hide = 2 };

    static constexpr const char* kTemplate = "HUDVertical";
    static constexpr const char* kStartButton = "ButtonStart";
    static constexpr const char* kStartText = "StartText";

    // The HUD's shop page (hud/HudShopBoard.h).
    class HudShopBoard;

    // Re-evaluates the event buttons; this HUD has none yet, so it only counts the calls.
    static void RefreshData() { ++s_refreshData; }
    static int RefreshDataCalls() { return s_refreshData; }

    static inline int rewardMoney = 0;
    static inline int rewardCoin = 0;
    static void SetGameWinReward(int money, int coin) {
        rewardMoney = money;
        rewardCoin = coin;
    }

    // Builds the screen object once (the first map load); hidden until Show. A missing template
    // or child is logged and the HUD works without it.
    static void Create();
    static bool IsCreate() { return s_isCreate; }
    static void Show();
    // Hides the HUD and runs the callback (none for no callback).
    static void Hide(const std::function<void()>& onHide);
    // The per-frame tick: the arrival on the main page once the loading window has hidden.
    static void Update();
    static void LockEvent() { s_locked = true; }
    static void UnLockEvent() { s_locked = false; }
    static bool IsLocked() { return s_locked; }
    // True while the HUD is in its shown state.
    static bool IsAcitve() { return s_hudState == HudState::Show; }
    // No level reward flies into this HUD.
    static bool NeedPlayGameWinEffect() { return false; }
    // Around a map pop-up: the post-game effect flow pauses while it is up; when it closes and
    // the HUD is shown, the next map pop-up opens when one may.
    static void OnPopWindow() {}
    static void OnClosePopWindow();

    // Refreshes the start button's title from the current stage number.
    static void OnStageChange();
    static HudState GetHudState() { return s_hudState; }
    // The HUD's paged main view (found on "HUDUIWindow" when the HUD is made); null while the HUD
    // has none.
    static PageView* pageView() { return PageView::HudPageView(); }
    static engine::Button* StartButton();
    static std::string StartTitle();
    // How many times the HUD arrived on its main page.
    static int Arrivals() { return s_arrivals; }
    // Destroys the screen object and forgets everything (a new run; tests).
    static void Reset();

private:
    static void OnArriveMainPage();

    static inline HudState s_hudState = HudState::Noane;
    static inline bool s_isCreate = false;
    static inline bool s_locked = false;
    static inline bool s_waitArrive = false;
    static inline int s_arrivals = 0;
    static inline int s_refreshData = 0;
    static inline engine::Ref<engine::GameObject> m_hud;
    static inline engine::Ref<engine::Button> startBtn;
    static inline engine::Ref<engine::Text> m_startText;
};

// The shop page is nested in the HUD; its definition comes with the HUD.
#include "hud/HudShopBoard.h"
