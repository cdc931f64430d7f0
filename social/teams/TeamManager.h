#pragma once
// The team manager: the single owner of what the client knows about teams. It keeps the player's
// team and membership row, the member list, the team's message stream, the player's sent
// messages, the personal messages addressed to the player and the teams offered for joining, each
// as a data set fetched from the team buckets with its own minimum refresh interval, and checks
// the fetched rows once per frame in a fixed order. Nothing is fetched on a timer: RequestData
// (map entry, the team page and windows, after a team action) starts whatever is due.
//
// Every shared row is written by the clients themselves; after each member fetch this client
// repairs the team's summary fields, its leader and the player's own row. Sends are optimistic:
// a message counts as sent (and shows) at once and waits in a sending list until its save
// answers. Operations that need a role (removing, promoting, answering join requests) check the
// player's own row first and answer NetworkError without sending anything when it does not allow
// them; the cloud server refuses the same writes.
//
// A develop run with a fixture answers every cloud request from the lists (see SetLocalSource),
// so nothing reaches a server there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account/CloudDataState.h"
#include "cloud/CloudQuery.h"
#include "framework/kernel/GameSingleton.h"
#include "framework/tools/text/DotNet.h"
#include "social/teams/TeamRecords.h"

class TeamManager : public GameSingleton<TeamManager> {
public:
    static constexpr const char* kClassName = "TeamManager";
    static constexpr const char* kDuplicateMessage = "重复的单例:TeamManager";
    static constexpr const char* TeamDataTable = "TeamDataTable";
    static constexpr const char* TeamMemberTable = "TeamMemberTable";
    static constexpr const char* TeamMessageTable = "TeamMessageTable";
    static constexpr const char* PersonalMessageTable = "PersonalMessageTable";
    // Store keys.
    static constexpr const char* kHasResetHelps = "HasResetHelps";
    static constexpr const char* kClaimedJoinReward = "ClaimedJoinReward";
    static constexpr const char* kHasJoinReward = "HasJoinReward";
    static constexpr const char* kReplyFailedMessage = "TeamReplyFailedMessage";
    // The id of a team whose leader row is not saved yet: a run stopped between the two saves of
    // a creation finds it here at its next start and deletes the row left without members.
    static constexpr const char* kPendingTeam = "TeamPendingCreate";

    using TeamResult = ::TeamResult;
    using Callback = std::function<void(TeamResult)>;
    using MessageCallback = std::function<void(const TeamMessage::Ptr&, TeamResult)>;
    using RequestState = CloudDataState::RequestState;
    enum class ESource { UNKNOW = 0, FTUE = 1, HELP = 2 };

    TeamManager();
    ~TeamManager();
    // A number no other team manager of this run has, even one made at the address of a
    // destroyed one: what a listener tells managers apart by.
    std::uint64_t serial() const { return m_serial; }

    // ---- Fields, in the order other classes know them ----------------------------------------
    bool isActive = false;
    TeamInfo::Ptr currentTeam;
    std::unique_ptr<CloudDataState> teamState;
    std::vector<TeamMember::Ptr> teamMembers;
    TeamMember::Ptr currentMember;
    std::unique_ptr<CloudDataState> memberState;
    std::vector<TeamMessage::Ptr> receiveTeamMessages;
    std::unique_ptr<CloudDataState> receiveTeamMessageState;
    std::vector<TeamMessage::Ptr> sendTeamMessages;
    std::unique_ptr<CloudDataState> sendTeamMessageState;
    std::vector<PersonalMessage::Ptr> receiveLivesMessages;
    std::vector<PersonalMessage::Ptr> receiveBlackListMessages;
    std::unique_ptr<CloudDataState> receivePersonalMessageState;
    std::vector<PersonalMessage::Ptr> sendPersonalMessages;
    std::unique_ptr<CloudDataState> sendPersonalMessageState;
    std::vector<TeamInfo::Ptr> joinTeams;
    std::unique_ptr<CloudDataState> joinTeamsState;
    std::vector<TeamInfo::Ptr> searchTeams;
    bool allDataChecked = false;
    bool hasJoinRequest = false;
    Callback onJoinTeam;
    TeamMessage::Ptr lastLiveMessage;
    // Seconds left until the next lives request, as the countdown text last showed them.
    mutable double tempTimeSpan = 0;
    bool hasResetHelps = false;
    bool claimedJoinReward = false;
    bool hasJoinReward = false;
    DateTime lastSunday{};
    bool initData = false;
    DateTime dialogMessageSendTime{};
    int dialogMessageSendInterval = 10;
    int pendingMessageCount = 0;
    std::vector<TeamMessage::Ptr> sendingTeamMessage;
    std::vector<PersonalMessage::Ptr> sendingPersonalMessage;
    std::set<std::string> replyFailedMessage;
    bool replyFailedMessageRefreshed = false;
    bool replyFailedMessageChanged = false;
    bool ignoreRefreshInterval = false;
    bool joinIgnoreLanguage = false;
    bool needLeaveTeam = false;
    int changedStage = 0;
    ESource JoinTeamSource = ESource::UNKNOW;

    // Develop runs only: set, NoNetwork answers it instead of following the login.
    std::optional<bool> noNetwork;

    // ---- Activation, data sets and polling ---------------------------------------------------
    void DetectActive();
    bool IsActive() const { return isActive; }
    void InitData();
    void RequestData();
    void Update();
    void RefreshTeam(const std::string& teamId, const Callback& onComplete = {});
    void RefreshMembers(const std::string& teamId, const Callback& onComplete = {});
    void RefreshReceiveTeamMessage(const std::string& teamId, const Callback& onComplete = {});
    void RefreshReceivePersonalMessage(const Callback& onComplete = {});
    void RefreshSendTeamMessage(const Callback& onComplete = {});
    void RefreshSendPersonalMessage(const Callback& onComplete = {});
    void RefreshJoinTeams(const Callback& onComplete = {});
    void AddOnDataRequesting(std::function<void()> action) { m_onDataRequesting.push_back(std::move(action)); }
    void AddOnDataChecked(std::function<void()> action) { m_onDataChecked.push_back(std::move(action)); }
    void AddOnDataRequestFail(std::function<void()> action) { m_onDataRequestFail.push_back(std::move(action)); }
    void OnDataStateChange(RequestState state);
    void ResetRefreshTime();
    void SetIgnoreRefreshInterval(bool value);
    bool GetIgnoreRefreshInterval() const { return ignoreRefreshInterval; }
    void SetJoinIgnoreLanguage(bool value);
    bool GetJoinIgnoreLanguage() const { return joinIgnoreLanguage; }
    bool NoNetwork() const;
    bool NeedPopTeam() const;
    // The pagination key of the joinable query for `count` matching rows and a page of `limit`:
    // "limit/offset", the offset drawn uniformly from 0 to count - limit + 1 when the count is
    // above the limit, else 0.
    static std::string JoinPaginationKey(int count, int limit);

    TeamInfo::Ptr GetCurrentTeam() const { return currentTeam; }
    void SetCurrentTeam(const TeamInfo::Ptr& team) { currentTeam = team; }
    TeamMember::Ptr GetCurrentMember() const { return currentMember; }
    const std::vector<TeamMember::Ptr>& GetTeamMembers() const { return teamMembers; }
    const std::vector<TeamInfo::Ptr>& GetJoinTeams() const { return joinTeams; }
    const std::vector<TeamInfo::Ptr>& GetSearchTeams() const { return searchTeams; }
    const std::vector<TeamMessage::Ptr>& SendTeamMessages() const { return sendTeamMessages; }
    const std::vector<TeamMessage::Ptr>& ReceiveTeamMessage() const { return receiveTeamMessages; }
    const std::vector<PersonalMessage::Ptr>& ReceiveLivesMessages() const { return receiveLivesMessages; }
    DateTime LastSunday() const { return lastSunday; }

    bool HasResetHelps() const { return hasResetHelps; }
    void HasResetHelps(bool value);
    bool ClaimedJoinReward() const { return claimedJoinReward; }
    void ClaimedJoinReward(bool value);
    bool HasJoinReward() const { return hasJoinReward; }
    void HasJoinReward(bool value);

    // ---- Records and results -----------------------------------------------------------------
    // The tip text of a result: the text of "Team_" + its name, with the chat interval, the lives
    // limit or the creation price filled into "{0}" where the result has one.
    static std::string GetResultContent(TeamResult result);

    // ---- Membership --------------------------------------------------------------------------
    void SaveCloudObject(const std::shared_ptr<CloudObject>& record, const Callback& onComplete);
    void DeleteCloudObject(const std::shared_ptr<CloudObject>& record, const Callback& onComplete);
    void CreateTeam(const TeamInfo::Ptr& editInfo, const Callback& onComplete);
    void SaveTeamInfo(const TeamInfo::Ptr& editInfo, const Callback& onComplete);
    static int GetRequiredLevelCount();
    static int GetRequiredLevel(int index) { return index * 50; }
    static int GetRequiredLevelIndex(int level) { return level / 50; }
    static int GetNextRequiredLevel();
    void RefreshSearchTeams(const std::string& searchValue, const Callback& onComplete);
    void JoinTeam(const Callback& onComplete);
    void ProcessJoinTeam();
    void SendRequestJoinMessage(const Callback& onComplete);
    void CreateMember(MemberType memberType, const Callback& onComplete);
    bool SendJoinReward();
    void LeaveTeam(const Callback& onComplete);
    void AutoLeaveTeam();
    void ClearData();
    void KickOutMember(const TeamMember::Ptr& member, const Callback& onComplete);
    void SetCoLeader(const TeamMember::Ptr& member, const Callback& onComplete);
    void CheckTeam();
    void CheckMembers();
    void OnStageChange();
    int GetChangeStage();
    void SyncMemberName();

    // ---- Messages, lives help and gifts ------------------------------------------------------
    void SendTeamMessage(TeamMessageType type, const std::string& content, const std::string& fromMessage,
                         const MessageCallback& onComplete);
    void SendPersonalMessage(PersonalMessageType type, const std::string& addressee, const std::string& fromMessage,
                             const std::string& content, const Callback& onComplete);
    void SendBlacklistMessage(const TeamMember::Ptr& member, const Callback& onComplete);
    void SendDialogMessage(const std::string& content, const Callback& onComplete);
    void SendRequestLivesMessage(const Callback& onComplete);
    std::string GetRequestTimeStr() const;
    bool HasSendLives(const TeamMessage& request) const;
    void SendGiveLivesMessage(const TeamMessage::Ptr& request, const Callback& onComplete);
    void AddTeamLives(const PersonalMessage::Ptr& message, const Callback& onComplete, bool refreshHeart);
    void SendBattlePassGift();
    bool HasClaimGift(const TeamMessage& message) const;
    void SendClaimBattlePassGiftMessage(const TeamMessage::Ptr& gift, const Callback& onComplete);
    void AgreeJoinMessage(const TeamMessage::Ptr& request, const Callback& onComplete);
    void DisagreeJoinMessage(const TeamMessage::Ptr& request, const Callback& onComplete);
    void ResetMemberHelps();
    void LoadReplyFailedMessage();
    void AddReplyFailedMessage(const std::string& id);
    void RefreshReplyFailedMessage();
    void SaveReplyFailedMessage();

    // ---- Message checks ----------------------------------------------------------------------
    void CheckSendTeamMessage();
    void CheckJoinMessageState(const TeamMessage::Ptr& message);
    void CheckReceivePersonalMessage();
    void CheckSendPersonalMessage();
    void CheckReceiveTeamMessage();
    int GetPendingMessageCount() const;

    // ---- Develop fixture -----------------------------------------------------------------------
    // On: every cloud request is answered here instead of by the service: a fetch keeps its list
    // as it is and succeeds, a save gives a new row an id and a creation time, a delete
    // succeeds, a search and the joinable teams are read from `localTeams`. `localFailure` makes
    // every such answer a failure (the no-network paths of the windows). With `asGiven` (a
    // fixture's lists, which stand for the service as written) the member check names no leader
    // and removes no one over them.
    void SetLocalSource(bool on, bool asGiven = true) {
        m_local = on;
        m_asGiven = on && asGiven;
    }
    bool LocalSource() const { return m_local; }
    std::vector<TeamInfo::Ptr> localTeams;
    bool localFailure = false;

    // The seven sets in the order RequestData visits them.
    std::vector<CloudDataState*> DataStates() const;

private:
    using RowsCallback = std::function<void(bool ok, const std::vector<std::shared_ptr<CloudObject>>& rows)>;
    // One page of a bucket for a clause; `limit` 0 sends none.
    void QueryRows(const char* bucket, const CloudClausePtr& clause, int limit, const std::optional<std::string>& page,
                   RowsCallback onRows);
    void CountRows(const char* bucket, const CloudClausePtr& clause, std::function<void(bool, int)> onCount);
    template <class T>
    std::shared_ptr<T> NewRow(const char* bucket);
    // Answers `onComplete` locally (develop fixture) with success or the fixture's failure.
    bool AnswerLocally(const Callback& onComplete);
    CloudClausePtr JoinClause(bool withLanguage) const;
    void InitDataState();
    void RefreshLastSunday();
    bool HasTeamId() const;
    std::string TeamId() const;
    static std::string Account();
    // The player's own row allows managing members (Leader or CoLeader).
    bool CanManage() const;
    void Raise(const std::vector<std::function<void()>>& list);
    // Deletes the team row of a creation whose leader row was never saved.
    void DeletePendingTeam();

    std::vector<std::function<void()>> m_onDataRequesting, m_onDataChecked, m_onDataRequestFail;
    bool m_local = false;
    bool m_asGiven = false;
    // The lives request that a new one replaces, kept until the new one is saved.
    TeamMessage::Ptr m_previousLiveMessage;
    int m_localIds = 0;
    // Listener registrations, taken back when the manager goes.
    bool m_listening = false;
    std::uint64_t m_serial = 0;
};

template <class T>
std::shared_ptr<T> TeamManager::NewRow(const char* bucket) {
    return CloudBucket::Create(bucket, BucketScope::Application)->CreateNewObj<T>();
}
