#pragma once
// The name rule of the race board's name panel: a name is refused when it is blank or holds
// "USER" in any case (the default names do), when it is 2 UTF-16 units or shorter, 21 or longer,
// or when the word filter does not find it clean. The answer is the language key of the toast
// that says why, empty for a name that is taken.

#include <string>
#include <string_view>

class FilterWord;

class UIMergeRaceNameRule {
public:
    UIMergeRaceNameRule() = delete;
    static constexpr int kMaxShort = 2;
    static constexpr int kMinLong = 21;
    // Without a filter a name cannot be checked, so it is refused rather than taken unchecked.
    static std::string Refusal(std::string_view name, const FilterWord* filter);
};
