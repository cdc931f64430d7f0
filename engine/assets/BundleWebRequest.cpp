/*
 * Carries one bundle request from the name check to the loaded bundle. Send either finishes at
 * once, for a refused name or hash or a version found on disk, or starts a WebRequest that writes
 * to a temporary file. Complete turns the outcome of that transfer into an error or a bundle, and
 * both routes meet in Finish, which reports the result.
 */
#include "engine/assets/BundleWebRequest.h"

#include <filesystem>
#include <random>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"

namespace engine {

BundleWebRequest::Ptr BundleWebRequest::Get(std::string url, std::string bundle, std::string hash) {
    // The private constructor rules out make_shared; shared ownership is needed because Send calls
    // weak_from_this.
    Ptr r(new BundleWebRequest());
    r->m_url = std::move(url);
    r->m_bundleName = std::move(bundle);
    r->m_hash = std::move(hash);
    return r;
}

BundleWebRequest& BundleWebRequest::SetTimeout(double seconds) {
    m_timeout = seconds;
    return *this;
}
BundleWebRequest& BundleWebRequest::SetMaxBytes(std::uint64_t bytes) {
    m_maxBytes = bytes;
    return *this;
}
BundleWebRequest& BundleWebRequest::OnComplete(Callback callback) {
    m_onComplete = std::move(callback);
    return *this;
}

std::uint64_t BundleWebRequest::downloadedBytes() const { return m_web ? m_web->DownloadedBytes() : 0; }

float BundleWebRequest::progress() const {
    if (m_done) return 1.0f;
    return m_web ? m_web->DownloadProgress() : 0.0f;
}

void BundleWebRequest::Finish() {
    m_done = true;
    if (m_disposed) return;
    // m_done is already set, so the callback sees a finished request. Running it from a local lets
    // it set a new callback without destroying the one in progress.
    if (auto cb = std::move(m_onComplete)) cb(*this);
}

void BundleWebRequest::Send() {
    if (m_sent) return;
    m_sent = true;
    if (!BundleFile::IsValidBundleName(m_bundleName)) {
        m_error = "invalid bundle name";
        Finish();
        return;
    }
    if (!m_hash.empty()) {
        auto cached = BundleCache::PathOf(m_bundleName, m_hash);
        if (!cached) {
            m_error = "invalid bundle hash " + m_hash;
            Finish();
            return;
        }
        std::error_code ec;
        if (std::filesystem::is_regular_file(*cached, ec)) {
            m_fromCache = true;
            m_bundle = AssetBundle::LoadFromFile(cached->string());
            Finish();
            return;
        }
        auto tmp = BundleCache::TempPathFor(m_bundleName, m_hash);
        if (!tmp) {
            m_error = "cannot prepare the cache folder";
            Finish();
            return;
        }
        m_tempFile = tmp->string();
    } else {
        static std::mt19937_64 rng{std::random_device{}()};
        std::error_code ec;
        auto dir = std::filesystem::temp_directory_path(ec);
        m_tempFile = (dir / (EngineSettings::Current().tempFilePrefix + "bundle-" + std::to_string(rng()) + ".download")).string();
    }
    m_web = WebRequest::Get(m_url);
    m_web->SetTimeout(m_timeout).SetDownloadFile(m_tempFile);
    // The callbacks hold a weak pointer, so they do not keep the request alive: the caller must
    // hold its Ptr, or no completion arrives.
    std::weak_ptr<BundleWebRequest> self = weak_from_this();
    m_web->OnProgress([self](WebRequest& web) {
        auto me = self.lock();
        if (!me) return;
        // A server that sends more than any bundle may weigh is cut off.
        if (web.DownloadedBytes() > me->m_maxBytes) {
            // Set before Abort, so that Complete, which tests this flag first, reports the size
            // limit and not the abort.
            me->m_tooLarge = true;
            web.Abort();
        }
    });
    m_web->OnComplete([self](WebRequest& web) {
        if (auto me = self.lock()) me->Complete(web);
    });
    m_web->Send();
}

void BundleWebRequest::Complete(WebRequest& web) {
    std::error_code ec;
    m_responseCode = web.ResponseCode();
    if (m_tooLarge) {
        m_error = "download larger than " + std::to_string(m_maxBytes) + " bytes";
    } else if (web.Error() != WebError::None) {
        m_error = web.ErrorText().empty() ? std::string(ToString(web.Error())) : web.ErrorText();
        if (web.Error() == WebError::ProtocolError) m_error = "HTTP/1.1 " + std::to_string(m_responseCode) + " " + m_error;
    } else if (!m_hash.empty()) {
        std::string why;
        // Store moves the file, so the bundle is loaded from its cache path and not from
        // m_tempFile.
        if (!BundleCache::Store(m_bundleName, m_hash, m_tempFile, &why)) {
            m_error = why;
        } else if (auto cached = BundleCache::PathOf(m_bundleName, m_hash)) {
            m_bundle = AssetBundle::LoadFromFile(cached->string());
        }
    } else {
        m_bundle = AssetBundle::LoadFromFile(m_tempFile);
    }
    // After a successful Store there is nothing left here to remove; the error code keeps a
    // failure from throwing.
    std::filesystem::remove(m_tempFile, ec);
    Finish();
}

void BundleWebRequest::Dispose() {
    // Set before Abort, so that a completion it raises stops in Finish before the callback.
    m_disposed = true;
    if (m_web && !m_web->IsDone()) m_web->Abort();
    if (!m_tempFile.empty() && !m_done) {
        std::error_code ec;
        std::filesystem::remove(m_tempFile, ec);
    }
}

}  // namespace engine
