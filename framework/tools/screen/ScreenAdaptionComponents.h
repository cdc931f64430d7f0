#pragma once
// Components that fit one kind of scene object to the screen's aspect. Each subscribes to
// ScreenAdaption when it is made, applies its rule at once and again at every screen change, and
// unsubscribes when it is destroyed. While the screen's aspect is not measured yet (0) the rules
// that divide by it leave their object alone.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Canvas;
class CanvasScaler;
class RectTransform;
class SpriteRenderer;
}  // namespace engine

class AdaptationBase : public engine::Component {
public:
    virtual void DoAwake() = 0;
    virtual void DoDestroy() = 0;
    virtual void OnScreenChange() = 0;

protected:
    AdaptationBase() = default;
    AdaptationBase(const AdaptationBase& other) : engine::Component(other) {}
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Event<>::ListenerId m_listener = 0;
};

// An orthographic camera shows the full design height on a wider screen and the full design
// width on a narrower one.
class AdaptationCamera : public AdaptationBase {
public:
    engine::Camera* camera = nullptr;
    void DoAwake() override;
    void DoDestroy() override {}
    void OnScreenChange() override;

protected:
    void OnEnable() override { OnScreenChange(); }
};

// A canvas scaler works at the design size and matches the width on a narrower screen, the height
// otherwise.
class AdaptationCanvas : public AdaptationBase {
public:
    engine::CanvasScaler* canvas = nullptr;
    void DoAwake() override;
    void DoDestroy() override {}
    void OnScreenChange() override;
};

// A panel that ends below the notch (portrait design) or beside it (landscape design).
class AdaptationFringe : public AdaptationBase {
public:
    enum Platform { All = 0, Android = 1, IOS = 2, WebGL = 4 };
    enum class Side { Both = 0, OnlyFringe = 1 };
    // Only fringes between these sizes (pixels, exclusive) move the panel.
    static constexpr float kMaxFringe = 200.0f;

    int platform = All;
    Side side = Side::Both;
    float offset = 0.0f;
    engine::RectTransform* rectTransform = nullptr;
    bool needFixedPosition = false;

    void DoAwake() override;
    void DoDestroy() override {}
    void OnScreenChange() override;

protected:
    void Update() override;
};

// An object scaled up or down beyond an aspect range.
class AdaptationScale : public AdaptationBase {
public:
    float maxAspect = 0.0f;
    float minAspect = 0.0f;
    engine::Vector3 defaultScale = engine::Vector3::one();

    void SetDefaultScale(engine::Vector3 scale);
    void DoAwake() override;
    void DoDestroy() override {}
    void OnScreenChange() override;
};

// An object scaled evenly to cover a canvas's rectangle, overflowing on one axis.
class AdaptationScaleToFill : public AdaptationBase {
public:
    engine::Canvas* canvas = nullptr;
    void DoAwake() override {}
    void DoDestroy() override {}
    void OnScreenChange() override;

protected:
    void OnEnable() override { OnScreenChange(); }
};

// A sprite background scaled to cover the screen.
class AdaptationSpriteBG : public AdaptationBase {
public:
    engine::SpriteRenderer* spriteRenderer = nullptr;
    void RefreshAdaptation() { OnScreenChange(); }
    void DoAwake() override;
    void DoDestroy() override {}
    void OnScreenChange() override;
};
