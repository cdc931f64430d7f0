#pragma once
// The red-dot reminders of the HUD's buttons: none is shown on this build.
#include "services/GameSingleton.h"
class RemindDotManager : public GameSingleton<RemindDotManager> {
public:
    static constexpr const char* kClassName = "RemindDotManager";
};
