#pragma once
// The subscription: nobody is subscribed on this build, so no daily reward is due.

#include "services/GameSingleton.h"

class SubscribeManager : public GameSingleton<SubscribeManager> {
public:
    static constexpr const char* kClassName = "SubscribeManager";
    bool m_isActive = false;
    bool isSubscribed = false;
    bool NeedSendDailyReward = false;
    void DetectActive() { m_isActive = false; }
    bool NeedPopTipWindow() const { return false; }
    // Grants today's subscriber reward; nobody is subscribed on this build, so it only clears
    // the flag.
    void SendDailyReward() { NeedSendDailyReward = false; }
};
