#include "services/AdsAdapter.h"

#include <string>

#include "engine/sdk/AdService.h"
#include "framework/data/DB.h"

namespace {

bool IsInterstitial(std::string_view logicPoint) { return logicPoint.find("Insert") != std::string_view::npos; }

void CountCompletedAd(std::string_view logicPoint) {
    DB::SetInt("ADS_V_COUNT", DB::GetInt("ADS_V_COUNT", 0) + 1);
    if (logicPoint.find("GameWin") != std::string_view::npos)
        DB::SetInt("ADS_V_COUNT_GAMEWIN", DB::GetInt("ADS_V_COUNT_GAMEWIN", 0) + 1);
}

}  // namespace

AdsAdapter& AdsAdapter::Instance() {
    static AdsAdapter adapter;
    return adapter;
}

void AdsAdapter::TrackLogicPoint(std::string_view logicPoints) {
    std::size_t start = 0;
    while (start <= logicPoints.size()) {
        const std::size_t comma = logicPoints.find(',', start);
        const std::string_view one = logicPoints.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!one.empty()) AnalyticsLog::Write("Ads", "TrackLogicPoint " + std::string(one));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
}

bool AdsAdapter::IsActive(std::string_view logicPoint) const {
    if (IsInterstitial(logicPoint) && m_hasRemoveAd) return false;
    return engine::AdService::IsAvailable(logicPoint);
}

bool AdsAdapter::ShowAds(std::string_view logicPoint, std::function<void()> onComplete) {
    bool shown = false;
    if (IsInterstitial(logicPoint)) {
        shown = engine::AdService::ShowInterstitial(logicPoint, m_hasRemoveAd);
    } else {
        shown = engine::AdService::ShowRewarded(logicPoint, [name = std::string(logicPoint), onComplete = std::move(onComplete)](bool completed) {
            if (!completed) return;
            CountCompletedAd(name);
            if (onComplete) onComplete();
        });
    }
    AnalyticsLog::Write("Ads", shown ? "ShowAds" : "ShowAdsRefused", {{"placement", std::string(logicPoint)}});
    return shown;
}
