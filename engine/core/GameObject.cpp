/*
 * Builds, copies, searches and retires the nodes of the scene. CreateWith enters a new object in
 * the scene's list with its transform in component slot 0, and Attach adds further components and
 * syncs them through SceneAccess. Instantiate makes each node with CreateWith, notes original and
 * copy in a CloneMap, and refreshes the copy's active state only after references are remapped.
 * The searches walk the transform tree, and those over components step past null slots.
 * RequestDestroy marks and queues an object while DestroyNow hands it to SceneAccess; once m_dying
 * is set, SetActive and Attach do nothing to it.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <exception>

#include "engine/core/detail/Scene.h"

namespace engine {

namespace {

// Splits "a/b/c" into its parts; false when a part is empty ("a//b", "a/").
bool SplitPath(std::string_view path, std::vector<std::string_view>& parts) {
    while (true) {
        // On the last part find gives npos, so substr takes all that is left and the loop ends:
        // "a/b" yields "a", then "b".
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part.empty()) return false;
        parts.push_back(part);
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

// Depth-first over the matching candidates of each level, so "a/b" is found even when the first
// child named "a" has no "b" but a later one has.
GameObject* FollowActivePath(Transform* from, const std::vector<std::string_view>& parts, std::size_t index) {
    // `index` counts the parts matched so far, so when it equals the size, `from` is the object
    // the last part named.
    if (index == parts.size()) return from->gameObject();
    for (Transform* child : from->children()) {
        GameObject* go = child->gameObject();
        if (go->activeInHierarchy() && go->name() == parts[index])
            if (GameObject* hit = FollowActivePath(child, parts, index + 1)) return hit;
    }
    return nullptr;
}

// Tries an object before its children. An inactive object ends the search of its whole branch, as
// nothing below it can be active in the hierarchy.
GameObject* FindActiveByName(Transform* t, std::string_view name) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (Transform* child : t->children())
        if (GameObject* hit = FindActiveByName(child, name)) return hit;
    return nullptr;
}

// The same walk without the active test. A destroyed object closes off its branch because
// GameObject::IsDestroyed also holds for its descendants.
GameObject* FindAnyByName(Transform* t, std::string_view name) {
    GameObject* go = t->gameObject();
    if (go->IsDestroyed()) return nullptr;
    if (go->name() == name) return go;
    for (Transform* child : t->children())
        if (GameObject* hit = FindAnyByName(child, name)) return hit;
    return nullptr;
}

}  // namespace

// Binary search, so m_pairs must already be sorted by original; Instantiate sorts it before the
// first RemapReferences call.
Object* CloneMap::MapObject(const Object* original) const {
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), original,
                               [](const auto& pair, const Object* key) { return pair.first < key; });
    if (it != m_pairs.end() && it->first == original) return it->second;
    // Not part of the copied tree: the reference keeps pointing at the same object, and null stays
    // null.
    return const_cast<Object*>(original);
}

GameObject::~GameObject() = default;

GameObject* GameObject::CreateWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform,
                                   CopyRule transformCopy) {
    Scene& s = Scene::Get();
    if (parent && parent->m_gameObject->m_dying) {
        LogEngineError("GameObject: cannot create \"" + name + "\" under " +
                       SceneAccess::Describe(parent->m_gameObject) +
                       ", which is being destroyed; it becomes a scene root");
        parent = nullptr;
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->SetName(std::move(name));
    Transform* t = transform.get();
    t->m_gameObject = go;
    t->m_copyRule = transformCopy;
    go->m_transform = t;
    // The transform must be the first entry: Instantiate copies the other components from index 1
    // on.
    go->m_components.push_back(std::move(transform));
    // The size before the push is the index the object is about to get in the scene's list.
    go->m_sceneSlot = static_cast<int>(s.objects.size());
    s.objects.push_back(std::move(owned));
    t->Relink(parent);
    // The flag is set directly, without a refresh, since the object has no component besides its
    // transform yet.
    go->m_activeInHierarchy = parent ? parent->m_gameObject->m_activeInHierarchy : true;
    return go;
}

// Takes ownership in either case: on refusal the component is freed on return, which is why
// AddComponent hands out its raw pointer only when this gives true.
bool GameObject::Attach(std::unique_ptr<Component> component, CopyRule copyRule) {
    if (m_dying) {
        LogEngineError("GameObject: cannot add a component to " + SceneAccess::Describe(this) +
                       ", which is being destroyed");
        return false;
    }
    Component* c = component.get();
    c->m_gameObject = this;
    c->m_copyRule = copyRule;
    m_components.push_back(std::move(component));
    bool alive = true;
    {
        // m_dying is read while the scope is still open, and the component is not touched after it
        // closes.
        DispatchScope scope;
        SceneAccess::Sync(c);
        // Awake or OnEnable may have destroyed it at once; the caller then gets null.
        alive = !c->m_dying;
    }
    return alive;
}

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent) {
    if (!original) {
        LogEngineError("GameObject: Instantiate was given no object");
        return nullptr;
    }
    if (original->m_dying) {
        LogEngineError("GameObject: cannot instantiate " + SceneAccess::Describe(original) +
                       ", which is destroyed");
        return nullptr;
    }
    if (parent && parent->m_gameObject->m_dying) {
        LogEngineError("GameObject: the copy of " + SceneAccess::Describe(original) +
                       " cannot go under an object that is being destroyed; it becomes a scene root");
        parent = nullptr;
    }
    DispatchScope scope;
    CloneMap map;
    std::vector<Component*> copies;

    // Copy the tree first, with no hooks: every object and component of the copy exists before any
    // of them is awoken or asked to remap its references.
    auto cloneOf = [](const Component* c) -> std::unique_ptr<Component> {
        try {
            return c->Clone();
        } catch (const std::exception& e) {
            LogEngineError("GameObject: Clone of " + SceneAccess::Describe(c) + " failed: " + e.what());
        } catch (...) {
            LogEngineError("GameObject: Clone of " + SceneAccess::Describe(c) +
                           " failed with an unknown exception");
        }
        return nullptr;
    };
    // Copies one node, then its children under the new transform, and adds to `map` and `copies`
    // on the way. The lambda receives itself as `self` because it cannot name itself.
    auto copyNode = [&](auto& self, const GameObject* from, Transform* under) -> GameObject* {
        std::unique_ptr<Component> tcopy = cloneOf(from->m_transform);
        // Both pointers refer to the same object until release() gives up the first one; without
        // that call it would be freed twice. If the cast fails, tcopy keeps and frees the clone.
        std::unique_ptr<Transform> t(dynamic_cast<Transform*>(tcopy.get()));
        if (t) {
            tcopy.release();
        } else {
            LogEngineError("GameObject: the transform of " + SceneAccess::Describe(from) +
                           " cannot be copied; its copy gets a plain Transform");
            t = std::make_unique<Transform>();
            t->localPosition = from->m_transform->localPosition;
            t->localRotation = from->m_transform->localRotation;
            t->localScale = from->m_transform->localScale;
        }
        GameObject* to = CreateWith(from->name(), under, std::move(t), from->m_transform->m_copyRule);
        // Written straight to the field, as SetActive would refresh the half-built copy. The
        // hierarchy flag that CreateWith set may therefore be wrong until UpdateActiveFlags runs
        // below.
        to->m_activeSelf = from->m_activeSelf;
        to->layer = from->layer;
        map.m_pairs.emplace_back(from, to);
        map.m_pairs.emplace_back(from->m_transform, to->m_transform);
        for (std::size_t i = 1; i < from->m_components.size(); ++i) {
            const Component* c = from->m_components[i].get();
            // Null slots and components already being destroyed have no counterpart in the copy,
            // so its slot numbers can differ from the original's.
            if (!c || c->m_dying) continue;
            std::unique_ptr<Component> copy = cloneOf(c);
            if (!copy) {
                LogEngineError("GameObject: " + SceneAccess::Describe(c) +
                               " is left out of the copy: it is not copy-constructible and does not "
                               "override Clone, or its Clone failed");
                continue;
            }
            copy->m_gameObject = to;
            // The raw pointers in `map` and `copies` stay valid when the unique_ptr moves into the
            // component list, because only the owner changes.
            map.m_pairs.emplace_back(c, copy.get());
            copies.push_back(copy.get());
            to->m_components.push_back(std::move(copy));
        }
        for (Transform* child : from->m_transform->m_children)
            self(self, child->m_gameObject, to->m_transform);
        return to;
    };
    // The copy is made as a scene root and moved under `parent` afterwards, so copying an object
    // into its own subtree does not walk into the copy.
    GameObject* root = copyNode(copyNode, original, nullptr);
    root->SetName(original->name() + "(Clone)");
    if (parent) root->m_transform->Relink(parent);

    // The pairs were added in tree order, while MapObject needs them ordered by address.
    std::sort(map.m_pairs.begin(), map.m_pairs.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Settle the copy's active flags first, so lookups made while remapping see the real state.
    std::vector<GameObject*> nodes;
    SceneAccess::CollectSubtree(root, nodes);
    SceneAccess::UpdateActiveFlags(nodes);
    // Runs after the whole tree is copied and sorted, so a component can map a reference to any
    // node, even one copied later than itself. One that throws a std::exception is logged and the
    // others still get their turn.
    for (Component* c : copies) {
        try {
            c->RemapReferences(map);
        } catch (const std::exception& e) {
            LogEngineError("GameObject: RemapReferences of " + SceneAccess::Describe(c) +
                           " failed: " + e.what());
        }
    }
    // Comes after the remapping, so that hooks run by this refresh find references into the copy
    // and not into the original.
    SceneAccess::RefreshActive(root);
    // A hook may have destroyed the copy already; the caller then gets null instead of a dying
    // object.
    return root->m_dying ? nullptr : root;
}

GameObject* GameObject::Find(std::string_view pathOrName) {
    if (pathOrName.empty()) return nullptr;
    Scene& s = Scene::Get();
    if (pathOrName.find('/') == std::string_view::npos) {
        for (Transform* r : s.roots)
            if (GameObject* hit = FindActiveByName(r, pathOrName)) return hit;
        return nullptr;
    }
    // Only one leading slash is dropped: "/a/b" is read as "a/b", while "//a" still begins with an
    // empty part and finds nothing.
    if (pathOrName.front() == '/') pathOrName.remove_prefix(1);
    std::vector<std::string_view> parts;
    if (!SplitPath(pathOrName, parts)) return nullptr;
    for (Transform* r : s.roots) {
        GameObject* go = r->m_gameObject;
        // Roots are matched here against part 0, so FollowActivePath starts at 1; with a single
        // part, as in "/a", it returns the root at once.
        if (go->m_activeInHierarchy && go->name() == parts[0])
            if (GameObject* hit = FollowActivePath(r, parts, 1)) return hit;
    }
    return nullptr;
}

GameObject* GameObject::FindIncludingInactive(std::string_view name) {
    if (name.empty()) return nullptr;
    for (Transform* r : Scene::Get().roots)
        if (GameObject* hit = FindAnyByName(r, name)) return hit;
    return nullptr;
}

void GameObject::SetActive(bool active) {
    // Leaving early when nothing changes avoids a needless refresh. The comparison is with the
    // object's own switch, so an object under an inactive parent can still be switched.
    if (m_activeSelf == active || m_dying) return;
    m_activeSelf = active;
    SceneAccess::RefreshActive(this);
}

// Recurses through the parents, so a child counts as destroyed as soon as an ancestor does, even
// before it is marked itself.
bool GameObject::IsDestroyed() const {
    if (Object::IsDestroyed() || m_dying) return true;
    const Transform* p = m_transform ? m_transform->m_parent : nullptr;
    return p && p->m_gameObject->IsDestroyed();
}

// Null slots are not counted, in step with GetComponentAtIndex, so the indices from 0 to count - 1
// all give a component.
int GameObject::componentCount() const {
    return static_cast<int>(
        std::count_if(m_components.begin(), m_components.end(), [](const auto& c) { return c != nullptr; }));
}

Component* GameObject::GetComponentAtIndex(int index) const {
    if (index < 0) return nullptr;
    // The index drops only on filled slots: with slots {transform, null, X}, index 1 becomes 0 at
    // the transform, passes the null and returns X.
    for (const auto& c : m_components)
        if (c && index-- == 0) return c.get();
    return nullptr;
}

// `match` is an IsA<T> function, which keeps the walk out of the header template. Without
// includeInactive an inactive object ends its branch, itself included.
Component* GameObject::FindInChildren(Match match, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    for (const auto& c : m_components)
        if (c && match(c.get())) return c.get();
    for (Transform* child : m_transform->m_children)
        if (Component* hit = child->m_gameObject->FindInChildren(match, includeInactive)) return hit;
    return nullptr;
}

// Appends in the same order as FindInChildren visits and never clears `out`, so one list serves
// the whole recursion.
void GameObject::CollectInChildren(Match match, bool includeInactive, std::vector<Component*>& out) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (const auto& c : m_components)
        if (c && match(c.get())) out.push_back(c.get());
    for (Transform* child : m_transform->m_children)
        child->m_gameObject->CollectInChildren(match, includeInactive, out);
}

Component* GameObject::FindInParents(Match match) const {
    for (const GameObject* go = this; go;
         go = go->m_transform->m_parent ? go->m_transform->m_parent->m_gameObject : nullptr) {
        // Skips only this object's components and keeps climbing, because an inactive object can
        // have an active ancestor.
        if (!go->m_activeInHierarchy) continue;
        for (const auto& c : go->m_components)
            if (c && match(c.get())) return c.get();
    }
    return nullptr;
}

void GameObject::RequestDestroy() {
    // Asks Object::IsDestroyed and not the override, which would also look at the parents: a child
    // of an object awaiting destruction can still be queued on its own.
    if (m_dying || Object::IsDestroyed()) return;
    MarkDestroyRequested();
    Scene::Get().pendingDestroy.push_back(this);
}

void GameObject::DestroyNow() {
    SceneAccess::DestroyObjectNow(this);
}

}  // namespace engine
