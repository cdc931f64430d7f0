#pragma once
// The time-limited gift packages: no package is configured on this build; the days the player was away are kept for the come-back packages.

#include "framework/kernel/MessageCenter.h"
#include "services/GameSingleton.h"

class VolatileGiftManager : public GameSingleton<VolatileGiftManager> {
public:
    static constexpr const char* kClassName = "VolatileGiftManager";
    bool m_isActive = false;
    bool m_isInit = false;
    void InitData() { m_isInit = true; }
    // Chooses the active package (none is configured) and says so on the bus.
    void RefreshGiftPackage() { MessageCenter::SendMessage("ON_VOLATILE_GIFT_REFRESH", {}); }
    void SetUserLeaveDays(int days) { m_leaveDays = days > 0 ? days : 0; }
    int UserLeaveDays() const { return m_leaveDays; }

private:
    int m_leaveDays = 0;
};
