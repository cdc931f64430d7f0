/*
 * Hooks up readers that turn the JSON of an object template into components. A reader adds its
 * component to the object first and then copies the keys it knows into the new component's fields.
 * Problems with a value are logged under the template's name and do not stop the rest of the
 * object from loading.
 */
#include "presentation/agile/AgileTemplates.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/tools/screen/ScreenAdaptionComponents.h"
#include "presentation/windows/UIWindowAnimation.h"

namespace {

void TemplateError(const engine::TemplateContext& ctx, const std::string& what) {
    engine::Log::Write(engine::LogLevel::Error, "template " + engine::Log::Quoted(ctx.templateName) + ": " + what);
}

template <class T>
void ReadField(const engine::Json& j, const char* key, T& out, const engine::TemplateContext& ctx) {
    // An absent key is no error: out keeps the value the component was created with.
    const auto it = j.find(key);
    if (it == j.end()) return;
    try {
        // If ReadValue throws, the assignment is never reached, so a refused value also leaves out
        // unchanged.
        out = engine::json_detail::ReadValue<T>(*it);
    } catch (const std::exception& e) {
        TemplateError(ctx, std::string("field ") + key + " is refused: " + e.what());
    }
}

// Takes the base type, so UIWindowAnimation is filled by the same code before its own fields are
// read.
void ReadAgileFields(UIAgileObject& agile, const engine::Json& j, const engine::TemplateContext& ctx) {
    ReadField(j, "id", agile.id, ctx);
    ReadField(j, "fixOriginal", agile.fixOriginal, ctx);
}

}  // namespace

void RegisterAgileTemplateComponents() {
    engine::ObjectTemplates::RegisterComponent(
        "UIAgileObject", [](engine::GameObject& o, const engine::Json& j, const engine::TemplateContext& ctx) {
            if (auto* agile = o.AddComponent<UIAgileObject>()) ReadAgileFields(*agile, j, ctx);
        });
    engine::ObjectTemplates::RegisterComponent(
        "UIWindowAnimation", [](engine::GameObject& o, const engine::Json& j, const engine::TemplateContext& ctx) {
            auto* window = o.AddComponent<UIWindowAnimation>();
            if (!window) return;
            ReadAgileFields(*window, j, ctx);
            int layer = 0;
            ReadField(j, "layerType", layer, ctx);
            // Tested as an int before the cast, so no other number reaches the enum: a layerType
            // of 5 is logged and stored as 0.
            if (layer != 0 && layer != 1) {
                TemplateError(ctx, "layerType " + std::to_string(layer) + " is neither 0 nor 1; Normal is used");
                layer = 0;
            }
            window->layerType = static_cast<UIWindowAnimation::LayerType>(layer);
            ReadField(j, "IsTestMode", window->IsTestMode, ctx);
            ReadField(j, "UseDefaultAnimation", window->UseDefaultAnimation, ctx);
        });
    // The map's size rule of the animation camera (the level switches to the board's rule).
    engine::ObjectTemplates::RegisterComponent(
        "AdaptationCamera", [](engine::GameObject& o, const engine::Json&, const engine::TemplateContext&) {
            o.AddComponent<AdaptationCamera>();
        });
    engine::ObjectTemplates::RegisterComponent(
        "UILayerCheck", [](engine::GameObject& o, const engine::Json&, const engine::TemplateContext&) {
            o.AddComponent<UILayerCheck>();
        });
}
