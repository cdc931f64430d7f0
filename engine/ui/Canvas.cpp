/*
 * Sizes canvases to the screen and walks their object trees to draw them, and hashes what a frame
 * of UI would show. One recursive walk carries the transform, clip, alpha and pointer flags
 * downwards and hands each enabled graphic to a visitor; drawing and hashing differ only in the
 * visitor and the starting maps. Render mode and camera come from the topmost enabled canvas, so
 * nested canvases follow their root. The root rectangle should be up to date before a walk,
 * because the controls below are laid out against it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The starting canvas is depth 0; nodes deeper than this are skipped with their subtrees, which
// bounds the recursion.
constexpr int kMaxDepth = 256;

// Maps all four corners, since under rotation or a flipped axis any of them can be the extreme
// one. The result is the enclosing box, not the rotated shape.
PixelRect PixelBounds(const Affine2D& toPixel, const Rect& r) {
    const float xs[4] = {toPixel.MapX(r.xMin(), r.yMin()), toPixel.MapX(r.xMax(), r.yMin()),
                         toPixel.MapX(r.xMin(), r.yMax()), toPixel.MapX(r.xMax(), r.yMax())};
    const float ys[4] = {toPixel.MapY(r.xMin(), r.yMin()), toPixel.MapY(r.xMax(), r.yMin()),
                         toPixel.MapY(r.xMin(), r.yMax()), toPixel.MapY(r.xMax(), r.yMax())};
    const float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return {};
    const int ix0 = static_cast<int>(std::lround(std::max(x0, -1e7f))), ix1 = static_cast<int>(std::lround(std::min(x1, 1e7f)));
    const int iy0 = static_cast<int>(std::lround(std::max(y0, -1e7f))), iy1 = static_cast<int>(std::lround(std::min(y1, 1e7f)));
    // Edges are rounded first and subtracted afterwards, so rectangles that share an edge still
    // meet. Edges 9.6 and 20.4 become 10 and 20, giving x 10 and width 10.
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// Holds references to the caller's view and visitor, so it must not outlive the Visit call that
// makes it.
struct Walker {
    const Affine2D& view;
    const std::function<void(const UiVisit&)>& visitor;

    // The world map already includes this node's own transform. Clip, alpha and the flags are
    // passed by value, so changes made here reach the descendants but never the siblings.
    void Node(Transform* t, const Affine2D& world, PixelRect clip, float alpha, bool blocks, bool inter, bool self,
              int depth) {
        GameObject* go = t->gameObject();
        if (!go || depth > kMaxDepth) return;
        // Self is true only for the canvas the walk starts from. A nested canvas with
        // overrideSorting ends this walk, because it is listed as a drawable of its own and would
        // otherwise be drawn twice.
        if (!self) {
            if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
        }
        if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) {
            // Group alphas multiply: 0.5 inside 0.5 gives 0.25, while ignoreParentGroups restarts
            // at the group's own 0.5. A non-finite alpha counts as fully opaque.
            const float a = std::isfinite(g->alpha) ? std::clamp(g->alpha, 0.0f, 1.0f) : 1.0f;
            alpha = g->ignoreParentGroups ? a : alpha * a;
            blocks = blocks && g->blocksRaycasts;
            inter = inter && g->interactable;
        }
        // Runs before this node's graphics are reported and its children's transforms are read, so
        // the same walk sees the arranged result.
        LayoutRebuilder::ArrangeNode(*go);
        const Affine2D toPixel = view * world;
        for (int i = 0; i < go->componentCount(); ++i) {
            auto* graphic = dynamic_cast<Graphic*>(go->GetComponentAtIndex(i));
            if (graphic && graphic->enabled()) visitor(UiVisit{graphic, toPixel, clip, alpha, blocks, inter});
        }
        // The mask is applied after this object's own graphics were visited, so it narrows only
        // what lies below. Nested masks intersect.
        if (auto* m = go->GetComponent<RectMask2D>(); m && m->enabled()) {
            if (auto* rt = dynamic_cast<RectTransform*>(t)) clip = clip.Intersect(PixelBounds(toPixel, rt->rect()));
        }
        for (Transform* child : t->children()) {
            if (!child->gameObject() || !child->gameObject()->activeSelf()) continue;
            // Has to precede the matrix below, which reads the local position that the layout may
            // set.
            if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->ApplyLayout();
            const Affine2D cw =
                world * ToAffine2D(Matrix4x4::TRS(child->localPosition, child->localRotation, child->localScale));
            Node(child, cw, clip, alpha, blocks, inter, false, depth + 1);
        }
    }
};

}  // namespace

// Only enabled canvases count, so disabling a parent canvas can turn a nested one into a root.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // Each enabled canvas found on the way up replaces the last, which leaves the topmost one, or
    // this canvas when there is none above.
    const Canvas* root = this;
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    }
    return const_cast<Canvas*>(root);
}

Camera* Canvas::eventCamera() const {
    // A nested canvas's own renderMode and worldCamera are ignored in favour of the root's. The
    // result is also null when the root has no camera assigned.
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->worldCamera.get();
}

// With reference 1080x1920 and a 2160x1920 screen the ratios are 2 and 1: Expand gives 1, Shrink
// gives 2, and a match of 0.5 gives about 1.41.
float CanvasScaler::ComputeScale(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1.0f;
    const float rw = referenceResolution.x > 0 ? referenceResolution.x : 1080.0f;
    const float rh = referenceResolution.y > 0 ? referenceResolution.y : 1920.0f;
    // The negated tests also catch NaN, and keep zero sizes away from the logarithms below.
    if (!(w > 0) || !(h > 0)) return 1.0f;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(w / rw, h / rh);
        case ScreenMatchMode::Shrink: return std::max(w / rw, h / rh);
        default: {
            const float m = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f, 0.0f, 1.0f);
            // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at a
            // match of 0.5 give exactly 1, where a plain average would give 1.25.
            const float lw = std::log2(w / rw), lh = std::log2(h / rh);
            return std::exp2(lw + (lh - lw) * m);
        }
    }
}

// Picks a size in canvas units which, multiplied by the scale, covers the target: 2160 pixels at
// factor 2 make 1080 units. A world-space canvas keeps the rectangle it was given.
void Canvas::UpdateRootRect() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt || renderMode == RenderMode::WorldSpace) return;
    Camera* cam = eventCamera();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (cam) {
        w = static_cast<float>(cam->pixelWidth());
        h = static_cast<float>(cam->pixelHeight());
    }
    // Without an enabled scaler the factor already stored on the canvas stays in use.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) scaleFactor = scaler->ComputeScale(w, h);
    // Guards the divisions below against a zero, negative or non-finite factor.
    if (!(scaleFactor > 0) || !std::isfinite(scaleFactor)) scaleFactor = 1.0f;
    rt->anchorMin = rt->anchorMax = Vector2::zero();
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {w / scaleFactor, h / scaleFactor};
    rt->localRotation = Quaternion::identity();
    if (cam) {
        // orthographicSize is half the view height in world units, so size 5 on 1000 pixels gives
        // 0.01 units per pixel.
        const float unitsPerPixel = h > 0 ? 2.0f * cam->orthographicSize / h : 1.0f;
        const float s = unitsPerPixel * scaleFactor;
        const Vector3 c = cam->transform()->position();
        const Rect pr = cam->pixelRect();
        // The viewport's centre in world units, in front of the camera.
        const Vector3 centre = cam->ScreenToWorldPoint({pr.center().x, pr.center().y, planeDistance});
        rt->localScale = {s, s, s};
        // Only x and y come from the projected point; depth is the camera's z plus planeDistance,
        // along the world z axis.
        rt->SetPosition({centre.x, centre.y, c.z + planeDistance});
    } else {
        rt->localScale = {scaleFactor, scaleFactor, scaleFactor};
        // For an overlay one world unit is one pixel, so the centred pivot goes to half the screen
        // size.
        rt->SetPosition({w * 0.5f, h * 0.5f, 0.0f});
    }
}

std::vector<Canvas*> Canvas::SortedCanvases() {
    std::vector<Canvas*> out;
    for (Transform* root : Engine::rootTransforms()) {
        if (!root || !root->gameObject() || !root->gameObject()->activeSelf()) continue;
        for (Canvas* c : root->gameObject()->GetComponentsInChildren<Canvas>(false))
            if (c->IsDrawable()) out.push_back(c);
    }
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : SortedCanvases())
        if (c->isRootCanvas()) c->UpdateRootRect();
}

void Canvas::Visit(const Affine2D& view, const Affine2D& world, PixelRect clip,
                   const std::function<void(const UiVisit&)>& visitor) {
    if (!transform()) return;
    Walker w{view, visitor};
    // The walk starts at full alpha with both flags on, so groups above the starting canvas are
    // not consulted. The caller supplies the world map and the initial clip.
    w.Node(transform(), world, clip, 1.0f, true, true, true, 0);
}

Affine2D Canvas::ScreenView() const {
    if (Camera* cam = eventCamera()) return cam->WorldToPixel();
    // Flips y, as world y points up and pixel y down: on a 1920 pixel high screen, world y 1900
    // lands on pixel row 20.
    return {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<float>(Screen::height())};
}

// A nested canvas without overrideSorting is left out because its parent canvas's walk already
// reaches its graphics.
bool Canvas::IsDrawable() const { return enabled() && (overrideSorting || isRootCanvas()); }

int Canvas::drawSortingLayerID() const { return sortingLayerID; }
int Canvas::drawSortingOrder() const { return sortingOrder; }

DrawTarget Canvas::drawTarget() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay: return DrawTarget::Overlay;
        // A camera canvas with no camera falls back to the overlay, in line with the null
        // eventCamera and the screen-sized rectangle it then gets.
        case RenderMode::ScreenSpaceCamera: return root->worldCamera ? DrawTarget::Camera : DrawTarget::Overlay;
        case RenderMode::WorldSpace: return DrawTarget::World;
    }
    return DrawTarget::Overlay;
}

void Canvas::Draw(RenderContext& ctx) {
    if (!ctx.raster) return;
    UiDrawContext ui;
    ui.raster = ctx.raster;
    ui.canvas = this;
    const PixelRect full = ctx.viewport;
    Visit(ctx.view, ctx.world, full, [&](const UiVisit& v) {
        // Invisible graphics are dropped here and not in the walk, so other visitors still receive
        // them.
        if (v.alpha <= 0.0f || v.clip.empty()) return;
        ui.toPixel = v.toPixel;
        ui.clip = v.clip;
        ui.alpha = v.alpha;
        v.graphic->DrawGraphic(ui);
    });
    // Gives the raster its whole viewport back after the graphics have drawn with their own clips.
    ctx.raster->SetClip(full);
}

// ---- What a frame of the UI shows, for the render system's change check ----

namespace {

void HashSprite(FrameHash& hash, const std::shared_ptr<Sprite>& sprite) {
    hash.Add(sprite);
    hash.AddTexture(sprite ? sprite->texture().get() : nullptr);
}

// A field that affects how text looks has to be added here, or changing it would leave the hash
// the same.
void HashTextGraphic(const TextGraphic& t, FrameHash& hash) {
    hash.Add(t.text);
    hash.Add(t.font);
    hash.Add(t.fontSize);
    hash.Add(t.fontStyle);
    hash.Add(t.richText);
    hash.Add(t.alignment);
    hash.Add(t.lineSpacing);
    hash.Add(t.horizontalOverflow);
    hash.Add(t.verticalOverflow);
    hash.Add(t.bestFit);
    hash.Add(t.minSize);
    hash.Add(t.maxSize);
    hash.Add(t.fontMaterial);
    // The pointer alone would miss an outline edited in place on the same material.
    if (t.fontMaterial) {
        hash.Add(t.fontMaterial->outlineColor);
        hash.Add(t.fontMaterial->outlineWidth);
    }
    hash.Add(t.gradient.enabled);
    hash.Add(t.gradient.top);
    hash.Add(t.gradient.bottom);
}

// A graphic's own state, by exact class; false for a class this file does not know.
bool HashGraphic(const Graphic& g, FrameHash& hash) {
    hash.Add(g.drawColor());
    hash.Add(g.material);
    hash.Add(g.material && g.material->grey);
    const RectTransform* rt = g.rectTransform();
    hash.Add(rt ? rt->rect() : Rect{});
    // Compares exact classes because a subclass may draw from state that its base's branch does
    // not hash.
    const std::type_info& type = typeid(g);
    if (type == typeid(Graphic)) return true;
    if (type == typeid(Image)) {
        const auto& i = static_cast<const Image&>(g);
        HashSprite(hash, i.sprite);
        hash.Add(i.type);
        hash.Add(i.preserveAspect);
        hash.Add(i.fillAmount);
        hash.Add(i.fillMethod);
        hash.Add(i.fillOrigin);
        hash.Add(i.fillClockwise);
        hash.Add(i.pixelsPerUnitMultiplier);
        return true;
    }
    if (type == typeid(RawImage)) {
        const auto& r = static_cast<const RawImage&>(g);
        hash.AddTexture(r.texture.get());
        hash.Add(r.uvRect);
        return true;
    }
    if (type == typeid(Text) || type == typeid(RichTextLabel)) {
        HashTextGraphic(static_cast<const TextGraphic&>(g), hash);
        return true;
    }
    return false;
}

// Returns whether the drawable's class is handled here. For a canvas, known is cleared separately
// when the walk meets a graphic whose class is not recognised.
bool HashUiDrawable(const Drawable& d, FrameHash& hash, bool& known) {
    const std::type_info& type = typeid(d);
    if (type == typeid(Canvas)) {
        // The same walk as Draw, in the canvas's own space: the render system adds the canvas's
        // world map and its camera's view, which turn these maps into the pixels drawn.
        const PixelRect unbounded{-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};
        const Affine2D identity{};
        // The cast is needed because Visit is not const: the walk applies layout as it goes. The
        // starting clip spans -2^28 to 2^28, so in practice only masks narrow it.
        const_cast<Canvas&>(static_cast<const Canvas&>(d)).Visit(identity, identity, unbounded, [&](const UiVisit& v) {
            // Adding entries in walk order makes reordered siblings change the hash. The two
            // pointer flags are left out, since Draw does not use them.
            hash.Add(static_cast<const void*>(v.graphic));
            hash.Add(v.toPixel);
            hash.Add(v.clip);
            hash.Add(v.alpha);
            if (!HashGraphic(*v.graphic, hash)) known = false;
        });
        return true;
    }
    if (type == typeid(WorldText)) {
        const auto& t = static_cast<const WorldText&>(d);
        hash.Add(t.text);
        hash.Add(t.font);
        hash.Add(t.fontSize);
        hash.Add(t.fontStyle);
        hash.Add(t.richText);
        hash.Add(t.color);
        hash.Add(t.alignment);
        hash.Add(t.size);
        return true;
    }
    return false;
}

// Registered when the UI library is loaded, before any frame is drawn.
[[maybe_unused]] const bool kUiHasherAdded = (FrameChanges::AddStateHasher(&HashUiDrawable), true);

}  // namespace

}  // namespace engine
