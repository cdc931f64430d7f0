/*
 * Takes bundle requests from the caller through two queues to the events that report their
 * outcome. Init comes first: it sets the server addresses and fills the version lists, from which
 * LoadBundle picks a cached or a packaged version for the request it returns. Update, which
 * Install hooks into the frame, walks the loading and the download queue, then takes failed
 * requests out for their retry, and reports final failures once both queues are empty. The
 * progress queries and DumpInfo read the same static queues, and this code takes no lock around
 * them.
 */
#include "framework/bundles/GameBundleManager.h"

#include <malloc.h>

#include <algorithm>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/Assets.h"
#include "engine/assets/PackagedBundles.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Animation.h"
#include "framework/bundles/BundleStructure.h"
#include "framework/data/DB.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateBundleLoader.h"
#include "framework/settings/AssetLookup.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

using RS = GameBundleManager::RequestState;

// GetProgress treats these three kinds as one group. ForceUpgrade requests share the loading queue
// but are not part of it.
bool IsLoadingKind(RS s) { return s == RS::CacheLoad || s == RS::Local || s == RS::RemoteLoad; }

// The state machine's view of the manager.
class StateLoader final : public StateBundleLoader {
public:
    bool HasLoaded(const std::string& bundle) override { return GameBundleManager::HasLoaded(bundle); }
    void LoadBundle(StateBundleLoadRequest request) override {
        // The callbacks are moved into locals so that the lambdas below can hold their own copies,
        // which outlive the request passed in. Either may be empty, hence the tests before the
        // calls.
        auto onStart = std::move(request.onStart);
        auto onComplete = std::move(request.onComplete);
        auto r = GameBundleManager::LoadBundle(request.bundle, request.autoLoadAtlas);
        r->SetGroup(request.group);
        r->OnStart([onStart](GameBundleManager::IBundleRequestState&) {
            if (onStart) onStart();
        });
        r->OnComplete([onComplete](GameBundleManager::IBundleRequestState& s) {
            if (onComplete) onComplete(s.GetBundleName());
        });
        // Start comes last so that the group and both callbacks are in place before the request
        // can report anything.
        r->Start();
    }
    void UnLoad(const std::string& bundle) override { GameBundleManager::UnLoad(bundle); }
    void StartPreDownload(const std::string& stateName) override { GameBundleManager::StartPreDownload(stateName); }
};

// One object with a fixed address: Uninstall compares that address to tell whether the state
// machine still uses this loader.
StateLoader& TheStateLoader() {
    static StateLoader loader;
    return loader;
}

}  // namespace

// Linear search; with duplicate names the first record wins. The pointer refers into values, so
// adding or erasing records can invalidate it, and callers copy what they need before they change
// the list.
const GameBundleManager::BundleVersionItem* GameBundleManager::BundleVersion::Find(std::string_view bundle) const {
    for (const auto& v : values)
        if (v.bundle == bundle) return &v;
    return nullptr;
}

GameBundleManager::BundleVersionItem* GameBundleManager::BundleVersion::Find(std::string_view bundle) {
    for (auto& v : values)
        if (v.bundle == bundle) return &v;
    return nullptr;
}

// LoadBundle returns this for every refusal, so its callers can chain calls without a null test.
// It is a single shared object, recognisable by its empty bundle name.
const std::shared_ptr<GameBundleManager::BundleRequest>& GameBundleManager::EmptyRequest() {
    static const std::shared_ptr<BundleRequest> empty = std::make_shared<BundleRequest>(std::string());
    return empty;
}

void GameBundleManager::Init(RemoteServerType serverType, std::string cdnurl, std::vector<std::string> backupUrls) {
    // Passing the address of the parameter works because the other overload copies the vector
    // before it returns. An empty vector becomes null, which leaves the backup addresses already
    // held unchanged.
    Init(serverType, std::move(cdnurl), backupUrls.empty() ? nullptr : &backupUrls);
}

void GameBundleManager::Init(RemoteServerType serverType, std::string cdnurl, std::vector<std::string>* backupUrls) {
    m_serverUrl = std::move(cdnurl);
    GameDebug::Log(kTag, "best url:" + m_serverUrl);
    if (backupUrls) {
        m_backupUrls = *backupUrls;
        for (const auto& url : m_backupUrls) GameDebug::Log(kTag, "backup url:" + url);
    }
    m_remoteServerType = serverType;
    // Each case assigns both addresses afresh, so the suffix added after the switch does not pile
    // up when Init runs again. The server address must come without a trailing slash: for S,
    // Release gives S/release/android/ and S/upgrade/android/.
    switch (serverType) {
        case RemoteServerType::Release:
            m_upgradeUrl = m_serverUrl + "/upgrade/";
            m_releaseUrl = m_serverUrl + "/release/";
            break;
        case RemoteServerType::Test:
            m_releaseUrl = m_serverUrl + "/test/";
            m_upgradeUrl = m_serverUrl + "/upgradetest/";
            break;
        case RemoteServerType::Local:
            // With both cleared, the suffix below leaves just "android/", a relative path without
            // a server.
            m_releaseUrl.clear();
            m_upgradeUrl.clear();
            break;
    }
    m_releaseUrl += "android/";
    m_upgradeUrl += "android/";

    // Version records at start-up.
    if (App::installState == App::InstallState::Upgrade) {
        // These keys must go before the reads below; otherwise the lists stored under the previous
        // package would be taken over and the new manifest never read. The cached list is left out
        // on purpose, as it is compared with the new local list further down.
        for (const char* key : {kLocalVersionsKey, kLocalVersionNumKey, kHotVersionsKey, kForceVersionsKey,
                                BundleStructure::kUpgradedKey})
            DB::DeleteKey(key);
        SetAgreeUpgrade(false);
    } else if (BundleStructure::NeedClearLocalBundleVersion()) {
        DB::DeleteKey(kLocalVersionsKey);
        // Resetting the flag makes this a one-time step, so the next start keeps the list stored
        // in this one.
        BundleStructure::SetNeedClearLocalBundleVersion(false);
    }
    if (auto hot = ReadVersions(kHotVersionsKey)) m_hotUpgradeBundlesVersions = std::move(*hot);
    if (auto force = ReadVersions(kForceVersionsKey)) m_forceUpgradeBundlesVersions = std::move(*force);
    if (auto local = ReadVersions(kLocalVersionsKey)) {
        m_localBundleVersions = std::move(*local);
    } else {
        // Reached on a first start, after one of the deletions above, or when the stored text was
        // unusable.
        LoadLocalManifest();
    }
    if (auto cache = ReadVersions(kCacheVersionsKey)) {
        m_cacheBundleVersions = std::move(*cache);
        if (App::installState == App::InstallState::Upgrade) {
            // Done on an upgrade only. On another start whose local list came from the store, a
            // differing cached version stays, and LoadBundle goes on preferring it to the packaged
            // one.
            for (const auto& local : m_localBundleVersions.values) {
                const BundleVersionItem* cached = m_cacheBundleVersions.Find(local.bundle);
                if (!cached || cached->hash128 == local.hash128) continue;
                // Copied before the erase, because cached points into the vector being changed.
                const std::string stale = cached->hash128;
                std::erase_if(m_cacheBundleVersions.values, [&](const BundleVersionItem& i) { return i.hash128 == stale; });
                SaveVersions(kCacheVersionsKey, m_cacheBundleVersions);
                engine::BundleCache::ClearOtherCachedVersions(local.bundle, local.hash128);
            }
        }
    }
    // A missing key reads as 0, so only a stored 1 counts as agreement.
    agreeUpgrade = DB::GetInt(kAgreeUpgradeKey, 0) == 1;
}

std::shared_ptr<GameBundleManager::IBundleRequestAction> GameBundleManager::LoadBundle(const std::string& bundleName,
                                                                                     bool autoLoadAtlas) {
    // Only the loading queue is searched, so a bundle that is still in the download queue is not
    // refused here.
    if (std::any_of(m_loadingRequests.begin(), m_loadingRequests.end(),
                    [&](const RequestPtr& r) { return r->GetBundleName() == bundleName; })) {
        engine::Log::Write(engine::LogLevel::Error, "Bundle:" + bundleName + " 已在请求队列!");
        return EmptyRequest();
    }
    if (m_loadedBundles.count(bundleName)) {
        engine::Log::Write(engine::LogLevel::Error, "Bundle:" + bundleName + " 已经装载成功!");
        return EmptyRequest();
    }
    // The cached record is tried before the local one, so a fetched version replaces the packaged
    // one. With "a" cached at h2 and local at h1, the request is a CacheLoad for h2.
    if (const BundleVersionItem* cached = m_cacheBundleVersions.Find(bundleName))
        return BundleRequest::Create(bundleName, cached->url, cached->hash128, RS::CacheLoad, autoLoadAtlas);
    if (const BundleVersionItem* local = m_localBundleVersions.Find(bundleName))
        return BundleRequest::Create(bundleName, local->url, local->hash128, RS::Local, autoLoadAtlas);
    engine::Log::Write(engine::LogLevel::Error, "BundleVersionItem is null:" + bundleName);
    return EmptyRequest();
}

bool GameBundleManager::HasLoaded(std::string_view bundle) {
    // Editor mode reports every name as loaded, including names that no table holds.
    return App::IsEditorMode() || m_loadedBundles.find(bundle) != m_loadedBundles.end();
}

void GameBundleManager::WalkQueue(std::vector<RequestPtr>& queue, RequestState upgradeState, BundleVersion& records,
                                  engine::Event<>& done) {
    if (queue.empty()) return;
    int complete = 0;
    int advanced = 0;
    // Counting by index, with the size read again each time, allows calls made from here to add
    // requests to the queue, which would invalidate iterators. The copied pointer keeps the
    // request alive if its entry is dropped meanwhile.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        RequestPtr request = queue[i];
        if (request->IsComplete()) ++complete;
        // Holds only when every entry has been seen complete. A request that finishes in Update
        // below was tested before that, so the queue is emptied on a later frame at the earliest.
        if (complete == static_cast<int>(queue.size())) {
            // The last request decides the kind, and the event waits until no upgrade records are
            // pending. The queue is emptied before the event is raised, so requests queued by a
            // listener are not wiped.
            const bool raise = request->GetState() == upgradeState && records.values.empty();
            queue.clear();
            if (raise) done.Invoke();
            return;
        }
        if (advanced < kMaxActivePerQueue) {
            if (!request->HasSendRequest()) request->SendRequest();
            // Tested again because SendRequest may leave the request unsent or complete it at
            // once; neither uses up one of the five places. With 2 complete and 6 running
            // requests, five are advanced and the last waits for the next frame.
            if (request->HasSendRequest() && !request->IsComplete()) {
                request->Update();
                ++advanced;
            }
        }
    }
}

void GameBundleManager::Update() {
    WalkQueue(m_loadingRequests, RS::ForceUpgrade, m_forceUpgradeBundlesVersions, OnForceUpgradeComplete);
    WalkQueue(m_downloadingRequests, RS::HotUpgrade, m_hotUpgradeBundlesVersions, OnHotUpgradeComplete);
    if (!m_errorRetryRequests.empty()) {
        for (std::size_t i = 0; i < m_errorRetryRequests.size(); ++i) {
            // The copy keeps the request alive while its queue entry is erased; name refers into
            // it and is still read by the erase.
            RequestPtr entry = m_errorRetryRequests[i];
            const std::string& name = entry->GetBundleName();
            const RS s = entry->GetState();
            auto same = [&](const RequestPtr& r) { return r->GetBundleName() == name; };
            // The same pairing of kinds and queues as in WalkQueue's callers. The entry leaves its
            // queue before OnErrorRetry runs, since LoadBundle refuses a name that is still in the
            // loading queue.
            if (s == RS::Download || s == RS::HotUpgrade) std::erase_if(m_downloadingRequests, same);
            else std::erase_if(m_loadingRequests, same);
            entry->OnErrorRetry();
        }
        m_errorRetryRequests.clear();
    }
    // Failures are gathered until both queues are empty, so listeners get one batch. They receive
    // the vector itself, which is cleared as soon as they return, and must copy what they want to
    // keep.
    if (!m_realFailedRequests.empty() && m_loadingRequests.empty() && m_downloadingRequests.empty()) {
        OnErrorHappen.Invoke(m_realFailedRequests);
        m_realFailedRequests.clear();
    }
}

float GameBundleManager::GetProgress(RequestState state) {
    if (App::IsEditorMode()) {
        // No simulated load is running, so editor mode reports everything as finished.
        if (!(m_mockEndTime > 0.0f)) return 1.0f;
        // The simulation ends on the call after the one that reached 1; it is reset here, and
        // later calls return 1 from the test above.
        if (m_mockProgress >= 1.0f) {
            m_mockEndTime = 0.0f;
            m_mockProgress = 0.0f;
            return 1.0f;
        }
        // With a duration of 4 started at time 10, the end is 14, and at time 11 this gives (4 -
        // 3) / 4 = 0.25. The value is not capped, so a call at time 15 returns 1.25.
        m_mockProgress = (m_mockDuration - (m_mockEndTime - engine::Time::time())) / m_mockDuration;
        return m_mockProgress;
    }
    const bool download = state == RS::HotUpgrade || state == RS::Download;
    const auto& queue = download ? m_downloadingRequests : m_loadingRequests;
    float sum = 0.0f;
    int count = 0;
    for (const auto& r : queue) {
        const RS s = r->GetState();
        // Asking for any of the three loading kinds averages all of them; any other state counts
        // only its own kind.
        const bool counted = IsLoadingKind(state) ? IsLoadingKind(s) : s == state;
        if (!counted) continue;
        sum += r->GetProgress();
        ++count;
    }
    // A plain mean that ignores sizes: requests at 1.0 and 0.5 give 0.75. No matching request
    // gives 0, so the value drops back to 0 once WalkQueue has emptied a finished queue.
    return count == 0 ? 0.0f : sum / float(count);
}

// Starts the simulated load that GetProgress plays back in editor mode. Calling it again restarts
// the simulation from zero.
void GameBundleManager::MockLongTimeLoading(float duration) {
    m_mockDuration = duration;
    m_mockProgress = 0.0f;
    m_mockEndTime = engine::Time::time() + duration;
}

bool GameBundleManager::IsRemoteLoading() {
    return std::any_of(m_loadingRequests.begin(), m_loadingRequests.end(), [](const RequestPtr& r) { return r->IsDownloading(); });
}

bool GameBundleManager::IsDownloading() {
    return std::any_of(m_downloadingRequests.begin(), m_downloadingRequests.end(),
                       [](const RequestPtr& r) { return r->IsDownloading(); });
}

bool GameBundleManager::IsDownloadingBundle(std::string_view bundle) {
    for (const auto& r : m_downloadingRequests)
        if (r->GetBundleName() == bundle) return !r->IsComplete();
    return false;
}

void GameBundleManager::LogInnerError(const std::string& log) {
    // The first kMaxInnerErrors messages are kept and later ones dropped, so the earliest errors
    // are the ones DumpInfo shows.
    if (static_cast<int>(m_errorStr.size()) < kMaxInnerErrors) m_errorStr.push_back(log);
}

void GameBundleManager::onBundleProgressChange(BundleRequest& request) {
    const RS s = request.GetState();
    const bool download = s == RS::Download || s == RS::HotUpgrade;
    const auto& queue = download ? m_downloadingRequests : m_loadingRequests;
    if (queue.empty()) return;
    std::uint64_t downloaded = 0;
    std::uint64_t size = 0;
    for (const auto& r : queue) {
        const RS rs = r->GetState();
        // Downloads, hot upgrades and forced upgrades are each totalled among their own kind,
        // while a loading request reports on the whole loading queue, forced upgrades included.
        const bool summed = (s == RS::Download || s == RS::HotUpgrade || s == RS::ForceUpgrade) ? rs == s : true;
        if (!summed) continue;
        // Sums bytes, so large bundles weigh more, unlike in GetProgress: 30 of 100 and 10 of 60
        // give 40 / 160 = 0.25.
        downloaded += r->GetDownloadedSize();
        size += r->GetSize();
    }
    // Sizes are unknown (0) for bundles outside the catalogue; report no progress then.
    const float progress = size == 0 ? 0.0f : float(double(downloaded) / double(size));
    OnBundleProgressChange.Invoke(request, progress);
}

std::string GameBundleManager::DumpInfo(const std::string& extendInfo) {
    // The text is both logged at error level and returned, so a caller need not log it again.
    std::string text = extendInfo + "\n";
    for (const auto& r : m_loadingRequests)
        if (r->IsDownloading()) text += "Loading " + r->GetBundleName() + "\n";
    for (const auto& r : m_downloadingRequests)
        if (r->IsDownloading()) text += "DownLoading " + r->GetBundleName() + "\n";
    for (const auto& e : m_errorStr) text += e + "\n";
    engine::Log::Write(engine::LogLevel::Error, "Dump:" + text);
    return text;
}

bool GameBundleManager::IsKnownBundle(std::string_view bundle) {
    try {
        return BundleStructure::Instance().Find(bundle) != nullptr;
    } catch (const std::exception&) {
        // If the catalogue cannot be read, no name counts as known.
        return false;
    }
}

std::string GameBundleManager::GetBundlePath(std::string_view bundle) {
    std::string root = engine::PackagedBundles::Root().string();
    // Adds a separator only where one is needed: roots "pkg" and "pkg/" both give
    // "pkg/datas/gamedatas". An empty root leaves the bare bundle name instead of turning it into
    // an absolute path.
    if (!root.empty() && root.back() != '/') root += '/';
    return root + std::string(bundle);
}

void GameBundleManager::Install() {
    State::SetBundleLoader(&TheStateLoader());
    // This hook is what makes the queues move; without it, requests stay queued and are never sent
    // by WalkQueue.
    App::SetFrameService(App::FrameService::BundleManager, [] { Update(); });
    engine::AssetBundle::SetSpriteResolver([](std::string_view name) { return GetSprite(name); });
    engine::AssetBundle::SetClipResolver([](std::string_view name) { return GetAsset<engine::AnimationClip>(name); });
    AssetLookup::SetBundleText([](std::string_view bundle, std::string_view asset) -> std::optional<std::string> {
        auto text = GetAsset<engine::TextAsset>(bundle, asset);
        // Returns nullopt rather than an empty string, so the lookup can tell a missing asset from
        // an empty text.
        if (!text) return std::nullopt;
        return text->text();
    });
}

void GameBundleManager::Uninstall() {
    // The loader is removed only if it is still this one, so a loader set by someone else in the
    // meantime stays. The hooks below are cleared unconditionally.
    if (State::GetBundleLoader() == &TheStateLoader()) State::SetBundleLoader(nullptr);
    App::SetFrameService(App::FrameService::BundleManager, nullptr);
    engine::AssetBundle::SetSpriteResolver(nullptr);
    engine::AssetBundle::SetClipResolver(nullptr);
    AssetLookup::SetBundleText(nullptr);
}

void GameBundleManager::ResetForTests() {
    // The engine bundles are unloaded, assets included, while the table still gives access to
    // them; only then is it cleared.
    for (auto& [name, bundle] : m_loadedBundles) bundle->EngineBundle().Unload(true);
    m_loadedBundles.clear();
    m_downloadedBundles.clear();
    m_loadedBundleResNames.clear();
    m_loadingRequests.clear();
    m_downloadingRequests.clear();
    m_errorRetryRequests.clear();
    m_realFailedRequests.clear();
    // Only the lists in memory are emptied. The stored ones stay, so the next Init reads them as
    // after a real restart. The two time-out settings also keep the values a test gave them.
    m_hotUpgradeBundlesVersions = {};
    m_forceUpgradeBundlesVersions = {};
    m_localBundleVersions = {};
    m_cacheBundleVersions = {};
    agreeUpgrade = false;
    m_errorStr.clear();
    m_backupUrls.clear();
    m_serverUrl.clear();
    m_upgradeUrl.clear();
    m_releaseUrl.clear();
    m_remoteServerType = RemoteServerType::Local;
    m_mockEndTime = m_mockProgress = m_mockDuration = 0.0f;
    m_downloadRules.clear();
    // These four share one event type and fit in a loop; the events below carry different
    // arguments and need a call each.
    for (auto* e : {&OnHotUpgradeStart, &OnHotUpgradeComplete, &OnForceUpgradeStart, &OnForceUpgradeComplete})
        e->RemoveAllListeners();
    OnBundleComplete.RemoveAllListeners();
    OnGetUpgradeResult.RemoveAllListeners();
    OnBundleErrorHappen.RemoveAllListeners();
    OnErrorHappen.RemoveAllListeners();
    OnBundleProgressChange.RemoveAllListeners();
    OnBeforeDownload.RemoveAllListeners();
    BundleStructure::ResetInstance();
}
