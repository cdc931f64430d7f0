#pragma once
// GameBundleManager: the one entry through which the game gets its asset bundles. Every member is
// static. It keeps two request queues (loading and download) worked off once a frame by Update,
// the loaded bundles and one asset index over all of them (assets are found by plain name), the
// four version lists (what the package holds, what was fetched into the download cache, pending
// hot and forced upgrades) with their stored forms, and the content servers. The course of every
// request is reported through the events below.
//
// Names: bundle names are catalogue names ("datas/gamedatas"); only names the catalogue knows are
// fetched, and cache files are named from the bundle name and hash by the engine's cache, never
// from a server's path. A downloaded file is checked against its manifest hash before it is
// cached or loaded; a mismatch is a failed download and is retried like one.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/json/Json.h"
#include "framework/kernel/App.h"

namespace engine {
class AnimationClip;
class GameObject;
class Object;
class Sprite;
class TextAsset;
class Material;
class AssetBundle;
}  // namespace engine

class GameBundleManager {
public:
    using RemoteServerType = ::RemoteServerType;
    enum class UpgradeResult { HotUpgrade = 0, ForceUpgrade = 1, ForceAndHotUpgrade = 2, VersionNoMatch = 3, NetError = 4 };

    // The kind of a request (BundleRequest::State).
    enum class RequestState { CacheLoad = 0, HotUpgrade = 1, Local = 2, RemoteLoad = 3, ForceUpgrade = 4, Download = 5 };

    struct BundleVersionItem {
        std::string bundle;
        std::string hash128;
        std::string url;
        std::vector<std::string> dependencies;
    };
    struct BundleVersion {
        std::vector<BundleVersionItem> values;
        const BundleVersionItem* Find(std::string_view bundle) const;
        BundleVersionItem* Find(std::string_view bundle);
    };
    struct BundleUpgradeConfig {
        int upgradeVersion = 0;
        int minVersion = 0;
        int maxVersion = 0;
        std::vector<std::string> upgradeBundles;
        std::vector<std::string> forceBundles;
        int upgradeBundleStructureVersion = 0;
    };
    struct BundleAssetInfo {
        std::string bundle;
        std::string path;
        std::string tag;
    };

    class IBundleRequestState;
    class IBundleRequestAction;
    class BundleRequest;
    class BundleAsset;
    class TestBundleRequestState;

    using RequestPtr = std::shared_ptr<BundleRequest>;
    using PreDownloadRule = std::function<std::pair<bool, std::vector<std::string>>()>;

    // Storage keys.
    static constexpr const char* kLocalVersionsKey = "LocalBundleVersions";
    static constexpr const char* kCacheVersionsKey = "ServerBundleVersions";
    static constexpr const char* kHotVersionsKey = "UpgradeBundleVersions";
    static constexpr const char* kForceVersionsKey = "ForceBundleVersions";
    static constexpr const char* kLocalVersionNumKey = "LocalBundleVersionNum";
    static constexpr const char* kStructureVersionNumKey = "LocalBundleStructureVersionNum";
    static constexpr const char* kAgreeUpgradeKey = "Bundle_AgreeUpgrade";
    static constexpr const char* kTag = "GameBundleManager";
    // Requests sent or advanced per queue and frame.
    static constexpr int kMaxActivePerQueue = 5;
    static constexpr int kMaxInnerErrors = 30;
    // The engine's time-outs of the manager's fetches (seconds); settable for tests.
    static inline double ConfigTimeoutSeconds = 15.0;
    static inline double BundleTimeoutSeconds = 120.0;

    // ---- Events --------------------------------------------------------------------------
    static inline engine::Event<IBundleRequestState&> OnBundleComplete;
    static inline engine::Event<UpgradeResult> OnGetUpgradeResult;
    static inline engine::Event<IBundleRequestState&> OnBundleErrorHappen;
    static inline engine::Event<std::vector<RequestPtr>&> OnErrorHappen;
    static inline engine::Event<IBundleRequestState&, float> OnBundleProgressChange;
    // The go-on action is empty when nothing waits for it.
    static inline engine::Event<IBundleRequestState&, std::function<void()>> OnBeforeDownload;
    static inline engine::Event<> OnHotUpgradeStart;
    static inline engine::Event<> OnHotUpgradeComplete;
    static inline engine::Event<> OnForceUpgradeStart;
    static inline engine::Event<> OnForceUpgradeComplete;

    // ---- Lifecycle and requests -----------------------------------------------------------
    static void Init(RemoteServerType serverType, std::string cdnurl, std::vector<std::string> backupUrls = {});
    static void Init(RemoteServerType serverType, std::string cdnurl, std::vector<std::string>* backupUrls);
    static std::shared_ptr<IBundleRequestAction> LoadBundle(const std::string& bundleName, bool autoLoadAtlas = true);
    static bool HasLoaded(std::string_view bundle);
    static void Update();
    static float GetProgress(RequestState state);
    static bool IsRemoteLoading();
    static bool IsDownloading();
    static bool IsDownloadingBundle(std::string_view bundle);
    static void MockLongTimeLoading(float duration);
    static std::string DumpInfo(const std::string& extendInfo = "");
    static void LogInnerError(const std::string& log);
    static void onBundleProgressChange(BundleRequest& request);
    static const std::shared_ptr<BundleRequest>& EmptyRequest();

    // ---- Catalogue and versions -----------------------------------------------------------
    static bool ExistInLocal(std::string_view bundle);
    static std::optional<std::string> GetResBundle(std::string_view resName);
    static std::string GetBundlePath(std::string_view bundle);

    // ---- Servers, upgrades, downloads -----------------------------------------------------
    static engine::Routine DetectVersion();
    static bool DetectHotUpgradeBundle();
    static bool DetectForceUpgrade();
    static void StartForceUpgrade(std::function<void()> onComplete,
                                  std::function<void(std::vector<RequestPtr>&)> onError);
    static std::shared_ptr<IBundleRequestAction> ForceDownloadBundle(const std::string& bundleName);
    static bool IsForceUpgradeBundle(std::string_view bundle);
    static void RegisterPreDownloadRule(PreDownloadRule rule);
    static void StartPreDownload(const std::string& group = "");
    static std::shared_ptr<IBundleRequestAction> DownloadBundle(const std::string& bundleName);
    static void Ping(std::function<void(int index, long resultCode, float seconds)> onComplete);
    static void ClearCache();
    static bool AgreeUpgrade() { return agreeUpgrade; }
    static void SetAgreeUpgrade(bool agree);
    static std::optional<std::string> GetBundleUrl(std::string_view bundleName);
    static int LocalBundleVersionNum();
    static int LocalBundleStructureVersionNum();

    // ---- Loaded bundles and lookups -------------------------------------------------------
    template <class T>
    static std::shared_ptr<T> GetAsset(std::string_view name) {
        return std::dynamic_pointer_cast<T>(GetAssetObject(name, &TypedLoad<T>));
    }
    template <class T>
    static std::shared_ptr<T> GetAsset(std::string_view bundle, std::string_view name) {
        return std::dynamic_pointer_cast<T>(GetBundleAssetObject(bundle, name, &TypedLoad<T>));
    }
    static std::shared_ptr<engine::TextAsset> GetTextAsset(std::string_view name);
    static engine::GameObject* GetTemplate(std::string_view name);
    static std::shared_ptr<engine::AnimationClip> GetAnimationClip(std::string_view name);
    static std::shared_ptr<engine::Material> GetMaterial(std::string_view name);
    static std::shared_ptr<engine::Sprite> GetSprite(std::string_view spriteName);
    static void LoadBundleSpriteAtlas(std::string_view bundle);
    static void LoadBundleSpriteAtlas(std::string_view bundle, std::string_view atlas);
    static void LoadUnloadBundleSpriteAtlas(std::string_view bundle);
    static void UnLoad(const std::string& bundleName);
    static void NotificationUnload(const std::string& bundleName);
    // The loaded bundle of a name; null when it is not loaded.
    static BundleAsset* GetLoadedBundle(std::string_view bundle);

    // Makes the state machine request its bundles here, points the engine's template loader and
    // the setting records' text lookup at the asset index, and ticks Update from the kernel's
    // frame. Undo with Uninstall.
    static void Install();
    static void Uninstall();
    // Back to the state before Init (tests; a simulated restart keeps nothing but the store).
    static void ResetForTests();

    // ---- Static state (read by requests and tests) ----------------------------------------
    static inline std::map<std::string, std::unique_ptr<BundleAsset>, std::less<>> m_loadedBundles;
    static inline std::set<std::string, std::less<>> m_downloadedBundles;
    static inline std::map<std::string, BundleAssetInfo, std::less<>> m_loadedBundleResNames;
    static inline std::vector<RequestPtr> m_loadingRequests;
    static inline std::vector<RequestPtr> m_downloadingRequests;
    static inline std::vector<RequestPtr> m_errorRetryRequests;
    static inline std::vector<RequestPtr> m_realFailedRequests;
    static inline BundleVersion m_hotUpgradeBundlesVersions;
    static inline BundleVersion m_forceUpgradeBundlesVersions;
    static inline BundleVersion m_localBundleVersions;
    static inline BundleVersion m_cacheBundleVersions;
    static inline bool agreeUpgrade = false;
    static inline std::vector<std::string> m_errorStr;
    static inline std::vector<std::string> m_backupUrls;
    static inline std::string m_serverUrl;
    static inline std::string m_upgradeUrl;
    static inline std::string m_releaseUrl;
    static inline RemoteServerType m_remoteServerType = RemoteServerType::Local;
    static inline float m_mockEndTime = 0.0f;
    static inline float m_mockProgress = 0.0f;
    static inline float m_mockDuration = 0.0f;
    static inline std::vector<PreDownloadRule> m_downloadRules;

    // Internal steps, public for the request class and tests.
    static void LoadLocalManifest();
    static engine::Routine LoadManifest(std::string path);
    static void CheckBundleUpgrade(const BundleUpgradeConfig& config);
    static engine::Routine StartCompareManifest(std::string url, BundleUpgradeConfig config,
                                                std::function<void(std::shared_ptr<engine::Object>, const BundleUpgradeConfig&)> onLoaded);
    static void CompareToUpgradeBundle(std::shared_ptr<engine::Object> serverMF, const BundleUpgradeConfig& config);
    static void StartHotUpgrade();
    static void SaveVersions(const char* key, const BundleVersion& list);
    static std::optional<BundleVersion> ReadVersions(const char* key);
    // Registers a bundle the engine produced (the loaded-bundle table, the index, atlases).
    static void RegisterLoadedBundle(const std::string& name, std::shared_ptr<engine::AssetBundle> bundle,
                                     const std::string& hash, bool autoLoadAtlas);
    // True when a catalogue entry exists for the name (the names the manager will fetch).
    static bool IsKnownBundle(std::string_view bundle);

private:
    using LoadFn = std::shared_ptr<engine::Object> (*)(BundleAsset&, const std::string&);
    template <class T>
    static std::shared_ptr<engine::Object> TypedLoad(BundleAsset& bundle, const std::string& key);
    static std::shared_ptr<engine::Object> GetAssetObject(std::string_view name, LoadFn load);
    static std::shared_ptr<engine::Object> GetBundleAssetObject(std::string_view bundle, std::string_view name, LoadFn load);
    static void WalkQueue(std::vector<RequestPtr>& queue, RequestState upgradeState, BundleVersion& records, engine::Event<>& done);
};

HT_JSON_FIELDS(GameBundleManager::BundleVersionItem, bundle, hash128, url, dependencies)
HT_JSON_FIELDS(GameBundleManager::BundleVersion, values)
HT_JSON_FIELDS(GameBundleManager::BundleUpgradeConfig, upgradeVersion, minVersion, maxVersion, upgradeBundles,
               forceBundles, upgradeBundleStructureVersion)

#include "framework/bundles/BundleAsset.h"
#include "framework/bundles/BundleRequest.h"
