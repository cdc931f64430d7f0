// The A/B test registry's operations: groups drawn once per player and test, kept in the store
// and reported to the second event-analytics service.

#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/json/WFJson.h"
#include "framework/tools/logging/GameDebug.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kTag = "ABTestManager";
// The two keys are where players' drawn groups live in the store. Changing either one makes the
// existing groups unreadable, and players would be drawn into new ones.
constexpr const char* kUserTestKey = "UserTestDic";
constexpr const char* kEventTestKey = "EventTestDic";

// The dictionaries of this run; none until first used.
std::optional<ABTestManager::UserTestDic> s_userTestDic;
// An unset optional means not read yet, while a set but empty dictionary means read and without
// groups. The accessors rely on that difference to read the store once and not on every call.
std::optional<ABTestManager::EventTestDic> s_eventTestDic;

// A stored dictionary; an absent or empty text is an empty one, and so is a text that does not
// read (logged): the groups are drawn again rather than the start failing.
template <class Dic>
Dic ReadDic(const char* key) {
    const std::string text = DB::GetString(key);
    try {
        if (std::optional<Dic> read = WFJson::FromEngineJson<Dic>(text)) return std::move(*read);
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("stored \"") + key + "\" does not read (" + e.what() +
                                      "); read as no groups");
    }
    return Dic{};
}

template <class Dic>
std::vector<std::string> Names(const Dic& dic) {
    std::vector<std::string> names;
    names.reserve(dic.size());
    for (const auto& [name, group] : dic) names.push_back(name);
    return names;
}

// Turns each entry into the text that is reported: the test "shop" with group 2 becomes "shop_2".
template <class Dic>
std::vector<std::string> ReportedForm(const Dic& dic) {
    std::vector<std::string> texts;
    texts.reserve(dic.size());
    for (const auto& [name, group] : dic) texts.push_back(name + "_" + std::to_string(group));
    return texts;
}

// Groups count from 0, so a GroupCount of 3 accepts 0, 1 and 2, and a count below 1 accepts
// nothing.
bool InRange(const ABTestManager::ABTestHelper& config, int group) {
    return group >= 0 && group < config.GroupCount;
}

// Each fault of a descriptor or a stored group is logged once a run.
std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    return warned;
}

// A descriptor without a name cannot keep a group: refused.
bool Nameless(const ABTestManager::ABTestHelper& config) {
    if (!config.TestName.empty()) return false;
    // All nameless descriptors share this one marker, so they cost a single log line together. The
    // set otherwise holds test names, and a line break is unlikely to be one.
    if (Warned().insert("\n").second) GameDebug::LogError(kTag, "an A/B test descriptor has no TestName; refused");
    return true;
}

// A stored group outside the test's groups reads as 0; the stored value is kept.
int Checked(const ABTestManager::ABTestHelper& config, int group) {
    // The second condition covers a test configured without groups: CreateRandomGroup gives it 0,
    // which is no valid index but should not be logged as a bad stored value. With a GroupCount of
    // 2, a stored 3 falls through and reads as 0.
    if (InRange(config, group) || (config.GroupCount < 1 && group == 0)) return group;
    if (Warned().insert(config.TestName).second)
        GameDebug::LogError(kTag, "stored group " + std::to_string(group) + " of \"" + config.TestName +
                                      "\" is outside its groups; read as 0");
    return 0;
}

}  // namespace

// Only event groups are pruned at start; user groups stay in the store even when their test is no
// longer configured.
void ABTestManager::Init() { CheckClearEventTest(); }

// The bound is inclusive: a FirstVersion of 10 takes a player whose FirstVersionNum is 10. The
// group lookups below do not ask this themselves, so a caller that cares has to check it before
// drawing a group.
bool ABTestManager::Takes(const ABTestHelper* config) {
    return config && App::FirstVersionNum >= config->FirstVersion;
}

int ABTestManager::GroupOf(const ABTestHelper* config) {
    if (!config) return 0;
    switch (config->TestType) {
        case TestType::User:
            return UserGroupOf(config);
        case TestType::Event:
            return EventGroupOf(config);
    }
    return 0;
}

// The first lookup of a test draws its group, and saves and reports the whole dictionary; later
// lookups only read. Asking for a group is therefore not free of side effects: it enters the
// player into the test.
int ABTestManager::UserGroupOf(const ABTestHelper* config) {
    if (!config || Nameless(*config)) return 0;
    UserTestDic& dic = userTestDic();
    auto it = dic.find(config->TestName);
    if (it == dic.end()) {
        it = dic.emplace(config->TestName, CreateRandomGroup(config->GroupCount)).first;
        SaveUserTestDic();
        SetUserTestToTA();
    }
    return Checked(*config, it->second);
}

// Works like the user variant on the event dictionary. The difference lies in lifetime:
// CheckClearEventTest drops the entry once the test leaves the settings, so a test that comes back
// later is drawn afresh.
int ABTestManager::EventGroupOf(const ABTestHelper* config) {
    if (!config || Nameless(*config)) return 0;
    EventTestDic& dic = eventTestDic();
    auto it = dic.find(config->TestName);
    if (it == dic.end()) {
        it = dic.emplace(config->TestName, CreateRandomGroup(config->GroupCount)).first;
        SaveEventTestDic();
        SetEventTestToTA();
    }
    return Checked(*config, it->second);
}

// Empty entries are skipped and the first match wins if a name occurs twice. The pointer belongs
// to the settings, so callers must not delete it; null means the settings or the test are absent.
const ABTestManager::ABTestHelper* ABTestManager::GetConfig(std::string_view testName) {
    const ABTestSettingData* settings = ABTestSettingData::Instance();
    if (!settings) return nullptr;
    for (const auto& test : settings->ABTests) {
        if (test && test->TestName == testName) return test.get();
    }
    return nullptr;
}

// Reads without drawing, unlike GroupOf. A result of 0 can mean group 0, an unknown test or one
// not drawn yet, and the value comes back as stored, without the range check of Checked.
int ABTestManager::GetABTestGroup(std::string_view testName) {
    const ABTestHelper* config = GetConfig(testName);
    if (!config) return 0;
    const std::string name(testName);
    if (config->TestType == TestType::User) {
        const UserTestDic& dic = userTestDic();
        auto it = dic.find(name);
        return it == dic.end() ? 0 : it->second;
    }
    if (config->TestType == TestType::Event) {
        const EventTestDic& dic = eventTestDic();
        auto it = dic.find(name);
        return it == dic.end() ? 0 : it->second;
    }
    return 0;
}

bool ABTestManager::SetABTestGroup(std::string_view testName, int group) {
    const ABTestHelper* config = GetConfig(testName);
    if (!config) return false;
    const std::string name(testName);
    if (config->TestType == TestType::User) {
        // A user group is only ever changed, never made, by the override.
        UserTestDic& dic = userTestDic();
        auto it = dic.find(name);
        // Setting the group the player already has returns false and skips the save and the
        // report, so true means that a user group really changed.
        if (!InRange(*config, group) || it == dic.end() || it->second == group) return false;
        it->second = group;
        SaveUserTestDic();
        SetUserTestToTA();
        return true;
    }
    if (config->TestType == TestType::Event) {
        if (!InRange(*config, group)) return false;
        // The index operator creates a missing entry, so an event group can be set before any
        // draw. Setting the same group again also returns true and saves once more.
        eventTestDic()[name] = group;
        SaveEventTestDic();
        SetEventTestToTA();
        return true;
    }
    return false;
}

std::vector<std::string> ABTestManager::GetUserTestList() { return Names(userTestDic()); }

std::vector<std::string> ABTestManager::GetEventTestList() { return Names(eventTestDic()); }

std::vector<std::string> ABTestManager::GetEventTestListToTA() { return ReportedForm(eventTestDic()); }

int ABTestManager::CreateRandomGroup(int groupCount) {
    if (groupCount < 1) {
        GameDebug::LogError(kTag, "a test has " + std::to_string(groupCount) + " groups; group 0 is used");
        return 0;
    }
    // A fresh generator per draw: the draw happens once per player and test, and must not move
    // any other generator of the game.
    std::random_device device;
    const auto clock = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The seed takes 32-bit pieces, so the clock goes in as two halves. Mixing it with the
    // device's value keeps seeds apart even where random_device gives the same sequence on each
    // run.
    std::seed_seq seed{device(), static_cast<unsigned>(clock), static_cast<unsigned>(clock >> 32)};
    std::mt19937 generator(seed);
    // Both bounds are inclusive, hence the minus one: 3 groups give 0, 1 or 2, the same range that
    // InRange accepts.
    return std::uniform_int_distribution<int>(0, groupCount - 1)(generator);
}

void ABTestManager::CheckClearEventTest() {
    EventTestDic& dic = eventTestDic();
    const ABTestSettingData* settings = ABTestSettingData::Instance();
    bool removed = false;
    for (auto it = dic.begin(); it != dic.end();) {
        bool running = false;
        if (settings) {
            for (const auto& test : settings->ABTests) {
                // The match is by name alone; the test's type plays no part in whether its entry
                // is kept.
                if (test && test->TestName == it->first) {
                    running = true;
                    break;
                }
            }
        }
        if (running) {
            ++it;
        } else {
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns;
            // this is why the for statement has no step of its own.
            it = dic.erase(it);
            removed = true;
        }
    }
    // With nothing removed, the stored text and the reported list are still right, so both writes
    // are skipped.
    if (!removed) return;
    SaveEventTestDic();
    SetEventTestToTA();
}

// The other methods reach the dictionary through this accessor, which loads it on first use. The
// reference stays valid until ResetCache destroys the dictionary, so it should not be held across
// that call.
ABTestManager::UserTestDic& ABTestManager::userTestDic() {
    if (!s_userTestDic) LoadUserTestDic();
    return *s_userTestDic;
}

ABTestManager::EventTestDic& ABTestManager::eventTestDic() {
    if (!s_eventTestDic) LoadEventTestDic();
    return *s_eventTestDic;
}

void ABTestManager::LoadUserTestDic() { s_userTestDic = ReadDic<UserTestDic>(kUserTestKey); }

void ABTestManager::LoadEventTestDic() { s_eventTestDic = ReadDic<EventTestDic>(kEventTestKey); }

// Writes the whole dictionary as one text, in the JSON form that ReadDic reads back; the two must
// keep using matching conversions.
void ABTestManager::SaveUserTestDic() { DB::SetString(kUserTestKey, WFJson::ToEngineJson(userTestDic())); }

void ABTestManager::SaveEventTestDic() { DB::SetString(kEventTestKey, WFJson::ToEngineJson(eventTestDic())); }

void ABTestManager::SetUserTestToTA() { VerovArozizizAnalytics::SetUser_ab_user_text(ReportedForm(userTestDic())); }

void ABTestManager::SetEventTestToTA() {
    VerovArozizizAnalytics::SetUser_ab_event_text(ReportedForm(eventTestDic()));
}

// Drops only what is in memory. The store is untouched, so the next access reads the saved groups
// again, and faults that were already logged can be logged once more.
void ABTestManager::ResetCache() {
    s_userTestDic.reset();
    s_eventTestDic.reset();
    Warned().clear();
}
