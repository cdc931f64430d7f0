// A window's screen is its drawable size: the game is drawn at the pixels the window shows, and a
// mouse press at a window position reaches the control drawn there.

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/SdlWindowBackend.h"

namespace ui_test {
namespace {

class WindowScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // SDL's own off-screen video driver: a real SDL window without a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SdlWindowOptions options;
        options.software = true;
        options.windowScale = 0.25f;
        Log::SetSink([](LogLevel, const std::string&) {});
        window = SdlWindowBackend::Create(options);
        Log::SetSink({});
        if (!window) GTEST_SKIP() << "SDL cannot make an off-screen window here";
        RenderSystem::SetBackend(window.get());
        Input::Reset();
        Input::Install();
        EventSystem::Install();
    }
    void TearDown() override {
        RenderSystem::SetBackend(nullptr);
        window.reset();
        Input::Reset();
        UiTest::TearDown();
    }
    void PushButton(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.windowID = window->windowId();
        ev.button.which = 0;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.x = x;
        ev.button.y = y;
        SDL_PushEvent(&ev);
    }

    std::unique_ptr<SdlWindowBackend> window;
};

TEST_F(WindowScreenTest, TheGameIsDrawnAtTheWindowSizeAndAClickAtAWindowPixelHitsWhatIsDrawnThere) {
    // A window of a quarter of the 1080 x 1920 design: the screen is 270 x 480 pixels.
    ASSERT_EQ(window->width(), 270);
    ASSERT_EQ(window->height(), 480);
    EXPECT_EQ(Screen::width(), 270);

    // A button in the upper right quarter of the 1080 x 1920 canvas.
    Image* box = Box("button", {270, 480}, {200, 200}, Color(1, 0, 0, 1));
    auto* button = box->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    RenderSystem::InstallFrameHook();
    Engine::Step(1.0f / 60.0f);
    // Its centre is at window pixel (202, 120): three quarters across, a quarter down.
    EXPECT_EQ(pixel::ToStraight(window->lastFrame()->At(202, 120)), 0xFFFF0000u);
    EXPECT_NE(pixel::ToStraight(window->lastFrame()->At(67, 360)), 0xFFFF0000u);

    // A press and a release at a window pixel, each in a frame of its own, as the program's loop
    // reads them.
    const auto click = [&](int x, int y) {
        for (const Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}, Uint32{0}}) {
            if (type) PushButton(type, x, y);
            SdlInput::Poll(window->width(), window->height());
            Engine::Step(1.0f / 60.0f);
        }
    };
    click(67, 360);
    EXPECT_EQ(clicks, 0);
    click(202, 120);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ui_test
