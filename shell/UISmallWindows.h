#pragma once
// Small windows of the shell: the simulated ad (a text, and a callback once it closes) and the
// bundle download progress. Each closes through the window manager's top pop-up.

#include <functional>
#include <string>

#include "framework/bundles/GameBundleManager.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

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
