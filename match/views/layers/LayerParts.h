#pragma once
// Small helpers the layer views share to reach the parts of their templates: named children and
// their components, showing and hiding, clips by name and sprites by name. Every helper accepts a
// missing part and then does nothing, so a template without a part still draws the rest.

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
class ParticleSystem;
class SortingGroup;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace layerparts {

// The descendant of that name (the root itself for an empty name); null when absent.
engine::Transform* Child(engine::GameObject* root, std::string_view name);
engine::Transform* Child(engine::Transform* parent, std::string_view name);
engine::SpriteRenderer* SpriteAt(engine::Transform* node);
engine::Animation* AnimAt(engine::Transform* node);
engine::SortingGroup* GroupAt(engine::Transform* node);
engine::ParticleSystem* ParticleAt(engine::Transform* node);

void Show(engine::Transform* node, bool on);
void Show(engine::Component* component, bool on);
bool Shown(const engine::Transform* node);
void SetSprite(engine::SpriteRenderer* renderer, std::string_view name);
void SetLocal(engine::Transform* node, const engine::Vector3& position);
void SetScale(engine::Transform* node, const engine::Vector3& scale);
void SetAngleZ(engine::Transform* node, float degrees);

// Plays a clip by name on a clip player from its start; a clip the player lacks is taken from
// the loaded bundles. The clip's length, or 0 when nothing plays.
float PlayClip(engine::Animation* anim, std::string_view name);
// Plays the player's default clip; its length or 0.
float PlayDefault(engine::Animation* anim);
bool ClipPlaying(const engine::Animation* anim, std::string_view name);
bool AnyClipPlaying(const engine::Animation* anim);
void StopClips(engine::Animation* anim);
void Rewind(engine::Animation* anim);

// Starts a pooled particle effect of that template under (or at) a node, scaled.
void PlayEffect(const std::string& templateName, engine::Transform* target, bool asChild, const engine::Vector3& scale,
                const engine::Vector3& localOffset = engine::Vector3::zero());
void PlayParticle(engine::ParticleSystem* particle);
void StopParticle(engine::ParticleSystem* particle);

}  // namespace layerparts
