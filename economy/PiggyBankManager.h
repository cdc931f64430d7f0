#pragma once
// The piggy bank offer: inactive on this build, so its tip windows never pop.

#include "services/GameSingleton.h"

class PiggyBankManager : public GameSingleton<PiggyBankManager> {
public:
    static constexpr const char* kClassName = "PiggyBankManager";
    bool m_isActive = false;
    void DetectActive() { m_isActive = false; }
    bool NeedPopTipWindow() const { return false; }
    bool NeedPopFullTipWindow() const { return false; }
};
