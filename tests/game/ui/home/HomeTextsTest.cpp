// The texts of the rooms, the build window and the room windows in both English files (the
// bundle's and the built-in copy): every key they look up is there, a text the code formats
// holds exactly one "{0}" and no other placeholder, a text shown as it stands holds none, and
// every room name and furniture name of both room settings has its text. The literal lookups
// are read from the sources, so a key added there without its text fails too.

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

const fs::path kRoot(HOLLOWTOP_TEST_SOURCE_DIR);

std::map<std::string, std::string> Texts(const std::string& relative) {
    std::map<std::string, std::string> out;
    const engine::Json file = engine::Json::parse(Read(kRoot / relative));
    for (const engine::Json& item : file.at("LocalizationItems")) out[item.at("Key").get<std::string>()] = item.at("Value").get<std::string>();
    return out;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

const char* const kFiles[] = {"assets/bundles/language/lang_en/English.json", "assets/resources/Language/Local_English.json"};

// Formatted with one argument: the furniture left before the rewards, the locked furniture's
// name, and the room's number in the room list.
const char* const kFormatted[] = {"UI_BuildRewardTip", "UIPreview_NotUnlockTip", "Area"};
// Shown as they stand.
const char* const kPlain[] = {"UIWorldMap_Tip_Complete", "UI_ViewRoomFail", "UIMyHome_CommingSoon", "UIRoomList_InProgress",
                              "Tips_RoomPreLoading"};

// The room and furniture names of the room settings the game can load.
std::set<std::string> RoomNames() {
    std::set<std::string> out;
    for (const char* file : {"assets/bundles/datas/gamedatas/RoomSetting.json", "assets/resources/RoomSetting.json"}) {
        const engine::Json setting = engine::Json::parse(Read(kRoot / file));
        for (const engine::Json& room : setting.at("rooms")) {
            out.insert(room.at("roomName").get<std::string>());
            for (const engine::Json& furniture : room.at("furnitures")) out.insert(furniture.at("nickName").get<std::string>());
        }
    }
    return out;
}

TEST(HomeTextsTest, EveryKeyIsInBothEnglishFilesWithItsPlaceholderWhereTheCodeFormatsIt) {
    const std::set<std::string> names = RoomNames();
    ASSERT_FALSE(names.empty());
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        const std::map<std::string, std::string> texts = Texts(file);
        for (const char* key : kFormatted) {
            const auto it = texts.find(key);
            ASSERT_NE(it, texts.end()) << key;
            EXPECT_EQ(Count(it->second, "{0}"), 1) << key << ": " << it->second;
            EXPECT_EQ(Count(it->second, "{"), 1) << key << " has no other placeholder: " << it->second;
        }
        std::set<std::string> plain(std::begin(kPlain), std::end(kPlain));
        plain.insert(names.begin(), names.end());
        for (const std::string& key : plain) {
            const auto it = texts.find(key);
            ASSERT_NE(it, texts.end()) << key;
            EXPECT_FALSE(it->second.empty()) << key;
            EXPECT_EQ(Count(it->second, "{"), 0) << key << " is shown as it stands: " << it->second;
        }
    }
}

TEST(HomeTextsTest, TheKeysTheRoomCodeLooksUpByNameAreKnownAndInBothFiles) {
    // Literal lookups, direct or through the tip helpers of the room windows and the model.
    const std::regex lookup(R"re((?:GetLocalizationStr|ShowLocalizationTips|ShowTextTips|ShowTip)\("([A-Za-z0-9_]+)")re");
    std::set<std::string> used;
    for (const char* dir : {"ui/home", "home", "home/rooms", "home/scene", "home/viewer"}) {
        for (const auto& entry : fs::directory_iterator(kRoot / dir)) {
            if (entry.path().extension() != ".cpp") continue;
            const std::string source = Read(entry.path());
            for (std::sregex_iterator m(source.begin(), source.end(), lookup), end; m != end; ++m) used.insert((*m)[1]);
        }
    }
    ASSERT_TRUE(used.count("Area") && used.count("Tips_RoomPreLoading")) << "the scan finds the lookups";
    std::set<std::string> known(std::begin(kFormatted), std::end(kFormatted));
    known.insert(std::begin(kPlain), std::end(kPlain));
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        const std::map<std::string, std::string> texts = Texts(file);
        for (const std::string& key : used) {
            EXPECT_TRUE(texts.count(key)) << key;
            EXPECT_TRUE(known.count(key)) << key << " is looked up by the room code but not in the tables above";
        }
    }
}

}  // namespace
