/*
 * Plays out the life of an ad from answers in the settings, with log lines, callbacks and a plain
 * coloured card on screen. Load waits for its time and puts the unit in the ready set. Show takes
 * it out and posts Display, which opens the card, reports the revenue and schedules Finish; that
 * closes the card and calls reward and hidden. The waiting steps are SdkPump tasks working on one
 * shared State, whose generation number lets Reset void those still queued.
 */
#include "engine/sdk/AdMediation.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr const char* kSection = "adMediation";
// Above every window and overlay the game makes.
constexpr int kCardSortingOrder = 30000;

// `ready` holds pairs of kind index and unit, so the same unit id can be ready for one kind and
// not the other. Load results count their turns per kind, while show results and revenues share
// one count across both.
struct State {
    std::uint64_t generation = 1;
    bool initialized = false;
    AdMediation::Listener listeners[2];
    std::set<std::pair<int, std::string>> ready;
    int loadTurn[2] = {0, 0};
    int showTurn = 0;
    int revenueTurn = 0;
    Ref<GameObject> card;
};

State& Current() {
    static State state;
    return state;
}

int Index(AdMediation::Kind kind) { return kind == AdMediation::Kind::Insert ? 0 : 1; }

// Runs `task` at the first pump at or after the game time `due`; dropped by a reset.
void PostAt(float due, std::function<void()> task) {
    // Remembered when posting, so a task queued before a Reset finds another number when it runs
    // and does nothing.
    const std::uint64_t generation = Current().generation;
    SdkPump::Post([due, generation, task = std::move(task)]() mutable {
        if (Current().generation != generation) return;
        if (Time::time() < due) {
            // Too early: the task is posted again with the same due time until the clock gets
            // there. The lambda is `mutable` so that `task` can be moved on.
            PostAt(due, std::move(task));
            return;
        }
        task();
    });
}

// The next answer of a member that is one text or a list of texts used in turn (the last
// repeating); `fallback` when absent or of another kind.
std::string InTurn(std::string_view key, int& turn, const std::string& fallback) {
    const Json& section = SdkSettings::Section(kSection);
    const auto it = section.find(std::string(key));
    if (it == section.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_array() && !it->empty()) {
        // In a list of two, turns 0, 1, 2 and 3 pick entries 0, 1, 1 and 1.
        const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(turn), it->size() - 1);
        ++turn;
        if ((*it)[at].is_string()) return (*it)[at].get<std::string>();
    }
    SdkSettings::ReportBadMember(kSection, key, "a text or a list of texts");
    return fallback;
}

// Whether the settings hold the section at all: a missing section reads as the one shared empty
// object, which an empty section given in the file is not.
bool HasSection() {
    static const std::string kNoSuchSection = std::string(kSection) + ".none";
    return &SdkSettings::Section(kSection) != &SdkSettings::Section(kNoSuchSection);
}

// Works like InTurn, but for numbers. A call can use up a turn, so Display calls it once and
// passes the amount on to the later callbacks.
double NextRevenue() {
    const Json& section = SdkSettings::Section(kSection);
    const auto it = section.find("revenue");
    if (it == section.end()) return 0.01;
    if (it->is_number()) return it->get<double>();
    if (it->is_array() && !it->empty()) {
        State& state = Current();
        const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(state.revenueTurn), it->size() - 1);
        ++state.revenueTurn;
        if ((*it)[at].is_number()) return (*it)[at].get<double>();
    }
    SdkSettings::ReportBadMember(kSection, "revenue", "a number or a list of numbers");
    return 0.01;
}

float Seconds(std::string_view key, float fallback) {
    const std::optional<double> value = SdkSettings::ReadNumber(kSection, key);
    if (!value) return fallback;
    // 0 is accepted and makes a task due at once; negative, infinite and NaN values are reported
    // and replaced by the fallback.
    if (!std::isfinite(*value) || *value < 0.0) {
        SdkSettings::ReportBadMember(kSection, key, "a number of seconds, 0 or more");
        return fallback;
    }
    return static_cast<float>(*value);
}

std::string Number(double value) {
    char text[64];
    // Six significant digits: 0.01 prints as 0.01 and 0.1234567 as 0.123457.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

MediationAdInfo Info(AdMediation::Kind kind, const std::string& unit, double revenue) {
    MediationAdInfo info;
    info.adUnitId = unit;
    info.format = kind == AdMediation::Kind::Insert ? "INTER" : "REWARDED";
    info.networkName = AdMediation::kNetwork;
    info.placement = "default";
    info.creativeId = "standin-creative";
    info.revenue = revenue;
    return info;
}

// The full-screen card of a shown ad: one plain colour, its kind and unit written on it.
void OpenCard(AdMediation::Kind kind, const std::string& unit) {
    State& state = Current();
    // The state tracks a single card, so an earlier one is removed at once before its successor is
    // built.
    if (GameObject* old = state.card.get()) Object::DestroyImmediate(old);
    GameObject* root = GameObject::Create<RectTransform>("AdMediationCard");
    // Keeps the card through a scene change, so that it stays up until Finish closes it.
    SceneManager::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kCardSortingOrder;
    canvas->UpdateRootRect();
    GameObject* panel = GameObject::Create<RectTransform>("Card", root->transform());
    static_cast<RectTransform*>(panel->transform())->StretchToParent();
    panel->AddComponent<Image>()->color =
        kind == AdMediation::Kind::Insert ? Color(0.90f, 0.48f, 0.12f) : Color(0.10f, 0.50f, 0.62f);
    GameObject* label = GameObject::Create<RectTransform>("Label", root->transform());
    static_cast<RectTransform*>(label->transform())->StretchToParent();
    auto* text = label->AddComponent<Text>();
    text->text = std::string(kind == AdMediation::Kind::Insert ? "INTERSTITIAL AD" : "VIDEO AD") + "\n" + unit;
    text->fontSize = 72.0f;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white();
    text->richText = false;
    state.card = Ref<GameObject>(root);
}

void CloseCard() {
    // The card may already be gone, hence the check. The reference is emptied right after, so
    // CardShown is false from here on, whenever the object itself is destroyed.
    if (GameObject* card = Current().card.get()) Object::Destroy(card);
    Current().card = Ref<GameObject>();
}

void Finish(AdMediation::Kind kind, const std::string& unit, const MediationAdInfo& info) {
    State& state = Current();
    // Closed before the callbacks, so a listener that asks CardShown gets false.
    CloseCard();
    const AdMediation::Listener& listener = state.listeners[Index(kind)];
    if (kind == AdMediation::Kind::Video) {
        int turn = 0;
        const std::string video = InTurn("video", turn, "rewarded");
        if (video == "rewarded" || video == "otherUnit") {
            // For unit "a1", otherUnit rewards "a1-other", while the hidden call below still names
            // "a1".
            const std::string rewarded = video == "rewarded" ? unit : unit + "-other";
            SdkLog::Write(AdMediation::kService, "reward video " + rewarded);
            // The reward comes before `hidden`, so a listener told that the video is hidden
            // already knows whether it was earned.
            if (listener.rewardReceived) listener.rewardReceived(rewarded, Info(kind, rewarded, info.revenue));
        } else if (video != "closedEarly") {
            // An unknown text is reported and gives no reward, just like closedEarly; `hidden`
            // follows either way.
            SdkSettings::ReportBadMember(kSection, "video", "\"rewarded\", \"closedEarly\" or \"otherUnit\"");
        }
    }
    SdkLog::Write(AdMediation::kService, std::string("hidden ") + AdMediation::KindName(kind) + " " + unit);
    if (listener.hidden) listener.hidden(unit, info);
}

void Display(AdMediation::Kind kind, const std::string& unit) {
    State& state = Current();
    const std::string name = std::string(AdMediation::KindName(kind)) + " " + unit;
    const AdMediation::Listener& listener = state.listeners[Index(kind)];
    const std::string result = InTurn("showResults", state.showTurn, "shown");
    // A failed display opens no card and schedules no Finish, so `hidden` is not called. Show has
    // already used up the ready ad, so the unit needs another Load.
    if (result != "shown") {
        if (result != "failed") SdkSettings::ReportBadMember(kSection, "showResults", "\"shown\" or \"failed\"");
        SdkLog::Write(AdMediation::kService, "display failed " + name + " DisplayFailed");
        if (listener.displayFailed)
            listener.displayFailed(unit, {"DisplayFailed", "the ad could not be shown"}, Info(kind, unit, 0.0));
        return;
    }
    const MediationAdInfo info = Info(kind, unit, NextRevenue());
    SdkLog::Write(AdMediation::kService, "displayed " + name);
    OpenCard(kind, unit);
    if (listener.displayed) listener.displayed(unit, info);
    SdkLog::Write(AdMediation::kService,
                  "revenue " + name + " " + Number(info.revenue) + " " + info.networkName + " " + info.placement);
    if (state.listeners[Index(kind)].revenuePaid) state.listeners[Index(kind)].revenuePaid(unit, info);
    // Scheduled last, so displayed and revenuePaid come before reward and hidden. The lambda holds
    // copies, since this call is over by the time it runs.
    PostAt(Time::time() + Seconds("cardSeconds", 2.0f), [kind, unit, info] { Finish(kind, unit, info); });
}

}  // namespace

std::string MediationAdInfo::ToString() const {
    return "unit=" + adUnitId + " format=" + format + " network=" + networkName + " placement=" + placement +
           " creative=" + creativeId + " revenue=" + Number(revenue);
}

void AdMediation::SetSdkKey(const std::string& key) {
    // Only the length of the key is logged, not the key itself.
    SdkLog::Write(kService, key.empty() ? "sdk key empty" : "sdk key set (" + std::to_string(key.size()) + ")");
}

void AdMediation::Initialize(std::function<void(const Configuration&)> onInitialized) {
    SdkLog::Write(kService, "initialize");
    const std::uint64_t generation = Current().generation;
    SdkPump::Post([generation, onInitialized = std::move(onInitialized)] {
        if (Current().generation != generation) return;
        // Set before the callback, so IsInitialized is true inside it. Load and Show do not
        // consult this flag.
        Current().initialized = true;
        Configuration config;
        config.countryCode = SdkSettings::ReadString(kSection, "countryCode").value_or("US");
        SdkLog::Write(kService, "initialized");
        if (onInitialized) onInitialized(config);
    });
}

bool AdMediation::IsInitialized() { return Current().initialized; }

void AdMediation::ShowMediationDebugger() { SdkLog::Write(kService, "debugger"); }

void AdMediation::SetHasUserConsent(bool consent) {
    SdkLog::Write(kService, std::string("consent ") + (consent ? "true" : "false"));
}

void AdMediation::SetListener(Kind kind, Listener listener) { Current().listeners[Index(kind)] = std::move(listener); }

void AdMediation::Load(Kind kind, const std::string& unit) {
    const std::string name = std::string(KindName(kind)) + " " + unit;
    SdkLog::Write(kService, "load " + name);
    // The delay is read now, but the outcome and the listener are looked up when the task runs, so
    // a listener set in the meantime still gets the answer.
    const float due = Time::time() + Seconds("loadSeconds", 1.0f);
    PostAt(due, [kind, unit, name] {
        State& state = Current();
        const AdMediation::Listener& listener = state.listeners[Index(kind)];
        std::string result = "failed";
        // Without a settings section, or with an empty unit, the load fails and uses up no turn of
        // loadResults.
        if (HasSection() && !unit.empty())
            result = InTurn("loadResults", state.loadTurn[Index(kind)], "loaded");
        if (result == "loaded") {
            // Being a set, it keeps one entry for a unit loaded twice, good for one Show.
            state.ready.insert({Index(kind), unit});
            SdkLog::Write(kService, "loaded " + name + " " + kNetwork);
            if (listener.loaded) listener.loaded(unit, Info(kind, unit, 0.0));
            return;
        }
        // An unknown text is reported and then handled as a failed load.
        if (result != "failed") SdkSettings::ReportBadMember(kSection, "loadResults", "\"loaded\" or \"failed\"");
        SdkLog::Write(kService, "load failed " + name + " NoFill");
        if (listener.loadFailed) listener.loadFailed(unit, {"NoFill", "no ad to show"});
    });
}

bool AdMediation::IsReady(Kind kind, const std::string& unit) {
    return Current().ready.count({Index(kind), unit}) > 0;
}

void AdMediation::Show(Kind kind, const std::string& unit) {
    State& state = Current();
    SdkLog::Write(kService, std::string("show ") + KindName(kind) + " " + unit);
    // The ad is taken at once, so a second Show before Display runs finds nothing. Showing a unit
    // that is not ready ends here, with the log line above but no callback.
    if (state.ready.erase({Index(kind), unit}) == 0) return;
    const std::uint64_t generation = state.generation;
    SdkPump::Post([generation, kind, unit] {
        if (Current().generation == generation) Display(kind, unit);
    });
}

bool AdMediation::CardShown() { return Current().card.get() != nullptr; }

void AdMediation::Reset() {
    State& state = Current();
    // Must come before the state is overwritten, which would lose the only reference kept to the
    // card.
    if (GameObject* card = state.card.get()) Object::DestroyImmediate(card);
    // A fresh State starts at generation 1 again, which could let old tasks match. Carrying the
    // number on prevents that: tasks queued under 3 meet 4 and are dropped.
    const std::uint64_t generation = state.generation + 1;
    state = State{};
    state.generation = generation;
}

}  // namespace engine
