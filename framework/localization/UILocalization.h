#pragma once
// Components that keep a scene text or image in step with the language: each refreshes when it is
// made and whenever "ON_LANGUAGE_CHANGE" is sent.
//
// Fonts and sprites come from the loaded bundles through the lookups below; until the game
// installs them, a text keeps its font and an image keeps its sprite (with an error line).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Font;
class Image;
class RichTextLabel;
class Sprite;
class Text;
class WorldText;
}  // namespace engine

class LocalizationAssets {
public:
    LocalizationAssets() = delete;
    // The font asset of a name, and the sprite of a name, from the loaded bundles; null when none.
    static inline std::function<std::shared_ptr<engine::Font>(std::string_view name)> FindFont;
    static inline std::function<std::shared_ptr<engine::Sprite>(std::string_view name)> FindSprite;
};

// On a text: shows the localised text of `key` in the current language's font.
class UILocalization : public engine::Component {
public:
    std::string key;
    // Suffix of the font material's name; this engine's fonts have no materials, so it is kept
    // for the templates that set it and not applied.
    std::string fontMaterial;
    float fontSize = 36.0f;

    void RefreshText();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::RichTextLabel* m_richText = nullptr;
    engine::WorldText* m_worldText = nullptr;
    engine::Text* m_text = nullptr;
};

// On an image: shows the sprite key + "_" + the language name in lower case.
class ImageLocalization : public engine::Component {
public:
    std::string key;

    void RefreshImage();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Image* m_image = nullptr;
};
