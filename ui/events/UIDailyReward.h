#pragma once
// The daily ad gift window: 50 money, an extra heart and a booster drawn as the window shows,
// for one rewarded video ("CollectBtn"); "AbandonBtn" closes it without the gift. The map pops it
// (DailyAdsReward::Due) and the developer panel can. Its template ships in "ui/ui_hud", which the
// map always loads.

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/settings/records/GameEnums.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class UIDailyReward final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIDailyReward";
    static constexpr const char* kEffect = "Effect_UIStage_AdsBtn";

    // Makes the window once its template is loaded, so the map's pop-up finds it by name.
    static UIDailyReward* Prepare();

    // Shows the video; the gift is granted when it completes.
    void OnClickAds();
    void OnBackKey() override;

    // The booster drawn at the last show.
    GameItem RandomItem() const { return m_randomItem; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnPreHide() override;

private:
    void OnAdsComplete(GameItem booster);

    engine::Ref<engine::Button> adsBtn, closeBtn;
    engine::Ref<engine::Image> rewardImg;
    engine::Ref<engine::GameObject> m_effect;
    GameItem m_randomItem = GameItem::ItemPreGame_Rainbow;
    // Lets an ad answer that arrives after the window is gone still grant the gift it was for.
    std::shared_ptr<UIDailyReward*> m_alive = std::make_shared<UIDailyReward*>(this);
};
