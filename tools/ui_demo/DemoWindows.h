#pragma once
// The demo's windows and its event log: one JSON line per window state change, hook call, click
// and sound asked for, each with the frame and the game time.

#include <cstdio>
#include <string>

#include "engine/json/Json.h"
#include "presentation/windows/UIWindowManager.h"

namespace ui_demo {

// Writes one event as a JSON line on standard output.
void Emit(engine::Json event);

class DemoWindow : public UIWindowManager::UIWindow {
public:
    void BeforeCreate() override { Hook("BeforeCreate"); }
    void OnBackKey() override {
        Hook("OnBackKey");
        UIWindowManager::ClosePop();
    }

protected:
    void OnCreate() override;
    void OnPreShow() override { Hook("OnPreShow"); }
    void OnShowOver() override { Hook("OnShowOver"); }
    void OnPreHide() override { Hook("OnPreHide"); }
    void OnHideOver() override { Hook("OnHideOver"); }
    void OnIdleOver() override { Hook("OnIdleOver"); }
    void OnWindowShowOver() override { Hook("OnWindowShowOver"); }
    void OnWindowHideOver() override { Hook("OnWindowHideOver"); }
    void OnDestroy() override { Hook("OnDestroy"); }
    void Hook(const char* hook);
    // Every button below the window gets a click action that logs the click as accepted.
    void WireButtons();
};

struct UIDemoPanel final : DemoWindow {
    static constexpr const char* kClassName = "UIDemoPanel";
};
struct UIDemoDialog final : DemoWindow {
    static constexpr const char* kClassName = "UIDemoDialog";
};
struct UIDemoConfirm final : DemoWindow {
    static constexpr const char* kClassName = "UIDemoConfirm";
};

}  // namespace ui_demo
