#pragma once
// The step wheel of the out-of-steps offer: eight sectors, a weighted draw (the first sector for
// sure on every tenth spin), a spin that stops on the drawn sector, then either a result with
// extra steps handed to the match controller, which resumes play, or a diamond result granted
// through the reward flow, after which the offer opens again. No cancel: the wheel closes only
// through its result.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/settings/records/RewardRecords.h"
#include "home/AnimationSpeed.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Text;
}

class UIAddStepDraw final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIAddStepDraw";
    static constexpr int maxCount = 10;
    static constexpr int kSectors = 8;

    // Whether the wheel can run: a window manager holds it and both sector tables hold eight
    // entries (logged once when they do not).
    static bool Available();
    // Opens the wheel for an ad spin or a diamond spin.
    static void Open(bool adsMode);

    // Sector angles in degrees: sector i at 45 x i, folded into -180..180.
    static std::array<int, kSectors> InitWheelTransAngleArr();
    // The spin angle that brings sector `index` to rest: 720 for sector 0 down to 405 for 7.
    static float SpinAngle(int index);
    // The weighted draw over a table: the index of the entry taken, -1 when no weight is positive.
    static int GetRandomReward(const std::vector<RandomCommonReward>& table);
    // The draw of this spin: the guaranteed first sector at the tenth spin (the count is reset),
    // else a weighted draw from the ad table or the diamond table.
    static int DrawIndex(bool adsMode);

    bool adsMode = false;
    int AngleIndex() const { return angleIndex; }
    const std::vector<CommonReward>& Reward() const { return m_reward; }
    bool Spinning() const { return m_spinning; }

    void Draw();
    void OnDrawEnd();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnHideOver() override;

private:
    std::vector<CommonReward> m_reward;
    int angleIndex = 0;
    std::array<int, kSectors> angleArr = InitWheelTransAngleArr();
    float m_endAngle = 0.0f;
    bool m_addStep = false;
    bool m_spinning = false;
    engine::Ref<engine::Text> m_remainTip;
    engine::Ref<AnimationSpeed> animSpeed;
    std::function<void()> m_onHidden;
};
