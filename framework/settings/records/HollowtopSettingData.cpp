/*
 * Works out which release step of stages and rooms applies at a given time, when the next one is
 * due, and whether the main settings record is usable. The schedule starts upgradePeriod Fridays
 * after upgradeDate and moves on one list entry every upgradePeriod weeks; DefaultStageToRoom
 * stands in where no entry applies. The room and stage totals don't compute this themselves: they
 * ask the CurrentStageToRoomConfig callback, which has to be set before they can give real
 * numbers.
 */
#include "framework/settings/records/HollowtopSettingData.h"

#include "framework/kernel/App.h"

namespace {
// Returns null with an error line both when the callback is not set and when it returns null. It
// is asked again at each call, so a new step shows at once.
const StageToRoom* StepInForce() {
    const StageToRoom* step = HollowtopSettingData::CurrentStageToRoomConfig
                                  ? HollowtopSettingData::CurrentStageToRoomConfig()
                                  : nullptr;
    if (!step) GameDebug::LogError("HollowtopSettingData", "the release step in force is not chosen yet");
    return step;
}
}  // namespace

int HollowtopSettingData::maxRoomCount() const {
    const StageToRoom* step = StepInForce();
    // 0 stands for a step not chosen yet, so callers must allow for it before dividing or indexing
    // by it.
    return step ? step->MaxRoomCount : 0;
}

int HollowtopSettingData::TotalStageCount() const {
    const StageToRoom* step = StepInForce();
    return step ? step->MaxStageCount : 0;
}

DateTime StageToRoomList::NextFridayAfter(DateTime date) {
    const int dow = static_cast<int>(date.DayOfWeek());
    // Gives 1 to 5 days for Thursday back to Sunday. Friday and Saturday would give 0 and -1, so
    // they are set to 7 and 6: the result is always later than date, which lets repeated calls
    // advance week by week.
    int days = 5 - dow;
    if (dow == static_cast<int>(DayOfWeek::Friday)) days = 7;
    if (dow == static_cast<int>(DayOfWeek::Saturday)) days = 6;
    return date.AddDays(days);
}

StageToRoom StageToRoomList::GetMaxStageNumToRoom() const { return GetMaxStageNumToRoom(App::LocalNow()); }

StageToRoom StageToRoomList::GetMaxStageNumToRoom(DateTime now) const {
    const StageToRoom fallback = HollowtopSettingData::InstanceOrDefault().DefaultStageToRoom;
    // An empty list gives the default without an error line, unlike a bad date or period.
    if (list.empty()) return fallback;
    const auto anchor = ParseInvariantDate(upgradeDate);
    if (!anchor) {
        GameDebug::LogError("StageToRoomList", "upgradeDate \"" + upgradeDate + "\" is not a date; the default step holds");
        return fallback;
    }
    // A period of 0 would divide by zero below, and a negative one could turn into a huge index.
    if (upgradePeriod < 1) {
        GameDebug::LogError("StageToRoomList", "upgradePeriod " + std::to_string(upgradePeriod) +
                                                   " is below 1; the default step holds");
        return fallback;
    }
    DateTime start = *anchor;
    // From a Wednesday with upgradePeriod 2, the first pass adds 2 days and the second 7, so start
    // is 9 days after the anchor.
    for (int i = 0; i < upgradePeriod; ++i) start = NextFridayAfter(start);
    // The exact moment of start still gets the default; the first entry applies just after it.
    if (now <= start) return fallback;
    const std::int64_t days = (now.Ticks - start.Ticks) / DateTime::TicksPerDay;
    const std::int64_t step = days / (7LL * upgradePeriod);
    // Past the end of the list the last entry stays in force. With upgradePeriod 2, 30 days after
    // start give 30 / 14 = 2, so list[2], or list[1] if there are only two entries.
    const std::size_t index = step >= static_cast<std::int64_t>(list.size()) ? list.size() - 1 : static_cast<std::size_t>(step);
    return list[index];
}

DateTime StageToRoomList::GetNextUpdateTime() const { return GetNextUpdateTime(App::LocalNow()); }

DateTime StageToRoomList::GetNextUpdateTime(DateTime now) const {
    // Without steps there is no schedule, and so no next step.
    if (list.empty()) return DateTime{};
    const auto anchor = ParseInvariantDate(upgradeDate);
    if (!anchor || upgradePeriod < 1) {
        GameDebug::LogError("StageToRoomList", "the release schedule (upgradeDate \"" + upgradeDate + "\", upgradePeriod " +
                                                   std::to_string(upgradePeriod) + ") has no next update time");
        return DateTime{};
    }
    DateTime start = *anchor;
    for (int i = 0; i < upgradePeriod; ++i) start = NextFridayAfter(start);
    const std::int64_t periodDays = 7LL * upgradePeriod;
    // Before start, b stays -1 and is raised to 0 below, so the next update is start itself.
    std::int64_t b = -1;
    if (!(now < start)) b = ((now.Ticks - start.Ticks) / DateTime::TicksPerDay) / periodDays;
    const std::int64_t steps = static_cast<std::int64_t>(list.size());
    if (b > steps) b = steps - 1;
    else b = b + 1;
    // With three entries and upgradePeriod 2, 20 days after start b is 20 / 14 = 1, raised to 2,
    // which gives start plus 28 days.
    return start.AddDays(static_cast<double>(periodDays * b));
}

StageToRoom StageToRoomList::Get(int maxStageCount) const {
    // Only an exact MaxStageCount matches; a value between two steps gives the default, not the
    // nearest step.
    for (const StageToRoom& step : list) {
        if (step.MaxStageCount == maxStageCount) return step;
    }
    return HollowtopSettingData::InstanceOrDefault().DefaultStageToRoom;
}

std::string HollowtopSettingData::ShapeError() const {
    const auto count = [](std::size_t n) { return std::to_string(n); };
    if (PreGameBoosters.size() < kPreGameSlots)
        return "PreGameBoosters holds " + count(PreGameBoosters.size()) + " boosters, fewer than the " +
               count(kPreGameSlots) + " slots";
    // Compared with the boosters present, not the slots: five boosters with four unlock stages are
    // refused even if fewer slots are needed. Extra stages pass.
    if (PreGameBoosterLevel.size() < PreGameBoosters.size())
        return "PreGameBoosterLevel holds " + count(PreGameBoosterLevel.size()) + " unlock stages for " +
               count(PreGameBoosters.size()) + " boosters";
    if (InGameBoosters.size() < kInGameSlots)
        return "InGameBoosters holds " + count(InGameBoosters.size()) + " boosters, fewer than the " +
               count(kInGameSlots) + " slots";
    if (InGameBoosterLevel.size() < InGameBoosters.size())
        return "InGameBoosterLevel holds " + count(InGameBoosterLevel.size()) + " unlock stages for " +
               count(InGameBoosters.size()) + " boosters";
    if (MaxHeart < 1) return "MaxHeart is below 1";
    if (GetHeartInterval < 1) return "GetHeartInterval is below 1";
    // A price of 0 is accepted, while the heart maximum and the interval must be at least 1.
    if (HeartPrice < 0) return "HeartPrice is below 0";
    return {};
}
