/*
 * Carries an ad from its offer to its reward. TrackLogicPoint marks a point as offered; ShowAds
 * checks the rules, uses up that mark and passes the show to the virtual ShowVideo or ShowInsert;
 * the completion then records the show, runs the caller's reward and tells the listeners. Init
 * must come first, because ShowAds refuses until then. Apart from this, a static list of delayed
 * actions is run from Update.
 */
#include "services/AdsAdapter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/SafeCall.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"

namespace {

// Two trackings of one point closer than this are a caller fault: the offer statistics count it
// twice.
constexpr float kRepeatedTrackingSeconds = 0.2f;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

AdsAdapter::AdsAdapter() = default;

void AdsAdapter::Init() {
    // A missing key reads as 0, a player who has not paid.
    m_removedPopAds = DB::GetInt(kRemoveAdKey, 0) > 0;
    m_initialized = true;
    engine::Log::Write(engine::LogLevel::Info,
                       std::string("------------ADRemove = ") + (m_removedPopAds ? "True" : "False"));
}

bool AdsAdapter::IsActive(std::string_view logicPoint) { return Setting.IsActive(logicPoint); }

bool AdsAdapter::IsActive(const std::vector<std::string>& logicPoints) { return Setting.IsActive(logicPoints); }

ShowResult AdsAdapter::GetResult(std::string_view logicPoint) { return Setting.GetState(logicPoint); }

bool AdsAdapter::TrackLogicPoint(std::string_view logicPoint) { return TrackLogicPoint(std::vector<std::string>{std::string(logicPoint)}); }

// Returns true when at least one of the points was already marked and still waits for its show; a
// first tracking returns false.
bool AdsAdapter::TrackLogicPoint(const std::vector<std::string>& logicPoints) {
    bool tracked = false;
    for (const std::string& point : logicPoints) {
        const float now = engine::Time::time();
        // The start value of -1 keeps the very first tracking out of this test. Only the directly
        // preceding point is compared: A at 5.00 s and again at 5.15 s is reported, A, B, A is
        // not. The repeat is reported and still processed.
        if (WrenfoldPlugin::DevelopMode && point == m_lastTrackPoint && m_lastTrackTime >= 0.0f &&
            now - m_lastTrackTime < kRepeatedTrackingSeconds)
            PluginDebug::LogError(Tag, "LogicPoint " + point +
                                           " is tracked twice within 0.2 s: the tracking is misplaced and the offer statistics will be inexact");
        PluginDebug::Log(Tag, "LogicPoint打点:" + point);
        m_lastTrackPoint = point;
        m_lastTrackTime = now;
        AdLogicUnit* unit = Setting.GetUnit(point);
        // A point that could not show an ad right now is neither marked nor counted as an offer.
        if (!unit || unit->Validate() != ShowResult::Success) continue;
        // A point is held at most once, so a single show clears its mark however often it was
        // tracked.
        if (std::find(m_tracked.begin(), m_tracked.end(), point) != m_tracked.end()) tracked = true;
        else m_tracked.push_back(point);
        if (unit->type == AdType::Video) {
            GA::LogEvent("ADS_V_Show:" + point);
            FireBaseDimension::LogEvent("ADS_V_Show_" + point);
        } else if (unit->type == AdType::Insert) {
            GA::LogEvent("ADS_I_Show:" + point);
            FireBaseDimension::LogEvent("ADS_I_Show_" + point);
        }
    }
    return tracked;
}

bool AdsAdapter::HasLogicalPointBits(std::string_view logicPoint) const {
    return std::find(m_tracked.begin(), m_tracked.end(), logicPoint) != m_tracked.end();
}

// Uses up the mark left by TrackLogicPoint. A missing mark is only reported; the show goes ahead.
void AdsAdapter::ConsumeTracking(const std::string& point) {
    auto it = std::find(m_tracked.begin(), m_tracked.end(), point);
    if (it != m_tracked.end()) {
        m_tracked.erase(it);
        return;
    }
    PluginDebug::LogError(Tag, "广告逻辑单元 " + point +
                                   "在播放前缺少打点跟踪!请在合理的位置调用 <color=green>WrenfoldPlugin.Ads.TrackLogicPoint</color>");
}

// True means that the show was handed to the ad service, not that it was completed; onComplete
// tells that.
bool AdsAdapter::ShowAds(std::string_view logicPoint, std::function<void()> onComplete) {
    if (!m_initialized) return false;
    AdLogicUnit* unit = Setting.GetUnit(logicPoint);
    if (!unit) return false;
    // An owned copy, because the callbacks below can run after the text behind the view is gone.
    const std::string point(logicPoint);
    const ShowResult result = unit->Validate();
    if (result == ShowResult::AdsNotFill) {
        if (unit->type == AdType::Video) GA::LogEvent("ADS_V_Show:NoFill:" + point);
        else if (unit->type == AdType::Insert) GA::LogEvent("ADS_I_Show:NoFill:" + point);
        // Asks for a new load, so that a later try can find an ad.
        LoadAds();
        return false;
    }
    // Only a try refused for spacing works the spacing off. With a space of 2, two calls fail and
    // lower it to 1 and 0, and the third can show.
    if (result == ShowResult::SpaceErr) {
        Setting.SpaceReduce(point);
        return false;
    }
    if (result != ShowResult::Success) return false;
    PluginDebug::Log(ClassName(), "Try Show ADS:" + point);
    const AdType type = unit->type;
    // The callbacks hold this as a plain pointer. The weak pointer expires with the adapter, so
    // they must test it before touching a member.
    std::weak_ptr<bool> alive = m_alive;
    auto failed = [this, alive, type, point](const std::string& reason, const std::string& media) {
        if (alive.expired()) return;
        OnFailedShowAds.Invoke(type, point, reason, media);
    };
    if (type == AdType::Insert) {
        // Decided before ConsumeTracking, so the mark of the point stays when a paying player is
        // spared the interstitial.
        if (m_removedPopAds) {
            PluginDebug::Log(Tag, "付费用户不弹出插屏!");
            return false;
        }
        ConsumeTracking(point);
        // Raised before the listeners run, so they already see the pause.
        AdsPause = true;
        OnBeforeShowAds.Invoke(type, point, GetLoadedMedia(AdType::Insert));
        ShowInsert(unit->GetAdUnitId(),
                   [this, alive, point, onComplete = std::move(onComplete)](double revenue, const std::string& media) {
                       if (!alive.expired()) OnInsertShown(point, revenue, media, onComplete);
                   },
                   failed);
        return true;
    }
    ConsumeTracking(point);
    GA::LogEvent("ADS_V:" + point);
    FireBaseDimension::LogEvent("ADS_V_" + point);
    FireBaseDimension::LogEvent("ADS_V", {{"T", point}});
    AdsPause = true;
    OnBeforeShowAds.Invoke(type, point, GetLoadedMedia(AdType::Video));
    ShowVideo(unit->GetAdUnitId(),
              [this, alive, point, onComplete = std::move(onComplete)](double revenue, const std::string& media) {
                  if (!alive.expired()) OnVideoShown(point, revenue, media, onComplete);
              },
              failed);
    return true;
}

// Tries the points in order and stops at the first show that starts. onComplete is passed by copy,
// since a moved one would be empty for the next point. Refused points still have their side
// effects, such as a lowered spacing.
bool AdsAdapter::ShowAds(std::function<void()> onComplete, const std::vector<std::string>& logicPoints) {
    for (const std::string& point : logicPoints)
        if (ShowAds(point, onComplete)) return true;
    return false;
}

// The count-down is keyed by the unit's logic point with the Local type, the same pair Validate
// asks for; zero or less means no cool-down.
void AdsAdapter::StartWatchCountDown(AdLogicUnit& unit) {
    const int watchCD = unit.Condition().watchCD;
    if (watchCD <= 0) return;
    if (CountDownManager* countdowns = CountDownManager::Instance())
        countdowns->StartCountDown(unit.logicPoint, watchCD, CountDownManager::CountDownType::Local);
}

void AdsAdapter::OnInsertShown(const std::string& point, double revenue, const std::string& media,
                               const std::function<void()>& onComplete) {
    GA::LogEvent("ADS_I:" + point);
    FireBaseDimension::LogEvent("ADS_I_" + point);
    FireBaseDimension::LogEvent("ADS_I", {{"T", point}});
    // Found again by name instead of being carried through the show as a pointer, since the
    // setting may have been replaced while the ad ran.
    AdLogicUnit* unit = Setting.GetUnit(point);
    if (unit) StartWatchCountDown(*unit);
    // The cool-down and the counters are updated before the reward runs, so a reward that asks
    // IsActive gets the state after this show.
    Setting.Record(point);
    if (onComplete) SafeCall::NoExceptionCall(onComplete);
    // Lowered after the reward and before OnCompleteShowAds: the reward still runs under the
    // pause, the listeners do not.
    AdsPause = false;
    OnCompleteShowAds.Invoke(AdType::Insert, point, revenue, media);
    PluginDebug::Log(ClassName(), "End Show ADS:" + point);
}

void AdsAdapter::OnVideoShown(const std::string& point, double revenue, const std::string& media,
                              const std::function<void()>& onComplete) {
    AdLogicUnit* unit = Setting.GetUnit(point);
    // The point may be gone from the setting by now; listeners are then told Video, the kind of
    // show that ended.
    const AdType type = unit ? unit->type : AdType::Video;
    if (unit) StartWatchCountDown(*unit);
    Setting.Record(point);
    // Matches the text anywhere in the name, so several points can feed this one counter. Such a
    // show also counts in the general counter below.
    if (Contains(point, "GameWin")) {
        const int count = DB::GetInt(kGameWinVideoCountKey, 0) + 1;
        DB::SetInt(kGameWinVideoCountKey, count);
        // Testing for equality on a stored count sends the milestone once: the step from 14 to 15
        // reports it, 16 and later stay silent, also after a restart.
        if (count == 15) {
            FireBaseDimension::LogEvent("ADS_V_COUNT_GAMEWIN_15");
            AF::LogEvent("ADS_V_COUNT_GAMEWIN_15");
        }
    }
    const int count = DB::GetInt(kVideoCountKey, 0) + 1;
    DB::SetInt(kVideoCountKey, count);
    if (count == 10) {
        FireBaseDimension::LogEvent("ADS_V_COUNT_10");
        AF::LogEvent("ADS_V_COUNT_10");
    }
    if (onComplete) SafeCall::NoExceptionCall(onComplete);
    AdsPause = false;
    OnCompleteShowAds.Invoke(type, point, revenue, media);
    PluginDebug::Log(ClassName(), "End Show ADS:" + point);
}

// Can be called repeatedly: the stored mark is written and OnTagPurchase raised only if the key
// was still 0, while the banner is hidden on each call.
void AdsAdapter::TagPurchase() {
    if (!m_removedPopAds) {
        m_removedPopAds = true;
        if (DB::GetInt(kRemoveAdKey, 0) == 0) {
            DB::SetInt(kRemoveAdKey, 1);
            OnTagPurchase.Invoke();
        }
    }
    HideBanner();
}

void AdsAdapter::UnTagPurchase() {
    DB::SetInt(kRemoveAdKey, 0);
    m_removedPopAds = false;
    OnUnTagPurchase.Invoke();
}

void AdsAdapter::AddTimerAction(AdsTimeAction timerAction) { s_timeActions.push_back(std::move(timerAction)); }

void AdsAdapter::Update() {
    if (s_timeActions.empty()) return;
    const float now = engine::Time::time();
    // By index: an action may add others, which are appended and run in this walk when due.
    for (std::size_t i = 0; i < s_timeActions.size();) {
        AdsTimeAction& entry = s_timeActions[i];
        // An entry that is due but whose condition fails stays in the list and is asked again on
        // the next Update.
        if (entry.execTime > now || (entry.condition && !entry.condition())) {
            ++i;
            continue;
        }
        // Taken out and erased before it runs, because the action may add entries and so move the
        // vector's storage. The index stays, as the next entry has slid into this place.
        std::function<void()> action = std::move(s_timeActions[i].action);
        s_timeActions.erase(s_timeActions.begin() + static_cast<std::ptrdiff_t>(i));
        SafeCall::NoExceptionCall(action);
    }
}

void UIMockAds::Show(std::string_view /*msg*/, std::function<void()> onComplete) {
    PluginDebug::Log("UIMockAds", "<color=green>这里应该调用编辑器里的广告模拟UI</color>");
    if (onComplete) onComplete();
}
