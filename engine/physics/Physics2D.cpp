/*
 * Tests points against box and polygon colliders and collects the boxes under a world or screen
 * point. Boxes add themselves to one shared list when constructed or copied and leave it when
 * destroyed; the two box queries draw on that list, while polygons are not in it and are asked
 * directly. World points are first turned into the object's own space, so the shape tests need no
 * rotation or scale. The template readers at the end fill new colliders from JSON.
 */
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

void TemplateError(const TemplateContext& ctx, const char* type, const std::string& what) {
    Log::Write(LogLevel::Error, "ObjectTemplate " + ctx.templateName + ": " + type + " " + what);
}

bool IsPoint(const Json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
           std::isfinite(v[0].get<float>()) && std::isfinite(v[1].get<float>());
}

// A missing key is silent and a malformed one is logged; either way out keeps the value it had.
bool ReadVec2(const Json& fields, const char* key, Vector2& out, const TemplateContext& ctx,
              const char* type = "BoxCollider2D") {
    const auto it = fields.find(key);
    if (it == fields.end()) return false;
    if (!IsPoint(*it)) {
        TemplateError(ctx, type, std::string(key) + " is not two numbers");
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

void ReadEnabled(const Json& fields, Component& c, const TemplateContext& ctx, const char* type) {
    if (const auto it = fields.find("enabled"); it != fields.end()) {
        if (it->is_boolean()) c.SetEnabled(it->get<bool>());
        else TemplateError(ctx, type, "enabled is not true or false");
    }
}

// Whether p lies on the segment a-b, within a small tolerance relative to the segment's size.
bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // cross is the distance from p to the line times the segment's length, so the length cancels
    // in the test below and the limit is a distance of 1e-5 units.
    const float cross = (p.x - a.x) * dy - (p.y - a.y) * dx;
    const float len2 = dx * dx + dy * dy;
    // For a zero-length edge cross and dot are both 0, and the tests below would accept any p, so
    // a repeated point is compared exactly here.
    if (len2 == 0.0f) return p.x == a.x && p.y == a.y;
    if (cross * cross > 1e-10f * len2) return false;
    const float dot = (p.x - a.x) * dx + (p.y - a.y) * dy;
    return dot >= 0.0f && dot <= len2;
}

}  // namespace

BoxCollider2D::BoxCollider2D() { Colliders().push_back(this); }

// Clone comes through here. A copy that did not add itself would be missing from the queries; it
// goes to the end of the order.
BoxCollider2D::BoxCollider2D(const BoxCollider2D& other) : Component(other), size(other.size), offset(other.offset) {
    Colliders().push_back(this);
}

BoxCollider2D::~BoxCollider2D() {
    std::vector<BoxCollider2D*>& all = Colliders();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// The copy constructor is private, so std::make_unique could not call it.
std::unique_ptr<Component> BoxCollider2D::Clone() const { return std::unique_ptr<Component>(new BoxCollider2D(*this)); }

// Ignores the enabled and active state, which OverlapPointAll checks first. A negative size counts
// by its magnitude: size (2, -1) with offset (1, 0) covers local x 0 to 2 and y -0.5 to 0.5.
bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
    const Transform* t = transform();
    if (!t) return false;
    const Vector3 local = t->InverseTransformPoint(Vector3(worldPoint.x, worldPoint.y, t->position().z));
    const float halfW = std::fabs(size.x) * 0.5f;
    const float halfH = std::fabs(size.y) * 0.5f;
    return std::fabs(local.x - offset.x) <= halfW && std::fabs(local.y - offset.y) <= halfH;
}

bool PolygonCollider2D::ContainsLocal(Vector2 local) const {
    const std::size_t n = points.size();
    // Also keeps n - 1 below from wrapping round for an empty list.
    if (n < 3) return false;
    const Vector2 p{local.x - offset.x, local.y - offset.y};
    // Even-odd rule: a ray to the right of the point crosses the outline an odd number of times
    // from inside. Each edge counts its lower end and not its upper one, so a ray through a
    // corner is counted once.
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = points[j], b = points[i];
        // Tested before the crossings, whose count alone would take some borders as inside and
        // others as outside.
        if (OnSegment(p, a, b)) return true;
        // The ends lie on different sides of p.y, so the division below cannot be by 0. In a
        // square from (0, 0) to (2, 2), the ray from (1, 1) crosses only the edge at x = 2: one
        // flip, so inside.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

bool PolygonCollider2D::OverlapPoint(Vector2 worldPoint) const {
    const Transform* t = transform();
    if (!t || !enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return false;
    const Vector3 local = t->InverseTransformPoint(Vector3(worldPoint.x, worldPoint.y, t->position().z));
    return ContainsLocal({local.x, local.y});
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
        // A box hit through two cameras is listed twice, once for each.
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
        ReadEnabled(j, *c, ctx, "BoxCollider2D");
    });
    ObjectTemplates::RegisterComponent("PolygonCollider2D", [](GameObject& o, const Json& j, const TemplateContext& ctx) {
        auto* c = o.AddComponent<PolygonCollider2D>();
        if (!c) return;
        const char* type = "PolygonCollider2D";
        // Read before the points, so a collider whose points are refused still has its offset and
        // enabled state.
        ReadVec2(j, "offset", c->offset, ctx, type);
        ReadEnabled(j, *c, ctx, type);
        const auto it = j.find("points");
        if (it == j.end()) {
            TemplateError(ctx, type, "on " + o.name() + " has no points");
            return;
        }
        // A list of points that is not one is refused whole, so no half-read outline is used.
        if (!it->is_array() || !std::all_of(it->begin(), it->end(), IsPoint)) {
            TemplateError(ctx, type, "points on " + o.name() + " are not a list of [x, y]");
            return;
        }
        std::size_t n = it->size();
        if (n > PolygonCollider2D::kMaxPoints) {
            TemplateError(ctx, type, "on " + o.name() + " has " + std::to_string(n) + " points; the first " +
                                         std::to_string(PolygonCollider2D::kMaxPoints) + " are kept");
            n = PolygonCollider2D::kMaxPoints;
        }
        c->points.reserve(n);
        for (std::size_t i = 0; i < n; ++i) c->points.push_back({(*it)[i][0].get<float>(), (*it)[i][1].get<float>()});
        // An empty list passes the check above and ends here; one or two points are stored, but
        // ContainsLocal refuses them.
        if (n < 3) TemplateError(ctx, type, "on " + o.name() + " has fewer than three points and holds nothing");
    });
}

}  // namespace engine
