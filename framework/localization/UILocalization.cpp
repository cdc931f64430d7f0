/*
 * Keeps scene texts and images matched to the current language. Awake finds the components on the
 * object once, refreshes straight away and then subscribes the same refresh to the language-change
 * message; OnDestroy ends that subscription. A refresh reads the language from LocalizationManager
 * and gets fonts and sprites through the LocalizationAssets lookups, so the new language and its
 * texts must be in place before the message is sent.
 */
#include "framework/localization/UILocalization.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

// World texts measure in world units, a hundred pixels to the unit as sprites do.
constexpr float kWorldUnitsPerPoint = 0.01f;

// Sets the font of the language when the text has none or another one; true when it did.
template <class TextType>
bool ApplyFont(TextType& text, const std::string& fontName) {
    // A text with no font counts as having a different one. The false result also tells the caller
    // to leave the size alone.
    if (text.font && text.font->name() == fontName) return false;
    std::shared_ptr<engine::Font> font = LocalizationAssets::FindFont ? LocalizationAssets::FindFont(fontName) : nullptr;
    if (!font) {
        GameDebug::LogError("UILocalization", "the font " + fontName + " is not loaded; the text keeps its font");
        return false;
    }
    text.font = std::move(font);
    return true;
}

}  // namespace

void UILocalization::Awake() {
    m_richText = GetComponent<engine::RichTextLabel>();
    m_worldText = GetComponent<engine::WorldText>();
    m_text = GetComponent<engine::Text>();
    RefreshText();
    MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE,
                               MessageCenter::MessageNoParam(this, &UILocalization::RefreshText));
}

void UILocalization::OnDestroy() {
    MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE,
                                  MessageCenter::MessageNoParam(this, &UILocalization::RefreshText));
}

// The kinds of text are tried in a fixed order, rich, world, then plain, and only the first one
// present is changed. A plain text gets its words here but no font or size.
void UILocalization::RefreshText() {
    const std::string fontName = LocalizationManager::GetLanguageFont();
    if (m_richText) {
        if (ApplyFont(*m_richText, fontName)) {
            if (m_richText->enableAutoSizing()) {
                // With automatic sizing on, fontSize serves as the upper limit, and the cast drops
                // its fraction: 36.5 gives 36.
                m_richText->maxSize = static_cast<int>(fontSize);
            } else {
                m_richText->fontSize = fontSize;
            }
        }
    } else if (m_worldText) {
        // The default fontSize of 36 becomes 36 * 0.01 = 0.36 world units.
        if (ApplyFont(*m_worldText, fontName)) m_worldText->fontSize = fontSize * kWorldUnitsPerPoint;
    }

    // A blank key ends the refresh only after the font step, so a text whose words are set
    // elsewhere still follows the language's font.
    if (key.find_first_not_of(" \t\r\n") == std::string::npos) return;
    const std::string text = LocalizationManager::GetLocalizationStr(key);
    if (m_richText) {
        m_richText->text = text;
    } else if (m_worldText) {
        m_worldText->text = text;
    } else if (m_text) {
        m_text->text = text;
    } else {
        GameDebug::LogError("UILocalization", "the object " + gameObject()->name() +
                                                  " needs a text component for its localised text " + key);
    }
}

void ImageLocalization::Awake() {
    m_image = GetComponent<engine::Image>();
    RefreshImage();
    MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE,
                               MessageCenter::MessageNoParam(this, &ImageLocalization::RefreshImage));
}

void ImageLocalization::OnDestroy() {
    MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE,
                                  MessageCenter::MessageNoParam(this, &ImageLocalization::RefreshImage));
}

// With the key "title" and the language name "English", the sprite asked for is "title_english".
void ImageLocalization::RefreshImage() {
    if (!m_image) return;
    std::string language = LanguageName(LocalizationManager::CurLanguage());
    // tolower is undefined for negative char values, hence the cast to unsigned char first.
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string spriteName = key + "_" + language;
    // The sprite already shown is the right one, so the lookup is skipped.
    if (m_image->sprite && m_image->sprite->name() == spriteName) return;
    std::shared_ptr<engine::Sprite> sprite =
        LocalizationAssets::FindSprite ? LocalizationAssets::FindSprite(spriteName) : nullptr;
    if (!sprite) {
        GameDebug::LogError("ImageLocalization", "the sprite " + spriteName + " is not loaded");
        return;
    }
    m_image->sprite = std::move(sprite);
}
