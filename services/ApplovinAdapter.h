#pragma once
// The ads adapter the game uses: it reaches the ad-mediation service (engine::AdMediation). It
// initialises the service, keeps one interstitial and one rewarded video loaded (reloading after
// every display, retrying failed loads after 2, 4, 8, ... up to 64 seconds), turns the service's
// callbacks into the adapter's completions, times loads and displays for game analytics and
// reports every paid impression to event analytics and both attribution services.
//
// An interstitial's completion runs when it is displayed; a video's only when it is hidden after
// its reward was granted for the unit being shown. A show with no ad ready runs the failure
// callback with "NotReady" at once, so a caller is never left waiting.

#include <memory>
#include <string>

#include "engine/sdk/AdMediation.h"
#include "services/AdsAdapter.h"

class ApplovinAdapter : public AdsAdapter {
public:
    static constexpr const char* kClassName = "ApplovinAdapter";
    static constexpr const char* kLogTag = "Applovin";
    static constexpr const char* kRevenueTotalKey = "ApplovinRevenueTotal";
    static constexpr const char* kRevenueEveryDayKey = "ApplovinRevenueEveryDay";
    static constexpr const char* kRevenueKey = "ApplovinRevenue";
    // An impression's revenue above this (dollars) is a broken answer and counts as 0.
    static inline double MaxImpressionRevenue = 100.0;

    ShownCallback videoReward;
    ShownCallback insertCallback;
    bool shouldSendReward = false;
    std::string rewardId;
    int insterRetryAttempt = 0;
    int videoRetryAttempt = 0;
    FailedCallback onVideoFailed;
    FailedCallback onInsertFailed;
    std::string rewardMediaName = "none";
    std::string insertMediaName = "none";
    engine::AdMediation::Configuration m_config;
    bool needPopGdpr = false;

    const char* ClassName() const override { return kClassName; }
    void Init() override;
    void ShowVideo(const std::string& id, ShownCallback callBack, FailedCallback failedCallBack) override;
    void ShowInsert(const std::string& adUnitId, ShownCallback callback, FailedCallback failedCallBack) override;
    // The consent of the privacy form goes to the service.
    void SendAcceptGdpr() override;
    bool IsVedioLoaded(const std::string& adunitId) override;
    bool IsInsertLoaded(const std::string& adunitId) override;
    void LoadAds() override;
    std::string GetLoadedMedia(AdType type) override;
    void PopGdprWindow();
    void LoadInterstitial(const std::string& id);
    void LoadRewardedAd(const std::string& id);
    void AnalyticsRevenue(const engine::MediationAdInfo& adInfo);

private:
    // The service's callbacks reach this adapter only while it lives.
    std::shared_ptr<bool> m_token = std::make_shared<bool>(true);
    void OnInitialized(const engine::AdMediation::Configuration& config);
    void Retry(engine::AdMediation::Kind kind, const std::string& unit);
};
