/*
 * Turns the aspect and fringe held by ScreenAdaption into camera sizes, canvas settings, anchors
 * and scales. The base Awake runs DoAwake, where a component looks up its target or saves its
 * starting scale, then subscribes and applies OnScreenChange; later screen events run that same
 * method. Results are assigned outright, not multiplied into the present value, so repeated events
 * don't build up.
 */
#include "framework/tools/screen/ScreenAdaptionComponents.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/tools/screen/ScreenAdaption.h"

void AdaptationBase::Awake() {
    // Comes before the first OnScreenChange because the rules work on the pointers and scale
    // stored here.
    DoAwake();
    m_listener = ScreenAdaption::Instance()->AddListener([this] { OnScreenChange(); });
    // The listener hears only later changes, so the present screen is applied by hand.
    OnScreenChange();
}

void AdaptationBase::OnDestroy() {
    DoDestroy();
    // The listener captured a raw this; left subscribed, it would call into a destroyed component
    // at the next screen change.
    ScreenAdaption::Instance()->RemoveListener(m_listener);
    m_listener = 0;
}

void AdaptationCamera::DoAwake() { camera = GetComponent<engine::Camera>(); }

void AdaptationCamera::OnScreenChange() {
    if (!camera) return;
    const ScreenAdaption* s = ScreenAdaption::Instance();
    float height = s->GameHeight;
    // orthographicSize is half the visible height. For a 1080 x 1920 design on a screen of aspect
    // 0.5, the height grows to 1080 / 0.5 = 2160 and the size to 1080 instead of 960.
    if (s->Aspect < s->DefaultAspect && s->Aspect > 0.0f) height = s->GameWidth / s->Aspect;
    camera->orthographicSize = height / 2.0f;
}

void AdaptationCanvas::DoAwake() {
    canvas = GetComponent<engine::CanvasScaler>();
    if (!canvas) return;
    const ScreenAdaption* s = ScreenAdaption::Instance();
    canvas->referenceResolution = {s->GameWidth, s->GameHeight};
    canvas->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
}

void AdaptationCanvas::OnScreenChange() {
    if (!canvas) return;
    const ScreenAdaption* s = ScreenAdaption::Instance();
    canvas->matchWidthOrHeight = s->Aspect < s->DefaultAspect ? 0.0f : 1.0f;
}

void AdaptationFringe::DoAwake() { rectTransform = dynamic_cast<engine::RectTransform*>(transform()); }

void AdaptationFringe::OnScreenChange() {
    const ScreenAdaption* s = ScreenAdaption::Instance();
    const float fringe = s->FringeSize();
    if (!rectTransform || fringe <= 0.0f || fringe >= kMaxFringe) return;
    // The offset shortens the inset only while it is smaller than the fringe: fringe 80 with
    // offset 20 gives 60, with offset 100 it stays 80.
    const float f = offset < fringe ? fringe - offset : fringe;
    const float width = float(engine::Screen::width());
    const float height = float(engine::Screen::height());
    if (width <= 0.0f || height <= 0.0f) return;
    if (s->GameWidth <= s->GameHeight) {
        rectTransform->anchorMin = {0.0f, 0.0f};
        rectTransform->anchorMax = {1.0f, 1.0f - f / height};
    } else if (side == Side::Both) {
        rectTransform->anchorMin = {f / width, 0.0f};
        rectTransform->anchorMax = {1.0f - f / width, 1.0f};
    } else if (engine::Screen::orientation() == engine::ScreenOrientation::LandscapeLeft) {
        rectTransform->anchorMin = {f / width, 0.0f};
        rectTransform->anchorMax = {1.0f, 1.0f};
    } else {
        rectTransform->anchorMin = {0.0f, 0.0f};
        rectTransform->anchorMax = {1.0f - f / width, 1.0f};
    }
    // Update clears the panel's offset from its new anchors once, on its next run.
    needFixedPosition = true;
}

void AdaptationFringe::Update() {
    if (!needFixedPosition || !rectTransform) return;
    rectTransform->anchoredPosition = {0.0f, 0.0f};
    needFixedPosition = false;
}

void AdaptationScale::DoAwake() { defaultScale = transform()->localScale; }

void AdaptationScale::SetDefaultScale(engine::Vector3 scale) {
    defaultScale = scale;
    OnScreenChange();
}

void AdaptationScale::OnScreenChange() {
    const float aspect = ScreenAdaption::Instance()->Aspect;
    if (aspect <= 0.0f) return;
    engine::Vector3 scale = defaultScale;
    // Both branches enlarge: limits 1.5 and 2 give a factor of 1.25 at aspect 2.5 and also at 1.2.
    // A limit of 0 switches its side off.
    if (aspect > maxAspect && maxAspect > 0.0f) {
        scale = defaultScale / maxAspect * aspect;
    } else if (aspect < minAspect) {
        scale = minAspect * defaultScale / aspect;
    }
    transform()->localScale = scale;
}

void AdaptationScaleToFill::OnScreenChange() {
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    auto* target = canvas ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
    if (!own || !target) return;
    const engine::Vector2 size = own->size();
    const engine::Vector2 area = target->size();
    if (size.x <= 0.0f || size.y <= 0.0f || area.x <= 0.0f || area.y <= 0.0f) return;
    // Takes the larger of the two axis ratios, so neither axis falls short: a 100 x 100 object
    // over a 200 x 100 area is scaled by 2.
    const float factor = size.x / size.y < area.x / area.y ? area.x / size.x : area.y / size.y;
    transform()->localScale = {factor, factor, factor};
}

void AdaptationSpriteBG::DoAwake() { spriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void AdaptationSpriteBG::OnScreenChange() {
    if (!spriteRenderer || !spriteRenderer->sprite) return;
    const ScreenAdaption* s = ScreenAdaption::Instance();
    float w = spriteRenderer->sprite->rect().width;
    float h = spriteRenderer->sprite->rect().height;
    if (spriteRenderer->drawMode == engine::SpriteDrawMode::Sliced) {
        // A sliced sprite is drawn at the renderer's size, so that size replaces the sprite's own
        // rectangle.
        w = spriteRenderer->size.x * 100.0f;
        h = spriteRenderer->size.y * 100.0f;
    }
    const float aspect = s->Aspect;
    if (w <= 0.0f || h <= 0.0f || aspect <= 0.0f) return;
    const float b = w / h;
    // Covers the design rectangle first. A 1000 x 2000 sprite in a 1080 x 1920 design gives k =
    // 1.08 and factor 108; between aspects 0.5 and 0.5625 that suffices, while at 0.45 it grows to
    // 120.
    const float k = b > s->DefaultAspect ? s->GameHeight / h : s->GameWidth / w;
    const float hi = std::max(b, s->DefaultAspect);
    const float lo = std::min(b, s->DefaultAspect);
    float factor = k * 100.0f;
    if (aspect > hi) {
        factor = k / hi * aspect * 100.0f;
    } else if (aspect < lo) {
        factor = k * lo / aspect * 100.0f;
    }
    transform()->localScale = {factor, factor, factor};
}
