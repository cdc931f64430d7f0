/*
 * Finds the named parts of a template and acts on them without the caller testing for null in
 * between. Child yields a node, the functions ending in At turn it into a component, and the
 * result can go straight into Show, PlayClip or PlayParticle, because a null passes through the
 * chain. No state is kept here; what changes is the nodes and players themselves.
 */
#include "match/views/layers/LayerParts.h"

#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/effects/EffectManager.h"

namespace layerparts {

engine::Transform* Child(engine::GameObject* root, std::string_view name) {
    return root ? Child(root->transform(), name) : nullptr;
}

engine::Transform* Child(engine::Transform* parent, std::string_view name) {
    if (!parent) return nullptr;
    if (name.empty()) return parent;
    return AppExtensions::FindTransform(parent, name);
}

engine::SpriteRenderer* SpriteAt(engine::Transform* node) {
    return node ? node->GetComponent<engine::SpriteRenderer>() : nullptr;
}
engine::Animation* AnimAt(engine::Transform* node) { return node ? node->GetComponent<engine::Animation>() : nullptr; }
engine::SortingGroup* GroupAt(engine::Transform* node) {
    return node ? node->GetComponent<engine::SortingGroup>() : nullptr;
}
engine::ParticleSystem* ParticleAt(engine::Transform* node) {
    return node ? node->GetComponent<engine::ParticleSystem>() : nullptr;
}

void Show(engine::Transform* node, bool on) {
    // Compares the node's own flag, not its visibility in the hierarchy, so a node under a hidden
    // parent still gets the right flag for when the parent returns. An unchanged state causes no
    // SetActive call.
    if (node && node->gameObject()->activeSelf() != on) node->gameObject()->SetActive(on);
}
void Show(engine::Component* component, bool on) {
    // Switches the component's whole object, so everything else on that node and below it goes
    // with it.
    if (component) Show(component->transform(), on);
}
bool Shown(const engine::Transform* node) { return node && node->gameObject()->activeSelf(); }

void SetSprite(engine::SpriteRenderer* renderer, std::string_view name) { AppExtensions::SetSprite(renderer, name); }

void SetLocal(engine::Transform* node, const engine::Vector3& position) {
    if (node) node->localPosition = position;
}
void SetScale(engine::Transform* node, const engine::Vector3& scale) {
    if (node) node->localScale = scale;
}
void SetAngleZ(engine::Transform* node, float degrees) {
    if (node) node->SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, degrees));
}

float PlayClip(engine::Animation* anim, std::string_view name) {
    if (!anim || name.empty()) return 0.0f;
    if (!anim->GetClip(name)) {
        // The clip is added under the requested name, so the next call finds it in the player and
        // skips the bundles. If the bundles lack it too, Play fails below and the result is 0.
        if (auto clip = GameBundleManager::GetAnimationClip(name)) anim->AddClip(clip, std::string(name));
    }
    if (!anim->Play(name)) return 0.0f;
    return anim->ClipLength(name);
}

float PlayDefault(engine::Animation* anim) {
    if (!anim || !anim->clip) return 0.0f;
    anim->Play();
    return anim->clip->length;
}

bool ClipPlaying(const engine::Animation* anim, std::string_view name) { return anim && anim->IsPlaying(name); }
bool AnyClipPlaying(const engine::Animation* anim) { return anim && anim->isPlaying(); }
void StopClips(engine::Animation* anim) {
    if (anim) anim->Stop();
}
void Rewind(engine::Animation* anim) {
    if (anim) anim->Rewind();
}

void PlayEffect(const std::string& templateName, engine::Transform* target, bool asChild, const engine::Vector3& scale,
                const engine::Vector3& localOffset) {
    auto effect = EffectManager::CreateEffect<ParticleEffect>(templateName);
    effect->SetOffset(localOffset.x, localOffset.y, localOffset.z);
    // Without a target the effect still plays, with just its offset and scale set.
    if (target) effect->SetTarget(target, asChild, false);
    effect->SetScale(scale.x, scale.y, scale.z);
    effect->Play();
}

void PlayParticle(engine::ParticleSystem* particle) {
    if (!particle) return;
    // Shown before it plays, so a system on a hidden node becomes visible. StopParticle does not
    // hide it again.
    Show(particle, true);
    particle->Play();
}
void StopParticle(engine::ParticleSystem* particle) {
    if (particle) particle->Stop();
}

}  // namespace layerparts
