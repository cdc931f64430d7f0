/*
 * Reads the service address from the settings, sends one GET and delivers the outcome through a
 * request object shared with the caller. Send either posts a failure to the SDK pump or starts a
 * web request whose completion handler reports back. Both ways end in Finish, which stores the
 * result, logs it and runs the callback.
 */
#include "engine/sdk/IpGeolocation.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "ipGeolocation";

bool UsableBase(const std::string& url) {
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F || c == ' ') return false;
    }
    return true;
}

}  // namespace

std::string IpGeolocation::EndpointUrl() {
    auto url = SdkSettings::ReadString(kSection, "url");
    if (!url || url->empty()) return {};
    if (!UsableBase(*url)) {
        Log::Write(LogLevel::Error, "IpGeolocation: \"ipGeolocation.url\" is not an http or https address; no lookup");
        return {};
    }
    // Trailing slashes are removed from a copy, so a base ending in "//" still gets a single slash
    // before "json".
    std::string base = *url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + kPath;
}

void IpGeolocationRequest::Finish(std::string text, std::string error) {
    m_text = std::move(text);
    m_error = std::move(error);
    // Set before the callback runs, so isDone and succeeded already give the final answer inside
    // it.
    m_done = true;
    // The web request's handler holds this object and this object holds the web request; letting
    // go here breaks that cycle.
    m_web.reset();
    SdkLog::Write(IpGeolocation::kService, m_error.empty() ? std::string("answer") : "failed " + m_error);
    if (auto callback = std::move(m_onComplete)) callback(*this);
}

std::shared_ptr<IpGeolocationRequest> IpGeolocationRequest::Send(Callback onComplete) {
    auto request = std::make_shared<IpGeolocationRequest>();
    request->m_onComplete = std::move(onComplete);
    SdkLog::Write(IpGeolocation::kService, "lookup");
    const std::string url = IpGeolocation::EndpointUrl();
    if (url.empty()) {
        Log::Write(LogLevel::Error, "IpGeolocation: no service url in the settings; the lookup fails");
        // The task's own copy of the pointer keeps the request alive until the pump runs, even if
        // the caller drops the returned one.
        SdkPump::Post([request] { request->Finish({}, "no service"); });
        return request;
    }
    double timeout = WebRequest::kDefaultTimeoutSeconds;
    if (auto seconds = SdkSettings::ReadNumber(kSection, "timeoutSeconds")) {
        // Zero, a negative or a non-finite number is reported and the default timeout stays.
        if (std::isfinite(*seconds) && *seconds > 0.0) timeout = *seconds;
        else SdkSettings::ReportBadMember(kSection, "timeoutSeconds", "seconds above 0");
    }
    // A small answer: a larger one is refused rather than kept.
    request->m_web = WebRequest::Get(url);
    request->m_web->SetTimeout(timeout).SetMaxResponseBytes(64 * 1024).OnComplete([request](WebRequest& web) {
        if (web.Error() == WebError::None) request->Finish(web.Text(), {});
        else request->Finish({}, std::string(ToString(web.Error())) + (web.ResponseCode() ? " " + std::to_string(web.ResponseCode()) : ""));
    });
    request->m_web->Send();
    return request;
}

}  // namespace engine
