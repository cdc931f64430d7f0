/*
 * Keeps the current language and a key-to-text table for it, and answers text lookups from that
 * table. Init picks a language from the stored choice or the device, passes it through
 * SetCurLanguage, and fills the table from the built-in text; Load fills it from the language's
 * bundle instead. Both loads go through Fill, which replaces the whole table. An empty table means
 * nothing usable is loaded, and the next lookup of a non-empty key then calls Load.
 */
#include "framework/localization/LocalizationManager.h"

#include <algorithm>
#include <array>

#include "framework/data/DB.h"

namespace {

struct LanguageAssets {
    const char* bundle;
    const char* font;
};

// Indexed by GameLanguage value, so the order must follow that enum: Portuguese is 7 and finds
// "language/lang_pt" at index 7.
constexpr std::array<LanguageAssets, 14> kLanguages = {{
    {"language/lang_en", "Font_Normal"},
    {"language/lang_zh_cn", "Font_CH"},
    {"language/lang_jp", "Font_JP"},
    {"language/lang_ru", "Font_RU"},
    {"language/lang_fr", "Font_FR"},
    {"language/lang_ge", "Font_GE"},
    {"language/lang_ct", "Font_CT"},
    {"language/lang_pt", "Font_PT"},
    {"language/lang_spn", "Font_SPN"},
    {"language/lang_kor", "Font_KOR"},
    {"language/lang_ind", "Font_IND"},
    {"language/lang_ara", "Font_ARA"},
    {"language/lang_ita", "Font_ITA"},
    {"language/lang_thai", "Font_THAI"},
}};

// English serves every value outside the thirteen other languages.
const LanguageAssets& AssetsOf(GameLanguage language) {
    // Guards the array index, since a language may be cast from a stored integer: 13 gives the
    // Thai entry, while 0, 14 and -1 all give the English one.
    const int value = static_cast<int>(language);
    return value >= 1 && value <= 13 ? kLanguages[std::size_t(value)] : kLanguages[0];
}

std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Without settings no language is active, so SetCurLanguage then keeps the current one.
bool IsActive(GameLanguage language) {
    const LocalizationSettingData* settings = LocalizationSettingData::Instance();
    if (!settings) return false;
    const auto& active = settings->activeLanguages;
    return std::find(active.begin(), active.end(), language) != active.end();
}

}  // namespace

// A language that is not active is refused, but the call still has effects: the last language
// becomes the current one, and the unchanged current language is stored. With English current and
// Thai inactive, asking for Thai stores 0. The table is not touched, so lookups keep their former
// texts until LoadLocal or Load runs.
void LocalizationManager::SetCurLanguage(GameLanguage language) {
    s_lastLanguage = s_curLanguage;
    if (IsActive(language)) s_curLanguage = language;
    DB::SetInt(kUserLanguageKey, static_cast<int>(s_curLanguage));
}

void LocalizationManager::Init(GameLanguage) {
    if (!LocalizationSettingData::Instance()) {
        try {
            LocalizationSettingData::SetInstance(WFSetting::RuntimeLoad<LocalizationSettingData>());
        } catch (const std::exception& e) {
            GameDebug::LogError(kTag, std::string("LocalizationSettingData not loaded (") + e.what() +
                                          "); only English can be current");
            // An empty settings object takes the place of the failed one, so IsActive has a list
            // to search and the start continues.
            LocalizationSettingData::SetInstance(std::make_unique<LocalizationSettingData>());
        }
    }
    GameLanguage language = ConvertLanguage(DeviceLanguage::Get());
    // A stored choice wins over the device language. SetCurLanguage stores a value on each call,
    // so the device decides only while the key is absent. The stored number is cast unchecked
    // here; the active list in SetCurLanguage filters it.
    if (DB::HasKey(kUserLanguageKey)) language = static_cast<GameLanguage>(DB::GetInt(kUserLanguageKey));
    SetCurLanguage(language);
    // Must follow SetCurLanguage, because the built-in text is chosen by the current language's
    // name.
    LoadLocal();
}

void LocalizationManager::Fill(const std::optional<std::string>& text, bool builtIn) {
    // Cleared before any check, so a failed load leaves an empty table rather than texts of the
    // former language. The builtIn flag only selects the log wording.
    s_table.clear();
    const std::string name = LanguageName(s_curLanguage);
    if (!text) {
        GameDebug::LogError(kTag, (builtIn ? "加载本地多语言文件失败！" : "加载多语言文件失败！") + name);
        return;
    }
    std::optional<LocalizationData> data;
    std::string reason;
    try {
        // A parse exception leaves data empty and its message in reason, so both kinds of
        // conversion failure end in the one check below.
        data = WFJson::FromEngineJson<LocalizationData>(*text);
    } catch (const std::exception& e) {
        reason = std::string(" (") + e.what() + ")";
    }
    if (!data) {
        GameDebug::LogError(kTag, (builtIn ? "转换本地多语言数据失败！" : "转换多语言数据失败！") + name + reason);
        return;
    }
    for (LocalizationItem& item : data->LocalizationItems) {
        // A key given twice keeps its first text.
        if (!s_table.emplace(item.Key, std::move(item.Value)).second)
            GameDebug::LogError(kTag, "the key " + item.Key + " occurs twice in " + name + "; the first text is kept");
    }
}

void LocalizationManager::LoadLocal() {
    Fill(AssetLookup::GetBuiltInText(kBuiltInPrefix + LanguageName(s_curLanguage)), true);
}

void LocalizationManager::Load() {
    Fill(AssetLookup::GetBundleText(GetLanguageBundle(s_curLanguage), LanguageName(s_curLanguage)), false);
}

std::string LocalizationManager::GetLocalizationStr(std::string_view key) {
    if (key.empty()) return {};
    // This loads the bundle text only when the table is empty; once LoadLocal has filled it, an
    // explicit Load is needed to switch to the bundle. After a failed load, each further lookup
    // tries again.
    if (s_table.empty()) Load();
    // Surrounding white space is ignored: " Title " is looked up as "Title", and "Title" is also
    // what the caller gets back when the key is missing.
    const std::string_view trimmed = Trim(key);
    if (auto it = s_table.find(trimmed); it != s_table.end()) return it->second;
    GameDebug::LogError(kTag, "could not find key:" + std::string(trimmed) + " in " + LanguageName(s_curLanguage) +
                                  ".txt");
    return std::string(trimmed);
}

std::string LocalizationManager::GetLanguageBundle(GameLanguage language) { return AssetsOf(language).bundle; }

std::string LocalizationManager::GetLanguageFont() { return GetLanguageFont(s_curLanguage); }

std::string LocalizationManager::GetLanguageFont(GameLanguage language) { return AssetsOf(language).font; }

// The two enums are numbered differently, so a cast would not do: Japanese is 22 as a system
// language and 2 as a game language. Plain Chinese becomes Simplified, and a language without game
// texts, such as Swedish, becomes English.
GameLanguage LocalizationManager::ConvertLanguage(SystemLanguage systemLanguage) {
    switch (systemLanguage) {
        case SystemLanguage::English: return GameLanguage::English;
        case SystemLanguage::Japanese: return GameLanguage::Japanese;
        case SystemLanguage::Russian: return GameLanguage::Russian;
        case SystemLanguage::French: return GameLanguage::French;
        case SystemLanguage::German: return GameLanguage::German;
        case SystemLanguage::Portuguese: return GameLanguage::Portuguese;
        case SystemLanguage::Spanish: return GameLanguage::Spanish;
        case SystemLanguage::Korean: return GameLanguage::Korean;
        case SystemLanguage::Indonesian: return GameLanguage::Indonesian;
        case SystemLanguage::Arabic: return GameLanguage::Arabic;
        case SystemLanguage::Italian: return GameLanguage::Italian;
        case SystemLanguage::Thai: return GameLanguage::Thai;
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified: return GameLanguage::ChineseSimplified;
        case SystemLanguage::ChineseTraditional: return GameLanguage::ChineseTraditional;
        default: return GameLanguage::English;
    }
}

// Returns a SystemLanguage number, not a GameLanguage one, and follows the device rather than the
// language chosen in the game. Japanese gives 22; Swedish is not listed and gives 42, Unknown.
int LocalizationManager::GetRankLanguage() {
    switch (DeviceLanguage::Get()) {
        case SystemLanguage::Arabic:
        case SystemLanguage::Chinese:
        case SystemLanguage::English:
        case SystemLanguage::French:
        case SystemLanguage::German:
        case SystemLanguage::Indonesian:
        case SystemLanguage::Italian:
        case SystemLanguage::Japanese:
        case SystemLanguage::Korean:
        case SystemLanguage::Portuguese:
        case SystemLanguage::Russian:
        case SystemLanguage::Spanish:
        case SystemLanguage::Thai:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional: return static_cast<int>(DeviceLanguage::Get());
        default: return static_cast<int>(SystemLanguage::Unknown);
    }
}

// The stored choice and the settings object stay, so a later Init still picks up the stored
// language. Without Init, the next lookup loads the English bundle text.
void LocalizationManager::Reset() {
    s_table.clear();
    s_curLanguage = GameLanguage::English;
    s_lastLanguage = GameLanguage::English;
}
