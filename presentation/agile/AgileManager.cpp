#include "presentation/agile/AgileManager.h"

#include <algorithm>
#include "engine/json/Json.h"
#include "engine/render/Camera.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"

void AgileManager::SetAgileCamera(engine::Camera* camera) {
    agileCamera = camera;
    MeasureScreen();
}

void AgileManager::MeasureScreen() {
    if (!agileCamera) {
        screenWidth = 0;
        screenHeight = 0;
        return;
    }
    screenWidth = agileCamera->pixelWidth();
    screenHeight = agileCamera->pixelHeight();
}

namespace {

float Now() { return Timer::s_currentTime; }

struct Linked {
    std::string useFlag;
    const engine::Json* record = nullptr;
};

// The length of one step: the largest delay plus duration over the channels it uses. A looping
// channel counts only its delay.
float StepLength(const engine::Json& step, const std::map<std::string, std::vector<Linked>>& records) {
    const std::string name = step.value("name", std::string());
    auto it = records.find(name);
    if (it == records.end()) return 0.0f;
    float best = 0.0f;
    for (const Linked& link : it->second) {
        if (!step.value(link.useFlag, false)) continue;
        const engine::Json* rec = link.record;
        const float dely = rec->value("dely", 0.0f);
        const float duration = rec->value("duration", 0.0f);
        const int type = rec->value("type", 0);
        best = std::max(best, type == 1 ? dely : dely + duration);
    }
    return best;
}

}  // namespace

float AgileManager::BaseMode::GetDuration() const { return m_delay + Length(m_agile) / m_timeScale; }

int AgileManager::BaseMode::Play() {
    PlayRecord record;
    record.agile = m_agile;
    record.mode = m_mode;
    record.startTime = Now() + m_delay;
    record.duration = Length(m_agile) / m_timeScale;
    record.timeScale = m_timeScale;
    record.from = m_from;
    record.to = m_to;
    record.sound = m_sound;
    return AgileManager::Start(*this, std::move(record), m_onStart, m_onComplete);
}

int AgileManager::Start(const BaseMode& mode, PlayRecord record, std::function<void()> onStart,
                        std::function<void()> onComplete) {
    (void)mode;
    const float start = record.startTime;
    const float end = record.startTime + record.duration;
    const bool atOnce = !HasData(record.agile) && start <= Now();
    s_records.push_back(std::move(record));
    if (atOnce) {
        if (onStart) onStart();
        if (onComplete) onComplete();
        return 0;
    }
    auto active = std::make_shared<Active>();
    active->id = s_nextId++;
    active->startTime = start;
    active->endTime = end;
    active->onStart = std::move(onStart);
    active->onComplete = std::move(onComplete);
    s_active.push_back(active);
    return active->id;
}

void AgileManager::LoadTables(std::string_view agileTable, const std::vector<TweenerTable>& tweenerTables) {
    s_lengths.clear();
    std::map<std::string, std::vector<Linked>> records;
    std::vector<std::pair<std::string, engine::Json>> tables;
    tables.reserve(tweenerTables.size());
    for (const TweenerTable& table : tweenerTables) {
        engine::Json j = engine::Json::parse(table.text, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("values") || !j["values"].is_array()) {
            GameDebug::LogError("AgileManager", "tweener table of " + table.useFlag + " does not parse; left out");
            continue;
        }
        tables.emplace_back(table.useFlag, std::move(j));
    }
    for (const auto& [useFlag, t] : tables) {
        for (const engine::Json& rec : t["values"]) {
            if (rec.is_object() && rec.contains("id") && rec["id"].is_string()) {
                records[rec["id"].get<std::string>()].push_back({useFlag, &rec});
            }
        }
    }
    const engine::Json agiles = engine::Json::parse(agileTable, nullptr, false);
    if (agiles.is_discarded() || !agiles.is_object() || !agiles.contains("values") || !agiles["values"].is_array()) {
        GameDebug::LogError("AgileManager", "Agile table does not parse; no animation has data");
        return;
    }
    for (const engine::Json& agile : agiles["values"]) {
        if (!agile.is_object() || !agile.contains("Name") || !agile["Name"].is_string()) continue;
        float total = 0.0f;
        if (agile.contains("datas") && agile["datas"].is_array()) {
            for (const engine::Json& step : agile["datas"]) {
                if (step.is_object()) total += StepLength(step, records);
            }
        }
        s_lengths[agile["Name"].get<std::string>()] = total;
    }
}

void AgileManager::SetLength(std::string_view agile, float seconds) { s_lengths[std::string(agile)] = seconds; }

float AgileManager::Length(std::string_view agile) {
    auto it = s_lengths.find(agile);
    return it == s_lengths.end() ? 0.0f : it->second;
}

bool AgileManager::HasData(std::string_view agile) { return s_lengths.find(agile) != s_lengths.end(); }

void AgileManager::Update() {
    if (s_hanging) return;
    const float now = Now();
    // Callbacks may start new plays; those wait for the next pass.
    const std::vector<std::shared_ptr<Active>> due = s_active;
    for (const std::shared_ptr<Active>& a : due) {
        if (!a->started && now >= a->startTime) {
            a->started = true;
            if (a->onStart) a->onStart();
        }
        if (a->started && now >= a->endTime) {
            s_active.erase(std::remove(s_active.begin(), s_active.end(), a), s_active.end());
            if (a->onComplete) a->onComplete();
        }
    }
}

void AgileManager::HangOn() {
    if (s_hanging) return;
    s_hanging = true;
    s_hangStart = Now();
}

void AgileManager::GoOn() {
    if (!s_hanging) return;
    s_hanging = false;
    const float held = Now() - s_hangStart;
    for (const std::shared_ptr<Active>& a : s_active) {
        if (!a->started) a->startTime += held;
        a->endTime += held;
    }
}

void AgileManager::Release() {
    s_hanging = false;
    s_active.clear();
}

bool AgileManager::IsPlaying() { return !s_active.empty(); }

void AgileManager::StopAll() { s_active.clear(); }

void AgileManager::Reset() {
    s_lengths.clear();
    s_active.clear();
    s_records.clear();
    s_hanging = false;
    s_nextId = 1;
}
