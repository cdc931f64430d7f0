#pragma once
// The IP country lookup of the platform services: one lookup per run through the engine's
// geolocation service, whose answer is cached for the run; the country code comes from it, or
// from the system language while it is not known.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class IpGeolocationRequest;
}

class IpDetector {
public:
    // The fields of the service's answer that the game reads.
    struct IpData {
        std::string status;
        std::string countryCode;
        std::string country;
        std::string regionName;
        std::string city;
        std::string query;
    };

    // Starts the lookup, or joins the one that runs; a known answer completes at once.
    void GetUserIpInformation(std::function<void(const IpData&)> onComplete, std::function<void()> onFail);
    // The upper-cased country code of the cached answer, else one derived from the system
    // language.
    static std::string GetCountryCode();

    // The cached answer of this run; none while not known.
    static inline std::optional<IpData> UserIpData;

private:
    void Finish(const engine::IpGeolocationRequest& request);

    std::shared_ptr<engine::IpGeolocationRequest> m_request;
    std::vector<std::function<void(const IpData&)>> m_onComplete;
    std::vector<std::function<void()>> m_onFail;
};


