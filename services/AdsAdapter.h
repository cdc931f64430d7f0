#pragma once
// The ad service adapter: no ad placement is active on this build. It keeps the paying-player
// mark (no interstitials for a payer) and raises its two events on a change of the mark.

#include <string_view>

#include "engine/core/Event.h"
#include "services/Analytics.h"

class AdsAdapter {
public:
    AdsPlaySetting Setting;
    engine::Event<> OnTagPurchase;
    engine::Event<> OnUnTagPurchase;

    bool IsActive(std::string_view logicPoint) const {
        (void)logicPoint;
        return false;
    }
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
};
