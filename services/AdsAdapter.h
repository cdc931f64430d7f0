#pragma once
// The ad service adapter over the engine's ad network. The game reports the placements it
// reaches, asks whether one may show now and shows it; a rewarded ad's completion runs only when
// it was watched to the end, and each such ad raises the stored "ADS_V_COUNT" (and
// "ADS_V_COUNT_GAMEWIN" for the result window's placements). It keeps the paying-player mark:
// a paying player gets no interstitial. Placements whose name holds "Insert" are interstitials,
// every other one is rewarded.

#include <functional>
#include <string_view>

#include "engine/core/Event.h"
#include "services/Analytics.h"

class AdsAdapter {
public:
    AdsPlaySetting Setting;
    engine::Event<> OnTagPurchase;
    engine::Event<> OnUnTagPurchase;

    // The one adapter of the run (WrenfoldPlugin.Ads).
    static AdsAdapter& Instance();

    // Reports that the game reached the placements (a comma-separated list is one report each).
    void TrackLogicPoint(std::string_view logicPoints);
    // The placement has an ad that may show now.
    bool IsActive(std::string_view logicPoint) const;
    // Shows the placement's ad when its rules allow; whether it was shown. `onComplete` runs
    // later, only for a rewarded ad watched to the end.
    bool ShowAds(std::string_view logicPoint, std::function<void()> onComplete = {});

    // The paying-player mark: a paying player sees no interstitials and no remove-ads offer.
    bool m_hasRemoveAd = false;

    // Marks a paying player; the event is raised on the first marking only.
    void TagPurchase() {
        if (m_hasRemoveAd) return;
        m_hasRemoveAd = true;
        AnalyticsLog::Write("Ads", "TagPurchase");
        OnTagPurchase.Invoke();
    }
    void UnTagPurchase() {
        m_hasRemoveAd = false;
        AnalyticsLog::Write("Ads", "UnTagPurchase");
        OnUnTagPurchase.Invoke();
    }
    bool IsTagged() const { return m_hasRemoveAd; }
    void ExtendInsertAdPlayTime() {}
    void SendAcceptGdpr() { AnalyticsLog::Write("Ads", "SendAcceptGdpr"); }
    // Back to a fresh run (tests).
    void Reset() { m_hasRemoveAd = false; }
};
