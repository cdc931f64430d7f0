/*
 * Hearts are not read back from a saved number but derived from how long the full-heart countdown
 * still has to run. LoadHeart must come first: it sets the maximum and the interval, then rebuilds
 * the count, and Update does nothing until it has finished. From then on takes, refills and
 * regenerated hearts go through AddHeart, which changes the shared count, restarts or removes the
 * countdowns and reports the change. Update keeps regeneration going by starting a next-heart
 * countdown whenever hearts are missing and none exists. Gains other than a load also close an
 * open out-of-hearts episode.
 */
#include "economy/HeartManager.h"

#include <chrono>
#include <cmath>
#include <cstdint>

#include "economy/EconomyLink.h"
#include "economy/InfiniteItemManager.h"
#include "economy/Saturate.h"
#include "economy/offers/SubscribeManager.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/notifications/NotificationTool.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kTag = "HeartManager";
// Used without a further check when the setting is refused, so it must itself lie within the
// accepted range.
constexpr int kFallbackInterval = 1800;
constexpr int kMaxInterval = 86400;

bool Usable(int seconds) { return seconds >= 1 && seconds <= kMaxInterval; }

}  // namespace

// The result is within 1..86400, which LoadHeart relies on when it divides by it. The setting is
// checked before it becomes the flag's default: a setting of 0 with a flag of 90000 logs two
// errors and gives 1800.
int HeartManager::ReadHeartInterval() {
    int fallback = HollowtopSettingData::InstanceOrDefault().GetHeartInterval;
    if (!Usable(fallback)) {
        GameDebug::LogError(kTag, "HollowtopSettingData.GetHeartInterval " + std::to_string(fallback) +
                                      " is outside 1..86400 seconds; using 1800");
        fallback = kFallbackInterval;
    }
    const int flag = CloudFlag::GetInt("HeartRecoverCD", fallback);
    if (!Usable(flag)) {
        GameDebug::LogError(kTag, "remote flag \"HeartRecoverCD\" " + std::to_string(flag) +
                                      " is outside 1..86400 seconds; using " + std::to_string(fallback));
        return fallback;
    }
    return flag;
}

// Before LoadHeart, or after ResetRunState, the field is 0 and the sources are read at each call
// without being kept. Once loaded, a changed flag takes effect at the next LoadHeart.
int HeartManager::Interval() { return m_heartInterval > 0 ? m_heartInterval : ReadHeartInterval(); }

// Bonuses stack: a base of 5, a subscription adding 2 and a paid pass give 10. The count and the
// countdowns are left alone, so after a raise formerly full hearts fall below the maximum and
// Update starts regenerating.
void HeartManager::CalcMaxHeart() {
    int max = HollowtopSettingData::InstanceOrDefault().MaxHeart;
    const SubscribeManager* subscription = SubscribeManager::Instance();
    if (subscription && subscription->isSubscribed)
        max = economy::SaturatingAdd(max, SubscriptionConfig::InstanceOrDefault().MaxHeartAdd);
    if (EconomyLink::IsPaidPassUser()) max = economy::SaturatingAdd(max, 3);
    MaxHeartCount = max;
}

void HeartManager::StartNextHeart() {
    CountDownManager* countdowns = CountDownManager::Instance();
    if (!countdowns) return;
    countdowns->StartCountDown(kHeartTime, Interval());
    countdowns->OnComplete(kHeartTime, CountDownManager::CountDownType::Local, [] { AddHeart(1, "Auto", true); });
}

void HeartManager::LoadHeart() {
    CalcMaxHeart();
    m_heartInterval = ReadHeartInterval();
    // AddHeart adds to the count, so it has to start from 0 for the rebuilt number to be the
    // result.
    heartCount = 0;
    CountDownManager* countdowns = CountDownManager::Instance();
    // A full-heart countdown whose end has passed (not yet removed by the pump) counts as ended:
    // the hearts are full.
    const bool running = countdowns && countdowns->HasCountDown(kFullHeartTime) &&
                         countdowns->GetCountDownTimeSpan(kFullHeartTime).count() >= 0;
    if (running) {
        const auto left = countdowns->GetCountDownTimeSpan(kFullHeartTime);
        const std::int64_t s = std::chrono::duration_cast<std::chrono::seconds>(left).count();
        // With a maximum of 5, an interval of 1800 and 4000 s left, b is 2 whole intervals and one
        // more heart is partly grown, so h is 5 - 2 - 1 = 2. The next heart is then due in 4000 -
        // 3600 = 400 s. When h is 0 or less the count stays 0 and AddHeart is not called.
        const std::int64_t b = s / m_heartInterval;
        const std::int64_t h = static_cast<std::int64_t>(MaxHeartCount) - b - 1;
        if (h > 0) {
            AddHeart(static_cast<int>(h), "Load", true);
            // A next-heart countdown restored with its end passed has had its heart counted by
            // the rebuild; it restarts like a missing one (a start replaces it in place).
            const bool nextRuns = countdowns->HasCountDown(kHeartTime) &&
                                  countdowns->GetCountDownTimeSpan(kHeartTime).count() >= 0;
            if (!nextRuns) countdowns->StartCountDown(kHeartTime, economy::ClampToInt(s - b * m_heartInterval));
        }
        // A countdown restored from the store carries no action of its own.
        countdowns->OnComplete(kHeartTime, CountDownManager::CountDownType::Local, [] { AddHeart(1, "Auto", true); });
    } else {
        AddHeart(MaxHeartCount, "Load", true);
    }
    LoadedHeart = true;
}

void HeartManager::AddHeart(int count, std::string_view source, bool refresh) {
    CountDownManager* countdowns = CountDownManager::Instance();
    const int interval = Interval();
    // Tested before the count changes: a take from exactly full begins regeneration. Below full, a
    // next-heart countdown already running keeps its progress; above full, nothing needs to grow
    // yet.
    if (count < 0 && heartCount == MaxHeartCount && countdowns) {
        StartNextHeart();
        countdowns->StartCountDown(kFullHeartTime, interval);
    }
    heartCount = economy::SaturatingAdd(heartCount, count);
    if (heartCount < 0) heartCount = 0;

    int minutes = 0;
    if (heartCount < MaxHeartCount) {
        // One whole interval per missing heart: 3 missing at 1800 s give 5400 s, or 90 minutes.
        // The product is 64-bit so that a large maximum cannot overflow before the clamp.
        const std::int64_t seconds = (static_cast<std::int64_t>(MaxHeartCount) - heartCount) * interval;
        if (countdowns) countdowns->StartCountDown(kFullHeartTime, economy::ClampToInt(seconds));
        minutes = economy::ClampToInt(static_cast<std::int64_t>(std::ceil(static_cast<double>(seconds) / 60.0)));
    } else if (countdowns) {
        // Only running countdowns are queued for removal: a removal applies at the next pump
        // also to a countdown started again before it (a take right after a full load).
        if (countdowns->HasCountDown(kHeartTime)) countdowns->RemoveCountDown(kHeartTime);
        if (countdowns->HasCountDown(kFullHeartTime)) countdowns->RemoveCountDown(kFullHeartTime);
    }
    // The hearts are read back from these countdowns at the next start: write them now, so a
    // heart spent or granted just before the program is killed stays spent or granted.
    if (countdowns && source != "Load") countdowns->SaveNow();
    NotificationTool::SetHeartMaxMinutes(minutes);
    if (refresh) MessageCenter::SendMessage(MessageName::ON_HEART_CHANGE, {});

    // Widened before negating, because the lowest int has no positive counterpart; it clamps to
    // the largest int.
    const int amount = economy::ClampToInt(count < 0 ? -static_cast<std::int64_t>(count) : count);
    GA::LogResource(count > 0, "Heart", amount, "Heart", "Heart");
    // A load rebuilds hearts the player mostly had already, so just the growth since the stored
    // count is tracked: 2 stored and 4 rebuilt report 2. This is the stored count's sole use here.
    if (source == "Load") {
        const int last = DB::GetInt(kStoredCount, 0);
        const std::int64_t gained = static_cast<std::int64_t>(count) - last;
        if (gained > 0) VerovArozizizAnalytics::Track_resource_change("Heart", "Load", "Add", economy::ClampToInt(gained), heartCount);
    } else {
        VerovArozizizAnalytics::Track_resource_change("Heart", source, count > 0 ? "Add" : "Use", count, heartCount);
        if (count > 0) OutOfHeartManager::SolveOutOfHeart(source);
    }
    DB::SetInt(kStoredCount, heartCount);
}

bool HeartManager::CanUseHeart() {
    return InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart) || heartCount > 0;
}

// The countdown's action adds a heart without starting another countdown, so the next one begins
// here. Infinite hearts hold back new starts but do not stop a countdown already running.
void HeartManager::Update() {
    if (!LoadedHeart) return;
    if (heartCount >= MaxHeartCount) return;
    if (InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart)) return;
    const CountDownManager* countdowns = CountDownManager::Instance();
    if (!countdowns || countdowns->HasCountDown(kHeartTime)) return;
    StartNextHeart();
}

// Under infinite hearts nothing is taken and no mark is set. Whether a heart is available is not
// checked here; CanUseHeart answers that.
void HeartManager::EnterStageUseHeart() {
    if (InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart)) return;
    useHeart = true;
    AddHeart(-1, "Use", true);
}

void HeartManager::ExitStageRecoverHeart() {
    if (!useHeart) return;
    // Cleared before the heart is added, so a repeated exit gives back nothing more.
    useHeart = false;
    AddHeart(1, "ExitStageRecoverHeart", true);
}

std::string HeartManager::GetHeartTimeStr() {
    const CountDownManager* countdowns = CountDownManager::Instance();
    return countdowns ? countdowns->GetCountDownStandardStr(kHeartTime) : "00:00:00";
}

// The countdowns and the stored count are untouched, so a later LoadHeart still rebuilds from
// them. An interval of 0 makes Interval read its sources again.
void HeartManager::ResetRunState() {
    m_heartInterval = 0;
    heartCount = 5;
    MaxHeartCount = 5;
    LoadedHeart = false;
    useHeart = false;
    OutOfHeartManager::m_outOfHeart = false;
}

// Repeated calls within one episode report "Out" once.
void OutOfHeartManager::ShowOutOfHeart() {
    if (m_outOfHeart) return;
    m_outOfHeart = true;
    VerovArozizizAnalytics::Track_outof_heart("Out");
}

void OutOfHeartManager::SolveOutOfHeart(std::string_view source) {
    if (!m_outOfHeart) return;
    m_outOfHeart = false;
    std::string type(source);
    // Sources without a mapping are reported under their own name, such as
    // "ExitStageRecoverHeart".
    if (source == "Ads") type = "AdsFill";
    else if (source == "Auto") type = "WaitFill";
    else if (source == "Money") type = "DiamondFill";
    else if (source == "PreGameItem") type = "ItemFill";
    VerovArozizizAnalytics::Track_outof_heart(type);
}
