#pragma once
// Teams and leaderboards as this build has them: no team server is reached, so the managers
// answer from the lists that tests and the develop fixture set. The team manager's defaults are a
// player without teams (`isActive` false, no team, nothing listed); `NoNetwork` is true while the
// cloud login has not succeeded unless told otherwise. Operations check their arguments as the
// real manager does and then answer the result set for that operation in `answers` (by the
// operation's name), or, when none is set, NetworkError without network and Success with it.
// Messages the player sends are added to the lists at once, before any save would finish.
//
// The start state makes both managers once.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/kernel/GameSingleton.h"
#include "social/TeamRecords.h"

class TeamManager : public GameSingleton<TeamManager> {
public:
    static constexpr const char* kClassName = "TeamManager";
    using TeamResult = ::TeamResult;
    using Callback = std::function<void(TeamResult)>;
    enum class ESource { UNKNOW = 0, FTUE = 1, HELP = 2 };
    // A life a team mate sent.
    struct PersonalMessage {
        std::string id;
    };
    // Seconds between two chat lines of the player.
    static constexpr int kDialogIntervalSeconds = 10;

    // The lives waiting to be collected (none arrive on this build; tests add some).
    static inline std::vector<PersonalMessage> receiveLivesMessages;
    // Collects one waiting life: while the hearts are not full, adds one (source "Team", not
    // announced), removes the message and answers Success; with full hearts answers LivesFull
    // and the message stays.
    static void AddTeamLives(const PersonalMessage& message, const Callback& onComplete, bool refresh);
    // The tip text of a result: the text of "Team_" + the result's name, with the dialog interval,
    // the lives limit or the creation price filled in where the text has "{0}".
    static std::string GetResultContent(TeamResult result);

    bool isActive = false;
    // Set: NoNetwork answers this; unset: it follows the cloud login.
    std::optional<bool> noNetwork;
    // The player's team, or the team last opened from a list; none by default.
    TeamInfo::Ptr currentTeam;
    TeamMember::Ptr currentMember;
    std::vector<TeamMember::Ptr> teamMembers;
    std::vector<TeamMessage::Ptr> receiveTeamMessages;
    std::vector<TeamMessage::Ptr> sendTeamMessages;
    std::vector<TeamInfo::Ptr> joinTeams;
    std::vector<TeamInfo::Ptr> searchTeams;
    // The teams a search looks through (the server's teams on this build).
    std::vector<TeamInfo::Ptr> knownTeams;
    // Results of the operations by name ("CreateTeam", "RefreshSearchTeams",
    // "SendGiveLivesMessage", "AgreeJoinMessage", "DisagreeJoinMessage",
    // "SendClaimBattlePassGiftMessage"), and whether the next data request fails.
    std::map<std::string, TeamResult> answers;
    bool requestFails = false;
    // A join reward waits to be granted.
    bool joinRewardWaiting = false;
    // Lives requests answered and gifts claimed by the player, by message id.
    std::set<std::string> answeredLives;
    std::set<std::string> claimedGifts;
    // Where the player came from when joining a team.
    ESource JoinTeamSource = ESource::UNKNOW;
    // The reward for joining a first team was claimed.
    bool claimedJoinReward = false;

    // The stand-in keeps `isActive` as set (false unless a test or the fixture opened teams).
    void DetectActive() {}
    void InitData() {}
    // When teams are active: raises the requesting listeners; the next Update then raises the
    // all-fetched listeners (or the fail listeners when `requestFails`).
    void RequestData();
    void Update();
    int RequestCount() const { return m_requests; }

    void AddOnDataRequesting(std::function<void()> action) { m_onRequesting.push_back(std::move(action)); }
    void AddOnDataChecked(std::function<void()> action) { m_onChecked.push_back(std::move(action)); }
    void AddOnDataRequestFail(std::function<void()> action) { m_onFail.push_back(std::move(action)); }

    bool NoNetwork() const;
    // Team messages waiting for the player's answer; 0 without a team.
    int GetPendingMessageCount() const;
    // Empty while a lives request is allowed; else the wait as "{0}h{1}m", "{0}m{1}s" or "{0}s".
    std::string GetRequestTimeStr() const;
    static int GetRequiredLevel(int index) { return index * 50; }
    static int GetRequiredLevelCount();
    static int GetNextRequiredLevel();
    bool HasSendLives(const TeamMessage& message) const;
    bool HasClaimGift(const TeamMessage& message) const;

    void CreateTeam(const TeamInfo::Ptr& editTeam, const Callback& onComplete);
    void RefreshSearchTeams(const std::string& name, const Callback& onComplete);
    void SendRequestLivesMessage(const Callback& onComplete);
    void SendDialogMessage(const std::string& text, const Callback& onComplete);
    void SendGiveLivesMessage(const TeamMessage::Ptr& message, const Callback& onComplete);
    void AgreeJoinMessage(const TeamMessage::Ptr& message, const Callback& onComplete);
    void DisagreeJoinMessage(const TeamMessage::Ptr& message, const Callback& onComplete);
    void SendClaimBattlePassGiftMessage(const TeamMessage::Ptr& message, const Callback& onComplete);
    bool SendJoinReward();

private:
    TeamResult Answer(const std::string& operation) const;
    // A new message from the player, sent now.
    TeamMessage::Ptr NewOwnMessage(TeamMessageType type, const std::string& content);
    void AnswerJoin(const TeamMessage::Ptr& message, JoinMessageState state, const char* operation, const Callback& onComplete);

    std::vector<std::function<void()>> m_onRequesting, m_onChecked, m_onFail;
    bool m_checkDue = false;
    int m_requests = 0;
    int m_made = 0;
};

// The leaderboards.
#include "social/rank/RankManager.h"
