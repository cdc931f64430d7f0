#pragma once
// What the economy asks of the level that is being played: the shop stops the time-reward clock
// while it is up, and a subscription bought in a level adds its steps. The level's controller
// and its state stand floors above the economy, so the shell installs these operations at start
// (InstallModelLinks); a program without a level (a model test, a tool) leaves them empty: no
// level is in play and each call does nothing.
//
// Plain function pointers, as in HudLink, so an installation can never be undone by the order in
// which statics are made.

#include "framework/settings/records/MatchConfig.h"

class LevelLink {
public:
    LevelLink() = delete;

    // The current state is the level's state.
    static bool InLevel() { return s_inLevel ? s_inLevel() : false; }
    // GameLogic::PauseRewardTime and ResumeRewardTime of the level in play, when there is one.
    static void PauseRewardTime() {
        if (s_pauseRewardTime) s_pauseRewardTime();
    }
    static void ResumeRewardTime() {
        if (s_resumeRewardTime) s_resumeRewardTime();
    }
    // GameLogic::AddStepExtras of the level in play; false when no level is in play.
    static bool AddStepExtras(const AddStepConfig& config, bool byAds, bool byItem, bool bySubscribe) {
        return s_addStepExtras ? s_addStepExtras(config, byAds, byItem, bySubscribe) : false;
    }

    struct Operations {
        bool (*inLevel)() = nullptr;
        void (*pauseRewardTime)() = nullptr;
        void (*resumeRewardTime)() = nullptr;
        bool (*addStepExtras)(const AddStepConfig&, bool, bool, bool) = nullptr;
    };
    static void Install(const Operations& operations) {
        s_inLevel = operations.inLevel;
        s_pauseRewardTime = operations.pauseRewardTime;
        s_resumeRewardTime = operations.resumeRewardTime;
        s_addStepExtras = operations.addStepExtras;
    }

private:
    static inline bool (*s_inLevel)() = nullptr;
    static inline void (*s_pauseRewardTime)() = nullptr;
    static inline void (*s_resumeRewardTime)() = nullptr;
    static inline bool (*s_addStepExtras)(const AddStepConfig&, bool, bool, bool) = nullptr;
};
