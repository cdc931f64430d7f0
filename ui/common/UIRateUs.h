#pragma once
// The rating request after a level: a first board of one to five stars, then (after five stars)
// a board that sends the player to the store's rating page, with a money gift when that switch
// is on. What the player did is kept in "RatedUser", "RateStar" and "FirstRateStage", which the
// request rule reads back.

#include <array>

#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Animation;
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class UIRateUs final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIRateUs";
    static constexpr int kGoldRateMoney = 300;
    // The first board's close button shows this long after the window opened (real seconds).
    static constexpr float kCloseDelay = 3.0f;

    void OnClickStar(int index);
    void OnFirstClickRate();
    void OnSecondClickRate();
    void OnThirdClickRate();
    void InitStar();

    int CurrentStar() const { return m_currentStar; }
    bool ClickedStar() const { return m_clickedStar; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnUpdate() override;

private:
    static void OpenRatingPage();
    static void ShowBoard(engine::Transform* board, bool on);

    engine::Button* closeBtn1 = nullptr;
    engine::Button* closeBtn2 = nullptr;
    engine::Button* closeBtn3 = nullptr;
    engine::Button* rateBtn1 = nullptr;
    engine::Button* rateBtn2 = nullptr;
    engine::Button* rateBtn3 = nullptr;
    engine::Text* rateText1 = nullptr;
    std::array<engine::Button*, 5> starBtns{};
    std::array<engine::Button*, 5> starBgs{};
    std::array<engine::Image*, 5> starImgs{};
    engine::Ref<engine::Transform> firstBoard;
    engine::Ref<engine::Transform> secondBoard;
    engine::Ref<engine::Transform> thirdBoard;
    engine::Ref<engine::Animation> m_firstIdleAnim;
    engine::Ref<engine::Transform> m_hand;
    int m_currentStar = 0;
    bool m_clickedStar = false;
    float m_time = 0.0f;
    bool m_countDown = false;
    engine::Ref<engine::Transform> effect;
};
