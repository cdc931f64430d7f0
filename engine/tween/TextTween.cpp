/*
 * Types a text by mapping progress to a character count and handing the setter the matching
 * prefix. TypedLength and TypedPrefix must step through the text in the same way, tags included,
 * or the count would not match what is shown.
 */
#include "engine/tween/TextTween.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine::Tweens {
namespace {

// Length of the UTF-8 sequence that starts with byte `c` (a stray continuation byte counts as one
// character so a broken text still ends).
std::size_t SequenceLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// A tag starting at `i` ("<name ...>" or "</name>"); its end (one past '>') or npos.
std::size_t TagEnd(const std::string& text, std::size_t i) {
    if (text[i] != '<') return std::string::npos;
    const std::size_t close = text.find('>', i + 1);
    // A '<' with no '>' after it, and an empty "<>", are not tags and are typed as ordinary
    // characters.
    if (close == std::string::npos || close == i + 1) return std::string::npos;
    return close + 1;
}

// Expects a tag accepted by TagEnd, so tag[1] exists. "<color=red>" gives "color" and "</b>" gives
// "b".
std::string TagName(const std::string& tag) {
    std::size_t start = tag[1] == '/' ? 2 : 1;
    std::size_t end = start;
    while (end < tag.size() && tag[end] != '>' && tag[end] != '=' && tag[end] != ' ') ++end;
    return tag.substr(start, end - start);
}

}  // namespace

int TypedLength(const std::string& text, bool richText) {
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (richText) {
            if (const std::size_t end = TagEnd(text, i); end != std::string::npos) {
                i = end;
                continue;
            }
        }
        i += SequenceLength(static_cast<unsigned char>(text[i]));
        ++count;
    }
    return count;
}

std::string TypedPrefix(const std::string& text, int visible, bool richText) {
    // The full text is returned untouched, with no closing tags added.
    if (visible >= TypedLength(text, richText)) return text;
    std::string out;
    std::vector<std::string> open;
    int shown = 0;
    for (std::size_t i = 0; i < text.size() && shown < visible;) {
        if (richText) {
            if (const std::size_t end = TagEnd(text, i); end != std::string::npos) {
                const std::string tag = text.substr(i, end - i);
                if (tag[1] == '/') {
                    // Only a closing tag that matches the innermost open one removes it; any other
                    // is copied but leaves the list as it is.
                    if (!open.empty() && open.back() == TagName(tag)) open.pop_back();
                } else {
                    open.push_back(TagName(tag));
                }
                out += tag;
                i = end;
                continue;
            }
        }
        const std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
        out.append(text, i, n);
        i += n;
        ++shown;
    }
    // Closes the innermost tag first to keep the nesting right: one visible character of
    // "<b>ab</b>" gives "<b>a</b>".
    for (auto it = open.rbegin(); it != open.rend(); ++it) out += "</" + *it + ">";
    return out;
}

Tween TypeText(std::function<void(const std::string&)> setter, std::string text, float duration, bool richText) {
    auto state = std::make_shared<tween_detail::Tweener>();
    state->duration = duration > 0.0f ? duration : 0.0f;
    // Has to be counted before the text is moved into the lambda below.
    const int length = TypedLength(text, richText);
    // Starts at -1, a count that never occurs, so the first call writes even when no character is
    // visible yet. Being shared, it stays common to copies of the lambda.
    auto last = std::make_shared<int>(-1);
    state->apply = [setter = std::move(setter), text = std::move(text), richText, length, last](float progress) {
        if (!setter) return;
        const float clamped = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
        // The small addition keeps rounding from holding a character back: 2.99995 still counts as
        // 3.
        const int visible = static_cast<int>(std::floor(clamped * static_cast<float>(length) + 1e-4f));
        if (visible == *last) return;
        *last = visible;
        setter(TypedPrefix(text, visible, richText));
    };
    TweenManager::Add(state);
    return Tween(state).SetEase(Ease::Linear);
}

}  // namespace engine::Tweens
