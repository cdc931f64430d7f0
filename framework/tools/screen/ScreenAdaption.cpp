#include "framework/tools/screen/ScreenAdaption.h"

#include <fmt/format.h>

#include "engine/render/FrameChanges.h"
#include "engine/sdk/AndroidBridge.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/logging/GameDebug.h"

namespace {
std::unique_ptr<ScreenAdaption>& Slot() {
    static std::unique_ptr<ScreenAdaption> slot;
    return slot;
}

// A window's screen is its drawable size, which changes when the window is resized: from the
// first Init on, each new size refreshes the screen as RefreshScreen does, so every adaptation
// component lays its object out for the new size in the same frame.
void FollowScreenSize() {
    static const auto listener = engine::FrameChanges::screenSizeChanged().AddListener([] {
        if (Slot() && Slot()->GameScreen()) Slot()->RefreshScreen();
    });
    (void)listener;
}

// The safe area's offset along the design's short side: x for a landscape design, else y.
float SafeAreaOffset() {
    const ScreenAdaption* adaption = ScreenAdaption::Instance();
    const engine::Rect safe = engine::Screen::safeArea();
    return adaption->GameWidth > adaption->GameHeight ? safe.x : safe.y;
}
}  // namespace

int ScreenAdaption::PlatformScreen::GetWidth() { return engine::Screen::width(); }
int ScreenAdaption::PlatformScreen::GetHeight() { return engine::Screen::height(); }

float ScreenAdaption::DefaultScreen::GetFringeSize() {
    const float size = SafeAreaOffset();
    Instance()->SetFringeSize(size);
    return size;
}

float ScreenAdaption::AndroidScreen::GetFringeSize() {
    float size = SafeAreaOffset();
    Instance()->SetFringeSize(size);
    if (size == 0.0f) {
        // The bridge stand-in gives no results of static calls, so the measured size is read from
        // the class's static field "FringeSize"; a bridge error goes to the caller.
        engine::AndroidJavaClass fringe(kFringeClass);
        if (auto activity = engine::AndroidBridge::CurrentActivity()) fringe.CallStatic("Init", *activity);
        fringe.CallStatic("GetFringeSize");
        size = ParseFloat(fringe.GetStaticString("FringeSize")).value_or(0.0f);
        Instance()->SetFringeSize(size);
    }
    return Instance()->FringeSize();
}

float ScreenAdaption::IOSScreen::GetFringeSize() {
    ScreenAdaption* adaption = Instance();
    const float offset = engine::Screen::safeArea().x;
    if (offset > 0.0f) {
        adaption->SetFringeSize(offset);
    } else {
        const bool landscape = adaption->GameWidth > adaption->GameHeight;
        const bool notched = landscape ? adaption->Aspect >= 2.0f : adaption->Aspect <= 0.5f;
        if (notched) adaption->SetFringeSize(kNotchSize);
    }
    return adaption->FringeSize();
}

ScreenAdaption::ScreenAdaption() : lastOrientation(engine::Screen::orientation()) {}

ScreenAdaption* ScreenAdaption::Instance() {
    if (!Slot()) Slot().reset(new ScreenAdaption());
    return Slot().get();
}

void ScreenAdaption::Reset() { Slot().reset(); }

void ScreenAdaption::MeasureAspect() {
    const int width = m_gameScreen ? m_gameScreen->GetWidth() : engine::Screen::width();
    const int height = m_gameScreen ? m_gameScreen->GetHeight() : engine::Screen::height();
    // A screen that reports no height has no aspect yet.
    Aspect = height > 0 ? float(width) / float(height) : 0.0f;
}

void ScreenAdaption::Init(float width, float height, std::unique_ptr<PlatformScreen> screen) {
    GameWidth = width;
    GameHeight = height;
    DefaultAspect = height != 0.0f ? width / height : 0.0f;
    // This program runs on a desktop, whose screen is the default one.
    m_gameScreen = screen ? std::move(screen) : std::make_unique<DefaultScreen>();
    GameDebug::Log("Adaptation", fmt::format("GameScreen.GetWidth():{0};GameScreen.GetHeight():{1}",
                                             m_gameScreen->GetWidth(), m_gameScreen->GetHeight()));
    MeasureAspect();
    m_fringeSize = m_gameScreen->GetFringeSize();
    GameDebug::Log("TestFringe", "FringeSize = " + FormatFloat(m_fringeSize));
    FollowScreenSize();
}

void ScreenAdaption::RefreshScreen() {
    MeasureAspect();
    if (onScreenSizeChange.listenerCount() > 0) onScreenSizeChange.Invoke();
}

void ScreenAdaption::OnUpdate() {
    const engine::ScreenOrientation now = engine::Screen::orientation();
    if (now == lastOrientation) return;
    lastOrientation = now;
    MeasureAspect();
    onScreenSizeChange.Invoke();
}
