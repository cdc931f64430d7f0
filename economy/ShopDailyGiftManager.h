#pragma once
// The shop's free daily gift: inactive on this build.

#include "services/GameSingleton.h"

class ShopDailyGiftManager : public GameSingleton<ShopDailyGiftManager> {
public:
    static constexpr const char* kClassName = "ShopDailyGiftManager";
    bool isActive = false;
    void DetectActive() { isActive = false; }
    bool ClaimedToday() const { return false; }
    bool PopGiftItemFirst() const { return false; }
};
