// The UI's part in telling a frame that looks like the last one: every change of what a canvas
// shows draws the next frame, and a frame with nothing changed is not drawn.

#include <functional>
#include <vector>

#include "UiFixture.h"
#include "engine/render/FrameChanges.h"

namespace ui_test {
namespace {

using UiFrameChangeTest = UiTest;

TEST_F(UiFrameChangeTest, EveryChangeOfACanvasDrawsTheNextFrame) {
    Image* panel = Box("panel", {0, 0}, {600, 400}, Color(0, 0, 1, 1));
    Image* bar = Box("bar", {0, -300}, {400, 60}, Color(1, 1, 0, 1));
    bar->type = ImageType::Filled;
    bar->fillAmount = 1.0f;
    GameObject* label = Node("label", {0, 300}, {600, 100});
    auto* text = label->AddComponent<Text>();
    text->text = "Level 1";
    text->fontSize = 40;
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    // A strip wider than the panel: a mask on the panel cuts its ends off.
    Box("strip", {0, 0}, {900, 50}, Color(1, 1, 1, 1), panel->transform());

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"text", [&] { text->text = "Level 2"; }},
        {"text colour", [&] { text->color = Color(1, 0, 0, 1); }},
        {"font size", [&] { text->fontSize = 44; }},
        {"image colour", [&] { panel->color = Color(0, 1, 0, 1); }},
        {"fill", [&] { bar->fillAmount = 0.5f; }},
        {"moved", [&] { static_cast<RectTransform*>(panel->transform())->anchoredPosition = {10, 0}; }},
        {"resized", [&] { static_cast<RectTransform*>(panel->transform())->sizeDelta = {500, 400}; }},
        {"group alpha", [&] { group->alpha = 0.5f; }},
        {"hidden", [&] { label->SetActive(false); }},
        {"clipped", [&] { panel->gameObject()->AddComponent<RectMask2D>(); }},
    };
    RenderSystem::InstallFrameHook();
    const auto frame = [] { Engine::Step(1.0f / 60.0f); };
    frame();
    for (const Case& c : cases) {
        frame();
        const auto before = FrameChanges::framesDrawn();
        frame();
        EXPECT_EQ(FrameChanges::framesDrawn(), before) << "idle frame before " << c.what;
        c.change();
        frame();
        EXPECT_EQ(FrameChanges::framesDrawn(), before + 1) << c.what;
    }
    // What the last drawn frame shows is what the canvas holds now.
    const std::uint32_t centre = Probe(kW / 2, kH / 2 - 50);
    EXPECT_GT((centre >> 8) & 0xFFu, 0x40u) << std::hex << centre;
    EXPECT_LT(centre & 0xFFu, 0x10u) << std::hex << centre;
}

}  // namespace
}  // namespace ui_test
