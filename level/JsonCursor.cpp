/*
 * Reads JSON as one forward pass over a borrowed text, with the read position as the only place
 * marker. Callers open a container, ask for its next member or element and read exactly one value
 * each time; the public readers skip leading white space, then match a token and advance. One
 * flag, shared by all nesting levels, says whether the innermost open container is still empty,
 * which decides if a comma is due. The first failure is stored with its path and byte offset, and
 * the checks on the failed state then turn later reads into plain false results.
 */
#include "level/JsonCursor.h"

#include <cstdint>
#include <vector>

namespace {

// Nesting allowed inside skipped values; stage texts nest six levels deep.
constexpr std::size_t kMaxSkipDepth = 256;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes one code point in its shortest UTF-8 form, six payload bits per trailing byte. U+20AC
// takes the three-byte branch and becomes E2 82 AC. Surrogates are not tested here: the caller
// must reject or combine them first.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence starting at s[i] (a lead byte of 0x80 or above), or 0
// when it is not one (overlong forms, encoded surrogates and values above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    // Reading past the end yields 0, which is no continuation byte, so a sequence cut off by the
    // end of the text is refused without separate bounds tests.
    const auto at = [&](std::size_t k) -> unsigned { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned b0 = at(i);
    const auto cont = [&](std::size_t k) { return (at(k) & 0xC0u) == 0x80u; };
    // Lead bytes 0xC0 and 0xC1 are left out because they could only encode values below 0x80,
    // which fit one byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const unsigned b1 = at(i + 1);
        // The second byte carries the range limits: E0 A0 80 is U+0800, the first value that needs
        // three bytes, and ED 9F BF is U+D7FF, the last one before the surrogates.
        if (b0 == 0xE0 && (b1 < 0xA0 || b1 > 0xBF)) return 0;
        if (b0 == 0xED && (b1 < 0x80 || b1 > 0x9F)) return 0;
        return cont(i + 1) && cont(i + 2) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned b1 = at(i + 1);
        // Likewise for four bytes: F0 90 starts at U+10000 and F4 8F ends at U+10FFFF.
        if (b0 == 0xF0 && (b1 < 0x90 || b1 > 0xBF)) return 0;
        if (b0 == 0xF4 && (b1 < 0x80 || b1 > 0x8F)) return 0;
        return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

}  // namespace

// Only a view is kept, so the caller's text must outlive the cursor and any unescaped key handed
// out. Byte offsets in errors count a skipped mark, since the position starts at 3 then.
JsonCursor::JsonCursor(std::string_view text) : m_text(text) {
    // A UTF-8 byte-order mark before the text is passed over.
    if (m_text.size() >= 3 && m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
}

bool JsonCursor::Fail(std::string_view what) {
    // The first error wins: later failures are usually consequences of it and must not overwrite
    // its path and offset.
    if (m_failed) return false;
    m_failed = true;
    m_error = PathText();
    if (!m_error.empty()) m_error += ": ";
    m_error += what;
    m_error += " (at byte " + std::to_string(m_pos) + ")";
    return false;
}

// Joins the pushed segments outermost first, so key "a", index 3 and key "b" give "a[3].b". Key
// segments carry index -1, which is how the two sorts are told apart. The depth can exceed the
// array, hence the second loop bound.
std::string JsonCursor::PathText() const {
    std::string text;
    for (std::size_t i = 0; i < m_depth && i < kMaxPath; ++i) {
        const Segment& s = m_path[i];
        if (s.index >= 0) {
            text += "[" + std::to_string(s.index) + "]";
        } else {
            if (!text.empty()) text += '.';
            text += s.key;
        }
    }
    return text;
}

bool JsonCursor::Expect(char c, std::string_view what) {
    if (m_failed) return false;
    SkipWhitespace();
    if (m_pos >= m_text.size()) return Fail(std::string("unexpected end of text, expected ") + std::string(what));
    if (m_text[m_pos] != c) return Fail(std::string("expected ") + std::string(what));
    ++m_pos;
    return true;
}

bool JsonCursor::BeginObject() {
    if (!Expect('{', "an object")) return false;
    // Nothing has been read in the new container, so its first entry must come without a comma.
    // The parent's state needs no saving: once this container ends, the parent has had a value.
    m_first = true;
    return true;
}

bool JsonCursor::BeginArray() {
    if (!Expect('[', "an array")) return false;
    m_first = true;
    return true;
}

bool JsonCursor::NextMember(std::string_view& key) {
    if (m_failed) return false;
    SkipWhitespace();
    if (m_pos >= m_text.size()) return Fail("unexpected end of text in an object");
    char c = m_text[m_pos];
    if (c == '}') {
        ++m_pos;
        // The object just closed was itself a value of its parent, so the parent's next entry
        // needs a comma.
        m_first = false;
        return false;
    }
    if (!m_first) {
        if (c != ',') return Fail("expected ',' or '}'");
        ++m_pos;
        SkipWhitespace();
        if (m_pos >= m_text.size()) return Fail("unexpected end of text in an object");
        c = m_text[m_pos];
    }
    // This also refuses a trailing comma: in {"a":1,} the character after the comma is '}', not a
    // quote.
    if (c != '"') return Fail("expected a member name");
    ++m_pos;
    // A key with escapes is a view of m_scratch and holds only until the next string with escapes
    // is read, including one inside a skipped value.
    if (!ReadStringBody(key)) return false;
    if (!Expect(':', "':'")) return false;
    m_first = false;
    return true;
}

bool JsonCursor::NextElement() {
    if (m_failed) return false;
    SkipWhitespace();
    if (m_pos >= m_text.size()) return Fail("unexpected end of text in an array");
    const char c = m_text[m_pos];
    if (c == ']') {
        ++m_pos;
        m_first = false;
        return false;
    }
    if (!m_first) {
        if (c != ',') return Fail("expected ',' or ']'");
        ++m_pos;
    }
    // Cleared before the element is read; if that element is a container, its Begin call sets the
    // flag again. After a comma the next character is not examined, so for [1,] the read of the
    // missing value is what fails.
    m_first = false;
    return true;
}

// Works in two passes. The first finds the closing quote and checks raw bytes; a string without
// escapes is then returned as a view of the text with no copy. Only a string with a backslash is
// decoded into m_scratch.
bool JsonCursor::ReadStringBody(std::string_view& out) {
    const std::size_t start = m_pos;
    bool escaped = false;
    while (true) {
        // Plain printable ASCII runs through without further tests.
        while (m_pos < m_text.size()) {
            const unsigned char p = static_cast<unsigned char>(m_text[m_pos]);
            if (p < 0x20 || p >= 0x80 || p == '"' || p == '\\') break;
            ++m_pos;
        }
        if (m_pos >= m_text.size()) return Fail("unterminated string");
        const unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
        if (c == '"') break;
        if (c < 0x20) return Fail("control character in a string");
        if (c == '\\') {
            escaped = true;
            // Steps over the backslash and the character after it, so that \" does not end the
            // string. Whether the escape is valid is left to the decoding pass. A backslash as the
            // last byte moves past the end and is reported as an unterminated string.
            m_pos += 2;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t len = Utf8SequenceLength(m_text, m_pos);
            if (len == 0) return Fail("invalid UTF-8 in a string");
            m_pos += len;
            continue;
        }
        ++m_pos;
    }
    const std::size_t end = m_pos;
    ++m_pos;  // closing quote
    if (!escaped) {
        out = m_text.substr(start, end - start);
        return true;
    }
    // Decode the escapes; the raw scan above already checked the UTF-8 of the other bytes.
    m_scratch.clear();
    for (std::size_t i = start; i < end; ++i) {
        const char c = m_text[i];
        if (c != '\\') {
            m_scratch += c;
            continue;
        }
        if (i + 1 >= end) return Fail("bad escape in a string");
        const char e = m_text[++i];
        switch (e) {
            case '"': m_scratch += '"'; break;
            case '\\': m_scratch += '\\'; break;
            case '/': m_scratch += '/'; break;
            case 'b': m_scratch += '\b'; break;
            case 'f': m_scratch += '\f'; break;
            case 'n': m_scratch += '\n'; break;
            case 'r': m_scratch += '\r'; break;
            case 't': m_scratch += '\t'; break;
            case 'u': {
                // Reads four hex digits, bounded by the closing quote rather than the end of the
                // text, so an escape cannot borrow characters from beyond its string.
                const auto hex4 = [&](std::size_t at, std::uint32_t& v) {
                    if (at + 4 > end) return false;
                    v = 0;
                    for (std::size_t k = 0; k < 4; ++k) {
                        const int h = HexValue(m_text[at + k]);
                        if (h < 0) return false;
                        v = v * 16 + static_cast<std::uint32_t>(h);
                    }
                    return true;
                };
                std::uint32_t cp = 0;
                if (!hex4(i + 1, cp)) return Fail("bad \\u escape in a string");
                // Leaves i on the last hex digit; the loop's own increment then moves to the next
                // character.
                i += 4;
                // A low half is valid only straight after a high half, and the branch below
                // consumes it there, so one met here stands alone.
                if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("unpaired surrogate in a string");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (i + 2 >= end || m_text[i + 1] != '\\' || m_text[i + 2] != 'u' || !hex4(i + 3, low) ||
                        low < 0xDC00 || low > 0xDFFF) {
                        return Fail("unpaired surrogate in a string");
                    }
                    i += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(m_scratch, cp);
                break;
            }
            default: return Fail("bad escape in a string");
        }
    }
    out = m_scratch;
    return true;
}

// Returns the reason instead of failing, so ReadInt can turn it into an error while TryInt can
// drop it. Both outputs are written on success only.
const char* JsonCursor::ScanInt(int& out, std::size_t& end) const {
    std::size_t p = m_pos;
    bool negative = false;
    if (p < m_text.size() && m_text[p] == '-') {
        negative = true;
        ++p;
    }
    if (p >= m_text.size() || !IsDigit(m_text[p])) return "expected an integer";
    std::int64_t value = 0;
    const std::size_t digitsStart = p;
    if (m_text[p] == '0') {
        ++p;
    } else {
        while (p < m_text.size() && IsDigit(m_text[p])) {
            // Stops at a twelfth digit. Eleven digits fit easily in 64 bits, so the sum cannot
            // overflow before the range test below.
            if (p - digitsStart >= 11) return "integer out of range";
            value = value * 10 + (m_text[p] - '0');
            ++p;
        }
    }
    if (p < m_text.size() && (m_text[p] == '.' || m_text[p] == 'e' || m_text[p] == 'E')) {
        return "expected an integer, found a fraction";
    }
    // Reached with a digit only after a leading 0, as in 012; a plain 0 or -0 passes and gives 0.
    if (p < m_text.size() && IsDigit(m_text[p])) return "leading zero in a number";
    if (negative) value = -value;
    // Tested after the sign is applied, so -2147483648 is accepted while 2147483648 is not.
    if (value < INT32_MIN || value > INT32_MAX) return "integer out of range";
    out = static_cast<int>(value);
    end = p;
    return nullptr;
}

bool JsonCursor::ReadInt(int& out) {
    if (m_failed) return false;
    SkipWhitespace();
    if (m_pos >= m_text.size()) return Fail("unexpected end of text, expected an integer");
    std::size_t end = 0;
    // The position has not moved yet, so the error points at the start of the number.
    if (const char* problem = ScanInt(out, end)) return Fail(problem);
    m_pos = end;
    return true;
}

// Unlike ReadInt it skips no white space: a blank before the number is a mismatch, and the caller
// can fall back to the tolerant readers.
bool JsonCursor::TryInt(int& out) {
    if (m_failed) return false;
    std::size_t end = 0;
    if (ScanInt(out, end) != nullptr) return false;
    m_pos = end;
    return true;
}

bool JsonCursor::ReadBool(bool& out) {
    if (m_failed) return false;
    SkipWhitespace();
    // compare clamps to what is left of the text, so a short remainder simply differs. What
    // follows the word is not checked here; the next separator test rejects something like
    // "truex".
    if (m_text.compare(m_pos, 4, "true") == 0) {
        m_pos += 4;
        out = true;
        return true;
    }
    if (m_text.compare(m_pos, 5, "false") == 0) {
        m_pos += 5;
        out = false;
        return true;
    }
    return Fail("expected true or false");
}

// A false result without a failure means another value follows and is still to be read; only white
// space has been consumed.
bool JsonCursor::TakeNull() {
    if (m_failed) return false;
    SkipWhitespace();
    if (m_text.compare(m_pos, 4, "null") == 0) {
        m_pos += 4;
        return true;
    }
    return false;
}

bool JsonCursor::SkipLiteral(std::string_view word) {
    if (m_text.compare(m_pos, word.size(), word) != 0) return Fail("invalid literal");
    m_pos += word.size();
    return true;
}

// Checks the full JSON number form, fraction and exponent included, without computing a value, so
// numbers of any size can be skipped. For 012 it stops after the 0 and the caller's separator test
// fails on the 1.
bool JsonCursor::SkipNumber() {
    std::size_t p = m_pos;
    if (p < m_text.size() && m_text[p] == '-') ++p;
    if (p >= m_text.size() || !IsDigit(m_text[p])) return Fail("invalid number");
    if (m_text[p] == '0') {
        ++p;
    } else {
        while (p < m_text.size() && IsDigit(m_text[p])) ++p;
    }
    if (p < m_text.size() && m_text[p] == '.') {
        ++p;
        if (p >= m_text.size() || !IsDigit(m_text[p])) return Fail("invalid number");
        while (p < m_text.size() && IsDigit(m_text[p])) ++p;
    }
    if (p < m_text.size() && (m_text[p] == 'e' || m_text[p] == 'E')) {
        ++p;
        if (p < m_text.size() && (m_text[p] == '+' || m_text[p] == '-')) ++p;
        if (p >= m_text.size() || !IsDigit(m_text[p])) return Fail("invalid number");
        while (p < m_text.size() && IsDigit(m_text[p])) ++p;
    }
    // Moved only once the whole number is valid, so errors give its starting byte.
    m_pos = p;
    return true;
}

bool JsonCursor::SkipValue() {
    if (m_failed) return false;
    // Open containers of the skipped value: '{' or '['. Each level remembers whether it has had an
    // element, through `first`.
    std::vector<char> open;
    // Plays the part of m_first inside the skipped value. One flag serves all levels, because
    // closing a container always leaves its parent with at least one entry.
    bool first = false;
    while (true) {
        SkipWhitespace();
        if (m_pos >= m_text.size()) return Fail("unexpected end of text");
        char c = m_text[m_pos];
        // Inside a container: the separator or the end comes before the next value.
        if (!open.empty()) {
            const char kind = open.back();
            const char close = kind == '{' ? '}' : ']';
            if (c == close) {
                ++m_pos;
                open.pop_back();
                first = false;
                // Closing the outermost container completes the skipped value.
                if (open.empty()) break;
                continue;
            }
            if (!first) {
                if (c != ',') return Fail(kind == '{' ? "expected ',' or '}'" : "expected ',' or ']'");
                ++m_pos;
                SkipWhitespace();
                if (m_pos >= m_text.size()) return Fail("unexpected end of text");
                c = m_text[m_pos];
            }
            first = false;
            if (kind == '{') {
                if (c != '"') return Fail("expected a member name");
                ++m_pos;
                std::string_view ignored;
                // Names are checked like other strings, though their text is dropped; decoding one
                // with escapes overwrites m_scratch.
                if (!ReadStringBody(ignored) || !Expect(':', "':'")) return false;
                SkipWhitespace();
                if (m_pos >= m_text.size()) return Fail("unexpected end of text");
                c = m_text[m_pos];
            }
        }
        // One value.
        if (c == '{' || c == '[') {
            // Bounds the stack before growing it: 256 open containers are allowed and the next one
            // fails.
            if (open.size() >= kMaxSkipDepth) return Fail("nesting too deep");
            open.push_back(c);
            ++m_pos;
            // The loop's next round handles the contents and accepts an immediate end, so {} and
            // [] pass. In [1,] the ']' after the comma arrives here as a value and is refused.
            first = true;
            continue;
        }
        bool ok = true;
        if (c == '"') {
            ++m_pos;
            std::string_view ignored;
            ok = ReadStringBody(ignored);
        } else if (c == 't') {
            ok = SkipLiteral("true");
        } else if (c == 'f') {
            ok = SkipLiteral("false");
        } else if (c == 'n') {
            ok = SkipLiteral("null");
        } else if (c == '-' || IsDigit(c)) {
            ok = SkipNumber();
        } else {
            return Fail("expected a value");
        }
        if (!ok) return false;
        // A scalar at the top level is the whole value; inside a container the loop goes on to the
        // separator.
        if (open.empty()) break;
    }
    m_first = false;
    return true;
}

// Call it after the root value has been read completely; otherwise the unread rest is reported as
// unexpected text.
bool JsonCursor::Finish() {
    if (m_failed) return false;
    SkipWhitespace();
    if (m_pos != m_text.size()) return Fail("unexpected text after the end");
    return true;
}
