#pragma once
// The seven-day reward: a player who has reached its open stage gets one reward set per calendar
// day on up to seven days. The first map entry of a day on which the event is active opens that
// day's claim; the claim takes the next set, and after the seventh the event ends for good.
// Missed days are not made up, so claims never pile up.
//
// The claimed count lives in the profile (LocalUser::SevenDayProgress, stored as
// "7DayRewardProgress" and synced); "7DayRewardCanCollect" is 1 while today's claim is open.
// A claim grants its set and moves the progress on in one write batch, so a claim cut short by a
// kill is open again at the next run and pays once.

#include <string>

#include "engine/json/Json.h"
#include "framework/kernel/GameSingleton.h"
#include "framework/settings/records/RewardRecords.h"

class SevenDayRewardManager : public GameSingleton<SevenDayRewardManager> {
public:
    static constexpr const char* kClassName = "SevenDayRewardManager";
    static constexpr const char* kProgressKey = "7DayRewardProgress";
    static constexpr const char* kCanCollectKey = "7DayRewardCanCollect";
    static constexpr const char* kDayFlag = "Refresh7DayReward";
    static constexpr const char* kRewardSource = "SevenDayReward";
    static constexpr int kDays = 7;

    // Result of the last DetectActive.
    bool m_isActive = false;

    // Active while the module switch is on, the reached stage is at least the open stage, fewer
    // than seven days are claimed and the reward sets are usable; opens the day's claim at the
    // first active detection of a calendar day.
    void DetectActive();
    bool IsActive() const { return m_isActive; }

    // The days claimed, 0 to 7 (a stored or synced value outside reads as the nearest end).
    static int CurProgress();
    // Stores the claimed days under "7DayRewardProgress" and in the profile.
    static void CurProgress(int value);
    static bool CanCollect();
    static void CanCollect(bool open);

    // The first call of a calendar day opens a claim.
    void RefreshCanCollect();
    // Closes the open claim and counts one more day claimed.
    void OnCollected();
    static bool IsCollected(int day) { return CurProgress() >= day; }
    // While a claim is open the next day is today's; otherwise the last claimed one.
    static bool IsToday(int day);
    // The set of `day` (0: the next day to claim); null when the sets do not reach it.
    static const CommonRewards* GetRewards(int day);
    // The map's pop-up is due: a claim is open and the event is active.
    bool NeedPop() const { return m_isActive && CanCollect(); }

    // Takes the open claim: grants the next set with the reward source "SevenDayReward" and
    // closes the claim, in one batch. False (nothing granted) with no claim open or no set.
    bool Claim();

    // "active", "progress", "canCollect", for tools' reports.
    engine::OrderedJson State() const;

private:
    bool m_configErrorLogged = false;
};
