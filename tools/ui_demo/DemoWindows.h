#pragma once
// The demo's windows and its event log: one JSON line per window state change, hook call, click
// and sound asked for, each with the frame and the game time.

#include <cstdio>
#include <string>

#include "engine/json/Json.h"
#include "presentation/windows/NumberDrawer.h"
#include "presentation/windows/PageView.h"
#include "presentation/windows/TextMeshWriterEffect.h"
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

// The widgets: a five-page view over a tab bar, wired as the map HUD wires them (a page change
// moves the tab bar, a tab click asks the tab bar and then turns the view), a digit row, a counted
// score and a typed line.
struct UIDemoWidgets final : DemoWindow {
    static constexpr const char* kClassName = "UIDemoWidgets";

    PageView* View() const;
    PageSelector* Tabs() const;
    NumberDrawer* Digits() const;
    engine::TextGraphic* Score() const;
    TextMeshWriterEffect* Writer() const;
    // The tab bar's answer to a click on tab `index`; an accepted click turns the view.
    bool ClickTab(int index);

protected:
    void OnCreate() override;
    void OnShowOver() override;
};

}  // namespace ui_demo
