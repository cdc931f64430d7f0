/*
 * Teaches the object templates to build the widgets from JSON. Each reader adds its component to
 * the object being built, fills in plain values at once and puts off references to other objects,
 * because a named child may not exist yet while the reader runs. The deferred steps hold engine
 * refs and test them before use, since the component or its owner can be gone by then. A reference
 * that cannot be resolved is logged and left unset, and the rest of the tree is still built.
 */
#include "presentation/windows/WidgetTemplates.h"

#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "presentation/windows/NumberDrawer.h"
#include "presentation/windows/PageView.h"
#include "presentation/windows/RawImageColor.h"
#include "presentation/windows/TextMeshWriterEffect.h"
#include "presentation/windows/VideoLoader.h"

namespace {

using engine::Json;
using engine::TemplateContext;

void TemplateError(const std::string& templateName, const std::string& what) {
    engine::Log::Write(engine::LogLevel::Error, "template " + engine::Log::Quoted(templateName) + ": " + what);
}

using Fields = engine::TemplateFields;

// Links a component found at a name path below `owner` once the tree is built; a path that
// finds nothing, or an object without such a component, costs one error line.
template <class T, class Apply>
void Link(const TemplateContext& ctx, engine::GameObject& owner, const std::string& path, const char* what, Apply apply) {
    // An empty path means the template names no target, which is allowed: nothing is queued and
    // nothing is logged.
    if (path.empty()) return;
    engine::Ref<engine::GameObject> ref(&owner);
    // The callback runs after the reader has returned, so path and template name are copied into
    // it. The text in what is kept only as a pointer, so callers must pass a string that outlives
    // the build, such as a literal.
    ctx.Defer([ref, path, what, apply, templateName = ctx.templateName]() mutable {
        engine::GameObject* o = ref.get();
        if (!o) return;
        engine::Transform* t = o->transform()->Find(path);
        // Only the object at the path itself is searched; a T on one of its children does not
        // count and ends in the error below.
        T* found = t ? t->gameObject()->template GetComponent<T>() : nullptr;
        if (!found) {
            TemplateError(templateName, std::string(what) + " " + path + " of " + o->name() + " is not found below it");
            return;
        }
        apply(found);
    });
}

// The readers share one shape: add the component, give up if none was added, then read the fields
// by their JSON names. Those names are the template format, so renaming one here breaks the
// templates that use it, while the C++ member can be renamed freely.
void RegisterReaders() {
    using engine::GameObject;
    engine::ObjectTemplates::RegisterComponent("PageView", [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* view = o.AddComponent<PageView>();
        if (!view) return;
        Fields f{j, c};
        f.Numbers("posList", view->posList);
        f.Int("curIndex", view->curIndex);
        f.Number("recoverSpeed", view->recoverSpeed);
        f.Bool("fastRecover", view->fastRecover);
        f.Bool("dragSpeedCheck", view->dragSpeedCheck);
        f.Number("dragSpeedLimit", view->dragSpeedLimit);
        f.Number("maxSpeedCheckTime", view->maxSpeedCheckTime);
    });
    engine::ObjectTemplates::RegisterComponent("PageSelector", [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* bar = o.AddComponent<PageSelector>();
        if (!bar) return;
        Fields f{j, c};
        f.Number("moveDuration", bar->moveDuration);
        f.Int("curIndex", bar->curIndex);
    });
    engine::ObjectTemplates::RegisterComponent(
        "ScrollViewPageDragger", [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* dragger = o.AddComponent<ScrollViewPageDragger>();
            if (!dragger) return;
            Fields f{j, c};
            std::string list, recycling;
            f.Text("listScrollView", list);
            f.Text("recyclingListView", recycling);
            engine::Ref<ScrollViewPageDragger> ref(dragger);
            Link<engine::ScrollRect>(c, o, list, "listScrollView", [ref](engine::ScrollRect* s) {
                if (ref) ref->listScrollView = s;
            });
            // The scroll view link above is already queued by now, so a dragger that names only
            // listScrollView is complete here.
            if (recycling.empty()) return;
            engine::Ref<GameObject> owner(&o);
            // Link looks for one concrete type, but this target may be any component that handles
            // drags, so the search is written out in its own deferred step.
            c.Defer([ref, owner, recycling, templateName = c.templateName]() {
                if (!ref || !owner) return;
                engine::Transform* t = owner->transform()->Find(recycling);
                if (t)
                    for (int i = 0; i < t->gameObject()->componentCount(); ++i) {
                        engine::Component* comp = t->gameObject()->GetComponentAtIndex(i);
                        // Both paths may name the same object, for example "List" twice. Its
                        // ScrollRect is then taken by listScrollView, and excluding that type here
                        // makes this search settle on the list control beside it. If several
                        // components fit, the one with the lowest index wins.
                        if (dynamic_cast<engine::IDragHandler*>(comp) && !dynamic_cast<engine::ScrollRect*>(comp)) {
                            ref->recyclingListView = comp;
                            return;
                        }
                    }
                // Reached both when the path finds no object and when the object has no fitting
                // component; the one message covers the two cases.
                TemplateError(templateName, "recyclingListView " + recycling + " of " + owner->name() +
                                                " is no list control below it");
            });
        });
    engine::ObjectTemplates::RegisterComponent("NumberDrawer", [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* drawer = o.AddComponent<NumberDrawer>();
        if (!drawer) return;
        Fields f{j, c};
        f.Int("maxIntLenth", drawer->maxIntLenth);
        f.Bool("FilledWithZero", drawer->FilledWithZero);
        f.Text("SurName", drawer->SurName);
        f.Int("NumberInterval", drawer->NumberInterval);
        std::string align;
        f.Text("Align", align);
        // The comparison is exact, so "left" counts as unknown: it is logged and Align keeps the
        // value the component was created with. An empty text keeps it too, without a log line.
        if (align == "Left") drawer->Align = NumberAlign::Left;
        else if (align == "Right") drawer->Align = NumberAlign::Right;
        else if (align == "Center") drawer->Align = NumberAlign::Center;
        else if (!align.empty()) TemplateError(c.templateName, "Align " + align + " is not Left, Right or Center; Center is used");
        std::string label;
        f.Text("AttachLabel", label);
        engine::Ref<NumberDrawer> ref(drawer);
        Link<engine::TextGraphic>(c, o, label, "AttachLabel", [ref](engine::TextGraphic* t) {
            if (ref) ref->AttachLabel = t;
        });
        std::vector<std::string> numbers;
        f.Texts("numbers", numbers);
        // The slots are created empty before any link runs, so each digit lands at its own index
        // whatever happens to the others. With "D0", "D1", "D2" and no "D1" in the tree, the
        // result is D0, null, D2; code that reads m_numbers must expect such gaps.
        drawer->m_numbers.assign(numbers.size(), nullptr);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            Link<engine::SpriteRenderer>(c, o, numbers[i], "digit", [ref, i](engine::SpriteRenderer* s) {
                // The bound is tested again because the vector belongs to the component and may
                // have been resized between the reader and this deferred step.
                if (ref && i < ref->m_numbers.size()) ref->m_numbers[i] = s;
            });
    });
    engine::ObjectTemplates::RegisterComponent(
        "TextMeshWriterEffect", [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* writer = o.AddComponent<TextMeshWriterEffect>();
            if (!writer) return;
            Fields f{j, c};
            f.Number("charsPerSecond", writer->charsPerSecond);
            f.Number("delay", writer->delay);
        });
    engine::ObjectTemplates::RegisterComponent("VideoLoader", [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* loader = o.AddComponent<VideoLoader>();
        if (!loader) return;
        Fields f{j, c};
        // These replace the component's built-in defaults before its Update counts them down; both
        // are in seconds.
        f.Number("showSkipTime", loader->showSkipTime);
        f.Number("alphaDuration", loader->alphaDuration);
    });
    engine::ObjectTemplates::RegisterComponent("RawImageColor", [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* colour = o.AddComponent<RawImageColor>();
        if (!colour) return;
        Fields f{j, c};
        f.Col("color", colour->color);
        std::vector<std::string> images, rawImages;
        f.Texts("image_list", images);
        f.Texts("rawImage_list", rawImages);
        engine::Ref<RawImageColor> ref(colour);
        // Unlike the digits above, images are appended when found, so a missing one leaves no gap
        // and only shortens the list. Positions in image_list therefore need not match positions
        // in the template.
        for (const std::string& path : images)
            Link<engine::Image>(c, o, path, "image", [ref](engine::Image* i) {
                if (ref) ref->image_list.emplace_back(i);
            });
        for (const std::string& path : rawImages)
            Link<engine::RawImage>(c, o, path, "raw image", [ref](engine::RawImage* i) {
                if (ref) ref->rawImage_list.emplace_back(i);
            });
    });
}

}  // namespace

// The one entry point to the readers, which are otherwise local to this source. It must run before
// a template that uses one of these widgets is instantiated, as VideoLoader::BuildIntroScene does.
void RegisterWidgetTemplateComponents() { RegisterReaders(); }
