/*
 * Teaches the template loader to build the room's components from JSON.
 * RegisterRoomSceneComponents gives the loader one function per class name; each adds its
 * component to the object, and those with settings pass the JSON through Fields to the reading
 * helpers. A malformed curve, effect list or effect entry is reported through the template's
 * context and passed over, so the rest of the object is still built. A link to another component
 * on the same object has to wait until the whole object exists and is therefore deferred.
 */
#include "home/scene/SceneComponents.h"

#include <exception>
#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "home/scene/AdaptationRoom.h"
#include "home/scene/BuildEffectMaker.h"
#include "home/scene/CameraFocusCurve.h"
#include "home/scene/GrowAnim.h"
#include "home/scene/ImageForCollider.h"
#include "presentation/agile/AgileData.h"

namespace {

using engine::GameObject;
using engine::Json;
using engine::TemplateContext;
using Fields = engine::TemplateFields;

// Reads the curve into a local first and moves it to the target once that has succeeded. A missing
// field, or one that throws while it is read, thus leaves the component's own curve untouched and
// not half filled.
void ReadCurve(const Fields& f, const char* key, engine::AnimationCurve& out) {
    const Json* v = f.Get(key);
    if (!v) return;
    try {
        engine::AnimationCurve curve;
        from_json(*v, curve);
        out = std::move(curve);
    } catch (const std::exception& e) {
        f.Error(std::string("field ") + key + " is not a curve: " + e.what());
    }
}

// A list in the template replaces the maker's list as a whole. If the field is missing or is no
// list, the function returns before the clear and the maker keeps what it had.
void ReadPuffs(const Fields& f, BuildEffectMaker& maker) {
    const Json* list = f.Get("effectList");
    if (!list) return;
    if (!list->is_array()) {
        f.Error("field effectList is not a list");
        return;
    }
    maker.effectList.clear();
    for (const Json& entry : *list) {
        if (!entry.is_object()) {
            f.Error("an entry of effectList is not an object");
            // One bad entry is left out and the others are kept, so a list of three with a broken
            // second gives two effects, in their written order.
            continue;
        }
        // The entry gets its own Fields with the outer context, so errors inside it are reported
        // against the same template.
        Fields e{entry, f.ctx};
        BuildEffectMaker::BuildEffect puff;
        e.Text("parent", puff.parent);
        e.Vec2("size", puff.size);
        e.Number("scale", puff.scale);
        e.Vec2("offset", puff.offset);
        maker.effectList.push_back(std::move(puff));
    }
}

// The kind is checked but not stored. An unknown one, such as the number 1, is reported and the
// flags below are read all the same.
void ReadSelector(const Fields& f, GrowAnimSelector& s) {
    if (const Json* kind = f.Get("agile")) {
        // The kind by name or number; only the basic kind is defined.
        const bool basic = (kind->is_string() && kind->get<std::string>() == "BasicAgile") ||
                           (kind->is_number_integer() && kind->get<int>() == 0);
        if (!basic) f.Error("field agile names no known kind; BasicAgile is used");
    }
    f.Bool("alpha", s.alpha);
    f.Bool("scale", s.scale);
    f.Bool("position", s.position);
    f.Bool("rotation", s.rotation);
    f.Bool("color", s.color);
}

}  // namespace

// It is called from a static initialiser in the room scene, so it runs before main and must not
// rely on the application being up.
void RegisterRoomSceneComponents() {
    engine::ObjectTemplates::RegisterComponent(AdaptationRoom::kClassName, [](GameObject& o, const Json&, const TemplateContext&) {
        o.AddComponent<AdaptationRoom>();
    });
    engine::ObjectTemplates::RegisterComponent(BuildEffectMaker::kClassName, [](GameObject& o, const Json& j, const TemplateContext& c) {
        if (auto* maker = o.AddComponent<BuildEffectMaker>()) ReadPuffs(Fields{j, c}, *maker);
    });
    engine::ObjectTemplates::RegisterComponent(GrowAnimMaker::kClassName, [](GameObject& o, const Json&, const TemplateContext&) {
        o.AddComponent<GrowAnimMaker>();
    });
    engine::ObjectTemplates::RegisterComponent(GrowAnimSelector::kClassName, [](GameObject& o, const Json& j, const TemplateContext& c) {
        if (auto* selector = o.AddComponent<GrowAnimSelector>()) ReadSelector(Fields{j, c}, *selector);
    });
    engine::ObjectTemplates::RegisterComponent(CameraFocusCurve::kClassName, [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* curve = o.AddComponent<CameraFocusCurve>();
        if (!curve) return;
        Fields f{j, c};
        f.Number("focusDuration", curve->focusDuration);
        ReadCurve(f, "focusCurve", curve->focusCurve);
        f.Number("backDuration", curve->backDuration);
        ReadCurve(f, "backCurve", curve->backCurve);
    });
    engine::ObjectTemplates::RegisterComponent(ImageForCollider::kClassName, [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* image = o.AddComponent<ImageForCollider>();
        if (!image) return;
        Fields f{j, c};
        f.SpriteRef("sprite", image->sprite);
        f.Col("color", image->color);
        f.Bool("raycastTarget", image->raycastTarget);
        f.Bool("preserveAspect", image->preserveAspect);
        // The collider may come later in the component list: bound once the object is made.
        engine::Ref<ImageForCollider> ref(image);
        c.Defer([ref] {
            if (ImageForCollider* made = ref.get()) made->imageCollider = made->GetComponent<engine::PolygonCollider2D>();
        });
    });
}
