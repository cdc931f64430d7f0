#pragma once
// One attempt to bring one bundle onto the device and, for the loading kinds, into memory: from
// the download cache, from the package's bundle folder, or from a content server into the cache.
// Made by the manager's factories, configured through the builder side, driven once a frame by
// the manager's queue pass. A failed attempt is retried three times on its URL, then on each
// backup server in turn (three times each); a missing file (404, or a file that is not a usable
// bundle) is handled by kind: upgrades fall back to the present version, a packaged bundle to
// the release server, the rest fail for good.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bundles/BundleStructure.h"
#include "framework/bundles/GameBundleManager.h"

namespace engine {
class BundleWebRequest;
}

// The read side of a request.
class GameBundleManager::IBundleRequestState {
public:
    virtual ~IBundleRequestState() = default;
    virtual float GetProgress() const = 0;
    virtual const std::any& GetTag() const = 0;
    virtual const std::string& GetGroup() const = 0;
    virtual RequestState GetState() const = 0;
    virtual const std::string& GetBundleName() const = 0;
    virtual bool IsComplete() const = 0;
    virtual bool IsDownloading() const = 0;
    virtual std::uint64_t GetSize() const = 0;
    virtual std::uint64_t GetDownloadedSize() const = 0;
};

// The builder side: each setter replaces an earlier value and returns the request; Start ends
// the chain.
class GameBundleManager::IBundleRequestAction {
public:
    using Callback = std::function<void(IBundleRequestState&)>;
    virtual ~IBundleRequestAction() = default;
    virtual IBundleRequestAction& OnCondition(std::function<bool()> predicate) = 0;
    virtual IBundleRequestAction& OnComplete(Callback callback) = 0;
    virtual IBundleRequestAction& OnStart(Callback callback) = 0;
    virtual IBundleRequestAction& OnProgressChange(Callback callback) = 0;
    virtual IBundleRequestAction& SetTag(std::any tag) = 0;
    virtual IBundleRequestAction& SetGroup(std::string group) = 0;
    virtual void Update() = 0;
    virtual void Start() = 0;
};

class GameBundleManager::BundleRequest final : public GameBundleManager::IBundleRequestState,
                                              public GameBundleManager::IBundleRequestAction,
                                              public std::enable_shared_from_this<BundleRequest> {
public:
    using State = GameBundleManager::RequestState;

    // A request with only a name, in no queue (the manager's EmptyRequest).
    explicit BundleRequest(std::string bundleName);
    // Made through Create, which queues it.
    BundleRequest(std::string bundleName, std::string url, std::string hash, State state, bool autoLoadAtlas);
    ~BundleRequest() override;
    // A new request, appended to the download queue (HotUpgrade, Download) or the loading queue.
    static RequestPtr Create(std::string bundleName, std::string url, std::string hash, State state, bool autoLoadAtlas);

    IBundleRequestAction& OnCondition(std::function<bool()> predicate) override;
    IBundleRequestAction& OnComplete(Callback callback) override;
    IBundleRequestAction& OnStart(Callback callback) override;
    IBundleRequestAction& OnProgressChange(Callback callback) override;
    IBundleRequestAction& SetTag(std::any tag) override;
    IBundleRequestAction& SetGroup(std::string group) override;
    void Update() override;
    void Start() override;

    float GetProgress() const override { return m_loadingProgress; }
    const std::any& GetTag() const override { return m_tag; }
    const std::string& GetGroup() const override { return m_group; }
    State GetState() const override { return m_state; }
    const std::string& GetBundleName() const override { return m_bundleName; }
    bool IsComplete() const override { return m_isWebComplete && m_callComplete; }
    bool IsDownloading() const override { return m_isDownloading; }
    std::uint64_t GetSize() const override { return m_bundleConfig ? m_bundleConfig->fileSize : 0; }
    std::uint64_t GetDownloadedSize() const override { return m_downloadedSize; }

    bool HasSendRequest() const { return m_hasSendRequest; }
    void SendRequest();
    // Starts a follow-up request or declares the failure; true when a new request started.
    bool OnErrorRetry();

    const std::string& GetUrl() const { return m_url; }
    const std::string& GetHash() const { return m_hash; }
    int RetryCount() const { return m_retryCount; }
    bool IsMissing() const { return m_is404; }
    bool ErrorHappened() const { return m_errorHappened; }

private:
    void DownloadHandler();
    void CacheHandler();
    void LocalHandler(std::shared_ptr<engine::AssetBundle> bundle);
    bool LoadContent(std::shared_ptr<engine::AssetBundle> bundle);
    void OnBundle404();
    bool ChangeUrlToBackUpServer();
    RequestPtr MakeFollowUp(const std::string& url, int retryCount);
    void SendWeb(bool cacheHandler);
    std::vector<RequestPtr>& Queue() const;

    int m_retryCount = 0;
    std::string m_bundleName;
    std::shared_ptr<engine::BundleWebRequest> m_request;
    bool m_requestIsFile = false;
    bool m_fileLoadDone = false;
    Callback m_completeCallback;
    Callback m_progressCallback;
    Callback m_startCallback;
    std::string m_url;
    std::string m_hash;
    std::function<bool()> m_condition;
    State m_state = State::Local;
    float m_loadingProgress = 0.0f;
    bool m_callComplete = false;
    bool m_isDownloading = false;
    bool m_autoLoadAtlas = false;
    std::any m_tag;
    bool m_hasLoad = false;
    bool m_isRequestComplete = false;
    bool m_isWebComplete = false;
    std::uint64_t m_downloadedSize = 0;
    const BundleStructure::Bundle* m_bundleConfig = nullptr;
    bool m_is404 = false;
    bool m_hasSendRequest = false;
    bool m_errorHappened = false;
    // Refused before sending (a name the catalogue does not know): fails for good, no retries.
    bool m_refused = false;
    // A download from the release server matched the manifest but the reader refused it; the
    // bundle then fails instead of being fetched once more.
    bool m_downloadUnreadable = false;
    std::string m_group;
    std::shared_ptr<std::vector<std::string>> m_standbyUrls = std::make_shared<std::vector<std::string>>();
    // The engine's answer for the error-retry decision.
    std::string m_webError;
    long m_responseCode = 0;
};

// Fixed answers for the state machine's editor mode.
class GameBundleManager::TestBundleRequestState final : public GameBundleManager::IBundleRequestState {
public:
    TestBundleRequestState() = default;
    explicit TestBundleRequestState(std::string bundle) : m_bundle(std::move(bundle)) {}
    float GetProgress() const override { return 1.0f; }
    const std::any& GetTag() const override { return m_none; }
    const std::string& GetGroup() const override { return m_noGroup; }
    RequestState GetState() const override { return RequestState::Local; }
    const std::string& GetBundleName() const override { return m_bundle; }
    bool IsComplete() const override { return true; }
    bool IsDownloading() const override { return false; }
    std::uint64_t GetSize() const override { return 1; }
    std::uint64_t GetDownloadedSize() const override { return 1; }

    std::string m_bundle;

private:
    std::any m_none;
    std::string m_noGroup;
};
