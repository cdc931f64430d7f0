/*
 * Queues attribution events for two services and drains each queue from its own Update, one event
 * at a time. The state of each wrapper sits in a slot built on demand: logging, Create, Init and
 * SetActive build it, while Exists, Active, QueuedCount and Update only look. Events may be logged
 * before a service is started, since nothing leaves a queue until SetActive(true). The second
 * wrapper looks up a token first and refuses names that have none.
 */
#include "services/AF.h"

#include <memory>
#include <set>

#include "engine/core/Time.h"
#include "engine/sdk/Attribution.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/Utf8Text.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"
#include "services/WrenfoldPluginSetting.h"

namespace {

struct AFState {
    bool active = false;
    CappedQueue<AF::AFItem> events{"AF"};
    float lastSubmit = 0.0f;
};

struct AdjustState {
    bool active = false;
    CappedQueue<WFAdjust::AdjustEvent> events{"WFAdjust"};
    float lastSubmit = 0.0f;
    // Names already reported as having no token; they live in the state, so Reset lets them be
    // reported again.
    std::set<std::string, std::less<>> warned;
};

// A function-local static is built on first use, so the slot is ready whatever the initialisation
// order of other files. Null means not created, which is what Exists reports.
std::unique_ptr<AFState>& AFSlot() {
    static std::unique_ptr<AFState> state;
    return state;
}
AFState& AFCurrent() {
    if (!AFSlot()) AFSlot() = std::make_unique<AFState>();
    return *AFSlot();
}

std::unique_ptr<AdjustState>& AdjustSlot() {
    static std::unique_ptr<AdjustState> state;
    return state;
}
AdjustState& AdjustCurrent() {
    if (!AdjustSlot()) AdjustSlot() = std::make_unique<AdjustState>();
    return *AdjustSlot();
}

// The token table, loaded by Init; a missing or broken record leaves an empty table (every event
// is then dropped with its line).
const WFAdjust::AdjustTokenSetting& Tokens() {
    using Setting = WFAdjust::AdjustTokenSetting;
    if (Setting* record = Setting::Instance()) return *record;
    std::unique_ptr<Setting> record;
    try {
        record = WFSetting::RuntimeLoad<Setting>();
    } catch (const std::exception& e) {
        GameDebug::LogError("WFAdjust", std::string(e.what()) + "; no event tokens");
    }
    // Reached with null after a throw and after a load that returned nothing. The empty record is
    // installed as the instance, so the load is not tried again on the next lookup.
    if (!record) record = std::make_unique<Setting>();
    Setting::SetInstance(std::move(record));
    return *Setting::Instance();
}

}  // namespace

void AF::LogEvent(std::string_view eventName, std::map<std::string, std::string> paras) {
    // Copied before paras is moved into the queue below; the log and the queue each need their own
    // set.
    AnalyticsParams recorded(paras.begin(), paras.end());
    AnalyticsLog::Write("AF", eventName, std::move(recorded));
    AFCurrent().events.Push({std::string(eventName), std::move(paras)});
}

void AF::Create() { AFCurrent(); }
bool AF::Exists() { return AFSlot() != nullptr; }

void AF::Init() {
    // Starting the service does not open the queue: active stays as it was, and Update sends
    // nothing until SetActive(true).
    AFCurrent();
    PluginDebug::Log("AF", "start the attribution service");
    engine::Attribution::Start(WrenfoldPluginSetting::GetAFKey(), WrenfoldPluginSetting::GetAFAppId(),
                               WrenfoldPlugin::DevelopMode,
                               [](const std::string& data) { WrenfoldPlugin::OnLoadAppsFlyerInstallData(data); });
}

void AF::Update() {
    if (!AFSlot() || !AFSlot()->active) return;
    AFState& state = *AFSlot();
    const float now = engine::Time::time();
    // The gap must be exceeded, not just reached. With a last send at 10.0 s, an Update at 10.2
    // keeps the event and one at 10.4 sends it, so a backlog drains one event per Update at most.
    if (!(now - state.lastSubmit > 0.3f) || state.events.Empty()) return;
    AFItem item = state.events.Pop();
    engine::Attribution::SendEvent(item.eventName, item.paras);
    state.lastSubmit = now;
}

bool AF::Active() { return AFSlot() && AFSlot()->active; }
void AF::SetActive(bool active) { AFCurrent().active = active; }
std::size_t AF::QueuedCount() { return AFSlot() ? AFSlot()->events.Size() : 0; }
// Destroys the state together with events still queued; the next call that needs it starts
// inactive with an empty queue.
void AF::Reset() { AFSlot().reset(); }

std::string WFAdjust::GetValidateToken(std::string_view eventName) {
    // The first match wins, so a later duplicate of a name in the table has no effect.
    for (const auto& item : Tokens().GooglePlays) {
        if (item.eventName == eventName) return item.token;
    }
    return {};
}

void WFAdjust::LogEvent(std::string_view eventName, AdjustEvent event) {
    AdjustState& state = AdjustCurrent();
    // The gate tests the token the table gives for the name, while the token sent later is the one
    // inside event. A caller that builds its own event therefore still needs its name in the
    // table.
    if (utf8::IsBlank(GetValidateToken(eventName))) {
        // insert reports true only for a name not yet in the set, which limits the error line to
        // the first refusal.
        if (state.warned.insert(std::string(eventName)).second)
            GameDebug::LogError("WFAdjust", "no token for event " + std::string(eventName) + "; not sent");
        return;
    }
    AnalyticsLog::Write("Adjust", eventName);
    state.events.Push(std::move(event));
}

// A name without a token makes an event with an empty token here; the overload repeats the lookup
// and drops it.
void WFAdjust::LogEvent(std::string_view eventName) { LogEvent(eventName, AdjustEvent{GetValidateToken(eventName)}); }

void WFAdjust::Create() { AdjustCurrent(); }
bool WFAdjust::Exists() { return AdjustSlot() != nullptr; }

void WFAdjust::Init() {
    AdjustCurrent();
    // Clearing the instance makes Tokens load the record again; otherwise a second Init would keep
    // the table of the first.
    AdjustTokenSetting::SetInstance(nullptr);
    Tokens();
    PluginDebug::Log("Adjust", "start the token attribution service");
    engine::TokenAttribution::Start(WrenfoldPluginSetting::GetAdjustToken(),
                                    WrenfoldPlugin::DevelopMode ? engine::TokenAttribution::Environment::Sandbox
                                                                : engine::TokenAttribution::Environment::Production);
}

void WFAdjust::Update() {
    if (!AdjustSlot() || !AdjustSlot()->active) return;
    AdjustState& state = *AdjustSlot();
    const float now = engine::Time::time();
    if (!(now - state.lastSubmit > 0.3f) || state.events.Empty()) return;
    engine::TokenAttribution::TrackEvent(state.events.Pop().token);
    state.lastSubmit = now;
}

bool WFAdjust::Active() { return AdjustSlot() && AdjustSlot()->active; }
void WFAdjust::SetActive(bool active) { AdjustCurrent().active = active; }
std::size_t WFAdjust::QueuedCount() { return AdjustSlot() ? AdjustSlot()->events.Size() : 0; }
void WFAdjust::Reset() { AdjustSlot().reset(); }
