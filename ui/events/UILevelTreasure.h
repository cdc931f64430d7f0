#pragma once
// The level treasure window: the three treasures of the week's stage count on a bar that fills to
// the treasures reached. Its template ships in "ui/ui_hud". The close buttons and the back key
// close it; "GetBtn" takes nothing, as the treasures are handed out when their window ends.

#include <array>

#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

class UILevelTreasure final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UILevelTreasure";
    // The bar's width for 0, 1, 2 and 3 treasures reached.
    static constexpr std::array<float, 4> progressHolder{0.0f, 238.0f, 480.0f, 754.0f};

    static UILevelTreasure* Prepare();

    // Sets the bar "Progress" to the width of the treasures reached; returns that width.
    float RefreshProgressWidth();
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    engine::Ref<engine::Button> getBtn, closeBtn, underBtn;
    std::array<engine::Ref<engine::Button>, 3> blockBtns;
    engine::Ref<engine::RectTransform> progress;
};
