/*
 * Tests a proposed race name in a fixed order, illegal text before length and length before the
 * word filter, so the first failing test decides the toast.
 */
#include "ui/events/UIMergeRaceName.h"

#include "framework/tools/text/FilterWord.h"
#include "framework/tools/text/Utf8.h"
#include "ui/account/UIChangeName.h"

std::string UIMergeRaceNameRule::Refusal(std::string_view name, const FilterWord* filter) {
    if (UIChangeName::IsBlank(name) || ToUpperInvariant(name).find("USER") != std::string::npos) return "UI_Name_Illegal";
    const std::size_t length = UIChangeName::Utf16Length(name);
    // Both bounds are refused themselves: 3 to 20 units pass.
    if (length <= static_cast<std::size_t>(kMaxShort)) return "UI_Name_TooShort";
    if (length >= static_cast<std::size_t>(kMinLong)) return "UI_Name_TooLong";
    if (!filter || !filter->IsIllegal(std::string(name))) return "UI_Name_Illegal";
    return {};
}
