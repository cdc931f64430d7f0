#pragma once
// Component: a piece of behaviour or data attached to a GameObject, with the lifecycle hooks the
// frame loop calls.
//
// Lifecycle (all on the main thread):
// - Awake: once, when the component is added to an object that is active in the hierarchy, or
//   later when its object first becomes active. It runs even while the component is disabled.
// - OnEnable / OnDisable: each time the component becomes (or stops being) enabled on an object
//   that is active in the hierarchy.
// - Start: once, at the start of the first frame in which the component is enabled and active;
//   a component added during a frame starts in the next one.
// - FixedUpdate (per fixed step), Update, LateUpdate: every frame while enabled, active and
//   started.
// - OnDestroy: once, when a component that was awoken is destroyed (after its OnDisable).
// - OnApplicationPause / OnApplicationFocus / OnApplicationQuit: sent by the frame loop to every
//   enabled component on an active object.
// An exception that leaves a hook is logged and the frame goes on.
//
// Copies (GameObject::Instantiate) go through Clone. The default Clone copy-constructs the
// component's own type (the type given to AddComponent), so any copyable component needs nothing
// more; a component that cannot be copied overrides Clone, or it is left out of copies with an
// error line. Pointers a copied component holds still point at the original's objects until
// RemapReferences maps them onto the copy.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class CloneMap;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;

    // The component's own switch. A transform is always enabled.
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy (and its OnEnable has run).
    bool isActiveAndEnabled() const { return m_enableNotified; }

    const std::string& name() const override;
    void SetName(std::string name) override;
    bool IsDestroyed() const override;

    // Lookups on the component's object, as GameObject has them.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Starts a routine owned by this component and runs it up to its first wait. Refused (an empty
    // handle and an error line) when the object is not active in the hierarchy.
    RoutineHandle StartCoroutine(Routine routine);
    // Stops one routine started by this component; unknown or finished handles are ignored.
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Copy of this component for an instantiated object; null when the type cannot be copied.
    virtual std::unique_ptr<Component> Clone() const;
    // Called on each copy after the whole object tree has been copied, before Awake, so a copy
    // can point its references at the copied objects (map.Map(pointer)).
    virtual void RemapReferences(const CloneMap& /*map*/) {}

protected:
    Component() = default;
    // A copy keeps the enabled switch and the copy rule, nothing else: it belongs to no object yet.
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    void RequestDestroy() override;
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Transform;
    friend struct SceneAccess;
    using CopyRule = std::unique_ptr<Component> (*)(const Component&);

    GameObject* m_gameObject = nullptr;
    CopyRule m_copyRule = nullptr;
    int m_registrySlot = -1;  // place in the frame loop's component list, -1 when not listed
    int m_routineCount = 0;
    bool m_enabled = true;
    bool m_isTransform = false;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enableNotified = false;
    bool m_dying = false;  // destruction hooks have begun; no further hooks are called
};

}  // namespace engine

// GameObject defines the lookup templates above once both classes are complete.
#include "engine/core/GameObject.h"
