/*
 * Drives the mediation service for interstitials and rewarded videos and turns its events into
 * completions, reloads and revenue reports. Init sends the stored revenue totals to game
 * analytics, then starts the service, whose answer reaches OnInitialized; that installs the
 * listeners and requests the first ad of either kind. A show parks its callbacks in member slots,
 * and later listener events empty those slots and run what fits the outcome. Failed loads go
 * through Retry, while paid impressions end in AnalyticsRevenue, which keeps running sums in DB.
 */
#include "services/ApplovinAdapter.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/data/DB.h"
#include "framework/tools/text/DotNet.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"

namespace {

using engine::AdMediation;
using Kind = engine::AdMediation::Kind;

void Log(const std::string& message) { PluginDebug::Log(ApplovinAdapter::kLogTag, message); }

std::string Error(const std::string& unit, const engine::MediationErrorInfo& error) {
    return unit + ":" + error.code + ":" + error.message;
}

}  // namespace

void ApplovinAdapter::Init() {
    AdsAdapter::Init();
    const float total = DB::GetFloat(kRevenueTotalKey, 0.0f);
    // Asked even when the total is 0, unlike the daily gate below, which is reached only when
    // there is daily revenue to report.
    const bool gate = WrenfoldPlugin::StartPerDayLogic("TotalAdsRevenueTag");
    const float daily = DB::GetFloat(kRevenueEveryDayKey, 0.0f);
    if (total > 0.0f) {
        Log(" ApplovinRevenueTotal =" + FormatFloat(total) + " result = " + (gate ? "True" : "False"));
        if (gate) GA::LogEvent("TotalAdsRevenue", total);
    }
    if (daily > 0.0f && WrenfoldPlugin::StartPerDayLogic("ApplovinRevenueEveryDayTag")) {
        Log(" ApplovinRevenueEveryDay =" + FormatFloat(daily));
        GA::LogEvent("EveryDayAdsRevenue", daily);
    }
    // The callback holds a weak copy: a strong one would keep the token alive past the adapter,
    // and the expiry test could no longer stop a call on a dead object.
    std::weak_ptr<bool> alive = m_token;
    // The key has to be in place before Initialize starts the service.
    AdMediation::SetSdkKey(Setting.AdsPlatform.appKey);
    AdMediation::Initialize([this, alive](const AdMediation::Configuration& config) {
        if (!alive.expired()) OnInitialized(config);
    });
    // The first attribution service's ad-revenue reporting.
    AnalyticsLog::Write("AF", "ad_revenue_start", {{"debug", AnalyticsLog::Bool(WrenfoldPlugin::DevelopMode)}});
}

// The listener for a kind is installed before its first load, so the load's outcome finds a
// handler. The configuration is kept because AnalyticsRevenue reports its country code.
void ApplovinAdapter::OnInitialized(const AdMediation::Configuration& config) {
    Log("AppLovin SDK is initialized");
    m_config = config;
    std::weak_ptr<bool> alive = m_token;
    // Every callback checks that this adapter still lives.
    auto guard = [alive](auto body) {
        // The open parameter list lets one wrapper serve events with a single info as well as
        // displayFailed, which brings both an error and an ad info. Most bodies capture a raw
        // this, so a handler that uses it without this wrapper could run on a destroyed adapter.
        return [alive, body](const std::string& unit, const auto&... rest) {
            if (!alive.expired()) body(unit, rest...);
        };
    };
    AdMediation::Listener insert;
    insert.loaded = guard([this](const std::string&, const engine::MediationAdInfo& info) {
        const float t = engine::Time::time();
        Log("AppLovin:OnInterstitialLoadedEvent");
        // A successful load ends the back-off, so the next failure waits 2 seconds again.
        insterRetryAttempt = 0;
        // Seconds since the previous interstitial arrived, not the length of this request: loads
        // at 100 s and 160 s make the second one report 60.
        GA::LogEvent("Applovin:Insert:Loaded", t - m_insertLoadTime);
        m_insertLoadTime = t;
        // Seconds from the last display to this load: shown at 150 s and refilled at 160 s reports
        // 10.
        GA::LogEvent("Applovin:Insert:FillSpeed", t - m_insertPlayTime);
        insertMediaName = info.networkName;
    });
    insert.loadFailed = guard([this](const std::string& unit, const engine::MediationErrorInfo& error) {
        Log("AppLovin:OnInterstitialFailedEvent:" + Error(unit, error));
        Retry(Kind::Insert, unit);
        GA::LogEvent("Applovin:Insert:LoadFailed");
    });
    insert.displayed = guard([this](const std::string& unit, const engine::MediationAdInfo& info) {
        const float t = engine::Time::time();
        Log("AppLovin:Interstitial_OnAdDisplayedEvent");
        if (insertCallback) {
            // The completion is moved out and both slots are emptied before it runs. It therefore
            // fires once per show, and if it starts another show, the new callbacks are not wiped
            // afterwards.
            ShownCallback callback = std::move(insertCallback);
            insertCallback = nullptr;
            onInsertFailed = nullptr;
            callback(info.revenue, info.networkName);
        }
        AdsPlaySetting::SetLastShowAdTime(t);
        GA::LogEvent("Applovin:Insert:Displayed", t - m_insertPlayTime);
        m_insertPlayTime = t;
        // The replacement is requested while this ad is still on screen; no hidden handler is set
        // for interstitials.
        LoadInterstitial(unit);
    });
    insert.displayFailed = guard([this](const std::string& unit, const engine::MediationErrorInfo& error,
                                        const engine::MediationAdInfo& info) {
        // The completion is dropped, since left in its slot it would run at the next successful
        // display, which belongs to another show.
        insertCallback = nullptr;
        if (onInsertFailed) {
            FailedCallback failed = std::move(onInsertFailed);
            onInsertFailed = nullptr;
            failed(error.code, info.networkName);
        }
        Log("AppLovin:InterstitialFailedToDisplayEvent:" + Error(unit, error));
        // Loads again at once, without Retry, so the back-off counter stays as it was.
        LoadInterstitial(unit);
        GA::LogEvent("Applovin:Insert:FailedToDisplay");
    });
    insert.revenuePaid = guard([this](const std::string&, const engine::MediationAdInfo& info) { AnalyticsRevenue(info); });
    AdMediation::SetListener(Kind::Insert, std::move(insert));
    LoadInterstitial(Setting.adInsertId);

    AdMediation::Listener video;
    video.loaded = guard([this](const std::string&, const engine::MediationAdInfo& info) {
        const float t = engine::Time::time();
        Log("AppLovin:OnRewardedAdLoadedEvent");
        videoRetryAttempt = 0;
        GA::LogEvent("Applovin:Video:Loaded", t - m_videoLoadTime);
        m_videoLoadTime = t;
        GA::LogEvent("Applovin:Video:FillSpeed", t - m_videoPlayTime);
        rewardMediaName = info.networkName;
    });
    video.loadFailed = guard([this](const std::string& unit, const engine::MediationErrorInfo& error) {
        Log("AppLovin:Rewarded_OnAdLoadFailedEvent:" + Error(unit, error));
        Retry(Kind::Video, unit);
        GA::LogEvent("Applovin:Video:LoadFailed");
    });
    // Takes times only. The completion waits for the hidden event, because being displayed does
    // not yet earn the reward.
    video.displayed = guard([this](const std::string&, const engine::MediationAdInfo&) {
        const float t = engine::Time::time();
        Log("AppLovin:OnRewardedAdDisplayedEvent");
        GA::LogEvent("Applovin:Video:Displayed", t - m_videoPlayTime);
        m_videoPlayTime = t;
    });
    video.displayFailed = guard([this](const std::string& unit, const engine::MediationErrorInfo& error,
                                       const engine::MediationAdInfo& info) {
        // Completion and reward flag are cleared before the failure callback runs, so that
        // callback may start a new show without losing its state.
        videoReward = nullptr;
        shouldSendReward = false;
        if (onVideoFailed) {
            FailedCallback failed = std::move(onVideoFailed);
            onVideoFailed = nullptr;
            failed(error.code, info.networkName);
        }
        Log("AppLovin:OnRewardedAdFailedToDisplayEvent:" + Error(unit, error));
        LoadRewardedAd(unit);
        GA::LogEvent("Applovin:Video:FailedToDisplay");
    });
    video.clicked = guard([](const std::string&, const engine::MediationAdInfo&) {
        Log("AppLovin:OnRewardedAdClickedEvent");
        GA::LogEvent("Applovin:Video:Clicked");
    });
    video.rewardReceived = guard([this](const std::string& unit, const engine::MediationAdInfo&) {
        // A reward for a unit other than the one ShowVideo last asked for is logged but pays
        // nothing.
        if (unit == rewardId) shouldSendReward = true;
        Log("AppLovin:OnRewardedAdReceivedRewardEvent");
        GA::LogEvent("Applovin:Video:ReceivedReward");
    });
    video.hidden = guard([this](const std::string& unit, const engine::MediationAdInfo& info) {
        // The reward flag belongs to this show only: a later video closed early must not pay.
        const bool reward = shouldSendReward;
        shouldSendReward = false;
        // The slots are emptied before the completion runs, as it may call ShowVideo and fill them
        // anew. A video closed without a reward runs neither the completion nor the failure
        // callback.
        ShownCallback callback = std::move(videoReward);
        videoReward = nullptr;
        onVideoFailed = nullptr;
        if (reward && callback) {
            callback(info.revenue, info.networkName);
            Log("AppLovin:SendReward");
        }
        Log("AppLovin:OnRewardedAdDismissedEvent");
        LoadRewardedAd(unit);
        // A video stamps the last-ad time when it closes, an interstitial when it appears, so the
        // length of a video does not count as time since an ad.
        AdsPlaySetting::SetLastShowAdTime(engine::Time::time());
        GA::LogEvent("Applovin:Video:Dismissed");
    });
    video.revenuePaid = guard([this](const std::string&, const engine::MediationAdInfo& info) { AnalyticsRevenue(info); });
    AdMediation::SetListener(Kind::Video, std::move(video));
    LoadRewardedAd(Setting.adVideoId);
    if (WrenfoldPlugin::DevelopMode) AdMediation::ShowMediationDebugger();
}

// Schedules another load of the same unit after a failure. The two kinds count separately, so
// failing videos do not slow down interstitials.
void ApplovinAdapter::Retry(Kind kind, const std::string& unit) {
    int& attempt = kind == Kind::Insert ? insterRetryAttempt : videoRetryAttempt;
    ++attempt;
    // The exponent stops at 6 while the counter goes on: attempt 3 waits 8 seconds, attempts 6 and
    // 10 both wait 64.
    const float delay = std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
    std::weak_ptr<bool> alive = m_token;
    AddTimerAction({engine::Time::time() + delay, [this, alive, kind, unit] {
                        // Checked again when the timer fires, as the adapter may have gone during
                        // the wait.
                        if (alive.expired()) return;
                        if (kind == Kind::Insert) LoadInterstitial(unit);
                        else LoadRewardedAd(unit);
                    },
                    nullptr});
}

void ApplovinAdapter::ShowInsert(const std::string& adUnitId, ShownCallback callback, FailedCallback failedCallBack) {
    Log("AppLovin:ShowInsertAD:" + adUnitId);
    if (!AdMediation::IsReady(Kind::Insert, adUnitId)) {
        // Nothing would ever answer this show: say so now.
        if (failedCallBack) failedCallBack("NotReady", insertMediaName);
        return;
    }
    // Both callbacks are stored before Show, so an event raised during that call already finds
    // them.
    insertCallback = std::move(callback);
    onInsertFailed = std::move(failedCallBack);
    AdMediation::Show(Kind::Insert, adUnitId);
}

void ApplovinAdapter::ShowVideo(const std::string& id, ShownCallback callBack, FailedCallback failedCallBack) {
    Log("AppLovin:ShowVideo:" + id);
    // Clears a reward left by an earlier video, for example one whose reward event came after its
    // hidden event; otherwise this show could pay without being watched.
    shouldSendReward = false;
    if (!AdMediation::IsReady(Kind::Video, id)) {
        // Callbacks of an earlier show are dropped here, so a late event cannot run them after
        // this refusal.
        videoReward = nullptr;
        onVideoFailed = nullptr;
        if (failedCallBack) failedCallBack("NotReady", rewardMediaName);
        return;
    }
    onVideoFailed = std::move(failedCallBack);
    videoReward = std::move(callBack);
    // Set before Show, because the reward event is matched against this unit.
    rewardId = id;
    AdMediation::Show(Kind::Video, id);
}

void ApplovinAdapter::SendAcceptGdpr() { AdMediation::SetHasUserConsent(true); }

bool ApplovinAdapter::IsVedioLoaded(const std::string& adunitId) {
    const bool ready = AdMediation::IsReady(Kind::Video, adunitId);
    Log("AppLovin:IsVideoADReady:" + adunitId + ":" + (ready ? "True" : "False"));
    return ready;
}

bool ApplovinAdapter::IsInsertLoaded(const std::string& adunitId) {
    const bool ready = AdMediation::IsReady(Kind::Insert, adunitId);
    Log("AppLovin:IsInsertADReady:" + adunitId + ":" + (ready ? "True" : "False"));
    return ready;
}

void ApplovinAdapter::LoadAds() {
    LoadInterstitial(Setting.adInsertId);
    LoadRewardedAd(Setting.adVideoId);
}

// Gives the network of the latest loaded ad of that kind. The name is not cleared when the ad is
// shown, and it reads "none" before the first load and for banner and native.
std::string ApplovinAdapter::GetLoadedMedia(AdType type) {
    if (type == AdType::Insert) return insertMediaName;
    if (type == AdType::Video) return rewardMediaName;
    return "none";
}

void ApplovinAdapter::PopGdprWindow() { Log("Applovin: PopGdprWindow"); }

void ApplovinAdapter::LoadInterstitial(const std::string& id) { AdMediation::Load(Kind::Insert, id); }

void ApplovinAdapter::LoadRewardedAd(const std::string& id) { AdMediation::Load(Kind::Video, id); }

// Called by the revenuePaid events of both kinds. The two event-analytics entries go out even for
// an amount of 0; the stored sums and the attribution entries need a positive one.
void ApplovinAdapter::AnalyticsRevenue(const engine::MediationAdInfo& adInfo) {
    try {
        Log("Revenue:" + adInfo.ToString());
        double revenue = adInfo.revenue;
        // Infinity and NaN are caught as well as large amounts: with the limit at 100, 100 passes
        // and 100.01 becomes 0. A negative amount passes here and is stopped by the positive test
        // further down.
        if (!std::isfinite(revenue) || revenue > MaxImpressionRevenue) {
            PluginDebug::LogError(kLogTag, "an impression's revenue " + FormatFloat(static_cast<float>(revenue)) +
                                               " is not a sane amount; counted as 0");
            revenue = 0.0;
        }
        // Formatted once from the double, so the services receive the same text and not the
        // rounded float used for the sums.
        const std::string value = FormatDouble(revenue);
        // Seven parameters: FireBaseDimension refuses a whole event of this kind above eight, so
        // there is room for one more.
        FireBaseDimension::LogEvent(FireBaseDimension::WFAd_Revenue, {{"Revenue", value},
                                                                      {"Country", m_config.countryCode},
                                                                      {"Network", adInfo.networkName},
                                                                      {"UnitId", adInfo.adUnitId},
                                                                      {"Format", adInfo.format},
                                                                      {"Placement", adInfo.placement},
                                                                      {"CreativeId", adInfo.creativeId}});
        FireBaseDimension::LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                                      {"ad_source", adInfo.networkName},
                                                      {"ad_unit_name", adInfo.adUnitId},
                                                      {"ad_format", adInfo.format},
                                                      {"value", value},
                                                      {"currency", "USD"}});
        const float r = static_cast<float>(revenue);
        // Written as a negated comparison so that NaN would return too. Tiny amounts that become 0
        // as a float also stop here.
        if (!(r > 0.0f)) return;
        DB::SetFloat(kRevenueTotalKey, DB::GetFloat(kRevenueTotalKey, 0.0f) + r);
        DB::SetFloat(kRevenueEveryDayKey, DB::GetFloat(kRevenueEveryDayKey, 0.0f) + r);
        float pending = DB::GetFloat(kRevenueKey, 0.0f);
        // A stored NaN would never leave: adding to it gives NaN, which fails the threshold test
        // and is written back. Starting again from 0 breaks that circle.
        if (!std::isfinite(pending) || pending < 0.0f) pending = 0.0f;
        const float a = pending + r;
        // Small amounts are gathered until they reach 0.1, then the whole sum is reported and the
        // store restarts at 0. With 0.07 pending, an impression of 0.05 reports about 0.12; with
        // 0.02 pending it only stores 0.07.
        if (a >= 0.1f) {
            FireBaseDimension::LogEvent("purchase", {{"currency", "USD"}, {"value", FormatDouble(a)}, {"coupon", "AdsRevenue"}});
            DB::SetFloat(kRevenueKey, 0.0f);
            GA::LogEvent("AdsRevenue", a);
        } else {
            DB::SetFloat(kRevenueKey, a);
        }
        AnalyticsLog::Write("Adjust", "ad_revenue", {{"source", "applovin_max_sdk"},
                                                     {"revenue", value},
                                                     {"currency", "USD"},
                                                     {"network", adInfo.networkName},
                                                     {"unit", adInfo.adUnitId},
                                                     {"placement", adInfo.placement}});
        AnalyticsLog::Write("AF", "ad_revenue", {{"network", adInfo.networkName},
                                                 {"mediation", "ApplovinMax"},
                                                 {"revenue", value},
                                                 {"currency", "USD"}});
    } catch (const std::exception& e) {
        // A failure while reporting ends as a log line, so a standard exception does not travel
        // into the mediation event that led here.
        engine::Log::Write(engine::LogLevel::Error, std::string("ApplovinAdapter: revenue reporting failed: ") + e.what());
    }
}
