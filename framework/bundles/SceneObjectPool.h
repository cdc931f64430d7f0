#pragma once
// Reuse of scene objects: instances of object templates (or of objects already in the scene) are
// taken from a pool keyed by the source's instance id, given back with a mode that says whether
// they stay visible and whether their pose is reset, and, unless made NoRelease, given back by
// the auto-return pass (PoolUpdate) once their user has switched them off. Only pools whose owner
// calls PoolUpdate every frame (the states' pools) return instances by themselves.

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class SceneObjectPool {
public:
    enum class CacheLevel { NoCache = 0, Cache5min = 1, Cache10min = 2, Cache30min = 3, NoRelease = 4, NoRefrence = 5 };
    enum class BackPoolMode { None = 0, Hide = 1, Active = 2, HideReset = 3, ActiveReset = 4 };

    struct CacheObject {
        int InstanceId = 0;  // the source template's id: the pool key
        engine::Ref<engine::GameObject> Object;
        float UsingStartTime = 0.0f;
        CacheLevel Level = CacheLevel::Cache5min;
        BackPoolMode lastFreeMode = BackPoolMode::None;
    };

    // Seconds between auto-return passes, and how long a taken instance is left alone.
    static constexpr float kPassInterval = 0.5f;
    static constexpr float kMinUseSeconds = 1.0f;

    SceneObjectPool() = default;
    ~SceneObjectPool() = default;
    SceneObjectPool(const SceneObjectPool&) = delete;
    SceneObjectPool& operator=(const SceneObjectPool&) = delete;

    // The global pool, made at first use (nobody ticks it).
    static SceneObjectPool& Instance();

    engine::GameObject* CreateObject(engine::GameObject* source, CacheLevel level);
    engine::GameObject* CreateTemplate(std::string_view name, engine::Transform* parent, CacheLevel level, bool logError);
    void PreLoadTemplate(std::string_view name, engine::Transform* parent, int count, CacheLevel level);
    void PreLoadObject(engine::GameObject* source, int count, engine::Transform* parent, CacheLevel level, BackPoolMode mode);
    void BackToPool(engine::GameObject* instance, BackPoolMode mode);
    void BackToPool(engine::Transform* transform);
    bool IsCacheObject(const engine::GameObject* object) const;
    void FreeToDispose(engine::GameObject* instance);
    void PoolUpdate();
    void DisposeAll();
    static void RestTransfromToDefalut(engine::Transform* instance, engine::Transform* templ);

    // For tests and diagnostics.
    std::size_t TrackedCount() const { return m_allCacheObjects.size(); }
    std::size_t TakenCount() const { return m_usingObjs.size(); }
    std::size_t FreeCount(const engine::GameObject* source) const;

private:
    using Record = std::shared_ptr<CacheObject>;
    static bool Alive(const engine::Ref<engine::GameObject>& object);
    // The parent a copy of `source` goes under: the source's parent, or the scene root for a
    // template kept out of the scene.
    static engine::Transform* ParentFor(engine::GameObject* source);
    static void Pose(engine::GameObject* instance, engine::GameObject* source);
    void Take(const Record& record);

    std::map<int, std::deque<Record>> m_objectPools;
    std::set<int> m_usingObjs;
    std::map<int, Record> m_allCacheObjects;
    std::map<int, engine::Ref<engine::GameObject>> m_cacheOrignObjs;
    std::vector<Record> m_autoFrees;
    std::vector<int> m_removeIds;
    float m_lastFreeUpdateTime = 0.0f;
};
