#pragma once
// 2D box colliders and the point query over them: which colliders a world point lies in, camera
// by camera. This back end knows boxes only (size and offset in the object's own space, turned
// and scaled with it); there is no simulation, no contacts and no layers mask. Main thread only.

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

class Physics2D {
public:
    // Every enabled collider on an active object that holds the point, in creation order.
    static std::vector<BoxCollider2D*> OverlapPointAll(Vector2 worldPoint);
    // A press at a screen position tested with each camera in the engine's camera order: the
    // hits of the first camera, then those of the next, and so on.
    static std::vector<BoxCollider2D*> HitsAtScreenPoint(Vector3 screenPosition);
    // Lets object templates give an object a "BoxCollider2D" ("size", "offset", "enabled").
    static void RegisterTemplateComponents();
};

}  // namespace engine
