#pragma once
// The beginner ad gift: between two reached stages a new player watches three rewarded ads, one
// at a time, and the third grants the configured reward set (BeginnerAdsGiftConfig). Progress is
// stored at once under "BeginnerAdsProgress" (0 to 3, 3 meaning granted), so a restart keeps it.
// Activity is recomputed on every map entry. Main thread only.

#include <string>

#include "engine/json/Json.h"

class BeginnerAdsGiftManager {
public:
    static constexpr const char* kClassName = "BeginnerAdsGiftManager";
    static constexpr const char* kProgressKey = "BeginnerAdsProgress";
    // The ad placement of the offer.
    static constexpr const char* kAdPlacement = "BeginnerAdsGift";
    static constexpr const char* kRewardSource = "BeginnerAdsGift";
    static constexpr int kAdsNeeded = 3;

    // The first construction becomes Instance; a later one leaves it in place.
    BeginnerAdsGiftManager();
    ~BeginnerAdsGiftManager();
    BeginnerAdsGiftManager(const BeginnerAdsGiftManager&) = delete;
    BeginnerAdsGiftManager& operator=(const BeginnerAdsGiftManager&) = delete;
    static BeginnerAdsGiftManager* Instance() { return s_instance; }

    bool m_isActive = false;

    bool IsActive() const { return m_isActive; }
    // Active while the feature's switch is on, the reached stage lies in the opening range (both
    // ends included) and the gift has not been granted.
    void DetectActive();
    static int CurProgress();
    static void CurProgress(int value);
    // The stages left to the last opening stage.
    static int GetDeltaStage();
    // Counts one watched ad; true when it completed the gift, which is then granted and shown.
    // An answer that arrives once the gift is complete changes nothing.
    bool TrySendReward();
    // What a rewarded ad of the offer watched to the end does besides the locks' animation:
    // the ad counted, the day's ad count and the analytics; true when it completed the gift.
    bool OnAdsComplete();
    static bool PopedInStage(int stage);
    static void SetPopedInStage(int stage);
    // The red look, from reached stage 12 on.
    static bool IsRedAlert();
    // The automatic pop rule (no pop-up queue asks it).
    bool NeedPop() const;
    // The offer's state for tools and tests: activity, progress, look and pop rule.
    engine::OrderedJson State() const;

private:
    static inline BeginnerAdsGiftManager* s_instance = nullptr;
};
