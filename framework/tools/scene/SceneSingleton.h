#pragma once
// MBSingleton<T>: the base of scene components that exist exactly once for the whole run. The
// first Instance() finds the one T among the scene's active objects, or makes a scene object
// named after T that carries it; later calls return the same component.
//
// Once the instance in use has been destroyed (the application is shutting down), Instance()
// writes a warning and returns null, and never makes a new one: a component that outlives the
// services it reaches must not bring them back to life during shutdown. Destroying a duplicate
// (see SetInstance) does not count as that.
//
// T derives from MBSingleton<T> and names itself once for the log lines and its object:
//
//     class IpDetector : public MBSingleton<IpDetector> {
//     public:
//         static constexpr const char* ClassName = "IpDetector";
//     };
//
// The engine keeps one scene, so an object lives for the whole run without being marked. A
// class overriding OnDestroy calls MBSingleton<T>::OnDestroy. The getter takes a lock per T;
// every caller in this system is on the main thread.

#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

template <class T>
class MBSingleton : public engine::Component {
public:
    static T* Instance() {
        State& state = Shared();
        if (state.applicationIsQuitting) {
            engine::Log::Write(engine::LogLevel::Info,
                               std::string("[Singleton] Instance '") + T::ClassName +
                                   "' already destroyed on application quit. Won't create "
                                   "again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        if (T* existing = state.instance.get()) return existing;

        std::vector<T*> found;
        for (engine::Transform* root : engine::Engine::rootTransforms()) {
            for (T* t : root->gameObject()->template GetComponentsInChildren<T>(false)) {
                if (!t->IsDestroyed()) found.push_back(t);
            }
        }
        if (!found.empty()) {
            Adopt(state, found.front());
            if (found.size() > 1) {
                engine::Log::Write(
                    engine::LogLevel::Error,
                    "[Singleton] Something went really wrong  - there should never be more than 1 "
                    "singleton! Reopening the scene might fix it.");
                return found.front();
            }
            engine::Log::Write(engine::LogLevel::Info, "[Singleton] Using instance already created: " +
                                                           found.front()->gameObject()->name());
            return found.front();
        }

        engine::GameObject* object = engine::GameObject::Create(T::ClassName);
        T* made = object->template AddComponent<T>();
        if (!made) return nullptr;
        Adopt(state, made);
        engine::Log::Write(engine::LogLevel::Info,
                           std::string("[Singleton] An instance of ") + T::ClassName +
                               " is needed in the scene, so '" + object->name() +
                               " (GameObject)' was created; it lasts for the whole run.");
        return made;
    }

    // Makes the component the instance when there is none; otherwise the given component is a
    // duplicate and is destroyed. Giving the instance itself changes nothing.
    static void SetInstance(T* value) {
        if (!value) return;
        State& state = Shared();
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        T* existing = state.instance.get();
        if (existing == value) return;
        if (existing) {
            engine::Object::Destroy(value);
            return;
        }
        Adopt(state, value);
    }

protected:
    MBSingleton() = default;

    void OnDestroy() override {
        State& state = Shared();
        if (state.instanceId == GetInstanceID()) state.applicationIsQuitting = true;
    }

private:
    struct State {
        engine::Ref<T> instance;
        // Identifies the instance also after its handle reads null.
        int instanceId = 0;
        std::recursive_mutex lock;
        bool applicationIsQuitting = false;
    };
    static State& Shared() {
        static State state;
        return state;
    }
    static void Adopt(State& state, T* value) {
        state.instance = engine::Ref<T>(value);
        state.instanceId = value->GetInstanceID();
    }
};
