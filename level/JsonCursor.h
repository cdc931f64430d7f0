#pragma once
// A strict, allocation-light JSON pull reader for stage texts.
//
// Stage files are tens of kilobytes of small records; building a document tree first costs more
// than a stage load may take, so the stage reader walks the text once with this cursor and fills
// the model as it goes. The cursor accepts exactly RFC 8259 JSON (UTF-8 checked, no comments, no
// trailing commas), reports the first error with the path of the value it was reading, and never
// recurses on the input: skipped values are walked with an explicit, bounded stack.
//
// Use: BeginObject, then NextMember until it returns false; BeginArray, then NextElement until it
// returns false. After NextMember or NextElement returns true exactly one value must be read
// (ReadInt, ReadBool, a nested Begin..., or SkipValue). Every call after a failure returns false.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class JsonCursor {
public:
    explicit JsonCursor(std::string_view text);

    bool BeginObject();
    // The next member's key (its value follows); false at the end of the object or on failure.
    bool NextMember(std::string_view& key);
    bool BeginArray();
    // Whether another element follows; false at the end of the array or on failure.
    bool NextElement();

    // An integer that fits 32 bits (no fraction, no exponent).
    bool ReadInt(int& out);
    bool ReadBool(bool& out);
    // Consumes a null value when one comes next; whether it did.
    bool TakeNull();
    // Fast paths for texts in the writer's own compact form: the exact bytes `literal`, or an
    // integer, at the current position; on a mismatch nothing is consumed and nothing fails.
    bool TryLiteral(std::string_view literal) {
        if (m_failed || m_text.size() - m_pos < literal.size()) return false;
        for (std::size_t i = 0; i < literal.size(); ++i) {
            if (m_text[m_pos + i] != literal[i]) return false;
        }
        m_pos += literal.size();
        return true;
    }
    bool TryInt(int& out);
    // Where the cursor stands, to go back after a fast path that did not match.
    struct Mark {
        std::size_t pos;
        bool first;
    };
    Mark GetMark() const { return {m_pos, m_first}; }
    void Reset(const Mark& mark) {
        m_pos = mark.pos;
        m_first = mark.first;
    }
    // Marks the end of a value read through the fast paths.
    void EndValue() { m_first = false; }

    // Walks over one value of any kind, checking it.
    bool SkipValue();
    // Only white space may follow the root value.
    bool Finish();

    // Records the first failure at the current path and position; always false.
    bool Fail(std::string_view what);
    bool Failed() const { return m_failed; }
    // "<path>: <what> (at byte N)".
    const std::string& Error() const { return m_error; }

    // The path of the value being read, for error texts. Keys must outlive their use (the stage
    // reader passes its own field-name constants).
    void PushKey(std::string_view key) {
        if (m_depth < kMaxPath) m_path[m_depth] = {key, -1};
        ++m_depth;
    }
    void PushIndex(std::size_t index) {
        if (m_depth < kMaxPath) m_path[m_depth] = {{}, static_cast<long long>(index)};
        ++m_depth;
    }
    void Pop() {
        if (m_depth > 0) --m_depth;
    }

private:
    struct Segment {
        std::string_view key;
        long long index;
    };

    // Compact stage texts have no white space between tokens, so the first test usually ends it.
    void SkipWhitespace() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++m_pos;
        }
    }
    bool Expect(char c, std::string_view what);
    // Reads a string after its opening quote into `out` (a view of the text, or of m_scratch when
    // it held escapes).
    bool ReadStringBody(std::string_view& out);
    bool SkipNumber();
    // Parses an integer at the current position without consuming it: 0 when it is one that fits
    // 32 bits (its end in *end), otherwise the reason.
    const char* ScanInt(int& out, std::size_t& end) const;
    bool SkipLiteral(std::string_view word);
    std::string PathText() const;

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_first = false;
    bool m_failed = false;
    std::string m_error;
    std::string m_scratch;
    // The path is kept in a fixed array; segments deeper than it are counted but not named.
    static constexpr std::size_t kMaxPath = 24;
    std::array<Segment, kMaxPath> m_path{};
    std::size_t m_depth = 0;
};
