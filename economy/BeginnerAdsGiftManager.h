#pragma once
// The beginner's ad gift offer: inactive on this build.

#include "services/GameSingleton.h"

class BeginnerAdsGiftManager : public GameSingleton<BeginnerAdsGiftManager> {
public:
    static constexpr const char* kClassName = "BeginnerAdsGiftManager";
    bool m_isActive = false;
    void DetectActive() { m_isActive = false; }
};
