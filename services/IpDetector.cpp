#include "services/IpDetector.h"

#include "engine/json/Json.h"
#include "engine/sdk/IpGeolocation.h"
#include "framework/tools/logging/GameDebug.h"

void IpDetector::GetUserIpInformation(std::function<void()> onComplete) {
    m_request = engine::IpGeolocationRequest::Send([country = m_countryCode, onComplete](const engine::IpGeolocationRequest& r) {
        if (r.succeeded()) {
            const auto json = engine::ParseJson(r.text());
            if (json && json->is_object() && json->contains("countryCode") && (*json)["countryCode"].is_string())
                *country = (*json)["countryCode"].get<std::string>();
            else GameDebug::LogError("IpDetector", "the IP lookup's answer has no country code");
        }
        if (onComplete) onComplete();
    });
}
