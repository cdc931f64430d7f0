#pragma once
// The piggy bank's upgrade offer: the bank now and at the next level (capacity and picture), the
// money saved, and the product's price beside its price before the discount. Its buy button buys
// the bank; shown by the bank window while a next level exists.

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UIPiggyBuy final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIPiggyBuy";
    // The before-discount price is shown for this discount.
    static constexpr float kShownDiscount = 0.5f;

    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    engine::Image* m_midPic = nullptr;
    engine::Image* m_tipPic = nullptr;
    engine::Text* m_nowCount = nullptr;
    engine::Text* m_nextCount = nullptr;
    engine::Text* m_nextLevelCount = nullptr;
    engine::Text* m_currentCount = nullptr;
    engine::Text* m_buyText = nullptr;
    engine::Text* m_normalCost = nullptr;
};
