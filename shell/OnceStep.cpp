/*
 * Sends analytics events at most once per player by keeping lists of the names already sent, in
 * memory and in the preference store. The two lists are separate: the funnel list is read from the
 * store on first use, while the once-only list must be read by LoadOnceOnlyKeys before
 * OnceOnlyEvent is called, because that method writes back the whole list it has in memory.
 */
#include "shell/OnceStep.h"

#include <algorithm>

#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "services/Analytics.h"

namespace {

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// "a,,b" gives three pieces with an empty one in the middle, and an empty text gives one empty
// piece.
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

void OnceStep::LogOnceStepEvent(std::string_view name) {
    if (m_onceEvents.empty() && DB::HasKey("FirebaseOnceEvent")) m_onceEvents = DB::GetStringArray("FirebaseOnceEvent");
    // Counted before the duplicate check, so a step already sent still takes a number. If the
    // second of three calls is a repeat, the events carry Step 1 and 3.
    ++m_progressStep;
    if (Contains(m_onceEvents, name)) return;
    m_onceEvents.emplace_back(name);
    DB::SetStringArray("FirebaseOnceEvent", m_onceEvents);
    std::string stepName(name);
    // The colon is replaced in the sent name alone; the stored list keeps the original, which
    // later calls compare against.
    std::replace(stepName.begin(), stepName.end(), ':', '_');
    FireBaseDimension::LogEvent("OnceStep", {{"OpenApp", AnalyticsLog::Int(App::OpenAppCount)},
                                             {"Step", AnalyticsLog::Int(m_progressStep)},
                                             {"StepName", stepName}});
}

void OnceStep::OnceStepTracker(std::string_view eventName) {
    if (App::isVersionNewUser) LogOnceStepEvent(eventName);
}

void OnceStep::OnceOnlyEvent(std::string_view eventName) {
    if (Contains(m_gaOnceOnlyKey, eventName)) return;
    m_gaOnceOnlyKey.emplace_back(eventName);
    std::string joined;
    // A name must not contain a comma, or it would come back from the store as two names and no
    // longer match.
    for (std::size_t i = 0; i < m_gaOnceOnlyKey.size(); ++i) joined += (i ? "," : "") + m_gaOnceOnlyKey[i];
    DB::SetString("GAOnceKey", joined);
    GA::LogEvent("OnceEvent:Normal:" + std::string(eventName));
}

void OnceStep::LoadOnceOnlyKeys() {
    m_gaOnceOnlyKey.clear();
    if (DB::HasKey("GAOnceKey")) m_gaOnceOnlyKey = SplitKeepingEmpty(DB::GetString("GAOnceKey", ""), ',');
}

// Clears memory but not the store, so the next funnel step reads the stored list again.
void OnceStep::Reset() {
    m_gaOnceOnlyKey.clear();
    m_onceEvents.clear();
    m_progressStep = 0;
}
