#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

constexpr int kMaxLevels = 6;
constexpr int kMaxDepth = 256;

// One level of a sort key: a sorting group, or the drawable itself (the last level).
struct Level {
    int layerValue;
    int order;
    float z;
    std::uint32_t serial;
};

struct Item {
    Drawable* drawable;
    Affine2D world;
    float z;
    int layer;
    DrawTarget target;
    Camera* camera;
    int levelCount;
    Level levels[kMaxLevels];
};

// Lexicographic over the levels; see the header for the rule.
bool Before(const Item& a, const Item& b) {
    const int n = std::min(a.levelCount, b.levelCount);
    for (int i = 0; i < n; ++i) {
        const Level& x = a.levels[i];
        const Level& y = b.levels[i];
        if (x.layerValue != y.layerValue) return x.layerValue < y.layerValue;
        if (x.order != y.order) return x.order < y.order;
        if (x.serial == y.serial) continue;  // the same sorting group: compare inside it
        if (x.z != y.z) return x.z > y.z;
        return x.serial < y.serial;
    }
    return a.levels[n > 0 ? n - 1 : 0].serial < b.levels[n > 0 ? n - 1 : 0].serial;
}

struct State {
    RenderBackend* backend = nullptr;
    int screenW = 1080;
    int screenH = 1920;
    Rasterizer raster;
    std::vector<Item> items;
    std::vector<Camera*> cameras;
    std::vector<int> visible;
    // The cameras of the frame being drawn, kept apart from `cameras` (listeners may change the
    // scene); its storage is reused from frame to frame.
    std::vector<Ref<Camera>> frameCameras;
    std::uint32_t serial = 0;
    int drawCount = 0;
    FrameHookId hook = 0;
    FrameHookId sizeHook = 0;
    bool rendering = false;
    // The hash of the frame on screen; valid only after a frame whose every drawable told its state.
    std::uint64_t shownHash = 0;
    bool shownValid = false;
    bool skipUnchanged = true;
    std::uint64_t framesDrawn = 0;
    // The screen size the last frame start saw, for FrameChanges::screenSizeChanged.
    int seenW = 0;
    int seenH = 0;
    Event<> sizeChanged;
};

State& S() {
    static State s;
    return s;
}

Level MakeLevel(int layerId, int order, float z, std::uint32_t serial) {
    return {SortingLayer::GetLayerValueFromID(layerId), order, z, serial};
}

// `owner` is the drawable that draws this subtree itself (a canvas), null outside one.
void Walk(Transform* t, const Matrix4x4& parent, const Level* groups, int groupCount, const Drawable* owner, int depth) {
    const bool owned = owner != nullptr;
    State& s = S();
    GameObject* go = t->gameObject();
    if (!go || !go->activeSelf() || depth > kMaxDepth) return;
    const Matrix4x4 world = parent * Matrix4x4::TRS(t->localPosition, t->localRotation, t->localScale);
    const float z = world.m[3][2];
    Level levels[kMaxLevels];
    int count = groupCount;
    std::copy(groups, groups + groupCount, levels);
    const int n = go->componentCount();
    if (!owned) {
        for (int i = 0; i < n; ++i) {
            if (auto* g = dynamic_cast<SortingGroup*>(go->GetComponentAtIndex(i)); g && g->enabled()) {
                // Groups nested deeper than the key holds sort with their innermost kept ancestor.
                if (count < kMaxLevels - 1) levels[count++] = MakeLevel(g->sortingLayerID, g->sortingOrder, z, s.serial++);
                break;
            }
        }
    }
    const Drawable* ownerBelow = owner;
    for (int i = 0; i < n; ++i) {
        Component* c = go->GetComponentAtIndex(i);
        if (!c) continue;
        if (auto* cam = dynamic_cast<Camera*>(c)) {
            if (cam->enabled()) {
                s.cameras.push_back(cam);
            }
            continue;
        }
        auto* d = dynamic_cast<Drawable*>(c);
        if (!d || !d->IsDrawable()) continue;
        if (owned && !d->SortsInsideOwner()) continue;
        Item item;
        item.drawable = d;
        item.world = ToAffine2D(world);
        item.z = z;
        item.layer = go->layer;
        item.target = d->drawTarget();
        item.camera = d->drawCamera();
        if (owned && item.target == DrawTarget::World) {
            // A world drawable inside a canvas (a particle effect in a window) draws where the
            // canvas draws: over the screen with an overlay canvas, with the canvas's camera
            // otherwise, sorted against the canvases by its own sorting layer and order.
            item.target = owner->drawTarget();
            item.camera = owner->drawCamera();
        }
        if (item.target == DrawTarget::Camera && !item.camera) item.target = DrawTarget::Overlay;
        item.levelCount = count + 1;
        std::copy(levels, levels + count, item.levels);
        item.levels[count] = MakeLevel(d->drawSortingLayerID(), d->drawSortingOrder(), z, s.serial++);
        s.items.push_back(item);
        if (d->DrawsSubtree() && !ownerBelow) ownerBelow = d;
    }
    for (Transform* child : t->children()) Walk(child, world, levels, count, ownerBelow, depth + 1);
}

void Collect() {
    State& s = S();
    s.items.clear();
    s.cameras.clear();
    s.serial = 0;
    const Matrix4x4 identity;
    for (Transform* root : Engine::rootTransforms())
        if (root) Walk(root, identity, nullptr, 0, nullptr, 0);
    // Cameras by depth, then scene order: an insertion sort keeps the walk order of equal depths
    // without the temporary buffer a stable sort allocates every frame.
    for (std::size_t i = 1; i < s.cameras.size(); ++i) {
        Camera* cam = s.cameras[i];
        std::size_t j = i;
        for (; j > 0 && cam->depth < s.cameras[j - 1]->depth; --j) s.cameras[j] = s.cameras[j - 1];
        s.cameras[j] = cam;
    }
}

// Folds the state of the frame just collected into `hash`; false when a drawable cannot tell its
// state (the frame is then always drawn).
bool HashFrame(FrameHash& hash, const PixelBuffer& frame) {
    State& s = S();
    hash.Add(frame.width());
    hash.Add(frame.height());
    hash.Add(s.cameras.size());
    for (const Camera* cam : s.cameras) {
        hash.Add(static_cast<const void*>(cam));
        hash.Add(cam->WorldToPixel());
        hash.Add(cam->viewportPixels());
        hash.Add(cam->clearFlags);
        hash.Add(cam->backgroundColor);
        hash.Add(cam->cullingMask);
        hash.Add(cam->depth);
        hash.Add(cam->targetTexture);
    }
    hash.Add(s.items.size());
    for (const Item& it : s.items) {
        hash.Add(static_cast<const void*>(it.drawable));
        hash.Add(it.world);
        hash.Add(it.z);
        hash.Add(it.layer);
        hash.Add(it.target);
        hash.Add(static_cast<const void*>(it.camera));
        hash.Add(it.levelCount);
        for (int i = 0; i < it.levelCount; ++i) hash.Add(it.levels[i]);
        if (!FrameChanges::HashDrawable(*it.drawable, hash)) return false;
    }
    return true;
}

bool CullsIn(const Camera& cam, int layer) {
    const int bit = layer >= 0 && layer < 32 ? layer : 0;
    return (static_cast<unsigned>(cam.cullingMask) >> bit) & 1u;
}

// Puts the visible items in draw order. The list holds item indices in walk order, so breaking
// ties by index gives the order of a stable sort, without the temporary buffer a stable sort
// allocates on every call.
void SortVisible(State& s) {
    std::sort(s.visible.begin(), s.visible.end(), [&](int a, int b) {
        const Item& x = s.items[static_cast<std::size_t>(a)];
        const Item& y = s.items[static_cast<std::size_t>(b)];
        if (Before(x, y)) return true;
        if (Before(y, x)) return false;
        return a < b;
    });
}

void DrawItems(const std::vector<int>& order, RenderContext& ctx, std::size_t first = 0) {
    State& s = S();
    for (std::size_t i = first; i < order.size(); ++i) {
        Item& it = s.items[static_cast<std::size_t>(order[i])];
        ctx.world = it.world;
        it.drawable->Draw(ctx);
        ++s.drawCount;
    }
}

void DrawCamera(Camera& cam, PixelBuffer& target) {
    State& s = S();
    s.raster.SetTarget(&target);
    const PixelRect vp = cam.viewportPixels();
    s.raster.SetClip(vp);
    RenderContext ctx;
    ctx.raster = &s.raster;
    ctx.camera = &cam;
    ctx.view = cam.WorldToPixel();
    ctx.viewport = s.raster.clip();
    ctx.pixelsPerUnit = ctx.view.a;
    s.visible.clear();
    bool masks = false;
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        const Item& it = s.items[static_cast<std::size_t>(i)];
        const bool mine = (it.target == DrawTarget::World && CullsIn(cam, it.layer)) ||
                          (it.target == DrawTarget::Camera && it.camera == &cam);
        if (!mine) continue;
        if (it.drawable->IsMask()) {
            if (!masks) s.raster.ClearMask();
            masks = true;
            ctx.world = it.world;
            it.drawable->DrawMask(ctx);
            continue;
        }
        s.visible.push_back(i);
    }
    SortVisible(s);
    // The last item that paints the whole viewport opaquely (a full-screen background) hides the
    // clear and every item before it, so drawing starts there. A masked renderer never counts as
    // such a cover.
    const PixelRect area = s.raster.clip();
    int cover = -1;
    for (int i = static_cast<int>(s.visible.size()) - 1; i >= 0 && !area.empty(); --i) {
        const Item& it = s.items[static_cast<std::size_t>(s.visible[static_cast<std::size_t>(i)])];
        ctx.world = it.world;
        if (it.drawable->CoversOpaquely(ctx, area)) {
            cover = i;
            break;
        }
    }
    if (cam.clearFlags == CameraClearFlags::SolidColor && cover < 0) {
        const Color& c = cam.backgroundColor;
        s.raster.FillRect(area, pixel::FromStraightFloat(c.r, c.g, c.b, c.a));
    }
    const std::size_t first = cover < 0 ? 0 : static_cast<std::size_t>(cover);
    DrawItems(s.visible, ctx, first);
    // The recording stays open: the next camera into the same picture adds to it, and whatever
    // reads the picture first flushes it (another target, a post-render listener, the overlays).
}

void DrawOverlays(PixelBuffer& target) {
    State& s = S();
    s.visible.clear();
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i)
        if (s.items[static_cast<std::size_t>(i)].target == DrawTarget::Overlay) s.visible.push_back(i);
    if (s.visible.empty()) return;
    SortVisible(s);
    s.raster.SetTarget(&target);
    RenderContext ctx;
    ctx.raster = &s.raster;
    // Overlay space is screen pixels from the bottom-left corner.
    ctx.view = {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<float>(target.height())};
    ctx.viewport = s.raster.clip();
    ctx.pixelsPerUnit = 1.0f;
    DrawItems(s.visible, ctx);
    s.raster.SetTarget(nullptr);
}

}  // namespace

int Screen::width() { return S().backend ? S().backend->width() : S().screenW; }
int Screen::height() { return S().backend ? S().backend->height() : S().screenH; }

void Screen::SetSize(int width, int height) {
    S().screenW = std::clamp(width, 1, 16384);
    S().screenH = std::clamp(height, 1, 16384);
}

Rect Screen::safeArea() { return {0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height())}; }

ScreenOrientation Screen::orientation() {
    return width() > height() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void RenderSystem::SetBackend(RenderBackend* backend) {
    S().backend = backend;
    // A new back end's buffer holds no frame of this scene yet.
    S().shownValid = false;
}
RenderBackend* RenderSystem::backend() { return S().backend; }

void RenderSystem::RenderFrame() {
    State& s = S();
    if (s.rendering) return;  // a post-render listener asking for another frame
    s.rendering = true;
    PixelBuffer* frame = s.backend ? s.backend->BeginFrame() : nullptr;
    Collect();
    if (frame && s.skipUnchanged) {
        FrameHash hash;
        const bool known = HashFrame(hash, *frame);
        if (known && s.shownValid && hash.value() == s.shownHash) {
            // The frame would look like the one on screen, which the back end's buffer still
            // holds: it is neither drawn nor presented (see FrameChanges.h).
            s.rendering = false;
            return;
        }
        s.shownValid = known;
        s.shownHash = hash.value();
    }
    if (frame) ++s.framesDrawn;
    s.drawCount = 0;
    s.raster.SetDeferred(true);
    // The screen starts black. A camera that clears the whole screen first makes that fill
    // redundant (an 8 MB write at the design size), so it happens only before a camera that
    // leaves part of the screen as it was, or before the overlays when no camera drew.
    bool frameStarted = false;
    auto startFrame = [&](const Camera* cam) {
        if (frameStarted || !frame) return;
        frameStarted = true;
        const PixelRect vp = cam ? cam->viewportPixels() : PixelRect{};
        const bool clearsAll = cam && cam->clearFlags == CameraClearFlags::SolidColor && vp.x <= 0 && vp.y <= 0 &&
                               vp.x + vp.w >= frame->width() && vp.y + vp.h >= frame->height();
        if (!clearsAll) frame->Fill(pixel::Pack(255, 0, 0, 0));
    };
    // Listeners may change the scene; the list of cameras of this frame is kept apart.
    std::vector<Ref<Camera>>& refs = s.frameCameras;
    refs.assign(s.cameras.begin(), s.cameras.end());
    for (auto& ref : refs) {
        Camera* cam = ref.get();
        if (!cam) continue;
        PixelBuffer* target = cam->targetTexture ? &cam->targetTexture->pixels() : frame;
        if (target == frame) startFrame(cam);
        if (target) DrawCamera(*cam, *target);
        if (cam->targetTexture) {
            // What shows the texture may have been drawn before it in this frame: the next frame
            // is drawn again with the texture as it is now.
            FrameChanges::TextureChanged(*cam->targetTexture);
            s.shownValid = false;
        }
        if ((cam = ref.get()) && cam->onPostRender.listenerCount() > 0) {
            s.raster.SetTarget(nullptr);
            cam->onPostRender.Invoke(cam);
        }
    }
    refs.clear();
    startFrame(nullptr);
    if (frame) DrawOverlays(*frame);
    s.raster.SetTarget(nullptr);
    if (s.backend && frame) s.backend->Present();
    s.rendering = false;
}

void RenderSystem::RenderCamera(Camera& camera) {
    State& s = S();
    s.raster.SetDeferred(true);
    PixelBuffer* target = camera.targetTexture ? &camera.targetTexture->pixels() : nullptr;
    if (!target && s.backend) target = const_cast<PixelBuffer*>(s.backend->lastFrame());
    if (!s.rendering) Collect();
    if (target) DrawCamera(camera, *target);
    s.raster.SetTarget(nullptr);
    if (camera.targetTexture) FrameChanges::TextureChanged(*camera.targetTexture);
    // A camera drawn into the screen's frame by hand changed the picture on screen.
    else if (target) s.shownValid = false;
    camera.onPostRender.Invoke(&camera);
}

// Besides the render hook, a first look at every frame's start raises the screen's size change
// (FrameChanges::screenSizeChanged) before anything of the frame reads the new size.
void RenderSystem::InstallFrameHook() {
    State& s = S();
    if (s.hook) Engine::RemoveFrameHook(s.hook);
    if (s.sizeHook) Engine::RemoveFrameHook(s.sizeHook);
    s.hook = Engine::AddFrameHook(FramePhase::Render, [] { RenderSystem::RenderFrame(); });
    s.seenW = Screen::width();
    s.seenH = Screen::height();
    s.sizeHook = Engine::AddFrameHook(FramePhase::FrameStart, [] {
        State& st = S();
        const int w = Screen::width(), h = Screen::height();
        if (w == st.seenW && h == st.seenH) return;
        st.seenW = w;
        st.seenH = h;
        st.sizeChanged.Invoke();
    }, -1000);
}

// ---- FrameChanges ----

namespace {

struct ChangeState {
    std::vector<FrameChanges::StateHasher> hashers;
    // Textures are also made by file loads on worker threads.
    std::mutex textureLock;
    std::unordered_map<const Texture*, std::uint64_t> textureVersions;
    std::uint64_t lastTextureVersion = 0;
};

ChangeState& Changes() {
    static ChangeState c;
    return c;
}

void HashSprite(FrameHash& hash, const std::shared_ptr<Sprite>& sprite) {
    hash.Add(sprite);
    hash.AddTexture(sprite ? sprite->texture().get() : nullptr);
}

// The renderer's own drawables, by exact class (a subclass may draw more than its base says).
bool HashRenderDrawable(const Drawable& d, FrameHash& hash, bool& known) {
    const std::type_info& type = typeid(d);
    if (type == typeid(SpriteRenderer)) {
        const auto& r = static_cast<const SpriteRenderer&>(d);
        HashSprite(hash, r.sprite);
        hash.Add(r.color);
        hash.Add(r.materialColor);
        hash.Add(r.material);
        hash.Add(r.material && r.material->grey);
        hash.Add(r.flipX);
        hash.Add(r.flipY);
        hash.Add(r.drawMode);
        hash.Add(r.size);
        hash.Add(r.maskInteraction);
        return true;
    }
    if (type == typeid(SpriteMask)) {
        const auto& m = static_cast<const SpriteMask&>(d);
        HashSprite(hash, m.sprite);
        hash.Add(m.alphaCutoff);
        return true;
    }
    if (type == typeid(ParticleSystemRenderer)) {
        const auto* ps = static_cast<const ParticleSystemRenderer&>(d).GetComponent<ParticleSystem>();
        if (!ps) return true;
        HashSprite(hash, ps->sprite);
        hash.Add(ps->main.simulationSpace);
        hash.Add(ps->particles().size());
        for (const ParticleSystem::Particle& p : ps->particles()) {
            hash.Add(p.position);
            hash.Add(p.size);
            hash.Add(p.color);
        }
        return true;
    }
    // Trails and videos change by themselves from frame to frame.
    known = false;
    return false;
}

}  // namespace

void FrameHash::AddTexture(const Texture* texture) {
    Add(static_cast<const void*>(texture));
    Add(FrameChanges::textureVersion(texture));
}

void FrameChanges::AddStateHasher(StateHasher hasher) {
    auto& list = Changes().hashers;
    if (hasher && std::find(list.begin(), list.end(), hasher) == list.end()) list.push_back(hasher);
}

bool FrameChanges::HashDrawable(const Drawable& drawable, FrameHash& hash) {
    bool known = true;
    for (StateHasher hasher : Changes().hashers)
        if (hasher(drawable, hash, known)) return known;
    known = true;
    if (HashRenderDrawable(drawable, hash, known)) return known;
    return false;
}

Event<>& FrameChanges::screenSizeChanged() { return S().sizeChanged; }
std::uint64_t FrameChanges::framesDrawn() { return S().framesDrawn; }
void FrameChanges::Invalidate() { S().shownValid = false; }

void FrameChanges::SetSkipUnchanged(bool skip) {
    S().skipUnchanged = skip;
    S().shownValid = false;
}

void FrameChanges::TextureChanged(const Texture& texture) {
    ChangeState& c = Changes();
    const std::lock_guard<std::mutex> lock(c.textureLock);
    c.textureVersions[&texture] = ++c.lastTextureVersion;
}

std::uint64_t FrameChanges::textureVersion(const Texture* texture) {
    if (!texture) return 0;
    ChangeState& c = Changes();
    const std::lock_guard<std::mutex> lock(c.textureLock);
    const auto it = c.textureVersions.find(texture);
    return it == c.textureVersions.end() ? 0 : it->second;
}

const PixelBuffer* RenderSystem::lastFrame() { return S().backend ? S().backend->lastFrame() : nullptr; }

bool RenderSystem::SaveScreenshot(const std::string& path) {
    if (!S().backend) {
        Log::Write(LogLevel::Error, "Screenshot: no render back end to save " + path + " from");
        return false;
    }
    return S().backend->SaveScreenshot(path);
}

int RenderSystem::lastDrawCount() { return S().drawCount; }

}  // namespace engine
