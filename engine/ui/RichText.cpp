/*
 * Splits tagged text into runs of one style in a single scan from left to right. At each '<' Parse
 * has ReadTag judge the text up to the next '>'; a recognised tag changes a stack of open tags,
 * and the style of the following run is rebuilt from that stack. Anything else passes through as
 * plain characters. StripTags joins the text of the same runs, so both agree on what counts as a
 * tag.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

namespace {

struct Named {
    std::string_view name;
    Rgba8 color;
};

// Names must be in lower case, because ParseColor lowers its input before comparing.
constexpr Named kNamedColors[] = {
    {"aqua", {0, 255, 255, 255}},    {"black", {0, 0, 0, 255}},         {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},   {"cyan", {0, 255, 255, 255}},      {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}}, {"green", {0, 128, 0, 255}},       {"grey", {128, 128, 128, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},    {"magenta", {255, 0, 255, 255}},
    {"maroon", {128, 0, 0, 255}},    {"navy", {0, 0, 128, 255}},        {"olive", {128, 128, 0, 255}},
    {"orange", {255, 165, 0, 255}},  {"purple", {128, 0, 128, 255}},    {"red", {255, 0, 0, 255}},
    {"silver", {192, 192, 192, 255}}, {"teal", {0, 128, 128, 255}},     {"white", {255, 255, 255, 255}},
    {"yellow", {255, 255, 0, 255}},
};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Removes one matching pair of quotes only: "red" in double quotes becomes red, while a value with
// mixed quotes or a lone quote is left as it is.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

enum class Kind { Bold, Italic, Size, Color };

// size and color carry meaning only for an opening tag of that kind.
struct Tag {
    Kind kind;
    bool closing;
    float size = 0;
    Rgba8 color;
};

// Reads a tag body (between '<' and '>'); false when it is not a tag this parser knows.
bool ReadTag(std::string_view body, Tag& tag) {
    tag.closing = !body.empty() && body.front() == '/';
    if (tag.closing) body.remove_prefix(1);
    std::string_view name = body, value;
    const auto eq = body.find('=');
    if (eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = Unquote(body.substr(eq + 1));
    }
    std::string lower(name);
    // Taking the character as unsigned matters: std::tolower is undefined for the negative values
    // that UTF-8 bytes can have as char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "b" || lower == "i") {
        // Bold and italic take no value, so <b=1> stays in the text.
        if (eq != std::string_view::npos) return false;
        tag.kind = lower == "b" ? Kind::Bold : Kind::Italic;
        return true;
    }
    if (lower == "size") {
        tag.kind = Kind::Size;
        if (tag.closing) return eq == std::string_view::npos;
        float v = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole value must be a number, so 12px fails because parsing stops at the p. Writing
        // !(v > 0) also turns away NaN.
        if (ec != std::errc() || p != value.data() + value.size() || !(v > 0) || v > 1000) return false;
        tag.size = v;
        return true;
    }
    if (lower == "color" || lower == "colour") {
        tag.kind = Kind::Color;
        if (tag.closing) return eq == std::string_view::npos;
        return RichText::ParseColor(value, tag.color);
    }
    return false;
}

}  // namespace

// On failure out is left untouched. With '#', only 3, 4, 6 or 8 hex digits are accepted, and alpha
// is 255 when not given.
bool RichText::ParseColor(std::string_view v, Rgba8& out) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        // Checked in full first, since the lambdas below would compute with Hex's -1.
        for (char c : v)
            if (Hex(c) < 0) return false;
        auto pair = [&](std::size_t i) { return static_cast<std::uint8_t>(Hex(v[i]) * 16 + Hex(v[i + 1])); };
        // Times 17 doubles the digit: 8 gives 136, the same as 88 in hex, so #F80 reads as 255,
        // 136, 0.
        auto single = [&](std::size_t i) { return static_cast<std::uint8_t>(Hex(v[i]) * 17); };
        if (v.size() == 6 || v.size() == 8) {
            out = {pair(0), pair(2), pair(4), v.size() == 8 ? pair(6) : std::uint8_t(255)};
            return true;
        }
        if (v.size() == 3 || v.size() == 4) {
            out = {single(0), single(1), single(2), v.size() == 4 ? single(3) : std::uint8_t(255)};
            return true;
        }
        return false;
    }
    std::string lower(v);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& n : kNamedColors) {
        if (n.name == lower) {
            out = n.color;
            return true;
        }
    }
    return false;
}

// Tags need not close in order: a<b>b<i>c</b>d gives a plain, b bold, c bold italic and d italic.
// Empty text gives no runs in either mode.
std::vector<TextRun> RichText::Parse(std::string_view text, bool rich) {
    std::vector<TextRun> runs;
    if (!rich) {
        if (!text.empty()) {
            TextRun r;
            r.text = std::string(text);
            runs.push_back(std::move(r));
        }
        return runs;
    }
    std::vector<Tag> stack;
    TextRun cur;
    // Walks from the outermost tag to the innermost, so the inner size or colour wins and closing
    // it brings the outer one back.
    auto style = [&]() {
        TextRun r;
        for (const Tag& t : stack) {
            switch (t.kind) {
                case Kind::Bold: r.bold = true; break;
                case Kind::Italic: r.italic = true; break;
                case Kind::Size: r.size = t.size; break;
                case Kind::Color:
                    r.hasColor = true;
                    r.color = t.color;
                    break;
            }
        }
        return r;
    };
    // Must run before the stack changes, so that the collected text keeps its own style; the
    // caller then sets cur again from the changed stack.
    auto flush = [&]() {
        if (!cur.text.empty()) runs.push_back(cur);
        cur = style();
    };
    cur = style();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // With the limit of 64 below, a tag body has at most 63 characters. When it is
            // refused, only the '<' is taken as text, so a real tag further on is still found.
            const auto close = text.find('>', i + 1);
            Tag tag{};
            // Tags are short; a '<' with no '>' nearby is plain text.
            if (close != std::string_view::npos && close - i <= 64 && ReadTag(text.substr(i + 1, close - i - 1), tag)) {
                bool applied = true;
                if (tag.closing) {
                    // Searched from the top, so a closing tag ends the latest open tag of its
                    // kind, whatever was opened after it.
                    auto it = std::find_if(stack.rbegin(), stack.rend(), [&](const Tag& t) { return t.kind == tag.kind; });
                    if (it == stack.rend()) {
                        applied = false;
                    } else {
                        flush();
                        // The base of a reverse iterator points one past its element, so it is
                        // advanced first to erase the tag that was found.
                        stack.erase(std::next(it).base());
                        cur = style();
                    }
                } else {
                    flush();
                    stack.push_back(tag);
                    cur = style();
                }
                if (applied) {
                    i = close + 1;
                    continue;
                }
            }
        }
        cur.text.push_back(text[i]);
        ++i;
    }
    if (!cur.text.empty()) runs.push_back(cur);
    return runs;
}

// Unknown tags remain: <b>Hi</b> <u> becomes Hi <u>.
std::string RichText::StripTags(std::string_view text) {
    std::string out;
    for (const TextRun& r : Parse(text, true)) out += r.text;
    return out;
}

}  // namespace engine
