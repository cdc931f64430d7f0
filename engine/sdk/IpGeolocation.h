#pragma once
// The IP-geolocation service: one HTTP GET of this device's place (country, region, city) as the
// service's JSON answer, sent through the engine's web requests to the "url" member of the
// "ipGeolocation" section of the SDK settings plus "/json":
//
//   "ipGeolocation": { "url": "http://127.0.0.1:8080", "timeoutSeconds": 5 }
//
// The url must be http or https without control characters; "timeoutSeconds" bounds the whole
// transfer (default the engine's 30 s). Without a usable url there is no service: a lookup fails
// at once with one error line. Either way the result arrives on the main loop (the engine's web
// pump, or the SDK pump for a lookup that could not start), never inside Send. Each lookup writes
// "lookup" and then "answer" or "failed <reason>" to the SDK log under "IpGeolocation"; the
// answer itself (it holds the device's address) is never logged. Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class WebRequest;

class IpGeolocationRequest {
public:
    using Callback = std::function<void(const IpGeolocationRequest&)>;

    // Starts a lookup; `onComplete`, if any, runs when it has finished.
    static std::shared_ptr<IpGeolocationRequest> Send(Callback onComplete = {});

    bool isDone() const { return m_done; }
    // True when the service answered with a status below 400 (its text may still not parse).
    bool succeeded() const { return m_done && m_error.empty(); }
    // The answer's text as received; empty on failure.
    const std::string& text() const { return m_text; }
    // Why the lookup failed; empty on success.
    const std::string& error() const { return m_error; }

private:
    void Finish(std::string text, std::string error);

    bool m_done = false;
    std::string m_text;
    std::string m_error;
    Callback m_onComplete;
    std::shared_ptr<WebRequest> m_web;
};

class IpGeolocation {
public:
    static constexpr const char* kService = "IpGeolocation";
    static constexpr const char* kPath = "/json";
    // The lookup's address from the settings; empty (with one error line) without a usable url.
    static std::string EndpointUrl();
};

}  // namespace engine
