/*
 * Runs the daily gift window from its creation to the payout. Prepare makes the window and
 * registers how it is popped by name, and OnCreate binds the template's objects once. Each show
 * draws a new booster into m_randomItem, which both the picture and the later grant rely on. A tap
 * on the ad button hands that booster to the ad callback, and the gift is paid only from there,
 * whether or not the window still exists.
 */
#include "ui/events/UIDailyReward.h"

#include <utility>

#include "board/GameUitil.h"
#include "economy/GameRewardManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "events/dailyreward/DailyAdsReward.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/HudLink.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindows.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "ui/level/LevelWindowSupport.h"

// Returns null when there is no window manager or the template is not loaded, and then registers
// no opener. The opener looks the window up by name on each call instead of keeping the pointer,
// so it does nothing if the window cannot be found.
UIDailyReward* UIDailyReward::Prepare() {
    if (!UIWindowManager::Instance() || !LevelWindowSupport::HasTemplate(kClassName)) return nullptr;
    UIDailyReward* window = UIWindowManager::Create<UIDailyReward>();
    UIWindows::RegisterOpener(kClassName, [] {
        UIWindowManager* manager = UIWindowManager::Instance();
        if (UIWindowManager::UIWindow* w = manager ? manager->TryGetWindow(kClassName) : nullptr)
            UIWindowManager::Pop<UIWindowManager::UIWindow>(w);
    });
    return window;
}

void UIDailyReward::OnCreate() {
    adsBtn = GetChildComponent<engine::Button>("CollectBtn");
    closeBtn = GetChildComponent<engine::Button>("AbandonBtn");
    rewardImg = GetChildComponent<engine::Image>("Gift1");
    if (engine::Transform* effect = AppExtensions::FindTransform(transform(), kEffect)) m_effect = effect->gameObject();
    if (!adsBtn || !closeBtn || !rewardImg || !m_effect)
        LogError("the template lacks \"CollectBtn\", \"AbandonBtn\", \"Gift1\" or \"Effect_UIStage_AdsBtn\"");
    // The window's fixed labels, in the player's language.
    for (const auto& [path, key] : {std::pair{"Board/Title", "UIDailyReward_Title"}, std::pair{"Board/Tip", "UIDailyReward_Tip"},
                                    std::pair{"Board/CollectBtn/Label", "UIDailyReward_Watch"},
                                    std::pair{"Board/AbandonBtn/Label", "UIDailyReward_NoThanks"}}) {
        // A missing label is only logged, so the other labels still get their text.
        engine::Transform* t = transform()->Find(path);
        if (engine::Text* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr)
            label->text = LocalizationManager::GetLocalizationStr(key);
        else
            LogError(std::string("the template has no label ") + path);
    }
    if (adsBtn) AddClickEvent(adsBtn.get(), [this] { OnClickAds(); });
    if (closeBtn) AddClickEvent(closeBtn.get(), [this] { OnBackKey(); });
}

void UIDailyReward::OnPreShow() {
    // The draw must come before the picture is set, since the sprite is chosen from m_randomItem.
    m_randomItem = DailyAdsReward::DrawBooster();
    if (engine::Image* image = rewardImg.get()) AppExtensions::SetSprite(image, GameUitil::GetPurchasedItemImg(m_randomItem));
    AdsAdapter& ads = WrenfoldPlugin::Ads();
    ads.TrackLogicPoint(std::vector<std::string>{DailyAdsReward::kPlacement});
    (void)ads.IsActive(DailyAdsReward::kPlacement);
    DailyAdsReward::OnShown(LocalUser::Current()->AvailabeStage);
    if (engine::GameObject* effect = m_effect.get()) effect->SetActive(true);
}

void UIDailyReward::OnPreHide() {
    if (engine::GameObject* effect = m_effect.get()) effect->SetActive(false);
}

void UIDailyReward::OnClickAds() {
    if (!LocalUser::Current()->IsNeedWatchAds()) return;
    // m_alive holds the only lasting strong reference, so lock() fails once the window is
    // destroyed and the callback never touches a dead object.
    std::weak_ptr<UIDailyReward*> alive = m_alive;
    // Copied at the tap because the next show overwrites m_randomItem: if booster A was on screen
    // at the tap and B is drawn before the video ends, A is still granted.
    const GameItem booster = m_randomItem;
    WrenfoldPlugin::Ads().ShowAds(DailyAdsReward::kPlacement, [alive, booster] {
        if (auto self = alive.lock()) {
            (*self)->OnAdsComplete(booster);
            return;
        }
        // The window is gone; the watched video still earns its gift.
        if (DailyAdsReward::Grant(booster)) HudLink::RefreshData();
    });
}

// When Grant returns false, neither the reward window nor the HUD refresh follows.
void UIDailyReward::OnAdsComplete(GameItem booster) {
    if (!DailyAdsReward::Grant(booster)) return;
    // The reward window takes this window's place.
    if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Show(UIWindowManager::WindowMode::Pop);
    // Runs even without a reward manager, so the HUD still picks up the granted gift.
    HudLink::RefreshData();
}

void UIDailyReward::OnBackKey() { UIWindowManager::ClosePop(); }
