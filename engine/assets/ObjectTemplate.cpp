#include "engine/assets/ObjectTemplate.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

void Error(const TemplateContext& ctx, const std::string& what) {
    Log::Write(LogLevel::Error, "ObjectTemplate " + ctx.templateName + ": " + what);
}

// Field readers that leave the target as it is when the field is absent and log a wrong kind.
struct Fields {
    const Json& json;
    const TemplateContext& ctx;

    const Json* Get(const char* key) const {
        auto it = json.find(key);
        return it == json.end() ? nullptr : &*it;
    }
    void Number(const char* key, float& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_number()) out = v->get<float>();
            else Error(ctx, std::string("field ") + key + " is not a number");
        }
    }
    void Int(const char* key, int& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_number_integer()) out = v->get<int>();
            else Error(ctx, std::string("field ") + key + " is not an integer");
        }
    }
    void Bool(const char* key, bool& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else Error(ctx, std::string("field ") + key + " is not true or false");
        }
    }
    void Text(const char* key, std::string& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_string()) out = v->get<std::string>();
            else Error(ctx, std::string("field ") + key + " is not a text");
        }
    }
    bool Floats(const char* key, float* out, std::size_t n, std::size_t minimum) const {
        const Json* v = Get(key);
        if (!v) return false;
        if (!v->is_array() || v->size() < minimum || v->size() > n) {
            Error(ctx, std::string("field ") + key + " is not a list of " + std::to_string(n) + " numbers");
            return false;
        }
        for (std::size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) {
                Error(ctx, std::string("field ") + key + " holds something that is not a number");
                return false;
            }
        }
        for (std::size_t i = 0; i < v->size(); ++i) out[i] = (*v)[i].get<float>();
        return true;
    }
    void Vec2(const char* key, Vector2& out) const {
        float f[2] = {out.x, out.y};
        if (Floats(key, f, 2, 2)) out = {f[0], f[1]};
    }
    void Vec3(const char* key, Vector3& out) const {
        float f[3] = {out.x, out.y, out.z};
        if (Floats(key, f, 3, 3)) out = {f[0], f[1], f[2]};
    }
    void Col(const char* key, Color& out) const {
        float f[4] = {out.r, out.g, out.b, out.a};
        if (Floats(key, f, 4, 3)) out = {f[0], f[1], f[2], f[3]};
    }
    void SpriteRef(const char* key, std::shared_ptr<Sprite>& out) const {
        std::string name;
        Text(key, name);
        if (name.empty()) return;
        out = ctx.sprite ? ctx.sprite(name) : nullptr;
        if (!out) Error(ctx, "sprite " + name + " is not in a loaded bundle");
    }
};

// An enumeration field written as the name of one of its values, listed in the order of the enum.
template <class Enum>
void ReadChoice(const Fields& f, const char* key, Enum& out, std::initializer_list<std::string_view> names) {
    const Json* v = f.Get(key);
    if (!v) return;
    if (v->is_string()) {
        int index = 0;
        for (std::string_view name : names) {
            if (v->get<std::string>() == name) {
                out = static_cast<Enum>(index);
                return;
            }
            ++index;
        }
    }
    Error(f.ctx, std::string("field ") + key + " is not one of its names");
}

std::map<std::string, ObjectTemplates::Reader, std::less<>>& Registry() {
    static std::map<std::string, ObjectTemplates::Reader, std::less<>> readers = [] {
        std::map<std::string, ObjectTemplates::Reader, std::less<>> r;
        r["SpriteRenderer"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* s = o.AddComponent<SpriteRenderer>();
            if (!s) return;
            Fields f{j, c};
            f.SpriteRef("sprite", s->sprite);
            f.Col("color", s->color);
            f.Int("sortingOrder", s->sortingOrder);
            std::string layer;
            f.Text("sortingLayer", layer);
            if (!layer.empty()) s->SetSortingLayerName(layer);
            f.Bool("flipX", s->flipX);
            f.Bool("flipY", s->flipY);
            bool sliced = false;
            f.Bool("sliced", sliced);
            if (sliced) s->drawMode = SpriteDrawMode::Sliced;
            f.Vec2("size", s->size);
            ReadChoice(f, "maskInteraction", s->maskInteraction, {"None", "VisibleInsideMask", "VisibleOutsideMask"});
        };
        // A sprite mask: where its sprite's texels pass "alphaCutoff", masked renderers show.
        r["SpriteMask"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* m = o.AddComponent<SpriteMask>();
            if (!m) return;
            Fields f{j, c};
            f.SpriteRef("sprite", m->sprite);
            f.Number("alphaCutoff", m->alphaCutoff);
            f.Int("sortingOrder", m->sortingOrder);
        };
        r["Image"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* img = o.AddComponent<Image>();
            if (!img) return;
            Fields f{j, c};
            f.SpriteRef("sprite", img->sprite);
            f.Col("color", img->color);
            bool sliced = false;
            f.Bool("sliced", sliced);
            if (sliced) img->type = ImageType::Sliced;
            f.Bool("preserveAspect", img->preserveAspect);
            f.Number("fillAmount", img->fillAmount);
            // The image's own type: "type" already names the component.
            ReadChoice(f, "imageType", img->type, {"Simple", "Sliced", "Tiled", "Filled"});
            ReadChoice(f, "fillMethod", img->fillMethod,
                       {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"});
            f.Int("fillOrigin", img->fillOrigin);
        };
        r["Text"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* t = o.AddComponent<Text>();
            if (!t) return;
            Fields f{j, c};
            f.Text("text", t->text);
            f.Number("fontSize", t->fontSize);
            f.Col("color", t->color);
            ReadChoice(f, "alignment", t->alignment,
                       {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                        "LowerLeft", "LowerCenter", "LowerRight"});
        };
        r["Button"] = [](GameObject& o, const Json&, const TemplateContext&) { o.AddComponent<Button>(); };
        r["CanvasGroup"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* g = o.AddComponent<CanvasGroup>();
            if (!g) return;
            Fields f{j, c};
            f.Number("alpha", g->alpha);
            f.Bool("interactable", g->interactable);
            f.Bool("blocksRaycasts", g->blocksRaycasts);
            f.Bool("ignoreParentGroups", g->ignoreParentGroups);
        };
        r["SortingGroup"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* g = o.AddComponent<SortingGroup>();
            if (!g) return;
            Fields f{j, c};
            f.Int("sortingOrder", g->sortingOrder);
            std::string layer;
            f.Text("sortingLayer", layer);
            if (!layer.empty()) g->SetSortingLayerName(layer);
        };
        // An orthographic camera: "clearFlags" SolidColor, Depth or Nothing; "rect" the viewport
        // as [x, y, width, height] fractions from the bottom-left corner.
        r["Camera"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* cam = o.AddComponent<Camera>();
            if (!cam) return;
            Fields f{j, c};
            f.Number("orthographicSize", cam->orthographicSize);
            f.Number("depth", cam->depth);
            f.Int("cullingMask", cam->cullingMask);
            f.Col("backgroundColor", cam->backgroundColor);
            ReadChoice(f, "clearFlags", cam->clearFlags, {"SolidColor", "Depth", "Nothing"});
            float rect[4] = {cam->rect.x, cam->rect.y, cam->rect.width, cam->rect.height};
            if (f.Floats("rect", rect, 4, 4)) cam->rect = Rect(rect[0], rect[1], rect[2], rect[3]);
            f.Number("nearClipPlane", cam->nearClipPlane);
            f.Number("farClipPlane", cam->farClipPlane);
        };
        // A canvas: "renderMode" ScreenSpaceOverlay, ScreenSpaceCamera or WorldSpace; "worldCamera"
        // names the camera object it draws with, which must be built before it (earlier in the
        // template) or be in the scene already; one under the same root wins.
        r["Canvas"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* canvas = o.AddComponent<Canvas>();
            if (!canvas) return;
            Fields f{j, c};
            ReadChoice(f, "renderMode", canvas->renderMode, {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"});
            f.Number("planeDistance", canvas->planeDistance);
            f.Int("sortingOrder", canvas->sortingOrder);
            f.Bool("overrideSorting", canvas->overrideSorting);
            f.Number("referencePixelsPerUnit", canvas->referencePixelsPerUnit);
            std::string layer;
            f.Text("sortingLayer", layer);
            if (!layer.empty()) canvas->sortingLayerID = SortingLayer::NameToID(layer);
            std::string cameraName;
            f.Text("worldCamera", cameraName);
            if (!cameraName.empty()) {
                Camera* found = nullptr;
                Transform* root = o.transform()->root();
                for (Camera* cam : Camera::allCameras()) {
                    if (cam->gameObject()->name() != cameraName) continue;
                    if (!found || cam->transform()->root() == root) found = cam;
                    if (cam->transform()->root() == root) break;
                }
                if (found) canvas->worldCamera = found;
                else Error(c, "camera " + cameraName + " for the canvas on " + o.name() + " is not built");
            }
        };
        // Scales the canvas it sits beside: "uiScaleMode" ConstantPixelSize or ScaleWithScreenSize,
        // "screenMatchMode" MatchWidthOrHeight, Expand or Shrink.
        r["CanvasScaler"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* scaler = o.AddComponent<CanvasScaler>();
            if (!scaler) return;
            Fields f{j, c};
            ReadChoice(f, "uiScaleMode", scaler->uiScaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"});
            f.Vec2("referenceResolution", scaler->referenceResolution);
            ReadChoice(f, "screenMatchMode", scaler->screenMatchMode, {"MatchWidthOrHeight", "Expand", "Shrink"});
            f.Number("matchWidthOrHeight", scaler->matchWidthOrHeight);
            f.Number("scaleFactor", scaler->scaleFactor);
        };
        r["LayoutElement"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* e = o.AddComponent<LayoutElement>();
            if (!e) return;
            Fields f{j, c};
            f.Bool("ignoreLayout", e->ignoreLayout);
            f.Number("minWidth", e->minWidth);
            f.Number("minHeight", e->minHeight);
            f.Number("preferredWidth", e->preferredWidth);
            f.Number("preferredHeight", e->preferredHeight);
        };
        auto group = [](LayoutGroup* g, const Json& j, const TemplateContext& c) {
            if (!g) return;
            Fields f{j, c};
            f.Number("spacing", g->spacing);
            f.Bool("childControlWidth", g->childControlWidth);
            f.Bool("childControlHeight", g->childControlHeight);
            f.Bool("childForceExpandWidth", g->childForceExpandWidth);
            f.Bool("childForceExpandHeight", g->childForceExpandHeight);
        };
        r["HorizontalLayoutGroup"] = [group](GameObject& o, const Json& j, const TemplateContext& c) {
            group(o.AddComponent<HorizontalLayoutGroup>(), j, c);
        };
        r["VerticalLayoutGroup"] = [group](GameObject& o, const Json& j, const TemplateContext& c) {
            group(o.AddComponent<VerticalLayoutGroup>(), j, c);
        };
        return r;
    }();
    return readers;
}

struct Builder {
    const TemplateContext& ctx;
    int nodes = 0;
    std::string error;

    GameObject* Node(const Json& node, Transform* parent, int depth) {
        if (depth > ObjectTemplates::kMaxDepth) {
            error = "the tree is deeper than " + std::to_string(ObjectTemplates::kMaxDepth);
            return nullptr;
        }
        if (++nodes > ObjectTemplates::kMaxNodes) {
            error = "the tree has more than " + std::to_string(ObjectTemplates::kMaxNodes) + " nodes";
            return nullptr;
        }
        if (!node.is_object()) {
            error = "a node is not a JSON object";
            return nullptr;
        }
        Fields f{node, ctx};
        std::string name = "GameObject";
        f.Text("name", name);
        GameObject* object = nullptr;
        const Json* rect = f.Get("rect");
        if (rect && rect->is_object()) {
            object = GameObject::Create<RectTransform>(name, parent);
            auto* rt = static_cast<RectTransform*>(object->transform());
            Fields r{*rect, ctx};
            r.Vec2("anchorMin", rt->anchorMin);
            r.Vec2("anchorMax", rt->anchorMax);
            r.Vec2("anchoredPosition", rt->anchoredPosition);
            r.Vec2("sizeDelta", rt->sizeDelta);
            r.Vec2("pivot", rt->pivot);
        } else {
            object = GameObject::Create(name, parent);
        }
        if (const Json* t = f.Get("transform"); t && t->is_object()) {
            Fields tf{*t, ctx};
            Transform* tr = object->transform();
            tf.Vec3("position", tr->localPosition);
            Vector3 euler = tr->localEulerAngles();
            tf.Vec3("rotation", euler);
            tr->SetLocalEulerAngles(euler);
            tf.Vec3("scale", tr->localScale);
        }
        f.Int("layer", object->layer);
        if (const Json* comps = f.Get("components")) {
            if (!comps->is_array()) {
                Error(ctx, "components of " + name + " are not a list");
            } else {
                for (const auto& c : *comps) {
                    auto type = c.is_object() ? c.find("type") : c.end();
                    if (!c.is_object() || type == c.end() || !type->is_string()) {
                        Error(ctx, "a component of " + name + " has no type");
                        continue;
                    }
                    auto reader = Registry().find(type->get<std::string>());
                    if (reader == Registry().end()) {
                        Error(ctx, "unknown component type " + type->get<std::string>() + " on " + name);
                        continue;
                    }
                    try {
                        reader->second(*object, c, ctx);
                    } catch (const std::exception& e) {
                        Error(ctx, "component " + type->get<std::string>() + " on " + name + ": " + e.what());
                    }
                }
            }
        }
        if (const Json* children = f.Get("children")) {
            if (!children->is_array()) {
                Error(ctx, "children of " + name + " are not a list");
            } else {
                for (const auto& child : *children) {
                    if (!Node(child, object->transform(), depth + 1)) {
                        Object::DestroyImmediate(object);
                        return nullptr;
                    }
                }
            }
        }
        bool active = true;
        f.Bool("active", active);
        if (!active) object->SetActive(false);
        return object;
    }
};

}  // namespace

void ObjectTemplates::RegisterComponent(std::string type, Reader reader) {
    if (reader) Registry()[std::move(type)] = std::move(reader);
}

bool ObjectTemplates::HasComponent(std::string_view type) { return Registry().find(type) != Registry().end(); }

GameObject* ObjectTemplates::Build(std::string_view jsonText, Transform* parent, const TemplateContext& context,
                                   std::string* error) {
    auto json = ParseJson(jsonText, error);
    if (!json) return nullptr;
    return Build(*json, parent, context, error);
}

GameObject* ObjectTemplates::Build(const Json& node, Transform* parent, const TemplateContext& context,
                                   std::string* error) {
    Builder b{context, 0, {}};
    GameObject* root = b.Node(node, parent, 0);
    if (!root && error) *error = b.error;
    return root;
}

}  // namespace engine
