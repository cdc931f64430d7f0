#pragma once
// Dropdown: a choice among text options. The caption shows the chosen option; a press opens a list
// of the options below the control (drawn above everything else through its own canvas); a press on
// an option chooses it, raises onValueChanged when the choice changed and closes the list; a second
// press on the control closes it too.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace engine {

class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    std::vector<OptionData> options;
    Ref<TextGraphic> captionText;
    Ref<Image> captionImage;
    Event<int> onValueChanged;

    // Look of the list made when it opens.
    float itemHeight = 60.0f;
    std::shared_ptr<Sprite> listSprite;
    Color listColor = Color::white();
    std::shared_ptr<Font> itemFont;
    float itemFontSize = 32.0f;
    Color itemTextColor = Color::black();

    int value() const { return m_value; }
    // Chooses an option (clamped to the options); raises onValueChanged when the choice changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isShown() const { return static_cast<bool>(m_list); }
    GameObject* list() const { return m_list.get(); }

    void OnPointerClick(PointerEventData& data) override;

    Dropdown() = default;
    Dropdown(const Dropdown& o) : Selectable(o), options(o.options), itemHeight(o.itemHeight),
        listSprite(o.listSprite), listColor(o.listColor), itemFont(o.itemFont), itemFontSize(o.itemFontSize),
        itemTextColor(o.itemTextColor), m_value(o.m_value) {}

protected:
    void OnEnable() override { RefreshShownValue(); }
    void OnDisable() override { Hide(); }

private:
    void Set(int value, bool notify);
    int m_value = 0;
    Ref<GameObject> m_list;
};

}  // namespace engine
