#pragma once
// The game's languages and the device's languages.

#include <string>
#include <string_view>

// The languages the game has texts for. MaxCount is the count, not a language.
enum class GameLanguage : int {
    English = 0,
    ChineseSimplified = 1,
    Japanese = 2,
    Russian = 3,
    French = 4,
    German = 5,
    ChineseTraditional = 6,
    Portuguese = 7,
    Spanish = 8,
    Korean = 9,
    Indonesian = 10,
    Arabic = 11,
    Italian = 12,
    Thai = 13,
    MaxCount = 14,
};

// The enumeration name of a language ("ChineseSimplified"); the number for a value outside it.
std::string LanguageName(GameLanguage language);

// The device's language, numbered as the engine numbers system languages.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// Where the device's language comes from: a value set by a test, else the "systemLanguage"
// member of the SDK settings' "systemInfo" section (a language name such as "Swedish"), else the
// locale of the environment (LC_ALL, LC_MESSAGES, LANG: "sv_SE.UTF-8"), else English.
class DeviceLanguage {
public:
    DeviceLanguage() = delete;
    static SystemLanguage Get();
    static void Set(SystemLanguage language);
    // Back to the settings and the environment.
    static void Reset();

    // A system language from its name ("Swedish"), or from a locale text ("sv_SE.UTF-8",
    // "zh-Hant"); Unknown when neither names one.
    static SystemLanguage FromName(std::string_view name);
    static SystemLanguage FromLocale(std::string_view locale);
};
