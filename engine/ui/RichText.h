#pragma once
// Rich-text tags of the text controls: <b>, <i>, <size=N>, <color=#RRGGBB[AA]> or <color=name>, with
// their closing tags. Tags nest. A tag that is not one of these, a malformed one and a closing tag
// without its opening stay in the text as written; a tag left open runs to the end of the text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba8&) const = default;
};

struct TextRun {
    std::string text;     // UTF-8
    bool bold = false;
    bool italic = false;
    float size = 0;       // 0: the control's size; otherwise the size a <size> tag gave
    bool hasColor = false;
    Rgba8 color;          // the colour a <color> tag gave
};

class RichText {
public:
    // Splits the text into runs of one style. With rich text off, the whole text is one run.
    static std::vector<TextRun> Parse(std::string_view text, bool rich);
    // The text with every recognised tag removed (what the player reads).
    static std::string StripTags(std::string_view text);
    // A colour value of a <color> tag: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name.
    static bool ParseColor(std::string_view value, Rgba8& out);
};

}  // namespace engine
