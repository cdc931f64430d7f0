/*
 * Counts the rewarded ads a beginner has watched and grants one reward set on the third.
 * DetectActive opens or closes the offer from the module switch, the reached stage and the stored
 * progress; OnAdsComplete hands a finished ad to TrySendReward and then logs the resulting
 * progress. The progress is read from DB at each use and outlives the object, while m_isActive is
 * only as fresh as the last DetectActive or grant.
 */
#include "economy/offers/BeginnerAdsGiftManager.h"

#include "economy/GameRewardManager.h"
#include "economy/offers/OnceMark.h"
#include "framework/data/DB.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "services/Analytics.h"
#include "framework/kernel/GameSingleton.h"
#include "player/LocalUser.h"

namespace {

// A current user must be set before anything here asks for the stage, since the pointer is used
// directly.
int ReachedStage() { return LocalUser::Current()->AvailabeStage; }
const HollowtopSettingData& Settings() { return HollowtopSettingData::InstanceOrDefault(); }

}  // namespace

BeginnerAdsGiftManager::BeginnerAdsGiftManager() {
    if (!s_instance) s_instance = this;
    CreationLog::Record(kClassName);
}

BeginnerAdsGiftManager::~BeginnerAdsGiftManager() {
    // Only the registered instance clears the pointer, so destroying a later one leaves the first
    // reachable.
    if (s_instance == this) s_instance = nullptr;
}

void BeginnerAdsGiftManager::DetectActive() {
    const int stage = ReachedStage();
    m_isActive = ModuleSwitch::InstanceOrDefault().BeginnerAdsGift.IsActive() &&
                 stage >= Settings().OpenBeginnerAdsGiftLevel && stage <= Settings().CloseBeginnerAdsGiftLevel &&
                 CurProgress() < kAdsNeeded;
}

int BeginnerAdsGiftManager::CurProgress() { return DB::GetInt(kProgressKey, 0); }

void BeginnerAdsGiftManager::CurProgress(int value) { DB::SetInt(kProgressKey, value); }

// Gives 0 on the closing stage and a negative number beyond it.
int BeginnerAdsGiftManager::GetDeltaStage() { return Settings().CloseBeginnerAdsGiftLevel - ReachedStage(); }

bool BeginnerAdsGiftManager::TrySendReward() {
    const int progress = CurProgress();
    // Two presses before the first ad answers bring two answers: the gift is granted when the
    // progress first reaches 3, and every later answer is ignored, so it is never granted twice.
    if (progress >= kAdsNeeded) {
        GameDebug::Log(kClassName, "an ad answer after the gift was granted is ignored");
        return false;
    }
    const int next = progress + 1;
    // Stored progress 0 becomes 1 and 1 becomes 2 with a plain save; only 2, whose next value is
    // 3, goes on to the grant.
    if (next != kAdsNeeded) {
        CurProgress(next);
        return false;
    }
    // The progress that marks the gift granted and the grant itself commit together, with the
    // item and countdown saves the grant raised, so a kill between them neither repeats nor drops
    // the gift.
    offers::GrantWithMark(
        kClassName, [] { Accept(BeginnerAdsGiftConfig::InstanceOrDefault().commonRewards, kRewardSource); },
        [next] { CurProgress(next); });
    // Without a builder only the window is skipped: the offer still closes and the call still
    // returns true.
    if (GameRewardManager* builder = GameRewardManager::Instance()) builder->Show(UIWindowManager::WindowMode::Pop);
    m_isActive = false;
    return true;
}

bool BeginnerAdsGiftManager::OnAdsComplete() {
    const bool granted = TrySendReward();
    // Each answer counts towards the day's ads, including one that TrySendReward ignored because
    // the gift was already granted.
    LocalUser::AdsCountToday(LocalUser::AdsCountToday() + 1);
    // The progress is read again after TrySendReward has stored it, so the first ad logs "watch1"
    // and not "watch0".
    const std::string design = "NewcommerAdsGift:watch" + std::to_string(CurProgress());
    GA::LogEvent(design);
    FireBaseDimension::LogEvent("NewcommerAdsGift_watch" + std::to_string(CurProgress()));
    GameDebug::Log("AnalyticsLog", design);
    return granted;
}

// The stage number is part of the key, so each stage is remembered separately, stage 12 under
// "PopedInStage12"; an absent key reads as not yet popped.
bool BeginnerAdsGiftManager::PopedInStage(int stage) { return DB::GetInt("PopedInStage" + std::to_string(stage), 0) == 1; }

void BeginnerAdsGiftManager::SetPopedInStage(int stage) { DB::SetInt("PopedInStage" + std::to_string(stage), 1); }

bool BeginnerAdsGiftManager::IsRedAlert() { return ReachedStage() > 11; }

engine::OrderedJson BeginnerAdsGiftManager::State() const {
    engine::OrderedJson state;
    state["active"] = m_isActive;
    state["progress"] = CurProgress();
    state["deltaStage"] = GetDeltaStage();
    state["redAlert"] = IsRedAlert();
    state["needPop"] = NeedPop();
    return state;
}

bool BeginnerAdsGiftManager::NeedPop() const {
    if (!m_isActive) return false;
    const int stage = ReachedStage();
    // Stage 12 is fixed while the other two come from the settings. It matters only while the
    // offer is active, because an inactive one has already returned above.
    const bool popStage =
        stage == 12 || stage == Settings().OpenBeginnerAdsGiftLevel || stage == Settings().CloseBeginnerAdsGiftLevel;
    // This only asks and marks nothing: until SetPopedInStage is called for the stage, the answer
    // stays true.
    return popStage && !PopedInStage(stage);
}
