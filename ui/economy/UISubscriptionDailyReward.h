#pragma once
// The subscriber's daily reward box: a gift box flies in from the glowing icon, idles, and
// opens on a press, which pays the day's reward and shows the reward window. The first press
// locks the window's events, and the reward is paid only while it is still due today, so a
// second press while the box opens pays nothing more. Its look comes from its template in
// "ui/ui_common".

#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "presentation/windows/UIWindowManager.h"

class EffectBase;

class UISubscriptionDailyReward final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UISubscriptionDailyReward";
    static constexpr const char* kBoxSprite = "c_room_progress_gift3";
    static constexpr const char* kBoxEmptySprite = "c_room_progress_gift3_empty";
    // When, after the press, the box opens and when the reward is paid.
    static constexpr float kOpenTime = 0.67f;
    static constexpr float kPayTime = 0.79f;
    // The wait before the box flies in.
    static constexpr float kFlyDelay = 0.5f;

    // Plays the opening and pays the reward once; later presses do nothing.
    void OnClickGetReward();
    // The box's opening moment and the payment, as the opening animation calls them.
    void OpenBox();
    void PayReward();

    engine::Button* getRewardButton() const { return buttonGetReward.get(); }
    engine::Image* rewardBox() const { return imageRewardBox.get(); }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnHideOver() override;

private:
    void PlayClip(const char* clip);

    engine::Ref<engine::Button> buttonGetReward;
    engine::Ref<engine::Image> imageRewardBox;
    engine::Ref<engine::Animation> boxClips;
    engine::Ref<engine::Transform> boxTarget;
    engine::Ref<engine::Transform> imageIcon;
    std::shared_ptr<EffectBase> glow;
    bool pressed = false;
    bool paidThisPress = false;
};
