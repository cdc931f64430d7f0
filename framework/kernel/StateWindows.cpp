/*
 * Asks the installed host about the windows a state recorded by name, and hooks a companion set
 * into states constructed after Install.
 */
#include "framework/kernel/StateWindows.h"

void StateUI::SetWindowHost(WindowHost* host) { s_host = host; }
StateUI::WindowHost* StateUI::GetWindowHost() { return s_host; }

bool StateUI::NoActivedUI() const {
    if (!s_host) return true;
    // A recorded name can outlive its window, so HasLoad is asked before IsActive.
    return std::none_of(m_uilist.begin(), m_uilist.end(),
                        [](const std::string& name) { return s_host->HasLoad(name) && s_host->IsActive(name); });
}

void StateUI::Dispose() {
    if (s_host) {
        // Copy first: destroying a window may make the manager call back into this state.
        const std::set<std::string> names = m_uilist;
        for (const auto& name : names)
            if (s_host->HasLoad(name)) s_host->DestoryWindow(name);
    }
    // The record is emptied even when no host is installed.
    m_uilist.clear();
}

void StateCompanionSet::Install() {
    State::SetCompanionFactory([](State&) { return std::make_unique<StateCompanionSet>(); });
}
