// The game-information record: its version list from the record field and its four lists from
// the packed body, whose property names are matched without regard to case; a body that does not
// read changes no list.

#include <gtest/gtest.h>

#include <memory>

#include "account/GameInfo.h"
#include "cloud/CloudObject.h"
#include "engine/core/Log.h"
#include "framework/tools/encoding/Compression.h"

namespace {

class GameInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override { engine::Log::SetSink({}); }
    // A record whose lists hold one entry each, as a body read earlier left them.
    static GameInfo Filled() {
        GameInfo info;
        info.Notices.resize(1);
        info.RollBacks.resize(1);
        info.RewardCodes.resize(1);
        info.UserPrices.resize(1);
        return info;
    }
    std::vector<std::string> errors;
};

TEST_F(GameInfoTest, VersionsComeFromTheRecordFieldAsTextOrList) {
    auto record = std::make_shared<CloudObject>();
    GameInfo missing(record);
    missing.Version.resize(2);
    missing.InitAsync();
    EXPECT_TRUE(missing.Version.empty());

    record->SetItem("NewGameVersion", R"([{"lowversion": 3, "LatestVersion": 9, "DownLoadUrl": "https://example.com/x"}])");
    GameInfo text(record);
    text.InitAsync();
    ASSERT_EQ(text.Version.size(), 1u);
    EXPECT_EQ(text.Version[0].LowVersion, 3);
    EXPECT_EQ(text.Version[0].LatestVersion, 9);
    EXPECT_EQ(text.Version[0].DownLoadUrl, "https://example.com/x");
    EXPECT_TRUE(text.Notices.empty());

    record->SetItem("NewGameVersion", engine::OrderedJson::parse(R"([{"Ban": 1}, {"ForceUpdate": 2}])"));
    GameInfo list(record);
    list.InitAsync();
    ASSERT_EQ(list.Version.size(), 2u);
    EXPECT_EQ(list.Version[1].ForceUpdate, 2);

    record->SetItem("NewGameVersion", "not a list");
    GameInfo bad(record);
    bad.InitAsync();
    EXPECT_TRUE(bad.Version.empty());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(GameInfoTest, BodyListsAreTakenWhenTheBodyReads) {
    // Only the notices: the other lists become none, and the record counts as loaded.
    GameInfo info = Filled();
    ASSERT_TRUE(info.TakeBody(ZipHelper::GZipCompressString(
        R"({"notices": [{"name": "Spring", "startdate": "2024-03-01T00:00:00", "EndDate": "3/31/2024 23:59:59", "IsRead": true}]})")));
    ASSERT_EQ(info.Notices.size(), 1u);
    EXPECT_EQ(info.Notices[0].Name, "Spring");
    EXPECT_EQ(info.Notices[0].StartDate.Month(), 3);
    EXPECT_EQ(info.Notices[0].EndDate.Day(), 31);
    EXPECT_TRUE(info.Notices[0].IsRead);
    EXPECT_TRUE(info.RollBacks.empty());
    EXPECT_TRUE(info.RewardCodes.empty());
    EXPECT_TRUE(info.UserPrices.empty());
    EXPECT_TRUE(info.HasGetDataFromServer);

    GameInfo all;
    ASSERT_TRUE(all.TakeBody(ZipHelper::GZipCompressString(
        R"({"RollBacks": [{"FromVersion": 5, "ToVersion": 4, "IsOpen": true}],
            "REWARDCODES": [{"RewardCode": "SPRING", "UserIds": ["a", "b"], "StartTime": "2024-03-01"}],
            "UserPrices": [{"campaignIds": ["c1"], "userType": 2}]})")));
    ASSERT_EQ(all.RewardCodes.size(), 1u);
    EXPECT_EQ(all.RewardCodes[0].UserIds, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(all.UserPrices.size(), 1u);
    EXPECT_EQ(all.UserPrices[0].userType, UserPrice::UserType::ADS);
    EXPECT_EQ(all.RollBacks.at(0).ToVersion, 4);
}

TEST_F(GameInfoTest, ABodyThatDoesNotReadChangesNoList) {
    // The empty text parses to nothing: no list changes, and the download's callback still runs.
    GameInfo empty = Filled();
    EXPECT_TRUE(empty.TakeBody(""));
    EXPECT_EQ(empty.Notices.size(), 1u);
    EXPECT_FALSE(empty.HasGetDataFromServer);

    const std::string bodies[] = {
        "not base64 at all!",
        ZipHelper::GZipCompressString("[1, 2]"),
        ZipHelper::GZipCompressString(R"({"Notices": {"Name": "x"}})"),
        ZipHelper::GZipCompressString(R"({"Notices": [{"StartDate": "someday"}]})"),
        ZipHelper::GZipCompressString(R"({"RollBacks": [{"FromVersion": "five"}]})"),
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        GameInfo info = Filled();
        EXPECT_FALSE(info.TakeBody(body));
        EXPECT_EQ(info.Notices.size(), 1u);
        EXPECT_EQ(info.RollBacks.size(), 1u);
        EXPECT_FALSE(info.HasGetDataFromServer);
    }
}

}  // namespace
