#include "services/IpDetector.h"

#include <cctype>

#include "engine/json/Json.h"
#include "engine/sdk/IpGeolocation.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

constexpr const char* kTag = "IpDetector";

std::optional<IpDetector::IpData> ReadAnswer(const std::string& text) {
    engine::Json json = engine::Json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto field = [&](const char* name) {
        auto it = json.find(name);
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    IpDetector::IpData data{field("status"), field("countryCode"), field("country"),
                            field("regionName"), field("city"), field("query")};
    if (data.status != "success" || data.countryCode.empty()) return std::nullopt;
    return data;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void IpDetector::GetUserIpInformation(std::function<void(const IpData&)> onComplete, std::function<void()> onFail) {
    if (UserIpData) {
        if (onComplete) onComplete(*UserIpData);
        return;
    }
    if (onComplete) m_onComplete.push_back(std::move(onComplete));
    if (onFail) m_onFail.push_back(std::move(onFail));
    if (m_request && !m_request->isDone()) return;
    m_request = engine::IpGeolocationRequest::Send([this](const engine::IpGeolocationRequest& request) { Finish(request); });
}

void IpDetector::Finish(const engine::IpGeolocationRequest& request) {
    auto completes = std::move(m_onComplete);
    auto fails = std::move(m_onFail);
    m_onComplete.clear();
    m_onFail.clear();
    std::optional<IpData> data = request.succeeded() ? ReadAnswer(request.text()) : std::nullopt;
    if (!data) {
        GameDebug::LogError(kTag, request.succeeded() ? "the IP lookup answered no usable country"
                                                      : "the IP lookup failed: " + request.error());
        for (auto& fail : fails) fail();
        return;
    }
    UserIpData = data;
    for (auto& complete : completes) complete(*UserIpData);
}

std::string IpDetector::GetCountryCode() {
    if (UserIpData && !UserIpData->countryCode.empty()) return Upper(UserIpData->countryCode);
    // The system language gives the country of its main market.
    switch (LocalizationManager::CurLanguage()) {
        case GameLanguage::ChineseSimplified: return "CN";
        case GameLanguage::Japanese: return "JP";
        case GameLanguage::Russian: return "RU";
        case GameLanguage::French: return "FR";
        case GameLanguage::German: return "DE";
        case GameLanguage::ChineseTraditional: return "TW";
        case GameLanguage::Portuguese: return "BR";
        case GameLanguage::Spanish: return "ES";
        case GameLanguage::Korean: return "KR";
        case GameLanguage::Indonesian: return "ID";
        case GameLanguage::Arabic: return "SA";
        default: return "US";
    }
}

