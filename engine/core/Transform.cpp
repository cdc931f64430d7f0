/*
 * Keeps the hierarchy as two-way links: a transform points to its parent and stands in exactly one
 * ordered list, the parent's children or the scene's roots. Relinking edits both sides together,
 * and SetParent adds the checks, the conversion of local values and the refresh of active flags
 * around it. World placement is not stored; it is worked out by walking up the parents, so reading
 * it costs more the deeper the object sits. Lookups walk down the same child lists in sibling
 * order.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/detail/Scene.h"

namespace engine {

namespace {

// Per-axis quotient for keeping a world scale under a new parent; an axis the parent flattens to
// zero keeps the world value rather than dividing by zero.
float DivideScale(float world, float parent) {
    return parent != 0.0f ? world / parent : world;
}

// Tries further siblings of the same name when one leads nowhere. For "a/b" with two children
// named "a", of which only the second has a "b", the first returns null and the loop goes on to
// the second.
Transform* FollowPath(const Transform* from, const std::vector<std::string_view>& parts, std::size_t index) {
    for (Transform* child : from->children()) {
        if (child->gameObject()->name() != parts[index]) continue;
        if (index + 1 == parts.size()) return child;
        if (Transform* hit = FollowPath(child, parts, index + 1)) return hit;
    }
    return nullptr;
}

}  // namespace

Transform::Transform() {
    m_isTransform = true;
}

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition(other.localPosition),
      localRotation(other.localRotation),
      localScale(other.localScale) {
    m_isTransform = true;
}

Transform::~Transform() = default;

void Transform::Unlink() {
    // The list must be picked while m_parent is still set. Erasing a transform that is in neither
    // list does nothing, so Relink also works for one not yet placed.
    std::vector<Transform*>& siblings = m_parent ? m_parent->m_children : Scene::Get().roots;
    std::erase(siblings, this);
    m_parent = nullptr;
}

void Transform::Relink(Transform* parent) {
    Unlink();
    m_parent = parent;
    (parent ? parent->m_children : Scene::Get().roots).push_back(this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (m_gameObject->m_dying) {
        LogEngineError("Transform: cannot move " + SceneAccess::Describe(m_gameObject) +
                       ", which is being destroyed");
        return;
    }
    // IsChildOf counts a transform as its own child, so this one test refuses both itself and its
    // descendants, either of which would make the parent chain a loop that upward walks never
    // leave.
    if (parent && parent->IsChildOf(this)) {
        LogEngineError("Transform: cannot put " + SceneAccess::Describe(m_gameObject) + " under " +
                       SceneAccess::Describe(parent->m_gameObject) +
                       ", which is itself or one of its descendants");
        return;
    }
    if (parent && parent->m_gameObject->m_dying) {
        LogEngineError("Transform: cannot put " + SceneAccess::Describe(m_gameObject) + " under " +
                       SceneAccess::Describe(parent->m_gameObject) + ", which is being destroyed");
        return;
    }
    if (worldPositionStays) {
        // World values come from the old parent chain, so they have to be read before Relink
        // replaces it.
        const Vector3 worldPosition = position();
        const Quaternion worldRotation = rotation();
        const Vector3 worldScale = lossyScale();
        Relink(parent);
        if (parent) {
            localPosition = parent->InverseTransformPoint(worldPosition);
            localRotation = Quaternion::Inverse(parent->rotation()) * worldRotation;
            // A world scale of 6 under a parent scale of 2 becomes a local 3; under a parent scale
            // of 0 it stays 6.
            const Vector3 ps = parent->lossyScale();
            localScale = {DivideScale(worldScale.x, ps.x), DivideScale(worldScale.y, ps.y),
                          DivideScale(worldScale.z, ps.z)};
        } else {
            localPosition = worldPosition;
            localRotation = worldRotation;
            localScale = worldScale;
        }
    } else {
        Relink(parent);
    }
    // The flag still holds the result under the old parent. Hooks are sent only if the move
    // changes it, for example when an active object goes under an inactive one.
    const bool wasActive = m_gameObject->m_activeInHierarchy;
    const bool nowActive =
        m_gameObject->m_activeSelf && (!parent || parent->m_gameObject->m_activeInHierarchy);
    if (wasActive != nowActive) SceneAccess::RefreshActive(m_gameObject);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    if (!ancestor) return false;
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        LogEngineError("Transform: child index " + std::to_string(index) + " is out of range for " +
                       SceneAccess::Describe(m_gameObject) + " with " + std::to_string(childCount()) +
                       " children");
        return nullptr;
    }
    return m_children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>& siblings = m_parent ? m_parent->m_children : Scene::Get().roots;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    // A transform missing from its list reports 0, the same as a first sibling.
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>& siblings = m_parent ? m_parent->m_children : Scene::Get().roots;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    const int last = static_cast<int>(siblings.size()) - 1;
    // The transform was found, so the list is not empty and last is at least 0, as clamp requires.
    const int to = std::clamp(index, 0, last);
    const int from = static_cast<int>(it - siblings.begin());
    // Rotating only the span between the two places keeps the order of the others. In A B C D,
    // moving D from 3 to 1 gives A D B C, and moving A from 0 to 2 gives B C A D.
    if (to < from)
        std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
    else if (to > from)
        std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + to + 1);
}

void Transform::SetAsLastSibling() {
    const std::vector<Transform*>& siblings = m_parent ? m_parent->m_children : Scene::Get().roots;
    SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

Transform* Transform::Find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') == std::string_view::npos) return FindDeep(nameOrPath);
    std::vector<std::string_view> parts;
    std::string_view rest = nameOrPath;
    while (true) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // An empty part, as in "/a", "a//b" or "a/", makes the whole path match nothing.
        if (part.empty()) return nullptr;
        parts.push_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return FollowPath(this, parts, 0);
}

Transform* Transform::FindDeep(std::string_view name) const {
    // All direct children are compared before any subtree is entered. Deeper down this is not
    // nearest first: a match far below the first child wins over a shallower one below the second.
    for (Transform* child : m_children)
        if (child->m_gameObject->name() == name) return child;
    for (Transform* child : m_children)
        if (Transform* hit = child->FindDeep(name)) return hit;
    return nullptr;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition, localRotation, localScale);
    // Each ancestor's matrix goes on the left, so a point passes through the local placement first
    // and the topmost ancestor last.
    for (const Transform* p = m_parent; p; p = p->m_parent)
        m = Matrix4x4::TRS(p->localPosition, p->localRotation, p->localScale) * m;
    return m;
}

Vector3 Transform::position() const {
    // The object's own rotation and scale do not move its origin, so only the parent's matrix is
    // applied.
    return m_parent ? m_parent->localToWorldMatrix().MultiplyPoint3x4(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation;
    for (const Transform* p = m_parent; p; p = p->m_parent) q = p->localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    // Undoes the parent's rotation on the left, so that rotation(), which multiplies parent by
    // local, gives back the requested value.
    localRotation = m_parent ? Quaternion::Inverse(m_parent->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (const Transform* p = m_parent; p; p = p->m_parent) s = Vector3::Scale(p->localScale, s);
    return s;
}

void Transform::RequestDestroy() {
    // Both ways of destroying end in this refusal; the transform goes away only with its object.
    LogEngineError("Transform: cannot destroy the transform of " + SceneAccess::Describe(m_gameObject) +
                   "; destroy the object instead");
}

void Transform::DestroyNow() {
    RequestDestroy();
}

}  // namespace engine
