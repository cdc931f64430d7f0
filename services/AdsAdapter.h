#pragma once
// The ad service adapter over the engine's ad network stand-in. The game reports the placements
// it reaches, asks whether one may show now and shows it. A placement made available here (the
// tests' and the developer's way to reach an offer) answers at once, watched to the end or not as
// set; every other placement goes to the ad network, whose rewarded ads answer on a later frame.
// Either way `onComplete` runs only for a rewarded ad watched to the end, and each such ad raises
// the stored "ADS_V_COUNT" (and "ADS_V_COUNT_GAMEWIN" for the result window's placements).
// Placements whose name holds "Insert" are interstitials, never shown to a paying player. Every
// report and show is written to the analytics log. It also keeps the paying-player mark and
// raises its two events on a change of the mark.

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

    // The one adapter of the run (WrenfoldPlugin.Ads), which keeps the paying-player mark.
    static AdsAdapter& Instance();

    // Whether the placement can show now.
    static bool IsActive(std::string_view logicPoint);
    // Reports that the game reached the placement.
    static void TrackLogicPoint(std::string_view logicPoint) {
        AnalyticsLog::Write("Ads", "TrackLogicPoint", {{"placement", std::string(logicPoint)}});
    }
    // Shows the placement's ad when its rules allow; whether it was shown.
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
    // Back to a fresh run (tests): no placements made available, no paying mark.
    static void Reset() {
        ResetPlacements();
        Instance().m_tagged = false;
    }

private:
    bool m_tagged = false;
    static inline std::map<std::string, Placement, std::less<>> s_placements;
};
