/*
 * Logs what the demo's windows do as JSON lines and wires their buttons so that clicks show up in
 * that log. Each lifecycle hook goes through Hook to Emit, which stamps the frame and the game
 * time. The widget window joins its page view and tab bar in both directions: an accepted tab
 * click turns the view, and the view's page change moves the bar. Its parts are looked up by child
 * name on each use, so callers have to handle null.
 */
#include "tools/ui_demo/DemoWindows.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/ui/Controls.h"

namespace ui_demo {

void Emit(engine::Json event) {
    engine::Json line = engine::Json::object();
    line["frame"] = engine::Time::frameCount();
    line["time"] = engine::Time::time();
    // The event's own keys are copied after the stamps, so an event that brings its own "time"
    // replaces the one set above.
    for (auto it = event.begin(); it != event.end(); ++it) line[it.key()] = it.value();
    std::printf("%s\n", line.dump().c_str());
    // Flushing per line lets a reader on a pipe follow the run, and keeps the log up to the last
    // event if the process dies.
    std::fflush(stdout);
}

void DemoWindow::Hook(const char* hook) {
    Emit({{"window", Name()}, {"hook", hook}, {"ShowMode", UIWindowManager::ModeName(ShowMode())}, {"HideMode", UIWindowManager::ModeName(HideMode())}});
}

void DemoWindow::OnCreate() {
    Hook("OnCreate");
    WireButtons();
}

void DemoWindow::WireButtons() {
    for (engine::Button* button : transform()->gameObject()->GetComponentsInChildren<engine::Button>(true)) {
        const std::string name = button->gameObject()->name();
        // The name is captured by value because the action runs long after this loop has ended.
        AddClickEvent(button, [this, name] {
            Emit({{"click", "accepted"}, {"window", Name()}, {"button", name}});
            // One button fails on purpose, so that a run shows how a failing action is reported.
            if (name == "No") throw std::runtime_error("the demo's No button fails on purpose");
        });
    }
}

template <class T>
T* Below(const UIWindowManager::UIWindow& w, const char* name) {
    engine::Transform* t = w.transform() ? w.transform()->Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

PageView* UIDemoWidgets::View() const { return Below<PageView>(*this, "HUDUIWindow"); }
PageSelector* UIDemoWidgets::Tabs() const { return Below<PageSelector>(*this, "BottomGroup"); }
NumberDrawer* UIDemoWidgets::Digits() const { return Below<NumberDrawer>(*this, "Digits"); }
engine::TextGraphic* UIDemoWidgets::Score() const { return Below<engine::TextGraphic>(*this, "Score"); }
TextMeshWriterEffect* UIDemoWidgets::Writer() const { return Below<TextMeshWriterEffect>(*this, "Typed"); }

bool UIDemoWidgets::ClickTab(int index) {
    PageSelector* tabs = Tabs();
    const bool accepted = tabs && tabs->CanClickBtn(index);
    Emit({{"tab", index}, {"accepted", accepted}});
    if (accepted)
        if (PageView* view = View()) view->pageTo(index);
    return accepted;
}

void UIDemoWidgets::OnCreate() {
    Hook("OnCreate");
    PageView* view = View();
    PageSelector* tabs = Tabs();
    if (!view || !tabs) return;
    PageView::SetHudPageView(view);
    view->onPageChange = [this](int page) {
        Emit({{"page", page}});
        if (PageSelector* bar = Tabs()) {
            bar->curIndex = page;
            bar->StartMove();
        }
    };
    // Page 2 is the middle of the five, counted from 0. The view and the bar are given the same
    // start, so they agree before the first page change.
    view->curIndex = 2;
    view->SetDefaultIndex(2);
    tabs->curIndex = 2;
    tabs->Init();
    for (int i = 0; i < PageSelector::kButtonCount; ++i)
        if (engine::Button* button = tabs->buttons[static_cast<std::size_t>(i)].button.get())
            AddClickEvent(button, [this, i] { ClickTab(i); });
}

void UIDemoWidgets::OnShowOver() {
    Hook("OnShowOver");
    // The view has laid out its pages by now: it starts on the current page.
    if (PageView* view = View())
        if (engine::ScrollRect* scroll = view->Scroll()) scroll->SetHorizontalNormalizedPosition(view->TargetHorizontal());
}

}  // namespace ui_demo
