#include "ui/common/UIMask.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/bundles/SceneObjectPool.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/windows/UIWindowManager.h"

void UIMask::Init() {
    UIWindowManager* manager = UIWindowManager::Instance();
    engine::Transform* layer = manager ? manager->layerPopUp() : nullptr;
    obj = SceneObjectPool::Instance().CreateTemplate("UIMask", layer, SceneObjectPool::CacheLevel::NoRelease, true);
    if (engine::GameObject* object = obj.get()) object->SetActive(false);
}

void UIMask::Show() {
    if (!obj) Init();
    m_active = true;
    if (engine::GameObject* object = obj.get()) {
        object->SetActive(true);
        // The pop-up that wants the mask was put last on its layer when it started showing; a
        // mask made after it would cover it, so the mask goes just behind it.
        engine::Transform* t = object->transform();
        engine::Transform* layer = t->parent();
        if (layer && layer->childCount() > 1 && t->GetSiblingIndex() == layer->childCount() - 1)
            t->SetSiblingIndex(layer->childCount() - 2);
    }
    // Restarting is allowed: a show may cut a hide that still plays, and the other way round.
    AgileManager::Mode2("Dialog_MaskShow", obj.get()).EnableRepeat().Play();
}

void UIMask::Hide() {
    if (!obj) Init();
    m_active = false;
    AgileManager::Mode2("Dialog_MaskHide", obj.get())
        .EnableRepeat()
        .OnAllComplete([] {
            if (m_active) return;
            if (engine::GameObject* object = obj.get()) object->SetActive(false);
        })
        .Play();
}

void UIMask::Update() {
    if (m_needShow && !m_active) {
        Show();
    } else if (!m_needShow && m_active) {
        Hide();
    }
}

void UIMask::Reset() {
    obj = nullptr;
    m_active = false;
    m_needShow = false;
}
