#pragma once
// The window that covers the screen while the game changes between the map and a level. The
// state being loaded uses it as a barrier: the old state unloads once the window is fully shown
// (its show-over action), the new state completes only after the window has been up for its
// minimum time (EndShow), and the window hides by itself when the new state says so (its
// auto-hide condition), after which its hide-over action starts the new screen. It shows one of
// six tips in turn and, while bundles come from the network, a per-bundle download report.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "presentation/windows/UIWindowManager.h"

class UILoading final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UILoading";
    static constexpr int kTipCount = 6;
    static constexpr float kMinDuration = 1.0f;

    UILoading& SetDuration(float duration);
    UILoading& OnShowOver(std::function<void()> onShowOver);
    UILoading& OnHideOver(std::function<void()> onHideOver);
    UILoading& AutoHideCondition(std::function<bool()> condition);
    void ShowLoading();
    void HideLoading();
    bool EndShow() const;

    float Duration() const { return m_duration; }
    int NextTip() const { return m_random; }
    engine::Transform* CurrentTip() const { return currentTipObj.get(); }
    int CurrentTipIndex() const;
    bool NeedHide() const { return m_needHide; }
    std::string LoadingText() const;

    ~UILoading() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;
    void OnHideOver() override;
    void OnUpdate() override;

public:
    // The bundle manager's progress event while the window shows.
    void OnProgress(GameBundleManager::IBundleRequestState& request, float totalProgress);

private:
    void StopListening();
    static bool AnimatesTips();
    // Plays the animation on the current tip and on the loading text.
    void PlayOnTipAndText(const std::string& agileName);

    std::array<engine::Ref<engine::Transform>, kTipCount> m_tipsGroup;
    engine::Ref<engine::Text> m_loadingTip;
    engine::Ref<engine::Button> m_helpBtn;
    std::function<void()> m_onShowOver;
    std::function<void()> m_onHideOver;
    std::function<bool()> m_autoHideCondition;
    bool m_needHide = false;
    bool m_showProgress = false;
    float m_showTime = 0.0f;
    float m_duration = 0.0f;
    int m_random = 0;
    engine::Ref<engine::Transform> currentTipObj;
    std::uint64_t m_progressListener = 0;
};
