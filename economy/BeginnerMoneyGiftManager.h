#pragma once
// The beginner's money gift offer: inactive on this build, so it never pops.

#include "services/GameSingleton.h"

class BeginnerMoneyGiftManager : public GameSingleton<BeginnerMoneyGiftManager> {
public:
    static constexpr const char* kClassName = "BeginnerMoneyGiftManager";
    bool m_isActive = false;
    void DetectActive() { m_isActive = false; }
    bool NeedPop() const { return false; }
    void Update() {}
};
