// The catalogue's version lists: reading and storing them, building the local list from the
// packaged manifest, and the queries on them.

#include <algorithm>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/BundleWebRequest.h"
#include "engine/assets/PackagedBundles.h"
#include "engine/core/Log.h"
#include "framework/bundles/BundleStructure.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/json/WFJson.h"

namespace {

constexpr const char* kTag = "GameBundleManager";
// ReadVersions tests this before it filters, so a stored list of 65536 records is accepted and one
// of 65537 is rejected as a whole.
constexpr std::size_t kMaxRecords = 65536;

const char* InstallStateName(App::InstallState s) {
    switch (s) {
        case App::InstallState::Normal: return "Normal";
        case App::InstallState::Install: return "Install";
        case App::InstallState::Upgrade: return "Upgrade";
    }
    return "Normal";
}

// Appends one record per catalogue entry from a manifest, and drops cached versions that differ.
void AppendFromManifest(const engine::AssetBundleManifest& manifest) {
    // The loop runs over the catalogue, not the manifest, so a bundle that only the manifest names
    // gets no record. The url of each record stays empty.
    for (const auto& entry : BundleStructure::Instance().Bunldes) {
        GameBundleManager::BundleVersionItem item;
        item.bundle = entry.name;
        item.hash128 = manifest.GetAssetBundleHash(entry.name);
        item.dependencies = manifest.GetDirectDependencies(entry.name);
        GameBundleManager::m_localBundleVersions.values.push_back(item);
        // A failed clean-up is only logged; the record appended above stays in the list.
        if (!engine::BundleCache::ClearOtherCachedVersions(entry.name, item.hash128))
            GameDebug::LogError(kTag, "删除Bundle缓存失败：" + entry.name + " cache folder could not be cleared");
    }
}

// Forgets downloaded versions that differ from the local list.
void PruneCacheList() {
    // Both in-memory lists must be filled before this runs. Cached records for bundles that the
    // local list does not name are never looked at and stay.
    auto& cache = GameBundleManager::m_cacheBundleVersions;
    for (const auto& local : GameBundleManager::m_localBundleVersions.values) {
        const auto* cached = cache.Find(local.bundle);
        if (!cached || cached->hash128 == local.hash128) continue;
        // The hash is copied because cached points into the vector that the next statement
        // shrinks; reading through the pointer during the erase would see moved or destroyed
        // records. With "a" local at h1 and cached at h2, stale is h2.
        const std::string stale = cached->hash128;
        std::erase_if(cache.values, [&](const GameBundleManager::BundleVersionItem& i) { return i.hash128 == stale; });
        GameBundleManager::SaveVersions(GameBundleManager::kCacheVersionsKey, cache);
    }
}

}  // namespace

// Replaces whatever the key held with the complete list, so callers change the list in memory
// first and then store all of it.
void GameBundleManager::SaveVersions(const char* key, const BundleVersion& list) {
    DB::SetString(key, WFJson::ToEngineJson(list));
}

// Gives nullopt when the key is absent or its text is unusable, and a present but empty list when
// the text parses to no value. Init relies on the difference: only nullopt for the local list
// sends it to LoadLocalManifest.
std::optional<GameBundleManager::BundleVersion> GameBundleManager::ReadVersions(const char* key) {
    if (!DB::HasKey(key)) return std::nullopt;
    const std::string text = DB::GetString(key, "");
    try {
        auto list = WFJson::FromEngineJson<BundleVersion>(text);
        if (!list) return BundleVersion{};
        // Throwing here joins the path of malformed text, so an oversized list is logged, deleted
        // and reported as absent too.
        if (list->values.size() > kMaxRecords) throw std::runtime_error("too many records");
        // A record whose name or hash cannot be a bundle's is dropped: it could only reach a
        // server or the cache with a name the catalogue does not know.
        std::erase_if(list->values, [](const BundleVersionItem& i) {
            return !engine::BundleFile::IsValidBundleName(i.bundle) || !engine::ContentHash::IsValid(i.hash128);
        });
        return list;
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("stored ") + key + " is not a version list (" + e.what() + "); it is ignored");
        // With the key gone, the next start finds no record instead of failing on the same text
        // again.
        DB::DeleteKey(key);
        return std::nullopt;
    }
}

void GameBundleManager::LoadLocalManifest() {
    // AppendFromManifest adds to the list without clearing it, so this guard keeps a second call
    // from appending every record twice.
    if (!m_localBundleVersions.values.empty()) return;
    const std::string path = GetBundlePath("Android");
    std::shared_ptr<engine::AssetBundleManifest> manifest;
    if (auto bundle = engine::AssetBundle::LoadFromFile(path)) {
        manifest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
        // The manifest object is still used below, so the bundle is released with false, which
        // leaves the assets loaded from it alive.
        bundle->Unload(false);
    }
    if (!manifest) {
        // Without the packaged manifest the packaged files still load by path; the list is not
        // stored, so the next start reads the manifest again.
        GameDebug::LogError(kTag, "packaged manifest bundle " + path + " is missing or unreadable");
        // An empty manifest still yields one record per catalogue entry. LoadBundle therefore
        // finds a local record for those names and builds a Local request instead of refusing
        // them.
        AppendFromManifest(engine::AssetBundleManifest());
        return;
    }
    AppendFromManifest(*manifest);
    SaveVersions(kLocalVersionsKey, m_localBundleVersions);
    if (App* app = App::Instance()) app->OnManifestLoadComplete();
    // Pruning compares against the local list, so it has to follow AppendFromManifest. Each
    // removal is also stored, so when Init reads the same key afterwards it gets the pruned list.
    if (auto cache = ReadVersions(kCacheVersionsKey)) {
        m_cacheBundleVersions = std::move(*cache);
        PruneCacheList();
    }
}

// The path is taken by value because the coroutine suspends: the copy lives in its frame, while a
// reference could dangle once the caller has gone on.
engine::Routine GameBundleManager::LoadManifest(std::string path) {
    auto request = engine::BundleWebRequest::Get(path, "Android", "");
    // The size limit is 16 shifted left by 20 bits, which is 16777216 bytes or 16 MiB.
    request->SetTimeout(ConfigTimeoutSeconds).SetMaxBytes(16u << 20);
    request->Send();
    // A named awaiter with a plain pointer: some compilers mishandle non-trivial
    // temporaries inside a co_await expression.
    {
        // The request itself stays in the coroutine frame across the wait, so the plain pointer
        // remains valid for as long as the awaiter polls it.
        const auto* sent_request = request.get();
        engine::WaitUntil finished{[sent_request] { return sent_request->isDone(); }};
        co_await finished;
    }
    if (request->error().empty()) {
        std::shared_ptr<engine::AssetBundleManifest> manifest;
        // A transfer can end without an error and still carry no bundle. That case and a bundle
        // without the manifest asset both leave manifest null and share the exit below.
        if (request->bundle()) {
            manifest = request->bundle()->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
            request->bundle()->Unload(false);
        }
        if (!manifest) {
            engine::Log::Write(engine::LogLevel::Error, "下载Manifest错误： the fetched file holds no manifest");
            // Leaves before anything is appended or stored, and without calling
            // OnManifestLoadComplete.
            co_return;
        }
        AppendFromManifest(*manifest);
        SaveVersions(kLocalVersionsKey, m_localBundleVersions);
        GameDebug::Log(kTag, std::string("清单文件下载完成！") + InstallStateName(App::installState));
        if (App* app = App::Instance()) app->OnManifestLoadComplete();
        // Works on the cached list already in memory; unlike LoadLocalManifest, this path does not
        // read it from the store first.
        PruneCacheList();
    } else {
        engine::Log::Write(engine::LogLevel::Error, "下载Manifest错误： " + request->error());
    }
}

bool GameBundleManager::ExistInLocal(std::string_view bundle) {
    if (App::IsEditorMode()) return true;
    // A record in the cached list is enough here; the engine's cache is not asked whether the file
    // is there.
    if (m_cacheBundleVersions.Find(bundle)) return true;
    try {
        // Getting or searching the catalogue may throw. The empty handler treats that like an
        // entry not marked local, and the check goes on with the local version list.
        if (const auto* entry = BundleStructure::Instance().Find(bundle); entry && entry->local) return true;
    } catch (const std::exception&) {
    }
    const BundleVersionItem* local = m_localBundleVersions.Find(bundle);
    // The null test comes first because a name without a local record has no hash to look up.
    return local && engine::BundleCache::IsVersionCached(bundle, local->hash128);
}

std::optional<std::string> GameBundleManager::GetResBundle(std::string_view resName) {
    std::string key(resName);
    // Only the ASCII letters A to Z are folded, independent of the locale, so the bytes of UTF-8
    // names pass unchanged. "Hero_Icon" is looked up as "hero_icon", and an index key containing
    // capitals would never be found.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto it = m_loadedBundleResNames.find(key);
    if (it == m_loadedBundleResNames.end()) return std::nullopt;
    return it->second.bundle;
}
