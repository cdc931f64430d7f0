#pragma once
// The IP country lookup: asks the geolocation service once and keeps the answer's country code.

#include <functional>
#include <memory>
#include <string>

namespace engine {
class IpGeolocationRequest;
}

class IpDetector {
public:
    // Starts the lookup; `onComplete` runs on the main loop when it has ended, answered or not.
    void GetUserIpInformation(std::function<void()> onComplete);
    // The country of the last answer; empty until one came.
    std::string GetCountryCode() const { return *m_countryCode; }

private:
    std::shared_ptr<engine::IpGeolocationRequest> m_request;
    // Shared with a lookup still under way, which may end after this object is gone.
    std::shared_ptr<std::string> m_countryCode = std::make_shared<std::string>();
};
