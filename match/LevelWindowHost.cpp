/*
 * Builds the canvas, its two layers and a window manager when no manager exists yet; otherwise the
 * host stays empty and Manager() hands out the existing one. Update does nothing without a manager
 * of its own.
 */
#include "match/LevelWindowHost.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "presentation/windows/NumberEffect.h"
#include "presentation/windows/UIWindowManager.h"

namespace {

// Anchors at the parent's corners with a zero size delta stretch the layer over its parent, so it
// follows the parent's size.
engine::RectTransform* Layer(const char* name, engine::Transform* parent) {
    auto* go = engine::GameObject::Create<engine::RectTransform>(name, parent);
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    return rect;
}

}  // namespace

LevelWindowHost::LevelWindowHost() {
    // Inside the game's application the windows live in its window manager and layers.
    if (UIWindowManager::Instance()) return;
    m_root = engine::GameObject::Create<engine::RectTransform>("UI");
    auto* canvas = m_root->AddComponent<engine::Canvas>();
    // Above the board and its effects.
    canvas->sortingOrder = 100;
    auto* scaler = m_root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080.0f, 1920.0f};
    Layer("Normal", m_root->transform());
    Layer("PopUp", m_root->transform());
    m_manager = std::make_unique<UIWindowManager>();
    m_manager->InitLayer(m_root->transform());
}

LevelWindowHost::~LevelWindowHost() {
    // The manager goes before the canvas, because it was initialised with that canvas as the
    // parent of its layers.
    m_manager.reset();
    if (m_root) engine::Object::Destroy(m_root);
}

UIWindowManager* LevelWindowHost::Manager() const { return m_manager ? m_manager.get() : UIWindowManager::Instance(); }

void LevelWindowHost::Update() {
    if (!m_manager) return;
    NumberEffect::OnUpdate();
    if (m_manager) m_manager->Update();
}
