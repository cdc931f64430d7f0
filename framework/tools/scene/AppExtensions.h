#pragma once
// Helpers on scene objects and plain values that the whole game uses: finding descendants and
// components by name, switching objects on only when needed, layers down a hierarchy, one
// coordinate of a position or scale, destroying children, parking a node under another parent
// and back, sprites by asset name, button listeners, invariant-culture conversions, week
// numbers, countdown texts and shuffling.

#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/text/StringHelper.h"

namespace engine {
class Button;
class Image;
class Sprite;
class SpriteRenderer;
}  // namespace engine

class AppExtensions {
public:
    struct ParentIndexGroup {
        engine::Ref<engine::Transform> parent;
        int index = 0;
    };

    // ---- Hierarchy and search ------------------------------------------------------------
    static engine::Transform* FindTransform(engine::Transform* parent, std::string_view name);

    template <class T>
    static T* FindComponent(engine::Transform* parent) {
        if (!parent) return nullptr;
        if (T* own = parent->GetComponent<T>()) return own;
        for (engine::Transform* child : parent->children()) {
            if (T* c = child->GetComponent<T>()) return c;
            if (child->childCount() > 0)
                if (T* deeper = FindComponent<T>(child)) return deeper;
        }
        return nullptr;
    }
    template <class T>
    static T* FindComponent(engine::Transform* parent, std::string_view name) {
        engine::Transform* found = FindTransform(parent, name);
        return found ? found->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* FindComponent(engine::Component* component, std::string_view name) {
        return component ? FindComponent<T>(component->transform(), name) : nullptr;
    }
    // Every T on the parent and below it, inactive ones included.
    template <class T>
    static void FindComponents(engine::Transform* parent, std::vector<T*>& list) {
        if (!parent) return;
        for (T* c : parent->gameObject()->GetComponentsInChildren<T>(true)) list.push_back(c);
    }
    // The T components of every object of that name at or below the parent, depth first.
    template <class T>
    static void FindComponents(engine::Transform* parent, std::string_view name, std::vector<T*>& list) {
        if (!parent) return;
        if (parent->gameObject()->name() == name)
            for (T* c : parent->gameObject()->GetComponents<T>()) list.push_back(c);
        for (engine::Transform* child : parent->children()) FindComponents<T>(child, name, list);
    }

    static void SetLayer(engine::GameObject* object, int layer);
    static void ForceRebuildLayout(engine::Transform* node);
    static void DestroyChildren(engine::Transform* node);
    static void DestroyChildren(engine::Transform* node, const std::vector<std::string>& keptNames);
    static void SetMemoryParent(engine::Transform* node, engine::Transform* newParent);
    static void ResetMemoryParent(engine::Transform* node);
    static void SetActive(engine::Component* component, bool active);
    static void SetActive(engine::GameObject* object, bool active);

    // ---- Position and scale ----------------------------------------------------------------
    static void PositionX(engine::Transform* t, float v);
    static void PositionY(engine::Transform* t, float v);
    static void PositionZ(engine::Transform* t, float v);
    static void LocalPositionX(engine::Transform* t, float v);
    static void LocalPositionY(engine::Transform* t, float v);
    static void LocalPositionZ(engine::Transform* t, float v);
    static void LocalScaleX(engine::Transform* t, float v);
    static void LocalScaleY(engine::Transform* t, float v);
    static void LocalScaleZ(engine::Transform* t, float v);

    // ---- Sprites, colours, buttons ---------------------------------------------------------
    static void SetSprite(engine::SpriteRenderer* renderer, std::string_view spriteName);
    static void SetSprite(engine::Image* image, std::string_view spriteName);
    static void SetSprite(engine::SpriteRenderer* renderer, const std::shared_ptr<engine::Sprite>& sprite);
    static void SetSprite(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite);
    static void SetAlpha(engine::SpriteRenderer* renderer, float alpha);
    static void SetAlpha(engine::Image* image, float alpha);
    // The id returned by AddListener removes that listener again.
    static std::uint64_t AddListener(engine::Button* button, std::function<void()> action);
    static void RemoveListener(engine::Button* button, std::uint64_t listener);
    static void ClearListener(engine::Button* button);

    // ---- Values ----------------------------------------------------------------------------
    // Invariant-culture parsing; a text that is not a number throws std::invalid_argument.
    static int ToInt(std::string_view text);
    static std::int64_t ToInt64(std::string_view text);
    static float ToSingle(std::string_view text);
    // "yyyy-MM-dd", "yyyy/MM/dd", with an optional time "HH:mm[:ss[.fff]]" after a space or
    // "T" and an optional "Z"; anything else throws std::invalid_argument.
    static DateTime ToDate(std::string_view text);
    static DateTime ToMongoDate(DateTime date);
    static std::string ToChallengeDay(DateTime date);
    static bool Has(const engine::Json& object, std::string_view key);
    // Throws std::invalid_argument for an empty text.
    static std::string ToFirstUper(std::string_view text);
    static bool IsNullOrWhiteSpace(const std::string* text);
    static bool IsNullOrWhiteSpace(std::string_view text);
    static int WeekOfYear(DateTime date);
    static int Sum(const std::vector<int>& values);
    static std::string GetCountdownStr(StringHelper::TimeSpan span);

    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& list, bool useEngineRandom) {
        std::vector<T> copy = list;
        std::mt19937 local(static_cast<std::uint32_t>(DateTimeSeed()));
        for (std::size_t n = copy.size(); n >= 2; --n) {
            const int k = useEngineRandom ? engine::Random::Range(0, static_cast<int>(n))
                                          : std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(local);
            Swap(copy, n - 1, static_cast<std::size_t>(k));
        }
        return copy;
    }
    template <class T>
    static void Swap(std::vector<T>& list, std::size_t i, std::size_t j) {
        std::swap(list.at(i), list.at(j));
    }

    static inline std::map<int, ParentIndexGroup> m_parentIndex;

private:
    static std::int64_t DateTimeSeed();
};
