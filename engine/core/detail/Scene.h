#pragma once
// Internal to engine/core: the scene's shared state (objects, roots, the component list the frame
// loop walks, routines, frame hooks, pending destruction) and the operations on it that several
// classes share. Nothing outside engine/core includes this header.
//
// Safety while hooks run: every hook call happens inside a DispatchScope. Destroyed objects are
// unlinked and their handles cleared at once, but their memory is only freed when the outermost
// scope closes, so any pointer an engine loop still holds stays valid. Lists that loops walk by
// index (the component list, an object's components, routines, hooks) only get null holes or
// marks while a scope is open and are compacted when the outermost one closes.

#include <array>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {

struct RoutineTask {
    std::uint64_t id = 0;
    Component* owner = nullptr;  // null once the task has stopped
    Routine::Handle root;
    std::coroutine_handle<> current;  // innermost coroutine to resume
    RoutineWait wait = RoutineWait::None;
    float until = 0.0f;
    const std::function<bool()>* predicate = nullptr;
    std::int64_t suspendFrame = 0;
    bool running = false;
    bool stopped = false;
    bool failed = false;
};

struct FrameHook {
    FrameHookId id = 0;
    int order = 0;
    std::function<void()> fn;
    bool removed = false;
};

}  // namespace detail

struct Scene {
    std::vector<std::unique_ptr<GameObject>> objects;  // live objects; GameObject::m_sceneSlot indexes
    std::vector<Transform*> roots;
    std::vector<Component*> components;  // awoken components in awake order, null holes
    bool componentHoles = false;
    std::vector<GameObject*> objectsWithHoles;

    std::vector<std::unique_ptr<GameObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;
    std::vector<Object*> pendingDestroy;
    std::vector<Object*> destroyBatch;

    std::vector<std::unique_ptr<detail::RoutineTask>> routines;
    bool routineHoles = false;
    std::uint64_t lastRoutineId = 0;

    std::array<std::vector<std::unique_ptr<detail::FrameHook>>, 6> hooks;
    std::array<bool, 6> hooksRunning{};
    std::vector<std::pair<FramePhase, std::unique_ptr<detail::FrameHook>>> hooksToAdd;
    FrameHookId lastHookId = 0;

    int depth = 0;
    double fixedAccumulator = 0.0;
    int maxFixedSteps = 8;
    bool paused = false;
    bool focused = true;
    bool quitting = false;
    bool quitRequested = false;

    static Scene& Get();
};

// Opens a dispatch scope; closing the outermost one frees what was destroyed and compacts lists.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

// The scene operations; a friend of the scene classes.
struct SceneAccess {
    using Hook = void (Component::*)();

    // Brings a component's hooks in line with its state: Awake on first activation, then
    // OnEnable/OnDisable as it becomes (in)active and enabled. Idempotent, so nested changes made
    // by the hooks themselves settle correctly.
    static void Sync(Component* c);
    // Recomputes activeInHierarchy below `go` and syncs every component there.
    static void RefreshActive(GameObject* go);
    static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    // Recomputes activeInHierarchy of nodes listed in pre-order, without hooks.
    static void UpdateActiveFlags(const std::vector<GameObject*>& nodes);

    static void DestroyObjectNow(GameObject* go);
    static void DestroyComponentNow(Component* c);
    static void ProcessPendingDestroys();

    static void Register(Component* c);
    static void Unregister(Component* c);
    static void StopRoutines(Component* c);
    static void StopTask(detail::RoutineTask* task);
    static void ResumeTask(detail::RoutineTask* task);
    static void RunRoutines();
    // Resumes the routines that wait for the end of the frame (after the EndOfFrame hooks).
    static void RunEndOfFrameRoutines();

    // Calls one hook of a component, logging an exception that leaves it.
    static void Call(Component* c, Hook hook, const char* what);
    static void CallPause(Component* c, bool paused);
    static void CallFocus(Component* c, bool focused);
    static void CallQuit(Component* c);
    // Start for every enabled component not started yet; one per-frame hook for every started one.
    enum class Pass { Fixed, Update, Late };
    static void StartPass();
    static void UpdatePass(Pass pass);
    // Runs one pass over the component list (the components present when it starts).
    template <class F>
    static void ForEachComponent(F&& f) {
        Scene& s = Scene::Get();
        const std::size_t count = s.components.size();
        for (std::size_t i = 0; i < count; ++i)
            if (Component* c = s.components[i]) f(c);
    }

    static void Flush();
    static std::string Describe(const Object* o);
};

// Writes one error line of the engine's log.
void LogEngineError(const std::string& line);

}  // namespace engine
