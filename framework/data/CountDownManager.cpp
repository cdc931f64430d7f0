/*
 * Keeps named countdowns as absolute end times, recomputes them at each tick and writes them to DB
 * as JSON. Load fills the list and builds the map from names to list positions; until then starts
 * are refused and queries find nothing. Update works in a fixed order: remaining times, callbacks,
 * removals, then a throttled save. Changes to the list raise a save counter, which Update or
 * SaveNow turns into one write. Positions in the map hold only for the current list, so code that
 * erases entries must rebuild it.
 */
#include "framework/data/CountDownManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Time.h"
#include "framework/data/DB.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/text/StringCache.h"
#include "framework/tools/json/WFJson.h"

namespace {

constexpr std::string_view kTag = "CountDownManager";

}  // namespace

void to_json(engine::Json& json, const CountDownManager::CountDownItem& item) {
    json = engine::Json{{"key", item.key}, {"endTime", item.endTime}, {"type", static_cast<int>(item.type)}};
}

void from_json(const engine::Json& json, CountDownManager::CountDownItem& item) {
    // A throw in this function ends the reading of the stored list, while an unknown clock number
    // is let through so that it costs one entry and not all of them.
    if (!json.is_object()) throw std::invalid_argument("a countdown is not a JSON object");
    // Members are read into a fresh object, so an absent one gets its default and a throw halfway
    // leaves the caller's item as it was.
    CountDownManager::CountDownItem read;
    if (auto it = json.find("key"); it != json.end()) it->get_to(read.key);
    if (auto it = json.find("endTime"); it != json.end()) {
        if (it->is_number_integer()) {
            it->get_to(read.endTime);
        } else if (it->is_number_float() && it->get<double>() >= -9.2e18 && it->get<double>() <= 9.2e18) {
            // The bound of 9.2e18 lies just inside the 64-bit range of about 9.22e18, so this cast
            // is defined. A NaN fails both comparisons and ends in the throw below.
            read.endTime = static_cast<std::int64_t>(it->get<double>());
        } else {
            throw std::invalid_argument("a countdown's endTime is not a 64-bit number");
        }
    }
    if (auto it = json.find("type"); it != json.end()) {
        if (!it->is_number_integer()) throw std::invalid_argument("a countdown's type is not an integer");
        const std::int64_t type = it->get<std::int64_t>();
        // Out-of-range numbers stay unknown types, which loading reports and drops.
        read.type =
            static_cast<CountDownManager::CountDownType>(type >= -1 && type <= 1'000'000 ? int(type) : -1);
    }
    item = std::move(read);
}

const char* EnumName(CountDownManager::CountDownType type) {
    return type == CountDownManager::CountDownType::LocalUTC ? "LocalUTC" : "Local";
}

CountDownManager::CountDownManager() {
    if (s_instance) throw std::logic_error("重复的单例：CountDownManager");
    s_instance = this;
}

CountDownManager::~CountDownManager() {
    if (s_instance == this) s_instance = nullptr;
}

std::int64_t CountDownManager::NowTicks(CountDownType type) const {
    auto now = engine::Clock::UtcNow();
    if (type == CountDownType::Local) now += engine::Clock::LocalOffset(now);
    return DateTime::FromTimePoint(now).AddMinutes(m_additionalMinutes).Ticks;
}

// Positions shift when entries are erased, so the map is emptied and refilled rather than patched.
void CountDownManager::Reindex() {
    m_coundDownMaps.clear();
    for (std::size_t i = 0; i < m_countDownDatas.values.size(); ++i) {
        const CountDownItem& item = m_countDownDatas.values[i];
        m_coundDownMaps[StringCache<CountDownType>::Get(item.key, item.type)] = i;
    }
}

void CountDownManager::Load() {
    m_countDownDatas.values.clear();
    if (DB::HasKey(COUNT_DOWN_KKEY)) {
        const std::string text = DB::GetString(COUNT_DOWN_KKEY);
        try {
            if (auto stored = WFJson::FromEngineJson<JsonTemplate<CountDownItem>>(text)) {
                m_countDownDatas = std::move(*stored);
            }
        } catch (const std::exception& e) {
            GameDebug::LogError(kTag, std::string("stored \"") + COUNT_DOWN_KKEY +
                                          "\" cannot be read and is discarded: " + e.what());
            m_countDownDatas.values.clear();
        }
        // Each stored countdown is checked on its own: one with an unknown clock or an end
        // outside the calendar is dropped, and a name stored twice keeps its last entry.
        std::vector<CountDownItem> kept;
        std::map<std::string, std::size_t, std::less<>> places;
        for (CountDownItem& item : m_countDownDatas.values) {
            const int type = static_cast<int>(item.type);
            if (type != 0 && type != 1) {
                GameDebug::LogError(kTag, "stored countdown \"" + item.key +
                                              "\" has the unknown clock type " + std::to_string(type) +
                                              "; it is dropped");
                continue;
            }
            if (item.endTime < 0 || item.endTime > DateTime::MaxTicks) {
                GameDebug::LogError(kTag, "stored countdown \"" + item.key +
                                              "\" ends outside the calendar (" +
                                              std::to_string(item.endTime) + "); it is dropped");
                continue;
            }
            // The name is taken before the item is moved away below, and it does not live inside
            // the item, so it stays usable for the map and the log line.
            const std::string& mapKey = StringCache<CountDownType>::Get(item.key, item.type);
            // The time left is known at once, so a reader before the first tick (the hearts'
            // rebuild at start) sees the real remaining time.
            item.timeSpan = TimeSpan{item.endTime - NowTicks(item.type)};
            // places maps a name to its position in kept. For stored entries A, B, A it gets A at
            // 0 and B at 1, and the third entry overwrites position 0, giving the later A followed
            // by B.
            auto [it, added] = places.try_emplace(mapKey, kept.size());
            if (added) {
                kept.push_back(std::move(item));
            } else {
                GameDebug::LogError(kTag,
                                    "stored countdown " + mapKey + " appears twice; the later one is kept");
                kept[it->second] = std::move(item);
            }
        }
        m_countDownDatas.values = std::move(kept);
    }
    Reindex();
    needInit = false;
}

bool CountDownManager::StartCountDown(std::string_view key, int intervalSecond, CountDownType type) {
    return Start(key, double(intervalSecond), type);
}

bool CountDownManager::StartCountDown(std::string_view key, double intervalSecond, CountDownType type) {
    return Start(key, intervalSecond, type);
}

// Restarting a running name updates its entry in place, so it keeps its position and no duplicate
// arises. Starting for 90 seconds puts the end 900,000,000 ticks after now.
bool CountDownManager::Start(std::string_view key, double intervalSecond, CountDownType type) {
    if (key.find('_') != std::string_view::npos) throw std::invalid_argument("key can not use '_' !");
    if (needInit) return false;
    const std::string& mapKey = StringCache<CountDownType>::Get(key, type);
    auto it = m_coundDownMaps.find(mapKey);
    if (it == m_coundDownMaps.end()) {
        m_countDownDatas.values.emplace_back();
        it = m_coundDownMaps.emplace(mapKey, m_countDownDatas.values.size() - 1).first;
    }
    CountDownItem& item = m_countDownDatas.values[it->second];
    item.key = std::string(key);
    item.type = type;
    // One reading of the clock serves both the end and the time left, so a query before the next
    // tick gets the full interval.
    const DateTime start = DateTime::FromTicks(NowTicks(type));
    item.endTime = start.AddSeconds(intervalSecond).Ticks;
    item.timeSpan = TimeSpan{item.endTime - start.Ticks};
    ++m_saveRequestCount;
    return true;
}

// Before loading, the name simply waits: Load does not empty the queue, and the first working tick
// applies it. A name that is not running matches nothing.
void CountDownManager::RemoveCountDown(std::string_view key, CountDownType type) {
    m_removeKeys.push_back(StringCache<CountDownType>::Get(key, type));
}

// The pointer goes into the list's vector, so it holds only until an entry is added or erased or
// the list is loaded anew; the callers here read it at once.
const CountDownManager::CountDownItem* CountDownManager::Find(std::string_view key,
                                                              CountDownType type) const {
    if (needInit) return nullptr;
    auto it = m_coundDownMaps.find(StringCache<CountDownType>::Get(key, type));
    return it == m_coundDownMaps.end() ? nullptr : &m_countDownDatas.values[it->second];
}

bool CountDownManager::HasCountDown(std::string_view key, CountDownType type) const {
    return Find(key, type) != nullptr;
}

void CountDownManager::OnComplete(std::string_view key, CountDownType type, std::function<void()> callback) {
    m_onCountDownCompleteMap[StringCache<CountDownType>::Get(key, type)] = std::move(callback);
}

// An overdue countdown can show a negative span, for instance to its own callback, so zero or less
// does not mean absent; only TimeSpan::min() does.
CountDownManager::TimeSpan CountDownManager::GetCountDownTimeSpan(std::string_view key,
                                                                  CountDownType type) const {
    const CountDownItem* item = Find(key, type);
    return item ? item->timeSpan : TimeSpan::min();
}

std::string CountDownManager::GetCountDownStandardStr(std::string_view key, CountDownType type) const {
    const CountDownItem* item = Find(key, type);
    return item ? StandardText(item->timeSpan) : "00:00:00";
}

std::string CountDownManager::GetCountDownExtendStr(std::string_view key, CountDownType type) const {
    const CountDownItem* item = Find(key, type);
    return item ? ExtendText(item->timeSpan) : "00:00:00";
}

// At most two units are shown and the rest is cut, not rounded: 53 hours give "2d 5h", 187 minutes
// give "3h 7m" and 425 seconds give "07:05".
std::string CountDownManager::StandardText(TimeSpan span) {
    // A span that has just run out (it is removed at the tick that finds it) reads as zero.
    const std::int64_t ticks = std::max<std::int64_t>(span.count(), 0);
    const std::int64_t days = ticks / DateTime::TicksPerDay;
    const std::int64_t hours = ticks / DateTime::TicksPerHour % 24;
    const std::int64_t minutes = ticks / DateTime::TicksPerMinute % 60;
    const std::int64_t seconds = ticks / DateTime::TicksPerSecond % 60;
    if (days >= 1) return fmt::format("{}d {}h", days, hours);
    if (hours >= 1) return fmt::format("{}h {}m", hours, minutes);
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

std::string CountDownManager::ExtendText(TimeSpan span) {
    const std::int64_t days = std::max<std::int64_t>(span.count(), 0) / DateTime::TicksPerDay;
    if (days > 2) return std::to_string(days);
    return StandardText(span);
}

int CountDownManager::TodayTimeRemainingSecond() const {
    const DateTime now = DateTime::FromTicks(NowTicks(CountDownType::Local));
    // At 23:59:30 this is 86400 - 86370 = 30. At midnight itself it is the full 86400, so the
    // result never reaches 0. The additional minutes shift it too.
    return 86400 - (3600 * now.Hour() + 60 * now.Minute() + now.Second());
}

void CountDownManager::Update() {
    if (needInit) return;

    // Remaining times, in start order; a countdown strictly past its end completes.
    std::int64_t nowByType[2] = {NowTicks(CountDownType::Local), NowTicks(CountDownType::LocalUTC)};
    for (CountDownItem& item : m_countDownDatas.values) {
        const std::int64_t remaining = item.endTime - nowByType[item.type == CountDownType::LocalUTC ? 1 : 0];
        item.timeSpan = TimeSpan{remaining};
        // A remaining time of exactly 0 still counts as running. The name goes into both queues
        // because the entry must outlive its callback.
        if (remaining < 0) {
            const std::string& mapKey = StringCache<CountDownType>::Get(item.key, item.type);
            m_completeKeys.push_back(mapKey);
            m_removeKeys.push_back(mapKey);
        }
    }

    // Callbacks run while their countdowns still exist. Each one is guarded, so that one
    // failing feature neither stops the others nor leaves its countdown to complete again.
    std::vector<std::string> completed;
    completed.swap(m_completeKeys);
    for (const std::string& mapKey : completed) {
        auto it = m_onCountDownCompleteMap.find(mapKey);
        if (it == m_onCountDownCompleteMap.end() || !it->second) continue;
        // A copy is called because the callback may register a new one under the same name, which
        // would replace the stored function while it runs.
        std::function<void()> callback = it->second;
        SafeCall::NoExceptionCall(callback);
    }

    // This also picks up names that callbacks have just passed to RemoveCountDown, so they go in
    // this same tick.
    if (!m_removeKeys.empty()) {
        std::vector<std::string> removals;
        removals.swap(m_removeKeys);
        std::erase_if(m_countDownDatas.values, [&removals](const CountDownItem& item) {
            const std::string& mapKey = StringCache<CountDownType>::Get(item.key, item.type);
            return std::find(removals.begin(), removals.end(), mapKey) != removals.end();
        });
        Reindex();
        ++m_saveRequestCount;
    }

    const float clock = engine::Time::unscaledTime();
    // Several requests within a second merge into one write. A request that comes too early keeps
    // the counter up, so a later tick writes it.
    if (m_saveRequestCount >= 1 && clock - m_saveTime > 1.0f) {
        m_saveRequestCount = 0;
        m_saveTime = clock;
        Save();
    }
}

void CountDownManager::Save() {
    DB::SetString(COUNT_DOWN_KKEY, WFJson::ToEngineJson(m_countDownDatas));
}

void CountDownManager::SaveNow() {
    if (needInit) return;
    // Two things can be pending: counted changes, and queued removals, which raise the counter
    // only when a tick applies them.
    if (m_saveRequestCount < 1 && m_removeKeys.empty()) return;
    // Removals queued since the last tick are left out of what is written: the application may
    // not tick again before it stops. The list in memory is changed by the next tick as usual.
    if (m_removeKeys.empty()) {
        Save();
    } else {
        JsonTemplate<CountDownItem> kept;
        for (const CountDownItem& item : m_countDownDatas.values) {
            const std::string& mapKey = StringCache<CountDownType>::Get(item.key, item.type);
            if (std::find(m_removeKeys.begin(), m_removeKeys.end(), mapKey) == m_removeKeys.end())
                kept.values.push_back(item);
        }
        DB::SetString(COUNT_DOWN_KKEY, WFJson::ToEngineJson(kept));
    }
    // The removal queue is kept, so the next tick still erases those entries and asks for a save
    // of its own.
    m_saveRequestCount = 0;
}
