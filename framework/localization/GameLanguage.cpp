/*
 * Works out which language the device uses and turns language values to and from text. Get
 * consults the override first, then the SDK settings, then the environment, and passes the text it
 * finds to FromName or FromLocale. The first source that names a language decides, even when its
 * text converts to Unknown. The override is the only mutable state here, written by Set and Reset.
 */
#include "framework/localization/GameLanguage.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "engine/sdk/SdkSettings.h"

namespace {

// The position is the GameLanguage value, so a name added or moved here must match the enum.
constexpr std::array<const char*, 15> kGameLanguageNames = {
    "English", "ChineseSimplified", "Japanese", "Russian", "French", "German", "ChineseTraditional", "Portuguese",
    "Spanish", "Korean", "Indonesian", "Arabic", "Italian", "Thai", "MaxCount"};

// FromName casts the matching index straight to SystemLanguage, so the order must follow the enum:
// "Swedish" sits at index 35, the value of SystemLanguage::Swedish.
constexpr std::array<const char*, 43> kSystemLanguageNames = {
    "Afrikaans", "Arabic",     "Basque",    "Belarusian", "Bulgarian", "Catalan",     "Chinese",
    "Czech",     "Danish",     "Dutch",     "English",    "Estonian",  "Faroese",     "Finnish",
    "French",    "German",     "Greek",     "Hebrew",     "Hungarian", "Icelandic",   "Indonesian",
    "Italian",   "Japanese",   "Korean",    "Latvian",    "Lithuanian", "Norwegian",  "Polish",
    "Portuguese", "Romanian",  "Russian",   "SerboCroatian", "Slovak", "Slovenian",   "Spanish",
    "Swedish",   "Thai",       "Turkish",   "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown"};

// An empty optional means no override. The function-local static is built on first use, so callers
// do not depend on static initialisation order.
std::optional<SystemLanguage>& Override() {
    static std::optional<SystemLanguage> value;
    return value;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be; hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string LanguageName(GameLanguage language) {
    const int value = static_cast<int>(language);
    // MaxCount itself is in the table and gives "MaxCount"; 15 or -1 falls outside and gives "15"
    // or "-1".
    if (value >= 0 && value < int(kGameLanguageNames.size())) return kGameLanguageNames[std::size_t(value)];
    return std::to_string(value);
}

SystemLanguage DeviceLanguage::FromName(std::string_view name) {
    for (std::size_t i = 0; i < kSystemLanguageNames.size(); ++i) {
        // Case is ignored, so "swedish" matches too.
        if (Lower(name) == Lower(kSystemLanguageNames[i])) return static_cast<SystemLanguage>(i);
    }
    return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguage::FromLocale(std::string_view locale) {
    // Drops the encoding, then keeps what precedes the first separator: "sv_SE.UTF-8" becomes
    // "sv_se", and the code is "sv". Without a dot or separator the whole text is kept.
    const std::string text = Lower(locale.substr(0, locale.find('.')));
    const std::string code = text.substr(0, text.find_first_of("_-@"));
    if (code == "zh") {
        // Skips "zh" and its separator, so "zh-Hant" gives "hant" and selects Traditional. A bare
        // "zh" has no region and stays plain Chinese.
        const std::string region = text.size() > 3 ? text.substr(3) : std::string();
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return SystemLanguage::ChineseTraditional;
        if (region == "cn" || region == "sg" || region == "hans") return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    struct Code {
        const char* iso;
        SystemLanguage language;
    };
    static const Code codes[] = {
        {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
        {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},    {"nl", SystemLanguage::Dutch},
        {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},  {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},    {"de", SystemLanguage::German},
        {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},    {"hu", SystemLanguage::Hungarian},
        {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
        {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},    {"lv", SystemLanguage::Latvian},
        {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
        {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},    {"pt", SystemLanguage::Portuguese},
        {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},   {"sh", SystemLanguage::SerboCroatian},
        {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
        {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},   {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},   {"uk", SystemLanguage::Ukrainian},
        {"vi", SystemLanguage::Vietnamese},
    };
    for (const Code& c : codes)
        if (code == c.iso) return c.language;
    return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguage::Get() {
    if (Override()) return *Override();
    if (auto name = engine::SdkSettings::ReadString("systemInfo", "systemLanguage")) return FromName(*name);
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, so the next one is tried.
        if (!value || !*value) continue;
        // The C and POSIX locales name no language.
        if (std::string_view(value) == "C" || std::string_view(value) == "POSIX") break;
        return FromLocale(value);
    }
    // Reached when no variable is set or the first one set is "C" or "POSIX".
    return SystemLanguage::English;
}

void DeviceLanguage::Set(SystemLanguage language) { Override() = language; }

void DeviceLanguage::Reset() { Override().reset(); }
