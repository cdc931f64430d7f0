#pragma once
// Shared set-up of the drawing tests: an empty scene, a headless back end of a small screen and a
// camera that maps one world unit onto 100 pixels, so sprites of 100 pixels per unit draw 1:1.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"

namespace render_test {

using namespace engine;

// Straight colours as the PNG and the probes see them (opaque draws keep their exact bytes).
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu,
                        kBlack = 0xFF000000u, kYellow = 0xFFFFFF00u;

inline Color ColorOf(std::uint32_t argb) {
    return Color::FromBytes(static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                            static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24));
}

// A sprite of one colour, w x h pixels, 100 pixels per unit.
inline std::shared_ptr<Sprite> SolidSprite(int w, int h, std::uint32_t argb, Vector4 border = Vector4::zero()) {
    auto tex = Texture2D::Create(w, h, "solid");
    tex->pixels().Fill(pixel::FromStraight(argb >> 24, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255));
    return Sprite::Create(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f}, 100.0f, border,
                          "solid");
}

struct CapturedLog {
    std::vector<std::string> errors;
    CapturedLog() {
        Log::SetSink([this](LogLevel l, const std::string& s) {
            if (l == LogLevel::Error) errors.push_back(s);
        });
    }
    ~CapturedLog() { Log::SetSink({}); }
};

class SceneTest : public ::testing::Test {
protected:
    static constexpr int kW = 200, kH = 200;

    void SetUp() override {
        Engine::Reset();
        SortingLayer::Reset();
        backend = std::make_unique<HeadlessBackend>(kW, kH, true);
        RenderSystem::SetBackend(backend.get());
        cameraObject = GameObject::Create("Camera");
        cameraObject->transform()->localPosition = {0, 0, -10};
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 1.0f;  // 2 units over 200 pixels
        camera->backgroundColor = Color::black();
    }
    void TearDown() override {
        Engine::Reset();
        RenderSystem::SetBackend(nullptr);
    }

    // A sprite object at a world position (units) with a sorting order.
    SpriteRenderer* AddSprite(const std::string& name, std::shared_ptr<Sprite> sprite, Vector2 pos, int order = 0,
                              Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->localPosition = {pos.x, pos.y, 0};
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = std::move(sprite);
        sr->sortingOrder = order;
        return sr;
    }

    void Render() { RenderSystem::RenderFrame(); }

    // Straight ARGB at a pixel of the last frame (top-left origin).
    std::uint32_t Probe(int x, int y) const {
        const PixelBuffer* f = RenderSystem::lastFrame();
        return f ? pixel::ToStraight(f->At(x, y)) : 0u;
    }

    std::unique_ptr<HeadlessBackend> backend;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
};

}  // namespace render_test
