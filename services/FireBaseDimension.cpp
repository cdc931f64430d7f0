/*
 * Holds event-analytics events in a capped queue until the service is ready, then passes them on
 * at a slow, steady pace. Both LogEvent forms record the call at once and queue it; Init starts
 * the service and, on success, sets the state to 0, after which repeated Update calls drain the
 * queue through Submit. Everything kept for the run sits in one FirebaseState, made on first need
 * and dropped by Reset. Callbacks that arrive later therefore look for that state before touching
 * it.
 */
#include "services/FireBaseDimension.h"

#include <memory>

#include "engine/core/Time.h"
#include "engine/sdk/AnalyticsValue.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/text/Utf8Text.h"
#include "services/Analytics.h"
#include "services/AnalyticsFacts.h"
#include "services/WrenfoldPlugin.h"

namespace {

constexpr const char* kWrapperTag = "FireBaseDimension";

struct FirebaseState {
    int state = FireBaseDimension::kNotReady;
    CappedQueue<FireBaseDimension::FirebaseEventItem> events{"FireBaseDimension"};
    // 0 means that no pace has been set yet; QueueEvent tests for it to hold back the first
    // events.
    float lastSubmitTime = 0.0f;
    bool syncRemoteConfig = false;
    bool initMessaging = false;
    bool initStarted = false;
    std::string instanceToken;
    engine::Event<const engine::EventAnalytics::PushMessage&> onMessage;
};

std::unique_ptr<FirebaseState>& Slot() {
    static std::unique_ptr<FirebaseState> state;
    return state;
}

// Creates the state when there is none. Queries such as Active and QueuedCount use Slot instead,
// so asking does not bring a state into being.
FirebaseState& Current() {
    if (!Slot()) Slot() = std::make_unique<FirebaseState>();
    return *Slot();
}

// Event names there may hold letters, digits and underscores, so "Applovin:Video:Clicked" becomes
// "Applovin_Video_Clicked". Other characters are passed through unchanged.
std::string Normalised(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == ':') c = '_';
    }
    return out;
}

bool TakesNineParameters(const std::string& name) {
    return name == FireBaseDimension::Level_Start || name == FireBaseDimension::Level_End ||
           name == FireBaseDimension::Level_Up;
}

}  // namespace

void FireBaseDimension::LogEvent(std::string_view name, std::span<const FireBaseParameter> parameters) {
    AnalyticsParams recorded;
    for (const FireBaseParameter& p : parameters) {
        // The first filled value wins, in the order text, integer, double: IntValue 3 with
        // DoubleValue 0.5 is recorded as "3".
        recorded.emplace_back(p.Name, !p.StringValue.empty() ? p.StringValue
                                      : p.IntValue != 0      ? std::to_string(p.IntValue)
                                      : p.DoubleValue != 0.0 ? FormatDouble(p.DoubleValue)
                                                             : std::string("0"));
    }
    AnalyticsLog::Write("FireBase", Normalised(name), std::move(recorded));
    QueueEvent(name, std::vector<FireBaseParameter>(parameters.begin(), parameters.end()));
}

// Refuses an event with too many parameters as a whole instead of cutting it short. The caller has
// already recorded it, so AnalyticsLog can show an event that was never queued. The LT parameter
// that Submit adds is not counted in the limit.
void FireBaseDimension::QueueEvent(std::string_view name, std::vector<FireBaseParameter> parameters) {
    std::string event = Normalised(name);
    const std::size_t limit = TakesNineParameters(event) ? 9 : 8;
    if (parameters.size() > limit) {
        GameDebug::LogError(kWrapperTag, "firebase too many parameters!");
        return;
    }
    FirebaseState& state = Current();
    state.events.Push({std::move(event), std::move(parameters)});
    // Holds the first events back for about 5 seconds: queued at 2 s, the stamp becomes 7 and
    // Update sends nothing until after 7.2 s. Once Update has set the stamp itself, this no longer
    // applies.
    if (state.lastSubmitTime == 0.0f) state.lastSubmitTime = engine::Time::time() + 5.0f;
}

void FireBaseDimension::LogEvent(std::string_view name, const AnalyticsParams& params) {
    AnalyticsLog::Write("FireBase", Normalised(name), params);
    std::vector<FireBaseParameter> parameters;
    parameters.reserve(params.size());
    for (const auto& [key, value] : params) {
        // Whole numbers go as integers, the rest as text: "12" becomes a number, "12.5" does not.
        // The search for space and plus keeps " 12" and "+12" as text even if the parser accepts
        // them.
        if (auto number = ParseLong(value); number && !value.empty() && value.find_first_of(" +") == std::string::npos)
            parameters.emplace_back(key, static_cast<std::int64_t>(*number));
        else
            parameters.emplace_back(key, value);
    }
    QueueEvent(name, std::move(parameters));
}

void FireBaseDimension::SetUserProperty(std::string_view key, std::string_view value) {
    AnalyticsLog::Write("FireBase", "user_property", {{std::string(key), std::string(value)}});
    // Properties are not queued: one set before the service is active is recorded but not sent.
    if (Active()) engine::EventAnalytics::SetUserProperty(key, value);
}

void FireBaseDimension::ReportException(std::string_view text) { engine::EventAnalytics::ReportNonFatal(text); }

void FireBaseDimension::PrintInstanceID() {
    engine::EventAnalytics::FetchInstallationToken(true, [](std::optional<std::string> token) {
        // The answer may come after Reset; going through Slot drops it then, where Current would
        // create a new state.
        if (token && Slot()) Slot()->instanceToken = *token;
    });
}

const std::string& FireBaseDimension::InstanceToken() { return Current().instanceToken; }

void FireBaseDimension::SetFirebaseMessageToken(std::string_view token) { DB::SetString(kMessageTokenKey, token); }

std::string FireBaseDimension::GetFirebaseMessageToken() { return DB::GetString(kMessageTokenKey); }

bool FireBaseDimension::HasFirebaseMessageToken() { return !utf8::IsBlank(GetFirebaseMessageToken()); }

engine::Event<const engine::EventAnalytics::PushMessage&>& FireBaseDimension::OnMessageReceivedEvent() {
    return Current().onMessage;
}

void FireBaseDimension::OnTokenReceived(const std::string& token) {
    // A blank token is ignored, so the stored one stays.
    if (!utf8::IsBlank(token)) SetFirebaseMessageToken(token);
}

void FireBaseDimension::OnMessageReceived(const engine::EventAnalytics::PushMessage& message) {
    PluginDebug::Log(kWrapperTag, "message received: " + message.messageId);
    Current().onMessage.Invoke(message);
}

void FireBaseDimension::Create() { Current(); }

bool FireBaseDimension::Exists() { return Slot() != nullptr; }

// Runs once per state: the flag is set before the check answers, so a second call returns and its
// onSuccess is dropped. If the dependencies fail, the state stays not ready, onSuccess is not run
// and events wait in the queue up to its cap.
void FireBaseDimension::Init(std::function<void()> onSuccess) {
    FirebaseState& self = Current();
    if (self.initStarted) return;
    self.initStarted = true;
    PluginDebug::Log(Tag, "Start Init");
    engine::EventAnalytics::CheckAndFixDependencies([onSuccess = std::move(onSuccess)](engine::DependencyStatus status) {
        if (!Slot()) return;
        if (status != engine::DependencyStatus::Available) {
            PluginDebug::LogError(Tag, std::string("Could not resolve all Firebase dependencies: ") +
                                           engine::DependencyStatusName(status));
            return;
        }
        const std::string deviceId = WrenfoldPlugin::GetDeviceId();
        engine::EventAnalytics::SetAnalyticsCollectionEnabled(true);
        // The first successful start fixes the registration date for good.
        std::string regDate = App::LocalNow().ToString().substr(0, 10);
        if (DB::HasKey(kRegDateKey)) regDate = DB::GetString(kRegDateKey, regDate);
        else DB::SetString(kRegDateKey, regDate);
        // From here Active answers true, so Update may send and later user properties go through.
        Slot()->state = 0;
        engine::EventAnalytics::SetUserProperty("UserLT", std::to_string(WrenfoldPlugin::LT));
        engine::EventAnalytics::SetUserProperty("UserRegDate", regDate);
        engine::EventAnalytics::SetUserProperty("PurchaseUser", AnalyticsFacts::Get().TotalPurchase() > 0.0f ? "1" : "0");
        engine::EventAnalytics::SetCrashCollectionEnabled(true);
        engine::EventAnalytics::SetCrashUserId(deviceId);
        PluginDebug::Log(Tag, "crash collection on");
        engine::EventAnalytics::SetUserId(deviceId);
        engine::EventAnalytics::SetSessionTimeoutSeconds(30.0 * 60.0);
        // Handed over before the load starts, so its completion cannot be missed. onSuccess thus
        // belongs to the flag load, not to the end of this function.
        CloudFlag::OnComplete(onSuccess);
        CloudFlag::LoadServerData(nullptr);
        PrintInstanceID();
        PluginDebug::Log(Tag, "init success");
    });
}

void FireBaseDimension::Submit(FirebaseEventItem item) {
    engine::AnalyticsProperties parameters;
    for (const FireBaseParameter& p : item.parameters) {
        // One value per parameter, text before integer before double. A parameter with blank text
        // and both numbers 0 is left out of the event.
        if (!utf8::IsBlank(p.StringValue)) parameters[p.Name] = p.StringValue;
        else if (p.IntValue != 0) parameters[p.Name] = p.IntValue;
        else if (p.DoubleValue != 0.0) parameters[p.Name] = p.DoubleValue;
    }
    // Added last, so it replaces a parameter of the same name, and read at sending time, not when
    // the event was queued.
    parameters["LT"] = static_cast<std::int64_t>(WrenfoldPlugin::LT);
    PluginDebug::Log(kWrapperTag, item.eventName);
    engine::EventAnalytics::LogEvent(item.eventName, parameters);
}

void FireBaseDimension::Update() {
    if (!Slot() || !Active()) return;
    FirebaseState& state = *Slot();
    const float now = engine::Time::time();
    // Sends at most one event per pass and fewer than five a second, so 50 waiting events take at
    // least 10 seconds. The stamp moves even when the queue is empty.
    if (now - state.lastSubmitTime > 0.2f) {
        if (!state.events.Empty()) Submit(state.events.Pop());
        state.lastSubmitTime = now;
    }
    // In editor mode events are still sent, but remote configuration and push messaging stay off.
    if (App::IsEditorMode()) return;
    if (!state.syncRemoteConfig) {
        // Set before the request, so later passes do not fetch again, whatever the answer.
        // Activation follows even a failed fetch.
        state.syncRemoteConfig = true;
        engine::EventAnalytics::FetchRemoteConfig(0.0, [](bool) {
            engine::EventAnalytics::ActivateRemoteConfig([](bool activated) {
                PluginDebug::Log(kWrapperTag, std::string("RemoteConfig:") + (activated ? "True" : "False"));
            });
        });
    }
    if (!state.initMessaging) {
        state.initMessaging = true;
        engine::EventAnalytics::SetTokenRegistrationOnInitEnabled(true);
        engine::EventAnalytics::SetPushTokenReceiver(&FireBaseDimension::OnTokenReceived);
        engine::EventAnalytics::SetPushMessageReceiver(&FireBaseDimension::OnMessageReceived);
    }
}

bool FireBaseDimension::Active() { return Slot() && Slot()->state == 0; }

int FireBaseDimension::State() { return Slot() ? Slot()->state : kNotReady; }

std::size_t FireBaseDimension::QueuedCount() { return Slot() ? Slot()->events.Size() : 0; }

// Drops the queue, the instance token and the message subscribers; the push token and registration
// date stay in DB. Init can run again afterwards.
void FireBaseDimension::Reset() { Slot().reset(); }
