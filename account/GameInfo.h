#pragma once
// The game-information record of the cloud service and the record types of that service. The
// record lists game versions in its field "NewGameVersion" and carries notices, roll-backs,
// reward codes and user price groups in its body, a packed JSON text (ZipHelper's transport
// form). Property names of the body are matched without regard to case.
//
// Everything here is plain data; GameInfo's two operations fill it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"

class CloudObject;
namespace engine {
class Texture2D;
}

// Date-times of the service's records are texts in the invariant forms (ISO 8601 or
// month/day/year); a text that is not a date fails the record.
void to_json(nlohmann::json& json, const DateTime& value);
void from_json(const nlohmann::json& json, DateTime& value);

struct GameVersion {
    int LowVersion = 0;
    int LatestVersion = 0;
    std::string UpdateContent;
    std::string DownLoadUrl;
    std::string VersionChannel;
    int Ban = 0;
    int ForceUpdate = 0;
};
HT_JSON_FIELDS(GameVersion, LowVersion, LatestVersion, UpdateContent, DownLoadUrl, VersionChannel, Ban, ForceUpdate)

struct NoticeItem {
    DateTime StartDate;
    DateTime EndDate;
    std::string Name;
    int LowVersion = 0;
    std::string ChannelName;
    int HighVersion = 0;
    std::string DialogType;
    std::string DialogContent;
    int LevelLimit = 0;
    std::string OKType;
    std::string OKContent;
    int IsDebug = 0;
    bool IsRead = false;
    int Frequency = 0;
};
HT_JSON_FIELDS(NoticeItem, StartDate, EndDate, Name, LowVersion, ChannelName, HighVersion, DialogType, DialogContent, LevelLimit,
               OKType, OKContent, IsDebug, IsRead, Frequency)

struct CloudRollBack {
    int FromVersion = 0;
    int ToVersion = 0;
    bool IsOpen = false;
    std::string DebugAccounts;
    std::string Reason;
};
HT_JSON_FIELDS(CloudRollBack, FromVersion, ToVersion, IsOpen, DebugAccounts, Reason)

struct CloudReward {
    std::string RewardCode;
    std::string Name;
    int CodeType = 0;
    int RewardType = 0;
    std::string Value1;
    std::string Value2;
    DateTime StartTime;
    DateTime EndTime;
    std::vector<std::string> UserIds;
    int UseVersion = 0;
};
HT_JSON_FIELDS(CloudReward, RewardCode, Name, CodeType, RewardType, Value1, Value2, StartTime, EndTime, UserIds, UseVersion)

struct UserPrice {
    enum class UserType { None = 0, Organic = 1, ADS = 2, High = 3 };
    std::vector<std::string> campaignIds;
    UserType userType = UserType::None;
};
HT_JSON_FIELDS(UserPrice, campaignIds, userType)

struct ActivityItem {
    DateTime StartDate;
    DateTime EndDate;
    std::string Name;
};
HT_JSON_FIELDS(ActivityItem, StartDate, EndDate, Name)

struct GameRewards {
    struct RewardValue {
        int Type = 0;
        int Value = 0;
        int ItemId = 0;
        int TimeLimit = 0;
    };
    std::vector<RewardValue> Items;

    // Copies hold values of their own: a new value for every item, in order.
};
HT_JSON_FIELDS(GameRewards::RewardValue, Type, Value, ItemId, TimeLimit)
HT_JSON_FIELDS(GameRewards, Items)

// A gift-package offer of the service. The fields after `Rewards` are run-time values that no
// operation touches.
struct CloudGiftBag {
    int Id = 0;
    std::string GiftName;
    std::string NickName;
    std::string GaKey;
    std::string Content;
    bool Active = false;
    int Order = 0;
    int PayIndex = 0;
    float OriginalPrice = 0;
    float Price = 0;
    float Sale = 0;
    int Duration = 0;
    int CD = 0;
    int PopMaxcount = 0;
    int PopPosition = 0;
    int StageFrom = 0;
    int StageTo = 0;
    int FailCount = 0;
    int StopDay = 0;
    int Week = 0;
    int GoldFrom = 0;
    int GoldTo = 0;
    float PayFrom = 0;
    float PayTo = 0;
    int NoPaySpace = 0;
    int NoPayDay = 0;
    int PayCount = 0;
    int RegDay = 0;
    DateTime SpecialDate;
    int UIPopCount = 0;
    int UIPopSpace = 0;
    std::string CloseUI;
    int HeartCount = 0;
    int LoginCount = 0;
    std::string ImgUrl;
    bool EditorTest = false;
    bool StoreGift = false;
    GameRewards Rewards;

    int uiPopCount = 0;
    int uiPopSpace = 0;
    int popCount = 0;
    DateTime activeTime;
    DateTime watchAdsTime;
    std::shared_ptr<engine::Texture2D> img;
};
HT_JSON_FIELDS(CloudGiftBag, Id, GiftName, NickName, GaKey, Content, Active, Order, PayIndex, OriginalPrice, Price, Sale, Duration,
               CD, PopMaxcount, PopPosition, StageFrom, StageTo, FailCount, StopDay, Week, GoldFrom, GoldTo, PayFrom, PayTo,
               NoPaySpace, NoPayDay, PayCount, RegDay, SpecialDate, UIPopCount, UIPopSpace, CloseUI, HeartCount, LoginCount,
               ImgUrl, EditorTest, StoreGift, Rewards)

class GameInfo {
public:
    GameInfo() = default;
    explicit GameInfo(std::shared_ptr<CloudObject> data) : m_data(std::move(data)) {}

    // Takes the version list from the record's field, empties the body's lists and reads the
    // two quality flags. Starts no request.
    void InitAsync();
    // Downloads and unpacks the body; a body that reads takes the four lists. The callback runs
    // after a download that succeeded and unpacked (also when the text held no record).
    void DownLoadBody(std::function<void()> callback);
    // The reply handling of DownLoadBody for a downloaded text; false when it was refused.
    bool TakeBody(const std::string& packed);

    std::shared_ptr<CloudObject> m_data;
    std::map<std::string, std::string> m_serverExtend;
    std::vector<GameVersion> Version;
    std::vector<NoticeItem> Notices;
    std::vector<CloudRollBack> RollBacks;
    std::vector<CloudReward> RewardCodes;
    std::vector<UserPrice> UserPrices;
    int UserQualityFriendCount = 0;
    int UserQualityStageCount = 0;
    int ADLevel = 0;
    bool HasGetDataFromServer = false;
};
