/*
 * Runs flip-book animations, one-shot camera captures and the sizing of the board camera, and
 * registers the readers that fill these components from templates. FramedSprite and FramedImage
 * pass the frame time to their FlipBook and touch their picture only when it answers with a sprite
 * name. A capture passes through several calls: Clip starts a coroutine, one frame later the
 * camera gets a target texture, and the post-render event detaches it, calls back and releases it.
 * The board camera derives its size from the screen aspect and is sized again after its template
 * fields are read.
 */
#include "match/views/ViewComponents.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "match/views/GameBlock.h"

// ---- Flip-books ----

std::string FlipBook::FrameName() const {
    // Keeps the modulo below from dividing by zero when the count was never checked.
    const int count = std::max(1, frameCount);
    // With 8 frames, a start offset of 3 and a counter of 6, 9 % 8 is 1, so the name ends in 2.
    int frame = (randFrameStart + curFrame) % count;
    // In C++ the remainder takes the sign of the dividend: an offset of -3 with 8 frames gives -3,
    // which becomes 5 here.
    if (frame < 0) frame += count;
    return prefix + std::to_string(frame + 1);
}

// A looping book lets the counter grow without limit and leaves the wrapping to FrameName. A book
// that does not loop stops at its last frame and from then on returns the default sprite on each
// call.
std::string FlipBook::Step(float now, float space) {
    if (bLoop || curFrame + 1 < frameCount) {
        if (now - m_lastFrameTime > space) {
            // The clock restarts at `now` instead of moving on by one interval, so a stall is not
            // caught up: a gap of 0.35 s at an interval of 0.1 s advances a single frame.
            m_lastFrameTime = now;
            curFrame += 1;
            return FrameName();
        }
        return {};
    }
    isPlaying = false;
    return defaultSprite;
}

void FlipBook::CheckFrameCount(const std::string& templateName) {
    if (frameCount >= 1) return;
    GameDebug::LogError("FramedSprite", "frameCount " + std::to_string(frameCount) + " of " + templateName +
                                            " is below 1; 1 is used");
    // Written back to the field because Step compares against frameCount itself, without the clamp
    // FrameName applies.
    frameCount = 1;
}

namespace {

std::shared_ptr<engine::Sprite> FrameSprite(const std::string& name) {
    return name.empty() ? nullptr : GameBundleManager::GetSprite(name);
}

}  // namespace

void FramedSprite::Start() {
    m_sprite = GetComponent<engine::SpriteRenderer>();
    // Counting from now gives the first picture a full interval; counting from 0 would step at
    // once on a clock that is already running.
    book.m_lastFrameTime = engine::Time::time();
    // Copies of one template do not run in step; the engine's generator, never the board's.
    book.curFrame = engine::Random::Range(0, 8);
}

// A rate of 0 or less falls back to one frame a second instead of dividing by zero; a rate of 10
// gives 0.1 s.
void FramedSprite::OnEnable() { m_space = book.frameRate > 0.0f ? 1.0f / book.frameRate : 1.0f; }

void FramedSprite::Update() {
    const std::string name = book.Step(engine::Time::time(), m_space);
    if (!name.empty() && m_sprite) m_sprite->sprite = FrameSprite(name);
}

void FramedImage::Start() {
    m_sprite = GetComponent<engine::Image>();
    book.m_lastFrameTime = engine::Time::time();
    book.curFrame = engine::Random::Range(0, 8);
}

void FramedImage::Update() {
    const float space = book.frameRate > 0.0f ? 1.0f / book.frameRate : 1.0f;
    const std::string name = book.Step(engine::Time::time(), space);
    if (!name.empty() && m_sprite) m_sprite->sprite = FrameSprite(name);
}

// ---- Capture ----

namespace {

// `arm` is taken by value so that the coroutine owns it across the wait, after Clip has returned.
engine::Routine ArmCapture(RenderTex* tex, std::function<void()> arm) {
    co_await engine::NextFrame{};
    (void)tex;
    arm();
}

}  // namespace

// Both Start and Clip call this, since a capture may be asked for before Start has run; the camera
// check keeps the listener from being added twice.
void RenderTex::FindCamera() {
    if (m_camera || !IsSuppoort()) return;
    m_camera = GetComponent<engine::Camera>();
    if (m_camera) m_listener = m_camera->onPostRender.AddListener([this](engine::Camera*) { OnPostRender(); });
}

void RenderTex::Start() { FindCamera(); }

void RenderTex::OnDestroy() {
    if (m_camera && m_listener) m_camera->onPostRender.RemoveListener(m_listener);
    if (screen) engine::RenderTexture::ReleaseTemporary(screen);
    screen.reset();
}

void RenderTex::Clip(int width, int height, std::function<void()> callback) {
    m_textureWidth = std::max(1, width);
    m_textureHeight = std::max(1, height);
    gameObject()->SetActive(true);
    FindCamera();
    StartCoroutine(ArmCapture(this, [this, callback = std::move(callback)]() mutable {
        // A texture left from an earlier arming that has not been rendered yet is given back
        // before its pointer is overwritten.
        if (screen) engine::RenderTexture::ReleaseTemporary(screen);
        screen = engine::RenderTexture::GetTemporary(m_textureWidth, m_textureHeight, 0);
        m_isClip = true;
        m_callback = std::move(callback);
        if (m_camera) m_camera->targetTexture = screen;
    }));
}

void RenderTex::OnPostRender() {
    // The event comes with every render of the camera, so renders that no capture armed are
    // ignored.
    if (!m_isClip) return;
    m_isClip = false;
    // Detached before the release below, or the camera would go on drawing into a texture that was
    // given back.
    if (m_camera) m_camera->targetTexture.reset();
    gameObject()->SetActive(false);
    // The callback has to finish with `screen` before it returns, because the texture is released
    // at the end of this method.
    if (auto callback = std::move(m_callback)) callback();
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_callback = nullptr;
    if (screenShot && screen) {
        // The file name is fixed and the folder is the run's own data folder.
        auto texture = engine::Texture2D::Create(m_textureWidth, m_textureHeight);
        engine::RenderTexture::SetActive(screen.get());
        texture->ReadPixels(engine::Rect(0, 0, static_cast<float>(m_textureWidth), static_cast<float>(m_textureHeight)), 0, 0);
        engine::RenderTexture::SetActive(nullptr);
        const std::filesystem::path file = engine::EngineSettings::Current().dataDir / "Screenshot.png";
        if (!texture->SavePNG(file.string())) GameDebug::LogError("RenderTex", "cannot write " + file.string());
    }
    if (screen) engine::RenderTexture::ReleaseTemporary(screen);
    screen.reset();
}

// ---- Board camera ----

float BoardAspect() {
    static float last = 0.0f;
    const ScreenAdaption* s = ScreenAdaption::Instance();
    if (s && s->Aspect > 0.0f) last = s->Aspect;
    if (last > 0.0f) return last;
    // Each path returns a value above 0, which SizeFor relies on as its divisor.
    return s && s->DefaultAspect > 0.0f ? s->DefaultAspect : 1080.0f / 1920.0f;
}

float AdaptationMatchCamera::SizeFor(float aspect, float widthCount, float heightCount) {
    const float b = GameBlock::blockSize;
    // The orthographic size is half the visible height. For 9.4 by 19 cells of 110 units at aspect
    // 0.5625, the width asks for about 1838 and the height for 2090, so the size is 1045. At 0.45
    // the width asks for about 2298 and wins, giving about 1149.
    return std::max(b * widthCount / aspect, b * heightCount) / 2.0f;
}

void AdaptationMatchCamera::DoAwake() {
    camera = GetComponent<engine::Camera>();
    OnScreenChange();
}

void AdaptationMatchCamera::OnScreenChange() {
    if (!camera) return;
    camera->orthographicSize = SizeFor(BoardAspect(), widthCount, heightCount);
}

// ---- Template readers ----

namespace {

void TemplateError(const engine::TemplateContext& ctx, const std::string& what) {
    GameDebug::LogError("Template", ctx.templateName + ": " + what);
}

// A missing key keeps the field's default without a message. A value of the wrong type throws
// before the assignment, so the default survives there too, with an error line.
template <class T>
void Read(const engine::Json& j, const char* key, T& out, const engine::TemplateContext& ctx) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    try {
        out = it->template get<T>();
    } catch (const std::exception& e) {
        TemplateError(ctx, std::string("field ") + key + " is refused: " + e.what());
    }
}

void ReadBook(FlipBook& book, const engine::Json& j, const engine::TemplateContext& ctx) {
    Read(j, "prefix", book.prefix, ctx);
    Read(j, "frameCount", book.frameCount, ctx);
    Read(j, "frameRate", book.frameRate, ctx);
    Read(j, "bLoop", book.bLoop, ctx);
    Read(j, "defaultSprite", book.defaultSprite, ctx);
    Read(j, "randFrameStart", book.randFrameStart, ctx);
    book.CheckFrameCount(ctx.templateName);
}

}  // namespace

void RegisterMatchViewComponents() {
    using engine::Json;
    using engine::TemplateContext;
    engine::ObjectTemplates::RegisterComponent("FramedSprite", [](engine::GameObject& o, const Json& j, const TemplateContext& c) {
        if (auto* f = o.AddComponent<FramedSprite>()) ReadBook(f->book, j, c);
    });
    engine::ObjectTemplates::RegisterComponent("FramedImage", [](engine::GameObject& o, const Json& j, const TemplateContext& c) {
        if (auto* f = o.AddComponent<FramedImage>()) ReadBook(f->book, j, c);
    });
    engine::ObjectTemplates::RegisterComponent("RenderTex", [](engine::GameObject& o, const Json& j, const TemplateContext& c) {
        if (auto* r = o.AddComponent<RenderTex>()) {
            Read(j, "needHang", r->needHang, c);
            Read(j, "screenShot", r->screenShot, c);
        }
    });
    engine::ObjectTemplates::RegisterComponent(
        "AdaptationMatchCamera", [](engine::GameObject& o, const Json& j, const TemplateContext& c) {
            if (auto* a = o.AddComponent<AdaptationMatchCamera>()) {
                Read(j, "widthCount", a->widthCount, c);
                Read(j, "heightCount", a->heightCount, c);
                // Any size worked out while the component was being added used the default counts,
                // so it is computed again from the fields just read.
                a->OnScreenChange();
            }
        });
    // A reader registered earlier under this name is kept.
    if (!engine::ObjectTemplates::HasComponent("AdaptationScale")) {
        engine::ObjectTemplates::RegisterComponent("AdaptationScale", [](engine::GameObject& o, const Json& j, const TemplateContext& c) {
            if (auto* a = o.AddComponent<AdaptationScale>()) {
                Read(j, "maxAspect", a->maxAspect, c);
                Read(j, "minAspect", a->minAspect, c);
            }
        });
    }
}
