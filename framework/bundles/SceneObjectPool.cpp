/*
 * Hands out copies of scene objects and takes them back into queues for reuse instead of
 * destroying them. CreateObject takes a free copy or instantiates one, Take marks it as in use,
 * and BackToPool queues its record again. Records are tracked by the copy's own id, while queues
 * and source objects are keyed by the source's id; InstanceId in the record links the two.
 * PoolUpdate feeds BackToPool with copies that their users have only switched off.
 */
#include "framework/bundles/SceneObjectPool.h"

#include "engine/assets/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"

using engine::GameObject;
using engine::Transform;

SceneObjectPool& SceneObjectPool::Instance() {
    static SceneObjectPool pool;
    return pool;
}

// Both tests are needed: a Ref can be set and still point to an object the engine has destroyed.
bool SceneObjectPool::Alive(const engine::Ref<GameObject>& object) { return object && !object->IsDestroyed(); }

Transform* SceneObjectPool::ParentFor(GameObject* source) {
    Transform* parent = source->transform()->parent();
    if (parent && parent->gameObject() == engine::AssetBundle::TemplateHolder()) return nullptr;
    return parent;
}

// Copies local values, which are relative to the parent, so callers set the parent first.
void SceneObjectPool::Pose(GameObject* instance, GameObject* source) {
    Transform* t = instance->transform();
    const Transform* s = source->transform();
    t->localScale = s->localScale;
    t->localPosition = s->localPosition;
    t->localRotation = s->localRotation;
}

// Counts queued records, including those whose object was destroyed while free, since CreateObject
// drops these only when it reaches them. The source must not be null.
std::size_t SceneObjectPool::FreeCount(const GameObject* source) const {
    auto it = m_objectPools.find(source->GetInstanceID());
    return it == m_objectPools.end() ? 0 : it->second.size();
}

void SceneObjectPool::Take(const Record& record) {
    GameObject* instance = record->Object.get();
    record->UsingStartTime = engine::Time::time();
    m_usingObjs.insert(instance->GetInstanceID());
    instance->SetActive(true);
    // HideReset is carried out here and not in BackToPool: the instance waits in the queue as its
    // user left it and is reset on its next use.
    if (record->lastFreeMode == BackPoolMode::HideReset) {
        auto templ = m_cacheOrignObjs.find(record->InstanceId);
        if (templ != m_cacheOrignObjs.end() && Alive(templ->second))
            RestTransfromToDefalut(instance->transform(), templ->second->transform());
        record->lastFreeMode = BackPoolMode::None;
    }
}

GameObject* SceneObjectPool::CreateObject(GameObject* source, CacheLevel level) {
    if (!source || source->IsDestroyed()) return nullptr;
    Transform* parent = ParentFor(source);
    // A NoCache copy gets no record, so IsCacheObject is false for it and BackToPool destroys it.
    if (level == CacheLevel::NoCache) {
        GameObject* copy = GameObject::Instantiate(source, parent);
        Pose(copy, source);
        copy->SetActive(true);
        return copy;
    }
    int key = source->GetInstanceID();
    // If template 10 produced instance 25 and 25 is passed as the source while in use, its record
    // leads back to key 10. The pose is still taken from 25 itself.
    if (m_usingObjs.count(key)) {
        // A copy of a pooled copy shares its template's queue.
        auto own = m_allCacheObjects.find(key);
        if (own != m_allCacheObjects.end()) key = own->second->InstanceId;
    }
    auto queue = m_objectPools.find(key);
    if (queue != m_objectPools.end()) {
        while (!queue->second.empty()) {
            // The record is copied before pop_front, which would leave a reference to the front
            // element dangling. Records of destroyed objects are discarded on the way to a live
            // one.
            Record record = queue->second.front();
            queue->second.pop_front();
            if (!Alive(record->Object)) continue;
            GameObject* instance = record->Object.get();
            if (parent && instance->transform()->parent() != parent) instance->transform()->SetParent(parent, false);
            Pose(instance, source);
            Take(record);
            return instance;
        }
    }
    auto record = std::make_shared<CacheObject>();
    record->InstanceId = key;
    // The level is set only when the record is made; a reused instance keeps it, whatever level a
    // later call passes.
    record->Level = level;
    GameObject* instance = GameObject::Instantiate(source, parent);
    Pose(instance, source);
    record->Object = instance;
    m_allCacheObjects[instance->GetInstanceID()] = record;
    // Runs for the first copy of a key only. The empty queue marks the key as known, and the
    // stored source is what later resets are measured against.
    if (queue == m_objectPools.end()) {
        m_objectPools[key];
        m_cacheOrignObjs[key] = source;
    }
    Take(record);
    return instance;
}

GameObject* SceneObjectPool::CreateTemplate(std::string_view name, Transform* parent, CacheLevel level, bool logError) {
    GameObject* templ = GameBundleManager::GetTemplate(name);
    if (!templ) {
        if (logError) GameDebug::LogError("SceneObjectPool", " res " + std::string(name) + " not exist!");
        return nullptr;
    }
    GameObject* instance = CreateObject(templ, level);
    // With a parent the template's own pose is replaced by scale one, zero position and zero
    // rotation; without one the pose from CreateObject stays.
    if (instance && parent) {
        instance->transform()->SetParent(parent, false);
        instance->transform()->localScale = engine::Vector3::one();
        instance->transform()->localPosition = engine::Vector3::zero();
        instance->transform()->SetLocalEulerAngles(engine::Vector3::zero());
    }
    return instance;
}

void SceneObjectPool::PreLoadTemplate(std::string_view name, Transform* parent, int count, CacheLevel) {
    if (count < 1) return;
    GameObject* templ = GameBundleManager::GetTemplate(name);
    if (!templ) {
        GameDebug::LogError("SceneObjectPool", " res " + std::string(name) + " not exist!");
        return;
    }
    // The instances are collected first and given back together. If each went back at once, the
    // next CreateObject would take the same one again, and a count of 5 would leave one instance.
    // Free ones are used too: with 2 already queued, a count of 5 makes 3 new ones.
    std::vector<GameObject*> made;
    for (int i = 0; i < count; ++i) {
        GameObject* instance = CreateObject(templ, CacheLevel::NoRelease);
        if (!instance) continue;
        instance->transform()->SetParent(parent, false);
        instance->transform()->localScale = engine::Vector3::one();
        instance->transform()->localPosition = engine::Vector3::zero();
        instance->transform()->SetLocalEulerAngles(engine::Vector3::zero());
        made.push_back(instance);
    }
    for (GameObject* instance : made) BackToPool(instance, BackPoolMode::Hide);
}

// Unlike PreLoadTemplate, this keeps the source's local pose under the new parent. The level must
// not be NoCache, as BackToPool would destroy those copies.
void SceneObjectPool::PreLoadObject(GameObject* source, int count, Transform* parent, CacheLevel level, BackPoolMode mode) {
    if (count < 1) return;
    std::vector<GameObject*> made;
    for (int i = 0; i < count; ++i) {
        GameObject* instance = CreateObject(source, level);
        if (!instance) continue;
        instance->transform()->SetParent(parent, false);
        made.push_back(instance);
    }
    for (GameObject* instance : made) BackToPool(instance, mode);
}

void SceneObjectPool::BackToPool(GameObject* instance, BackPoolMode mode) {
    if (!instance) return;
    const int id = instance->GetInstanceID();
    const bool hide = mode == BackPoolMode::Hide || mode == BackPoolMode::HideReset;
    auto tracked = m_allCacheObjects.find(id);
    if (tracked == m_allCacheObjects.end()) {
        // Not made by this pool: it has no queue to go back to.
        engine::Object::Destroy(instance);
        return;
    }
    const Record& record = tracked->second;
    // A second return of the same instance only changes its visibility. Queueing it again would
    // let CreateObject hand one object to two users.
    if (!m_usingObjs.count(id)) {
        if (!instance->IsDestroyed()) instance->SetActive(!hide);
        return;
    }
    record->UsingStartTime = 0.0f;
    record->lastFreeMode = mode;
    if (!instance->IsDestroyed()) {
        instance->SetActive(!hide);
        // An ActiveReset instance stays visible, so it is reset at once.
        if (mode == BackPoolMode::ActiveReset) {
            auto templ = m_cacheOrignObjs.find(record->InstanceId);
            if (templ != m_cacheOrignObjs.end() && Alive(templ->second))
                RestTransfromToDefalut(instance->transform(), templ->second->transform());
        }
    }
    // Added at the back while CreateObject takes from the front, so the instance that has been
    // free longest is reused first.
    m_objectPools[record->InstanceId].push_back(record);
    m_usingObjs.erase(id);
}

void SceneObjectPool::BackToPool(Transform* transform) {
    if (transform) BackToPool(transform->gameObject(), BackPoolMode::Hide);
}

bool SceneObjectPool::IsCacheObject(const GameObject* object) const {
    return object && m_allCacheObjects.count(object->GetInstanceID()) != 0;
}

// Destroys a pooled instance and forgets it; objects the pool did not make are left alone, unlike
// in BackToPool. A queue may still hold the record, which CreateObject discards once its object is
// destroyed.
void SceneObjectPool::FreeToDispose(GameObject* instance) {
    if (!instance) return;
    const int id = instance->GetInstanceID();
    auto it = m_allCacheObjects.find(id);
    if (it == m_allCacheObjects.end()) return;
    if (Alive(it->second->Object)) engine::Object::Destroy(instance);
    m_usingObjs.erase(id);
    m_allCacheObjects.erase(it);
}

void SceneObjectPool::PoolUpdate() {
    if (m_usingObjs.empty()) return;
    const float now = engine::Time::time();
    if (!(now - m_lastFreeUpdateTime > kPassInterval)) return;
    m_lastFreeUpdateTime = now;
    m_autoFrees.clear();
    m_removeIds.clear();
    // This loop only collects. BackToPool and the clean-up below erase from m_usingObjs, which
    // would invalidate the iteration if done here.
    for (int id : m_usingObjs) {
        auto it = m_allCacheObjects.find(id);
        if (it == m_allCacheObjects.end()) {
            m_removeIds.push_back(id);
            continue;
        }
        const Record& record = it->second;
        // With kMinUseSeconds at 1, an instance taken at 10.0 is left alone at 10.9 and looked at
        // by a pass at 11.2. This gives its user time to switch it on.
        if (!(record->UsingStartTime > 0.0f) || !(now - record->UsingStartTime > kMinUseSeconds)) continue;
        if (!Alive(record->Object)) {
            m_removeIds.push_back(id);
        } else if (!record->Object->activeInHierarchy() && record->Level != CacheLevel::NoRelease) {
            m_autoFrees.push_back(record);
        }
    }
    for (int id : m_removeIds) {
        m_usingObjs.erase(id);
        m_allCacheObjects.erase(id);
    }
    for (const Record& record : m_autoFrees)
        if (GameObject* instance = record->Object.get()) BackToPool(instance, BackPoolMode::Hide);
    // Emptied at once so that the list does not keep records alive until the next pass.
    m_autoFrees.clear();
    m_removeIds.clear();
}

// Destroys free instances and those still in use, so pointers held by users become invalid. The
// source objects are only forgotten, not destroyed.
void SceneObjectPool::DisposeAll() {
    for (auto& [id, record] : m_allCacheObjects)
        if (Alive(record->Object)) engine::Object::Destroy(record->Object.get());
    m_allCacheObjects.clear();
    m_cacheOrignObjs.clear();
    m_usingObjs.clear();
    m_objectPools.clear();
}

void SceneObjectPool::RestTransfromToDefalut(Transform* instance, Transform* templ) {
    if (!instance || !templ) return;
    // A template without children resets the instance itself. With children, the root keeps its
    // pose and only the levels below are reset.
    if (templ->childCount() == 0) {
        instance->localPosition = templ->localPosition;
        instance->localScale = templ->localScale;
        instance->localRotation = templ->localRotation;
        instance->gameObject()->SetActive(templ->gameObject()->activeSelf());
        return;
    }
    // The walk pairs children by index; an instance whose tree has changed shape is reset as far
    // as both trees go.
    for (int i = 0; i < templ->childCount() && i < instance->childCount(); ++i) {
        Transform* from = templ->GetChild(i);
        Transform* to = instance->GetChild(i);
        to->localPosition = from->localPosition;
        to->localScale = from->localScale;
        to->localRotation = from->localRotation;
        to->gameObject()->SetActive(from->gameObject()->activeSelf());
        // The child itself is already reset, so the recursion is needed only for its own children.
        if (from->childCount() > 0) RestTransfromToDefalut(to, from);
    }
}
