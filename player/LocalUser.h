#pragma once
// The player's profile: reached stage, coins, money, reached and viewed room, name, portrait,
// team, event counters and a few purchase and ad markers. Every value is stored under its own
// key at once on every change; the synced fields are also the player's cloud record (their
// record keys and merge modes are in SyncTags()). Every change of coins or money goes through
// here and is reported to analytics as a source or a sink with a source text. Balances
// saturate at the type's maximum.

#include <string>
#include <string_view>
#include <vector>

#include "account/CloudSyncManager.h"

#include "shell/FtueManager.h"

class LocalUser {
public:
    // The one profile, made on first use.
    static LocalUser* Current();

    std::string HeadUrl;
    std::string HeadFrame;
    std::string NickName;
    int AvailabeStage = 1;
    int PiggyLevel = 0;
    int PiggyPassStage = 0;
    int SevenDayProgress = 0;
    int Coins = 0;
    int Money = 0;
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
    static const std::vector<CloudSyncManager::SyncTag>& SyncTags();

    void LoadUserDatas();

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
    bool m_listeningPurchases = false;
};
