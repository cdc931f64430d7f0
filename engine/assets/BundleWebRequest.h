#pragma once
// Fetching a bundle from a content server into the versioned cache, and loading it.
//
// With a hash, a version already in the cache loads from disk without the network; otherwise the
// file is downloaded into the bundle's cache folder, checked against the hash (a mismatch is a
// failed request, nothing is cached) and loaded from the cache. Without a hash (a manifest
// bundle, say) the file is downloaded to a temporary file, loaded and deleted; nothing is cached.
// A download larger than the size limit is aborted. Completion is reported once, on the main
// loop; a file that downloads but is not a valid bundle completes without error and without a
// bundle.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"

namespace engine {

class AssetBundle;

class BundleWebRequest : public std::enable_shared_from_this<BundleWebRequest> {
public:
    using Ptr = std::shared_ptr<BundleWebRequest>;
    using Callback = std::function<void(BundleWebRequest&)>;

    static constexpr double kDefaultTimeoutSeconds = 120.0;
    static constexpr std::uint64_t kDefaultMaxBytes = 512ull << 20;

    // `bundle` names the cache entry; it must be a valid bundle name. An empty hash means
    // "do not use the cache".
    static Ptr Get(std::string url, std::string bundle, std::string hash);

    BundleWebRequest& SetTimeout(double seconds);
    BundleWebRequest& SetMaxBytes(std::uint64_t bytes);
    // Called once when the request has finished in any way; may run inside Send when the version
    // is cached or the request is refused at once.
    BundleWebRequest& OnComplete(Callback callback);

    void Send();
    // Ends the transfer; no completion is reported afterwards.
    void Dispose();

    const std::string& url() const { return m_url; }
    bool isDone() const { return m_done; }
    bool fromCache() const { return m_fromCache; }
    // Empty on success (even when the file was not a bundle).
    const std::string& error() const { return m_error; }
    long responseCode() const { return m_responseCode; }
    std::uint64_t downloadedBytes() const;
    float progress() const;
    const std::shared_ptr<AssetBundle>& bundle() const { return m_bundle; }

private:
    BundleWebRequest() = default;
    void Finish();
    void Complete(WebRequest& web);

    std::string m_url;
    std::string m_bundleName;
    std::string m_hash;
    std::string m_tempFile;
    double m_timeout = kDefaultTimeoutSeconds;
    std::uint64_t m_maxBytes = kDefaultMaxBytes;
    Callback m_onComplete;
    WebRequest::Ptr m_web;
    std::shared_ptr<AssetBundle> m_bundle;
    std::string m_error;
    long m_responseCode = 0;
    bool m_sent = false;
    bool m_done = false;
    bool m_fromCache = false;
    bool m_disposed = false;
    bool m_tooLarge = false;
};

}  // namespace engine
