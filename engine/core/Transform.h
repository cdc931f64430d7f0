#pragma once
// Transform: an object's place in the hierarchy (parent, ordered children) and its local
// placement (position, rotation, scale relative to the parent). World values are computed from
// the chain of parents when asked, so setting a local value is just an assignment.

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    Transform();
    // A copy has the same local placement and no parent or children.
    Transform(const Transform& other);
    ~Transform() override;

    Vector3 localPosition = Vector3::zero();
    Quaternion localRotation = Quaternion::identity();
    Vector3 localScale = Vector3::one();

    Transform* parent() const { return m_parent; }
    // Moves this transform under `parent` (to the scene roots when null) as its last child. With
    // worldPositionStays the world position, rotation and scale are kept; otherwise the local
    // values are. Refused with an error line when `parent` is this transform or below it, or is
    // destroyed.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // The topmost ancestor (this transform when it is a root).
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;

    int childCount() const { return static_cast<int>(m_children.size()); }
    // The child at an index in sibling order; null (and an error line) when out of range.
    Transform* GetChild(int index) const;
    std::span<Transform* const> children() const { return m_children; }

    // Position among the parent's children (or among the scene roots).
    int GetSiblingIndex() const;
    // Moves to an index among the siblings, clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // "a/b/c" follows direct children by name, one level per part. A plain name is looked up
    // among the direct children first and then depth first (each child's subtree in sibling
    // order, by the same rule). Inactive objects are found too. Null when nothing matches.
    Transform* Find(std::string_view nameOrPath) const;

    Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as the product of the local scales up the chain (exact without rotated,
    // non-uniformly scaled parents).
    Vector3 lossyScale() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
    Vector3 InverseTransformPoint(Vector3 world) const {
        return worldToLocalMatrix().MultiplyPoint3x4(world);
    }
    // Direction from local to world space (rotation only) and back.
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

protected:
    void RequestDestroy() override;
    void DestroyNow() override;

private:
    friend class GameObject;
    friend struct SceneAccess;

    // Moves in the hierarchy (to the roots when null) without touching local values or sending
    // hooks; Unlink only takes the transform out of its parent's children or the roots.
    void Relink(Transform* parent);
    void Unlink();
    Transform* FindDeep(std::string_view name) const;

    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

}  // namespace engine
