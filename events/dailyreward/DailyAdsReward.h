#pragma once
// The daily ad gift: once a calendar day the player may watch a rewarded video for 50 money, one
// extra heart and a pre-game booster drawn when the offer shows. The map pops the offer from the
// reached stage 5 on, again each time the reached stage has grown by six since it last showed,
// until the gift has been taken that day (GlobalVars::NeedPopUIDailyReward); the map's first
// entry of a day clears both marks.
//
// "GetDailyReward" says the gift was taken today; it is written in one batch with the gift, so a
// gift cut short by a kill is still due at the next run and pays once.

#include "engine/json/Json.h"
#include "framework/settings/records/GameEnums.h"

class DailyAdsReward {
public:
    DailyAdsReward() = delete;

    static constexpr const char* kTag = "DailyAdsReward";
    static constexpr const char* kTakenKey = "GetDailyReward";
    static constexpr const char* kLastPopKey = "LastPopDailyRewardStage";
    static constexpr const char* kPlacement = "DailyAds";
    static constexpr const char* kRewardSource = "DailyAds";
    static constexpr int kMoney = 50;

    // A booster from the engine's global generator: 1 to 99, a third each to the rainbow, the
    // bomb and the line.
    static GameItem DrawBooster();
    static GameItem BoosterOf(int roll);

    // The offer showed at the reached stage.
    static void OnShown(int reachedStage);
    static bool Taken();
    // The map's pop-up is due: the stage rule, an ad ready and the player one who watches ads.
    static bool Due();

    // The watched ad's gift: one more ad today, the money, a heart and `booster`, and today's
    // mark, in one batch. False (nothing granted) when today's gift was taken already.
    static bool Grant(GameItem booster);

    // "due", "taken", for tools' reports.
    static engine::OrderedJson State();
};
