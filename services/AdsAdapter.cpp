#include "services/AdsAdapter.h"

#include <climits>

#include "framework/data/DB.h"

bool AdsAdapter::ShowAds(std::string_view logicPoint, const std::function<void()>& onComplete) {
    auto it = s_placements.find(logicPoint);
    const bool shown = it != s_placements.end() && it->second.available;
    AnalyticsLog::Write("Ads", shown ? "ShowAds" : "ShowAdsRefused", {{"placement", std::string(logicPoint)}});
    if (!shown || !it->second.completes) return shown;
    // A rewarded ad watched to the end counts toward the stored totals the ad rules read.
    const auto bump = [](const char* key) {
        const int n = DB::GetInt(key, 0);
        DB::SetInt(key, n < INT_MAX ? n + 1 : n);
    };
    bump("ADS_V_COUNT");
    if (logicPoint.find("GameWin") != std::string_view::npos) bump("ADS_V_COUNT_GAMEWIN");
    if (onComplete) onComplete();
    return true;
}
