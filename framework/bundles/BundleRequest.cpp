/*
 * Carries one bundle through its request: Create puts it in a queue, Start looks it up in the
 * catalogue and asks the condition, SendRequest opens the file or sends the web request, and a
 * handler records the outcome in flags. Update reads those flags, first closing the transfer and
 * on a later call reporting success or listing the request for retry. OnErrorRetry continues with
 * a new request object, because each one sends only once. m_state can change on the way and
 * selects the fallback. The queues, version lists and failure list are static members of
 * GameBundleManager, shared by all requests.
 */
#include "framework/bundles/BundleRequest.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/BundleWebRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

using State = GameBundleManager::RequestState;

const char* StateName(State s) {
    switch (s) {
        case State::CacheLoad: return "CacheLoad";
        case State::HotUpgrade: return "HotUpgrade";
        case State::Local: return "Local";
        case State::RemoteLoad: return "RemoteLoad";
        case State::ForceUpgrade: return "ForceUpgrade";
        case State::Download: return "Download";
    }
    return "Local";
}

// Create and Queue both rely on this rule, so a request is looked for in the list it was put in.
// ForceUpgrade counts as a loading kind.
bool InDownloadQueue(State s) { return s == State::HotUpgrade || s == State::Download; }

std::string ReleaseBase() { return GameBundleManager::m_releaseUrl; }

// Does not clamp t; Update limits it to 0..1 before calling.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

GameBundleManager::BundleRequest::BundleRequest(std::string bundleName) : m_bundleName(std::move(bundleName)) {}

// Takes its own copy of the backup list, so servers used up by this request stay available to
// unrelated ones. MakeFollowUp later replaces the copy with the list of the failed request.
GameBundleManager::BundleRequest::BundleRequest(std::string bundleName, std::string url, std::string hash, State state,
                                                bool autoLoadAtlas)
    : m_bundleName(std::move(bundleName)),
      m_url(std::move(url)),
      m_hash(std::move(hash)),
      m_state(state),
      m_autoLoadAtlas(autoLoadAtlas) {
    *m_standbyUrls = GameBundleManager::m_backupUrls;
}

// Covers a web request that Update did not release: one dropped before completion, or one whose
// state LoadContent turned to Local.
GameBundleManager::BundleRequest::~BundleRequest() {
    if (m_request) m_request->Dispose();
}

GameBundleManager::RequestPtr GameBundleManager::BundleRequest::Create(std::string bundleName, std::string url,
                                                                      std::string hash, State state, bool autoLoadAtlas) {
    auto request = std::make_shared<BundleRequest>(std::move(bundleName), std::move(url), std::move(hash), state,
                                                   autoLoadAtlas);
    (InDownloadQueue(state) ? m_downloadingRequests : m_loadingRequests).push_back(request);
    return request;
}

// Goes by the current state, not the one given to Create. This works because the state changes in
// this class stay among the loading kinds, such as CacheLoad to RemoteLoad, and so never cross
// queues.
std::vector<GameBundleManager::RequestPtr>& GameBundleManager::BundleRequest::Queue() const {
    return InDownloadQueue(m_state) ? m_downloadingRequests : m_loadingRequests;
}

// The predicate is asked once, inside Start, so it has to be set before that call.
GameBundleManager::IBundleRequestAction& GameBundleManager::BundleRequest::OnCondition(std::function<bool()> predicate) {
    m_condition = std::move(predicate);
    return *this;
}
GameBundleManager::IBundleRequestAction& GameBundleManager::BundleRequest::OnComplete(Callback callback) {
    m_completeCallback = std::move(callback);
    return *this;
}
GameBundleManager::IBundleRequestAction& GameBundleManager::BundleRequest::OnStart(Callback callback) {
    m_startCallback = std::move(callback);
    return *this;
}
// Runs on each Update until the transfer phase ends, unlike the start and complete callbacks,
// which are moved out before their single call.
GameBundleManager::IBundleRequestAction& GameBundleManager::BundleRequest::OnProgressChange(Callback callback) {
    m_progressCallback = std::move(callback);
    return *this;
}
GameBundleManager::IBundleRequestAction& GameBundleManager::BundleRequest::SetTag(std::any tag) {
    m_tag = std::move(tag);
    return *this;
}
GameBundleManager::IBundleRequestAction& GameBundleManager::BundleRequest::SetGroup(std::string group) {
    m_group = std::move(group);
    return *this;
}

// Prepares the request but sends nothing. An empty name or a second call returns at once, so the
// condition and the start callback are evaluated at most once.
void GameBundleManager::BundleRequest::Start() {
    if (m_bundleName.empty() || m_hasLoad) return;
    m_hasLoad = true;
    // Keep this request alive while its own callbacks may take it out of its queue.
    auto self = shared_from_this();
    // Reading the catalogue throws when the built-in copy is missing. That is treated like an
    // unknown name: the pointer stays null, an error is logged, and SendRequest makes the actual
    // decision to refuse.
    try {
        m_bundleConfig = BundleStructure::Instance().Find(m_bundleName);
    } catch (const std::exception&) {
        m_bundleConfig = nullptr;
    }
    if (!m_bundleConfig) GameDebug::LogError(kTag, "LoadFromWebRequest buildBundle is null:" + m_bundleName);
    if (m_condition && !m_condition()) {
        // Removal goes by name, so other requests for this bundle in the same queue leave with it.
        // m_hasLoad stays set, so this request cannot be started again.
        std::erase_if(Queue(), [&](const RequestPtr& r) { return r->m_bundleName == m_bundleName; });
        return;
    }
    if (m_startCallback) {
        // Moved to a local first, so the function object stays alive while it runs even if the
        // callback sets a new one. A moved-from std::function has an unspecified value, hence the
        // explicit null.
        auto callback = std::move(m_startCallback);
        m_startCallback = nullptr;
        callback(*this);
    }
}

void GameBundleManager::BundleRequest::SendWeb(bool cacheHandler) {
    m_request = engine::BundleWebRequest::Get(m_url, m_bundleName, m_hash);
    m_request->SetTimeout(GameBundleManager::BundleTimeoutSeconds);
    // The completion callback holds only a weak pointer. A shared one would tie the request and
    // its own m_request into an ownership cycle; this way a late completion for a destroyed
    // request does nothing.
    std::weak_ptr<BundleRequest> weak = weak_from_this();
    m_request->OnComplete([weak, cacheHandler](engine::BundleWebRequest&) {
        if (auto me = weak.lock()) {
            if (cacheHandler) me->CacheHandler();
            else me->DownloadHandler();
        }
    });
    m_request->Send();
}

// Sends at most once, and the object must already be owned by a shared_ptr because of
// shared_from_this. Web kinds finish later through a handler, while a packaged file is finished
// before this returns.
void GameBundleManager::BundleRequest::SendRequest() {
    if (m_hasSendRequest) return;
    m_hasSendRequest = true;
    auto self = shared_from_this();
    // Only names the catalogue knows are fetched: a name from a server or a stored list that the
    // catalogue does not know never becomes a download address or a cache file.
    if (!IsKnownBundle(m_bundleName)) {
        // Start has already said so when it ran.
        if (!m_hasLoad) GameDebug::LogError(kTag, "LoadFromWebRequest buildBundle is null:" + m_bundleName);
        // These three flags lead Update through its branch for requests without an m_request, and
        // then past the retry list straight to the failed list.
        m_refused = true;
        m_errorHappened = true;
        m_isRequestComplete = true;
        return;
    }
    switch (m_state) {
        case State::Download:
            GameDebug::Log(kTag, "Try PreloadBundle:" + m_bundleName + " hash:" + m_hash);
            m_isDownloading = true;
            SendWeb(false);
            // The continuation is empty because the transfer has already been sent. The release
            // fallback in OnBundle404 passes one that calls Start instead.
            if (OnBeforeDownload.listenerCount() > 0) OnBeforeDownload.Invoke(*this, std::function<void()>());
            break;
        case State::Local: {
            m_url = GetBundlePath(m_bundleName);
            // m_bundleConfig is filled by Start. Without it, or when the catalogue does not mark
            // the bundle as local, the release server is used.
            if (m_bundleConfig && m_bundleConfig->local) {
                m_requestIsFile = true;
                std::shared_ptr<engine::AssetBundle> bundle;
                std::error_code ec;
                // The error_code overload keeps a bad path from throwing. A missing file leaves
                // the bundle null, which LocalHandler turns into the fallback to the release
                // server.
                if (std::filesystem::is_regular_file(m_url, ec)) bundle = engine::AssetBundle::LoadFromFile(m_url);
                m_fileLoadDone = true;
                LocalHandler(std::move(bundle));
            } else {
                // The new state makes DownloadHandler load the content into memory and lets Update
                // dispose of the web request. Nothing is inserted between the base and the build
                // number: build 12 and bundle ui/main append "12/ui/main", so the base has to
                // bring its own separator.
                m_state = State::RemoteLoad;
                m_isDownloading = true;
                m_url = ReleaseBase() + std::to_string(App::BuildVersionNum()) + "/" + m_bundleName;
                GameDebug::Log(kTag, m_url);
                SendWeb(false);
            }
            break;
        }
        case State::CacheLoad:
            // Only a cached copy with this exact hash is read through CacheHandler. Otherwise the
            // same URL is downloaded as a RemoteLoad, which also records the version.
            if (engine::BundleCache::IsVersionCached(m_bundleName, m_hash)) {
                m_isDownloading = false;
                SendWeb(true);
            } else {
                m_state = State::RemoteLoad;
                m_isDownloading = true;
                SendWeb(false);
            }
            break;
        // These kinds are sent alike; they differ in what DownloadHandler records and in how
        // OnBundle404 falls back.
        case State::HotUpgrade:
        case State::RemoteLoad:
        case State::ForceUpgrade:
            m_isDownloading = true;
            SendWeb(false);
            break;
    }
}

// Works in two phases on separate calls. The first reports progress until the transfer and its
// handler are done, the second fires the completion or failure side. Listeners therefore see the
// final progress value before the completion callback.
void GameBundleManager::BundleRequest::Update() {
    if (IsComplete()) return;
    auto self = shared_from_this();
    if (!m_isWebComplete) {
        const std::uint64_t fileSize = m_bundleConfig ? m_bundleConfig->fileSize : 0;
        const float t = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
        const bool opDone = m_requestIsFile ? m_fileLoadDone : (m_request && m_request->isDone());
        if (!opDone && m_request) {
            const std::uint64_t downloaded = m_request->downloadedBytes();
            // Progress trails the byte count: with a file size of 1000, 200 bytes seen before, 400
            // now and t = 0.5, Lerp gives 300 and the progress is 0.3. A size of zero is excluded
            // to avoid dividing by it, and without new bytes the value stays as it is.
            if (m_bundleConfig && fileSize > 0 && m_downloadedSize < fileSize && m_downloadedSize < downloaded)
                m_loadingProgress = Lerp(float(m_downloadedSize), float(downloaded), t) / float(fileSize);
            m_downloadedSize = downloaded;
        }
        // Both conditions are needed: the transfer may be done before its handler has set the
        // error flags that the next lines read.
        if (opDone && m_isRequestComplete) {
            if (m_errorHappened) {
                m_loadingProgress = 0.0f;
            } else {
                m_loadingProgress = 1.0f;
                m_downloadedSize = fileSize;
            }
            m_isWebComplete = true;
        } else if (!opDone && !m_request && !m_requestIsFile && m_isRequestComplete) {
            // Refused before anything was sent.
            m_loadingProgress = 0.0f;
            m_isWebComplete = true;
        }
        onBundleProgressChange(*this);
        if (m_progressCallback) m_progressCallback(*this);
        return;
    }
    // Set before any callback, so a nested Update call sees IsComplete and returns.
    m_callComplete = true;
    if (m_state != State::Local && m_request) {
        // The handler copied the error and the response code earlier, so they remain readable once
        // the web request is disposed of. A 404 skips the retries and goes to OnBundle404.
        if (!m_webError.empty() && m_responseCode == 404) m_is404 = true;
        m_request->Dispose();
        m_request.reset();
    }
    if (!m_errorHappened && !m_is404) {
        // In editor mode a successful request ends here, without calling OnBundleComplete or its
        // own callback.
        if (App::IsEditorMode()) return;
        if (OnBundleComplete.listenerCount() > 0) OnBundleComplete.Invoke(*this);
        if (m_completeCallback) {
            auto callback = std::move(m_completeCallback);
            m_completeCallback = nullptr;
            callback(*this);
        }
        return;
    }
    // Another server or another try cannot help a name the catalogue lacks, so the retry list is
    // bypassed.
    if (m_refused) {
        if (OnBundleErrorHappen.listenerCount() > 0) OnBundleErrorHappen.Invoke(*this);
        m_realFailedRequests.push_back(self);
        return;
    }
    // The list holds one entry per bundle name, so two failed requests for one bundle do not both
    // start follow-ups.
    const bool queued = std::any_of(m_errorRetryRequests.begin(), m_errorRetryRequests.end(),
                                    [&](const RequestPtr& r) { return r->m_bundleName == m_bundleName; });
    if (!queued) m_errorRetryRequests.push_back(self);
}

// Records the outcome of a download. The cache version list is updated for every kind, then the
// state decides the rest: upgrades move their version entry, RemoteLoad loads the content, and
// Download only notes the name. Upgrades are not loaded into memory here.
void GameBundleManager::BundleRequest::DownloadHandler() {
    auto self = shared_from_this();
    m_webError = m_request ? m_request->error() : "no request";
    m_responseCode = m_request ? m_request->responseCode() : 0;
    if (m_webError.empty()) {
        // Erasing before adding keeps a single cache entry per bundle, holding the newest hash and
        // URL.
        std::erase_if(m_cacheBundleVersions.values, [&](const BundleVersionItem& i) { return i.bundle == m_bundleName; });
        m_cacheBundleVersions.values.push_back(BundleVersionItem{m_bundleName, m_hash, m_url, {}});
        SaveVersions(kCacheVersionsKey, m_cacheBundleVersions);
        // Turns a pending upgrade into the present version. The dependencies are copied out before
        // the erase destroys their item. Entries are matched by hash, and a bundle without a local
        // entry does not get one added.
        auto takeUpgrade = [&](BundleVersion& list, const char* key) {
            std::vector<std::string> deps;
            bool found = false;
            for (const auto& item : list.values) {
                if (item.hash128 == m_hash) {
                    deps = item.dependencies;
                    found = true;
                    break;
                }
            }
            std::erase_if(list.values, [&](const BundleVersionItem& i) { return i.hash128 == m_hash; });
            SaveVersions(key, list);
            if (BundleVersionItem* local = m_localBundleVersions.Find(m_bundleName)) {
                local->hash128 = m_hash;
                if (found) local->dependencies = deps;
                SaveVersions(kLocalVersionsKey, m_localBundleVersions);
            }
        };
        switch (m_state) {
            case State::HotUpgrade:
                GameDebug::Log(kTag, "<color=yellow>donwload upgrade asset:" + m_bundleName + "</color> finished! " + m_hash);
                takeUpgrade(m_hotUpgradeBundlesVersions, kHotVersionsKey);
                break;
            case State::ForceUpgrade:
                GameDebug::Log(kTag, "<color=blue>donwload force asset:" + m_bundleName + "</color> finished!");
                takeUpgrade(m_forceUpgradeBundlesVersions, kForceVersionsKey);
                break;
            case State::RemoteLoad:
                // On failure LoadContent has already set the state to Local, so
                // m_downloadUnreadable is what lets OnBundle404 tell this case from an unreadable
                // packaged or cached file.
                if (LoadContent(m_request->bundle())) {
                    GameDebug::Log(kTag, "<color=green>donwload and load release asset:" + m_bundleName + "</color> finished!");
                } else {
                    // The server's copy is the one the manifest names and still cannot be read:
                    // fetching it again would give the same bytes, so the fallback ends here.
                    m_downloadUnreadable = true;
                    m_errorHappened = true;
                }
                break;
            case State::Download:
                m_downloadedBundles.insert(m_bundleName);
                GameDebug::Log(kTag, "JustDownload Completed:" + m_bundleName);
                break;
            default: break;
        }
    } else {
        LogInnerError("download error:" + m_url + "  " + m_webError);
        m_errorHappened = true;
    }
    m_isRequestComplete = true;
}

// Leaves the version lists alone, since nothing new was downloaded. A read error keeps the
// CacheLoad state and is retried as such, while content that cannot be opened becomes a Local
// request marked missing.
void GameBundleManager::BundleRequest::CacheHandler() {
    auto self = shared_from_this();
    m_webError = m_request ? m_request->error() : "no request";
    m_responseCode = m_request ? m_request->responseCode() : 0;
    if (m_webError.empty()) {
        GameDebug::Log(kTag, "cache asset:<color=orange>" + m_bundleName + "</color> loaded!");
        if (!LoadContent(m_request->bundle())) m_errorHappened = true;
    } else {
        LogInnerError("cache error:" + m_url + "  " + m_webError);
        m_errorHappened = true;
    }
    m_isRequestComplete = true;
}

void GameBundleManager::BundleRequest::LocalHandler(std::shared_ptr<engine::AssetBundle> bundle) {
    // Noted before the move empties the pointer. LoadContent is called even with null, because its
    // failure branch sets the flags that start the fallback.
    const bool had = bundle != nullptr;
    const bool loaded = LoadContent(std::move(bundle));
    if (!had) {
        LogInnerError("local load error " + m_bundleName);
        m_errorHappened = true;
    } else if (loaded) {
        GameDebug::Log(kTag, "local asset:<color=green>" + m_bundleName + "</color> loaded!");
    }
    m_isRequestComplete = true;
}

bool GameBundleManager::BundleRequest::LoadContent(std::shared_ptr<engine::AssetBundle> bundle) {
    if (!bundle) {
        // A file the engine cannot open (corrupt in the cache, or not a bundle) is thrown away and
        // fetched again from the release server.
        engine::BundleCache::ClearAllCachedVersions(m_bundleName);
        // Together these two values steer OnErrorRetry into the Local branch of OnBundle404,
        // whichever loading kind the request began as.
        m_is404 = true;
        m_state = State::Local;
        return false;
    }
    GameDebug::DebugTrace(kTag, "bundle:" + m_bundleName + "  hash128:" + m_hash);
    RegisterLoadedBundle(m_bundleName, std::move(bundle), m_hash, m_autoLoadAtlas);
    return true;
}

// Builds a fresh request because the started, sent and complete flags are never reset. The
// complete callback is still present, as only the success path of Update moves it out. The backup
// list is shared by pointer, so a server removed by one attempt is gone for all later ones in the
// chain.
GameBundleManager::RequestPtr GameBundleManager::BundleRequest::MakeFollowUp(const std::string& url, int retryCount) {
    RequestPtr next = Create(m_bundleName, url, m_hash, m_state, m_autoLoadAtlas);
    next->m_completeCallback = m_completeCallback;
    next->m_tag = m_tag;
    next->m_retryCount = retryCount;
    next->m_standbyUrls = m_standbyUrls;
    next->Start();
    return next;
}

bool GameBundleManager::BundleRequest::OnErrorRetry() {
    auto self = shared_from_this();
    if (m_is404) {
        OnBundle404();
        return false;
    }
    // A first request has count 0, so its follow-ups carry 1, 2 and 3. When the one with 3 fails,
    // the next backup server is taken.
    if (m_retryCount < 3) {
        ++m_retryCount;
        MakeFollowUp(m_url, m_retryCount);
        return true;
    }
    if (!ChangeUrlToBackUpServer()) {
        GameDebug::LogError(kTag, std::string("auto retry faile!") + m_bundleName + " state:" + StateName(m_state));
        if (OnBundleErrorHappen.listenerCount() > 0) OnBundleErrorHappen.Invoke(*this);
        m_realFailedRequests.push_back(self);
        return false;
    }
    m_retryCount = 0;
    // Starts at 1 to count the first try on the new server, which gives three tries there: 1, 2
    // and 3.
    MakeFollowUp(m_url, 1);
    return true;
}

// Chooses the fallback by the current state, which LoadContent may have changed to Local since the
// request was made.
void GameBundleManager::BundleRequest::OnBundle404() {
    auto self = shared_from_this();
    auto fail = [&](const char* text) {
        GameDebug::LogError(kTag, text + m_bundleName);
        if (OnBundleErrorHappen.listenerCount() > 0) OnBundleErrorHappen.Invoke(*this);
        m_realFailedRequests.push_back(self);
    };
    switch (m_state) {
        case State::CacheLoad: fail("Cache load error! Cache not found bundle:"); break;
        case State::RemoteLoad: fail("Remote load error! Server not found bundle:"); break;
        case State::Download: fail("Download error! Server not found bundle:"); break;
        case State::HotUpgrade:
        case State::ForceUpgrade: {
            BundleVersion& list = m_state == State::HotUpgrade ? m_hotUpgradeBundlesVersions : m_forceUpgradeBundlesVersions;
            // The missing upgrade is removed and the list saved before LoadBundle builds the
            // replacement, so the stored list no longer names the hash the server lacks. Start
            // comes last, after callback, group and tag are in place.
            std::erase_if(list.values, [&](const BundleVersionItem& i) { return i.hash128 == m_hash; });
            SaveVersions(m_state == State::HotUpgrade ? kHotVersionsKey : kForceVersionsKey, list);
            auto next = LoadBundle(m_bundleName, true);
            next->OnComplete(m_completeCallback).SetGroup(m_group).SetTag(m_tag);
            next->Start();
            break;
        }
        case State::Local: {
            if (!IsKnownBundle(m_bundleName)) {
                fail("Remote load error! Server not found bundle:");
                break;
            }
            // Ends the chain for content already fetched from the server; without this check the
            // same unreadable file would be requested again and again.
            if (m_downloadUnreadable) {
                fail("Remote load error! The downloaded bundle cannot be read:");
                break;
            }
            const std::string url = ReleaseBase() + std::to_string(App::BuildVersionNum()) + "/" + m_bundleName;
            GameDebug::Log(kTag, "Load from server：<color=green>" + url + "</color>");
            const BundleVersionItem* local = m_localBundleVersions.Find(m_bundleName);
            RequestPtr next = Create(m_bundleName, url, local ? local->hash128 : m_hash, State::RemoteLoad, m_autoLoadAtlas);
            next->m_completeCallback = m_completeCallback;
            next->m_tag = m_tag;
            // With listeners present, Start is left to the continuation they receive, so they can
            // delay the download. It holds a weak pointer and does nothing if the request is gone
            // by then.
            if (OnBeforeDownload.listenerCount() > 0) {
                std::weak_ptr<BundleRequest> weak = next;
                OnBeforeDownload.Invoke(*next, [weak] {
                    if (auto r = weak.lock()) r->Start();
                });
            } else {
                next->Start();
            }
            break;
        }
    }
}

// Takes the next backup server off the list and rebuilds the URL for it; false means none are
// left. The base is copied before the erase, which would invalidate a reference to it. Here the
// base comes without a trailing slash: a HotUpgrade on the Test server type with build 12 and
// bundle ui/main appends "/upgradetest/android/12/ui/main".
bool GameBundleManager::BundleRequest::ChangeUrlToBackUpServer() {
    if (m_standbyUrls->empty()) return false;
    const std::string base = m_standbyUrls->front();
    m_standbyUrls->erase(m_standbyUrls->begin());
    GameDebug::LogError(kTag, "bundle " + m_bundleName + " change cdn to:" + base);
    const bool test = m_remoteServerType == RemoteServerType::Test;
    const std::string build = std::to_string(App::BuildVersionNum());
    if (m_state == State::HotUpgrade) {
        m_url = base + (test ? "/upgradetest/" : "/upgrade/") + "android/" + build + "/" + m_bundleName;
    } else {
        m_url = base + (test ? "/test/" : "/release/") + "android/" + build + "/" + m_bundleName;
    }
    return true;
}
