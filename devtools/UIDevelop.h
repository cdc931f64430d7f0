#pragma once
// The developer panel as the map opens it: the key Q of a develop run pops it on the map, and a
// second Q (or its close button, or the back key) closes it. It shows the player's purchase
// total and the stage data version; the panel's tools (balances, progress, event switches, test
// ads) are not on this build yet.

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Text;
}

class UIDevelop final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIDevelop";

    // What the map's Q key does: closes the top pop-up while the panel is up, else pops the
    // panel through the current state's windows.
    static void Toggle();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;

private:
    engine::Text* CountText(const char* parent);

    engine::Text* m_purchaseCount = nullptr;
    engine::Text* m_dataVersion = nullptr;
};
