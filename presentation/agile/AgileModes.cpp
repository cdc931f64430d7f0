// The play builders of the animation player: the shared chain (BaseMode), the four modes and
// the groups.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/bundles/SceneObjectPool.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using BaseMode = AgileManager::BaseMode;

// All times in this file come from this one clock, so play records, timed plays and time actions
// can be compared with each other.
float Now() { return Timer::s_currentTime; }

// Without a precision argument, to_chars writes the fewest digits that read back as the same
// float, so 0.1f becomes "0.1". Thirty-two characters hold the longest such text, which is why the
// error code is not looked at.
std::string Shortest(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// An empty string is blank too, since there is no character to find in it. PlayAgile relies on
// this to play nothing for a builder that was given no sound.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Mode1Agile uses this on both ends of a play: Release switches the found renderer's object off
// and the next PlayAgile switches it on again, so both have to find the same renderer.
engine::SpriteRenderer* FirstSpriteRenderer(GameObject* root) {
    if (!root) return nullptr;
    auto all = root->GetComponentsInChildren<engine::SpriteRenderer>(true);
    return all.empty() ? nullptr : all.front();
}

// A builder can come back from more than one place, for example from BackToPool or from a Mode2
// takeover. The search keeps it in the pool at most once, so one builder is not listed as two free
// ones.
template <class T>
void PushOnce(std::deque<T*>& pool, T* b) {
    if (std::find(pool.begin(), pool.end(), b) == pool.end()) pool.push_back(b);
}

// Call this after SetParent, because the values are relative to the parent the transform has at
// that moment.
void SetLocalPose(Transform* t) {
    t->localScale = Vector3::one();
    t->localPosition = Vector3::zero();
    t->SetLocalEulerAngles(Vector3::zero());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// BaseMode

void BaseMode::Reset() {
    // Reset leaves m_agileObj and m_playSerial alone. GoOn needs the object to continue on it, and
    // the serial has to keep counting so that a completion from an earlier play is still
    // recognised as stale.
    m_onAll = nullptr;
    m_onSingle = nullptr;
    m_onTrigger = nullptr;
    m_onSingle1 = nullptr;
    m_onTween = nullptr;
    m_onStart = nullptr;
    // This points into one of the two trigger lists cleared below, so it has to be dropped
    // together with them.
    m_currentTriggers = nullptr;
    m_EndTriggers.clear();
    m_StartTriggers.clear();
    m_to.clear();
    m_modeTimeActions.clear();
    m_sound.clear();
    m_totalPlayTime = 0.0f;
    m_timeScale = 1.0f;
    ignorePos = ignoreScale = ignoreAlpha = ignoreRotation = ignoreColor = false;
    // defaultPos stands for "not set". HandOver and Mode1Agile::PlayAgile test these fields with
    // IsUnset and skip them, which lets a caller ask for a zero scale or a zero rotation as a real
    // value.
    m_scaleTo = m_scaleFrom = m_rotateTo = m_rotateFrom = m_rotateToPos = m_rotateStartOffset = AgileManager::defaultPos;
    m_from = Vector3::zero();
    triggerMode = 0;
    m_fromToCallFlag = false;
    m_goOnCounter = 0;
    m_agileOrder = 1;
    m_agileName.clear();
    m_startTime = 0.0f;
    // None is a third state beside Open and Close. Mode1Agile::PlayAgile restores the original on
    // None, HandOver restores it on Open, and Close gets neither.
    m_resetOriginal = AgileManager::OriginalType::None;
    m_delay = 0.0f;
    m_isWorking = false;
    m_hangOn = false;
}

// Continues a held builder on the object it already animates. The hold has to be taken inside the
// completion callback, because OnPlayComplete clears m_hangOn just before it runs that callback.
// Everything set for the previous play is gone afterwards, callbacks included, and must be set
// again before Play.
BaseMode& BaseMode::GoOn(const std::string& agile) {
    if (!m_hangOn) throw std::logic_error("调用过HangOn后才能调用GoOn!");
    Reset();
    m_agileName = agile;
    m_isWorking = true;
    // Reset has just cleared the hold. It is set again, and together with the counter of 1 it
    // sends PlayAgile down the branch that reuses m_agileObj instead of asking GetAgile for an
    // object.
    m_hangOn = true;
    m_goOnCounter = 1;
    return *this;
}

BaseMode& BaseMode::Play() {
    // Recording comes first, so a play that has to wait or is refused later is in the records as
    // well.
    Record();
    if (m_delay == 0.0f) {
        PlayAgile();
    } else {
        // A delayed builder is only queued here. Its settings stay in its fields until the play
        // starts, so it must not be prepared for something else in the meantime.
        AgileManager::m_list.push_back(this);
    }
    return *this;
}

// The target position counts only when no RotateTo angle is set, because HandOver looks at
// m_rotateTo first.
BaseMode& BaseMode::RotateToPosition(Vector3 targetPos, Vector3 startRotateOffSet) {
    m_rotateToPos = targetPos;
    m_rotateStartOffset = startRotateOffSet;
    return *this;
}

BaseMode& BaseMode::RotateToPosition(Vector3 targetPos) {
    m_rotateToPos = targetPos;
    m_rotateStartOffset = Vector3::zero();
    return *this;
}

// The start point can be given once per preparation. SetFrom raises the same flag, so calling
// MoveFromTo after SetFrom throws, while ThenMoveTo after SetFrom is accepted.
BaseMode& BaseMode::MoveFromTo(Vector3 from, Vector3 to) {
    if (m_fromToCallFlag) throw std::logic_error("FromTo只能调用一次！");
    m_from = from;
    m_to.push_back(to);
    m_fromToCallFlag = true;
    return *this;
}

BaseMode& BaseMode::ThenMoveTo(Vector3 to) {
    if (!m_fromToCallFlag) throw std::logic_error("调用FromTo后才能调用ThenTo");
    m_to.push_back(to);
    return *this;
}

// This adds a target without touching m_from or the flag. The move starts at zero unless SetFrom
// gave a start, and ThenMoveTo still throws if nothing else raised the flag.
BaseMode& BaseMode::MoveTo(Vector2 to) {
    m_to.push_back(Vector3(to.x, to.y, 0.0f));
    return *this;
}

BaseMode& BaseMode::Delay(float dely) {
    m_delay = dely;
    return *this;
}

BaseMode& BaseMode::Sound(std::string sound) {
    m_sound = std::move(sound);
    return *this;
}
// Mode1Agile takes a depth below 2 as "not chosen" and replaces it by a value derived from its
// order.
BaseMode& BaseMode::Depth(int depth) {
    m_agileOrder = depth;
    return *this;
}
BaseMode& BaseMode::ScaleTo(Vector3 targetScale) {
    m_scaleTo = targetScale;
    return *this;
}
BaseMode& BaseMode::ScaleFromTo(Vector3 from, Vector3 to) {
    m_scaleFrom = from;
    m_scaleTo = to;
    return *this;
}
BaseMode& BaseMode::RotateTo(Vector3 targetRotate) {
    m_rotateTo = targetRotate;
    return *this;
}
BaseMode& BaseMode::RotateFromTo(Vector3 from, Vector3 to) {
    m_rotateFrom = from;
    m_rotateTo = to;
    return *this;
}
// All five flags are written together, so a second call replaces the first one instead of adding
// to it.
BaseMode& BaseMode::Ignore(bool pos, bool scale, bool alpha, bool rotation, bool color) {
    ignorePos = pos;
    ignoreScale = scale;
    ignoreAlpha = alpha;
    ignoreRotation = rotation;
    ignoreColor = color;
    return *this;
}
BaseMode& BaseMode::SetTimeScale(float timeScale) {
    // The negated comparison also catches NaN, which fails every comparison, and isfinite catches
    // infinity. The scale multiplies durations: an Agile of 3 seconds at scale 0.5 takes 1.5
    // seconds. A refused value therefore falls back to 1 and the play goes on.
    if (!(timeScale > 0.0f) || !std::isfinite(timeScale)) {
        GameDebug::LogError(AgileManager::DebugTag,
                            "time scale " + Shortest(timeScale) + " of " + m_agileName + " is refused; 1 is used");
        timeScale = 1.0f;
    }
    m_timeScale = timeScale;
    return *this;
}
BaseMode& BaseMode::AutoOriginal() {
    m_resetOriginal = AgileManager::OriginalType::Open;
    return *this;
}
BaseMode& BaseMode::BanOriginal() {
    m_resetOriginal = AgileManager::OriginalType::Close;
    return *this;
}
BaseMode& BaseMode::EnableRepeat() {
    if (UIAgileObject* a = GetAgile()) {
        m_agileObj = a;
        a->EnableRepeat();
    }
    return *this;
}
// The time counts from the start of the play. PlayAgile checks it against the duration, and
// HandOver turns it into a clock time when the play begins.
BaseMode& BaseMode::TimeAction(float time, std::function<void(GameObject*)> action, std::function<bool()> execCondition) {
    AgileManager::TimeAction t;
    t.execTime = time;
    t.action = std::move(action);
    t.condition = std::move(execCondition);
    m_modeTimeActions.push_back(std::move(t));
    return *this;
}

// Opens a new group of end triggers that the following SetTriggers calls fill. The exception stops
// a second open while the current group is still empty. The pointer is taken again after
// emplace_back, so it refers to the group just added.
BaseMode& BaseMode::OpenEndTrigger() {
    if (!m_EndTriggers.empty() && m_currentTriggers && m_currentTriggers->empty())
        throw std::logic_error(
            "请检查逻辑代码,不要连续调用2次 OpenEndTrigger() ,请至少调用一次SetTriggers 后再调用OpenEndTrigger()");
    triggerMode = 1;
    m_EndTriggers.emplace_back();
    m_currentTriggers = &m_EndTriggers.back();
    return *this;
}

BaseMode& BaseMode::OpenStartTrigger() {
    if (!m_StartTriggers.empty() && m_currentTriggers && m_currentTriggers->empty())
        throw std::logic_error(
            "请检查逻辑代码,不要连续调用2次OpenStartTrigger,请至少调用一次SetTriggers后再调用OpenStartTrigger");
    // triggerMode records which kind was opened last, 2 for start and 1 for end. SetTriggers
    // itself asks only whether it is 0 and writes through m_currentTriggers.
    triggerMode = 2;
    m_StartTriggers.emplace_back();
    m_currentTriggers = &m_StartTriggers.back();
    return *this;
}

BaseMode& BaseMode::SetTriggers(const std::string& triggerAgile, GameObject* triggerObj, bool isMain) {
    // Both tests are needed. After a play has handed its triggers over, triggerMode keeps its
    // value but m_currentTriggers is null, so a late SetTriggers throws instead of writing into a
    // cleared list.
    if (triggerMode == 0 || !m_currentTriggers)
        throw std::logic_error("调用SetTriggers前必须先调用OpenStartTrigger() 或 OpenEndTrigger()");
    UIAgileObject::TriggerItem item;
    item.Agile = triggerAgile;
    item.TriggerTarget = triggerObj;
    item.IsMain = isMain;
    m_currentTriggers->push_back(std::move(item));
    return *this;
}

BaseMode& BaseMode::OnAllComplete(std::function<void()> callback) {
    m_onAll = std::move(callback);
    return *this;
}
BaseMode& BaseMode::OnSubItemComplete(std::function<void(int)> callback) {
    m_onSingle = std::move(callback);
    return *this;
}
// This overload has its own slot, so a builder can carry both sub-item callbacks. HandOver then
// calls the index-only one first.
BaseMode& BaseMode::OnSubItemComplete(std::function<void(int, GameObject*)> callback) {
    m_onSingle1 = std::move(callback);
    return *this;
}
BaseMode& BaseMode::OnTweenComplete(std::function<void(int, int, UITweenType)> callback) {
    m_onTween = std::move(callback);
    return *this;
}
BaseMode& BaseMode::OnTriggerComplete(std::function<void(std::string)> callback) {
    m_onTrigger = std::move(callback);
    return *this;
}
BaseMode& BaseMode::OnStart(std::function<void(GameObject*)> callback) {
    m_onStart = std::move(callback);
    return *this;
}
BaseMode& BaseMode::OnStart(std::function<void()> callback) {
    // An empty function must not be wrapped. The lambda around it would count as a set callback,
    // and calling it would throw bad_function_call at the start of the play.
    if (!callback) {
        m_onStart = nullptr;
        return *this;
    }
    m_onStart = [cb = std::move(callback)](GameObject*) { cb(); };
    return *this;
}
// Takes effect when called from the completion callback: the builder is then kept instead of
// released, and GoOn drives it on. A builder held before its first Play is refused by PlayAgile,
// because the GoOn counter is still 0.
BaseMode& BaseMode::HangOn() {
    m_hangOn = true;
    return *this;
}

BaseMode& BaseMode::SetFrom(Vector3 from) {
    m_from = Convert(from);
    m_fromToCallFlag = true;
    return *this;
}

BaseMode& BaseMode::SetTo(Vector3 to) {
    m_to.push_back(Convert(to));
    return *this;
}

// The unscaled length is cached until Reset, with 0 meaning "not looked up yet". The delay is
// added unscaled: delay 0.5, length 2 and scale 1.5 give 0.5 + 3 = 3.5 seconds.
float BaseMode::GetDuration() {
    if (m_totalPlayTime == 0.0f) m_totalPlayTime = AgileManager::Length(m_agileName);
    return m_delay + m_totalPlayTime * m_timeScale;
}

UIAgileObject* BaseMode::Get(AgileMode1Type atlast) {
    // Every type other than Object takes the sprite template, including None, which is what a
    // Mode1 builder has when neither Object nor Image was called.
    const char* name = atlast == AgileMode1Type::Object ? "AgileObject" : "AgileSprite";
    GameObject* templ = nullptr;
    for (auto& [n, t] : AgileManager::m_agilGameCacheMap) {
        if (n == name) {
            templ = t.get();
            break;
        }
    }
    if (!templ) return nullptr;
    GameObject* instance = AgileManager::Pool().CreateObject(templ, SceneObjectPool::CacheLevel::NoRelease);
    if (!instance) return nullptr;
    // The pool can hand out an instance that was used before, so AgileOn takes the component that
    // is already there and adds one only if it is missing.
    UIAgileObject* agile = AgileOn(instance);
    instance->transform()->SetPosition(Vector3(2000.0f, 2000.0f, 0.0f));
    // The local position is written last and is the one that stays. The instance waits there until
    // the play gives it a place.
    instance->transform()->localPosition = Vector3(2000.0f, 2000.0f, 0.0f);
    return agile;
}

void BaseMode::BeginPrepare(const std::string& agileName) {
    // Reset has to run first, since it clears the working flag, the start time and the name that
    // are set here.
    Reset();
    m_isWorking = true;
    m_startTime = Now();
    m_agileName = agileName;
}

UIAgileObject* BaseMode::AgileOn(GameObject* obj) {
    if (!obj) return nullptr;
    auto* agile = obj->GetComponent<UIAgileObject>();
    return agile ? agile : obj->AddComponent<UIAgileObject>();
}

UIAgileObject* BaseMode::PlayableAgile(bool logMissing) {
    // The qualified call runs the shared steps. The callers are the modes' own PlayAgile methods,
    // so an unqualified call could lead back into them. False means the base has already completed
    // the play or scheduled a timed one, and the caller must just return.
    if (!BaseMode::PlayAgile()) return nullptr;
    // The object is read again after the shared steps, because the start callback may have
    // exchanged it through ChangeTarget.
    UIAgileObject* agile = m_agileObj.get();
    if (!agile) {
        if (logMissing) engine::Log::Write(engine::LogLevel::Error, "AgileObject:" + m_agileName + " not found!");
        CompleteAtOnce();
    }
    return agile;
}

template <class Mode>
void BaseMode::BackToPool(std::deque<Mode*>& pool) {
    // The flag drops before the event goes out, so a second completion no longer releases the
    // builder. The builder enters its pool only after the event has been emitted.
    m_isWorking = false;
    AgileManager::Emit("released", *this);
    PushOnce(pool, static_cast<Mode*>(this));
}

// The start time includes the delay and the duration does not: at clock 10 with delay 0.5, length
// 2 and scale 2, the record says start 10.5 and duration 4. Of several waypoints only the last one
// is kept as the target.
void BaseMode::Record() {
    AgileManager::PlayRecord r;
    r.agile = m_agileName;
    r.mode = ModeName();
    r.startTime = Now() + m_delay;
    r.duration = AgileManager::Length(m_agileName) * m_timeScale;
    r.timeScale = m_timeScale;
    r.from = m_from;
    r.to = m_to.empty() ? Vector3::zero() : m_to.back();
    r.sound = m_sound;
    AgileManager::s_records.push_back(std::move(r));
}

// A refused play still ends like a finished one, so code waiting for OnAllComplete goes on and the
// builder is released. The new serial makes a completion still pending from an earlier play of
// this builder stale.
void BaseMode::CompleteAtOnce() {
    ++m_playSerial;
    AgileManager::Emit("failed", *this);
    OnPlayComplete();
}

void BaseMode::OnPlayComplete() {
    // The hold is cleared before the callback so that the callback alone decides: HangOn called in
    // there is seen by the test at the end and keeps the builder.
    m_hangOn = false;
    if (m_onAll) {
        // The callback is moved out before it runs. It may call GoOn, which resets this builder,
        // or set a new completion callback, and neither may destroy the function that is running.
        // The explicit null is needed because a moved-from std::function has no guaranteed state.
        std::function<void()> cb = std::move(m_onAll);
        m_onAll = nullptr;
        // An exception is logged and goes no further, otherwise the event and the release below
        // would be skipped and the builder would stay out of its pool.
        try {
            cb();
        } catch (const std::exception& e) {
            GameDebug::LogError(AgileManager::DebugTag, m_agileName + ": the completion callback threw: " + e.what());
        } catch (...) {
            GameDebug::LogError(AgileManager::DebugTag, m_agileName + ": the completion callback threw");
        }
    }
    AgileManager::Emit("complete", *this);
    // m_isWorking is already false when the callback released the builder itself or a play it
    // started has completed at once. Testing it prevents a second release.
    if (m_isWorking && !m_hangOn) ReleaseAfterComplete();
}

// Plays an Agile by the clock alone, with no animated object. The sound and the start callback
// still run, and the entry in s_timed says when the play is over. Its serial tells this play from
// a later one of the same builder.
void BaseMode::PlayTimed() {
    ++m_playSerial;
    if (!m_sound.empty() && !Blank(m_sound)) GameAudioManager::PlaySound(m_sound);
    if (m_onStart) {
        auto cb = std::move(m_onStart);
        m_onStart = nullptr;
        // There is no object to pass, so start callbacks have to accept null. The ones set in
        // PlayMerges and Mode4Agile::PlayAgile test for it.
        cb(nullptr);
    }
    // Time actions need an object to act on, so a timed play drops them.
    m_modeTimeActions.clear();
    AgileManager::Emit("start", *this);
    AgileManager::s_timed.push_back({this, m_playSerial, Now() + AgileManager::Length(m_agileName) * m_timeScale});
}

bool BaseMode::PlayAgile() {
    // 1. The Agile.
    AgileDB* db = AgileDB::Instance();
    m_data = db ? db->GetAgile(m_agileName) : nullptr;
    if (!m_data) {
        // Before the manager is initialised, a name with known data is played by the clock. After
        // that, a missing Agile is an error.
        if (!AgileManager::m_init && AgileManager::HasData(m_agileName)) {
            PlayTimed();
            return false;
        }
        GameDebug::LogError(AgileManager::DebugTag, "AgileObject " + m_agileName + " not found");
        CompleteAtOnce();
        return false;
    }
    // 2. The animated object.
    UIAgileObject* agile = nullptr;
    if (m_hangOn) {
        if (m_goOnCounter == 0) {
            // The refused play completes at once, as the other refused plays do, so the held
            // builder goes back to its pool instead of staying out of it for good.
            GameDebug::LogError(AgileManager::DebugTag, "Agile:" + m_agileName + "已经被挂起!必须通过GoOn方法驱动调用!");
            CompleteAtOnce();
            return false;
        }
        // A builder driven by GoOn stays on the object of its previous play; GetAgile would fetch
        // or clone another one.
        agile = m_agileObj.get();
    } else {
        // Each mode supplies its object in its own way: Mode1 and Mode4 take one from a template,
        // Mode2 uses the target itself and Mode3 clones it.
        agile = GetAgile();
        m_agileObj = agile;
    }
    // 3. None.
    if (!agile) {
        if (!AgileManager::m_init) {
            PlayTimed();
            return false;
        }
        GameDebug::LogError(AgileManager::DebugTag, m_agileName + " UIAgileObject not found!");
        CompleteAtOnce();
        return false;
    }
    // 12 first: every time action is checked before anything is handed over, so a refused
    // play leaves nothing scheduled.
    if (!m_modeTimeActions.empty()) {
        const float total = GetDuration();
        for (const AgileManager::TimeAction& t : m_modeTimeActions) {
            // Equal times pass. With length 1, scale 2 and no delay the total is 2, so an action
            // at 2 is accepted and one at 2.5 refuses the whole play.
            if (t.execTime > total) {
                GameDebug::LogError(AgileManager::DebugTag, "TimeAction设置错误,总播放时长:" + Shortest(total) +
                                                                "s, 设置时长:" + Shortest(t.execTime) + "s");
                m_modeTimeActions.clear();
                CompleteAtOnce();
                return false;
            }
        }
    }
    // Raised only once nothing can refuse the play any more on account of its data, object or time
    // actions. StartPlay captures this value for its completion.
    ++m_playSerial;
    // 4. Sound.
    if (!Blank(m_sound)) GameAudioManager::PlaySound(m_sound);
    // 5. Start callback (it may replace the animated object).
    if (m_onStart) {
        // The callback stays set while it runs: ChangeTarget checks for it.
        try {
            // The callback runs before HandOver reads the fields, so a waypoint, scale or rotation
            // it sets on this builder still applies to the play that is starting.
            m_onStart(agile->gameObject());
        } catch (const std::exception& e) {
            GameDebug::LogError(AgileManager::DebugTag, m_agileName + ": the start callback threw: " + e.what());
        } catch (...) {
            GameDebug::LogError(AgileManager::DebugTag, m_agileName + ": the start callback threw");
        }
        m_onStart = nullptr;
        // ChangeTarget has put another object into m_agileObj, and everything below must go to
        // that one.
        if (m_agileObj && m_agileObj.get() != agile) agile = m_agileObj.get();
        if (!agile) {
            CompleteAtOnce();
            return false;
        }
    }
    return HandOver(agile);
}

bool BaseMode::HandOver(UIAgileObject* agile) {
    // 6. Waypoints.
    if (!m_to.empty()) {
        // MoveFromTo takes the first target and the rest are chained. Targets A, B and C become
        // MoveFromTo(from, A), ThenMoveTo(B), ThenMoveTo(C).
        agile->MoveFromTo(m_from, m_to[0]);
        for (std::size_t i = 1; i < m_to.size(); ++i) agile->ThenMoveTo(m_to[i]);
    }
    // 7. Scale.
    if (!AgileManager::IsUnset(m_scaleTo)) {
        if (!AgileManager::IsUnset(m_scaleFrom)) agile->ScaleFromTo(m_scaleFrom, m_scaleTo);
        else agile->ScaleTo(m_scaleTo);
    }
    // 8. Rotation.
    if (!AgileManager::IsUnset(m_rotateTo)) {
        if (!AgileManager::IsUnset(m_rotateFrom)) agile->RotateFromTo(m_rotateFrom, m_rotateTo);
        else agile->RotateTo(m_rotateTo);
    } else if (!AgileManager::IsUnset(m_rotateToPos)) {
        agile->RotateToPos(m_rotateToPos, m_rotateStartOffset);
    }
    // 9. Triggers.
    for (const auto& group : m_StartTriggers) {
        // Opening once per group keeps the grouping the caller built, since SetTrigger then adds
        // to the group opened last. Start groups are handed over before end groups.
        agile->OpenStartTrigger();
        for (const auto& item : group) agile->SetTrigger(item);
    }
    for (const auto& group : m_EndTriggers) {
        agile->OpenEndTrigger();
        for (const auto& item : group) agile->SetTrigger(item);
    }
    // The object has the triggers now. Clearing the lists keeps another play of this builder from
    // registering them twice.
    m_StartTriggers.clear();
    m_EndTriggers.clear();
    m_currentTriggers = nullptr;
    // 10. Callbacks.
    if (m_onTrigger) {
        // The lambda holds a plain pointer to the builder, which works because builders live for
        // the run. The callback is moved out before the call, so it runs for the first trigger
        // only and may set a new one for the next.
        agile->OnTriggerComplete([this](std::string name) {
            if (!m_onTrigger) return;
            auto cb = std::move(m_onTrigger);
            m_onTrigger = nullptr;
            cb(std::move(name));
        });
    }
    // Both forms of the sub-item callback share one registration on the object. Each is taken out
    // of its field before it runs, so it reports one sub-item unless it is set again.
    if (m_onSingle || m_onSingle1) {
        engine::Ref<GameObject> obj(agile->gameObject());
        agile->OnSubItemComplete([this, obj](int index) {
            if (m_onSingle) {
                auto cb = std::move(m_onSingle);
                m_onSingle = nullptr;
                cb(index);
            }
            if (m_onSingle1) {
                auto cb = std::move(m_onSingle1);
                m_onSingle1 = nullptr;
                cb(index, obj.get());
            }
        });
    }
    // Unlike the trigger and sub-item callbacks this one stays set, so it reports each tween step.
    // The inner test is needed because Reset may have cleared it since.
    if (m_onTween) agile->OnTweenComplete([this](int step, int count, UITweenType type) {
        if (m_onTween) m_onTween(step, count, type);
    });
    // 11. Channels, time scale, depth, restore.
    agile->Ignore(ignorePos, ignoreScale, ignoreAlpha, ignoreRotation, ignoreColor);
    agile->SetTimeScale(m_timeScale);
    agile->PlayingDepth(m_agileOrder);
    if (m_resetOriginal == AgileManager::OriginalType::Open) agile->ResetOriginal();
    // 12. Time actions (already checked).
    if (!m_modeTimeActions.empty()) {
        for (AgileManager::TimeAction& t : m_modeTimeActions) {
            // The relative time becomes a clock time here. At clock 10 with no delay, an action at
            // 0.5 under scale 2 is due at 11.
            t.execTime = Now() + t.execTime * m_timeScale + m_delay;
            t.obj = agile->gameObject();
            AgileManager::AddTimeAction(std::move(t));
        }
        m_modeTimeActions.clear();
    }
    return true;
}

void BaseMode::StartPlay(UIAgileObject* agile) {
    // The completion is tied to this play by value. If the builder has started another play, or a
    // Mode2 takeover has raised its serial, the late callback finds a different number and does
    // nothing.
    const std::uint64_t serial = m_playSerial;
    // Registered before Play, so a completion that arrives while Play is still running is not
    // lost.
    agile->OnAllComplete([this, serial] {
        if (m_playSerial == serial) OnPlayComplete();
    });
    AgileManager::Emit("start", *this);
    agile->Play(m_agileName);
}

// ---------------------------------------------------------------------------------------------
// Mode1

using Mode1Agile = AgileManager::Mode1Agile;

void Mode1Agile::Reset() {
    BaseMode::Reset();
    m_order = AgileManager::AgileOrder::Low;
    m_startWorldPos = m_startLocalPos = m_startRotate = m_startScale = AgileManager::defaultPos;
}

void Mode1Agile::Prepare(const std::string& agileName) {
    // BeginPrepare covers the shared state; the fields below belong to this mode and would
    // otherwise carry over from the builder's last use.
    BeginPrepare(agileName);
    m_mode1Type = AgileMode1Type::None;
    m_image.clear();
    // A zero scale means that no size was given, and PlayAgile then uses 100 by 100.
    m_scale = Vector2::zero();
    m_startAlpha = 1.0f;
    m_parent = nullptr;
    m_saveParent = nullptr;
    m_obj = nullptr;
    m_mergeItems.clear();
    // Points into m_mergeItems, so it has to be dropped when that is cleared.
    m_currentMerges = nullptr;
}

Mode1Agile& Mode1Agile::Object() {
    if (m_mode1Type == AgileMode1Type::Image) throw std::logic_error("调用错误!Object和Image为互斥方法!");
    m_mode1Type = AgileMode1Type::Object;
    return *this;
}

// The builder takes the object over. PlayAgile hangs it under the carrier, and Release gives it
// back to the object pool if it came from there and destroys it otherwise, so the caller must not
// count on it after the play.
Mode1Agile& Mode1Agile::Object(GameObject* obj) {
    if (m_mode1Type == AgileMode1Type::Image) throw std::logic_error("调用错误!Object和Image为互斥方法!");
    m_obj = obj;
    m_mode1Type = AgileMode1Type::Object;
    return *this;
}

Mode1Agile& Mode1Agile::Image(const std::string& spriteName) {
    if (m_mode1Type == AgileMode1Type::Object) throw std::logic_error("调用错误!Object和Image为互斥方法!");
    m_image = spriteName;
    m_mode1Type = AgileMode1Type::Image;
    return *this;
}

Mode1Agile& Mode1Agile::Image(const std::string& spriteName, Vector2 sacle) {
    if (m_mode1Type == AgileMode1Type::Object) throw std::logic_error("调用错误!当Atlas为Object时 不能调用Image");
    m_scale = sacle;
    m_image = spriteName;
    m_mode1Type = AgileMode1Type::Image;
    return *this;
}

Mode1Agile& Mode1Agile::Order(AgileManager::AgileOrder o) {
    m_order = o;
    return *this;
}

Mode1Agile& Mode1Agile::ChangeAgile(const std::string& agile) {
    m_agileName = agile;
    return *this;
}

// The parent applies during the play only: PlayAgile remembers the carrier's old parent and
// Release puts it back.
Mode1Agile& Mode1Agile::Depth(Transform* parent, int depth) {
    m_parent = parent;
    m_agileOrder = depth;
    return *this;
}

BaseMode& Mode1Agile::Delay(float dely) {
    m_delay = dely;
    // A waiting object is hidden until PlayAgile activates it again. This works only when
    // Object(obj) was called before Delay.
    if (dely > 0.0f && m_obj) m_obj->SetActive(false);
    return *this;
}

Mode1Agile& Mode1Agile::SetStartPos(Vector3 pos) {
    // The world position goes through the cameras, whereas the local position, scale and rotation
    // in the next setters are stored as given.
    m_startWorldPos = Convert(pos);
    return *this;
}
Mode1Agile& Mode1Agile::SetStartLocalPos(Vector3 localpos) {
    m_startLocalPos = localpos;
    return *this;
}
Mode1Agile& Mode1Agile::SetStartScale(Vector3 scale) {
    m_startScale = scale;
    return *this;
}
Mode1Agile& Mode1Agile::SetStartRotate(Vector3 rotate) {
    m_startRotate = rotate;
    return *this;
}
Mode1Agile& Mode1Agile::SetStartAlpha(float alpha) {
    m_startAlpha = alpha;
    return *this;
}

BaseMode& Mode1Agile::MoveFromTo(Vector3 from, Vector3 to) {
    if (m_fromToCallFlag) throw std::logic_error("MoveFromTo只能调用一次！");
    m_fromToCallFlag = true;
    // The points are converted when they are set, not when the play starts, so a camera that moves
    // during a delay does not change them.
    m_from = Convert(from);
    m_to.push_back(Convert(to));
    return *this;
}

BaseMode& Mode1Agile::ThenMoveTo(Vector3 to) {
    if (!m_fromToCallFlag) throw std::logic_error("调用MoveFromTo后才能调用ThenMoveTo");
    m_to.push_back(Convert(to));
    return *this;
}

BaseMode& Mode1Agile::MoveTo(Vector2 to) {
    m_to.push_back(Convert(Vector3(to.x, to.y, 0.0f)));
    return *this;
}

Mode1Agile& Mode1Agile::MoveFromToByScreen(Vector2 from, Vector2 to) {
    if (m_fromToCallFlag) throw std::logic_error("MoveFromTo只能调用一次！");
    m_fromToCallFlag = true;
    // Screen points need only the agile camera. Without one the raw coordinates are stored, so the
    // play still has a start and a target.
    engine::Camera* cam = AgileManager::agileCamera.get();
    if (!cam) {
        GameDebug::LogError(AgileManager::DebugTag, m_agileName + ": no agile camera; screen points are used as they are");
        m_from = Vector3(from.x, from.y, 0.0f);
        m_to.push_back(Vector3(to.x, to.y, 0.0f));
        return *this;
    }
    m_from = cam->ScreenToWorldPoint(Vector3(from.x, from.y, 0.0f));
    m_to.push_back(cam->ScreenToWorldPoint(Vector3(to.x, to.y, 0.0f)));
    return *this;
}

Mode1Agile& Mode1Agile::ThenMoveToByScreen(Vector3 to) {
    if (!m_fromToCallFlag) throw std::logic_error("调用FromTo后才能调用ThenTo");
    engine::Camera* cam = AgileManager::agileCamera.get();
    m_to.push_back(cam ? cam->ScreenToWorldPoint(to) : to);
    return *this;
}

// Only the target is a point in the world and gets converted; the start offset is kept as it was
// given.
BaseMode& Mode1Agile::RotateToPosition(Vector3 targetPos, Vector3 startRotateOffSet) {
    m_rotateToPos = Convert(targetPos);
    m_rotateStartOffset = startRotateOffSet;
    return *this;
}

BaseMode& Mode1Agile::GoOn(const std::string& agile) {
    // The base call checks the hold and resets the shared state. The mode type, the given object
    // and the parent are kept, because the play goes on with the same carrier.
    BaseMode::GoOn(agile);
    m_order = AgileManager::AgileOrder::Low;
    m_agileName = agile;
    m_startTime = Now();
    m_image.clear();
    m_scale = Vector2::zero();
    m_startWorldPos = m_startLocalPos = m_startRotate = m_startScale = AgileManager::defaultPos;
    return *this;
}

// Picks the camera that shows the point: the first enabled one marked with AgileWorkingCamera
// whose screen rectangle contains it. The borders count as inside, so on a 1920 by 1080 screen x =
// 1920 still matches. If none matches, the first camera of the list is used, marked or not, and
// the result is null only when the list is empty.
engine::Camera* Mode1Agile::GetWorkingCamera(Vector3 worldPos) {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    AgileManager::screenWidth = w;
    AgileManager::screenHeight = h;
    const auto cams = engine::Camera::allCameras();
    for (engine::Camera* cam : cams) {
        if (!cam->isActiveAndEnabled()) continue;
        if (!cam->GetComponent<AgileWorkingCamera>()) continue;
        const Vector3 s = cam->WorldToScreenPoint(worldPos);
        if (s.x >= 0.0f && s.x <= w && s.y >= 0.0f && s.y <= h) return cam;
    }
    return cams.empty() ? nullptr : cams.front();
}

Vector3 Mode1Agile::Convert(Vector3 p) const {
    engine::Camera* agileCam = AgileManager::agileCamera.get();
    engine::Camera* cam = GetWorkingCamera(p);
    if (!cam || !agileCam) {
        GameDebug::LogError(AgileManager::DebugTag, "no camera converts the point of " + m_agileName + "; it is used as it is");
        return p;
    }
    if (cam == agileCam) return p;
    // Going through the screen point puts the result on the same pixel for the agile camera as the
    // original point has for the working camera. When both are the same camera, the early return
    // above saves the round trip.
    return agileCam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
}

UIAgileObject* Mode1Agile::GetAgile() { return BaseMode::Get(m_mode1Type); }

std::unique_ptr<Mode1Agile> Mode1Agile::MakeMember(const std::string& agileName, const std::string* sprite,
                                                   const Vector2* size) {
    // A null sprite makes an object member. The size is looked at only together with a sprite;
    // without it the default size applies.
    auto m = std::make_unique<Mode1Agile>();
    m->Prepare(agileName);
    if (!sprite) m->Object();
    else if (size) m->Image(*sprite, *size);
    else m->Image(*sprite);
    return m;
}

// A member made by name lives for the run like every builder, and joins the pool once released.
Mode1Agile* Mode1Agile::Keep(std::unique_ptr<Mode1Agile> member) {
    // The pointer is taken before the move, because the unique_ptr is empty afterwards.
    Mode1Agile* raw = member.get();
    AgileManager::s_builders.push_back(std::move(member));
    return raw;
}

// Generates four overloads of one operation: an existing builder, a name, a name with a sprite,
// and a name with a sprite and a size. The body sees the builder to add as "member". A comma in
// the body outside parentheses would split the macro argument.
#define HOLLOWTOP_MERGE_FORMS(Op, Body)                                                                   \
    Mode1Agile& Mode1Agile::Op(Mode1Agile& mode1) {                                                       \
        Mode1Agile* member = &mode1;                                                                      \
        Body;                                                                                             \
        return *this;                                                                                     \
    }                                                                                                     \
    Mode1Agile& Mode1Agile::Op(const std::string& agileName) {                                            \
        Mode1Agile* member = Keep(MakeMember(agileName, nullptr, nullptr));                               \
        Body;                                                                                             \
        return *this;                                                                                     \
    }                                                                                                     \
    Mode1Agile& Mode1Agile::Op(const std::string& agileName, const std::string& spriteName) {             \
        Mode1Agile* member = Keep(MakeMember(agileName, &spriteName, nullptr));                           \
        Body;                                                                                             \
        return *this;                                                                                     \
    }                                                                                                     \
    Mode1Agile& Mode1Agile::Op(const std::string& agileName, const std::string& spriteName, Vector2 size) { \
        Mode1Agile* member = Keep(MakeMember(agileName, &spriteName, &size));                             \
        Body;                                                                                             \
        return *this;                                                                                     \
    }

// Merge opens a new group with the member as its first entry, and MergeBrother adds to the group
// opened last. PlayMerges turns the groups into nested levels, so the order of the calls decides
// who is whose parent.
HOLLOWTOP_MERGE_FORMS(Merge, {
    m_mergeItems.emplace_back();
    m_mergeItems.back().push_back(member);
    m_currentMerges = &m_mergeItems.back();
})
HOLLOWTOP_MERGE_FORMS(MergeBrother, {
    if (m_currentMerges) m_currentMerges->push_back(member);
    else GameDebug::LogError(AgileManager::DebugTag, "MergeBrother before Merge on " + m_agileName + " does not play");
})
#undef HOLLOWTOP_MERGE_FORMS

Transform* Mode1Agile::GetTrans() const { return m_agileObj ? m_agileObj->transform() : nullptr; }

// Members of a group hang under the current level, and the first member of the group is the level
// for the next one. For a.Merge(b).MergeBrother(c).Merge(d), b and c go under a, and d goes under
// b.
void Mode1Agile::PlayMerges() {
    Mode1Agile* level = this;
    while (!m_mergeItems.empty()) {
        std::vector<Mode1Agile*> group = std::move(m_mergeItems.front());
        m_mergeItems.pop_front();
        for (Mode1Agile* member : group) {
            engine::Ref<UIAgileObject> parentAgile = level->m_agileObj;
            // This replaces a start callback the member had. It runs inside the member's PlayAgile
            // before the start position, rotation and scale are applied, so those are relative to
            // the new parent.
            member->m_onStart = [parentAgile](GameObject* started) {
                if (!started || !parentAgile) return;
                started->transform()->SetParent(parentAgile->transform(), false);
                SetLocalPose(started->transform());
            };
            // Members start together with their parent. PlayAgile is called directly, so a delay
            // has no effect and no separate play record is made.
            member->m_delay = 0.0f;
            member->PlayAgile();
        }
        if (!group.empty()) level = group.front();
    }
    m_currentMerges = nullptr;
}

bool Mode1Agile::PlayAgile() {
    UIAgileObject* agile = PlayableAgile(true);
    if (!agile) return false;
    GameObject* carrier = agile->gameObject();
    // Release disabled the component and shrank the carrier to zero scale, so both are undone here
    // for a carrier that comes from the pool.
    agile->SetEnabled(true);
    carrier->transform()->localScale = AgileManager::defaultScale;
    auto* group = carrier->GetComponent<engine::SortingGroup>();
    if (m_agileOrder >= 2) {
        if (group) group->sortingOrder = m_agileOrder;
    } else {
        // The chosen default is written back to the builder and handed to the object once more,
        // because HandOver has already passed the value below 2.
        m_agileOrder = AgileManager::GetDefaultAgileOrder(m_order);
        if (group) group->sortingOrder = m_agileOrder;
        agile->PlayingDepth(m_agileOrder);
    }
    if (m_mode1Type == AgileMode1Type::Image) {
        if (engine::SpriteRenderer* sr = FirstSpriteRenderer(carrier)) {
            sr->gameObject()->SetActive(true);
            AppExtensions::SetSprite(sr, std::string_view(m_image));
            AppExtensions::SetAlpha(sr, m_startAlpha);
            // A size of (0, 0) becomes 100 by 100; a size of (40, 60) becomes the scale (40, 60,
            // 0).
            carrier->transform()->localScale =
                m_scale == Vector2::zero() ? Vector3(100.0f, 100.0f, 1.0f) : Vector3(m_scale.x, m_scale.y, 0.0f);
        }
    }
    if (GameObject* obj = m_obj.get()) {
        AppExtensions::SetLayer(obj, carrier->layer);
        if (obj->transform()->parent() != carrier->transform()) obj->transform()->SetParent(carrier->transform(), false);
        // UI content is shown at scale one, so the carrier drops the default or sprite scale set
        // above.
        if (dynamic_cast<engine::RectTransform*>(obj->transform())) carrier->transform()->localScale = Vector3::one();
        SetLocalPose(obj->transform());
        obj->SetActive(true);
    }
    // Members attach to the carrier before it is moved under its parent and to its start position,
    // so they travel along with it.
    PlayMerges();
    if (m_parent) {
        // The old parent is kept for Release. The change keeps the world pose, and it comes before
        // the start values below so that the local ones refer to the new parent.
        m_saveParent = carrier->transform()->parent();
        carrier->transform()->SetParent(m_parent.get(), true);
    }
    if (!AgileManager::IsUnset(m_startWorldPos)) carrier->transform()->SetPosition(m_startWorldPos);
    // The local start position is an offset added to the current one, while the other start values
    // replace what is there.
    if (!AgileManager::IsUnset(m_startLocalPos))
        carrier->transform()->localPosition = carrier->transform()->localPosition + m_startLocalPos;
    if (!AgileManager::IsUnset(m_startRotate)) carrier->transform()->SetLocalEulerAngles(m_startRotate);
    if (!AgileManager::IsUnset(m_startScale)) carrier->transform()->localScale = m_startScale;
    // With neither AutoOriginal nor BanOriginal this mode restores the original; for AutoOriginal,
    // HandOver has already done so.
    if (m_resetOriginal == AgileManager::OriginalType::None) agile->ResetOriginal();
    carrier->SetActive(true);
    StartPlay(agile);
    return true;
}

void Mode1Agile::Release(UIAgileObject* agileObj, engine::SpriteRenderer* spriteRenderer) {
    // Guards against a second release, which would return the carrier and the given object twice.
    if (!m_isWorking) {
        GameDebug::LogError(AgileManager::DebugTag, "Release of " + m_agileName + ", a builder that is not working, is ignored");
        return;
    }
    if (!agileObj) agileObj = m_agileObj.get();
    if (agileObj) {
        GameObject* carrier = agileObj->gameObject();
        if (!spriteRenderer && m_mode1Type == AgileMode1Type::Image) spriteRenderer = FirstSpriteRenderer(carrier);
        if (spriteRenderer) spriteRenderer->gameObject()->SetActive(false);
        carrier->transform()->localScale = Vector3::zero();
        // The original parent is restored before the carrier enters the pool, so a pooled carrier
        // does not hang under the caller's transform and go away with it.
        if (m_parent && m_saveParent) carrier->transform()->SetParent(m_saveParent.get(), true);
        AgileManager::Pool().BackToPool(carrier, SceneObjectPool::BackPoolMode::Active);
        agileObj->SetEnabled(false);
    }
    // The given object is handled apart from the carrier: pooled objects go back to the pool,
    // others are queued for destruction.
    if (GameObject* obj = m_obj.get()) {
        if (AgileManager::Pool().IsCacheObject(obj)) AgileManager::Pool().BackToPool(obj, SceneObjectPool::BackPoolMode::HideReset);
        else AgileManager::DestroyQueued(obj);
    }
    m_obj = nullptr;
    m_hangOn = false;
    BackToPool(AgileManager::m_mode1Pool);
}

// ---------------------------------------------------------------------------------------------
// Mode2

using Mode2Agile = AgileManager::Mode2Agile;

void Mode2Agile::Prepare(const std::string& agileName, GameObject* target) {
    BeginPrepare(agileName);
    m_target = target;
}

// A null target clears m_target and returns null, and the play then goes on with the object it
// already has.
Mode2Agile* Mode2Agile::ChangeTarget(GameObject* target) {
    if (!m_onStart) throw std::logic_error("ChangeTarget只能在OnStart的 回调 中调用!");
    m_target = target;
    if (!target) return nullptr;
    m_agileObj = AgileOn(target);
    return this;
}

UIAgileObject* Mode2Agile::GetAgile() {
    // The target itself is animated, so it receives the component if it has none. Nothing is
    // created or cloned, and release leaves the target where it is.
    UIAgileObject* agile = AgileOn(m_target.get());
    if (agile) m_agileObj = agile;
    return agile;
}

bool Mode2Agile::PlayAgile() {
    // ChangeTarget inside the start callback checks that a start callback is set; the base
    // clears it only after the call, so the check holds there.
    UIAgileObject* agile = PlayableAgile();
    if (!agile) return false;
    agile->gameObject()->SetActive(true);
    // A second builder on an object that still plays takes its completion over; the first
    // builder's play is over for it, so it goes back to its pool.
    auto& playing = AgileManager::s_mode2Playing;
    for (std::size_t i = 0; i < playing.size(); ++i) {
        // Entries whose object is gone are swept out on the way, along with the entries for this
        // object.
        if (!playing[i].first || playing[i].first.get() == agile) {
            Mode2Agile* other = playing[i].second;
            // The other builder is pooled only if it is still on this same object; it may have
            // been released or moved to another target since. An entry of this builder itself is
            // simply replaced.
            if (playing[i].first && other != this && other->m_isWorking && other->m_agileObj.get() == agile) {
                other->m_isWorking = false;
                // Makes the completion that StartPlay registered for the other builder stale, so
                // its OnAllComplete callback does not run.
                ++other->m_playSerial;
                PushOnce(AgileManager::m_mode2Pool, other);
            }
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(i));
            // Erasing moves the next entry to this index, so the loop must visit it again. At
            // index 0 the unsigned value wraps and the loop's increment brings it back to 0.
            --i;
        }
    }
    // Entered before StartPlay, so that a completion during Play finds the entry and removes it.
    playing.emplace_back(engine::Ref<UIAgileObject>(agile), this);
    StartPlay(agile);
    return true;
}

void Mode2Agile::ReleaseAfterComplete() {
    auto& playing = AgileManager::s_mode2Playing;
    // The entry has to go before the builder is pooled, otherwise a later play on the same object
    // would find a builder that may be in use elsewhere.
    playing.erase(std::remove_if(playing.begin(), playing.end(), [this](const auto& p) { return p.second == this; }),
                  playing.end());
    BackToPool(AgileManager::m_mode2Pool);
}

// ---------------------------------------------------------------------------------------------
// Mode3

using Mode3Agile = AgileManager::Mode3Agile;

void Mode3Agile::Prepare(const std::string& agileName, GameObject* obj) {
    BeginPrepare(agileName);
    m_target = obj;
    m_cloneTarget = nullptr;
}

UIAgileObject* Mode3Agile::GetAgile() {
    GameObject* target = m_target.get();
    if (!target) return nullptr;
    // The original is hidden while its clone plays. If the clone cannot be made, the refused play
    // still reaches ReleaseAfterComplete, which shows the original again.
    target->SetActive(false);
    GameObject* clone = AgileManager::Pool().CreateObject(target, SceneObjectPool::CacheLevel::NoRelease);
    if (!clone) return nullptr;
    m_cloneTarget = clone;
    clone->SetName("Agile_" + clone->name());
    // The parent comes first, since the local scale and rotation copied below are meant relative
    // to it.
    clone->transform()->SetParent(target->transform()->parent(), false);
    clone->transform()->SetPosition(target->transform()->position());
    clone->transform()->localScale = target->transform()->localScale;
    clone->transform()->localRotation = target->transform()->localRotation;
    clone->SetActive(true);
    return AgileOn(clone);
}

bool Mode3Agile::PlayAgile() {
    UIAgileObject* agile = PlayableAgile();
    if (!agile) return false;
    if (m_cloneTarget) m_cloneTarget->SetActive(true);
    StartPlay(agile);
    return true;
}

void Mode3Agile::ReleaseAfterComplete() {
    if (m_target) m_target->SetActive(true);
    // The clone is destroyed at the end, not returned to the pool, so each play makes a new one.
    if (m_cloneTarget) AgileManager::DestroyQueued(m_cloneTarget.get());
    m_cloneTarget = nullptr;
    BackToPool(AgileManager::m_mode3Pool);
}

// ---------------------------------------------------------------------------------------------
// Mode4

using Mode4Agile = AgileManager::Mode4Agile;

void Mode4Agile::Prepare(const AgileComplex& mergeAgile) {
    // The composite goes by the name of its first element. An empty composite gets an empty name
    // here and is refused in PlayAgile.
    BeginPrepare(mergeAgile.datas.empty() ? std::string() : mergeAgile.datas.front().agileName);
    m_mergeData = mergeAgile;
    m_atlas = AgileMode1Type::Image;
    // "none" marks that Image was not called, so the last element keeps its own picture.
    m_img = "none";
    m_size = Vector2::zero();
    m_elementCarriers.clear();
}

Mode4Agile& Mode4Agile::Image(AgileMode1Type atlas, const std::string& img, Vector2 size) {
    m_atlas = atlas;
    m_img = img;
    m_size = size;
    return *this;
}

Mode4Agile& Mode4Agile::Image(AgileMode1Type atlas, const std::string& img) {
    m_atlas = atlas;
    m_img = img;
    return *this;
}

UIAgileObject* Mode4Agile::GetAgile() {
    if (m_mergeData.datas.empty()) return nullptr;
    return BaseMode::Get(m_mergeData.datas.front().atlas);
}

// The first element is played by this builder and carries the rest; the others are separate Mode1
// builders attached below it. Completion therefore follows the first element alone.
bool Mode4Agile::PlayAgile() {
    if (m_mergeData.datas.empty()) {
        GameDebug::LogError(AgileManager::DebugTag, "the composite " + m_mergeData.name + " has no elements");
        CompleteAtOnce();
        return false;
    }
    UIAgileObject* agile = PlayableAgile(true);
    if (!agile) return false;
    const AgileComplexData& first = m_mergeData.datas.front();
    GameObject* carrier = agile->gameObject();
    if (first.atlas != AgileMode1Type::Object) {
        if (auto* sr = carrier->GetComponent<engine::SpriteRenderer>()) {
            AppExtensions::SetSprite(sr, std::string_view(first.img));
            sr->sortingOrder = first.depth;
        }
        carrier->transform()->localScale = m_size == Vector2::zero() ? Vector3::one() : Vector3(m_size.x, m_size.y, 0.0f);
    }
    m_elementCarriers.clear();
    // The list runs parallel to the composite's elements, carrier first. Further down an element
    // without a transform still adds an entry, which keeps the indexes matching.
    m_elementCarriers.emplace_back(carrier->transform());
    agile->PlayingDepth(first.depth);
    carrier->SetActive(true);
    StartPlay(agile);

    engine::Ref<Transform> level(carrier->transform());
    int currentGroup = first.group;
    // A size of 0 can never equal inGroup + 1, so elements sharing the first element's group stay
    // directly under the carrier and do not open a level.
    int groupSize = 0;
    int inGroup = 0;
    engine::Ref<Transform> anchor(carrier->transform());
    const std::size_t n = m_mergeData.datas.size();
    for (std::size_t i = 1; i < n; ++i) {
        const AgileComplexData& e = m_mergeData.datas[i];
        Mode1Agile& m = AgileManager::Mode1(e.agileName);
        m.Depth(e.depth);
        if (e.atlas != AgileMode1Type::Object) {
            // The picture set through Image replaces that of the last element only, and only if
            // that element is a sprite.
            if (i == n - 1 && m_img != "none") m.Image(m_img, m_size);
            else m.Image(e.img, e.size);
            if (!m_to.empty()) m.MoveFromTo(m_from, m_to.front());
            if (!AgileManager::IsUnset(m_rotateFrom) && !AgileManager::IsUnset(m_rotateTo)) {
                const Vector3 d = m_rotateFrom - m_rotateTo;
                // Passes the rotation on only if the two angles differ by at least 1e-5 in length,
                // the square of which is 1e-10.
                if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) m.RotateFromTo(m_rotateFrom, m_rotateTo);
            }
        } else {
            m.Object();
        }
        // A copy is captured because level changes as the loop goes on, while this element must
        // keep the parent of its own turn.
        engine::Ref<Transform> parentLevel = level;
        m.OnStart([parentLevel](GameObject* started) {
            if (!started || !parentLevel) return;
            started->transform()->SetParent(parentLevel.get(), false);
            SetLocalPose(started->transform());
        });
        m.Play();
        Transform* mine = m.GetTrans();
        m_elementCarriers.emplace_back(mine);
        if (e.group != currentGroup) {
            // The first element of a group becomes the parent of the next group. The size is
            // counted over the whole list, so the elements of a group are expected to stand next
            // to each other.
            anchor = mine;
            currentGroup = e.group;
            groupSize = static_cast<int>(std::count_if(m_mergeData.datas.begin(), m_mergeData.datas.end(),
                                                       [&](const AgileComplexData& d) { return d.group == e.group; }));
            inGroup = 0;
        }
        // The level moves on only after the last element of a group. For groups 1, 2, 2, 3 both
        // elements of group 2 hang under the carrier, and the element of group 3 hangs under the
        // first of group 2.
        if (inGroup + 1 == groupSize) level = anchor;
        ++inGroup;
    }
    return true;
}

void Mode4Agile::ReleaseAfterComplete() {
    // Only the first element's carrier is returned here; the other elements belong to their own
    // Mode1 builders.
    if (m_agileObj) AgileManager::Pool().BackToPool(m_agileObj->gameObject(), SceneObjectPool::BackPoolMode::Hide);
    BackToPool(AgileManager::m_mode4Pool);
}

// ---------------------------------------------------------------------------------------------
// Groups

using ModeGroup = AgileManager::ModeGroup;

void ModeGroup::Reset() {
    m_onComplete = nullptr;
    m_onStart = nullptr;
    m_moveTo = m_scaleTo = m_rotateTo = AgileManager::defaultPos;
    m_dely = 0.0f;
    m_timeScale = 1.0f;
    m_isfree = false;
    m_agileName.clear();
    // Callbacks handed to the members of an earlier use hold the old number and turn silent from
    // here on.
    ++m_serial;
}

void ModeGroup::Play() { throw std::logic_error("不要调用基类的Play方法!"); }

void ModeGroup::PlayMember(BaseMode& member, int i, int count, GameObject* obj, bool convert) {
    (void)convert;
    // Members start one after another: with a delay of 0.1, member 0 starts at once and member 3
    // after 0.3 seconds.
    if (m_dely > 0.0f) member.Delay(m_dely * static_cast<float>(i));
    const bool omega = i == count - 1;
    if (m_onComplete) {
        engine::Ref<GameObject> ref(obj);
        const std::uint64_t serial = m_serial;
        // The first member to complete ends the group and reports its own index; the later ones
        // stop at the first test. With three members the callback still runs once.
        member.OnAllComplete([this, i, omega, ref, serial] {
            if (m_isfree || m_serial != serial) return;
            GroupEventArgs args{ref.get(), i, omega};
            // The copy is needed because the group is already free when the callback runs. The
            // callback may start a new group that reuses this one, and Reset would clear the
            // field.
            auto cb = m_onComplete;
            m_isfree = true;
            BackToPool();
            if (cb) cb(args);
        });
    }
    if (m_onStart) {
        const std::uint64_t serial = m_serial;
        member.OnStart([this, i, omega, serial](GameObject* started) {
            GroupEventArgs args{started, i, omega};
            // A delayed member can start after the group has been prepared for something else, so
            // the serial is compared before the current callback is used.
            if (m_onStart && m_serial == serial) m_onStart(args);
        });
    }
    member.SetTimeScale(m_timeScale);
    if (!AgileManager::IsUnset(m_scaleTo)) member.ScaleTo(m_scaleTo);
    // Only x and y of the group's target are passed on; MoveTo sets z to 0 itself.
    if (!AgileManager::IsUnset(m_moveTo)) member.MoveTo(Vector2(m_moveTo.x, m_moveTo.y));
    if (!AgileManager::IsUnset(m_rotateTo)) member.RotateTo(m_rotateTo);
    member.Play();
}

void AgileManager::Mode1Group::Prepare(const std::string& agile, int count) {
    Reset();
    // A negative count becomes 0, and Play then starts nothing.
    m_count = std::max(0, count);
    m_agileName = agile;
}

void AgileManager::Mode1Group::Play() {
    // Every member gets its own builder. No object is known in advance, so the completion
    // arguments carry a null object.
    for (int i = 0; i < m_count; ++i) PlayMember(AgileManager::Mode1(m_agileName), i, m_count, nullptr, true);
}

void AgileManager::Mode1Group::BackToPool() {
    if (std::find(m_mode1GroupPool.begin(), m_mode1GroupPool.end(), this) == m_mode1GroupPool.end())
        m_mode1GroupPool.push_back(this);
}

void AgileManager::Mode2Group::Prepare(const std::string& agile, std::vector<GameObject*> objs) {
    Reset();
    m_objs.clear();
    for (GameObject* o : objs) m_objs.emplace_back(o);
    m_agileName = agile;
}

void AgileManager::Mode2Group::Play() {
    const int count = static_cast<int>(m_objs.size());
    for (int i = 0; i < count; ++i) {
        GameObject* obj = m_objs[static_cast<std::size_t>(i)].get();
        // The object is passed twice: the builder animates it, and the group reports it in its
        // completion arguments.
        PlayMember(AgileManager::Mode2(m_agileName, obj), i, count, obj, false);
    }
}

void AgileManager::Mode2Group::BackToPool() {
    if (std::find(m_mode2GroupPool.begin(), m_mode2GroupPool.end(), this) == m_mode2GroupPool.end())
        m_mode2GroupPool.push_back(this);
}
