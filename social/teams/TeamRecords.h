#pragma once
// The rows of the four team buckets. Each record is a cloud record whose properties read and
// write one key of its client copy; nothing is kept beside that copy, so a record fetched from
// the service, copied with LoadFromCloudObject or saved back always shows exactly its row. A key
// that is absent, or holds a value that does not convert, reads as the type's default (0, false,
// the empty text). Rows come from other players' clients, so every reader here tolerates any
// shape: a role outside the known three reads as a plain member, a lives request whose content
// does not parse reads 0.

#include <memory>
#include <string>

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

enum class MemberType : int { Member = 0, Leader = 1, CoLeader = 2 };
enum class TeamActivity : int { Low = 0, Medium = 1, High = 2 };

// The kinds of team message. A row may carry any number (outside input); the checks keep unknown
// kinds and never act on them.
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

enum class PersonalMessageType : int { GiveLives = 0, Blacklist = 1 };

// What every team row shares: typed access to the client copy and the id and time helpers that
// tests and the develop fixture use.
class TeamRecord : public CloudObject {
public:
    void SetId(const std::string& id) { SetItem("_id", id); }
    // Sets the creation time ("_created", milliseconds since the epoch).
    void SetCreateTime(DateTime time);
    void SetModifyTime(DateTime time);
    // A row not yet saved has no creation time.
    bool HasCreateTime() const { return Has("_created"); }

protected:
    std::string Text(const char* key) const { return Get<std::string>(key); }
    int Int(const char* key) const { return Get<int>(key); }
    bool Flag(const char* key) const { return Get<bool>(key); }
};

// One team, a row of "TeamDataTable"; its id is the team id.
class TeamInfo : public TeamRecord {
public:
    using Ptr = std::shared_ptr<TeamInfo>;
    std::string teamLogo() const { return Text("teamLogo"); }
    void teamLogo(const std::string& v) { SetItem("teamLogo", v); }
    std::string teamName() const { return Text("teamName"); }
    void teamName(const std::string& v) { SetItem("teamName", v); }
    std::string description() const { return Text("description"); }
    void description(const std::string& v) { SetItem("description", v); }
    // true: an open team (a player who qualifies joins at once).
    bool teamType() const { return Flag("teamType"); }
    void teamType(bool v) { SetItem("teamType", v); }
    int requiredLevel() const { return Int("requiredLevel"); }
    void requiredLevel(int v) { SetItem("requiredLevel", v); }
    int teamScore() const { return Int("teamScore"); }
    void teamScore(int v) { SetItem("teamScore", v); }
    int activity() const { return Int("activity"); }
    void activity(int v) { SetItem("activity", v); }
    int memberCount() const { return Int("memberCount"); }
    void memberCount(int v) { SetItem("memberCount", v); }
    int language() const { return Int("language"); }
    void language(int v) { SetItem("language", v); }
};

// One player's membership, a row of "TeamMemberTable".
class TeamMember : public TeamRecord {
public:
    using Ptr = std::shared_ptr<TeamMember>;
    std::string teamId() const { return Text("teamId"); }
    void teamId(const std::string& v) { SetItem("teamId", v); }
    std::string userId() const { return Text("userId"); }
    void userId(const std::string& v) { SetItem("userId", v); }
    // A number outside the three roles reads as Member: a row never grants a role it cannot name.
    MemberType memberType() const;
    void memberType(MemberType v) { SetItem("memberType", static_cast<int>(v)); }
    std::string userName() const { return Text("userName"); }
    void userName(const std::string& v) { SetItem("userName", v); }
    int userLevel() const { return Int("userLevel"); }
    void userLevel(int v) { SetItem("userLevel", v); }
    int helpTimes() const { return Int("helpTimes"); }
    void helpTimes(int v) { SetItem("helpTimes", v); }
    bool hasTicket() const { return Flag("hasTicket"); }
    void hasTicket(bool v) { SetItem("hasTicket", v); }
    int language() const { return Int("language"); }
    void language(int v) { SetItem("language", v); }
    std::string userHead() const { return Text("userHead"); }
    void userHead(const std::string& v) { SetItem("userHead", v); }
    std::string teamName() const { return Text("teamName"); }
    void teamName(const std::string& v) { SetItem("teamName", v); }
    std::string teamLogo() const { return Text("teamLogo"); }
    void teamLogo(const std::string& v) { SetItem("teamLogo", v); }
    int achievementPoint() const { return Int("achievementPoint"); }
    void achievementPoint(int v) { SetItem("achievementPoint", v); }
};

// One entry of a team's shared message stream, a row of "TeamMessageTable".
class TeamMessage : public TeamRecord {
public:
    using Ptr = std::shared_ptr<TeamMessage>;
    std::string teamId() const { return Text("teamId"); }
    void teamId(const std::string& v) { SetItem("teamId", v); }
    std::string userId() const { return Text("userId"); }
    void userId(const std::string& v) { SetItem("userId", v); }
    std::string userName() const { return Text("userName"); }
    void userName(const std::string& v) { SetItem("userName", v); }
    TeamMessageType messageType() const { return static_cast<TeamMessageType>(Int("messageType")); }
    void messageType(TeamMessageType v) { SetItem("messageType", static_cast<int>(v)); }
    std::string content() const { return Text("content"); }
    void content(const std::string& v) { SetItem("content", v); }
    std::string fromMessage() const { return Text("fromMessage"); }
    void fromMessage(const std::string& v) { SetItem("fromMessage", v); }

    // A lives request's content is "limit|given", split at "|" with empty pieces dropped; a piece
    // that is not a decimal number reads 0.
    int GetLivesLimit() const;
    int GetLives() const;
    // The content as "limit|given + 1", in the client copy only.
    void AddLives();
    // Whether the content has both pieces; one with fewer is no request this system wrote.
    bool HasLivesCount() const;
};

// A message from one player to another, a row of "PersonalMessageTable".
class PersonalMessage : public TeamRecord {
public:
    using Ptr = std::shared_ptr<PersonalMessage>;
    std::string userId() const { return Text("userId"); }
    void userId(const std::string& v) { SetItem("userId", v); }
    std::string userName() const { return Text("userName"); }
    void userName(const std::string& v) { SetItem("userName", v); }
    std::string addressee() const { return Text("addressee"); }
    void addressee(const std::string& v) { SetItem("addressee", v); }
    std::string fromMessage() const { return Text("fromMessage"); }
    void fromMessage(const std::string& v) { SetItem("fromMessage", v); }
    PersonalMessageType messageType() const { return static_cast<PersonalMessageType>(Int("messageType")); }
    void messageType(PersonalMessageType v) { SetItem("messageType", static_cast<int>(v)); }
    std::string content() const { return Text("content"); }
    void content(const std::string& v) { SetItem("content", v); }
};
