#pragma once
// Every text the player reads is looked up by key in the table of the current language. The table
// comes from the built-in copy of the language's file until the language's bundle has loaded, and
// from the bundle's copy after that. A language file is
//   {"LocalizationItems": [{"Key": "...", "Value": "..."}, ...]}.
// Changing the language is the game's business: it sets CurLanguage, loads the language's bundle,
// calls Load and then sends "ON_LANGUAGE_CHANGE".

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/localization/GameLanguage.h"
#include "framework/settings/WFSetting.h"

struct LocalizationItem {
    std::string Key;
    std::string Value;
};

struct LocalizationData {
    std::vector<LocalizationItem> LocalizationItems;
};

// Which languages may become current (built-in resource "LocalizationSettingData").
class LocalizationSettingData : public BuiltInSetting<LocalizationSettingData> {
public:
    static constexpr const char* kClassName = "LocalizationSettingData";
    // Used only by the tools that make the language files.
    std::vector<std::string> sourceExcelPath;
    std::vector<GameLanguage> activeLanguages;
};

class LocalizationManager {
public:
    static constexpr const char* kTag = "LocalizationManager";
    // The store key of the chosen language (its number).
    static constexpr const char* kUserLanguageKey = "UserLanguage";
    // Built-in language files are "Language/Local_" + the language name.
    static constexpr const char* kBuiltInPrefix = "Language/Local_";

    LocalizationManager() = delete;

    static GameLanguage CurLanguage() { return s_curLanguage; }
    // Makes the language current when it is active (else the current one stays), and stores the
    // current language under "UserLanguage" in both cases. Loads and announces nothing.
    static void SetCurLanguage(GameLanguage language);
    static GameLanguage LastLanguage() { return s_lastLanguage; }

    // Chooses the start language (the stored choice, else the device's language) and loads its
    // built-in texts. The argument takes no part in the choice.
    static void Init(GameLanguage defaultLanguage = GameLanguage::English);
    // Refills the table from the current language's built-in file, or from its bundle asset.
    static void LoadLocal();
    static void Load();

    // The text of a key: "" for an empty key; the trimmed key itself, with an error line, when the
    // table lacks it. Loads the bundle's texts first while the table is empty.
    static std::string GetLocalizationStr(std::string_view key);

    static std::string GetLanguageBundle(GameLanguage language);
    static std::string GetLanguageFont();
    static std::string GetLanguageFont(GameLanguage language);
    static GameLanguage ConvertLanguage(SystemLanguage systemLanguage);
    // The device's language as leaderboard and team records store it.
    static int GetRankLanguage();

    // The number of texts in the table.
    static std::size_t Count() { return s_table.size(); }
    // Back to the state at start: English, an empty table (tests).
    static void Reset();

private:
    static void Fill(const std::optional<std::string>& text, bool builtIn);

    static inline std::map<std::string, std::string, std::less<>> s_table;
    static inline GameLanguage s_curLanguage = GameLanguage::English;
    static inline GameLanguage s_lastLanguage = GameLanguage::English;
};

HT_JSON_FIELDS(LocalizationItem, Key, Value)
HT_JSON_FIELDS(LocalizationData, LocalizationItems)
HT_JSON_FIELDS(LocalizationSettingData, sourceExcelPath, activeLanguages)
