#include "services/AdsAdapter.h"

#include <climits>
#include <string>

#include "engine/sdk/AdService.h"
#include "framework/data/DB.h"

namespace {

bool IsInterstitial(std::string_view logicPoint) { return logicPoint.find("Insert") != std::string_view::npos; }

// A rewarded ad watched to the end counts toward the stored totals the ad rules read.
void CountCompletedAd(std::string_view logicPoint) {
    const auto bump = [](const char* key) {
        const int n = DB::GetInt(key, 0);
        DB::SetInt(key, n < INT_MAX ? n + 1 : n);
    };
    bump("ADS_V_COUNT");
    if (logicPoint.find("GameWin") != std::string_view::npos) bump("ADS_V_COUNT_GAMEWIN");
}

}  // namespace

AdsAdapter& AdsAdapter::Instance() {
    static AdsAdapter adapter;
    return adapter;
}

bool AdsAdapter::IsActive(std::string_view logicPoint) {
    if (IsInterstitial(logicPoint) && Instance().m_tagged) return false;
    if (auto it = s_placements.find(logicPoint); it != s_placements.end()) return it->second.available;
    return engine::AdService::IsAvailable(logicPoint);
}

bool AdsAdapter::ShowAds(std::string_view logicPoint, const std::function<void()>& onComplete) {
    const bool payer = Instance().m_tagged;
    if (auto it = s_placements.find(logicPoint); it != s_placements.end()) {
        const bool shown = it->second.available && !(IsInterstitial(logicPoint) && payer);
        AnalyticsLog::Write("Ads", shown ? "ShowAds" : "ShowAdsRefused", {{"placement", std::string(logicPoint)}});
        if (!shown || IsInterstitial(logicPoint) || !it->second.completes) return shown;
        CountCompletedAd(logicPoint);
        if (onComplete) onComplete();
        return true;
    }
    if (IsInterstitial(logicPoint)) {
        const bool shown = engine::AdService::ShowInterstitial(logicPoint, payer);
        AnalyticsLog::Write("Ads", shown ? "ShowAds" : "ShowAdsRefused", {{"placement", std::string(logicPoint)}});
        return shown;
    }
    const bool shown = engine::AdService::ShowRewarded(logicPoint, [name = std::string(logicPoint), onComplete](bool completed) {
        if (!completed) return;
        CountCompletedAd(name);
        if (onComplete) onComplete();
    });
    AnalyticsLog::Write("Ads", shown ? "ShowAds" : "ShowAdsRefused", {{"placement", std::string(logicPoint)}});
    return shown;
}
