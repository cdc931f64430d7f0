#include "presentation/effects/EffectManager.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/scene/AppExtensions.h"

void EffectBase::InitEffect(engine::GameObject* instance) {
    if (!instance) return;
    effectObj = instance;
    delay = 0.0f;
    offset = engine::Vector3::zero();
    instance->SetActive(false);
    InitData();
}

EffectBase& EffectBase::SetTarget(engine::Transform* newTarget, bool child, bool keepWorldPos) {
    target = newTarget;
    asChild = child;
    engine::GameObject* obj = effectObj.get();
    if (!obj || !newTarget) return *this;
    if (child) {
        obj->transform()->SetParent(newTarget, keepWorldPos);
        obj->transform()->localPosition = offset;
    } else {
        obj->transform()->SetPosition(newTarget->position() + offset);
    }
    return *this;
}

EffectBase& EffectBase::SetScale(float x, float y, float z) {
    if (engine::GameObject* obj = effectObj.get()) obj->transform()->localScale = engine::Vector3(x, y, z);
    return *this;
}

EffectBase& EffectBase::SetDelay(float seconds) {
    delay = seconds;
    return *this;
}

EffectBase& EffectBase::SetOffset(float x, float y, float z) {
    offset = engine::Vector3(x, y, z);
    return *this;
}

EffectBase& EffectBase::SetLayer(int layer) {
    if (engine::GameObject* obj = effectObj.get()) AppExtensions::SetLayer(obj, layer);
    return *this;
}

void EffectBase::Play() {
    engine::GameObject* obj = effectObj.get();
    if (!obj) return;
    obj->SetActive(true);
    PlayEffect();
}

void EffectBase::Stop(bool immediate) {
    if (effectObj) StopEffect(immediate);
}

engine::ParticleSystem* ParticleEffect::Particle() const {
    return particles.empty() ? nullptr : particles.front().get();
}

void ParticleEffect::InitData() {
    particles.clear();
    engine::GameObject* obj = effectObj.get();
    if (!obj) return;
    if (auto* own = obj->GetComponent<engine::ParticleSystem>()) particles.emplace_back(own);
    for (auto* system : obj->GetComponentsInChildren<engine::ParticleSystem>(true))
        if (system != Particle()) particles.emplace_back(system);
}

void ParticleEffect::PlayEffect() {
    for (auto& system : particles)
        if (system) system->Play(false);
}

void ParticleEffect::StopEffect(bool immediate) {
    for (auto& system : particles)
        if (system)
            system->Stop(false, immediate ? engine::ParticleSystemStopBehavior::StopEmittingAndClear
                                          : engine::ParticleSystemStopBehavior::StopEmitting);
}

engine::GameObject* EffectManager::TakeInstance(const std::string& templateName) {
    if (templateName.find_first_not_of(" \t\r\n") == std::string::npos) {
        engine::Log::Write(engine::LogLevel::Error, "Particle name is empty");
        return nullptr;
    }
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    if (companions) return companions->Pool.CreateTemplate(templateName, SceneObjectPool::CacheLevel::NoRelease, true);
    // Outside a state (tools, tests) the global pool serves.
    return SceneObjectPool::Instance().CreateTemplate(templateName, nullptr, SceneObjectPool::CacheLevel::NoRelease, true);
}
