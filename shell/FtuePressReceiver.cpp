/*
 * Marks objects that a tutorial press can land on. Add gives an object a receiver and a collider
 * to be hit, Find leads from a hit collider back to the receiver, and Release undoes Add.
 */
#include "shell/FtuePressReceiver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/RectTransform.h"

FtuePressReceiver* FtuePressReceiver::Add(engine::GameObject* object) {
    if (!object) return nullptr;
    auto* receiver = object->GetComponent<FtuePressReceiver>();
    if (!receiver) receiver = object->AddComponent<FtuePressReceiver>();
    if (!receiver) return nullptr;
    auto* collider = object->GetComponent<engine::BoxCollider2D>();
    if (!collider) {
        collider = object->AddComponent<engine::BoxCollider2D>();
        // Remembered so that Release removes only a collider made here.
        receiver->m_addedCollider = collider != nullptr;
    }
    if (collider && object->layer == engine::Layers::NameToLayer("UI")) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(object->transform())) {
            const engine::Vector2 size = rect->size();
            // A 100 x 40 rect with pivot.y 0 gets a 200 x 80 box centred 40 above the pivot.
            collider->size = {size.x * 2.0f, size.y * 2.0f};
            collider->offset = {0.0f, (0.5f - rect->pivot.y) * collider->size.y};
        }
    }
    return receiver;
}

void FtuePressReceiver::Release(FtuePressReceiver* receiver) {
    if (!receiver || receiver->IsDestroyed()) return;
    engine::GameObject* object = receiver->gameObject();
    // Read before the receiver is destroyed, as the flag goes with it.
    if (receiver->m_addedCollider && object) {
        if (auto* collider = object->GetComponent<engine::BoxCollider2D>()) engine::Object::DestroyImmediate(collider);
    }
    engine::Object::DestroyImmediate(receiver);
}

FtuePressReceiver* FtuePressReceiver::Find(engine::GameObject* object) {
    for (engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        // A disabled receiver is passed over and the climb goes on, so the nearest enabled one
        // wins.
        for (FtuePressReceiver* r : t->gameObject()->GetComponents<FtuePressReceiver>())
            if (r && !r->IsDestroyed() && r->enabled()) return r;
    }
    return nullptr;
}
