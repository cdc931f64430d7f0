#include "tools/ui_demo/DemoWindows.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/ui/Controls.h"

namespace ui_demo {

void Emit(engine::Json event) {
    engine::Json line = engine::Json::object();
    line["frame"] = engine::Time::frameCount();
    line["time"] = engine::Time::time();
    for (auto it = event.begin(); it != event.end(); ++it) line[it.key()] = it.value();
    std::printf("%s\n", line.dump().c_str());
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
        AddClickEvent(button, [this, name] {
            Emit({{"click", "accepted"}, {"window", Name()}, {"button", name}});
            // One button fails on purpose, so that a run shows how a failing action is reported.
            if (name == "No") throw std::runtime_error("the demo's No button fails on purpose");
        });
    }
}

}  // namespace ui_demo
