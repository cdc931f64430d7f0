#pragma once
// The resource bar: a small window with the player's money (drawn as diamonds), hearts with their
// refill time and coins, for screens that cover the HUD's own counters. The build window puts it
// over its progress board and flies the coins it spends out of it. It is display only: its
// buttons have no actions.
//
// The counters follow the bus while the bar is shown: money and coins count to the balance when
// they change. A coin flight (PlayUseCoin) takes pooled copies of "Effect_CoinFly" from the coin
// icon to a point in the room, one every 0.2 s; the counter steps down by one as each coin leaves
// (the balance is already lowered), so it ends at the balance, and the caller's callback runs when
// the first coin lands. At most kMaxUseCoins coins fly; a larger count flies that many, logged,
// and the counter still ends at the balance.
//
// Diamonds fly into the bar (PlayDiamondToPanel) for the reward flow's panel mode: the first
// flight shows the bar with every part, a pooled copy of "DiamondFly" flies from the pressed
// button to the money icon while a pooled "CountFly" shows the amount at the button, and the
// caller's completion runs at the landing. `showCount` counts the flights that hold the bar up:
// 0.65 s after a landing it drops by one, and the bar hides when the last one is gone. Without
// the bar's window the flight completes at once.

#include <functional>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class UIResPanel final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIResPanel";
    static constexpr const char* kCoinTemplate = "Effect_CoinFly";
    static constexpr const char* kCoinAgile = "UIEffect_UseCoinFly";
    static constexpr const char* kCoinStartTrigger = "UI_ItemToButton";
    static constexpr const char* kCoinSound = "sound_coin_use";
    static constexpr const char* kLandingEffect = "UIEffect_CollectTarget";
    // The window that holds the landing effects of a coin flight.
    static constexpr const char* kEffectParentWindow = "UIBuild";
    static constexpr float kCoinSpacing = 0.2f;
    static constexpr int kMaxUseCoins = 50;
    static constexpr const char* kDiamondAgile = "UIEffect_DiamondFlyToPanel";
    static constexpr const char* kCountAgile = "RewardIdleAnim";
    static constexpr const char* kLandTrigger = "ItemFly_Icon";
    static constexpr float kHideDelay = 0.65f;

    // Flies the presented reward's diamonds from `from` into the bar of the current state, shown
    // under `panelParent` while flights hold it.
    static void PlayDiamondToPanel(engine::Transform* panelParent, engine::Transform* from, std::function<void()> onComplete);
    // Diamond flights asked for since the last reset (tests).
    static int Flights() { return s_flights; }
    static void Reset() { s_flights = 0; }
    // Flights that keep the bar shown.
    int showCount = 0;

    // Sets the four parts active as asked, moves the bar under `parent` (keeping its local
    // placement) when it is elsewhere, and shows the window.
    void ShowPanel(bool showMoney, bool showHeart, bool showCoin, bool showBG, engine::Transform* parent);
    // Moves the bar back under the interface's normal layer and hides the window.
    void HidePanel();
    // Flies `count` coins from the coin icon to the world point; onAllComplete runs once, when
    // the first coin lands. A count below 1 plays nothing and calls nothing.
    void PlayUseCoin(float toX, float toY, float toZ, int count, std::function<void()> onAllComplete);

    engine::Text* textCoinCount = nullptr;
    engine::Text* textMoneyCount = nullptr;
    engine::Button* buttonMoney = nullptr;
    engine::Button* buttonHeart = nullptr;
    engine::Button* buttonCoin = nullptr;
    engine::Image* imageBG = nullptr;
    engine::Image* imageCoinIcon = nullptr;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnHideOver() override;
    void OnUpdate() override;

private:
    void PlayDiamond(engine::Transform* panelParent, engine::Transform* from, std::function<void()> onComplete);
    void OnMoneyChange();
    void OnCoinChange();
    void SetCoinText(int value);

    engine::Image* imageMoneyIcon = nullptr;
    engine::Image* imageHeartIcon = nullptr;
    engine::Text* textHeartCount = nullptr;
    engine::Image* infiniteImg = nullptr;
    engine::Text* textHeartTime = nullptr;
    engine::Text* textHeartFull = nullptr;
    engine::GameObject* countFly = nullptr;
    engine::GameObject* diamondFly = nullptr;
    engine::GameObject* coinFly = nullptr;
    bool m_listening = false;
    static inline int s_flights = 0;
};
