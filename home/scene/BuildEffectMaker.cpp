/*
 * Creates one effect per list entry, sizes its emitters, places it under a part of the furniture
 * and then hands it to the room's effect layer before playing it. An entry whose effect has no
 * object is passed over without stopping the others.
 */
#include "home/scene/BuildEffectMaker.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "home/RoomManager.h"
#include "presentation/effects/EffectManager.h"

namespace {

// The first object below `root` (not `root` itself) of that name, depth first, parent before
// children.
engine::Transform* FindDescendant(engine::Transform* root, const std::string& name) {
    for (engine::Transform* child : root->children()) {
        if (child->gameObject()->name() == name) return child;
        if (engine::Transform* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

void BuildEffectMaker::BuildEffect::SetShapeScale(engine::ParticleSystem* system, engine::Vector2 scale) {
    if (!system || !system->shape.enabled) return;
    const bool smokeB = system->gameObject()->name() == kSmokeB;
    const float a = smokeB ? 1.2f : 1.0f;
    const float b = smokeB ? 1.2f : 1.5f;
    // With size (2, 3) and shapeTime 1, "SmokeB" gets (2.4, 3.6, 0) and any other emitter (2, 4.5,
    // 0). The value is set outright, so repeated calls do not add up.
    system->shape.scale = {a * scale.x * shapeTime, b * scale.y * shapeTime, 0.0f};
}

void BuildEffectMaker::BuildEffect::Refresh(engine::GameObject* particleObj) const {
    if (!particleObj) return;
    for (engine::ParticleSystem* system : particleObj->GetComponentsInChildren<engine::ParticleSystem>(true))
        SetShapeScale(system, size);
}

void BuildEffectMaker::PlayEffect() {
    engine::GameObject* self = gameObject();
    if (!self) return;
    for (const BuildEffect& puff : effectList) {
        auto effect = EffectManager::CreateEffect<ParticleEffect>(kEffectName);
        // A missing template gives an effect without an object: it is skipped (the manager
        // logged it), and the build goes on.
        engine::GameObject* obj = effect->EffectObj();
        if (!obj) continue;
        puff.Refresh(obj);
        engine::Transform* parent = self->transform();
        if (!puff.parent.empty() && puff.parent != self->name()) {
            // A name that matches nothing below the maker leaves the puff on the maker's own
            // object.
            if (engine::Transform* found = FindDescendant(self->transform(), puff.parent)) parent = found;
        }
        effect->SetTarget(parent, true, false);
        // Scale and offset are relative to the parent, so they are set while the puff still sits
        // on its part; set after the move to the layer, they would be measured from the layer
        // instead.
        obj->transform()->localScale = {puff.scale, puff.scale, 0.0f};
        obj->transform()->localPosition = {puff.offset.x, puff.offset.y, 0.0f};
        if (engine::Transform* layer = RoomManager::GetEffectDepthLayer()) effect->SetTarget(layer, true, true);
        effect->Play();
    }
}
