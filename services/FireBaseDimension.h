#pragma once
// The event-analytics wrapper and its companions. Events (a name with typed parameters, ":" made
// "_") wait in a queue: the first one logged holds the queue for 5 s, then one goes to the
// service per more than 0.2 s of frame time once the service's dependency check has answered
// Available; each carries "LT" as it goes. User properties go at once while active. Init starts
// the service, fixes the registration date, sets the user properties, ids and timeout, and then
// starts the installed remote flag source's fetch; the first active frame refreshes the remote
// configuration once and hooks up push messaging once. Tokens and the device id are never
// logged. Every call is also recorded in AnalyticsLog as made.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/sdk/EventAnalytics.h"
#include "services/AnalyticsLog.h"
#include "services/AnalyticsQueue.h"

class FireBaseDimension {
public:
    // The service's event and parameter names.
    static constexpr const char* Login = "login";
    static constexpr const char* Level_Start = "level_start";
    static constexpr const char* Level_End = "level_end";
    static constexpr const char* Level_Up = "level_up";
    static constexpr const char* Spend_Virtual_Currency = "spend_virtual_currency";
    static constexpr const char* Earn_Virtual_Currency = "earn_virtual_currency";
    static constexpr const char* Parchase = "parchase";
    static constexpr const char* PurchaseUser = "purchase_user";
    static constexpr const char* ItemUserWin = "item_user_win";
    static constexpr const char* ItemUserFail = "item_user_fail";
    static constexpr const char* Level = "level";
    static constexpr const char* Currency = "currency";
    static constexpr const char* Value = "value";
    static constexpr const char* Coupon = "";
    static constexpr const char* WFAd_Revenue = "wfad_revenue";
    static constexpr const char* Tag = "Firebase";
    static constexpr const char* kMessageTokenKey = "FirebaseMessageToken";
    static constexpr const char* kRegDateKey = "UserRegDate";
    // The readiness state of a wrapper whose service has not (or not yet) passed its check.
    static constexpr int kNotReady = 7;

    struct FireBaseParameter {
        std::string Name;
        std::int64_t IntValue = 0;
        std::string StringValue;
        double DoubleValue = 0.0;

        FireBaseParameter(std::string name, std::int64_t value) : Name(std::move(name)), IntValue(value) {}
        FireBaseParameter(std::string name, int value) : Name(std::move(name)), IntValue(value) {}
        FireBaseParameter(std::string name, std::string value) : Name(std::move(name)), StringValue(std::move(value)) {}
        FireBaseParameter(std::string name, const char* value) : Name(std::move(name)), StringValue(value) {}
        FireBaseParameter(std::string name, double value) : Name(std::move(name)), DoubleValue(value) {}
    };
    struct FirebaseEventItem {
        std::string eventName;
        std::vector<FireBaseParameter> parameters;
    };

    static void LogEvent(std::string_view name, std::span<const FireBaseParameter> parameters);
    // The callers' text form: a value that is a decimal integer goes as an integer parameter,
    // any other as a text one.
    static void LogEvent(std::string_view name, const AnalyticsParams& params = {});
    static void SetUserProperty(std::string_view key, std::string_view value);
    static void ReportException(std::string_view text);
    // Fetches the installation token (kept, never logged).
    static void PrintInstanceID();
    static const std::string& InstanceToken();
    static void SetFirebaseMessageToken(std::string_view token);
    static std::string GetFirebaseMessageToken();
    static bool HasFirebaseMessageToken();
    static engine::Event<const engine::EventAnalytics::PushMessage&>& OnMessageReceivedEvent();

    static void Create();
    static bool Exists();
    // Starts the service; `onSuccess` is handed to the remote flag source.
    static void Init(std::function<void()> onSuccess);
    static void Update();
    static bool Active();
    static int State();

    static std::size_t QueuedCount();
    static void Reset();

private:
    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const engine::EventAnalytics::PushMessage& message);
    static void QueueEvent(std::string_view name, std::vector<FireBaseParameter> parameters);
    static void Submit(FirebaseEventItem item);
};
