/*
 * Decides which entries may answer a LoadAsset<T> request, and serves Texture2D requests through
 * the sprite that holds the texture. Accepts<T> goes to LoadObject as a plain function pointer, so
 * the lookup itself needs no template.
 */
#pragma once
// Which asset kinds can give which requested type (used by AssetBundle::LoadAsset<T>).

#include <type_traits>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

template <class T>
bool AssetBundle::Accepts(BundleAssetKind kind, const Object*) {
    using K = BundleAssetKind;
    // The branch is picked at compile time, so each T becomes one fixed test on the kind. A T not
    // listed here accepts any kind and leaves the decision to the dynamic cast in LoadAsset.
    if constexpr (std::is_same_v<T, Object>) return true;
    else if constexpr (std::is_same_v<T, TextAsset>) return kind == K::TextAsset;
    else if constexpr (std::is_same_v<T, GameObject>) return kind == K::ObjectTemplate;
    else if constexpr (std::is_same_v<T, Sprite>) return kind == K::Sprite;
    else if constexpr (std::is_same_v<T, Texture2D>) return kind == K::Sprite;
    else if constexpr (std::is_same_v<T, SpriteAtlas>) return kind == K::SpriteAtlas;
    else if constexpr (std::is_same_v<T, AnimationClip>) return kind == K::AnimationClip;
    else if constexpr (std::is_same_v<T, Material>) return kind == K::Material;
    else if constexpr (std::is_same_v<T, FontAsset>) return kind == K::Font;
    else if constexpr (std::is_same_v<T, SoundAsset>) return kind == K::Sound;
    else if constexpr (std::is_same_v<T, AssetBundleManifest>) return kind == K::Manifest;
    else return true;
}

// A texture is asked for through its sprite.
template <>
inline std::shared_ptr<Texture2D> AssetBundle::LoadAsset<Texture2D>(std::string_view key) {
    // The generic version would cast the sprite itself to Texture2D and get null.
    auto sprite = std::dynamic_pointer_cast<Sprite>(LoadObject(key, &Accepts<Texture2D>));
    return sprite ? sprite->texture() : nullptr;
}

}  // namespace engine
