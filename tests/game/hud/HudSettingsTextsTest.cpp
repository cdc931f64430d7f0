// The texts of the settings page, the shop page's host and the name window in both English files:
// every key their sources look up is there and listed below, and each is shown as it stands (none
// of them is formatted, so none holds a placeholder).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/json/Json.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, std::string> Texts(const std::string& relative) {
    std::map<std::string, std::string> out;
    const engine::Json file = engine::Json::parse(Read(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / relative));
    for (const engine::Json& item : file.at("LocalizationItems")) out[item.at("Key").get<std::string>()] = item.at("Value").get<std::string>();
    return out;
}

const char* const kFiles[] = {"assets/bundles/language/lang_en/English.json", "assets/resources/Language/Local_English.json"};
const char* const kSources[] = {"hud/pages/SettingBoard.cpp", "hud/pages/HudShopBoard.cpp", "ui/account/UIChangeName.cpp"};
// Every key looked up, the message box's default button label ("UI_Btn_OK") among them.
const char* const kPlain[] = {"UIMyHome_CommingSoon", "UISetting_HasLogined", "UIMessageBox_LoginFail", "UIMessageBox_LoginFailTip",
                              "UI_Btn_OK", "Team_WrongName", "Name_TooLong", "Name_Illegal"};

TEST(HudSettingsTextsTest, EveryKeyLookedUpIsInBothEnglishFilesAndShownAsItStands) {
    const std::regex lookup(R"re((?:GetLocalizationStr|ShowLocalizationTips|ShowTip)\("([A-Za-z0-9_]+)")re");
    std::set<std::string> used;
    for (const char* file : kSources) {
        const std::string source = Read(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / file);
        ASSERT_FALSE(source.empty()) << file;
        for (std::sregex_iterator m(source.begin(), source.end(), lookup), end; m != end; ++m) used.insert((*m)[1]);
    }
    const std::set<std::string> known(std::begin(kPlain), std::end(kPlain));
    for (const std::string& key : used) EXPECT_TRUE(known.count(key)) << key << " is looked up but not listed here";
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        const std::map<std::string, std::string> texts = Texts(file);
        for (const char* key : kPlain) {
            const auto it = texts.find(key);
            ASSERT_NE(it, texts.end()) << key;
            EXPECT_FALSE(it->second.empty()) << key;
            EXPECT_EQ(it->second.find('{'), std::string::npos) << key << " is shown as it stands: " << it->second;
        }
    }
}

}  // namespace
