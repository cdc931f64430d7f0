/*
 * Hands out pooled builders that play named animations, and drives from Update what has to wait:
 * delayed plays, queued destruction, time actions and plays timed without a panel. Init connects
 * the player to the scene's camera and holder and collects the panel's child templates. The static
 * lists s_builders and s_groups own the builders and groups; pools and the waiting list hold bare
 * pointers to them, so those must be emptied before the owners are. Lengths come from AgileDB when
 * it knows the name, otherwise from a separate table of names and seconds.
 */
#include "presentation/agile/AgileManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/bundles/SceneObjectPool.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileDB.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// The player's clock: the game clock the application advances by the engine's scaled frame
// time once a frame.
float Now() { return Timer::s_currentTime; }

// A null e stands for something thrown that does not derive from std::exception and so has no
// text.
void LogThrow(const char* where, const std::exception* e) {
    GameDebug::LogError(AgileManager::DebugTag,
                        std::string(where) + " threw: " + (e ? e->what() : std::string("an unknown error")));
}

template <class F>
void Guarded(const char* where, F&& f) {
    // Exceptions end here, so one failing callback cannot keep Update from serving the other
    // waiting entries in the same frame.
    try {
        f();
    } catch (const std::exception& e) {
        LogThrow(where, &e);
    } catch (...) {
        LogThrow(where, nullptr);
    }
}

template <class T>
T* TakeOrMake(std::deque<T*>& pool, std::vector<std::unique_ptr<AgileManager::BaseMode>>& all) {
    // Reuse takes the builder that has been idle longest. New ones are owned by "all", and because
    // each sits behind its own unique_ptr, its address stays the same while that vector grows.
    if (!pool.empty()) {
        T* b = pool.front();
        pool.pop_front();
        return b;
    }
    auto made = std::make_unique<T>();
    T* raw = made.get();
    all.push_back(std::move(made));
    return raw;
}

// A pool entry is never queued twice.
template <class T>
void PushOnce(std::deque<T*>& pool, T* b) {
    // With two entries for one builder, two callers would be given the same object and the second
    // Prepare would overwrite the first caller's play.
    if (std::find(pool.begin(), pool.end(), b) == pool.end()) pool.push_back(b);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Static player

bool AgileManager::IsUnset(const Vector3& v) {
    const Vector3 d = v - defaultPos;
    // The limit applies to the squared distance, so a position within about 0.00001 of defaultPos
    // counts as unset.
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

// The answer can change whenever the current state does, so ask again at each use instead of
// keeping the reference. The fallback pool is made on first need, when there is no application,
// state or companion set, and lives until Reset.
SceneObjectPool& AgileManager::Pool() {
    if (App* app = App::Instance()) {
        if (State* state = app->CurentState()) {
            if (StateCompanionSet* set = StateCompanionSet::Of(*state)) return set->Pool.Pool();
        }
    }
    if (!s_fallbackPool) s_fallbackPool = std::make_unique<SceneObjectPool>();
    return *s_fallbackPool;
}

bool AgileManager::Init() {
    if (m_init) return true;
    auto templ = GameBundleManager::GetAsset<GameObject>("TweenAnimationPanel");
    if (!templ) {
        GameDebug::LogError(DebugTag, "Init: the template \"TweenAnimationPanel\" is not in a loaded bundle");
        return false;
    }
    return Init(templ.get());
}

bool AgileManager::Init(GameObject* panelTemplate) {
    if (m_init) return true;
    // The database is loaded before the scene is checked, so it stays loaded even when a check
    // below fails.
    if (!AgileDB::Instance()) AgileDB::Load();
    GameObject* cameraObject = GameObject::Find("AgileCamera");
    engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    if (!camera) {
        GameDebug::LogError(DebugTag, "Init: the scene has no camera object \"AgileCamera\"");
        return false;
    }
    GameObject* holder = GameObject::Find("Agile");
    if (!holder) {
        GameDebug::LogError(DebugTag, "Init: the scene has no object \"Agile\"");
        return false;
    }
    // The checks come before the panel is made, so a failed Init leaves no panel behind, and since
    // m_init stays false it can be tried again.
    if (!panelTemplate) {
        GameDebug::LogError(DebugTag, "Init: no template \"TweenAnimationPanel\"");
        return false;
    }
    GameObject* panel = GameObject::Instantiate(panelTemplate, holder->transform());
    if (!panel) {
        GameDebug::LogError(DebugTag, "Init: the template \"TweenAnimationPanel\" could not be made");
        return false;
    }
    SetAgileCamera(camera);
    panel->SetName("TweenAnimationPanel");
    panel->transform()->localPosition = Vector3::zero();
    panel->transform()->localScale = Vector3::one();
    panel->SetActive(true);
    if (auto* canvas = panel->GetComponent<engine::Canvas>()) canvas->worldCamera = camera;
    m_agileGamePanel = panel;
    m_agilGameCacheMap.clear();
    for (int i = 0; i < panel->transform()->childCount(); ++i) {
        GameObject* child = panel->transform()->GetChild(i)->gameObject();
        // The first child with "Clone" in its name ends the scan, so templates must stand before
        // any copies under the panel.
        if (child->name().find("Clone") != std::string::npos) break;
        const bool repeated = std::any_of(m_agilGameCacheMap.begin(), m_agilGameCacheMap.end(),
                                          [&](const auto& e) { return e.first == child->name(); });
        if (repeated) {
            GameDebug::LogError(DebugTag, "Init: the panel holds two templates named " + child->name() + "; the first is kept");
            continue;
        }
        m_agilGameCacheMap.emplace_back(child->name(), engine::Ref<GameObject>(child));
    }
    for (int k = 0; k < 3; ++k) {
        // Band k runs from 1000 * k up to 1000 * (k + 1): band 0 starts at 0 with its limit at
        // 1000, band 2 starts at 2000 with its limit at 3000.
        m_orderSplit[k] = 1000 * (k + 1);
        m_orders[k] = 1000 * k;
    }
    m_init = true;
    return true;
}

void AgileManager::PreloadAgileObjects() {
    // Does nothing until Init has made the panel, because the five spare copies of each template
    // are created under it.
    if (!m_agileGamePanel) return;
    for (auto& [name, templ] : m_agilGameCacheMap) {
        if (!templ) continue;
        Pool().PreLoadObject(templ.get(), 5, m_agileGamePanel->transform(), SceneObjectPool::CacheLevel::NoRelease,
                             SceneObjectPool::BackPoolMode::Hide);
    }
}

void AgileManager::Update() {
    const float now = Now();
    // 1. Waiting builders. A builder leaves the list before it plays, so one that throws is
    //    never visited again.
    for (std::size_t index = 0; index < m_list.size(); ++index) {
        BaseMode* b = m_list[index];
        if (!b) continue;
        // The test is strict, so a builder with no delay still waits until the clock has moved
        // past its start time.
        if (now > b->m_startTime + b->m_delay) {
            m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(index));
            // At index 0 this wraps to the largest value and the loop's increment brings it back
            // to 0; unsigned arithmetic defines that. The entry that slid into the gap is thus
            // visited next.
            --index;
            b->m_delay = 0.0f;
            Guarded("a waiting play", [b] { b->PlayAgile(); });
        }
    }
    // 2. Deferred destruction once nobody waits.
    if (m_list.empty() && !m_destoryObjs.empty()) {
        for (auto& o : m_destoryObjs) {
            if (o) engine::Object::Destroy(o.get());
        }
        m_destoryObjs.clear();
        // Putting each counter at its limit makes the next quick request wrap to the start of its
        // band.
        for (int k = 0; k < 3; ++k) m_orders[k] = m_orderSplit[k];
    }
    // 3. Time actions.
    for (std::size_t index = 0; index < m_agileTimeActions.size(); ++index) {
        if (m_agileTimeActions[index].execTime > now) continue;
        if (m_agileTimeActions[index].condition) {
            bool ready = false;
            // If the condition throws, ready stays false: the action is kept and asked again at
            // the next Update.
            Guarded("a time action's condition", [&] { ready = m_agileTimeActions[index].condition(); });
            if (!ready) continue;
        }
        // The action is moved out and its entry erased before it runs, so it may add further
        // actions or call StopAll without disturbing the entry in use.
        TimeAction due = std::move(m_agileTimeActions[index]);
        m_agileTimeActions.erase(m_agileTimeActions.begin() + static_cast<std::ptrdiff_t>(index));
        --index;
        if (due.action) Guarded("a time action", [&] { due.action(due.obj.get()); });
    }
    // 4. Timed plays of a run without the panel.
    for (std::size_t index = 0; index < s_timed.size(); ++index) {
        if (s_timed[index].endTime > now) continue;
        Timed t = s_timed[index];
        s_timed.erase(s_timed.begin() + static_cast<std::ptrdiff_t>(index));
        --index;
        // A builder may have been stopped or started anew since this entry was made. The serial
        // and the working flag make sure that an outdated entry does not complete a later play.
        if (t.mode && t.mode->m_playSerial == t.serial && t.mode->m_isWorking) {
            Guarded("a play's completion", [&] { t.mode->OnPlayComplete(); });
        }
    }
}

void AgileManager::StopAll() {
    // Dropped builders never complete; they are not reused either until prepared again, so they
    // go back to their pools idle.
    for (BaseMode* b : m_list) {
        if (!b) continue;
        b->m_isWorking = false;
        if (auto* m1 = dynamic_cast<Mode1Agile*>(b)) PushOnce(m_mode1Pool, m1);
        else if (auto* m2 = dynamic_cast<Mode2Agile*>(b)) PushOnce(m_mode2Pool, m2);
        else if (auto* m3 = dynamic_cast<Mode3Agile*>(b)) PushOnce(m_mode3Pool, m3);
        else if (auto* m4 = dynamic_cast<Mode4Agile*>(b)) PushOnce(m_mode4Pool, m4);
    }
    m_list.clear();
    m_agileTimeActions.clear();
    s_timed.clear();
    UIAgileObject::StopAll();
}

// Builders still waiting out their delay are not counted.
bool AgileManager::IsPlaying() { return UIAgileObject::GetPlayingAgileCount() > 0 || !s_timed.empty(); }

// Gives the angle in degrees from one point to another, ignoring z. From the origin, a target
// straight up gives 0, to the left 90, down 180 and to the right 270. Targets between up and right
// come out negative, such as -45 for (1, 1), so results lie above -90 and up to 270.
float AgileManager::angle_360(Vector3 from, Vector3 to) {
    const float dx = from.x - to.x;
    const float dy = from.y - to.y;
    float a = std::acos(dx / std::sqrt(dx * dx + dy * dy)) * (180.0f / 3.14159265358979f);
    // Equal points divide 0 by 0 and give NaN; treating it as 0 makes the result 90.
    if (std::isnan(a)) a = 0.0f;
    if (dy < 0.0f) return 90.0f - a;
    if (dy == 0.0f && dx < 0.0f) return 90.0f + 180.0f;
    return 90.0f + a;
}

int AgileManager::GetDefaultAgileOrder(AgileOrder order) {
    int k = static_cast<int>(order);
    if (k < 0 || k > 2) {
        GameDebug::LogError(DebugTag, "sorting band " + std::to_string(k) + " does not exist; band Top is used");
        k = 2;
    }
    const float now = Now();
    // After more than a second without a request the band starts over. For band 1 that gives 1000,
    // then 1001, 1002 and so on up to 2000, after which it wraps to 1001. The time is shared by
    // all three bands, so a request in one also keeps the others from starting over.
    if (now - m_lastOrderChangeTime > 1.0f) {
        m_orders[k] = m_orderSplit[k] - 1000;
    } else {
        if (m_orders[k] >= m_orderSplit[k]) m_orders[k] = m_orderSplit[k] - 1000;
        ++m_orders[k];
    }
    m_lastOrderChangeTime = now;
    return m_orders[k];
}

void AgileManager::AddTimeAction(TimeAction action) { m_agileTimeActions.push_back(std::move(action)); }

// The builder stays owned by s_builders, so the reference is valid until Reset. Prepare runs on
// new and reused builders alike before the caller sees them; the other three modes work the same
// way.
AgileManager::Mode1Agile& AgileManager::Mode1(const std::string& agileName) {
    Mode1Agile* b = TakeOrMake(m_mode1Pool, s_builders);
    b->Prepare(agileName);
    return *b;
}

AgileManager::Mode2Agile& AgileManager::Mode2(const std::string& agileName, GameObject* target) {
    Mode2Agile* b = TakeOrMake(m_mode2Pool, s_builders);
    b->Prepare(agileName, target);
    return *b;
}

AgileManager::Mode3Agile& AgileManager::Mode3(const std::string& agileName, GameObject* target) {
    Mode3Agile* b = TakeOrMake(m_mode3Pool, s_builders);
    b->Prepare(agileName, target);
    return *b;
}

AgileManager::Mode4Agile& AgileManager::Mode4(const AgileComplex& mergeAgile) {
    Mode4Agile* b = TakeOrMake(m_mode4Pool, s_builders);
    b->Prepare(mergeAgile);
    return *b;
}

// Groups follow the same scheme as single builders, with their own pools and with s_groups as
// owner.
AgileManager::Mode1Group& AgileManager::Mode1s(const std::string& agileName, int count) {
    Mode1Group* g = nullptr;
    if (!m_mode1GroupPool.empty()) {
        g = m_mode1GroupPool.front();
        m_mode1GroupPool.pop_front();
    } else {
        auto made = std::make_unique<Mode1Group>();
        g = made.get();
        s_groups.push_back(std::move(made));
    }
    g->Prepare(agileName, count);
    return *g;
}

AgileManager::Mode2Group& AgileManager::Mode2s(const std::string& agileName, std::vector<GameObject*> objs) {
    Mode2Group* g = nullptr;
    if (!m_mode2GroupPool.empty()) {
        g = m_mode2GroupPool.front();
        m_mode2GroupPool.pop_front();
    } else {
        auto made = std::make_unique<Mode2Group>();
        g = made.get();
        s_groups.push_back(std::move(made));
    }
    g->Prepare(agileName, std::move(objs));
    return *g;
}

void AgileManager::SetAgileCamera(engine::Camera* camera) {
    agileCamera = camera;
    MeasureScreen();
}

void AgileManager::MeasureScreen() {
    if (!agileCamera) {
        // Without a camera the size reads as zero instead of keeping that of the previous one.
        screenWidth = 0;
        screenHeight = 0;
        return;
    }
    screenWidth = static_cast<float>(agileCamera->pixelWidth());
    screenHeight = static_cast<float>(agileCamera->pixelHeight());
}

// Counts idle builders ready for reuse, not those waiting or playing.
std::size_t AgileManager::PoolSize(AgileMode mode) {
    switch (mode) {
        case AgileMode::Mode1: return m_mode1Pool.size();
        case AgileMode::Mode2: return m_mode2Pool.size();
        case AgileMode::Mode3: return m_mode3Pool.size();
        case AgileMode::Mode4: return m_mode4Pool.size();
    }
    return 0;
}

std::size_t AgileManager::GroupPoolSize(bool mode2) { return mode2 ? m_mode2GroupPool.size() : m_mode1GroupPool.size(); }

// Nothing is destroyed here; Update does it once no builder is waiting.
void AgileManager::DestroyQueued(GameObject* obj) {
    if (obj) m_destoryObjs.emplace_back(obj);
}

void AgileManager::Emit(const char* what, const BaseMode& mode) {
    if (OnEvent) OnEvent(what, mode.m_agileName, mode.ModeName());
}

// Frees the builders, groups and records, so Init has to run again and references returned by
// Mode1 and its siblings dangle. The pools and lists of bare pointers are emptied before
// s_builders and s_groups release what they point to. Objects queued for destruction are forgotten
// without being destroyed.
void AgileManager::Reset() {
    // Plays still running hold the builders and records freed below.
    UIAgileObject::DropAll();
    m_list.clear();
    m_agileTimeActions.clear();
    m_destoryObjs.clear();
    s_timed.clear();
    s_mode2Playing.clear();
    m_mode1Pool.clear();
    m_mode2Pool.clear();
    m_mode3Pool.clear();
    m_mode4Pool.clear();
    m_mode1GroupPool.clear();
    m_mode2GroupPool.clear();
    s_builders.clear();
    s_groups.clear();
    s_records.clear();
    s_lengths.clear();
    m_agilGameCacheMap.clear();
    m_agileGamePanel = nullptr;
    m_init = false;
    m_orderSplit = {0, 0, 0};
    m_orders = {0, 0, 0};
    m_lastOrderChangeTime = 0.0f;
    s_fallbackPool.reset();
}

// ---- Lengths ----

namespace {

// Ties a tweener record to the step flag that switches its channel on. The record is borrowed from
// a parsed table and must not outlive it.
struct Linked {
    std::string useFlag;
    const engine::Json* record = nullptr;
};

// A step's length in a step table: the largest delay plus duration over the channels it uses;
// a looping channel counts only its delay.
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
        // Type 1 is Style::Loop, matching AnimationData::GetMaxTime with skiploop set.
        best = std::max(best, type == 1 ? dely : dely + duration);
    }
    return best;
}

}  // namespace

void AgileManager::LoadTables(std::string_view agileTable, const std::vector<TweenerTable>& tweenerTables) {
    // Lengths set earlier through SetLength are dropped too, so those calls belong after this one.
    s_lengths.clear();
    std::map<std::string, std::vector<Linked>> records;
    // The parsed tables live here for the whole call because "records" points into them. They are
    // all stored before the first pointer is taken.
    std::vector<std::pair<std::string, engine::Json>> tables;
    tables.reserve(tweenerTables.size());
    for (const TweenerTable& table : tweenerTables) {
        // The last argument makes a failed parse return a discarded value instead of throwing,
        // which is why is_discarded is tested first.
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
        // Steps add up, while channels within a step count only by the longest. A step with a
        // position channel of 0.1 + 0.4 and a looping alpha channel with delay 0.2 gives 0.5; with
        // a second step of 0.3 the total is 0.8.
        float total = 0.0f;
        if (agile.contains("datas") && agile["datas"].is_array()) {
            for (const engine::Json& step : agile["datas"]) {
                if (step.is_object()) total += StepLength(step, records);
            }
        }
        // An Agile without a list of steps is stored with length 0, so HasData still finds it.
        // When a Name is repeated, the last one counts.
        s_lengths[agile["Name"].get<std::string>()] = total;
    }
}

void AgileManager::SetLength(std::string_view agile, float seconds) { s_lengths[std::string(agile)] = seconds; }

float AgileManager::Length(std::string_view agile) {
    // The database wins over the table filled by LoadTables and SetLength, so a length set by hand
    // has no effect on an Agile the database knows.
    if (AgileDB* db = AgileDB::Instance()) {
        if (const Agile* a = db->GetAgile(agile)) {
            float total = 0.0f;
            for (const AgileData& d : a->datas) total += d.GetMaxTime(true);
            return total;
        }
    }
    auto it = s_lengths.find(agile);
    // Zero can mean an unknown name or an animation that takes no time; HasData tells the two
    // apart.
    return it == s_lengths.end() ? 0.0f : it->second;
}

bool AgileManager::HasData(std::string_view agile) {
    if (AgileDB* db = AgileDB::Instance(); db && db->GetAgile(agile)) return true;
    return s_lengths.find(agile) != s_lengths.end();
}
