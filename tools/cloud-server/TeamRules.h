#pragma once
// The access rules of the six team and leaderboard buckets. Every client writes these shared rows
// itself, so the server is the only place that can hold a player to their own rows and to what
// their role in a team allows: a member row names one account and its role, messages belong to
// their sender, a lives request counts one life per giver, and messages are read only by their
// parties. The rules see the records the server holds in memory and run under its lock.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/cloud-server/Record.h"

namespace cloudserver {

class TeamRules {
public:
    using J = nlohmann::ordered_json;
    // The application-scope bucket of a name, or null when it holds nothing yet.
    using BucketOf = std::function<Bucket*(const std::string& name)>;

    static constexpr int kDefaultCapacity = 20;

    TeamRules(BucketOf buckets, int teamCapacity) : m_buckets(std::move(buckets)), m_capacity(teamCapacity) {}

    void SetCapacity(int teamCapacity) { m_capacity = teamCapacity; }

    // True for the six buckets these rules govern (application scope only).
    static bool Governs(const std::string& space, const std::string& bucket);

    // Checks a create (`old` null) or a change of a record by the account `login`. `fields` holds
    // the record's fields as they would be stored and may be rewritten (a lives request's count);
    // `givers` is the record's giver list, which a counted life grows. Nullopt when allowed, else
    // why it is refused.
    std::optional<std::string> CheckSave(const std::string& bucket, const std::string& login, const Record* old,
                                         J& fields, std::int64_t nowMs, std::vector<std::string>& givers) const;
    std::optional<std::string> CheckDelete(const std::string& bucket, const std::string& login,
                                           const Record& record) const;

    // Which records of a bucket the account may read; null when it reads every one. Built once per
    // query, so the account's teams are looked up once.
    std::function<bool(const Record&)> ReadFilter(const std::string& bucket, const std::string& login) const;

    // Rewrites the login name `from` to `to` where these buckets carry it ("userId", "addressee",
    // a gift claim's "content", the giver lists); calls `changed` for each record it rewrote.
    void RenameLogin(const std::string& from, const std::string& to,
                     const std::function<void(const std::string& bucket, const Record&)>& changed) const;

    // The index of the member rows by account and by team, kept in step with every stored change
    // of "TeamMemberTable" so the member checks never scan the whole bucket: the server calls
    // Index after it stores a record and Unindex when it deletes one (any bucket; others are
    // passed over), and Rebuild after loading its records.
    void Index(const std::string& space, const std::string& bucket, const Record& record);
    void Unindex(const std::string& space, const std::string& bucket, const std::string& id);
    void Rebuild();

    // The battle-pass week a time (milliseconds since 1970, UTC) falls in: whole weeks counted
    // from Friday 2021-11-19 00:00 UTC.
    static std::int64_t PassWeek(std::int64_t ms);

private:
    std::optional<std::string> CheckTeam(const std::string& login, const Record* old, const J& fields) const;
    std::optional<std::string> CheckMember(const std::string& login, const Record* old, const J& fields) const;
    std::optional<std::string> CheckTeamMessage(const std::string& login, const Record* old, J& fields,
                                                std::int64_t nowMs, std::vector<std::string>& givers) const;
    std::optional<std::string> CheckPersonalMessage(const std::string& login, const Record* old,
                                                    const J& fields) const;
    std::optional<std::string> CheckRank(const std::string& login, const Record* old, const J& fields) const;
    std::optional<std::string> CheckCountry(const Record* old, const J& fields) const;

    // The account's role in a team (Member, Leader or CoLeader), nullopt when it has no row there.
    std::optional<int> RoleIn(const std::string& login, const std::string& teamId) const;
    // The team of the account's member row, empty without one.
    std::string TeamOf(const std::string& login) const;
    int MemberCount(const std::string& teamId) const;
    bool HasLeader(const std::string& teamId) const;
    const Record* Find(const std::string& bucket, const std::string& id) const;

    // The ids of the member rows of an account or of a team.
    const std::set<std::string>* RowsOf(const std::unordered_map<std::string, std::set<std::string>>& index,
                                        const std::string& key) const;

    BucketOf m_buckets;
    int m_capacity;
    struct Indexed {
        std::string user, team;
    };
    std::unordered_map<std::string, Indexed> m_memberRows;
    std::unordered_map<std::string, std::set<std::string>> m_byUser, m_byTeam;
};

}  // namespace cloudserver
