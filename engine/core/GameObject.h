#pragma once
// GameObject: a node of the scene. It has a name, an active switch, a layer, a Transform (its place
// in the hierarchy) and components. The scene owns every object: Create makes one, Destroy frees
// it (and its children) at the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

// Maps originals onto their copies during GameObject::Instantiate (see Component::RemapReferences).
// Objects outside the copied tree map onto themselves.
class CloneMap {
public:
    Object* MapObject(const Object* original) const;
    template <class T>
    T* Map(T* original) const {
        return original ? dynamic_cast<T*>(MapObject(original)) : nullptr;
    }
    template <class T>
    Ref<T> Map(const Ref<T>& original) const {
        return Ref<T>(Map(original.get()));
    }

private:
    friend class GameObject;
    std::vector<std::pair<const Object*, Object*>> m_pairs;  // sorted by original
};

class GameObject final : public Object {
public:
    ~GameObject() override;

    // Makes an active object under `parent` (a scene root when null), with a transform of type
    // TTransform (Transform or a type derived from it).
    template <class TTransform = Transform>
    static GameObject* Create(std::string name, Transform* parent = nullptr) {
        static_assert(std::is_base_of_v<Transform, TTransform>,
                      "the transform type must derive from Transform");
        return CreateWith(std::move(name), parent, std::make_unique<TTransform>(), CopyRuleFor<TTransform>());
    }

    // Deep copy of `original`: the object, its children and their components (through
    // Component::Clone), under `parent` (a scene root when null) with the original's local
    // placement. The copy is named original's name + "(Clone)"; children keep their names.
    // Awake and OnEnable run for the copy once it is complete. Null gives null.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

    // The first object that is active in the hierarchy with this name (searched in scene order,
    // each root before its children), or, for a path "a/b/c", the active object reached from the
    // active root "a" (a leading "/" is allowed). Null when there is none.
    static GameObject* Find(std::string_view pathOrName);
    // The first object with this name in scene order, active or not (objects being destroyed are
    // skipped). Null when there is none.
    static GameObject* FindIncludingInactive(std::string_view name);

    Transform* transform() const { return m_transform; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Switches the object on or off; components below it get OnEnable/OnDisable (and Awake on
    // first activation). Deactivation stops the routines of the components below it.
    void SetActive(bool active);

    int layer = 0;

    bool IsDestroyed() const override;

    // Adds a component built from `args`. On an active object Awake and OnEnable run before this
    // returns. Refused (null and an error line) on an object that is being destroyed.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one transform");
        auto component = std::unique_ptr<T>(new T(std::forward<A>(args)...));
        T* raw = component.get();
        return Attach(std::move(component), CopyRuleFor<T>()) ? raw : nullptr;
    }

    // The first component of type T on this object (in the order they were added), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (c)
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (c)
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object and then its descendants in pre-order (children in sibling order).
    // Objects not active in the hierarchy are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return dynamic_cast<T*>(FindInChildren(&IsA<T>, includeInactive));
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Component*> found;
        CollectInChildren(&IsA<T>, includeInactive, found);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
        return out;
    }
    // Searches this object and then its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const {
        return dynamic_cast<T*>(FindInParents(&IsA<T>));
    }

    // Number of components, the transform included, and the component at an index (null when
    // out of range).
    int componentCount() const;
    Component* GetComponentAtIndex(int index) const;

protected:
    void RequestDestroy() override;
    void DestroyNow() override;

private:
    friend class Transform;
    friend class Component;
    friend struct SceneAccess;
    using CopyRule = std::unique_ptr<Component> (*)(const Component&);
    using Match = bool (*)(const Component*);

    GameObject() = default;

    template <class T>
    static std::unique_ptr<Component> CopyAs(const Component& c) {
        return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
    }
    template <class T>
    static CopyRule CopyRuleFor() {
        if constexpr (std::is_copy_constructible_v<T>)
            return &CopyAs<T>;
        else
            return nullptr;
    }
    template <class T>
    static bool IsA(const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    }

    static GameObject* CreateWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform,
                                  CopyRule transformCopy);
    bool Attach(std::unique_ptr<Component> component, CopyRule copyRule);
    Component* FindInChildren(Match match, bool includeInactive) const;
    void CollectInChildren(Match match, bool includeInactive, std::vector<Component*>& out) const;
    Component* FindInParents(Match match) const;

    Transform* m_transform = nullptr;
    // Owned components; [0] is the transform. A destroyed component leaves a null slot until the
    // frame loop is outside every iteration, so index loops stay valid while hooks run.
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_dying = false;  // destruction hooks have begun
    bool m_hasHoles = false;
    int m_sceneSlot = -1;
};

// Component's lookups, defined here where GameObject is complete.
template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject ? m_gameObject->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine

#include "engine/core/Transform.h"
