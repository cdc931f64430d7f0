/*
 * Loads a word list into a hash set and tests or masks texts against it. The constructor registers
 * the single instance and calls Init, which splits the resource at line breaks and tabs and hands
 * the entries to LoadDictionary for folding through ToDBC. Both whole-text calls decode UTF-8 to
 * code points, walk start positions and lengths, and leave each decision to the piece-level
 * IsIllegal, where true means no match.
 */
#include "framework/tools/text/FilterWord.h"

#include <stdexcept>

#include "engine/assets/Resources.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/Utf8.h"

FilterWord::FilterWord() {
    if (s_instance) throw std::logic_error("重复的单例:FilterWord");
    s_instance = this;
    Init();
}

FilterWord::~FilterWord() {
    if (s_instance == this) s_instance = nullptr;
}

void FilterWord::Init() {
    auto text = engine::Resources::LoadText("Config/BadWords");
    if (!text) {
        // The list ships with the program; without it every text passes.
        GameDebug::LogError("FilterWord", "built-in resource Config/BadWords is missing; no words are filtered");
        return;
    }
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text->size()) {
        std::size_t end = text->find_first_of("\n\r\t", start);
        if (end == std::string::npos) end = text->size();
        if (end > start) words.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    LoadDictionary(words);
}

void FilterWord::LoadDictionary(const std::vector<std::string>& badwords) {
    for (const auto& entry : badwords) {
        // An empty entry must stay out: a piece without ideographs is reduced to an empty string
        // in IsIllegal and would then match it.
        if (entry.empty()) continue;
        std::u32string word = Utf8ToCodePoints(entry);
        m_wordSet.insert(ToDBC(word));
        if (int(word.size()) > m_maxLength) m_maxLength = int(word.size());
    }
}

std::u32string FilterWord::ToDBC(const std::u32string& input) {
    std::u32string out = input;
    for (char32_t& c : out) {
        if (c == 0x3000) {
            c = U' ';
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            // The full-width forms sit 0xFEE0 above ASCII: 0xFF21 becomes 0x41, 'A', which the
            // next step folds to 'a'.
            c -= 0xFEE0;
        }
        c = ToLowerCodePoint(c);
    }
    return out;
}

std::string FilterWord::ToDBC(const std::string& input) { return CodePointsToUtf8(ToDBC(Utf8ToCodePoints(input))); }

bool FilterWord::IsIllegal(const std::u32string& source, std::size_t index, std::size_t length) const {
    if (index >= source.size() || length == 0) return true;
    // Subtracting from the size avoids the overflow that index + length could have.
    if (length > source.size() - index) length = source.size() - index;
    std::u32string piece = source.substr(index, length);
    if (piece.front() <= 0xFF) {
        for (char32_t& c : piece) c = ToLowerCodePoint(c);
    }
    if (m_wordSet.count(piece)) return false;
    // Second try with the ideographs alone, so 坏-词 still matches the entry 坏词.
    std::u32string ideographs;
    for (char32_t c : piece)
        if (isCHS(c)) ideographs.push_back(c);
    return m_wordSet.count(ideographs) == 0;
}

bool FilterWord::IsIllegal(const std::string& source) const {
    const std::u32string text = Utf8ToCodePoints(source);
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (std::size_t len = 1; i + len <= text.size(); ++len) {
            if (!IsIllegal(text, i, len)) return false;
        }
    }
    return true;
}

std::string FilterWord::ReplaceBadWord(const std::string& source, char32_t replaceChar) const {
    const std::u32string text = Utf8ToCodePoints(source);
    // Matching reads the untouched text while masking writes to the copy, so overlapping words are
    // both replaced: with entries ab and bc, abc becomes ***.
    std::u32string copy = text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t maxLen = std::min<std::size_t>(std::size_t(m_maxLength), text.size() - i);
        for (std::size_t len = 1; len <= maxLen; ++len) {
            if (!IsIllegal(text, i, len)) {
                for (std::size_t k = i; k < i + len; ++k) copy[k] = replaceChar;
            }
        }
    }
    return CodePointsToUtf8(copy);
}
