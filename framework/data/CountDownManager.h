#pragma once
// Named countdowns that survive restarts: life regeneration, full lives, infinite items, gift
// and offer windows, ad cool-downs and event timers ask it to count N seconds under a name and
// call them back when the time is up.
//
// A countdown runs on the device's local clock or on the UTC clock (both from engine::Clock, so
// tests set them) and ends at a stored absolute time, so time passes while the game is closed:
// a countdown whose end passed meanwhile completes at the first tick after the next start.
//
// The list is kept in the preference store under "CountDownString" as
// {"values": [{"key": ..., "endTime": ..., "type": ...}, ...]}. Changes are saved by the tick,
// at most once per second; OnPause and OnQuit write a save that is still pending, so nothing
// is lost when the application stops between ticks. An empty list is stored as an empty list,
// so a finished countdown never comes back after a restart. A stored text that cannot be read
// is discarded with one error line and the manager starts with no countdowns.
//
// The platform services layer makes the one manager and loads it at start-up, and ticks it
// from its per-frame pump. Main thread only; completion callbacks run inside Update.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "framework/tools/json/JsonTemplate.h"

class CountDownManager {
public:
    enum class CountDownType { Local = 0, LocalUTC = 1 };

    // A span of time in ticks of 100 ns, as the stored end times count.
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    // One countdown. Only key, endTime and type are stored; timeSpan is recomputed each tick.
    struct CountDownItem {
        std::string key;
        // The end in ticks of 100 ns since 0001-01-01 on the item's clock.
        std::int64_t endTime = 0;
        CountDownType type = CountDownType::Local;
        TimeSpan timeSpan{0};
    };

    static constexpr const char* COUNT_DOWN_KKEY = "CountDownString";

    // Makes the empty, not yet loaded manager the Instance; a second one is a failure
    // ("重复的单例：CountDownManager").
    CountDownManager();
    ~CountDownManager();
    CountDownManager(const CountDownManager&) = delete;
    CountDownManager& operator=(const CountDownManager&) = delete;

    // The manager, or null while none exists.
    static CountDownManager* Instance() { return s_instance; }

    // Reads the stored list. Until it has run, queries answer as for countdowns that are not
    // running, and starts are refused.
    void Load();
    // One tick: recomputes every remaining time, completes, removes and may save.
    void Update();
    // Write a pending save now; the application calls them when it pauses and when it quits.
    void OnPause() { SaveNow(); }
    void OnQuit() { SaveNow(); }
    // Writes a pending save now rather than at the next second's tick; a write batch that must
    // hold a countdown's change calls it before it commits.
    void SaveNow();

    // Starts or restarts the countdown; true when started, false before loading. A key that
    // contains "_" is a failure ("key can not use '_' !"), also before loading.
    bool StartCountDown(std::string_view key, int intervalSecond, CountDownType type = CountDownType::Local);
    bool StartCountDown(std::string_view key, double intervalSecond,
                        CountDownType type = CountDownType::Local);
    // Queues the countdown for removal at the next tick; it counts as running until then.
    void RemoveCountDown(std::string_view key, CountDownType type = CountDownType::Local);
    bool HasCountDown(std::string_view key, CountDownType type = CountDownType::Local) const;
    // Registers the callback for the countdown's completion, replacing any earlier one. It stays
    // registered after it has run; registering works before loading too.
    void OnComplete(std::string_view key, CountDownType type, std::function<void()> callback);

    // "2d 5h", "3h 7m" or "07:05"; "00:00:00" when the countdown is not running.
    std::string GetCountDownStandardStr(std::string_view key,
                                        CountDownType type = CountDownType::Local) const;
    // As the standard text, but more than two whole days give the days alone ("5").
    std::string GetCountDownExtendStr(std::string_view key, CountDownType type = CountDownType::Local) const;
    // The remaining time; TimeSpan::min() when the countdown is not running.
    TimeSpan GetCountDownTimeSpan(std::string_view key, CountDownType type = CountDownType::Local) const;
    // Seconds left until local midnight.
    int TodayTimeRemainingSecond() const;
    // Shifts both clocks by the given minutes for every later start and tick.
    void SetAdditionalMinutes(int minutes) { m_additionalMinutes = minutes; }

private:
    // The remaining-time texts of a span.
    static std::string StandardText(TimeSpan span);
    static std::string ExtendText(TimeSpan span);

    // "now" on the clock of the type, in ticks, with the additional minutes.
    std::int64_t NowTicks(CountDownType type) const;
    bool Start(std::string_view key, double intervalSecond, CountDownType type);
    const CountDownItem* Find(std::string_view key, CountDownType type) const;
    // Rebuilds the map from the stored list.
    void Reindex();
    void Save();

    static inline CountDownManager* s_instance = nullptr;

    bool needInit = true;
    std::vector<std::string> m_removeKeys;
    std::vector<std::string> m_completeKeys;
    int m_saveRequestCount = 0;
    float m_saveTime = 0.0f;
    int m_additionalMinutes = 0;
    JsonTemplate<CountDownItem> m_countDownDatas;
    // Map key (key + "_" + type name) to the item's place in the stored list.
    std::map<std::string, std::size_t, std::less<>> m_coundDownMaps;
    std::map<std::string, std::function<void()>, std::less<>> m_onCountDownCompleteMap;
};

const char* EnumName(CountDownManager::CountDownType type);

// The stored form of one countdown: key, endTime as a JSON integer and type as its number.
// Reading keeps the defaults for absent members; an end time that is not a number inside the
// 64-bit range, or members of the wrong kind, make the text unreadable.
void to_json(engine::Json& json, const CountDownManager::CountDownItem& item);
void from_json(const engine::Json& json, CountDownManager::CountDownItem& item);
