#include "engine/core/Object.h"

#include "engine/core/detail/Scene.h"

namespace engine {

namespace {
// One counter for the whole run: ids are never handed out twice, not even across Engine::Reset.
int g_lastInstanceId = 0;
}  // namespace

// Out of line on purpose: a block shared by several handles confuses the compiler's inlined
// use-after-free analysis, and this is the only place that frees a block a handle holds.
void detail::DropHandle(RefBlock* block) {
    if (--block->handles == 0 && !block->alive) delete block;
}

Object::Object() : m_instanceId(++g_lastInstanceId) {}

Object::Object(const Object& other) : m_instanceId(++g_lastInstanceId), m_name(other.m_name) {}

Object::~Object() {
    ReleaseHandles();
}

void Object::Destroy(Object* object) {
    if (object) object->RequestDestroy();
}

void Object::DestroyImmediate(Object* object) {
    if (object) object->DestroyNow();
}

void Object::RequestDestroy() {
    LogEngineError("Object: cannot destroy " + SceneAccess::Describe(this) +
                   ": only scene objects and components are destroyed by the engine");
}

void Object::DestroyNow() {
    RequestDestroy();
}

void Object::ReleaseHandles() {
    m_handlesReleased = true;
    if (!m_refBlock) return;
    m_refBlock->alive = false;
    if (m_refBlock->handles == 0) delete m_refBlock;
    m_refBlock = nullptr;
}

detail::RefBlock* Object::AcquireRefBlock() const {
    if (m_handlesReleased) return nullptr;
    if (!m_refBlock) m_refBlock = new detail::RefBlock();
    return m_refBlock;
}

}  // namespace engine
