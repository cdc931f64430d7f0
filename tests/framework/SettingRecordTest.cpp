// Setting records: loading from assets, whole-record replacement by remote flags, the game's
// record list and the authored records.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/settings/AssetLookup.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/GameSettingLoader.h"
#include "framework/settings/LocalFileFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/settings/records/OtherSettings.h"

namespace {

// A record read with the object-model reader, to check the mode switch.
class TreeRecord : public GameSetting<TreeRecord> {
public:
    static constexpr const char* kClassName = "TreeRecord";
    int value = 4;
    DataMode GetMode() const override { return DataMode::TreeJson; }
};
HT_JSON_FIELDS(TreeRecord, value)

// A record that counts its completion hook.
class HookedRecord : public GameSetting<HookedRecord> {
public:
    static constexpr const char* kClassName = "HookedRecord";
    int value = 0;
    int completions = 0;

protected:
    void OnRuntimeLoadComplete() override { ++completions; }
};
HT_JSON_FIELDS(HookedRecord, value)

// A provider that answers texts exactly as set, blanks included.
class TextFlags : public CloudFlagInterface {
public:
    std::map<std::string, std::string, std::less<>> flags;
    void LoadServerFlag(const std::string*) override {}
    void SetLoadCondition(std::function<bool()>) override {}
    int GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
    int GetIntFlag(std::string_view, int defaultValue) override { return defaultValue; }
    std::string GetStringFlag(std::string_view key) override {
        auto it = flags.find(key);
        return it == flags.end() ? std::string() : it->second;
    }
    bool IsActive() override { return true; }
    bool IsLoadComplete() override { return true; }
    void Update() override {}
    void ClearCache() override { flags.clear(); }
    void OnComplete(std::function<void()>) override {}
};

class SettingRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloudFlag::Reset();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        AssetLookup::SetBundleText({});
        CloudFlag::Reset();
        engine::Log::SetSink({});
    }

    // Serves bundle assets from `assets` (by plain name) instead of the source folders.
    void UseAssets() {
        AssetLookup::SetBundleText([this](std::string_view bundle, std::string_view asset) -> std::optional<std::string> {
            if (bundle != AssetLookup::kGameDataBundle) return std::nullopt;
            auto it = assets.find(std::string(asset));
            if (it == assets.end()) return std::nullopt;
            return it->second;
        });
    }
    LocalFileFlag& UseFlags() {
        auto provider = std::make_unique<LocalFileFlag>(std::string());
        LocalFileFlag& ref = *provider;
        CloudFlag::Install(std::move(provider));
        return ref;
    }

    std::map<std::string, std::string> assets;
    std::vector<std::string> errors;
};

TEST_F(SettingRecordTest, RemoteTextReplacesTheWholeRecordWhenItParses) {
    assets["HollowtopSettingData"] = R"({"MaxHeart": 9, "DefaultCoin": 55, "GetHeartInterval": 60})";
    UseAssets();
    struct Case {
        const char* remote;  // null: no flag provider at all
        int maxHeart, defaultCoin, heartInterval;
        int errorLines;
    };
    const Case cases[] = {
        {nullptr, 9, 55, 60, 0},                  // no provider: the asset
        {"", 9, 55, 60, 0},                       // no flag: the asset
        {"   ", 9, 55, 60, 0},                    // blanks count as no flag
        // The remote record, defaults for the rest.
        {R"({"MaxHeart": 7, "PreGameBoosterLevel": [1, 2, 3], "InGameBoosters": [3, 4, 5, 6],
             "InGameBoosterLevel": [1, 2, 3, 4]})", 7, 1000, 1800, 0},
        // Parses but fails the record's own check: the asset, one error line.
        {R"({"MaxHeart": 7})", 9, 55, 60, 1},    // no unlock stages for the boosters
        {R"({"MaxHeart": 0, "PreGameBoosterLevel": [1, 2, 3], "InGameBoosters": [3, 4, 5, 6],
             "InGameBoosterLevel": [1, 2, 3, 4]})", 9, 55, 60, 1},
        {"not json", 9, 55, 60, 1},               // does not parse: the asset, one error line
        {R"([1, 2])", 9, 55, 60, 1},              // not an object
        {R"({"MaxHeart": "seven"})", 9, 55, 60, 1},
    };
    for (const Case& c : cases) {
        CloudFlag::Reset();
        if (c.remote) {
            auto provider = std::make_unique<TextFlags>();
            provider->flags["HollowtopSettingData"] = c.remote;
            CloudFlag::Install(std::move(provider));
        }
        errors.clear();
        auto record = WFSetting::RuntimeLoad<HollowtopSettingData>();
        ASSERT_TRUE(record) << (c.remote ? c.remote : "(none)");
        EXPECT_EQ(record->MaxHeart, c.maxHeart) << (c.remote ? c.remote : "(none)");
        EXPECT_EQ(record->DefaultCoin, c.defaultCoin) << (c.remote ? c.remote : "(none)");
        EXPECT_EQ(record->GetHeartInterval, c.heartInterval) << (c.remote ? c.remote : "(none)");
        EXPECT_EQ(int(errors.size()), c.errorLines) << (c.remote ? c.remote : "(none)");
    }
}

TEST_F(SettingRecordTest, MissingBlankOrBrokenAssetIsAFailureOfTheLoad) {
    UseAssets();
    try {
        WFSetting::RuntimeLoad<HollowtopSettingData>();
        FAIL() << "a missing asset must fail";
    } catch (const SettingLoadError& e) {
        EXPECT_EQ(std::string(e.what()), "资源HollowtopSettingData.json找不到！请检查路径是否正确！ ");
    }
    // A remote flag does not stand in for a missing asset.
    UseFlags().SetFlag("HollowtopSettingData", R"({"MaxHeart": 7})");
    EXPECT_THROW(WFSetting::RuntimeLoad<HollowtopSettingData>(), SettingLoadError);

    CloudFlag::Reset();
    for (const char* text : {"", "  \n", "{\"MaxHeart\": [1]}", "{"}) {
        assets["HollowtopSettingData"] = text;
        EXPECT_THROW(WFSetting::RuntimeLoad<HollowtopSettingData>(), SettingLoadError) << '"' << text << '"';
    }
}

TEST_F(SettingRecordTest, ModeChoosesTheReaderAndTheHookRunsOnce) {
    assets["TreeRecord"] = R"({"value": 11})";
    assets["HookedRecord"] = R"({"value": 3})";
    UseAssets();
    auto tree = WFSetting::RuntimeLoad<TreeRecord>();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->value, 11);
    auto hooked = WFSetting::RuntimeLoad<HookedRecord>();
    ASSERT_TRUE(hooked);
    EXPECT_EQ(hooked->value, 3);
    EXPECT_EQ(hooked->completions, 1);
}

TEST_F(SettingRecordTest, LoaderGoesOnPastABadRecordAndKeepsItsDefaults) {
    // Every record present as an empty object, except three that are missing, blank or broken.
    for (const std::string& name : GameSettingLoader::RecordNames()) assets[name] = "{}";
    assets.erase("ChallengeConfig");
    assets["HollowtopSettingData"] = "";
    assets["TeamConfig"] = R"({"teamCapacity": "many"})";
    assets["StageRaceSettingData"] = R"({"openLevel": 40, "m_totalStages": 15})";
    assets["MatchConfig"] = R"({"SpecialToMoney": 4})";
    // The beginner gift's chain needs its three packs, and the daily gift its fortnight, to be of
    // a usable shape.
    assets["BeginnerGiftRewardsSettingData"] = R"({"purchaseData": [{}, {}, {}]})";
    assets["ShopDailyGiftConfig"] = R"({"rewards": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]})";
    // So do the out-of-steps offers, their ad steps, the wheel's two tables and the retry help.
    assets["MatchConfig"] = R"({"SpecialToMoney": 4, "addStepConfig": [{"price": 90, "step": 5}]})";
    assets["AddStepSettingData"] = R"({"StepCount": [3]})";
    const std::string wheel = R"([{"weight": 1}, {"weight": 1}, {"weight": 1}, {"weight": 1},
                                  {"weight": 1}, {"weight": 1}, {"weight": 1}, {"weight": 1}])";
    assets["AddStepDrawSetting"] = R"({"m_configs": )" + wheel + R"(, "m_adsConfigs": )" + wheel + "}";
    assets["RetryAdsRewardConfig"] = R"({"config": [{"loseTime": 1, "step": 3}]})";
    // And the endless chains their six normal and six loop steps.
    const std::string six = R"({"normalRewards": [{}, {}, {}, {}, {}, {}], "loopRewards": [{}, {}, {}, {}, {}, {}]})";
    assets["EndlessRewardsSettingData"] = R"({"purchaseData": )" + six + R"(, "adsData": )" + six + "}";
    // The league reads three personal rewards and divides by the last one's round stage.
    assets["ChampionLeagueConfig"] = R"({"personalRewards": [{"passLevel": 3}, {"passLevel": 9}, {"passLevel": 15}]})";
    // And the two collect element kinds their ladders.
    assets["CollectBlueBlockSetting"] = R"({"collectInfo": {"m_rewardConfig": [{"m_count": 1}]}})";
    assets["CollectFlyBombSetting"] = R"({"collectInfo": {"m_rewardConfig": [{"m_count": 1}]}})";
    // The battle pass's two tracks of 30 sets and a level table that covers levels 1 to 29.
    std::string sets = "{}";
    for (int i = 1; i < 30; ++i) sets += ", {}";
    assets["BattlePassConfig"] = R"({"freeRewards": [)" + sets + R"(], "paidRewards": [)" + sets + "]}";
    assets["BattlePassExpConfig"] = R"({"expConfigs": [{"LT": 0, "levelExp": [{"level": 30, "exp": 10}]}]})";
    // The seven-day reward's seven sets and the level treasure's three treasures.
    assets["SevenDayRewardConfig"] = R"({"rewards": [{}, {}, {}, {}, {}, {}, {}]})";
    assets["LevelTreasureConfig"] = R"({"tasks": [{}, {}, {}]})";
    UseAssets();
    MatchConfig::SetInstance(nullptr);

    const std::vector<std::string> failed = GameSettingLoader::LoadSettingData();
    EXPECT_EQ(failed, (std::vector<std::string>{"ChallengeConfig", "TeamConfig", "HollowtopSettingData"}));
    EXPECT_EQ(errors.size(), 3u);
    // The bad ones are there with their defaults, the later ones loaded.
    ASSERT_TRUE(ChallengeConfig::Instance());
    EXPECT_EQ(ChallengeConfig::Instance()->openDuration, 48);
    ASSERT_TRUE(HollowtopSettingData::Instance());
    EXPECT_EQ(HollowtopSettingData::Instance()->MaxHeart, 5);
    EXPECT_EQ(TeamConfig::Instance()->teamCapacity, 20);
    EXPECT_EQ(MatchConfig::Instance()->SpecialToMoney, 4);
    ASSERT_TRUE(StageRaceSettingData::Instance());
    EXPECT_EQ(StageRaceSettingData::Instance()->openLevel, 40);
    EXPECT_EQ(StageRaceSettingData::Instance()->m_totalStages, 15);
}

TEST_F(SettingRecordTest, RecordsLoadInTheirFixedOrder) {
    std::vector<std::string> asked;
    AssetLookup::SetBundleText([&](std::string_view, std::string_view asset) -> std::optional<std::string> {
        asked.emplace_back(asset);
        // A daily gift of other than 14 gifts would send the loader on to the packaged copy.
        if (asset == "ShopDailyGiftConfig") return std::string(R"({"rewards": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]})");
        return std::string("{}");
    });
    GameSettingLoader::LoadSettingData();
    const std::vector<std::string> expected = {
        "BattlePassConfig", "BattlePassExpConfig", "ChallengeConfig", "LevelTreasureConfig", "PiggyBankConfig",
        "RankConfig", "ShopDailyGiftConfig", "TeamConfig", "ABTestSettingData", "AddStepDrawSetting",
        "AddStepSettingData", "BeginnerAdsGiftConfig", "BeginnerGiftRewardsSettingData", "BoosterPriceConfig",
        "BuildProgressRewardSetting", "ChampionLeagueConfig", "CollectBlueBlockSetting", "CollectFlyBombSetting",
        "HollowtopSettingData", "EndlessRewardsSettingData", "MatchConfig", "ModuleSwitch", "RetryAdsRewardConfig",
        "SettingSailSetting", "ShopItemConfig", "SubscriptionConfig", "RoomOrderConfig", "GameWinLittleGameConfig",
        "SevenDayRewardConfig", "NoticeSettingData", "WebGLSettingData", "StageRaceSettingData"};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(GameSettingLoader::RecordNames(), expected);
}

TEST_F(SettingRecordTest, AuthoredRecordsAllLoadAndTheMatchIsPlayable) {
    // The source folders of the bundles, as the game reads them before its bundle manager runs.
    EXPECT_TRUE(GameSettingLoader::LoadSettingData().empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
    const MatchConfig& match = *MatchConfig::Instance();
    EXPECT_GT(match.StepRewardInterval, 0.0f);
    EXPECT_LT(match.StepRewardInterval, 1.0f);
    ASSERT_FALSE(match.bombCoinConfig.empty());
    for (const BombCoinConfig& entry : match.bombCoinConfig) EXPECT_GT(entry.weight, 0);
    EXPECT_EQ(match.FinishRewardHard, 100);
    EXPECT_FLOAT_EQ(match.FlyBombCrossEatDelay, 0.03f);
    // Every switch names its flag.
    const ModuleSwitch& switches = *ModuleSwitch::Instance();
    EXPECT_EQ(switches.Ftue.cloudKey, "Ftue");
    EXPECT_EQ(switches.StageRace.cloudKey, "StageRace");
    EXPECT_EQ(HollowtopSettingData::Instance()->OpenLevelTreasureLevel, 35);
    EXPECT_EQ(PiggyBankConfig::Instance()->maxReward, (std::vector<int>{1000, 2000, 6000}));
    EXPECT_EQ(ShopDailyGiftConfig::Instance()->rewards.size(), ShopDailyGiftConfig::kGiftCount);
}

TEST_F(SettingRecordTest, RemoteFlagOverridesAnAuthoredRecordAtTheLoader) {
    UseFlags().SetFlag("HollowtopSettingData", R"({"MaxHeart": 7, "PreGameBoosterLevel": [2, 4, 6],
        "InGameBoosters": [3, 4, 5, 6], "InGameBoosterLevel": [6, 9, 12, 15]})");
    GameSettingLoader::LoadSettingData();
    const HollowtopSettingData& main = *HollowtopSettingData::Instance();
    EXPECT_EQ(main.MaxHeart, 7);
    EXPECT_EQ(main.DefaultCoin, 1000);
    EXPECT_EQ(main.GetHeartInterval, 1800);
    // The authored release step is replaced too: the remote text is the whole record.
    EXPECT_EQ(main.DefaultStageToRoom.MaxStageCount, 0);
    const std::vector<GameItem> boosters = {GameItem::ItemPreGame_Bomb, GameItem::ItemPreGame_Line,
                                            GameItem::ItemPreGame_Rainbow};
    EXPECT_EQ(main.PreGameBoosters, boosters);
}

// The records of the level windows check their own shape: a remote text that parses but fails
// the check is refused with one error line and the asset's record is used. The assets are the
// authored ones.
TEST_F(SettingRecordTest, RemoteRecordsOfABadShapeGiveWayToTheAsset) {
    const std::string eight = R"([{"weight": 2}, {"weight": 1}, {"weight": 1}, {"weight": 1},
                                  {"weight": 1}, {"weight": 1}, {"weight": 1}, {"weight": 1}])";
    const std::string eightZero = R"([{"weight": 0}, {"weight": 0}, {"weight": 0}, {"weight": 0},
                                      {"weight": 0}, {"weight": 0}, {"weight": 0}, {"weight": 0}])";
    const std::string seven = R"([{"weight": 1}, {"weight": 1}, {"weight": 1}, {"weight": 1},
                                  {"weight": 1}, {"weight": 1}, {"weight": 1}])";
    struct Case {
        const char* record;
        std::string remote;
        bool taken;
    };
    const Case cases[] = {
        {"MatchConfig", R"({"addStepConfig": [{"price": 10, "step": 4}]})", true},
        {"MatchConfig", R"({"addStepConfig": []})", false},
        {"MatchConfig", R"({"addStepConfig": [{"price": -5, "step": 5}]})", false},
        {"MatchConfig", R"({"addStepConfig": [{"price": 5, "step": 0}]})", false},
        {"AddStepSettingData", R"({"StepCount": [7]})", true},
        {"AddStepSettingData", R"({"StepCount": []})", false},
        {"AddStepSettingData", R"({"StepCount": [4, 0]})", false},
        {"AddStepDrawSetting", R"({"m_configs": )" + eight + R"(, "m_adsConfigs": )" + eight + "}", true},
        {"AddStepDrawSetting", R"({"m_configs": )" + seven + R"(, "m_adsConfigs": )" + eight + "}", false},
        {"AddStepDrawSetting", R"({"m_configs": )" + eight + "}", false},
        {"AddStepDrawSetting", R"({"m_configs": )" + eight + R"(, "m_adsConfigs": )" + eightZero + "}", false},
        {"RetryAdsRewardConfig", R"({"config": [{"loseTime": 1, "step": 9}]})", true},
        {"RetryAdsRewardConfig", R"({"config": []})", false},
        {"RetryAdsRewardConfig", R"({"config": [{"loseTime": 1, "step": -2}]})", false},
        {"GameWinLittleGameConfig", R"({"normalConfig": [2, 3, 4]})", true},
        {"GameWinLittleGameConfig", R"({"normalConfig": [2, 3]})", false},
        {"GameWinLittleGameConfig", R"({"hardConfig": [1, -2, 3]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.remote);
        UseFlags().SetFlag(c.record, c.remote);
        errors.clear();
        const std::string name = c.record;
        // Each probe tells the remote record's values from the authored asset's.
        bool remote = false;
        if (name == "MatchConfig") remote = WFSetting::RuntimeLoad<MatchConfig>()->addStepConfig.size() != 3;
        if (name == "AddStepSettingData") remote = WFSetting::RuntimeLoad<AddStepSettingData>()->StepCount != std::vector<int>{3, 5};
        if (name == "AddStepDrawSetting") remote = WFSetting::RuntimeLoad<AddStepDrawSetting>()->m_configs[0].weight != 5;
        if (name == "RetryAdsRewardConfig") remote = WFSetting::RuntimeLoad<RetryAdsRewardConfig>()->config.size() != 4;
        if (name == "GameWinLittleGameConfig")
            remote = WFSetting::RuntimeLoad<GameWinLittleGameConfig>()->vipNormalConfig != std::vector<float>{2, 3, 4};
        EXPECT_EQ(remote, c.taken);
        EXPECT_EQ(errors.size(), c.taken ? 0u : 1u);
        CloudFlag::Reset();
    }
}

TEST_F(SettingRecordTest, FeatureLookups) {
    // Lose-count help: remote list first, the record's last entry when nothing matches.
    RetryAdsRewardConfig retry;
    retry.config = {{1, 0, {}}, {2, 3, {}}, {3, 5, {GameItem::ItemPreGame_Bomb}}};
    EXPECT_EQ(retry.GetItem(2)->step, 3);
    EXPECT_EQ(retry.GetItem(9)->loseTime, 3);
    LocalFileFlag& flags = UseFlags();
    flags.SetFlag("RetryAdsRewardCloudConfig", R"({"config": [{"loseTime": 2, "step": 8}, {"loseTime": 7}]})");
    EXPECT_EQ(retry.GetItem(2)->step, 8);
    EXPECT_EQ(retry.GetItem(9)->loseTime, 3);  // the asset's last entry, not the remote list's
    // A remote list that fails the record's check is refused at each call, with one error line.
    flags.SetFlag("RetryAdsRewardCloudConfig", R"({"config": [{"loseTime": 2, "step": -8}]})");
    errors.clear();
    EXPECT_EQ(retry.GetItem(2)->step, 3);
    EXPECT_EQ(errors.size(), 1u);
    CloudFlag::Reset();
    RetryAdsRewardConfig empty;
    errors.clear();
    EXPECT_FALSE(empty.GetItem(9));
    EXPECT_EQ(errors.size(), 1u);

    // Mini-game multipliers mirror around the middle position.
    GameWinLittleGameConfig game;
    game.hardConfig = {1.5f, 2.0f, 3.0f};
    game.vipHardConfig = {2.0f, 3.0f, 5.0f};
    const float expected[] = {1.5f, 2.0f, 3.0f, 2.0f, 1.5f};
    for (int level = 1; level <= 5; ++level) EXPECT_FLOAT_EQ(game.GetConfig(1, level, false), expected[level - 1]);
    EXPECT_FLOAT_EQ(game.GetConfig(1, 3, true), 5.0f);
    EXPECT_FLOAT_EQ(game.GetConfig(3, 2, false), 1.0f);
    game.normalConfig = {2.0f};
    EXPECT_FLOAT_EQ(game.GetConfig(0, 3, false), 1.0f);  // too short: neutral, logged

    // Shop entries by id, wherever they are.
    auto shop = std::make_unique<ShopItemConfig>();
    shop->ShopItems.resize(3);
    shop->ShopItems[0].shopItemId = 4;
    shop->ShopItems[2].shopItemId = ShopItemConfig::kSubscribeItemId;
    shop->ShopItems[2].purchaseCode = 77;
    ShopItemConfig::SetInstance(std::move(shop));
    ASSERT_TRUE(ShopItemConfig::GetSubscribeItem());
    EXPECT_EQ(ShopItemConfig::GetSubscribeItem()->purchaseCode, 77);
    EXPECT_FALSE(ShopItemConfig::GetShopItem(99));
    ShopItemConfig::SetInstance(nullptr);
    EXPECT_FALSE(ShopItemConfig::GetShopItem(4));
}

TEST_F(SettingRecordTest, RemoteMiniGameConfigReplacesTheArraysOnlyWhenItParses) {
    GameWinLittleGameConfig::SetInstance(std::make_unique<GameWinLittleGameConfig>());
    LocalFileFlag& flags = UseFlags();
    flags.SetFlag("UIGameWinGameConfig", R"({"normalConfig": [1, 2, 3]})");
    GameWinLittleGameConfig::TryGetRemoteConfig();
    EXPECT_EQ(GameWinLittleGameConfig::Instance()->normalConfig, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(GameWinLittleGameConfig::Instance()->hardConfig, (std::vector<float>{0, 0, 0}));
    flags.SetFlag("UIGameWinGameConfig", "{broken");
    GameWinLittleGameConfig::TryGetRemoteConfig();
    EXPECT_EQ(GameWinLittleGameConfig::Instance()->normalConfig, (std::vector<float>{1, 2, 3}));
    // A short array refuses the whole remote record, also the arrays that are complete.
    flags.SetFlag("UIGameWinGameConfig", R"({"normalConfig": [4, 5, 6], "hardConfig": [7, 8]})");
    GameWinLittleGameConfig::TryGetRemoteConfig();
    EXPECT_EQ(GameWinLittleGameConfig::Instance()->normalConfig, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(GameWinLittleGameConfig::Instance()->hardConfig, (std::vector<float>{0, 0, 0}));
    GameWinLittleGameConfig::SetInstance(nullptr);
}

TEST_F(SettingRecordTest, ABTestDescriptorsKeepTheirClassAndUnknownOnesAreLeftOut) {
    assets["ABTestSettingData"] = R"({"ABTests": [
        {"$type": "ABTest_AdsAddStep", "TestName": "AdsAddStep", "TestType": 1, "FirstVersion": 12},
        {"$type": "System.Diagnostics.Process", "TestName": "Other"}]})";
    UseAssets();
    auto record = WFSetting::RuntimeLoad<ABTestSettingData>();
    ASSERT_EQ(record->ABTests.size(), 1u);
    const auto* test = dynamic_cast<const ABTest_AdsAddStep*>(record->ABTests[0].get());
    ASSERT_TRUE(test);
    EXPECT_EQ(test->TestName, "AdsAddStep");
    EXPECT_EQ(test->TestType, ABTestManager::TestType::Event);
    EXPECT_EQ(test->GroupCount, 2);
    EXPECT_EQ(test->FirstVersion, 12);
    EXPECT_EQ(errors.size(), 1u);
    // A copy is a deep copy of the same classes.
    ABTestSettingData copy = *record;
    record->ABTests.clear();
    ASSERT_EQ(copy.ABTests.size(), 1u);
    EXPECT_EQ(copy.ABTests[0]->ClassName(), std::string("ABTest_AdsAddStep"));
}

TEST_F(SettingRecordTest, FolderLookupRefusesNamesThatLeaveTheBundleFolder) {
    for (auto [bundle, asset] : {std::pair{"datas/gamedatas", "../../resources/CurrentProject"},
                                 std::pair{"../resources", "CurrentProject"},
                                 std::pair{"/etc", "passwd"},
                                 std::pair{"datas/gamedatas", "a\\b"}}) {
        errors.clear();
        EXPECT_FALSE(AssetLookup::GetBundleText(bundle, asset)) << bundle << " " << asset;
        EXPECT_EQ(errors.size(), 1u) << bundle << " " << asset;
    }
    // Names are matched without regard to case, as bundle assets are.
    EXPECT_TRUE(AssetLookup::GetBundleText("datas/gamedatas", "matchconfig"));
    EXPECT_FALSE(AssetLookup::GetBundleText("datas/gamedatas", "NoSuchRecord"));
}

}  // namespace
