#pragma once
// Object templates: scene objects described as JSON node trees, built into real objects when a
// bundle loads them.
//
//   {"name": "Panel", "active": true, "layer": 5,
//    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
//             "sizeDelta": [0, 0], "pivot": [0.5, 0.5]},          // optional: a UI rectangle
//    "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "Image", "sprite": "c_board1", "color": [1, 1, 1, 1],
//                    "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}],
//    "children": [ ...nodes... ]}
//
// Components are made by readers registered under their type name. The engine registers its own
// drawing and UI components (SpriteRenderer, Image, Text, Button, CanvasGroup, SortingGroup, SpriteMask,
// Camera, Canvas, CanvasScaler, LayoutElement, the layout groups, ParticleSystem with
// ParticleSystemRenderer and TrailRenderer, Animation with its clips by name, ScrollRect, Scrollbar, RecyclingListView, RectMask2D, VideoPlayer); later
// layers register theirs. Enumerations
// are written as the names of their values ("clearFlags": "Depth"). An unknown type or a field of the wrong kind is skipped
// with one error line naming the template, so a template from a newer build still loads.
// The tree's depth and size are bounded.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"

namespace engine {

class AnimationClip;
class GameObject;
class Sprite;
class Transform;

// What a component reader may ask while it builds: sprites and keyframe clips by name (the
// loading bundle first, then the loaded bundles' index) and the template's name for error lines.
// A reader that refers to objects later in the tree (a scroll view's content) hands a step to
// `defer`, which runs once the whole tree is built; outside a build it runs at once.
struct TemplateContext {
    std::string templateName;
    std::function<std::shared_ptr<Sprite>(std::string_view)> sprite;
    std::function<std::shared_ptr<AnimationClip>(std::string_view)> clip{};
    std::vector<std::function<void()>>* deferred = nullptr;
    void Defer(std::function<void()> step) const {
        if (deferred) deferred->push_back(std::move(step));
        else if (step) step();
    }
};

class ObjectTemplates {
public:
    using Reader = std::function<void(GameObject& object, const Json& fields, const TemplateContext& context)>;

    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxNodes = 20000;

    // Registers (or replaces) the reader of a component type name.
    static void RegisterComponent(std::string type, Reader reader);
    static bool HasComponent(std::string_view type);

    // Builds the tree under `parent` (a scene root when null). Null, with the reason in *error,
    // when the text is not a node tree; bad components only cost their own error line.
    static GameObject* Build(std::string_view jsonText, Transform* parent, const TemplateContext& context,
                             std::string* error = nullptr);
    static GameObject* Build(const Json& node, Transform* parent, const TemplateContext& context,
                             std::string* error = nullptr);
};

}  // namespace engine
