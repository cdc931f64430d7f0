#pragma once
// The records of teams and leaderboards: teams, members and team messages are cloud records (their
// id is the record's "_id", a message's send time its "_created"); the leaderboard rows are plain
// records. Every field here comes from outside (the cloud, a fixture), so readers check what they
// use: a lives request's numbers that do not parse read as 0, a country code that is not two ASCII
// letters reads as empty.

#include <memory>
#include <string>
#include <string_view>

#include "cloud/CloudObject.h"

// The outcome of a team operation; the tip text is "Team_" + the name.
enum class TeamResult {
    Success = 0,
    NetworkError,
    MoneyNotEnough,
    WrongName,
    EmptyContent,
    NotFindTeam,
    TeamFull,
    LivesFull,
    LivesLimit,
    LivesInterval,
    AlreadySendLives,
    AlreadyClaim,
    JoinResult,
    JoinDisagree,
    LostMember,
    IllegalWord,
    InBlacklist,
    WaitDialogInterval = 17,
};
// The result's name ("Success", "NetworkError", ...); "Unknown" outside the list.
const char* TeamResultName(TeamResult result);

// The kinds of team message. A record may carry any number here (outside input); the views read
// only 0 to 7.
enum class TeamMessageType : int {
    Dialog = 0,
    RequestLives = 1,
    RequestJoin = 2,
    JoinTip = 3,
    LeaveTip = 4,
    KickOutTip = 5,
    SendBattlePassGift = 6,
    ClaimBattlePassGift = 7,
};

// The state of a join request, stored by name in its content.
enum class JoinMessageState { Request = 0, Agree = 1, Disagree = 2 };
const char* JoinMessageStateName(JoinMessageState state);

// One team.
class TeamInfo : public CloudObject {
public:
    using Ptr = std::shared_ptr<TeamInfo>;
    std::string teamLogo;
    std::string teamName;
    std::string description;
    // An open team (anyone may join).
    bool teamType = false;
    int requiredLevel = 0;
    int memberCount = 0;
    int teamScore = 0;
    // Sets the record's cloud id.
    void SetId(const std::string& id) { SetItem("_id", id); }
};

// One member of the player's team.
class TeamMember : public CloudObject {
public:
    using Ptr = std::shared_ptr<TeamMember>;
    std::string userId;
    // Owns the premium battle pass.
    bool hasTicket = false;
    // 0 a plain member; above 0 a member who answers join requests (leader, elder).
    int memberType = 0;
};

// One message of the team's board.
class TeamMessage : public CloudObject {
public:
    using Ptr = std::shared_ptr<TeamMessage>;
    std::string teamId;
    // The sender's cloud account id.
    std::string userId;
    std::string userName;
    TeamMessageType messageType = TeamMessageType::Dialog;
    std::string content;
    // The message this one answers (a lives gift, a gift claim); empty otherwise.
    std::string fromMessage;

    // A lives request's content is "asked|received". The lives asked for, and the lives received;
    // a part that is missing or not a whole number reads 0.
    int GetLivesLimit() const;
    int GetLives() const;
    void SetId(const std::string& id) { SetItem("_id", id); }
    // Sets the send time ("_created", milliseconds since the epoch).
    void SetCreateTime(DateTime time);
    // Whether the record has a send time (a message not yet saved has none).
    bool HasCreateTime() const { return Has("_created"); }
};

// The code when it is two ASCII letters, else the empty text (logged once per code).
std::string CheckedCountryCode(std::string_view code);
// The code in lower case (sprite names) or upper case (text keys).
std::string LowerCode(std::string_view code);
std::string UpperCode(std::string_view code);
