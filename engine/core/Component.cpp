/*
 * Implements the parts of a component that depend on its owner: name, transform and destroyed
 * state are answered through the game object when there is one. Changes of the enabled switch and
 * destruction are passed on to the scene, which runs the hooks.
 */
#include "engine/core/Component.h"

#include "engine/core/detail/Scene.h"

namespace engine {

// The registry slot, routine count and lifecycle flags keep their defaults, so the copy starts
// unlisted and not yet awoken.
Component::Component(const Component& other)
    : Object(other),
      m_copyRule(other.m_copyRule),
      m_enabled(other.m_enabled),
      m_isTransform(other.m_isTransform) {}

Component::~Component() {
    // Normally the scene has already unlisted the component and stopped its routines; this
    // covers a component freed some other way.
    if (m_registrySlot >= 0) SceneAccess::Unregister(this);
    if (m_routineCount > 0) SceneAccess::StopRoutines(this);
}

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}

const std::string& Component::name() const {
    return m_gameObject ? m_gameObject->name() : Object::name();
}

void Component::SetName(std::string name) {
    if (m_gameObject)
        m_gameObject->SetName(std::move(name));
    else
        Object::SetName(std::move(name));
}

bool Component::IsDestroyed() const {
    return Object::IsDestroyed() || m_dying || (m_gameObject && m_gameObject->IsDestroyed());
}

void Component::SetEnabled(bool enabled) {
    // A call that changes nothing returns here, so it cannot trigger the hooks again.
    if (m_isTransform || m_enabled == enabled) return;
    m_enabled = enabled;
    // Without an owner only the switch is stored.
    if (m_dying || !m_gameObject) return;
    DispatchScope scope;
    SceneAccess::Sync(this);
}

std::unique_ptr<Component> Component::Clone() const {
    return m_copyRule ? m_copyRule(*this) : nullptr;
}

void Component::RequestDestroy() {
    if (m_isTransform) {
        LogEngineError("Engine: cannot destroy the transform of " + SceneAccess::Describe(m_gameObject) +
                       "; destroy the object instead");
        return;
    }
    if (m_dying || Object::IsDestroyed()) return;
    MarkDestroyRequested();
    // Engine::Step works through this queue after the Render hooks and before the EndOfFrame
    // hooks.
    Scene::Get().pendingDestroy.push_back(this);
}

void Component::DestroyNow() {
    SceneAccess::DestroyComponentNow(this);
}

}  // namespace engine
