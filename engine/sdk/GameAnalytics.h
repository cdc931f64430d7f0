#pragma once
// The game-analytics service stand-in: design events (a ":"-separated name with an optional
// value), resource events, progression events and three custom dimensions.
//
// As the real service does, it must be initialised with the game's key, secret and build before
// it accepts anything; until then every call is dropped (one SDK log entry says so). Accepted
// events are queued and sent by the SDK pump at the start of the next frame, each written to the
// SDK log under "GameAnalytics" ("design Resources:Get:TotalCoins 12", "resource source coin 5
// reward daily", "progression complete stage 3", "dimension 1 Organic"). The key and the secret
// are never logged.
//
//   "gameAnalytics": { "initializeFails": true }    the service refuses to start
//
// Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class ResourceFlow { Source = 1, Sink = 2 };
enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

class GameAnalytics {
public:
    static constexpr const char* kService = "GameAnalytics";
    static constexpr int kDimensionCount = 3;

    // Starts the service; false (and not initialised) when the settings make it refuse, or when
    // the key or the secret is empty.
    static bool Initialize(std::string_view gameKey, std::string_view secretKey, std::string_view build);
    static bool IsInitialized();

    static void AddDesignEvent(std::string_view eventId);
    static void AddDesignEvent(std::string_view eventId, double value);
    static void AddResourceEvent(ResourceFlow flow, std::string_view currency, double amount,
                                 std::string_view itemType, std::string_view itemId);
    static void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02 = {}, std::string_view progression03 = {});
    // Slot 1 to 3; goes with every later event. Any other slot is refused with an error line.
    static void SetCustomDimension(int slot, std::string_view value);
    static std::optional<std::string> CustomDimension(int slot);

    // Events accepted and not yet sent.
    static std::size_t QueuedCount();
    // Not initialised, nothing queued, no dimensions (tests).
    static void Reset();
};

}  // namespace engine
