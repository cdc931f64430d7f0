#pragma once
// A UI image that takes a touch only inside the polygon collider on its object, so an irregular
// shape (a furniture's outline) lets touches beside it through to what lies below.

#include "engine/core/Ref.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Graphic.h"

class ImageForCollider : public engine::Image {
public:
    static constexpr const char* kClassName = "ImageForCollider";

    // The polygon on the same object, bound when the object is made (and on first use when the
    // collider came after the image).
    engine::Ref<engine::PolygonCollider2D> imageCollider;

    // The screen point, taken to the world by the event camera (as it stands for an overlay
    // canvas), counts when the polygon holds it; without a polygon no point counts.
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;

protected:
    void Awake() override;
};
