#pragma once
// The game-analytics wrapper: design events (a ":"-separated name with an optional value) wait in
// a queue and go to the service one per more than 1 s of frame time once the wrapper is active
// and the service has started; resource and progression events go at once; three custom
// dimensions, each set once a run. The hub makes the one wrapper, and activates it (InitGA) when
// the install's attribution data arrive. Every call is also recorded in AnalyticsLog as made.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "services/AnalyticsQueue.h"

class GA {
public:
    enum class Progression { Start = 1, Complete = 2, Fail = 3 };
    struct GAEvent {
        std::string key;
        std::optional<float> value;
    };

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, float value);
    static void LogEvent(std::string_view name, int value) { LogEvent(name, static_cast<float>(value)); }
    static void LogEvent(std::string_view name, double value) { LogEvent(name, static_cast<float>(value)); }
    // Adds to the name's running sum; at `submitValue` or more, queues one event of the sum and
    // starts again from 0.
    static void LogSumEvent(std::string_view name, float value, float submitValue);
    // A resource gained (source) or spent (sink), sent at once.
    static void LogResource(bool source, std::string_view currency, float amount, std::string_view itemType,
                            std::string_view itemId);
    // A progression event, sent at once; empty names where a level is not given.
    static void LogStage(Progression status, std::string_view progression01, std::string_view progression02 = {},
                         std::string_view progression03 = {});
    static void Dimension1(std::string_view value) { Dimension(1, value); }
    static void Dimension2(std::string_view value) { Dimension(2, value); }
    static void Dimension3(std::string_view value) { Dimension(3, value); }

    // Makes the one wrapper when there is none (the hub's start).
    static void Create();
    static bool Exists();
    // Starts the service with the platform record's id, secret and version.
    static void Init();
    // Per frame: one queued design event per more than 1 s once active and started.
    static void Update();
    static bool Active();
    static void SetActive(bool active);

    static std::size_t QueuedCount();
    // No wrapper, nothing queued (tests and a new run).
    static void Reset();

private:
    static void Dimension(int slot, std::string_view value);
};
