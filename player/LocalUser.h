#pragma once
// The player's profile: reached stage, coins, money, reached and viewed room, name, portrait,
// team, event counters and a few purchase and ad markers. Every value is stored under its own
// key at once on every change; the synced fields are also the player's cloud record (their
// record keys and merge modes are in SyncTags()). Every change of coins or money goes through
// here and is reported to analytics as a source or a sink with a source text. Balances
// saturate at the type's maximum.
//
// The profile stands below the floors it works with: what it needs of the rooms and the social
// sign-in it asks through ProfileLink, and a change of a synced field is sent on the message bus
// (ON_SYNC_DATA_CHANGE) for the cloud login manager to upload.

#include <string>
#include <string_view>
#include <vector>

#include "player/CloudSyncTag.h"

class LocalUser {
public:
    // A balance of coins or money. Everyone reads it as an int; only the profile's own
    // operations change it, so that every change is stored, reported and saturated in one place.
    class Balance {
    public:
        Balance(const Balance&) = default;
        operator int() const { return m_value; }

        // A balance in a JSON report is its number.
        template <class Json>
        friend void to_json(Json& json, const Balance& balance) {
            json = balance.m_value;
        }

    private:
        friend class LocalUser;
        Balance() = default;
        Balance& operator=(const Balance&) = default;
        Balance& operator=(int value) {
            m_value = value;
            return *this;
        }
        int m_value = 0;
    };

    // The store keys of the balances.
    static constexpr const char* kCoinKey = "UserCoin";
    static constexpr const char* kMoneyKey = "UserMoney";

    // The one profile, made on first use.
    static LocalUser* Current();

    std::string HeadUrl;
    std::string HeadFrame;
    std::string NickName;
    int AvailabeStage = 1;
    int PiggyLevel = 0;
    int PiggyPassStage = 0;
    int SevenDayProgress = 0;
    Balance Coins;
    Balance Money;
    int AchievementPoint = 0;
    int StoryId = 0;
    int RemoveADS = 0;
    std::string teamId;
    std::string UserItemData;
    std::string FinishedFtue;
    int GotLoginCoin = 0;
    std::string UserBattlePassData;
    int AvailableRoomIndex = 0;
    int DevUser = 0;
    std::vector<std::string> RoomGroups = std::vector<std::string>(11);  // RoomGroup1 ... RoomGroup11
    int LastLoginToServerDay = 0;
    int LoginToServerCountToday = 0;
    // Stages won in a row in this run.
    int passOnceTimeCount = 0;
    int FinishedChapterStageCount = 0;
    bool FinishAllStage = false;
    int CurrentViewRoomIndex = 0;
    std::string entryDate;
    int FixedRoomOrder = -1;
    int LastRoomOrder = 0;

    // The synced fields: record key and merge modes.
    static const std::vector<CloudSyncTag>& SyncTags();
    // The same table with each tag bound to its field on this profile, for the cloud merge.
    std::vector<CloudSyncTag> SyncFields();

    void LoadUserDatas();
    // Takes coins and money as the store holds them ("UserCoin", "UserMoney"), as LoadUserDatas
    // does, with no analytics and no message: for a run that stands in for the start state (the
    // develop launcher, the level driver). An absent key keeps the balance; a negative stored
    // value is refused and read as 0.
    void LoadBalances();

    void SetAvailabeStage(int stage);
    void SetAvailableRoomIndex(int roomIndex, bool sync);
    void SetCurrentViewRoomIndex(int roomIndex);
    void SetFixedRoomOrder(int roomOrder);
    void SetNickName(const std::string& name);
    void SetHeadUrl(const std::string& url);
    void SetHeadFrame(const std::string& frame);
    void SetTeamId(const std::string& id);
    const std::string& GetTeamId() const { return teamId; }
    void RefreshTodayAdsCount();

    void AddCoin(int count, std::string_view source, bool refresh);
    void AddMoney(int count, std::string_view source);
    bool UseCoin(int count, std::string_view source);
    bool UseMoney(int count, std::string_view source);
    static void RefreshAddCoin(int addCount);
    static void RefreshUseCoin(int useCount);
    static void RefreshAddMoney(int addCount);
    static void RefreshUseMoney(int useCount);
    // A purchase was completed (the purchase service reports each one): once the profile is
    // loaded, a purchase below stage 80 (40 for project 1092) marks an early purchase.
    void OnCompletedPurchase();

    void CompleteAllStage();
    bool IsCompleteAllStage() const { return FinishAllStage; }
    void CompleteAllRoom();
    // The reached room is finished and no further room can unlock.
    bool FinishAllRoom() const;
    void LogFinishedChapterPlayStageCount();
    void LogStageSection();
    // The stage section of the reached stage: `space` is 10 below stage 100, else 50.
    int GetStageSection(int& space) const;
    void LogChapterSection();
    void LogCompleteRoom(int) {}
    bool IsNeedWatchAds() const { return true; }

    // Stored counters and markers.
    static int TotalAddCoin();
    static int TotalAddDiamond();
    static int AdsCountToday();
    static void AdsCountToday(int value);
    static int MaxAdsCountToday();
    static void MaxAdsCountToday(int value);
    static std::string teamName();
    static void teamName(std::string_view value);
    static std::string teamLogo();
    static void teamLogo(std::string_view value);
    // The map's music id; nothing or an empty text stored reads as "sound_inmap".
    static std::string currentMapMusic();
    static void currentMapMusic(std::string_view value);
    static bool Before100HappenedPurchase();
    static void Before100HappenedPurchase(bool value);
    static bool IsOldPurchaseUser();
    static void IsOldPurchaseUser(bool value);

    // A fresh profile of defaults (tests).
    static void ResetForTests();

private:
    // LoadUserDatas has run: completed purchases are taken from then on.
    bool m_listeningPurchases = false;
};
