#pragma once
// A typing tween: writes a text into a setter over a duration, one character (UTF-8 code point)
// after another at an even pace. With rich text on, a tag ("<b>", "</color>") is never cut: it
// is written whole together with the character that follows it, and every tag still open is
// closed at the end of the partial text, so what is shown is always well formed. Complete()
// writes the whole text, Kill() stops where it is.

#include <functional>
#include <string>

#include "engine/tween/Tween.h"

namespace engine::Tweens {

Tween TypeText(std::function<void(const std::string&)> setter, std::string text, float duration, bool richText);

// The part of `text` shown when `visible` characters have been typed (rich-text tags kept whole
// and the open ones closed); the whole text once `visible` reaches the character count.
std::string TypedPrefix(const std::string& text, int visible, bool richText);
// The number of characters TypeText types for `text` (tags are not counted with rich text).
int TypedLength(const std::string& text, bool richText);

}  // namespace engine::Tweens
