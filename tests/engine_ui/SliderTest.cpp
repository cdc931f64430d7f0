// The slider: its value drives the fill of its image, clamped to 0..1, and a copy fills its own
// copied image. The fill is probed in rendered frames.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/Slider.h"
#include "tests/engine_ui/UiFixture.h"

namespace ui_test {
namespace {

constexpr std::uint32_t kOpaqueGreen = 0xFF00FF00u;

std::shared_ptr<Sprite> SolidSprite(std::uint32_t argb) {
    auto tex = Texture2D::Create(16, 16);
    tex->pixels().Fill(pixel::FromStraight(argb >> 24, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255));
    return Sprite::Create(tex, Rect(0, 0, 16, 16));
}

class SliderTest : public UiTest {
protected:
    // A bar 800 canvas units wide (400 pixels) across the screen's middle, filled from the left.
    Slider* MakeBar() {
        GameObject* bar = Node("Slider", {0, 0}, {800, 60});
        fill = Box("Fill", {0, 0}, {800, 60}, Color::white(), bar->transform());
        fill->sprite = SolidSprite(kOpaqueGreen);
        auto* slider = bar->AddComponent<Slider>();
        slider->SetFillRect(fill);
        return slider;
    }
    // Whether the pixel at `fraction` of the bar's width (from its left end) is filled.
    bool FilledAt(float fraction) {
        RenderSystem::RenderFrame();
        const int left = kW / 2 - 200;
        return Probe(left + static_cast<int>(400 * fraction), kH / 2) == kOpaqueGreen;
    }
    Image* fill = nullptr;
};

TEST_F(SliderTest, TheValueMovesTheFillAndIsClampedToZeroToOne) {
    Slider* slider = MakeBar();
    EXPECT_EQ(fill->type, ImageType::Filled);
    struct Case {
        float set, read;
    };
    const Case cases[] = {{0.6f, 0.6f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {-0.3f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.read) << c.set;
        EXPECT_FLOAT_EQ(fill->fillAmount, c.read) << c.set;
    }
    slider->SetValue(0.6f);
    EXPECT_TRUE(FilledAt(0.1f));
    EXPECT_TRUE(FilledAt(0.55f));
    EXPECT_FALSE(FilledAt(0.65f));
    EXPECT_FALSE(FilledAt(0.95f));
}

TEST_F(SliderTest, OnlyAChangedValueNotifiesAndTheQuietFormNever) {
    Slider* slider = MakeBar();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&heard](float v) { heard.push_back(v); });
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    slider->SetValueWithoutNotify(0.5f);
    slider->SetValue(2.0f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
}

TEST_F(SliderTest, ACopyFillsItsOwnImage) {
    Slider* slider = MakeBar();
    slider->SetValue(0.3f);
    GameObject* copy = GameObject::Instantiate(slider->gameObject(), canvasObject->transform());
    auto* copied = copy->GetComponent<Slider>();
    ASSERT_TRUE(copied && copied->fillRect);
    EXPECT_NE(copied->fillRect.get(), fill);
    copied->SetValue(0.9f);
    EXPECT_FLOAT_EQ(copied->fillRect->fillAmount, 0.9f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
}

}  // namespace
}  // namespace ui_test
