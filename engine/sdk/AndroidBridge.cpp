/*
 * Plays the Java side from one process-wide State: field values, missing classes, an activity flag
 * and the call log. Operations reach it through Current(), which reloads the configured part when
 * the settings version has changed; Reset uses Raw() because it reloads regardless. Method calls,
 * field reads and object creations are recorded before anything can throw, so a failed attempt
 * still appears in the log.
 */
#include "engine/sdk/AndroidBridge.h"

#include <deque>
#include <map>
#include <set>

#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "android";
constexpr std::size_t kMaxCalls = 10000;

// A reload replaces fields, missing and hasActivity, but the call log and both id counters survive
// it. An activityId of 0 means none has been assigned yet, which is why nextObjectId starts at 1.
struct State {
    std::uint64_t settingsVersion = 0;
    // Class name, then field name, then value; a nullopt value reads the same as an absent field.
    // The transparent std::less<> lets find() take a string_view directly.
    std::map<std::string, std::map<std::string, std::optional<std::string>, std::less<>>, std::less<>> fields;
    std::set<std::string, std::less<>> missing;
    bool hasActivity = false;
    std::uint64_t activityId = 0;
    std::uint64_t nextObjectId = 1;
    std::deque<AndroidCall> calls;
};

State& Raw() {
    static State state;
    return state;
}

// Clears first, so values put in through the Set functions are dropped too. A member of the wrong
// type is reported and skipped without losing its siblings: if MODEL is text and BRAND a number,
// MODEL is still stored.
void LoadFromSettings(State& state) {
    state.fields.clear();
    state.missing.clear();
    state.hasActivity = SdkSettings::ReadBool(kSection, "currentActivity").value_or(false);
    if (auto missing = SdkSettings::ReadStringList(kSection, "missingClasses")) {
        state.missing.insert(missing->begin(), missing->end());
    }
    const Json& section = SdkSettings::Section(kSection);
    if (auto it = section.find("staticFields"); it != section.end()) {
        if (!it->is_object()) {
            SdkSettings::ReportBadMember(kSection, "staticFields", "an object of classes");
        } else {
            for (const auto& [className, fields] : it->items()) {
                if (!fields.is_object()) {
                    SdkSettings::ReportBadMember(kSection, "staticFields." + className,
                                                 "an object of fields");
                    continue;
                }
                for (const auto& [field, value] : fields.items()) {
                    if (!value.is_string()) {
                        SdkSettings::ReportBadMember(kSection, "staticFields." + className + "." + field,
                                                     "a text");
                        continue;
                    }
                    state.fields[className][field] = value.get<std::string>();
                }
            }
        }
    }
    // Without this stamp Current() would reload on every access and wipe what the Set functions
    // stored.
    state.settingsVersion = SdkSettings::Version();
}

// The state, brought up to date with the settings first.
State& Current() {
    State& state = Raw();
    if (state.settingsVersion != SdkSettings::Version()) LoadFromSettings(state);
    return state;
}

const char* KindName(AndroidCall::Kind kind) {
    switch (kind) {
        case AndroidCall::Kind::GetStatic:
            return "GetStatic";
        case AndroidCall::Kind::CallStatic:
            return "CallStatic";
        case AndroidCall::Kind::NewObject:
            return "New";
        case AndroidCall::Kind::Call:
            return "Call";
    }
    return "?";
}

void Record(AndroidCall call) {
    // The action log names the call only: argument values may be texts of the player.
    std::string action = std::string(KindName(call.kind)) + " " + call.className;
    // Calling init on class a.B gives "CallStatic a.B.init"; a new object has no member and gives
    // "New a.B".
    if (!call.member.empty()) action += "." + call.member;
    State& state = Current();
    // The action text must be complete before this move, which empties the call's strings.
    state.calls.push_back(std::move(call));
    // At most 10000 calls are held; the next one pushes out the oldest.
    if (state.calls.size() > kMaxCalls) state.calls.pop_front();
    SdkLog::Write("android", std::move(action));
}

void RequireClass(const std::string& className) {
    if (Current().missing.contains(className)) {
        throw AndroidBridgeError("java.lang.ClassNotFoundException: " + className);
    }
}

}  // namespace

std::string detail::AndroidArgText(const AndroidJavaObject& object) {
    return object.ClassName() + "#" + std::to_string(object.Id());
}

AndroidJavaObject::AndroidJavaObject(std::string className, std::vector<std::string> args)
    : m_className(std::move(className)) {
    // Uses m_className because the parameter has already been moved from. The class check follows
    // the record, and the id is drawn last, so a missing class is logged but uses up no id.
    Record({AndroidCall::Kind::NewObject, m_className, "", std::move(args)});
    RequireClass(m_className);
    m_id = Current().nextObjectId++;
}

AndroidJavaObject::AndroidJavaObject(Existing, std::string className, std::uint64_t id)
    : m_className(std::move(className)), m_id(id) {}

void AndroidJavaObject::CallWith(std::string_view method, std::vector<std::string> args) const {
    Record({AndroidCall::Kind::Call, m_className, std::string(method), std::move(args)});
}

AndroidJavaClass::AndroidJavaClass(std::string className) : m_className(std::move(className)) {
    RequireClass(m_className);
}

std::string AndroidJavaClass::GetStaticString(std::string_view field) const {
    Record({AndroidCall::Kind::GetStatic, m_className, std::string(field), {}});
    const State& state = Current();
    if (auto cls = state.fields.find(m_className); cls != state.fields.end()) {
        // An unknown class, an unknown field and a field set to nullopt all fall through to the
        // same exception.
        if (auto it = cls->second.find(field); it != cls->second.end() && it->second) return *it->second;
    }
    throw AndroidBridgeError("java.lang.NoSuchFieldError: " + m_className + "." + std::string(field));
}

void AndroidJavaClass::CallStaticWith(std::string_view method, std::vector<std::string> args) const {
    Record({AndroidCall::Kind::CallStatic, m_className, std::string(method), std::move(args)});
}

std::optional<AndroidJavaObject> AndroidBridge::CurrentActivity() {
    State& state = Current();
    if (!state.hasActivity) return std::nullopt;
    // The id is drawn on first request and then kept, so repeated calls return objects with equal
    // ids. It shares the counter with new objects: after objects 1 and 2 the activity becomes 3
    // and stays 3.
    if (state.activityId == 0) state.activityId = state.nextObjectId++;
    return AndroidJavaObject(AndroidJavaObject::Existing{}, kActivityClass, state.activityId);
}

std::vector<AndroidCall> AndroidBridge::Calls() {
    const State& state = Current();
    return {state.calls.begin(), state.calls.end()};
}

void AndroidBridge::ClearCalls() {
    Current().calls.clear();
}

void AndroidBridge::SetStaticField(const std::string& className, const std::string& field,
                                   std::optional<std::string> value) {
    // Going through Current() applies a pending settings change first, so that reload cannot erase
    // the value stored here.
    Current().fields[className][field] = std::move(value);
}

void AndroidBridge::SetClassMissing(const std::string& className, bool missing) {
    State& state = Current();
    if (missing) {
        state.missing.insert(className);
    } else {
        state.missing.erase(className);
    }
}

void AndroidBridge::SetHasActivity(bool hasActivity) {
    // The activity's id is left alone, so switching the activity off and on again brings back the
    // same one.
    Current().hasActivity = hasActivity;
}

void AndroidBridge::Reset() {
    State& state = Raw();
    state.calls.clear();
    // The next activity gets a new id. nextObjectId is not rewound, so objects still held from
    // before the reset never share an id with later ones.
    state.activityId = 0;
    LoadFromSettings(state);
}

}  // namespace engine
