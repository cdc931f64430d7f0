/*
 * Takes effect objects through their life: configured by chained setters, started at once or after
 * a delay, and returned to an object pool when finished or forced. Play enters a started effect in
 * currentEffects under its object's instance id and a waiting one in delayEffects, while
 * OnComplete files a timed record in callbacks. The manager's Update works through these lists in
 * a fixed order: delayed starts, position sync, due callbacks, recovery. ParticleEffect and
 * AnimationEffect supply the play, stop, duration and recovery answers this relies on. Separately,
 * the static CreateEffect only keeps records and plays nothing.
 */
#include "presentation/effects/EffectManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/GameAudioManager.h"

namespace {

constexpr const char* kTag = "EffectManager";

// Start times, callback times and the recovery interval all use this one clock, so they can be
// compared with each other.
float Now() { return Timer::s_currentTime; }

// Runs an action or check supplied from outside and logs what it throws, so one failing effect
// can't stop the rest of the manager's pass. A result the callable was to assign keeps its earlier
// value after a throw, and callers choose that initial value accordingly.
template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string(what) + " threw: " + e.what());
    } catch (...) {
        GameDebug::LogError(kTag, std::string(what) + " threw");
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// EffectBase

void EffectBase::InitEffect(engine::GameObject* instance) {
    if (!instance) return;
    // Must be set before InitData, which looks up the components on this object.
    effectObj = instance;
    audio.clear();
    delay = 0.0f;
    offset = engine::Vector3::zero();
    onStart = nullptr;
    // The object stays hidden until Play, so it can be placed and configured unseen.
    instance->SetActive(false);
    InitData();
}

// Attaches the effect to a target, either as its child or as a sibling under the same parent. The
// offset is read here, so SetOffset has to come first to affect this placement. With offset
// (0,1,0) and a target at local (1,2,0), a child is put at local (0,1,0) and a sibling at (1,3,0).
EffectBase& EffectBase::SetTarget(engine::Transform* newTarget, bool child, bool keepWorldPos) {
    engine::GameObject* obj = effectObj.get();
    if (!obj) {
        engine::Log::Write(engine::LogLevel::Error, "effect template is empty: SetTarget does nothing");
        return *this;
    }
    asChild = child;
    target = newTarget;
    // A null target is still recorded, but the object keeps its parent, position and layer.
    if (!newTarget) return *this;
    engine::Transform* t = obj->transform();
    if (child) {
        if (keepWorldPos) {
            // Keeping the world position leaves the object where it is, so neither the offset nor
            // the unit scale is applied.
            t->SetParent(newTarget, true);
        } else {
            t->SetParent(newTarget, false);
            t->localScale = engine::Vector3::one();
            t->localPosition = offset;
        }
    } else {
        // Sharing the target's parent puts both local positions in the same space, which
        // SyncPosition depends on when it copies them.
        t->SetParent(newTarget->parent(), false);
        t->localScale = engine::Vector3::one();
        t->localPosition = newTarget->localPosition + offset;
    }
    if (obj->layer != newTarget->gameObject()->layer) AppExtensions::SetLayer(obj, newTarget->gameObject()->layer);
    return *this;
}

EffectBase& EffectBase::SetPosition(float x, float y, float z) {
    // This and the other transform setters do nothing once the object is gone, but still return
    // the effect so a chain can go on.
    if (auto* o = effectObj.get()) o->transform()->SetPosition({x, y, z});
    return *this;
}
EffectBase& EffectBase::SetLocalPosition(float x, float y, float z) {
    if (auto* o = effectObj.get()) o->transform()->localPosition = {x, y, z};
    return *this;
}
EffectBase& EffectBase::SetRotation(float x, float y, float z) {
    if (auto* o = effectObj.get()) o->transform()->SetLocalEulerAngles({x, y, z});
    return *this;
}
EffectBase& EffectBase::SetScale(float x, float y, float z) {
    if (auto* o = effectObj.get()) o->transform()->localScale = {x, y, z};
    return *this;
}
EffectBase& EffectBase::SetAudio(std::string sound) {
    audio = std::move(sound);
    return *this;
}
EffectBase& EffectBase::SetDelay(float seconds) {
    delay = seconds;
    return *this;
}
EffectBase& EffectBase::SetOffset(float x, float y, float z) {
    offset = {x, y, z};
    return *this;
}
EffectBase& EffectBase::OnStart(std::function<void()> action) {
    onStart = std::move(action);
    return *this;
}
EffectBase& EffectBase::SetSyncPosition(bool flag) {
    // Takes effect only for effects in the manager's siblingEffects list; a child already moves
    // with its target.
    syncPosition = flag;
    return *this;
}
EffectBase& EffectBase::SetLayer(int layer) {
    if (auto* o = effectObj.get()) AppExtensions::SetLayer(o, layer);
    return *this;
}

// Schedules an action by time, not by the effect's actual end or recovery. Duration and delay are
// read at this call, so SetDelay, SetDuration or SetClip must come before it. At time 10 with
// duration 2, delay 0.5 and an extra 0.25, the action is due at 12.75.
EffectBase& EffectBase::OnComplete(std::function<void()> action, float completeDely, std::function<bool()> condition) {
    if (completeDely < 0.0f) throw std::invalid_argument("execTime 不能小于0!");
    if (!action) return *this;
    EffectCallback record;
    record.execTime = Now() + GetDuration() + delay + completeDely;
    record.callback = std::move(action);
    record.condition = std::move(condition);
    EffectManager::Instance().AddCallback(std::move(record));
    return *this;
}

// Starts the effect now, or queues it if it has a delay. The manager's Update calls this a second
// time for a queued effect, having set its delay to zero so that it takes the immediate branch.
void EffectBase::Play() {
    forceRecovery = false;
    engine::GameObject* obj = effectObj.get();
    if (!obj) return;
    EffectManager& m = EffectManager::Instance();
    if (delay == 0.0f) {
        obj->SetActive(true);
        // Registered before the start action and PlayEffect run, so the manager already tracks the
        // effect when they do. The effect must be owned by a shared_ptr.
        m.Enter(shared_from_this());
        if (!audio.empty()) GameAudioManager::PlaySound(audio);
        if (onStart) Guarded("an effect's start action", [&] { onStart(); });
        PlayEffect();
    } else {
        startTime = Now() + delay;
        m.delayEffects.push_back(shared_from_this());
    }
}

void EffectBase::Stop(bool immediate) {
    // Stopping does not return the object; the manager's recovery check does that once CanRecovery
    // agrees.
    if (effectObj) StopEffect(immediate);
}

void EffectBase::ForceRecovery() {
    // The object disappears at once, but the pooling is left to the next Update, which collects
    // flagged effects without waiting for the recovery interval.
    forceRecovery = true;
    if (auto* o = effectObj.get()) o->SetActive(false);
}

void EffectBase::SyncPosition() {
    if (!syncPosition || !effectObj || !target) return;
    // Written on every Update, so a position set by hand on a synced effect does not last.
    effectObj->transform()->localPosition = target->localPosition + offset;
}

// ---------------------------------------------------------------------------------------------
// ParticleEffect

void ParticleEffect::InitData() {
    // InitData can run again on the same effect, so references to the earlier object's components
    // are dropped first.
    particles.clear();
    trails.clear();
    particle = nullptr;
    engine::GameObject* obj = effectObj.get();
    if (!obj) return;
    auto all = obj->GetComponentsInChildren<engine::ParticleSystem>(true);
    // The system on the object itself is preferred as the main one, otherwise the first found
    // below it. The main system is the one PlayEffect starts and GetDuration reads.
    if (auto* own = obj->GetComponent<engine::ParticleSystem>()) particle = own;
    else if (!all.empty()) particle = all.front();
    for (auto* p : all) particles.emplace_back(p);
    for (auto* t : obj->GetComponentsInChildren<engine::TrailRenderer>(true)) trails.emplace_back(t);
}

void ParticleEffect::PlayEffect() {
    // StopEffect disables the trails, so a reused effect needs them enabled again.
    for (auto& t : trails)
        if (t) t->SetEnabled(true);
    if (particle) particle->Play(true);
}

void ParticleEffect::StopEffect(bool immediate) {
    // An immediate stop also removes the particles already in the air; otherwise they live out
    // their time.
    const auto how = immediate ? engine::ParticleSystemStopBehavior::StopEmittingAndClear
                               : engine::ParticleSystemStopBehavior::StopEmitting;
    if (particle) particle->Stop(true, how);
    for (auto& p : particles)
        if (p) p->Stop(true, how);
    for (auto& t : trails) {
        if (!t) continue;
        // Trails are cleared in both modes, so the next play does not begin with an old streak.
        t->Clear();
        t->SetEnabled(false);
    }
}

bool ParticleEffect::CanRecovery() {
    // With no object or no particle system there is nothing to wait for.
    if (!effectObj || !particle) return true;
    if (delay > 0.0f) return false;
    for (auto& p : particles) {
        // One system that is alive, active and playing is enough to keep the whole effect out of
        // the pool.
        if (p && p->IsAlive(true) && p->gameObject()->activeInHierarchy() && p->isPlaying()) return false;
    }
    return true;
}

float ParticleEffect::GetDuration() {
    if (!effectObj || !particle) return 0.0f;
    // Only the main system's emission length counts; longer child systems or lingering particles
    // are not included.
    return particle->main.duration;
}

EffectBase& ParticleEffect::SetDuration(float seconds) {
    auto set = [seconds](engine::ParticleSystem* p) {
        p->main.duration = seconds;
        // Lifetime is set along with emission length, so a particle emitted late in the run can
        // outlast the duration GetDuration reports.
        p->main.startLifetime = engine::MinMaxValue(seconds);
    };
    if (particle) set(particle.get());
    for (auto& p : particles)
        if (p) set(p.get());
    return *this;
}

// ---------------------------------------------------------------------------------------------
// AnimationEffect

void AnimationEffect::InitData() {
    m_animation = effectObj ? effectObj->GetComponent<engine::Animation>() : nullptr;
}

void AnimationEffect::PlayEffect() {
    if (m_animation) m_animation->Play();
}

// The immediate flag is ignored, as an animation has no leftovers to fade out.
void AnimationEffect::StopEffect(bool) {
    if (m_animation) m_animation->Stop();
}

bool AnimationEffect::CanRecovery() {
    if (!effectObj || !m_animation) return true;
    return !m_animation->isPlaying();
}

float AnimationEffect::GetDuration() {
    if (!m_animation || !m_animation->clip) return 0.0f;
    // Follows the current clip, so SetClip changes the due time of a later OnComplete but not of
    // one already filed.
    return m_animation->clip->length;
}

AnimationEffect& AnimationEffect::SetClip(const std::string& name) {
    if (m_animation) {
        // Only clips already on the component are accepted; a missing one is logged and the
        // current clip stays.
        if (auto clip = m_animation->GetClip(name)) m_animation->clip = clip;
        else GameDebug::LogError(kTag, "the effect's animation has no clip " + name);
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------
// EffectManager

EffectManager::EffectManager() {
    if (s_instance) throw std::logic_error("重复的单例!");
    // The constructor registers the object itself, so a manager constructed directly is also the
    // one Instance returns.
    s_instance = this;
}

EffectManager::~EffectManager() {
    if (s_instance == this) s_instance = nullptr;
}

EffectManager& EffectManager::Instance() {
    if (!s_instance) s_owned = std::make_unique<EffectManager>();
    return *s_instance;
}

void EffectManager::DestroyInstance() {
    // Destroys only a manager that Instance created; the destructor then clears s_instance, and
    // the next Instance call builds a new one.
    s_owned.reset();
}

engine::GameObject* EffectManager::TakeInstance(const std::string& templateName) {
    if (templateName.empty()) {
        engine::Log::Write(engine::LogLevel::Error, "Particle name is empty");
        return nullptr;
    }
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    // While a state with companions is current, its own pool supplies the object; otherwise the
    // AgileManager pool does.
    if (companions) return companions->Pool.CreateTemplate(templateName, SceneObjectPool::CacheLevel::NoRelease, true);
    return AgileManager::Pool().CreateTemplate(templateName, nullptr, SceneObjectPool::CacheLevel::NoRelease, true);
}

void EffectManager::Enter(const std::shared_ptr<EffectBase>& effect) {
    engine::GameObject* obj = effect->effectObj.get();
    if (!obj) return;
    const int id = obj->GetInstanceID();
    // An effect played again while still live keeps its entry, and the "live" event is not
    // repeated.
    if (currentEffects.emplace(id, effect).second && OnEvent) OnEvent("live", obj->name());
    // A child with a target follows it through the transform hierarchy; other effects are listed
    // here for position sync, once each.
    if (!effect->asChild || !effect->target) {
        if (std::find(siblingEffects.begin(), siblingEffects.end(), effect) == siblingEffects.end())
            siblingEffects.push_back(effect);
    }
}

// Hides the object, hands it to the pool and ends its position sync. The currentEffects entry is
// left to the callers, which remove it after OnRecovery.
void EffectManager::TakeBack(const std::shared_ptr<EffectBase>& effect) {
    if (engine::GameObject* obj = effect->effectObj.get()) {
        obj->SetActive(false);
        App* app = App::Instance();
        State* state = app ? app->CurentState() : nullptr;
        StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
        if (companions) companions->Pool.BackToPool(obj, SceneObjectPool::BackPoolMode::Hide);
        else AgileManager::Pool().BackToPool(obj, SceneObjectPool::BackPoolMode::Hide);
        if (OnEvent) OnEvent("recovered", obj->name());
    }
    siblingEffects.erase(std::remove(siblingEffects.begin(), siblingEffects.end(), effect), siblingEffects.end());
}

void EffectManager::Update() {
    const float now = Now();
    // 1. Delayed starts, last first. Each leaves the list before it plays.
    for (std::size_t i = delayEffects.size(); i-- > 0;) {
        // A started effect runs outside actions that may shorten this list, so the index is
        // checked again.
        if (i >= delayEffects.size()) continue;
        // Strictly less: an effect due exactly now waits for the next pass, whereas a callback due
        // exactly now runs.
        if (delayEffects[i]->startTime < now) {
            std::shared_ptr<EffectBase> e = delayEffects[i];
            delayEffects.erase(delayEffects.begin() + static_cast<std::ptrdiff_t>(i));
            // Without this, Play would see the delay and queue the effect again.
            e->delay = 0.0f;
            Guarded("a delayed effect", [&] { e->Play(); });
        }
    }
    // 2. Position sync.
    for (std::size_t i = 0; i < siblingEffects.size(); ++i) siblingEffects[i]->SyncPosition();
    // 3. Due callbacks: off the list first, then run; a false condition drops the record.
    if (!callbacks.empty()) {
        // Actions run only after the scan, so one that files a new callback doesn't disturb it,
        // and the new record waits for the next pass even if already due.
        std::vector<std::function<void()>> due;
        for (std::size_t i = 0; i < callbacks.size();) {
            if (now - callbacks[i].execTime >= 0.0f) {
                EffectCallback record = std::move(callbacks[i]);
                callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
                // Starts as true, so a condition that throws does not hold back the action.
                bool ok = true;
                if (record.condition) Guarded("an effect's completion condition", [&] { ok = record.condition(); });
                if (ok && record.callback) due.push_back(std::move(record.callback));
            } else {
                ++i;
            }
        }
        for (auto& action : due) Guarded("an effect's completion action", [&] { action(); });
    }
    // 4 and 5. Forced recovery.
    m_taken.clear();
    for (auto& [id, e] : currentEffects)
        if (e->forceRecovery) m_taken.push_back(e);
    // 6. Periodic recovery.
    if (now - m_lastUpdateTime > kRecoveryInterval && !currentEffects.empty()) {
        m_lastUpdateTime = now;
        for (auto& [id, e] : currentEffects) {
            // Forced effects were collected above; skipping them keeps an effect from being
            // returned to the pool twice.
            if (e->forceRecovery) continue;
            // Starts as false, so an effect whose check throws stays live and is asked again at a
            // later interval.
            bool can = false;
            Guarded("an effect's recovery check", [&] { can = e->CanRecovery(); });
            if (can) m_taken.push_back(e);
        }
    }
    // All objects go back to the pool before the first OnRecovery runs.
    for (auto& e : m_taken) TakeBack(e);
    for (auto& e : m_taken) {
        e->OnRecovery();
        for (auto it = currentEffects.begin(); it != currentEffects.end(); ++it) {
            // Found by pointer rather than by id, since the object that gave the id may already be
            // gone.
            if (it->second == e) {
                currentEffects.erase(it);
                break;
            }
        }
    }
    m_taken.clear();
}

void EffectManager::TakeAllBack() {
    // Pending completion actions are dropped without running, and delayed effects never start.
    callbacks.clear();
    delayEffects.clear();
    // Works on a copy, so an OnRecovery that changes currentEffects can't upset the loops.
    std::vector<std::shared_ptr<EffectBase>> all;
    for (auto& [id, e] : currentEffects) all.push_back(e);
    for (auto& e : all) TakeBack(e);
    for (auto& e : all) e->OnRecovery();
    currentEffects.clear();
}

// ---- The short form ----

EffectManager::Effect& EffectManager::Effect::OnComplete(std::function<void()> action) {
    if (effect && effect->EffectObj()) effect->OnComplete(std::move(action));
    else if (action) action();
    return *this;
}

// The short form only records what the board asked for: the board's views place their own
// effects, and board runs stay independent of which templates are loaded.
EffectManager::Effect& EffectManager::CreateEffect(std::string_view name, const engine::Vector3& position,
                                                   const engine::Vector3& scale) {
    auto record = std::make_unique<Effect>();
    record->name = std::string(name);
    record->position = position;
    record->scale = scale;
    s_records.push_back({record->name, position});
    // Keeps the list bounded: at 257 entries the oldest 128 go, and the new one makes 130.
    // References returned earlier survive growth, because each record has its own allocation, but
    // not this trimming.
    if (s_effects.size() > 256) s_effects.erase(s_effects.begin(), s_effects.begin() + 128);
    s_effects.push_back(std::move(record));
    return *s_effects.back();
}

void EffectManager::RecoveryEffect() {
    // Uses s_instance directly so that clearing up does not create a manager.
    if (s_instance) s_instance->TakeAllBack();
}

// Counts effects that have started and are not yet recovered; those waiting on a delay are not
// included.
int EffectManager::LiveCount() { return s_instance ? static_cast<int>(s_instance->currentEffects.size()) : 0; }

void EffectManager::Reset() {
    RecoveryEffect();
    // Ends the life of every record CreateEffect has returned, so no reference to one may be used
    // afterwards.
    s_effects.clear();
    s_records.clear();
}
