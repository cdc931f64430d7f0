#include "framework/tools/encoding/WrenfoldMd5Helper.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/sdk/Md5.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/Utf8Text.h"

namespace {

constexpr std::string_view kTag = "WrenfoldMd5Helper";

// Follows JSON strings through a text one character at a time. A quote opens a string unless a
// backslash stands right before it; inside a string a backslash escapes the next character and
// an unescaped quote closes it.
class StringTracker {
public:
    // Feeds one byte; returns true when the byte belongs to a string (its quotes included).
    bool Feed(char c, char previous) {
        if (m_inString) {
            if (m_escaped) {
                m_escaped = false;
            } else if (c == '\\') {
                m_escaped = true;
            } else if (c == '"') {
                m_inString = false;
            }
            return true;
        }
        if (c == '"' && previous != '\\') {
            m_inString = true;
            return true;
        }
        return false;
    }

private:
    bool m_inString = false;
    bool m_escaped = false;
};

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string WrenfoldMd5Helper::GetStringMD5(std::string_view content) {
    return engine::Md5::HexDigest(content);
}

std::string WrenfoldMd5Helper::GetByteFileMD5(const std::filesystem::path& path) {
    if (!IsRegularFile(path)) return {};
    std::string error;
    auto digest = engine::Md5::FileHexDigest(path, &error);
    if (!digest) {
        GameDebug::LogError(kTag, "GetByteFileMD5: " + error);
        return {};
    }
    return *digest;
}

std::string WrenfoldMd5Helper::GetJsonFileMD5(const std::filesystem::path& path) {
    if (!IsRegularFile(path)) return {};
    auto bytes = ReadFile(path);
    if (!bytes) {
        GameDebug::LogError(kTag, "GetJsonFileMD5: cannot read " + path.string());
        return {};
    }
    return GetStringMD5(Compress(utf8::Sanitize(*bytes, true)));
}

std::string WrenfoldMd5Helper::Compress(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    StringTracker strings;
    char previous = 0;
    for (std::size_t pos = 0; pos < json.size();) {
        const char c = json[pos];
        if (strings.Feed(c, previous)) {
            out += c;
            previous = c;
            ++pos;
            continue;
        }
        // Outside strings, white space is recognised by code point, so the other Unicode
        // spaces go too; anything else is copied byte for byte.
        const utf8::CodePoint cp = utf8::Decode(json, pos);
        if (!utf8::IsWhiteSpace(cp.value)) out.append(json.substr(pos, cp.length));
        previous = json[pos + cp.length - 1];
        pos += cp.length;
    }
    return out;
}

std::string WrenfoldMd5Helper::Format(std::string_view json) {
    const std::string text = Compress(json);

    // First pass: line ends after separators and around brackets, a blank after colons.
    std::string broken;
    broken.reserve(text.size() * 2);
    StringTracker strings;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char previous = i > 0 ? text[i - 1] : '\0';
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (strings.Feed(c, previous)) {
            broken += c;
            continue;
        }
        switch (c) {
            case ',':
                broken += ",\n";
                break;
            case ':':
                broken += ": ";
                break;
            case '{':
            case '[':
                broken += c;
                if (next != '}' && next != ']') broken += '\n';
                break;
            case '}':
                if (previous != '{' && previous != '}') broken += '\n';
                broken += '}';
                if (next != ',') broken += '\n';
                break;
            case ']':
                if (previous != '[' && previous != ']') broken += '\n';
                broken += ']';
                if (next != ',' && next != '}') broken += '\n';
                break;
            default:
                broken += c;
                break;
        }
    }

    // Second pass: indentation by nesting depth. Lines that close an array ("]" or "],") step
    // out one level before they are written, so arrays keep their elements indented inside.
    // An empty object, with or without a comma after it, leaves the depth as it is.
    std::string out;
    out.reserve(broken.size() * 2);
    int depth = 0;
    bool joinNext = false;
    std::size_t start = 0;
    while (start <= broken.size()) {
        std::size_t end = broken.find('\n', start);
        if (end == std::string::npos) end = broken.size();
        const std::string_view line(broken.data() + start, end - start);
        start = end + 1;
        if (line.empty()) continue;

        const bool emptyObject = EndsWith(line, "{}") || EndsWith(line, "{},");
        if (EndsWith(line, "},") && !emptyObject) --depth;
        if (line.front() == ']') --depth;
        if (depth < 0) depth = 0;
        int tabs = depth;
        if (EndsWith(line, "}") && !emptyObject) --tabs;
        if (!joinNext) out.append(std::size_t(tabs > 0 ? tabs : 0), '\t');
        out += line;
        joinNext = EndsWith(line, "[");
        if (!joinNext) out += '\n';
        if (!emptyObject) {
            if (line.front() == '{' || EndsWith(line, "{") || EndsWith(line, "[")) ++depth;
            if (EndsWith(line, "}")) --depth;
        }
    }
    return out;
}
