#pragma once
// The IP-geolocation service stand-in: one lookup of this device's place (country, region, city)
// as the service's JSON answer.
//
// A desktop run does not ask the internet: the answer comes from the "ipGeolocation" section of
// the SDK settings, as an object (sent as its JSON text) or as a raw text (to try answers that do
// not parse); without one the lookup fails as it would offline. Either way the result arrives on
// the main loop, at the next SDK pump, never inside Send. Each lookup writes "lookup" and then
// "answer" or "failed <reason>" to the SDK log under "IpGeolocation".
//
//   "ipGeolocation": { "answer": { "status": "success", "countryCode": "DE", "query": "203.0.113.9" } }
//   "ipGeolocation": { "answerText": "not json" }
//   "ipGeolocation": { "fail": "connection refused" }
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class IpGeolocationRequest {
public:
    using Callback = std::function<void(const IpGeolocationRequest&)>;

    // Starts a lookup; `onComplete`, if any, runs when it has finished.
    static std::shared_ptr<IpGeolocationRequest> Send(Callback onComplete = {});

    bool isDone() const { return m_done; }
    // True when an answer came back (its text may still not parse).
    bool succeeded() const { return m_done && m_error.empty(); }
    // The answer's text as received; empty on failure.
    const std::string& text() const { return m_text; }
    // Why the lookup failed; empty on success.
    const std::string& error() const { return m_error; }

private:
    bool m_done = false;
    std::string m_text;
    std::string m_error;
};

class IpGeolocation {
public:
    static constexpr const char* kService = "IpGeolocation";
};

}  // namespace engine
