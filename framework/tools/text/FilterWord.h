#pragma once
// The bad-word filter asked by the rename, team and chat windows before they accept a player's
// text. The word list is the built-in resource "Config/BadWords"; entries are folded to
// half-width lower case. Texts are compared by code point.

#include <string>
#include <unordered_set>
#include <vector>

class FilterWord {
public:
    static FilterWord* Instance() { return s_instance; }

    // Throws std::logic_error("重复的单例:FilterWord") when an instance exists.
    FilterWord();
    ~FilterWord();
    FilterWord(const FilterWord&) = delete;
    FilterWord& operator=(const FilterWord&) = delete;

    void Init();
    void LoadDictionary(const std::vector<std::string>& badwords);

    static std::u32string ToDBC(const std::u32string& input);
    static std::string ToDBC(const std::string& input);

    // True when the text is clean; false when it holds a bad word.
    bool IsIllegal(const std::string& source) const;
    bool IsIllegal(const std::u32string& source, std::size_t index, std::size_t length) const;
    std::string ReplaceBadWord(const std::string& source, char32_t replaceChar) const;

    static bool isCHS(char32_t c) { return c >= 0x4E00 && c <= 0x9FA5; }
    static bool isNum(char32_t c) { return c >= U'0' && c <= U'9'; }
    static bool isAlphabet(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

    std::size_t WordCount() const { return m_wordSet.size(); }
    int MaxLength() const { return m_maxLength; }

private:
    static inline FilterWord* s_instance = nullptr;
    std::unordered_set<std::u32string> m_wordSet;
    int m_maxLength = 0;
};
