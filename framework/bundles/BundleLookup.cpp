// Loaded bundles and the asset index: every asset is found by its lower-cased file stem in
// whichever loaded bundle holds it.

#include <malloc.h>

#include <algorithm>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/render/Animation.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"

namespace {


// Changes ASCII letters only, so the bytes of other UTF-8 characters pass through untouched.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Cuts the folder first, so a dot in a folder name can't be taken for the extension: "a.b/icon"
// gives "icon", and "ui/icon.v2.png" gives "icon.v2".
std::string StemOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// An empty string counts as blank too, because all_of is true over no characters.
bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

void GameBundleManager::RegisterLoadedBundle(const std::string& name, std::shared_ptr<engine::AssetBundle> bundle,
                                             const std::string& hash, bool autoLoadAtlas) {
    auto asset = std::make_unique<BundleAsset>(bundle, hash);
    if (autoLoadAtlas) {
        try {
            // Atlases load before the bundle enters the table. An exception from the catalogue is
            // logged, and registration still goes on.
            if (const auto* entry = BundleStructure::Instance().Find(name))
                for (const auto& atlas : entry->atlas) asset->LoadSpriteAtlas(atlas.name);
        } catch (const std::exception& e) {
            GameDebug::LogError(kTag, std::string("atlases of ") + name + ": " + e.what());
        }
    }
    m_loadedBundles[name] = std::move(asset);
    m_downloadedBundles.insert(name);
    for (const auto& path : bundle->GetAllAssetNames()) {
        // The stem keeps the path's case while lookups search for a lower-cased name, so paths
        // must arrive in lower case to be found.
        const std::string stem = StemOf(path);
        auto it = m_loadedBundleResNames.find(stem);
        // The first asset registered under a stem keeps it. After "a/icon.png", a later
        // "b/icon.jpg" is logged and left out of the index, though GetBundleAssetObject can still
        // ask its bundle for it directly.
        if (it != m_loadedBundleResNames.end()) {
            GameDebug::Log(kTag, "资源: <color='red'>" + path + " </color>名称不唯一,已存在 " + it->second.path);
            continue;
        }
        m_loadedBundleResNames.emplace(stem, BundleAssetInfo{name, path, stem});
    }
}

// The index turns the stem into a bundle and a full path, and `load` fetches that path from the
// bundle. Unknown names give null without a log.
std::shared_ptr<engine::Object> GameBundleManager::GetAssetObject(std::string_view name, LoadFn load) {
    if (m_loadedBundleResNames.empty()) return nullptr;
    auto it = m_loadedBundleResNames.find(Lower(name));
    if (it == m_loadedBundleResNames.end()) return nullptr;
    auto bundle = m_loadedBundles.find(it->second.bundle);
    if (bundle == m_loadedBundles.end()) return nullptr;
    return load(*bundle->second, it->second.path);
}

// Bypasses the index: the name goes to the bundle exactly as given, without lower-casing, and a
// bundle that isn't loaded is logged as an error.
std::shared_ptr<engine::Object> GameBundleManager::GetBundleAssetObject(std::string_view bundle, std::string_view name,
                                                                      LoadFn load) {
    auto it = m_loadedBundles.find(bundle);
    if (it == m_loadedBundles.end()) {
        GameDebug::LogError(kTag, "Bundle " + std::string(bundle) + " not loaded! Asset:" + std::string(name));
        return nullptr;
    }
    return load(*it->second, std::string(name));
}

std::shared_ptr<engine::TextAsset> GameBundleManager::GetTextAsset(std::string_view name) {
    return GetAsset<engine::TextAsset>(name);
}

// The returned pointer owns nothing. The shared pointer from GetAsset ends with this statement, so
// the object lives only as long as another holder, such as the bundle's object cache, keeps it.
engine::GameObject* GameBundleManager::GetTemplate(std::string_view name) {
    return GetAsset<engine::GameObject>(name).get();
}

std::shared_ptr<engine::AnimationClip> GameBundleManager::GetAnimationClip(std::string_view name) {
    return GetAsset<engine::AnimationClip>(name);
}

std::shared_ptr<engine::Material> GameBundleManager::GetMaterial(std::string_view name) {
    return GetAsset<engine::Material>(name);
}

// The index serves only to pick the bundle; the sprite itself comes from that bundle's atlases,
// under the name as the caller spelled it. The result is therefore null while the bundle has no
// atlas loaded and no cached sprite of that name.
std::shared_ptr<engine::Sprite> GameBundleManager::GetSprite(std::string_view spriteName) {
    if (spriteName.empty() || IsBlank(spriteName) || m_loadedBundleResNames.empty()) return nullptr;
    auto it = m_loadedBundleResNames.find(Lower(spriteName));
    if (it == m_loadedBundleResNames.end()) return nullptr;
    auto bundle = m_loadedBundles.find(it->second.bundle);
    if (bundle == m_loadedBundles.end()) return nullptr;
    return bundle->second->GetSprite(std::string(spriteName));
}

// The table keeps ownership, so the pointer must not be used after the bundle is unloaded.
GameBundleManager::BundleAsset* GameBundleManager::GetLoadedBundle(std::string_view bundle) {
    auto it = m_loadedBundles.find(bundle);
    return it == m_loadedBundles.end() ? nullptr : it->second.get();
}

void GameBundleManager::LoadBundleSpriteAtlas(std::string_view bundle) {
    if (auto* b = GetLoadedBundle(bundle)) b->LoadAllSpriteAtlas();
}

void GameBundleManager::LoadBundleSpriteAtlas(std::string_view bundle, std::string_view atlas) {
    if (auto* b = GetLoadedBundle(bundle)) b->LoadSpriteAtlas(std::string(atlas));
}

void GameBundleManager::LoadUnloadBundleSpriteAtlas(std::string_view bundle) {
    if (auto* b = GetLoadedBundle(bundle)) b->LoadUnloadSpriteAtlas();
}

void GameBundleManager::UnLoad(const std::string& bundleName) {
    // Pending requests for the bundle are dropped even when it isn't loaded, hence before the
    // early return below.
    std::erase_if(m_loadingRequests, [&](const RequestPtr& r) { return r->GetBundleName() == bundleName; });
    auto it = m_loadedBundles.find(bundleName);
    if (it == m_loadedBundles.end()) {
        GameDebug::Log(kTag, "<color=red>" + bundleName + "</color> has been unloaded!");
        return;
    }
    // Take the bundle out of the table first: its unload notifies the other loaded bundles.
    std::unique_ptr<BundleAsset> bundle = std::move(it->second);
    m_loadedBundles.erase(it);
    bundle->Unload();
    // Until this point the stems still name the removed bundle; a lookup made during the unload
    // finds no table entry for it and returns null.
    std::erase_if(m_loadedBundleResNames, [&](const auto& entry) { return entry.second.bundle == bundleName; });
    // Hand freed memory back to the system at once.
    malloc_trim(0);
}

// Receivers only clear their own object caches and send nothing on, so the table doesn't change
// during this walk and the news stops at direct dependents.
void GameBundleManager::NotificationUnload(const std::string& bundleName) {
    for (auto& [name, bundle] : m_loadedBundles)
        if (name != bundleName) bundle->OnReceivedUnloadMessage(bundleName);
}
