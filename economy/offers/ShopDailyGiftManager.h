#pragma once
// The shop's free daily gift: one gift per calendar day once the feature is open. The gift
// changes with the day of the week and alternates between two weekly sets by the parity of the
// week number, so a fortnight holds 14 gifts. This manager decides whether the feature is
// active, which gift is today's, whether it was claimed today, whether the shop lists it near the
// top, and how long until the next gift; it also pays the gift.
//
// Week numbers are `AppExtensions::WeekOfYear` (week 1 starts on 1 January, weeks begin on
// Monday) and carry no year. Every date is the device's local clock.

#include <string>

#include "framework/settings/records/RewardRecords.h"
#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/kernel/GameSingleton.h"

class ShopDailyGiftManager : public GameSingleton<ShopDailyGiftManager> {
public:
    static constexpr const char* kClassName = "ShopDailyGiftManager";
    static constexpr const char* kDuplicateMessage = "重复的单例：ShopDailyGiftManager";
    static constexpr const char* KEY_CLAIM_DATE = "ShopDailyGift_ClaimDate";
    static constexpr const char* KEY_CLAIM_WEEK = "ShopDailyGift_ClaimWeek";
    static constexpr const char* kSource = "ShopDailyGift";

    // The day of the last claim, and the day of the first claim in the week of the last claim.
    DateTime claimedDate;
    DateTime claimedWeek;
    bool isActive = false;
    StringHelper::TimeSpan tempSpan;
    std::string format = "{0:00}:{1:00}:{2:00}";

    // The one instance; a second construction throws "重复的单例：ShopDailyGiftManager".
    ShopDailyGiftManager();
    ~ShopDailyGiftManager();

    // Reads the two dates (the earliest date when missing or out of range).
    void Init();
    DateTime ClaimedDate() const { return claimedDate; }
    void ClaimedDate(DateTime value);
    DateTime ClaimedWeek() const { return claimedWeek; }
    void ClaimedWeek(DateTime value);

    // Active while the switch is on, the reached stage is at least the record's openLevel and
    // the record holds its 14 gifts. At every map entry.
    void DetectActive();
    bool IsActive() const { return isActive; }

    // Today's gift: the day of the week (Sunday 0), plus 7 in an odd week. An empty reward when
    // the record lacks its 14 gifts.
    CommonReward GetReward() const;
    // Pays today's gift and records the claim (the shop page hides its button once claimed).
    void ClaimReward();
    // Records a claim made now: the claim date, and the week's first claim when the week changed.
    void MarkClaimedNow();
    bool ClaimedToday() const;
    // The week number of the week's first claim equals the week number of now.
    bool ClaimedThisWeek() const;
    // The shop lists the gift near the top while this week has no claim, and on the day of the
    // week's first claim.
    bool PopGiftItemFirst() const;
    // The time to the next midnight, "hh:mm:ss".
    std::string GetClaimTimeStr();
    // The gift's state for tools and tests: activity, today's gift and the claim marks.
    engine::OrderedJson State() const;
};
