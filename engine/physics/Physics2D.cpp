#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// Colliders in creation order; each removes itself when it goes.
std::vector<BoxCollider2D*>& Colliders() {
    static std::vector<BoxCollider2D*> colliders;
    return colliders;
}

bool ReadVec2(const Json& fields, const char* key, Vector2& out, const TemplateContext& ctx) {
    const auto it = fields.find(key);
    if (it == fields.end()) return false;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        Log::Write(LogLevel::Error, "ObjectTemplate " + ctx.templateName + ": BoxCollider2D " + key + " is not two numbers");
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

}  // namespace

BoxCollider2D::BoxCollider2D() { Colliders().push_back(this); }

BoxCollider2D::BoxCollider2D(const BoxCollider2D& other) : Component(other), size(other.size), offset(other.offset) {
    Colliders().push_back(this);
}

BoxCollider2D::~BoxCollider2D() {
    std::vector<BoxCollider2D*>& all = Colliders();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::unique_ptr<Component> BoxCollider2D::Clone() const { return std::unique_ptr<Component>(new BoxCollider2D(*this)); }

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
    const Transform* t = transform();
    if (!t) return false;
    const Vector3 local = t->InverseTransformPoint(Vector3(worldPoint.x, worldPoint.y, t->position().z));
    const float halfW = std::fabs(size.x) * 0.5f;
    const float halfH = std::fabs(size.y) * 0.5f;
    return std::fabs(local.x - offset.x) <= halfW && std::fabs(local.y - offset.y) <= halfH;
}

std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(Vector2 worldPoint) {
    std::vector<BoxCollider2D*> hits;
    for (BoxCollider2D* c : Colliders()) {
        if (c->IsDestroyed() || !c->enabled() || !c->gameObject() || !c->gameObject()->activeInHierarchy()) continue;
        if (c->OverlapPoint(worldPoint)) hits.push_back(c);
    }
    return hits;
}

std::vector<BoxCollider2D*> Physics2D::HitsAtScreenPoint(Vector3 screenPosition) {
    std::vector<BoxCollider2D*> hits;
    for (const Camera* camera : Camera::allCameras()) {
        const Vector3 world = camera->ScreenToWorldPoint(screenPosition);
        const std::vector<BoxCollider2D*> some = OverlapPointAll({world.x, world.y});
        hits.insert(hits.end(), some.begin(), some.end());
    }
    return hits;
}

void Physics2D::RegisterTemplateComponents() {
    ObjectTemplates::RegisterComponent("BoxCollider2D", [](GameObject& o, const Json& j, const TemplateContext& ctx) {
        auto* c = o.AddComponent<BoxCollider2D>();
        if (!c) return;
        ReadVec2(j, "size", c->size, ctx);
        ReadVec2(j, "offset", c->offset, ctx);
        if (const auto it = j.find("enabled"); it != j.end()) {
            if (it->is_boolean()) {
                c->SetEnabled(it->get<bool>());
            } else {
                Log::Write(LogLevel::Error, "ObjectTemplate " + ctx.templateName + ": BoxCollider2D enabled is not true or false");
            }
        }
    });
}

}  // namespace engine
