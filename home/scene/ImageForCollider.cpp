/*
 * Limits the image's hits to the outline of a PolygonCollider2D on the same object, tested in
 * world space; without a collider nothing is hit.
 */
#include "home/scene/ImageForCollider.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

void ImageForCollider::Awake() {
    engine::Image::Awake();
    imageCollider = GetComponent<engine::PolygonCollider2D>();
}

bool ImageForCollider::IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) {
    // Looks again when Awake found none, so a collider added later still counts.
    if (!imageCollider) imageCollider = GetComponent<engine::PolygonCollider2D>();
    const engine::PolygonCollider2D* polygon = imageCollider.get();
    if (!polygon) return false;
    engine::Vector3 world{screenPoint.x, screenPoint.y, 0.0f};
    if (eventCamera) world = eventCamera->ScreenToWorldPoint(world);
    return polygon->OverlapPoint({world.x, world.y});
}
