// Content servers: the upgrade check, hot and forced upgrades, pre-downloads, ping and clearing
// everything that was downloaded.

#include <algorithm>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/BundleWebRequest.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/sdk/SystemInfo.h"
#include "framework/bundles/BundleStructure.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/json/WFJson.h"

namespace {

using RS = GameBundleManager::RequestState;
// Byte limits for answers: 1 << 20 is 1,048,576 bytes for the config and ping texts, 16 << 20 is
// 16,777,216 bytes for the catalogue and the manifest bundle.
constexpr std::uint64_t kMaxConfigBytes = 1u << 20;
constexpr std::uint64_t kMaxCatalogueBytes = 16u << 20;

bool NetworkReachable() {
    return engine::SystemInfo::internetReachability() != engine::NetworkReachability::NotReachable;
}

// A text GET with the manager's time-out and a size limit; the answer stays in memory.
engine::WebRequest::Ptr GetText(const std::string& url, std::uint64_t maxBytes) {
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(GameBundleManager::ConfigTimeoutSeconds);
    // The size is checked as bytes arrive, so an oversized answer is cut off during the transfer.
    // The comparison is strict: an answer of exactly maxBytes passes, one byte more aborts.
    request->OnProgress([maxBytes](engine::WebRequest& r) {
        if (r.DownloadedBytes() > maxBytes) r.Abort();
    });
    request->Send();
    return request;
}

// A protocol error is told by its status code, for example "HTTP/1.1 404". Other errors use the
// request's own text, or the name of the error code when that text is empty.
std::string ErrorOf(const engine::WebRequest& r) {
    if (r.Error() == engine::WebError::ProtocolError) return "HTTP/1.1 " + std::to_string(r.ResponseCode());
    return r.ErrorText().empty() ? std::string(engine::ToString(r.Error())) : r.ErrorText();
}

// Plain comparisons give the same answer in every locale. std::isspace would not, and it is
// undefined for negative values, which UTF-8 bytes become where char is signed.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One JSON object or array on one line, white space allowed only around it.
bool LooksLikeOneLineJson(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    // Blank text leaves e - b at 0. Returning here keeps the reads of text[b] and text[e - 1]
    // below in range.
    if (e - b < 2) return false;
    const char first = text[b], last = text[e - 1];
    // Only the outer pair is matched: "{]}" gets through and is left to the parser.
    if (!((first == '{' && last == '}') || (first == '[' && last == ']'))) return false;
    const std::string_view body = text.substr(b, e - b);
    // The outer white space is already trimmed, so an object followed by a line break passes,
    // while the same object spread over two lines is refused.
    if (body.find_first_of("\n\r") != std::string_view::npos) return false;
    // U+2028 and U+2029 end a line too.
    return body.find("\xE2\x80\xA8") == std::string_view::npos && body.find("\xE2\x80\xA9") == std::string_view::npos;
}

bool InQueue(const std::vector<GameBundleManager::RequestPtr>& queue, std::string_view bundle) {
    return std::any_of(queue.begin(), queue.end(), [&](const auto& r) { return r->GetBundleName() == bundle; });
}

}  // namespace

int GameBundleManager::LocalBundleVersionNum() { return DB::GetInt(kLocalVersionNumKey, 0); }
int GameBundleManager::LocalBundleStructureVersionNum() { return DB::GetInt(kStructureVersionNumKey, 0); }

// Changes the flag in memory and its stored copy together, so the two agree after each call.
void GameBundleManager::SetAgreeUpgrade(bool agree) {
    agreeUpgrade = agree;
    DB::SetInt(kAgreeUpgradeKey, agree ? 1 : 0);
}

std::optional<std::string> GameBundleManager::GetBundleUrl(std::string_view bundleName) {
    if (const BundleVersionItem* item = m_cacheBundleVersions.Find(bundleName)) return item->url;
    return std::nullopt;
}

// Pending records alone are not enough: without a network this is false while the list stays
// filled. StartHotUpgrade uses it as its guard, so the records simply wait for a later call.
bool GameBundleManager::DetectHotUpgradeBundle() {
    return !App::IsEditorMode() && NetworkReachable() && !m_hotUpgradeBundlesVersions.values.empty();
}

bool GameBundleManager::DetectForceUpgrade() {
    return !App::IsEditorMode() && NetworkReachable() && !m_forceUpgradeBundlesVersions.values.empty();
}

// Fetches the config and compares it with the local versions, then either stores a newer catalogue
// and stops or goes on to CheckBundleUpgrade. Listeners hear NetError or VersionNoMatch from here
// and the other results from CompareToUpgradeBundle. An empty or unreadable config ends the check
// without an event.
engine::Routine GameBundleManager::DetectVersion() {
    if (App::IsEditorMode() || !NetworkReachable()) co_return;
    // Hot upgrades left pending by an earlier run go on now; the check below may add to them.
    if (DetectHotUpgradeBundle()) StartHotUpgrade();
    // The file name is appended without a slash, so any separator has to be the last character of
    // m_upgradeUrl.
    auto request = GetText(m_upgradeUrl + "upgrade_config.json", kMaxConfigBytes);
    // A named awaiter with a plain pointer: some compilers mishandle non-trivial
    // temporaries inside a co_await expression.
    {
        // The plain pointer stays valid across the suspension because request lives in the
        // coroutine frame and holds the object until the routine ends.
        const auto* sent_request = request.get();
        engine::WaitUntil finished{[sent_request] { return sent_request->IsDone(); }};
        co_await finished;
    }
    if (!request->Succeeded()) {
        GameDebug::Log(kTag, "DetectVersion:" + ErrorOf(*request));
        OnGetUpgradeResult.Invoke(UpgradeResult::NetError);
        co_return;
    }
    const std::string text = request->Text();
    if (text.empty()) co_return;
    // Catches answers that arrived with success but are no config, such as an HTML page, before
    // they reach the parser.
    if (!LooksLikeOneLineJson(text)) {
        GameDebug::LogError(kTag, "Asset bunble server config false! config text:" + text);
        co_return;
    }
    std::optional<BundleUpgradeConfig> config;
    // An exception from the parser becomes an empty optional, so it does not leave the coroutine
    // and the test below handles every unreadable config.
    try {
        config = WFJson::FromEngineJson<BundleUpgradeConfig>(text);
    } catch (const std::exception&) {
        config.reset();
    }
    if (!config) {
        GameDebug::LogError(kTag, "Asset bunble server config error! config text:" + text);
        co_return;
    }
    const int build = App::BuildVersionNum();
    GameDebug::Log(kTag, "App.BuildVersionNum:" + std::to_string(build) + "minBuildVersion:" +
                             std::to_string(config->minVersion) + "maxBuildVersion:" + std::to_string(config->maxVersion) +
                             "ServerBundleVersion:" + std::to_string(config->upgradeVersion) +
                             "LocalBundleVersionNum:" + std::to_string(LocalBundleVersionNum()));
    // Both ends of the build range are allowed. With minVersion 10, maxVersion 20 and
    // upgradeVersion 5, builds 10 and 20 go on if the local version is 4; build 21 stops, and so
    // does a local version of 5. An up-to-date client is therefore reported as VersionNoMatch too.
    if (build < config->minVersion || build > config->maxVersion || LocalBundleVersionNum() >= config->upgradeVersion) {
        OnGetUpgradeResult.Invoke(UpgradeResult::VersionNoMatch);
        co_return;
    }
    // A newer catalogue takes a check of its own. With a local structure version of 3 and 4 in the
    // config, this check stores the catalogue and the number 4, then ends; a later check finds 4 <
    // 4 false and goes on to compare the manifest.
    if (LocalBundleStructureVersionNum() < config->upgradeBundleStructureVersion) {
        auto catalogue = GetText(m_upgradeUrl + "BundleStructure.json", kMaxCatalogueBytes);
        {
            const auto* sent_catalogue = catalogue.get();
            engine::WaitUntil finished{[sent_catalogue] { return sent_catalogue->IsDone(); }};
            co_await finished;
        }
        if (!catalogue->Succeeded()) {
            GameDebug::Log(kTag, "DetectVersion:" + ErrorOf(*catalogue));
            OnGetUpgradeResult.Invoke(UpgradeResult::NetError);
            co_return;
        }
        // Only a catalogue that reads is stored: a broken one would be read at every start.
        std::string why;
        // Parse serves only as a test here: its result is dropped and the raw text is what gets
        // stored.
        if (!BundleStructure::Parse(catalogue->Text(), &why)) {
            GameDebug::LogError(kTag, "upgrade BundleStructure.json is not a valid catalogue (" + why + "); not stored");
            co_return;
        }
        DB::SetInt(kStructureVersionNumKey, config->upgradeBundleStructureVersion);
        BundleStructure::SetUpgradedBundleStructure(catalogue->Text());
        BundleStructure::SetNeedClearLocalBundleVersion(true);
        co_return;
    }
    CheckBundleUpgrade(*config);
}

void GameBundleManager::CheckBundleUpgrade(const BundleUpgradeConfig& config) {
    GameDebug::Log(kTag, "CheckBundleUpgrade");
    App::StartRoutineWork(StartCompareManifest(m_upgradeUrl + "Android", config, &CompareToUpgradeBundle));
}

// The parameters are taken by value because a coroutine copies them into its frame. References
// would dangle after the first suspension, as the config passed by CheckBundleUpgrade belongs to
// DetectVersion, which may have ended by then.
engine::Routine GameBundleManager::StartCompareManifest(
    std::string url, BundleUpgradeConfig config,
    std::function<void(std::shared_ptr<engine::Object>, const BundleUpgradeConfig&)> onLoaded) {
    GameDebug::Log(kTag, "StartCompareManifest");
    auto request = engine::BundleWebRequest::Get(url, "Android", "");
    request->SetTimeout(ConfigTimeoutSeconds).SetMaxBytes(kMaxCatalogueBytes);
    request->Send();
    {
        const auto* sent_request = request.get();
        engine::WaitUntil finished{[sent_request] { return sent_request->isDone(); }};
        co_await finished;
    }
    // A failed download ends here without calling onLoaded, so the stored local version is not
    // advanced.
    if (!request->error().empty()) {
        GameDebug::Log(kTag, request->error() + ":" + url);
        co_return;
    }
    std::shared_ptr<engine::Object> manifest;
    // If the request has no bundle, manifest stays null and onLoaded is still called;
    // CompareToUpgradeBundle turns null away.
    if (request->bundle()) {
        manifest = request->bundle()->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
        request->bundle()->Unload(false);
    }
    if (onLoaded) onLoaded(manifest, config);
}

void GameBundleManager::CompareToUpgradeBundle(std::shared_ptr<engine::Object> serverMF, const BundleUpgradeConfig& config) {
    // The cast gives null both for a missing object and for one of another type. Returning before
    // the version number is written keeps LocalBundleVersionNum() below upgradeVersion, so a later
    // DetectVersion gets this far again.
    auto manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(serverMF);
    if (!manifest) {
        GameDebug::LogError(kTag, "the upgrade manifest could not be read; the upgrade is tried again at the next start");
        return;
    }
    // The upgrade counts as taken up only now that its manifest has been compared.
    DB::SetInt(kLocalVersionNumKey, config.upgradeVersion);
    // Rebuilds one list from the names in the config. Hash and dependencies come from the server
    // manifest, so a name missing there cannot become a record; it is logged and the remaining
    // names are still handled.
    auto fill = [&](const std::vector<std::string>& names, BundleVersion& list, const char* key, const char* what) {
        list.values.clear();
        for (const auto& name : names) {
            if (!IsKnownBundle(name) || !manifest->Has(name)) {
                GameDebug::LogError(kTag, std::string("upgrade names bundle \"") + name +
                                              "\" that the catalogue or the manifest does not know; skipped");
                continue;
            }
            // The address is m_upgradeUrl followed directly by the bundle name, the same folder
            // the config and the manifest come from.
            list.values.push_back(BundleVersionItem{name, manifest->GetAssetBundleHash(name), m_upgradeUrl + name,
                                                    manifest->GetDirectDependencies(name)});
            GameDebug::Log(kTag, std::string("<color=yellow>Need ") + what + " Upgrade " + name + " files!</color>");
        }
        if (!list.values.empty()) SaveVersions(key, list);
    };
    fill(config.upgradeBundles, m_hotUpgradeBundlesVersions, kHotVersionsKey, "Hot");
    fill(config.forceBundles, m_forceUpgradeBundlesVersions, kForceVersionsKey, "Force");
    const bool hot = !m_hotUpgradeBundlesVersions.values.empty();
    const bool force = !m_forceUpgradeBundlesVersions.values.empty();
    // Hot upgrades start by themselves right after the event. A forced upgrade is only announced:
    // its downloads begin when StartForceUpgrade is called.
    if (hot && force) {
        OnGetUpgradeResult.Invoke(UpgradeResult::ForceAndHotUpgrade);
        StartHotUpgrade();
    } else if (hot) {
        OnGetUpgradeResult.Invoke(UpgradeResult::HotUpgrade);
        StartHotUpgrade();
    } else if (force) {
        OnGetUpgradeResult.Invoke(UpgradeResult::ForceUpgrade);
    }
}

void GameBundleManager::StartHotUpgrade() {
    if (!DetectHotUpgradeBundle()) return;
    // The loop runs over a copy, so a change to the member list while requests are created and
    // started cannot invalidate the iteration.
    const auto records = m_hotUpgradeBundlesVersions.values;
    for (const auto& record : records) {
        // One download per bundle: a record refilled by a later check while its download runs
        // is fetched by the request already queued.
        if (InQueue(m_downloadingRequests, record.bundle)) continue;
        BundleRequest::Create(record.bundle, record.url, record.hash128, RS::HotUpgrade, false)->Start();
    }
    // Raised once per call that passes the guard, also when every record was skipped because its
    // download was already queued.
    OnHotUpgradeStart.Invoke();
}

// If DetectForceUpgrade is false, neither callback is registered or called, so a caller that waits
// for onComplete has to test that first.
void GameBundleManager::StartForceUpgrade(std::function<void()> onComplete,
                                          std::function<void(std::vector<RequestPtr>&)> onError) {
    if (!DetectForceUpgrade()) return;
    const auto records = m_forceUpgradeBundlesVersions.values;
    for (const auto& record : records) {
        // A bundle that needs no download gives an EmptyRequest(), which goes through SetGroup and
        // Start like a real one, so the loop needs no special case.
        auto request = ForceDownloadBundle(record.bundle);
        request->SetGroup("ForceUpgrade");
        request->Start();
    }
    OnForceUpgradeStart.Invoke();
    if (onComplete) OnForceUpgradeComplete.AddListener(std::move(onComplete));
    if (onError) OnErrorHappen.AddListener(std::move(onError));
}

std::shared_ptr<GameBundleManager::IBundleRequestAction> GameBundleManager::ForceDownloadBundle(
    const std::string& bundleName) {
    if (InQueue(m_loadingRequests, bundleName)) return EmptyRequest();
    const BundleVersionItem* record = m_forceUpgradeBundlesVersions.Find(bundleName);
    // The cache is asked for this exact hash: an older copy of the bundle does not count, and a
    // copy already fetched for this upgrade is not fetched again.
    if (record && !engine::BundleCache::IsVersionCached(bundleName, record->hash128))
        return BundleRequest::Create(bundleName, record->url, record->hash128, RS::ForceUpgrade, false);
    return EmptyRequest();
}

// True while the bundle in memory is not the one the forced upgrade asks for. If the record has
// hash B, a loaded bundle with hash A or none loaded gives true, and one with hash B gives false.
bool GameBundleManager::IsForceUpgradeBundle(std::string_view bundle) {
    if (App::Net() == App::NetState::None || m_forceUpgradeBundlesVersions.values.empty()) return false;
    const BundleVersionItem* record = m_forceUpgradeBundlesVersions.Find(bundle);
    if (!record) return false;
    const BundleAsset* loaded = GetLoadedBundle(bundle);
    return !loaded || loaded->GetHash128() != record->hash128;
}

// Empty rules are dropped here, which lets StartPreDownload call each stored rule without testing
// it.
void GameBundleManager::RegisterPreDownloadRule(PreDownloadRule rule) {
    if (rule) m_downloadRules.push_back(std::move(rule));
}

void GameBundleManager::StartPreDownload(const std::string& group) {
    if (App::IsEditorMode() || m_downloadRules.empty()) return;
    // A copy, so a rule that registers another rule while it runs cannot invalidate the loop; the
    // new rule takes part from the next call on.
    const auto rules = m_downloadRules;
    int number = 0;
    for (const auto& rule : rules) {
        // Counted before the skip below, so the logged number is the rule's place in the order of
        // registration: if rule 2 is disabled, the third is still logged as rule3.
        ++number;
        auto [enabled, names] = rule();
        if (!enabled || names.empty()) continue;
        GameDebug::Log(kTag, "<color=red>PreDownload rule" + std::to_string(number) + " " + std::to_string(names.size()) +
                                 " bundle to download</color>");
        for (const auto& name : names) {
            auto request = DownloadBundle(name);
            request->SetGroup(group);
            request->Start();
        }
    }
}

// Creates a request only for a bundle that is not queued, loaded or listed in
// m_cacheBundleVersions, has a local version record and is not cached under that record's hash.
// Otherwise the caller gets an EmptyRequest().
std::shared_ptr<GameBundleManager::IBundleRequestAction> GameBundleManager::DownloadBundle(const std::string& bundleName) {
    if (InQueue(m_loadingRequests, bundleName) || InQueue(m_downloadingRequests, bundleName) ||
        m_loadedBundles.count(bundleName) || m_cacheBundleVersions.Find(bundleName))
        return EmptyRequest();
    const BundleVersionItem* local = m_localBundleVersions.Find(bundleName);
    if (!local) return EmptyRequest();
    // Release bundles are kept per build: for build 120 and bundle "ui" the address is
    // m_releaseUrl followed by "120/ui".
    const std::string url = m_releaseUrl + std::to_string(App::BuildVersionNum()) + "/" + bundleName;
    if (engine::BundleCache::IsVersionCached(bundleName, local->hash128)) return EmptyRequest();
    return BundleRequest::Create(bundleName, url, local->hash128, RS::Download, false);
}

namespace {
// Asks the servers one after another, each request waiting for the one before, so the timings do
// not compete. The arguments are by value because the routine outlives the call to Ping.
engine::Routine PingServers(std::vector<std::string> bases,
                            std::function<void(int index, long resultCode, float seconds)> onComplete) {
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const float start = engine::Time::realtimeSinceStartup();
        auto request = GetText(bases[i] + "/ping", kMaxConfigBytes);
        {
            const auto* sent_request = request.get();
            engine::WaitUntil finished{[sent_request] { return sent_request->IsDone(); }};
            co_await finished;
        }
        // Failed pings are reported as well, so the callback has to judge resultCode. The time
        // runs from before the request is made until this routine resumes, waiting included.
        if (onComplete) onComplete(static_cast<int>(i), request->ResponseCode(), engine::Time::realtimeSinceStartup() - start);
    }
}
}  // namespace

// Index 0 in the callback is m_serverUrl and index i is m_backupUrls[i - 1], so two backups give
// the indexes 0, 1 and 2.
void GameBundleManager::Ping(std::function<void(int index, long resultCode, float seconds)> onComplete) {
    std::vector<std::string> bases{m_serverUrl};
    bases.insert(bases.end(), m_backupUrls.begin(), m_backupUrls.end());
    App::StartRoutineWork(PingServers(std::move(bases), std::move(onComplete)));
}

void GameBundleManager::ClearCache() {
    // With its key gone, LocalBundleVersionNum() falls back to 0, so a config with a positive
    // upgradeVersion counts as newer again.
    for (const char* key : {kLocalVersionsKey, kLocalVersionNumKey, kHotVersionsKey, kForceVersionsKey,
                            BundleStructure::kUpgradedKey, kCacheVersionsKey})
        DB::DeleteKey(key);
    // Goes through the setter because deleting the stored key alone would leave agreeUpgrade
    // unchanged in memory.
    SetAgreeUpgrade(false);
    engine::BundleCache::ClearCache();
}
