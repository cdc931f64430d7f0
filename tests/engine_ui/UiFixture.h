#pragma once
// Shared set-up of the UI tests: a 540 x 960 headless screen with an overlay canvas scaled from the
// 1080 x 1920 reference resolution (one canvas unit is half a pixel), and helpers to make controls
// and to press them through the event system as the input module does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ui_test {

using namespace engine;

class UiTest : public ::testing::Test {
protected:
    static constexpr int kW = 540, kH = 960;

    void SetUp() override {
        Engine::Reset();
        EventSystem::Get().Reset();
        backend = std::make_unique<HeadlessBackend>(kW, kH, true);
        RenderSystem::SetBackend(backend.get());
        canvasObject = GameObject::Create<RectTransform>("UI");
        canvas = canvasObject->AddComponent<Canvas>();
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = 0;
        canvas->UpdateRootRect();
    }
    void TearDown() override {
        Engine::Reset();
        EventSystem::Get().Reset();
        RenderSystem::SetBackend(nullptr);
    }

    RectTransform* Root() const { return static_cast<RectTransform*>(canvasObject->transform()); }

    // A control rectangle of `size` canvas units whose centre is at `pos` from the canvas centre.
    GameObject* Node(const std::string& name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent ? parent : canvasObject->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    Image* Box(const std::string& name, Vector2 pos, Vector2 size, Color color, Transform* parent = nullptr) {
        auto* img = Node(name, pos, size, parent)->AddComponent<Image>();
        img->color = color;
        return img;
    }

    // Lays the canvas out as a frame would.
    void Layout() {
        Canvas::ForceUpdateCanvases();
        LayoutRebuilder::ForceRebuildLayoutImmediate(Root());
    }
    // Screen point (pixels from the bottom-left) of a point of a control's rectangle.
    Vector2 ScreenOf(GameObject* go, Vector2 local = {}) {
        Layout();
        const Vector3 w = go->transform()->TransformPoint({local.x, local.y, 0});
        return {w.x, w.y};
    }

    static void Pointer(PointerEvent::Phase phase, Vector2 p, Vector2 delta = {}) {
        EventSystem::Get().OnPointer({phase, 0, p, delta});
    }
    void Click(Vector2 p) {
        Pointer(PointerEvent::Phase::Down, p);
        Pointer(PointerEvent::Phase::Up, p);
    }
    // Presses at `from`, moves in `steps` equal steps to `to`, releases.
    void Drag(Vector2 from, Vector2 to, int steps = 5) {
        Pointer(PointerEvent::Phase::Down, from);
        Vector2 last = from;
        for (int i = 1; i <= steps; ++i) {
            const Vector2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            Pointer(PointerEvent::Phase::Move, p, p - last);
            last = p;
        }
        Pointer(PointerEvent::Phase::Up, to);
    }

    std::uint32_t Probe(int x, int y) const {
        const PixelBuffer* f = RenderSystem::lastFrame();
        return f ? pixel::ToStraight(f->At(x, y)) : 0u;
    }

    std::unique_ptr<HeadlessBackend> backend;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace ui_test
