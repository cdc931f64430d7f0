#pragma once
// The ad service adapter. No ad network is wired on this build: a placement is active only when
// it has been made available (the developer's and the tests' way to reach the ad offers), and
// showing it answers at once, watched to the end or not as configured. Every report and show is
// written to the analytics log. It also keeps the paying-player mark (no interstitials for a
// payer) and raises its two events on a change of the mark.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "services/Analytics.h"

class AdsAdapter {
public:
    AdsPlaySetting Setting;
    engine::Event<> OnTagPurchase;
    engine::Event<> OnUnTagPurchase;

    struct Placement {
        bool available = false;
        // A rewarded ad is watched to the end (its completion runs).
        bool completes = true;
    };

    // Whether the placement can show now.
    static bool IsActive(std::string_view logicPoint) {
        auto it = s_placements.find(logicPoint);
        return it != s_placements.end() && it->second.available;
    }
    // Reports that the game reached the placement.
    static void TrackLogicPoint(std::string_view logicPoint) { AnalyticsLog::Write("Ads", "TrackLogicPoint", {{"placement", std::string(logicPoint)}}); }
    // Shows the placement's ad; whether it was shown. A rewarded ad watched to the end runs
    // `onComplete` and raises the stored count of watched ads.
    static bool ShowAds(std::string_view logicPoint, const std::function<void()>& onComplete = {});
    static void SetPlacement(std::string_view logicPoint, Placement placement) { s_placements[std::string(logicPoint)] = placement; }
    static void ResetPlacements() { s_placements.clear(); }
    // Marks a paying player; the event is raised on the first marking only.
    void TagPurchase() {
        if (m_tagged) return;
        m_tagged = true;
        AnalyticsLog::Write("Ads", "TagPurchase");
        OnTagPurchase.Invoke();
    }
    void UnTagPurchase() {
        m_tagged = false;
        AnalyticsLog::Write("Ads", "UnTagPurchase");
        OnUnTagPurchase.Invoke();
    }
    bool IsTagged() const { return m_tagged; }
    void ExtendInsertAdPlayTime() {}
    void SendAcceptGdpr() { AnalyticsLog::Write("Ads", "SendAcceptGdpr"); }

private:
    bool m_tagged = false;
    static inline std::map<std::string, Placement, std::less<>> s_placements;
};
