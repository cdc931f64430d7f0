#pragma once
// A loaded bundle: the index of a bundle file and the objects loaded from it.
//
// Assets are asked for by their full path inside the bundle ("ui/c_btn_green.png") or by their
// bare name, the file name with or without its extension ("c_btn_green"), without regard to case.
// Each asset is built once and kept until the bundle is unloaded:
//   TextAsset       text and byte files
//   GameObject      object templates; the template lives in the scene under an inactive holder,
//                   so it is never drawn or updated, and copies are made with Instantiate
//   Sprite          PNG pictures (one sprite over the whole picture); Texture2D gives its texture
//   SpriteAtlas     atlases: the sprites they pack, cut from the bundle's pictures
//   AnimationClip   keyframe clips
//   Material, FontAsset, SoundAsset, AssetBundleManifest
// Unload(true) destroys every object loaded from the bundle.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BundleFile.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimationClip;
class GameObject;
class Sprite;

class AssetBundle final : public Object {
public:
    // None (and one error line with the reason) for a file that is not a valid bundle.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes, std::string* error = nullptr);

    ~AssetBundle() override;

    // Every asset path, lower case, in the order the file lists them.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view key) const { return FindEntry(key, nullptr) != nullptr; }

    // The asset of that path or name, loaded as type T; null when the bundle has no such asset
    // of a kind that gives T (a kind mismatch logs nothing: callers probe).
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view key) {
        return std::dynamic_pointer_cast<T>(LoadObject(key, &Accepts<T>));
    }
    // Any object of that path or name.
    std::shared_ptr<Object> LoadAsset(std::string_view key) { return LoadObject(key, nullptr); }

    // Drops the index; with unloadAllLoadedObjects every object loaded from the bundle is
    // destroyed (templates leave the scene). Later loads give null.
    void Unload(bool unloadAllLoadedObjects);
    bool IsUnloaded() const { return m_unloaded; }

    // Resolves sprite names that a template of this bundle uses and this bundle does not hold
    // (the bundle manager points it at its asset index). Null clears it.
    static void SetSpriteResolver(std::function<std::shared_ptr<Sprite>(std::string_view)> resolver);
    // The same for keyframe clips that a template's animation names.
    static void SetClipResolver(std::function<std::shared_ptr<AnimationClip>(std::string_view)> resolver);

    // The scene object under which templates are kept (inactive); made on first use.
    static GameObject* TemplateHolder();

    using AcceptFn = bool (*)(BundleAssetKind, const Object*);

private:
    struct Loaded {
        std::shared_ptr<Object> owner;  // null for scene objects (templates)
        Ref<Object> ref;
    };

    AssetBundle() = default;
    template <class T>
    static bool Accepts(BundleAssetKind kind, const Object* object);

    const BundleEntry* FindEntry(std::string_view key, AcceptFn accept) const;
    std::shared_ptr<Object> LoadObject(std::string_view key, AcceptFn accept);
    std::shared_ptr<Object> Build(const BundleEntry& entry);
    std::shared_ptr<Object> BuildAtlas(const BundleEntry& entry, const std::vector<std::uint8_t>& raw);

    BundleFile m_file;
    std::map<std::string, Loaded, std::less<>> m_loaded;  // by entry path
    bool m_unloaded = false;
};

}  // namespace engine

#include "engine/assets/AssetBundleAccept.h"
