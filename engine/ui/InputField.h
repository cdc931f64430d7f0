#pragma once
// InputField: a one-line text entry. A press on it gives it the focus (typed text and keys then
// reach it); Backspace removes the last character, Return or a press elsewhere ends the edit. The
// text is shown in its text component (dots for passwords), the placeholder while it is empty.
// Typed text is filtered by the content type and cut at characterLimit characters (0: no limit).

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField final : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password };

    Ref<TextGraphic> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return m_text; }
    // Sets the text (filtered and cut like typed text) and raises onValueChanged when it changes.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    bool isFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData&) override {}
    void OnSelect() override;
    void OnDeselect() override;
    void OnKey(KeyCode key, bool down, bool repeat) override;
    void OnText(std::string_view utf8) override;

    InputField() = default;
    InputField(const InputField&) = default;

protected:
    void LateUpdate() override { Show(); }
    void OnEnable() override { Show(); }

private:
    std::string Filter(std::string_view in) const;
    void Set(std::string_view text, bool notify);
    void Show();

    std::string m_text;
    bool m_focused = false;
};

}  // namespace engine
