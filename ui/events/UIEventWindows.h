#pragma once
// The live events' windows as this build has them. The map HUD's event buttons open them as
// pop-ups with no data; until each event comes, its window shows the event's title and closes on
// its close button and the back key. The battle pass window remembers that its level-up effect
// is due (the post-game chain asks for it before it pops the window).
//
// The collect-element event's title bar sits on the HUD's main board: it fills itself from the
// last shown progress and plays its progress gain; without the event there is nothing to show, so
// the gain calls back at once.

#include <functional>

#include "presentation/windows/UIWindowManager.h"

// What the placeholder windows share: the close button ("ButtonClose") and the back key close
// the pop-up.
class UIEventPlaceholderWindow : public UIWindowManager::UIWindow {
protected:
    void OnCreate() override;
    void OnBackKey() override;
};

class UIBattlePass final : public UIEventPlaceholderWindow {
public:
    static constexpr const char* kClassName = "UIBattlePass";
    // The next show plays the level-up effect.
    void SetLevelUpEffect() { m_levelUpEffect = true; }
    bool LevelUpEffectDue() const { return m_levelUpEffect; }
    // Shows that played the level-up effect.
    int LevelUpShows() const { return m_levelUpShows; }

protected:
    void OnPreShow() override;

private:
    bool m_levelUpEffect = false;
    int m_levelUpShows = 0;
};

class UICollectElementTitle final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UICollectElementTitle";
    // Fills the bar from the last shown progress (nothing is shown on this build).
    void PreShow() {}
    // Plays the bar's progress gain, then calls `onFinished`: at once, since nothing waits.
    void ShowEffect(std::function<void()> onFinished) {
        if (onFinished) onFinished();
    }
};
