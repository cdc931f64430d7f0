#pragma once
// Screen adaptation: the game is laid out for one design size. ScreenAdaption records it,
// measures the real screen (its aspect and the height of a notch at its edge) through a platform
// screen, and tells its listeners when the screen changes. The Adaptation components
// (ScreenAdaptionComponents.h) fit cameras, canvases, scaled objects, backgrounds and panels to
// the current aspect when they are told.

#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "engine/render/RenderSystem.h"

class ScreenAdaption {
public:
    // The platform's screen: its size in pixels and its notch size.
    class PlatformScreen {
    public:
        virtual ~PlatformScreen() = default;
        virtual int GetWidth();
        virtual int GetHeight();
        virtual float GetFringeSize() = 0;
    };
    // Desktop: the engine's safe area's x offset for a landscape design, else its y offset.
    class DefaultScreen : public PlatformScreen {
    public:
        float GetFringeSize() override;
    };
    // Android: as the default; when that is 0, the maker's Android class measures the fringe.
    class AndroidScreen : public PlatformScreen {
    public:
        static constexpr const char* kFringeClass = "com.wrenfold.fringe.FringeManager";
        float GetFringeSize() override;
    };
    // iOS: the safe area's x offset when above 0; else 115 pixels on a screen tall enough to have
    // a notch; else the size stays as it was.
    class IOSScreen : public PlatformScreen {
    public:
        static constexpr float kNotchSize = 115.0f;
        float GetFringeSize() override;
    };

    // The one instance, made on first use with the design size 1080 x 1920.
    static ScreenAdaption* Instance();

    // Sets the design size and the platform screen (this platform's when null), then measures the
    // screen's aspect and fringe. A fringe measurement that throws leaves Init by the exception.
    void Init(float width, float height, std::unique_ptr<PlatformScreen> screen = nullptr);
    // Measures the aspect again and tells every listener once.
    void RefreshScreen();
    // When the orientation changed since the last look: measures the aspect and tells the listeners.
    void OnUpdate();

    engine::Event<>::ListenerId AddListener(std::function<void()> action) {
        return onScreenSizeChange.AddListener(std::move(action));
    }
    void RemoveListener(engine::Event<>::ListenerId id) { onScreenSizeChange.RemoveListener(id); }

    float FringeSize() const { return m_fringeSize; }
    void SetFringeSize(float size) { m_fringeSize = size; }
    PlatformScreen* GameScreen() const { return m_gameScreen.get(); }
    void SetGameScreen(std::unique_ptr<PlatformScreen> screen) { m_gameScreen = std::move(screen); }

    // The design size and its aspect (0 until Init), and the screen's aspect (0 until measured).
    float GameWidth = 1080.0f;
    float GameHeight = 1920.0f;
    float DefaultAspect = 0.0f;
    float Aspect = 0.0f;
    engine::Event<> onScreenSizeChange;
    engine::ScreenOrientation lastOrientation = engine::ScreenOrientation::Portrait;

    // A fresh instance (tests).
    static void Reset();

private:
    ScreenAdaption();
    void MeasureAspect();

    float m_fringeSize = 0.0f;
    std::unique_ptr<PlatformScreen> m_gameScreen;
};
