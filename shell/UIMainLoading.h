#pragma once
// The boot loading screen: the full-screen picture with the logo and a progress bar that covers
// the game from the first frame until the start state has loaded. It is not a window of the
// window manager (there is none yet when it first shows) but a plain object driving the scene
// object "UIMainLoading" under "UI". Once its minimum time has passed (game clock) and its end
// condition holds, it runs its completion action, hides the logo and the bar, fades the picture
// out, runs its hide-over action and deactivates itself. The start state destroys it when it unloads.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class UIMainLoading {
public:
    static constexpr const char* kTag = "UIMainLoading";
    static constexpr float kMinDuration = 1.0f;

    UIMainLoading();
    ~UIMainLoading();
    UIMainLoading(const UIMainLoading&) = delete;
    UIMainLoading& operator=(const UIMainLoading&) = delete;

    // The one screen; the first one made becomes it (and is owned by the class until Destory).
    static UIMainLoading* Instance() { return s_instance; }
    // Makes the screen as the game's start does: a new object that becomes the instance.
    static UIMainLoading* Create();
    bool IsShow() const { return isShow; }

    void Init();
    UIMainLoading& SetDuration(float duration);
    UIMainLoading& SetCondition(std::function<bool()> endCondition);
    UIMainLoading& OnStart(std::function<void()> callback);
    UIMainLoading& OnComplete(std::function<void()> callback);
    UIMainLoading& OnHide(std::function<void()> callback);
    void ShowLoading() { Show(); }
    void Show();
    void SetProcess(float progress);
    void OnUpdate();
    // Clears the instance, destroys the scene object and this screen.
    void Destory();

    float EndTime() const { return m_endTime; }
    engine::Transform* transform() const { return m_transform.get(); }
    const std::string& ProgressText() const { return m_progressTextValue; }

private:
    void StartHide();
    void HideOverlays();
    void FinishHide();
    template <class T>
    T* Child(const char* name);

    static inline UIMainLoading* s_instance = nullptr;

    engine::Ref<engine::Transform> m_transform;
    engine::Ref<engine::Transform> m_loadingBg;
    engine::Ref<engine::Transform> m_logo;
    std::function<void()> m_onComplete1;
    std::function<bool()> m_endCondition;
    std::function<void()> m_onStart;
    std::function<void()> m_onHideOver;
    float m_endTime = 0.0f;
    bool isShow = true;
    bool m_hiding = false;
    engine::Ref<engine::Image> m_progressBg;
    engine::Ref<engine::Image> m_progress;
    engine::Ref<engine::Text> m_textProgress;
    std::string m_progressTextValue;
};
