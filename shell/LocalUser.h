#pragma once
// The player's progress and balances on the preference store: the reached stage, coins, money
// and whether every stage is finished. Additions saturate at the type's maximum; counts below
// 1 add nothing.

#include <string_view>

#include "shell/FtueManager.h"

class LocalUser {
public:
    static int AvailabeStage();
    // Stores the reached stage and tells the game ("ON_STAGE_NUMBER_CHANGE").
    static void SetAvailabeStage(int stage);
    static int UserCoin();
    static int UserMoney();
    static void AddCoin(int count, std::string_view source, bool refresh = true);
    static void AddMoney(int count, std::string_view source);
    // Spends money: false, with nothing spent, for a shortfall or a negative amount.
    static bool UseMoney(int count, std::string_view source);
    static bool FinishAllStage();
    static void CompleteAllStage();
    static bool FinishAllRoom() { return false; }
    static void LogStageSection() {}
    static void LogFinishedChapterPlayStageCount() {}
    // Wins in a row.
    static inline int passOnceTimeCount = 0;
};

// Steps of the player's first session, each tracked once per install.
class OnceStepTracker {
public:
    static void Track(std::string_view step);
};
