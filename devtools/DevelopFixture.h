#pragma once
// A develop run's fixture (the program's and economy_sim's --fixture FILE): a JSON object that
// sets the managers' state directly, so tests and scripts can put the game in a state that would
// take many sessions of play to reach. Each member names the class it sets and holds that class's
// documented fields in their records' JSON forms:
//   {"BattlePassManager": {"m_isActive": true, "CurrentData": {"level": 3, "paid": true}},
//    "EndlessRewardsManager": {"m_isActive": true, "m_rewards": [RewardItem...],
//                              "secondsLeft": 7200, "adsInterval": 30, "lastAdsSecondsAgo": 60},
//    "StageRaceManager": {"m_isActive": true, "CurrentData": {the "StageRace_Data" record}},
//    "ChampionLeagueManager": {"m_isActive": false, "m_currentStage": 3},
//    "SevenDayRewardManager": {"progress": 6, "canCollect": true},
//    "AchievementPointManager": {"m_isActive": true, "waittingShowPoint": {"PassStage": 2}},
//    "CollectElementManager": {"m_isActive": true, "CurrentData": {"startTime": ticks, "type": 1, "currentLevel": 2}}}
//    "HudManager": {"gameWinDiamond": 200, "gameWinCoin": 1}   (the won level's stash)
// The battle pass also takes "lastAddExp" (points still to fly in on the map) and "LevelUp".
// The file is read once the managers are made and before the first map load. A member naming
// no known class, or a value of the wrong kind, is one error line and is skipped; a file that
// does not parse as an object is refused with one line and sets nothing.
//
// The program hands a file over only when it was started with --develop; a release run ignores
// the option with one line.

#include <string>

class DevelopFixture {
public:
    // Remembers the file to read when the managers are made; an empty path clears it.
    static void Request(std::string path);
    static const std::string& Requested() { return s_requested; }
    // Reads the requested file once and sets the stand-ins (the start state's hook).
    static void ApplyRequested();
    // Sets the stand-ins from a fixture text; `where` names it in error lines. False when the
    // text is refused as a whole.
    static bool Apply(const std::string& text, const std::string& where);

private:
    static inline std::string s_requested;
    static inline bool s_applied = false;
};
