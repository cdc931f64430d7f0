#pragma once
// The game's cloud account record: the user record plus typed progress fields, the account's
// share-data records of the application bucket "GameUserShareData" (told apart by "DataType",
// carrying their data in "Value1" to "Value4"), the upload of the login manager's pump and the
// two server-side account clears.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudBucket.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudUser.h"

// A share record: a record of the share bucket whose generic fields carry its data.
class CloudShareRecord : public CloudObject {
public:
    static constexpr const char* kBucketName = "GameUserShareData";

protected:
    explicit CloudShareRecord(int dataType) {
        if (dataType > 0) SetItem("DataType", dataType);
    }
    CloudShareRecord() = default;
};

class CloudUserUseCode : public CloudShareRecord {
public:
    static constexpr int kDataType = 3;
    CloudUserUseCode() : CloudShareRecord(kDataType) {}
    std::string RewordCode() const { return Get<std::string>("Value1"); }
    void SetRewordCode(const std::string& v) { SetItem("Value1", v); }
    DateTime UseDate() const { return Get<DateTime>("Value2", DateTime{}); }
    void SetUseDate(DateTime v);
};

class CloudBackUpData : public CloudShareRecord {
public:
    static constexpr int kDataType = 4;
    CloudBackUpData() : CloudShareRecord(kDataType) {}
    int DataVersion() const { return Get<int>("Value1"); }
    void SetDataVersion(int v) { SetItem("Value1", v); }
    std::string Data() const { return Get<std::string>("Value2"); }
    void SetData(const std::string& v) { SetItem("Value2", v); }
    std::string FinishedRollBack() const { return Get<std::string>("Value3"); }
    void SetFinishedRollBack(const std::string& v) { SetItem("Value3", v); }
};

class CloudInviteData : public CloudShareRecord {
public:
    static constexpr int kDataType = 5;
    CloudInviteData() : CloudShareRecord(kDataType) {}
    std::string PlatformUserId() const { return Get<std::string>("Value1"); }
    void SetPlatformUserId(const std::string& v) { SetItem("Value1", v); }
    int Platform() const { return Get<int>("Value2"); }
    void SetPlatform(int v) { SetItem("Value2", v); }
};

class CloudUserPublicData : public CloudShareRecord {
public:
    static constexpr int kDataType = 6;
    CloudUserPublicData() : CloudShareRecord(kDataType) {}
    int Sentiment() const { return Get<int>("Value1"); }
    void SetSentiment(int v) { SetItem("Value1", v); }
    int SentimentChance() const { return Get<int>("Value2"); }
    void SetSentimentChance(int v) { SetItem("Value2", v); }
};

class CloudFriends : public CloudShareRecord {
public:
    static constexpr int kDataType = 7;
    CloudFriends() : CloudShareRecord(kDataType) {}
    // Held in memory only.
    std::string Friends;
};

class CloudChampionRoom : public CloudShareRecord {
public:
    std::string RoomID() const { return Get<std::string>("Value1"); }
    void SetRoomID(const std::string& v) { SetItem("Value1", v); }
    std::string Version() const { return Get<std::string>("Value2"); }
    void SetVersion(const std::string& v) { SetItem("Value2", v); }
    int UserCount() const { return Get<int>("Value3"); }
    void SetUserCount(int v) { SetItem("Value3", v); }
};

class CloudChampionUser : public CloudShareRecord {
public:
    std::string RoomID() const { return Get<std::string>("Value1"); }
    void SetRoomID(const std::string& v) { SetItem("Value1", v); }
    int CupCount() const { return Get<int>("Value2"); }
    void SetCupCount(int v) { SetItem("Value2", v); }
    std::string Nickname() const { return Get<std::string>("Value3"); }
    void SetNickname(const std::string& v) { SetItem("Value3", v); }
    std::string HeadUrl() const { return Get<std::string>("Value4"); }
    void SetHeadUrl(const std::string& v) { SetItem("Value4", v); }
};

class CloudGameUser : public CloudUser {
public:
    using Ptr = std::shared_ptr<CloudGameUser>;
    static Ptr Create() { return Ptr(new CloudGameUser()); }

    CloudBucket::Ptr m_shareBucket;
    std::shared_ptr<CloudUserPublicData> PublicData;
    std::vector<std::shared_ptr<CloudInviteData>> Invites;
    std::vector<std::shared_ptr<CloudBackUpData>> BackUpDatas;
    std::vector<std::shared_ptr<CloudUserUseCode>> UseCodes;

    void SetShareDataBucket(const CloudBucket::Ptr& bucket);
    // A new share record of type T bound to the share bucket (a new empty record's address and
    // body), keeping its "DataType". Nothing is sent. None while no share bucket is set.
    template <class T>
    std::shared_ptr<T> CreatePublicData() {
        auto record = std::make_shared<T>();
        if (!m_shareBucket) return record;
        const auto blank = m_shareBucket->CreateNewObj();
        const auto type = record->m_clientdata.find("DataType");
        const engine::OrderedJson kept = type != record->m_clientdata.end() ? *type : engine::OrderedJson();
        record->LoadFromCloudObject(*blank, true);
        if (!kept.is_null()) record->SetItem("DataType", kept);
        return record;
    }

    // The upload of the login manager's pump: platform, content version and the "User" + number
    // id name rule, then the fields that differ from the server copy. `onAnswer` runs on every
    // answer after the callbacks, with whether it was a success.
    void Save(std::function<void()> onSuccess, std::function<void()> onError,
              std::function<void(bool)> onAnswer = {});
    // Server-side clears: of this account by user id ("clear_user"), and of an account by login
    // name ("clear_user1"). The local record keeps only its system fields right after sending.
    void Clear(std::function<void()> onSuccess, std::function<void()> onFailed);
    void Clear1(const std::string& loginName, std::function<void()> onSuccess, std::function<void()> onFailed);

    int AvailabeStage() const { return Get<int>("AvailabeStage"); }
    void SetAvailabeStage(int v) { SetItem("AvailabeStage", v); }
    int FinishedStageCount() const { return Get<int>("FinishedStageCount"); }
    void SetFinishedStageCount(int v) { SetItem("FinishedStageCount", v); }
    int AvailabeChapter() const { return Get<int>("AvailabeChapter"); }
    void SetAvailabeChapter(int v) { SetItem("AvailabeChapter", v); }
    int AvailabeRoom() const { return Get<int>("AvailabeRoom"); }
    void SetAvailabeRoom(int v) { SetItem("AvailabeRoom", v); }
    std::string Version() const { return Get<std::string>("Version"); }
    void SetVersion(const std::string& v) { SetItem("Version", v); }
    std::string HeadUrl() const { return Get<std::string>("HeadUrl"); }
    void SetHeadUrl(const std::string& v) { SetItem("HeadUrl", v); }
    int CheatUser() const { return Get<int>("CheatUser"); }
    std::string Chapter1() const { return Get<std::string>("Chapter1"); }
    void SetChapter1(const std::string& v) { SetItem("Chapter1", v); }
    std::string Chapter2() const { return Get<std::string>("Chapter2"); }
    void SetChapter2(const std::string& v) { SetItem("Chapter2", v); }

    // The running platform's name as the record's "Device" field spells it.
    static const char* DeviceName();
    // The name rule of an upload: a name holding "User" becomes "User" and the number id.
    static std::string UploadName(const std::string& name, std::int64_t numberId);

protected:
    CloudGameUser() = default;
};
