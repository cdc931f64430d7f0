#pragma once
// One loaded bundle: the engine's bundle, the version it was loaded with, its loaded sprite
// atlases and a cache of the objects loaded from it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "framework/bundles/BundleStructure.h"
#include "framework/bundles/GameBundleManager.h"

class GameBundleManager::BundleAsset {
public:
    BundleAsset(std::shared_ptr<engine::AssetBundle> bundle, std::string hash);

    const std::string& GetHash128() const { return m_hash128; }
    const std::string& BundleName() const { return m_bundle->name(); }
    engine::AssetBundle& EngineBundle() const { return *m_bundle; }

    // The object cache: a key seen before gives the same object while it lives; a destroyed or
    // mismatched one is loaded again (or none).
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& key) {
        if (auto cached = Cached(key)) {
            auto typed = std::dynamic_pointer_cast<T>(cached);
            if (!typed) m_objectMap.erase(key);
            return typed;
        }
        std::shared_ptr<T> loaded = m_bundle->LoadAsset<T>(key);
        if (!loaded) {
            m_objectMap.erase(key);
            return nullptr;
        }
        Remember(key, loaded);
        return loaded;
    }

    std::shared_ptr<engine::Sprite> GetSprite(const std::string& name);
    void LoadAllSpriteAtlas();
    void LoadSpriteAtlas(const std::string& atlasName);
    void LoadUnloadSpriteAtlas();
    void Unload();
    void OnReceivedUnloadMessage(const std::string& unloadBundle);

    const std::vector<std::pair<std::string, std::shared_ptr<engine::SpriteAtlas>>>& AtlasMap() const {
        return m_atlasMap;
    }
    std::size_t CachedObjectCount() const { return m_objectMap.size(); }
    const std::optional<BundleVersionItem>& VersionRecord() const { return m_bv; }

private:
    struct CacheEntry {
        std::shared_ptr<engine::Object> owner;
        engine::Ref<engine::Object> ref;
    };
    // The live cached object of a key; a destroyed one is dropped first.
    std::shared_ptr<engine::Object> Cached(const std::string& key);
    void Remember(const std::string& key, std::shared_ptr<engine::Object> object);
    bool HasAtlas(std::string_view name) const;
    // Loads one atlas variant by name into the map; false when the bundle has none of that name.
    bool TryLoadAtlas(const std::string& name);
    const BundleStructure::Bundle* CatalogueEntry() const;
    static bool HighQuality();

    std::string m_hash128;
    std::shared_ptr<engine::AssetBundle> m_bundle;
    std::vector<std::pair<std::string, std::shared_ptr<engine::SpriteAtlas>>> m_atlasMap;
    std::map<std::string, CacheEntry, std::less<>> m_objectMap;
    std::optional<BundleVersionItem> m_bv;
};

template <class T>
std::shared_ptr<engine::Object> GameBundleManager::TypedLoad(BundleAsset& bundle, const std::string& key) {
    return bundle.template LoadAsset<T>(key);
}
