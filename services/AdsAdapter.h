#pragma once
// The game-facing side of ads. Windows and managers ask whether a logic point may show an ad
// (IsActive), report that the player reached a point where one is offered (TrackLogicPoint) and
// ask for the show (ShowAds) with a completion that grants the reward; the completion runs only
// after a completed show. The adapter applies the placement rules (AdsPlaySetting), reports
// offers, shows and results to analytics, starts the watch cool-down, records the show and keeps
// the paying-player mark (stored as "RemoveAD"), which stops interstitials only.
//
// This is a base with virtual operations; the mediation adapter overrides them to reach the ad
// service. The one adapter of the run is WrenfoldPlugin::Ads(). It also runs a small list of
// timed actions (the mediation adapter's load retries).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "services/AdsPlaySetting.h"

class AdsAdapter {
public:
    static constexpr const char* Tag = "AdsAdapter";
    static constexpr const char* kRemoveAdKey = "RemoveAD";
    static constexpr const char* kVideoCountKey = "ADS_V_COUNT";
    static constexpr const char* kGameWinVideoCountKey = "ADS_V_COUNT_GAMEWIN";

    // A completion gets the revenue and the media name; a failure the reason and the media name.
    using ShownCallback = std::function<void(double revenue, const std::string& media)>;
    using FailedCallback = std::function<void(const std::string& reason, const std::string& media)>;

    struct AdsTimeAction {
        float execTime = 0.0f;
        std::function<void()> action;
        std::function<bool()> condition;
    };

    AdsAdapter();
    virtual ~AdsAdapter() = default;
    AdsAdapter(const AdsAdapter&) = delete;
    AdsAdapter& operator=(const AdsAdapter&) = delete;

    // The live ad setting; empty until the hub loads it.
    AdsPlaySetting Setting;
    bool AdsPause = false;
    float m_videoPlayTime = 0.0f;
    float m_insertPlayTime = 0.0f;
    float m_videoLoadTime = 0.0f;
    float m_insertLoadTime = 0.0f;

    engine::Event<> OnTagPurchase;
    engine::Event<> OnUnTagPurchase;
    engine::Event<AdType, const std::string&, const std::string&> OnBeforeShowAds;
    engine::Event<AdType, const std::string&, double, const std::string&> OnCompleteShowAds;
    engine::Event<AdType, const std::string&, const std::string&, const std::string&> OnFailedShowAds;

    virtual const char* ClassName() const { return "AdsAdapter"; }
    virtual void Init();
    virtual void ShowVideo(const std::string& /*id*/, ShownCallback /*callBack*/, FailedCallback /*failedCallBack*/) {}
    virtual void ShowInsert(const std::string& /*adUnitId*/, ShownCallback /*callback*/, FailedCallback /*failedCallBack*/) {}
    virtual void ShowBanner(const std::string& /*bannerId*/) {}
    virtual void HideBanner() {}
    virtual void PingAD() {}
    virtual void SendAcceptGdpr() {}
    virtual bool IsVedioLoaded(const std::string& /*adunitId*/) { return true; }
    virtual bool IsInsertLoaded(const std::string& /*adunitId*/) { return true; }
    virtual void LoadAds() {}
    virtual std::string GetLoadedMedia(AdType /*type*/) { return "none"; }
    void OnPause() {}
    void OnResume() {}

    bool IsActive(std::string_view logicPoint);
    bool IsActive(const std::vector<std::string>& logicPoints);
    ShowResult GetResult(std::string_view logicPoint);
    bool TrackLogicPoint(std::string_view logicPoint);
    bool TrackLogicPoint(const std::vector<std::string>& logicPoints);
    bool HasLogicalPointBits(std::string_view logicPoint) const;
    bool ShowAds(std::string_view logicPoint, std::function<void()> onComplete = {});
    bool ShowAds(std::function<void()> onComplete, const std::vector<std::string>& logicPoints);

    void TagPurchase();
    void UnTagPurchase();
    bool RemovedPopAds() const { return m_removedPopAds; }
    bool Initialized() const { return m_initialized; }
    void ExtendInsertAdPlayTime() { AdsPlaySetting::ExtendInsertAdPlayTime(); }

    static void AddTimerAction(AdsTimeAction timerAction);
    static void Update();
    static std::size_t TimerActionCount() { return s_timeActions.size(); }
    // Drops the timed actions (tests start many runs in one process).
    static void ResetTimerActions() { s_timeActions.clear(); }

private:
    void ConsumeTracking(const std::string& point);
    void OnInsertShown(const std::string& point, double revenue, const std::string& media,
                       const std::function<void()>& onComplete);
    void OnVideoShown(const std::string& point, double revenue, const std::string& media,
                      const std::function<void()>& onComplete);
    void StartWatchCountDown(AdLogicUnit& unit);

    bool m_removedPopAds = false;
    bool m_initialized = false;
    std::vector<std::string> m_tracked;
    float m_lastTrackTime = -1.0f;
    std::string m_lastTrackPoint;
    // Completions of shows whose adapter went away (a test's reset) must not reach a new one.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    static inline std::vector<AdsTimeAction> s_timeActions;
};

// The placeholder ad window's entry for a run without an ad service: it only logs and completes.
class UIMockAds {
public:
    static void Show(std::string_view msg, std::function<void()> onComplete = {});
};
