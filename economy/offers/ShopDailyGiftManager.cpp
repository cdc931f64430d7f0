/*
 * Picks one gift per day from a 14-entry list and remembers claims through two stored dates. Init
 * loads the dates, DetectActive caches whether the feature is open, and ClaimReward pays the gift
 * and moves the dates in one batch. The claimed and list-position queries compare those dates with
 * the current time, so they change at midnight or at a new week without any call.
 */
#include "economy/offers/ShopDailyGiftManager.h"

#include <fmt/format.h>

#include "economy/GameRewardManager.h"
#include "economy/offers/OnceMark.h"
#include "economy/offers/StoredDate.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/kernel/GameSingleton.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

namespace {

constexpr const char* kTag = "ShopDailyGiftManager";

int WeekOf(DateTime date) { return AppExtensions::WeekOfYear(date); }

}  // namespace

ShopDailyGiftManager::ShopDailyGiftManager() {
    Init();
}

ShopDailyGiftManager::~ShopDailyGiftManager() = default;

void ShopDailyGiftManager::Init() {
    claimedDate = offers::ReadStoredDate(KEY_CLAIM_DATE, kTag);
    claimedWeek = offers::ReadStoredDate(KEY_CLAIM_WEEK, kTag);
}

// Memory and store change together, so the queries see the claim at once and the next Init reads
// the same date.
void ShopDailyGiftManager::ClaimedDate(DateTime value) {
    claimedDate = value;
    offers::WriteStoredDate(KEY_CLAIM_DATE, value);
}

void ShopDailyGiftManager::ClaimedWeek(DateTime value) {
    claimedWeek = value;
    offers::WriteStoredDate(KEY_CLAIM_WEEK, value);
}

void ShopDailyGiftManager::DetectActive() {
    const ShopDailyGiftConfig& config = ShopDailyGiftConfig::InstanceOrDefault();
    isActive = ModuleSwitch::InstanceOrDefault().ShopDailyGift.IsActive() &&
               LocalUser::Current()->AvailabeStage >= config.openLevel && config.HasEveryGift();
}

CommonReward ShopDailyGiftManager::GetReward() const {
    const ShopDailyGiftConfig& config = ShopDailyGiftConfig::InstanceOrDefault();
    const DateTime now = GlobalVars::TimeNow();
    const int day = static_cast<int>(now.DayOfWeek());
    // Wednesday is day 3: in week 16 it takes entry 3, in week 15 entry 10. Sunday closes a
    // Monday-based week but takes the first entry of its set, so Sunday of week 15 is entry 7,
    // after Saturday's 13.
    const std::size_t index = static_cast<std::size_t>(WeekOf(now) % 2 == 1 ? day + 7 : day);
    // Without its fortnight of gifts the feature stays inactive; a caller that asks anyway gets a
    // gift of nothing rather than an entry past the list.
    if (!config.HasEveryGift() || index >= config.rewards.size()) {
        GameDebug::LogError(kTag, "ShopDailyGiftConfig holds " + std::to_string(config.rewards.size()) +
                                      " gifts; there is no gift for index " + std::to_string(index));
        return CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, 0, 0};
    }
    return config.rewards[index];
}

// The gift and its claim date commit together, so a kill between them neither repeats nor drops
// the gift.
void ShopDailyGiftManager::ClaimReward() {
    // Chosen before the batch starts. The lambda may hold it by reference because GrantWithMark
    // runs the grant before it returns.
    const CommonReward gift = GetReward();
    offers::GrantWithMark(kTag, [&gift] { Accept(gift, kSource); }, [this] { MarkClaimedNow(); });
}

void ShopDailyGiftManager::MarkClaimedNow() {
    ClaimedDate(GlobalVars::TimeNow().Date());
    // Compares against the claim date set on the line above, so the order matters. Claims on
    // Tuesday and Thursday of one week leave claimedWeek at Tuesday.
    if (WeekOf(claimedWeek) != WeekOf(claimedDate)) ClaimedWeek(claimedDate);
}

// Claims are stored without a time of day, so equality with today's date is an exact test.
bool ShopDailyGiftManager::ClaimedToday() const { return claimedDate == GlobalVars::TimeNow().Date(); }

bool ShopDailyGiftManager::ClaimedThisWeek() const { return WeekOf(claimedWeek) == WeekOf(GlobalVars::TimeNow()); }

bool ShopDailyGiftManager::PopGiftItemFirst() const {
    // After a first claim on Tuesday this holds for the rest of Tuesday and turns false on
    // Wednesday, until a week with another number begins.
    return !ClaimedThisWeek() || claimedWeek == GlobalVars::TimeNow().Date();
}

std::string ShopDailyGiftManager::GetClaimTimeStr() {
    const DateTime now = GlobalVars::TimeNow();
    // At 21:30:15 the span to midnight is 02:29:45.
    tempSpan.Ticks = now.Date().AddDays(1).Ticks - now.Ticks;
    // The text of `format`: hours, minutes and seconds of the span, each at least two digits.
    return fmt::format("{:02}:{:02}:{:02}", tempSpan.Hours(), tempSpan.Minutes(), tempSpan.Seconds());
}

engine::OrderedJson ShopDailyGiftManager::State() const {
    // An inactive feature reports a default reward without calling GetReward, which would log an
    // error when the gifts are incomplete.
    const CommonReward gift = isActive ? GetReward() : CommonReward{};
    engine::OrderedJson state;
    state["active"] = isActive;
    state["gift"] = {{"type", static_cast<int>(gift.type)},
                     {"gameItem", static_cast<int>(gift.gameItem)},
                     {"count", gift.count},
                     {"timeLimit", gift.timeLimit}};
    state["claimedToday"] = ClaimedToday();
    state["claimedThisWeek"] = ClaimedThisWeek();
    state["popGiftItemFirst"] = PopGiftItemFirst();
    state["claimedDate"] = claimedDate.Ticks;
    return state;
}
