/*
 * Turns selection, key and text events into edits of one string, m_text, and mirrors it into the
 * text and placeholder components. Typed and programmatic text both pass through Set, which
 * filters, cuts and compares before storing, showing and optionally notifying; Backspace edits the
 * string directly. Focus follows the event system's selection: activating or deactivating only
 * changes that selection, while OnSelect and OnDeselect set m_focused.
 */
#include "engine/ui/InputField.h"

#include <cctype>

namespace engine {

namespace {

// Start of the UTF-8 character that ends at `end`.
std::size_t LastCharStart(const std::string& s) {
    if (s.empty()) return 0;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
std::size_t CharCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string InputField::Filter(std::string_view in) const {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c == '\n' || c == '\r' || c == '\t' || (c < 0x20)) continue;  // one line only
        const bool ascii = c < 0x80;
        switch (contentType) {
            case ContentType::IntegerNumber:
                // The sign is tested against the output so far, not the input: "a-5" gives "-5",
                // while "5-" gives "5".
                if (!(ascii && (std::isdigit(c) || (c == '-' && out.empty())))) continue;
                break;
            case ContentType::DecimalNumber:
                if (!(ascii && (std::isdigit(c) || c == '.' || (c == '-' && out.empty())))) continue;
                // Later points are dropped but their digits stay: "1.2.3" becomes "1.23".
                if (c == '.' && out.find('.') != std::string::npos) continue;
                break;
            case ContentType::Alphanumeric:
                if (!(ascii && std::isalnum(c))) continue;
                break;
            case ContentType::EmailAddress:
                if (!ascii || c == ' ') continue;
                break;
            default: break;
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

void InputField::Set(std::string_view text, bool notify) {
    std::string t = Filter(text);
    // The cut follows the filter, so rejected characters use up none of the limit: with integers
    // and a limit of 3, "1a234" becomes "123".
    if (characterLimit > 0) {
        while (CharCount(t) > static_cast<std::size_t>(characterLimit)) t.erase(LastCharStart(t));
    }
    // Typing a rejected character ends here, without an event.
    if (t == m_text) return;
    m_text = std::move(t);
    Show();
    if (notify) onValueChanged.Invoke(m_text);
}

void InputField::SetText(std::string_view text) { Set(text, true); }

void InputField::SetTextWithoutNotify(std::string_view text) { Set(text, false); }

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    EventSystem::Get().SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    // The check keeps a selection that has already moved to another control.
    if (EventSystem::Get().currentSelectedGameObject() == gameObject()) EventSystem::Get().SetSelectedGameObject(nullptr);
}

void InputField::OnSelect() { m_focused = IsInteractable(); }

void InputField::OnDeselect() {
    if (!m_focused) return;
    // Cleared before the event, so a handler that causes another deselect does not raise onEndEdit
    // twice.
    m_focused = false;
    onEndEdit.Invoke(m_text);
}

void InputField::OnKey(KeyCode key, bool down, bool) {
    if (!m_focused || !down) return;
    if (key == KeyCode::Backspace && !m_text.empty()) {
        // A shortened text still passes the same filter, so Set is not needed.
        m_text.erase(LastCharStart(m_text));
        Show();
        onValueChanged.Invoke(m_text);
    } else if (key == KeyCode::Return || key == KeyCode::KeypadEnter) {
        DeactivateInputField();
    }
}

void InputField::OnText(std::string_view utf8) {
    if (!m_focused) return;
    // The whole text is filtered again, so a sign or a decimal point is judged by its place in it.
    std::string next = m_text;
    next += utf8;
    Set(next, true);
}

void InputField::Show() {
    if (TextGraphic* t = textComponent.get()) {
        // One asterisk per character, not per byte.
        if (contentType == ContentType::Password) t->text.assign(CharCount(m_text), '*');
        else t->text = m_text;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(m_text.empty());
}

}  // namespace engine
