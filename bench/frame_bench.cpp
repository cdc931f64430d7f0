// One frame of a busy board screen at the design resolution, 1080 x 1920, drawn by the engine's
// software renderer: a full-screen background, 400 sprites (opaque floor tiles, pieces with soft
// transparent edges, a few rotated, tinted and nine-sliced ones) and an overlay canvas with 30
// texts in several sizes. Goal: a frame under 4 ms median on the development machine, read from
// DrawFrame/0 and FullFrame (the rasterizer's default threads, as the game runs).
//
// Benchmarks:
// - DrawFrame/N: the render pass alone (scene walk, sort, rasterising, text from its cache), the
//   frame split over N threads (0: the rasterizer's default, the one the game runs with).
// - FullFrame: one engine step (update, late update and the render pass) with the render hook.
// - FullFrameCountingTexts: the same with three texts changing every frame (a score counting up).
// - PresentSdlSoftware: one frame shown through the SDL window back end with SDL's software
//   renderer (the "offscreen" video driver when no display is there) into a window a quarter of
//   the design size, which is the drawable size the frame is drawn at; skipped when SDL cannot
//   make the window.
//
// The scene stands still, and the render system skips a frame that would look like the one on
// screen: every measured frame is marked as changed first, so each one is drawn in full (what the
// game pays when everything on screen moves).
//
// Run: frame_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kSprites = 400;
constexpr int kTexts = 30;

// A disc with a soft edge and a darker rim: the alpha-blended picture of a piece.
std::shared_ptr<Sprite> Piece(int size, float r, float g, float b) {
    auto tex = Texture2D::Create(size, size, "piece");
    const float c = (size - 1) * 0.5f, radius = size * 0.46f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c);
            const float a = std::clamp(radius - d, 0.0f, 1.0f);
            const float shade = d > radius - 6 ? 0.6f : 1.0f;
            tex->SetPixel(x, y, Color(r * shade, g * shade, b * shade, a));
        }
    tex->Apply();
    return Sprite::Create(tex, Rect(0, 0, static_cast<float>(size), static_cast<float>(size)));
}

std::shared_ptr<Sprite> Opaque(int w, int h, Color color, Vector4 border = Vector4::zero()) {
    auto tex = Texture2D::Create(w, h, "opaque");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float k = ((x / 8 + y / 8) & 1) ? 1.0f : 0.9f;
            tex->SetPixel(x, y, Color(color.r * k, color.g * k, color.b * k, 1.0f));
        }
    tex->Apply();
    return Sprite::Create(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f}, 100.0f, border);
}

SpriteRenderer* AddSprite(std::shared_ptr<Sprite> sprite, float x, float y, int order) {
    GameObject* go = GameObject::Create("sprite");
    go->transform()->localPosition = {x, y, 0};
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->sortingOrder = order;
    return sr;
}

// The scene of the benchmark; built once per benchmark, torn down after it.
class BoardScene {
public:
    explicit BoardScene(RenderBackend* backend) {
        Engine::Reset();
        RenderSystem::SetBackend(backend);
        RenderSystem::InstallFrameHook();
        Random::InitState(7);

        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->transform()->localPosition = {0, 0, -10};
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = kHeight / 200.0f;  // 100 pixels per unit

        if (!std::getenv("NOBG")) AddSprite(Opaque(kWidth, kHeight, Color(0.3f, 0.5f, 0.7f)), 0, 0, -100);
        const std::shared_ptr<Sprite> pieces[] = {Piece(110, 1, 0.2f, 0.2f), Piece(110, 0.2f, 1, 0.3f),
                                                  Piece(110, 0.2f, 0.4f, 1), Piece(110, 1, 0.9f, 0.2f),
                                                  Piece(110, 0.8f, 0.3f, 1), Piece(110, 1, 0.6f, 0.1f)};
        const auto floor = Opaque(120, 120, Color(0.85f, 0.8f, 0.7f));
        const auto panel = Opaque(48, 48, Color(0.9f, 0.9f, 0.95f), Vector4(16, 16, 16, 16));
        int made = 1;
        // The board: 9 x 11 floor tiles, a piece on each and an obstacle layer on some.
        for (int row = 0; row < 11 && made < kSprites; ++row)
            for (int col = 0; col < 9 && made < kSprites; ++col) {
                const float x = (col - 4) * 1.2f, y = (row - 5) * 1.2f - 1.0f;
                if (!std::getenv("NOFLOOR")) AddSprite(floor, x, y, 0);
                ++made;
                if (std::getenv("NOPIECES")) continue;
                SpriteRenderer* p = AddSprite(pieces[(row * 7 + col * 3) % 6], x, y, 10);
                if ((row + col) % 5 == 0) p->transform()->SetLocalEulerAngles({0, 0, 15.0f * ((row + col) % 4)});
                if ((row * col) % 7 == 3) p->color = Color(1, 1, 1, 0.6f);
                ++made;
            }
        // Effects and decorations: more pieces scattered, scaled, a few sliced panels.
        while (made < kSprites && !std::getenv("NOSCATTER")) {
            const float x = Random::Range(-5.0f, 5.0f), y = Random::Range(-9.0f, 9.0f);
            if (made % 25 == 0) {
                SpriteRenderer* sr = AddSprite(panel, x, y, 20);
                sr->drawMode = SpriteDrawMode::Sliced;
                sr->size = {3.0f, 1.2f};
            } else {
                SpriteRenderer* sr = AddSprite(pieces[made % 6], x, y, 30 + made % 3);
                const float s = Random::Range(0.5f, 1.2f);
                sr->transform()->localScale = {s, s, 1};
            }
            ++made;
        }

        GameObject* ui = GameObject::Create<RectTransform>("UI");
        ui->AddComponent<Canvas>()->UpdateRootRect();
        ui->AddComponent<CanvasScaler>();
        for (int i = 0; i < (std::getenv("NOTEXT") ? 0 : kTexts); ++i) {
            GameObject* go = GameObject::Create<RectTransform>("label", ui->transform());
            auto* rt = static_cast<RectTransform*>(go->transform());
            rt->anchoredPosition = {(i % 3 - 1) * 340.0f, 900.0f - (i / 3) * 180.0f};
            rt->sizeDelta = {320, 80};
            auto* t = go->AddComponent<Text>();
            t->fontSize = static_cast<float>(28 + (i % 4) * 10);
            t->alignment = TextAnchor::MiddleCenter;
            t->text = i % 5 == 0 ? "<b>Level 12</b>" : (i % 5 == 1 ? "<color=#ffd700>x 1250</color>" : "Moves 25");
            texts.push_back(t);
        }
        // The first frame lays out and renders the texts into their caches.
        Engine::Step(1.0f / 60.0f);
    }
    ~BoardScene() {
        Engine::Reset();
        RenderSystem::SetBackend(nullptr);
    }

    std::vector<Text*> texts;
};

// The argument is the number of threads the rasterizer splits a frame over (0: its default).
void DrawFrame(benchmark::State& state) {
    const int defaultThreads = Rasterizer::threadCount();
    if (state.range(0) > 0) Rasterizer::SetThreadCount(static_cast<int>(state.range(0)));
    HeadlessBackend backend(kWidth, kHeight, true);
    BoardScene scene(&backend);
    for (auto _ : state) {
        FrameChanges::Invalidate();
        RenderSystem::RenderFrame();
        benchmark::DoNotOptimize(RenderSystem::lastFrame());
    }
    state.counters["items"] = RenderSystem::lastDrawCount();
    state.counters["threads"] = Rasterizer::threadCount();
    Rasterizer::SetThreadCount(defaultThreads);
}
BENCHMARK(DrawFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void FullFrame(benchmark::State& state) {
    HeadlessBackend backend(kWidth, kHeight, true);
    BoardScene scene(&backend);
    for (auto _ : state) {
        FrameChanges::Invalidate();
        Engine::Step(1.0f / 60.0f);
    }
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void FullFrameCountingTexts(benchmark::State& state) {
    HeadlessBackend backend(kWidth, kHeight, true);
    BoardScene scene(&backend);
    int score = 0;
    for (auto _ : state) {
        score += 17;
        for (int i = 0; i < 3; ++i) scene.texts[static_cast<std::size_t>(i)]->text = std::to_string(score + i);
        Engine::Step(1.0f / 60.0f);
    }
}
BENCHMARK(FullFrameCountingTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

void PresentSdlSoftware(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlWindowOptions options;
    options.software = true;
    options.windowScale = 0.25f;
    Log::SetSink([](LogLevel, const std::string&) {});
    std::unique_ptr<SdlWindowBackend> window = SdlWindowBackend::Create(options);
    Log::SetSink({});
    if (!window) {
        state.SkipWithError("SDL could not make a window with the software renderer");
        return;
    }
    BoardScene scene(window.get());
    for (auto _ : state) {
        FrameChanges::Invalidate();
        RenderSystem::RenderFrame();
    }
    state.SetLabel(window->rendererName());
}
BENCHMARK(PresentSdlSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
