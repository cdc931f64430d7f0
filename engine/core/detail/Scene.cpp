/*
 * Runs component hooks and takes objects apart without freeing memory that a caller may still be
 * using. Every hook call catches exceptions and logs them. Destruction runs the hooks, removes the
 * object or component from the live lists and parks it in a dead list; gaps in the component lists
 * become nulls. DispatchScope counts nested engine work, and when the outermost scope ends, Flush
 * closes the gaps and frees the dead. Code inside a scope can therefore hold raw pointers and
 * indices across hooks, provided it checks for nulls and the dying flags.
 */
#include "engine/core/detail/Scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Destruction hooks may destroy more objects; a frame works off this many rounds of requests and
// leaves the rest to the next frame, so a component that keeps destroying (or re-creating and
// destroying) objects cannot hang the loop.
constexpr int kDestroyRoundsPerFrame = 32;
// Freeing memory runs destructors, which may destroy more; bounded the same way.
constexpr int kFlushRounds = 64;

std::string TypeName(const Object* o) {
    // Dereferencing gives the object's actual class rather than Object. The demangled text is
    // allocated with malloc, so it is copied into the string before being freed; if demangling
    // fails, the raw name is used.
    const char* mangled = typeid(*o).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return out;
}

}  // namespace

void LogEngineError(const std::string& line) {
    Log::Write(LogLevel::Error, line);
}

Scene& Scene::Get() {
    // Never destroyed: objects still alive at exit must not find their scene gone.
    static Scene* scene = new Scene();
    return *scene;
}

DispatchScope::DispatchScope() {
    ++Scene::Get().depth;
}

DispatchScope::~DispatchScope() {
    Scene& s = Scene::Get();
    // Only the outermost scope flushes; inner ones leave the dead objects to it, because outer
    // loops may still point at them.
    if (--s.depth == 0) SceneAccess::Flush();
}

std::string SceneAccess::Describe(const Object* o) {
    if (!o) return "null";
    return TypeName(o) + " \"" + o->name() + "\" (#" + std::to_string(o->GetInstanceID()) + ")";
}

// Swallows whatever the hook throws, so one failing component does not end the pass or leave a
// destruction half done. Callers set their state flags before calling, so a hook that failed still
// counts as delivered.
void SceneAccess::Call(Component* c, Hook hook, const char* what) {
    try {
        (c->*hook)();
    } catch (const std::exception& e) {
        LogEngineError(std::string("Engine: ") + what + " of " + Describe(c) + " failed: " + e.what());
    } catch (...) {
        LogEngineError(std::string("Engine: ") + what + " of " + Describe(c) +
                       " failed with an unknown exception");
    }
}

void SceneAccess::CallPause(Component* c, bool paused) {
    try {
        c->OnApplicationPause(paused);
    } catch (const std::exception& e) {
        LogEngineError("Engine: OnApplicationPause of " + Describe(c) + " failed: " + e.what());
    } catch (...) {
        LogEngineError("Engine: OnApplicationPause of " + Describe(c) + " failed with an unknown exception");
    }
}

void SceneAccess::CallFocus(Component* c, bool focused) {
    try {
        c->OnApplicationFocus(focused);
    } catch (const std::exception& e) {
        LogEngineError("Engine: OnApplicationFocus of " + Describe(c) + " failed: " + e.what());
    } catch (...) {
        LogEngineError("Engine: OnApplicationFocus of " + Describe(c) + " failed with an unknown exception");
    }
}

void SceneAccess::CallQuit(Component* c) {
    Call(c, &Component::OnApplicationQuit, "OnApplicationQuit");
}

void SceneAccess::StartPass() {
    ForEachComponent([](Component* c) {
        if (c->m_enableNotified && !c->m_started && !c->m_dying) {
            // Set before the call, so that Start runs only once even if it throws or leads to
            // another pass.
            c->m_started = true;
            Call(c, &Component::Start, "Start");
        }
    });
}

void SceneAccess::UpdatePass(Pass pass) {
    const Hook hook = pass == Pass::Fixed    ? &Component::FixedUpdate
                      : pass == Pass::Update ? &Component::Update
                                             : &Component::LateUpdate;
    const char* what = pass == Pass::Fixed ? "FixedUpdate" : pass == Pass::Update ? "Update" : "LateUpdate";
    ForEachComponent([hook, what](Component* c) {
        // Checked at each component's turn, so one disabled earlier in the same pass is skipped,
        // as is one whose Start has not run yet.
        if (c->m_started && c->m_enableNotified) Call(c, hook, what);
    });
}

void SceneAccess::Register(Component* c) {
    Scene& s = Scene::Get();
    c->m_registrySlot = static_cast<int>(s.components.size());
    s.components.push_back(c);
}

void SceneAccess::Unregister(Component* c) {
    if (c->m_registrySlot < 0) return;
    Scene& s = Scene::Get();
    // Nulling the slot instead of erasing it keeps the other components' slot numbers valid and
    // does not shift a list that may be being walked. Flush compacts it later.
    s.components[static_cast<std::size_t>(c->m_registrySlot)] = nullptr;
    s.componentHoles = true;
    c->m_registrySlot = -1;
}

// Brings a component in line with its object's active state and its own enabled flag, sending only
// the hooks that the change calls for. It can be repeated: with nothing changed, no hook runs. On
// an active object a disabled component still gets Awake, but not OnEnable.
void SceneAccess::Sync(Component* c) {
    if (c->m_isTransform || c->m_dying || !c->m_gameObject) return;
    GameObject* go = c->m_gameObject;
    // A lambda rather than a stored value, because Awake may deactivate or destroy the object and
    // the answer is needed again afterwards.
    auto active = [go] { return go->m_activeInHierarchy && !go->m_dying; };
    if (!active()) StopRoutines(c);
    if (active() && !c->m_awoken) {
        c->m_awoken = true;
        Register(c);
        Call(c, &Component::Awake, "Awake");
        if (c->m_dying) return;
    }
    const bool want = active() && c->m_enabled && c->m_awoken;
    if (want && !c->m_enableNotified) {
        // The flag changes before the hook runs, so a Sync triggered from inside the hook does not
        // send it a second time.
        c->m_enableNotified = true;
        Call(c, &Component::OnEnable, "OnEnable");
    } else if (!want && c->m_enableNotified) {
        c->m_enableNotified = false;
        Call(c, &Component::OnDisable, "OnDisable");
    }
}

// Lists each object ahead of its descendants, the order UpdateActiveFlags depends on.
void SceneAccess::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->m_transform->m_children) CollectSubtree(child->m_gameObject, out);
}

void SceneAccess::UpdateActiveFlags(const std::vector<GameObject*>& nodes) {
    // Pre-order: a parent's flag is settled before its children read it.
    for (GameObject* n : nodes) {
        Transform* p = n->m_transform->m_parent;
        const bool parentActive = p ? p->m_gameObject->m_activeInHierarchy : true;
        n->m_activeInHierarchy = n->m_activeSelf && parentActive;
    }
}

void SceneAccess::RefreshActive(GameObject* go) {
    DispatchScope scope;
    std::vector<GameObject*> nodes;
    CollectSubtree(go, nodes);
    // Flags of the whole subtree are settled before the first hook, so a hook does not see a mix
    // of old and new states.
    UpdateActiveFlags(nodes);
    for (GameObject* n : nodes) {
        // An earlier hook may have destroyed this node. The scope above keeps its memory until the
        // loop is done, so the flag can still be read.
        if (n->m_dying) continue;
        // Hooks may add components, which can reallocate the vector; indexing with a fresh size
        // check stays valid where an iterator would not.
        for (std::size_t i = 0; i < n->m_components.size(); ++i)
            if (Component* c = n->m_components[i].get()) Sync(c);
    }
}

// Works in phases over the whole subtree: mark as dying, send OnDisable to all, send OnDestroy to
// all, then detach and park. An OnDestroy hook can thus rely on every enabled component in the
// subtree having been disabled.
void SceneAccess::DestroyObjectNow(GameObject* go) {
    if (!go || go->m_dying) return;
    Scene& s = Scene::Get();
    DispatchScope scope;
    std::vector<GameObject*> nodes;
    CollectSubtree(go, nodes);
    go->MarkDestroyRequested();
    // Objects being destroyed accept no new children or components, and nothing can be moved out
    // of them, so the set of nodes stays the one collected here.
    for (GameObject* n : nodes) n->m_dying = true;

    for (GameObject* n : nodes) {
        for (std::size_t i = 0; i < n->m_components.size(); ++i) {
            Component* c = n->m_components[i].get();
            if (!c || c->m_dying || c->m_isTransform) continue;
            StopRoutines(c);
            if (c->m_enableNotified) {
                c->m_enableNotified = false;
                Call(c, &Component::OnDisable, "OnDisable");
            }
        }
    }
    for (GameObject* n : nodes) {
        for (std::size_t i = 0; i < n->m_components.size(); ++i) {
            Component* c = n->m_components[i].get();
            if (!c || c->m_dying || c->m_isTransform) continue;
            // Set ahead of OnDestroy, so destroying the component again from its own hook returns
            // at once.
            c->m_dying = true;
            StopRoutines(c);  // OnDisable of another component may have started one
            if (c->m_awoken) Call(c, &Component::OnDestroy, "OnDestroy");
        }
    }

    Transform* t = go->m_transform;
    // Only the top is taken out of the hierarchy; links inside the subtree stay as they are until
    // the objects are freed.
    t->Unlink();
    for (GameObject* n : nodes) {
        for (auto& c : n->m_components) {
            if (!c) continue;
            c->m_dying = true;
            Unregister(c.get());
            c->ReleaseHandles();
        }
        n->ReleaseHandles();
        const auto slot = static_cast<std::size_t>(n->m_sceneSlot);
        std::unique_ptr<GameObject> owned = std::move(s.objects[slot]);
        // Fills the gap with the last object instead of shifting the rest. Removing slot 1 of A B
        // C leaves A C, and C's stored slot changes from 2 to 1.
        if (slot + 1 != s.objects.size()) {
            s.objects[slot] = std::move(s.objects.back());
            s.objects[slot]->m_sceneSlot = static_cast<int>(slot);
        }
        s.objects.pop_back();
        n->m_sceneSlot = -1;
        s.deadObjects.push_back(std::move(owned));
    }
}

void SceneAccess::DestroyComponentNow(Component* c) {
    if (!c || c->m_dying) return;
    if (c->m_isTransform) {
        LogEngineError("Engine: cannot destroy the transform of " + Describe(c->m_gameObject) +
                       "; destroy the object instead");
        return;
    }
    Scene& s = Scene::Get();
    DispatchScope scope;
    c->MarkDestroyRequested();
    StopRoutines(c);
    if (c->m_enableNotified) {
        c->m_enableNotified = false;
        Call(c, &Component::OnDisable, "OnDisable");
    }
    if (c->m_dying) return;  // its object was destroyed by OnDisable, which also ran OnDestroy
    c->m_dying = true;
    StopRoutines(c);
    if (c->m_awoken) Call(c, &Component::OnDestroy, "OnDestroy");
    Unregister(c);
    c->ReleaseHandles();

    // A component of an object that is itself going away is freed with that object.
    GameObject* go = c->m_gameObject;
    if (!go || go->m_dying) return;
    for (auto& slot : go->m_components) {
        if (slot.get() == c) {
            // Moving the pointer out leaves a null in the object's list, so index loops over it
            // keep their place. The flag lets the object enter objectsWithHoles only once.
            s.deadComponents.push_back(std::move(slot));
            if (!go->m_hasHoles) {
                go->m_hasHoles = true;
                s.objectsWithHoles.push_back(go);
            }
            break;
        }
    }
}

void SceneAccess::ProcessPendingDestroys() {
    Scene& s = Scene::Get();
    for (int round = 0; round < kDestroyRoundsPerFrame && !s.pendingDestroy.empty(); ++round) {
        // The swap leaves pendingDestroy empty, so requests made by hooks during this batch
        // collect there and form the next round.
        s.destroyBatch.swap(s.pendingDestroy);
        for (std::size_t i = 0; i < s.destroyBatch.size(); ++i) Object::DestroyImmediate(s.destroyBatch[i]);
        s.destroyBatch.clear();
    }
}

void SceneAccess::Flush() {
    Scene& s = Scene::Get();
    if (s.depth > 0) return;
    ++s.depth;  // destructors run below; their engine calls must not flush recursively
    for (int round = 0; round < kFlushRounds; ++round) {
        if (s.componentHoles) {
            std::erase(s.components, nullptr);
            // Slots must match positions again after compacting, or a later Unregister would clear
            // another component's entry.
            for (std::size_t i = 0; i < s.components.size(); ++i)
                s.components[i]->m_registrySlot = static_cast<int>(i);
            s.componentHoles = false;
        }
        // Done before anything is freed, because this list holds raw pointers and may name objects
        // that are now dead.
        for (GameObject* go : s.objectsWithHoles) {
            std::erase(go->m_components, nullptr);
            go->m_hasHoles = false;
        }
        s.objectsWithHoles.clear();
        if (s.routineHoles) {
            std::erase_if(s.routines,
                          [](const std::unique_ptr<detail::RoutineTask>& t) { return t->stopped; });
            s.routineHoles = false;
        }
        for (auto& list : s.hooks)
            std::erase_if(list, [](const std::unique_ptr<detail::FrameHook>& h) { return h->removed; });

        // Tested after the tidying above, so holes left by the previous round's destructors are
        // closed before leaving.
        if (s.deadObjects.empty() && s.deadComponents.empty()) break;

        // A freed object must not stay in the list of pending Destroy requests.
        if (!s.pendingDestroy.empty()) {
            std::vector<const Object*> dead;
            for (const auto& go : s.deadObjects) {
                dead.push_back(go.get());
                // Components die with their object, so requests for them have to be dropped as
                // well. Sorting allows the binary search below.
                for (const auto& c : go->m_components)
                    if (c) dead.push_back(c.get());
            }
            for (const auto& c : s.deadComponents) dead.push_back(c.get());
            std::sort(dead.begin(), dead.end());
            std::erase_if(s.pendingDestroy,
                          [&dead](Object* o) { return std::binary_search(dead.begin(), dead.end(), o); });
        }
        // Moved to locals first, since destructors may add to the dead lists while these are being
        // cleared; such additions wait for the next round.
        auto objects = std::move(s.deadObjects);
        auto components = std::move(s.deadComponents);
        s.deadObjects.clear();
        s.deadComponents.clear();
        components.clear();
        objects.clear();
    }
    --s.depth;
}

}  // namespace engine
