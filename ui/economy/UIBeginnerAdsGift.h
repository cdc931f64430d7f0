#pragma once
// The beginner ad gift window: a gift box behind three locks, one opened by each rewarded ad the
// player watches; the third ad grants the gift (BeginnerAdsGiftManager). It shows the stages left
// before the offer ends, the progress bar and the ad button, in a red look from reached stage 12
// on and a blue one before. Opened from the HUD's button; the map makes it once the offer's
// bundle is in.
//
// A lock opens with its clip and effect only when an ad's answer raised the progress: an answer
// that arrives once the gift is complete changes nothing, so it must not play an open lock again.
// While an ad of the window is awaited, further presses of the ad button are ignored.

#include <array>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Animation;
class Image;
class Text;
}  // namespace engine

class UIBeginnerAdsGift final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBeginnerAdsGift";
    // The offer's bundle: the map loads it while the offer is active.
    static constexpr const char* kBundle = "ui/ui_beginneradsgift";
    static constexpr const char* kLockIdleClip = "AniUIBeginnerAdsGift_LockIdle";
    static constexpr const char* kUnlockClip = "AniUIBeginnerAdsGift_Unlock";
    static constexpr const char* kUnlockEffect = "UIEffect_BeginnerAdsGift_Unlock";

    // Registers the window with the current window manager once the offer's bundle is loaded and
    // its template is there, so the HUD's button finds it by name; nothing otherwise.
    static UIBeginnerAdsGift* Prepare();

    // The locks, the progress bar and its text, and the ad button's text, from the progress.
    void Refresh();
    // The sprites and the tip's colour of the red or the normal look.
    void RefreshColor();
    // Shows a rewarded ad (or the waiting toast when none is ready); its answer counts it.
    void OnClickAds();
    // The confirm-quit board in place of the main board, and back.
    void ShowConfirmBoard();
    void HideConfirmBoard();
    void OnBackKey() override;

    bool IsConfirm() const { return m_isConfirm; }
    // An ad of the window was shown and has not answered yet.
    bool AwaitingAd() const { return m_awaitingAd; }

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    struct Lock {
        engine::Ref<engine::Animation> anim;
        engine::Ref<engine::GameObject> lock1, lock, boxLock, unlock1, unlock2, unlock3;
    };
    void OnAdAnswered();
    void PlayUnlock(int index);

    std::array<Lock, 3> m_locks;
    engine::Ref<engine::GameObject> m_mainBoard;
    engine::Ref<engine::GameObject> m_confirmBoard;
    bool m_isConfirm = false;
    bool m_awaitingAd = false;
    // Lets an ad answer that arrives after the window is gone do nothing.
    std::shared_ptr<UIBeginnerAdsGift*> m_alive = std::make_shared<UIBeginnerAdsGift*>(this);
};
