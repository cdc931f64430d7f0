/*
 * Wraps a loaded engine bundle with two stores: a list of sprite atlases and a cache of objects by
 * key. Atlases enter through the object cache and are then held in the list as well. Sprite
 * requests search that list, so atlases have to be loaded before sprites can be found. The device
 * quality setting and the bundle catalogue together decide whether the plain or the "_low" variant
 * of an atlas is taken. Unloading empties both stores and then tells the manager, which passes the
 * news to dependent bundles.
 */
#include "framework/bundles/BundleAsset.h"
#include "framework/bundles/VariantAtlasUtils.h"

#include <malloc.h>

#include <algorithm>

#include "framework/tools/logging/GameDebug.h"

namespace {

bool EndsWithLow(std::string_view name) {
    return name.size() >= 4 && name.substr(name.size() - 4) == "_low";
}
}  // namespace

// The version record is found by hash, and the first match wins. Without a match m_bv stays empty,
// so this bundle neither announces its unload nor reacts to that of others.
GameBundleManager::BundleAsset::BundleAsset(std::shared_ptr<engine::AssetBundle> bundle, std::string hash)
    : m_hash128(std::move(hash)), m_bundle(std::move(bundle)) {
    for (const auto& item : m_localBundleVersions.values) {
        if (item.hash128 == m_hash128) {
            m_bv = item;
            break;
        }
    }
}

std::shared_ptr<engine::Object> GameBundleManager::BundleAsset::Cached(const std::string& key) {
    auto it = m_objectMap.find(key);
    if (it == m_objectMap.end()) return nullptr;
    // The entry still owns its object here, so the shared pointer alone would look valid; the ref
    // is what tells that the engine object was destroyed.
    if (!it->second.ref) {
        m_objectMap.erase(it);
        return nullptr;
    }
    return it->second.owner;
}

void GameBundleManager::BundleAsset::Remember(const std::string& key, std::shared_ptr<engine::Object> object) {
    if (m_objectMap.count(key)) return;
    CacheEntry entry;
    // Take the raw pointer before the move below, which leaves `object` null.
    entry.ref = object.get();
    entry.owner = std::move(object);
    m_objectMap.emplace(key, std::move(entry));
}

bool GameBundleManager::BundleAsset::HighQuality() {
    App* app = App::Instance();
    return app ? app->OpenHighQuality() : true;
}

const BundleStructure::Bundle* GameBundleManager::BundleAsset::CatalogueEntry() const {
    try {
        return BundleStructure::Instance().Find(m_bundle->name());
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool GameBundleManager::BundleAsset::HasAtlas(std::string_view name) const {
    return std::any_of(m_atlasMap.begin(), m_atlasMap.end(), [&](const auto& p) { return p.first == name; });
}

bool GameBundleManager::BundleAsset::TryLoadAtlas(const std::string& name) {
    if (HasAtlas(name)) return true;
    auto atlas = LoadAsset<engine::SpriteAtlas>(name);
    if (!atlas) return false;
    m_atlasMap.emplace_back(name, std::move(atlas));
    return true;
}

std::shared_ptr<engine::Sprite> GameBundleManager::BundleAsset::GetSprite(const std::string& name) {
    if (auto cached = Cached(name)) return std::dynamic_pointer_cast<engine::Sprite>(cached);
    // Atlases are searched in load order, so the first one holding the name supplies the sprite.
    for (const auto& [atlasName, atlas] : m_atlasMap) {
        if (!atlas || atlas->spriteCount() == 0) continue;
        if (auto sprite = atlas->GetSprite(name)) {
            sprite->SetName(name);
            Remember(name, sprite);
            return sprite;
        }
    }
    return nullptr;
}

// Does nothing once any atlas is loaded. With "ui" and "ui_low" listed, high quality loads just
// "ui"; low quality loads "ui_low" at the first entry and finds it present at the second.
void GameBundleManager::BundleAsset::LoadAllSpriteAtlas() {
    if (!m_atlasMap.empty()) return;
    const BundleStructure::Bundle* entry = CatalogueEntry();
    if (!entry) return;
    const bool high = HighQuality();
    for (const auto& a : entry->atlas) {
        if (HasAtlas(a.name)) continue;
        std::string tried = a.name;
        bool loaded = false;
        if (high) {
            if (EndsWithLow(a.name)) continue;
            loaded = TryLoadAtlas(a.name);
        } else if (EndsWithLow(a.name)) {
            loaded = TryLoadAtlas(a.name);
        } else {
            tried = a.name + "_low";
            loaded = TryLoadAtlas(tried);
            if (!loaded) {
                tried = a.name;
                loaded = TryLoadAtlas(a.name);
            }
        }
        if (!loaded) {
            // A listed atlas that the bundle does not hold is a catalogue error; the other atlases
            // still load.
            GameDebug::LogError(kTag, "图集[" + tried + "]不存在请检查 BundleStructure.json ! bundle:" + m_bundle->name());
        }
    }
}

void GameBundleManager::BundleAsset::LoadSpriteAtlas(const std::string& atlasName) {
    const BundleStructure::Bundle* entry = CatalogueEntry();
    auto listed = [&](std::string_view name) {
        return entry && std::any_of(entry->atlas.begin(), entry->atlas.end(),
                                    [&](const BundleStructure::ImageAtlas& a) { return a.name == name; });
    };
    // Here the low variant must be listed to be tried; if it fails to load, the plain atlas is the
    // fallback.
    if (!HighQuality() && listed(atlasName + "_low")) {
        if (HasAtlas(atlasName + "_low")) return;
        if (TryLoadAtlas(atlasName + "_low")) return;
    }
    if (!listed(atlasName)) {
        GameDebug::LogError(kTag, "图集[" + atlasName + "]不存在请检查 BundleStructure.json ! bundle:" + m_bundle->name());
        return;
    }
    if (HasAtlas(atlasName)) return;
    if (!TryLoadAtlas(atlasName))
        GameDebug::LogError(kTag, "图集[" + atlasName + "]不存在请检查 BundleStructure.json ! bundle:" + m_bundle->name());
}

void GameBundleManager::BundleAsset::LoadUnloadSpriteAtlas() {
    const BundleStructure::Bundle* entry = CatalogueEntry();
    if (!entry) return;
    // Fills gaps when some atlases are already present. In low quality with "ui_low" loaded, "ui"
    // counts as absent here, but LoadSpriteAtlas then returns early.
    for (const auto& a : entry->atlas)
        if (!HasAtlas(a.name)) LoadSpriteAtlas(a.name);
}

void GameBundleManager::BundleAsset::Unload() {
    GameDebug::Log(kTag, "<color=green>" + m_bundle->name() + "</color> has <color=red>unloaded</color>!");
    m_atlasMap.clear();
    m_objectMap.clear();
    m_bundle->Unload(true);
    if (m_bv) NotificationUnload(m_bv->bundle);
}

void GameBundleManager::BundleAsset::OnReceivedUnloadMessage(const std::string& unloadBundle) {
    if (!m_bv || m_objectMap.empty()) return;
    const auto& deps = m_bv->dependencies;
    // The whole cache goes, since entries don't record which dependency they use; later loads
    // fetch afresh. The atlas list is kept.
    if (std::find(deps.begin(), deps.end(), unloadBundle) != deps.end()) m_objectMap.clear();
}
