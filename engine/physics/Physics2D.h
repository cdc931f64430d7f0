#pragma once
// 2D colliders and point queries: which box colliders a world point lies in, camera by camera,
// and whether a point lies in a polygon collider. Shapes are given in the object's own space
// (plus an offset) and turn and scale with it; there is no simulation, no contacts and no layers
// mask. The queries over all colliders cover boxes; a polygon answers for itself (a shaped UI
// image asks its own polygon whether a touch counts). Main thread only.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;

class BoxCollider2D final : public Component {
public:
    BoxCollider2D();
    ~BoxCollider2D() override;
    Vector2 size{1.0f, 1.0f};
    Vector2 offset;

    // The world point lies in the box (its edges included).
    bool OverlapPoint(Vector2 worldPoint) const;
    std::unique_ptr<Component> Clone() const override;

private:
    BoxCollider2D(const BoxCollider2D& other);
};

// A closed polygon: the points in order (either winding), the last joined to the first. It may be
// concave; where edges cross, the even-odd rule decides what is inside. Fewer than three points
// hold nothing.
class PolygonCollider2D final : public Component {
public:
    // Polygons read from templates keep at most this many points.
    static constexpr std::size_t kMaxPoints = 4096;

    std::vector<Vector2> points;
    Vector2 offset;

    // The world point lies in the polygon (its edges included); always false while the collider is
    // disabled or its object inactive.
    bool OverlapPoint(Vector2 worldPoint) const;
    // The same for a point in the object's own space, offset not yet taken off.
    bool ContainsLocal(Vector2 localPoint) const;
};

class Physics2D {
public:
    // Every enabled collider on an active object that holds the point, in creation order.
    static std::vector<BoxCollider2D*> OverlapPointAll(Vector2 worldPoint);
    // A press at a screen position tested with each camera in the engine's camera order: the
    // hits of the first camera, then those of the next, and so on.
    static std::vector<BoxCollider2D*> HitsAtScreenPoint(Vector3 screenPosition);
    // Lets object templates give an object a "BoxCollider2D" ("size", "offset", "enabled") and a
    // "PolygonCollider2D" ("points" as a list of [x, y], "offset", "enabled").
    static void RegisterTemplateComponents();
};

}  // namespace engine
