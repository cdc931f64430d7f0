// Localisation: lookups, the start language, language files and the components that follow the
// language.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/localization/UILocalization.h"
#include "framework/settings/AssetLookup.h"

namespace {

// Builds the text of a language file: File({{"A", "1"}}) gives
// {"LocalizationItems":[{"Key":"A","Value":"1"}]}. The items form an array, not an object, so a
// key can appear twice, which the test of bad files relies on.
std::string File(std::initializer_list<std::pair<const char*, const char*>> items) {
    engine::Json list = engine::Json::array();
    for (auto [k, v] : items) list.push_back({{"Key", k}, {"Value", v}});
    return engine::Json{{"LocalizationItems", list}}.dump();
}

// Replaces everything the localisation code reads from outside: the stored preferences, the device
// language, the active languages and the bundle texts. A test puts file texts into `bundles`,
// drives the static LocalizationManager and then looks at the returned strings and at `errors`.
// Since the manager and the hooks are static, state left behind would reach the next test.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::PlayerPrefs::OpenInMemory();
        LocalizationManager::Reset();
        // Pinned so that the language of the machine running the tests has no influence.
        DeviceLanguage::Set(SystemLanguage::English);
        auto settings = std::make_unique<LocalizationSettingData>();
        // Only these three can become current; tests use German and Thai as examples of languages
        // that exist but are not active.
        settings->activeLanguages = {GameLanguage::English, GameLanguage::ChineseSimplified, GameLanguage::Japanese};
        LocalizationSettingData::SetInstance(std::move(settings));
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        // Looks texts up as "bundle:asset", for example "language/lang_en:English". An absent
        // entry gives nullopt, a bundle text that cannot be loaded, which differs from an entry
        // holding an empty text.
        AssetLookup::SetBundleText([this](std::string_view bundle, std::string_view asset) -> std::optional<std::string> {
            auto it = bundles.find(std::string(bundle) + ":" + std::string(asset));
            if (it == bundles.end()) return std::nullopt;
            return it->second;
        });
    }
    // The hooks are static but capture the fixture or a test's local variables, so each is
    // replaced here before it could be called with dangling references. A test that installs
    // another static hook has to clear it here as well.
    void TearDown() override {
        engine::Engine::Reset();
        MessageCenter::ClearMessage();
        AssetLookup::SetBundleText({});
        LocalizationAssets::FindFont = {};
        LocalizationAssets::FindSprite = {};
        LocalizationSettingData::SetInstance(nullptr);
        LocalizationManager::Reset();
        DeviceLanguage::Reset();
        engine::Log::SetSink({});
        engine::PlayerPrefs::Close();
    }

    // Errors under the localisation tag, with their line head removed.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const std::string& line : errors) {
            const auto at = line.find("]---");
            // Skips the four characters of the marker, so "...]---could not find key" becomes
            // "could not find key". A line without the marker is kept whole.
            out.push_back(at == std::string::npos ? line : line.substr(at + 4));
        }
        return out;
    }

    // File texts by "bundle:asset"; the hook reads the map at each call, so a test can change it
    // between loads.
    std::map<std::string, std::string> bundles;
    std::vector<std::string> errors;
};

TEST_F(LocalizationTest, LookupsTrimTheirKeyAndAnswerMissingKeysWithIt) {
    bundles["language/lang_en:English"] = File({{"UI_Btn_OK", "OK"}, {"Team_Leader", " Leader "}});
    // An empty key is answered before any error can arise; it does not count as a missing key.
    EXPECT_EQ(LocalizationManager::GetLocalizationStr(""), "");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("UI_Btn_OK"), "OK");  // the empty table loads the bundle's
    // Only the key is trimmed: the spaces around the stored text survive.
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("  Team_Leader\t"), " Leader ");
    EXPECT_EQ(LocalizationManager::GetLocalizationStr(" UI_Nothing "), "UI_Nothing");
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("UI_Nothing"), "UI_Nothing");
    // Each failed lookup logs again, even for the same key, and names the trimmed key. Two misses
    // therefore give two equal lines.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"could not find key:UI_Nothing in English.txt",
                                                    "could not find key:UI_Nothing in English.txt"}));
}

TEST_F(LocalizationTest, StartLanguageIsTheStoredOneElseTheDevicesWhenActive) {
    struct Case {
        SystemLanguage device;
        // Written to the store as a plain number, so a case can hold values that match no
        // language.
        int stored;  // -1: nothing stored
        GameLanguage start;
    };
    // The device language counts only when nothing is stored. In the last two cases the device is
    // Japanese, which is active, yet the unusable stored value leads to English and not to
    // Japanese.
    const Case cases[] = {
        {SystemLanguage::Swedish, -1, GameLanguage::English},
        {SystemLanguage::Chinese, -1, GameLanguage::ChineseSimplified},
        {SystemLanguage::ChineseSimplified, -1, GameLanguage::ChineseSimplified},
        {SystemLanguage::Japanese, -1, GameLanguage::Japanese},
        {SystemLanguage::German, -1, GameLanguage::English},       // not active
        {SystemLanguage::English, 2, GameLanguage::Japanese},      // the stored choice wins
        {SystemLanguage::Japanese, 5, GameLanguage::English},      // a stored inactive choice
        {SystemLanguage::Japanese, 99, GameLanguage::English},     // a stored value of no language
    };
    for (const Case& c : cases) {
        // Init stores the language it picks, so without the reset and the emptied store the first
        // case's English would win in all later cases that store nothing.
        LocalizationManager::Reset();
        DB::DeleteAll();
        DeviceLanguage::Set(c.device);
        if (c.stored >= 0) DB::SetInt("UserLanguage", c.stored);
        LocalizationManager::Init();
        EXPECT_EQ(LocalizationManager::CurLanguage(), c.start) << int(c.device) << " " << c.stored;
        // The fallback is written back too: a stored 99 is replaced by the number of English.
        EXPECT_EQ(DB::GetInt("UserLanguage", -1), int(c.start)) << int(c.device) << " " << c.stored;
    }
}

TEST_F(LocalizationTest, InitLoadsTheBuiltInTextsOfTheStartLanguage) {
    // Has to precede Init, which reads the device language to choose the start language.
    DeviceLanguage::Set(SystemLanguage::Japanese);
    LocalizationManager::Init();
    // The authored built-in file of the language.
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("UI_Btn_Cancel"), "キャンセル");
    EXPECT_GT(LocalizationManager::Count(), 100u);
    // Changing the language: texts of the new language's bundle once Load runs.
    bundles["language/lang_zh_cn:ChineseSimplified"] = File({{"UI_Btn_Cancel", "取消"}});
    // Switching changes only the current language; the table keeps the Japanese texts until Load
    // replaces them. Callers therefore need both steps, in this order.
    LocalizationManager::SetCurLanguage(GameLanguage::ChineseSimplified);
    EXPECT_EQ(LocalizationManager::LastLanguage(), GameLanguage::Japanese);
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("UI_Btn_Cancel"), "キャンセル");  // nothing reloaded yet
    LocalizationManager::Load();
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("UI_Btn_Cancel"), "取消");
    // An inactive language leaves the current one and stores it again.
    LocalizationManager::SetCurLanguage(GameLanguage::Thai);
    EXPECT_EQ(LocalizationManager::CurLanguage(), GameLanguage::ChineseSimplified);
    // 1 is ChineseSimplified, so the refused Thai never stays in the store.
    EXPECT_EQ(DB::GetInt("UserLanguage"), 1);
}

TEST_F(LocalizationTest, BadLanguageFilesAreLoggedAndLeaveAnEmptyOrPartialTable) {
    struct Case {
        // nullopt means that the bundle has no such file, an empty string that the file exists
        // without content. The two fail at different stages and give different messages.
        std::optional<std::string> file;
        std::string message;
        std::size_t count;
    };
    // In the last case A, B and A again leave two entries, with A still "1" because a later
    // duplicate is dropped.
    const Case cases[] = {
        {std::nullopt, "加载多语言文件失败！English", 0},
        {"", "转换多语言数据失败！English", 0},
        {"[1,", "转换多语言数据失败！English", 0},
        {File({{"A", "1"}, {"B", "2"}, {"A", "3"}}), "the key A occurs twice in English; the first text is kept", 2},
    };
    for (const Case& c : cases) {
        bundles.clear();
        if (c.file) bundles["language/lang_en:English"] = *c.file;
        // The cases share one fixture, so the log is emptied to show that each Load reports
        // exactly one error.
        errors.clear();
        LocalizationManager::Load();
        EXPECT_EQ(LocalizationManager::Count(), c.count) << c.message;
        ASSERT_EQ(errors.size(), 1u) << c.message;
        // Searching backwards from position 0 tests for a prefix, so the message may go on after
        // the expected part.
        EXPECT_EQ(Messages()[0].rfind(c.message, 0), 0u) << Messages()[0];
    }
    // Reads the table left by the last case of the loop; a case added after it would change this
    // result.
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("A"), "1");

    // A missing built-in copy: each lookup then tries the bundle again.
    engine::Resources::SetRoot("/nonexistent-hollowtop-resources");
    errors.clear();
    LocalizationManager::LoadLocal();
    // The root is static and TearDown does not restore it. It is put back before the ASSERT, since
    // a failing ASSERT leaves the test at once and later tests would then look in the wrong
    // directory.
    engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(Messages()[0], "加载本地多语言文件失败！English");
    bundles.clear();
    errors.clear();
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("UI_Btn_OK"), "UI_Btn_OK");
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("UI_Btn_OK"), "UI_Btn_OK");
    // With no bundle the table stays empty, so each lookup loads again: two lookups times two
    // errors make four.
    EXPECT_EQ(errors.size(), 4u);  // each lookup: the failed load and the missing key
}

TEST_F(LocalizationTest, BundlesFontsAndRankLanguages) {
    EXPECT_EQ(LocalizationManager::GetLanguageBundle(GameLanguage::English), "language/lang_en");
    // Values outside the enum's range, above or below, fall back to the English bundle and are not
    // used as an index.
    EXPECT_EQ(LocalizationManager::GetLanguageBundle(GameLanguage::MaxCount), "language/lang_en");
    EXPECT_EQ(LocalizationManager::GetLanguageBundle(static_cast<GameLanguage>(-4)), "language/lang_en");
    EXPECT_EQ(LocalizationManager::GetLanguageBundle(GameLanguage::Thai), "language/lang_thai");
    EXPECT_EQ(LocalizationManager::GetLanguageFont(GameLanguage::ChineseTraditional), "Font_CT");
    EXPECT_EQ(LocalizationManager::GetLanguageFont(GameLanguage::MaxCount), "Font_Normal");
    EXPECT_EQ(LocalizationManager::GetLanguageFont(), "Font_Normal");
    struct Case {
        SystemLanguage device;
        int rank;
    };
    // Only the device language changes in this loop, so the rank follows the device and not the
    // game's current language. Swedish shares 42 with Unknown, and plain Chinese has a different
    // rank from ChineseTraditional.
    for (const Case& c : {Case{SystemLanguage::Swedish, 42}, Case{SystemLanguage::English, 10},
                          Case{SystemLanguage::Chinese, 6}, Case{SystemLanguage::ChineseTraditional, 41},
                          Case{SystemLanguage::Thai, 36}, Case{SystemLanguage::Unknown, 42}}) {
        DeviceLanguage::Set(c.device);
        EXPECT_EQ(LocalizationManager::GetRankLanguage(), c.rank) << int(c.device);
    }
    // The encoding after the dot is ignored, while the region matters: zh_TW is traditional and a
    // bare zh is the general Chinese. Names match regardless of their first letter's case.
    EXPECT_EQ(DeviceLanguage::FromLocale("sv_SE.UTF-8"), SystemLanguage::Swedish);
    EXPECT_EQ(DeviceLanguage::FromLocale("zh_TW"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(DeviceLanguage::FromLocale("zh"), SystemLanguage::Chinese);
    EXPECT_EQ(DeviceLanguage::FromName("portuguese"), SystemLanguage::Portuguese);
}

TEST_F(LocalizationTest, EveryAuthoredLanguageFileHasTheEnglishKeysInBothCopies) {
    // Unlike the other tests, this one reads the real asset files from the source tree and not the
    // `bundles` map.
    const std::filesystem::path assets = std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets";
    auto keysOf = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A set makes the comparison independent of the order of the items; only missing or extra
        // keys make a file differ.
        std::set<std::string> keys;
        auto data = WFJson::FromEngineJson<LocalizationData>(text);
        if (data)
            for (const auto& item : data->LocalizationItems) keys.insert(item.Key);
        return keys;
    };
    const auto english = keysOf(assets / "resources/Language/Local_English.json");
    // A file without data yields an empty set. Were the English set empty too, such files would
    // compare equal and the loop would prove nothing.
    ASSERT_FALSE(english.empty());
    // Covers every value below MaxCount, active or not, so a new language needs both of its files
    // before this passes.
    for (int i = 0; i < int(GameLanguage::MaxCount); ++i) {
        const auto language = static_cast<GameLanguage>(i);
        const std::string name = LanguageName(language);
        EXPECT_EQ(keysOf(assets / "resources/Language" / ("Local_" + name + ".json")), english) << name;
        // For English this is bundles/language/lang_en/English.json; the directory comes from the
        // same function the loader's bundle name is checked against above.
        EXPECT_EQ(keysOf(assets / "bundles" / LocalizationManager::GetLanguageBundle(language) / (name + ".json")),
                  english)
            << name;
    }
    for (const char* key : {"HeartNotification_Title", "HeartNotification_Content", "RewardNotification_Title",
                            "RewardNotification_Content"})
        EXPECT_TRUE(english.count(key)) << key;
}

TEST_F(LocalizationTest, SceneTextFollowsTheLanguageChange) {
    bundles["language/lang_en:English"] = File({{"UI_Btn_OK", "OK"}});
    bundles["language/lang_jp:Japanese"] = File({{"UI_Btn_OK", "はい"}});
    auto fontJp = engine::Font::Create("Font_JP", {});
    auto fontNormal = engine::Font::Create("Font_Normal", {});
    // Counts calls of the hook, so the test can tell a font that was kept from one that was looked
    // up again with the same result.
    int fontLookups = 0;
    LocalizationAssets::FindFont = [&](std::string_view name) -> std::shared_ptr<engine::Font> {
        ++fontLookups;
        return name == "Font_JP" ? fontJp : name == "Font_Normal" ? fontNormal : nullptr;
    };
    engine::GameObject* object = engine::GameObject::Create("Label");
    auto* label = object->AddComponent<engine::RichTextLabel>();
    auto* localised = object->AddComponent<UILocalization>();
    localised->key = "UI_Btn_OK";
    localised->fontSize = 48;
    // The key was set after the component was added, so the text has to be refreshed by hand.
    localised->RefreshText();
    EXPECT_EQ(label->text, "OK");
    EXPECT_EQ(label->font, fontNormal);
    const int lookups = fontLookups;
    localised->RefreshText();
    EXPECT_EQ(fontLookups, lookups);  // the font already matches

    LocalizationManager::SetCurLanguage(GameLanguage::Japanese);
    // Must run before the message: the component reads the table when the message arrives and
    // would otherwise find the English "OK" again.
    LocalizationManager::Load();
    MessageCenter::SendMessage(MessageName::ON_LANGUAGE_CHANGE, {});
    EXPECT_EQ(label->text, "はい");
    EXPECT_EQ(label->font, fontJp);
    EXPECT_FLOAT_EQ(label->fontSize, 48.0f);

    // A destroyed component stops listening: the text keeps what it showed.
    engine::Object::Destroy(localised);
    // Destroy is deferred; the component goes away during this step and would still hear a message
    // sent before it.
    engine::Engine::Step(0.016f);
    LocalizationManager::SetCurLanguage(GameLanguage::English);
    LocalizationManager::Load();
    MessageCenter::SendMessage(MessageName::ON_LANGUAGE_CHANGE, {});
    EXPECT_EQ(label->text, "はい");
    // Back to Japanese, because the plain text below expects the Japanese string.
    LocalizationManager::SetCurLanguage(GameLanguage::Japanese);
    LocalizationManager::Load();

    // A plain text without rich texts is filled too; an object with no text is reported.
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    auto* text = plain->AddComponent<engine::Text>();
    auto* plainLocalised = plain->AddComponent<UILocalization>();
    plainLocalised->key = "UI_Btn_OK";
    plainLocalised->RefreshText();
    EXPECT_EQ(text->text, "はい");
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    errors.clear();
    auto* bareLocalised = bare->AddComponent<UILocalization>();
    EXPECT_TRUE(errors.empty());  // no key yet: nothing to show
    bareLocalised->key = "UI_Btn_OK";
    bareLocalised->RefreshText();
    // With a key but no text component on the object, the refresh reports one error and does not
    // crash.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(LocalizationTest, ImageShowsTheSpriteOfTheLanguage) {
    std::vector<std::string> asked;
    auto texture = engine::Texture2D::Create(4, 4);
    LocalizationAssets::FindSprite = [&](std::string_view name) -> std::shared_ptr<engine::Sprite> {
        asked.emplace_back(name);
        if (name == "logo_missing") return nullptr;
        // The sprite carries the requested name, so the name on the image shows what was asked
        // for.
        return engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, engine::Vector4::zero(),
                                      std::string(name));
    };
    LocalizationManager::SetCurLanguage(GameLanguage::Japanese);
    engine::GameObject* object = engine::GameObject::Create("Logo");
    auto* image = object->AddComponent<engine::Image>();
    auto* localised = object->AddComponent<ImageLocalization>();
    localised->key = "logo";
    localised->RefreshImage();
    ASSERT_TRUE(image->sprite);
    // The name is the key, an underscore and the language in lower case: "logo" in Japanese gives
    // "logo_japanese".
    EXPECT_EQ(image->sprite->name(), "logo_japanese");
    const std::size_t lookups = asked.size();
    localised->RefreshImage();  // already showing it: no new lookup
    EXPECT_EQ(asked.size(), lookups);

    LocalizationManager::SetCurLanguage(GameLanguage::ChineseSimplified);
    // No Load is needed here, since the sprite name depends on the current language and not on the
    // text table.
    MessageCenter::SendMessage(MessageName::ON_LANGUAGE_CHANGE, {});
    EXPECT_EQ(image->sprite->name(), "logo_chinesesimplified");
    // A sprite that is not loaded leaves the image as it was, with an error line.
    localised->key = "logo";
    LocalizationManager::SetCurLanguage(GameLanguage::English);
    localised->key = "logo_missing_base";
    // Emptied right before the refresh, so the single error counted below belongs to the failed
    // sprite lookup.
    errors.clear();
    LocalizationAssets::FindSprite = [](std::string_view) -> std::shared_ptr<engine::Sprite> { return nullptr; };
    localised->RefreshImage();
    EXPECT_EQ(image->sprite->name(), "logo_chinesesimplified");
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
