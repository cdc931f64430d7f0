#pragma once
// Small windows of the shell: too few coins, every stage finished, the simulated ad (a text, and
// a callback once it closes) and the bundle download progress. Each closes through the window
// manager's top pop-up.

#include <functional>
#include <string>

#include "framework/bundles/GameBundleManager.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The player lacks coins: close, or play a level to earn some.
class UINotEnoughCoins final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UINotEnoughCoins";

protected:
    void OnCreate() override;
    void OnBackKey() override;

private:
    engine::Button* underBtn = nullptr;
    engine::Button* btnPlay = nullptr;
    engine::Button* btnClose = nullptr;
};

// Every released stage is played: names the day new ones come. Shown at most once a day by the
// map's pop-up queue.
class UIFinishAllStage final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIFinishAllStage";
    // The next release day as "MMM dd"; once the schedule's next step lies in the past, the
    // Friday after next.
    static std::string GetUpdateTime();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;

private:
    engine::Button* m_btnClose = nullptr;
    engine::Button* m_btnGo = nullptr;
    engine::Text* m_tip = nullptr;
};

// A stand-in ad: shows a message and reports back once when it hides.
class UIMockADS final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIMockADS";
    // Keeps the callback, shows the text in "MockMsg" and shows the window.
    void MockADS(const std::string& text, std::function<void()> callback);

protected:
    void OnCreate() override;
    void OnPreHide() override;

private:
    std::function<void()> m_callback;
};

// Download progress of asset bundles, fed by the bundle manager's progress event.
class UIPreloadInfo final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIPreloadInfo";
    // Only downloads count: other requests are ignored.
    void OnProgressChange(GameBundleManager::IBundleRequestState& request, float total);

    engine::Image* imageProcessCurrent = nullptr;
    engine::Image* imageProcessTotal = nullptr;
    engine::Text* textProcess = nullptr;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnDestroy() override;

private:
    engine::Button* buttonOk = nullptr;
    engine::Event<GameBundleManager::IBundleRequestState&, float>::ListenerId m_progressListener = 0;
};
