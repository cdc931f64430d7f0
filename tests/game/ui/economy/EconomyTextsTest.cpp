// The texts of the reward, shop and offer windows in both English files (the bundle's and the
// built-in copy): every key they look up is there, a text the window formats holds exactly one
// "{0}" and no other placeholder, and a text shown as it stands holds none. The windows' own
// literal lookups are read from their sources, so a key added there without its text fails too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

const char* const kFiles[] = {"assets/bundles/language/lang_en/English.json", "assets/resources/Language/Local_English.json"};

// The keys the windows format with one argument: the buyable amount, the subscription's price
// (twice), the stages left of the ad gift, the league's play button, a seven-day cell's day
// number, the race's length in its tip and its collected line, and the pieces the collect
// element rules ask for.
const char* const kFormatted[] = {"UIPiggyBank_Tips1", "UISubscribe_tip3", "UISubscribe_btn1", "UIBeginnerAdsGift_Tip",
                                  "UI_Champion_playbutton", "UIDailyReward_DayText", "UI_MergeRace_Tip", "UIStageRace_Board_Title",
                                  "UICollectElement_rule2", "UICollectElement_rule1_b"};
// The keys shown as they stand.
const char* const kPlain[] = {
    "UISevenDayReward_Tip", "UISevenDayReward_Today",
    "UINewItem_GetReward", "UIPiggyBank_Tips2", "UIPiggyBank_Tipspop", "UI_Btn_Open", "UI_store_sub1",
    "Subscribe_TipInfo_Subscribed", "Purchase_TipTitle_Canceled", "Purchase_Tip_Canceled", "Purchase_TipTitle_Error",
    "Purchase_Tip_Error", "UIBeginnerAdsGift_TipLast", "UIBeginnerAdsGift_Btn_Ads", "UIBeginnerAdsGift_Btn_Ads2",
    "UIBeginnerAdsGift_Btn_LastAds", "UI_Btn_WaitingAds", "UI_FestivalPack_Soldout", "UIFirstDayGift_Tip1", "UI_Free",
    "Endless_Button_Outof", "UI_EndlessRewards_CantClaim", "UI_WatchVideo_CD_2", "UI_WatchVideo_Disable",
    "UI_WatchVideo_Outof", "Text_Day", "UISubscription_Privilege", "UISubscription_FreeTrail",
    "UI_Round", "UI_Champion_Title", "UI_Champion_Tips", "UI_Champion_Help",
    "UISevenDayReward_Title", "UISevenDayReward_Day7Tip", "UISevenDayReward_Tomorrow", "UI_Btn_Claim", "UIDailyReward_Title",
    "UIDailyReward_Tip", "UIDailyReward_Watch", "UIDailyReward_NoThanks", "UIStageRace_Title", "UIStageRace_Waiting",
    "UIStageRace_Name_Title", "UIStageRace_Help_Title", "UIStageRace_Help", "UI_Btn_OK", "UI_Btn_Play",
    "UI_Name_Illegal", "UI_Name_TooShort", "UI_Name_TooLong",
    "Hud_Max", "UIBattlePass_RewardGot", "UIBattlePass_RewardLowLevel", "UIBattlePass_RewardVip", "UICollectElement_title1_b",
    "UICollectElement_rulemax", "UI_CollectElementTips_Unlock_FlyBomb", "UI_CollectElementTips_Unlock_Book_b"};

TEST(EconomyTextsTest, EveryKeyIsInBothEnglishFilesWithItsPlaceholderWhereTheWindowFormatsIt) {
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        const std::map<std::string, std::string> texts = Texts(file);
        for (const char* key : kFormatted) {
            const auto it = texts.find(key);
            ASSERT_NE(it, texts.end()) << key;
            EXPECT_EQ(Count(it->second, "{0}"), 1) << key << ": " << it->second;
            EXPECT_EQ(Count(it->second, "{"), 1) << key << " has no other placeholder: " << it->second;
        }
        for (const char* key : kPlain) {
            const auto it = texts.find(key);
            ASSERT_NE(it, texts.end()) << key;
            EXPECT_FALSE(it->second.empty()) << key;
            EXPECT_EQ(Count(it->second, "{"), 0) << key << " is shown as it stands: " << it->second;
        }
    }
}

TEST(EconomyTextsTest, TheKeysTheWindowsLookUpByNameAreKnownAndInBothFiles) {
    // Literal lookups in the windows, the shop page and its HUD host, and the offers' toasts.
    const std::regex lookup(R"re((?:GetLocalizationStr|ShowLocalizationTips|ShowTextTips|ShowToast)\("([A-Za-z0-9_]+)")re");
    const fs::path root(HOLLOWTOP_TEST_SOURCE_DIR);
    std::set<std::string> used;
    for (const char* dir : {"ui/economy", "ui/economy/shop", "ui/events", "economy/offers"}) {
        for (const auto& entry : fs::directory_iterator(root / dir)) {
            if (entry.path().extension() != ".cpp") continue;
            const std::string source = Read(entry.path());
            for (std::sregex_iterator m(source.begin(), source.end(), lookup), end; m != end; ++m) used.insert((*m)[1]);
        }
    }
    for (const char* file : {"hud/pages/HudShopBoard.cpp", "events/endlessrewards/EndlessRewardsManager.cpp"}) {
        const std::string source = Read(root / file);
        for (std::sregex_iterator m(source.begin(), source.end(), lookup), end; m != end; ++m) used.insert((*m)[1]);
    }
    ASSERT_FALSE(used.empty());
    std::set<std::string> known(std::begin(kFormatted), std::end(kFormatted));
    known.insert(std::begin(kPlain), std::end(kPlain));
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        const std::map<std::string, std::string> texts = Texts(file);
        for (const std::string& key : used) {
            EXPECT_TRUE(texts.count(key)) << key;
            EXPECT_TRUE(known.count(key)) << key << " is looked up by a window but not in the tables above";
        }
    }
}

}  // namespace
