/*
 * Decides whether an account may save or delete a record in the governed buckets, and which rows
 * of the message buckets it may read. CheckSave sends a save to the rule of its bucket, which
 * compares the stored record with the proposed fields and the rows of related buckets; CheckDelete
 * and ReadFilter do the same for deletes and reads. Membership questions go through an index of
 * member rows by user and team, while roles are read from the records themselves. The index must
 * follow the bucket: Rebuild once the records are loaded, Index after a member row is stored,
 * Unindex when one goes. Checks have to run before the change is stored, since they take the
 * buckets as the state before it.
 */
#include "tools/cloud-server/TeamRules.h"

#include <algorithm>
#include <set>

namespace cloudserver {

namespace {

using J = nlohmann::ordered_json;

constexpr const char* kTeams = "TeamDataTable";
constexpr const char* kMembers = "TeamMemberTable";
constexpr const char* kTeamMessages = "TeamMessageTable";
constexpr const char* kPersonal = "PersonalMessageTable";
constexpr const char* kRank = "RankPlayerTable";
constexpr const char* kCountries = "CountryDataTable";

// Member roles and message kinds, as the game stores them.
constexpr int kMember = 0, kLeader = 1, kCoLeader = 2;
constexpr int kRequestLives = 1, kRequestJoin = 2, kLeaveTip = 4, kKickOutTip = 5, kSendGift = 6, kClaimGift = 7;
constexpr int kGiveLives = 0, kBlacklist = 1;

constexpr std::int64_t kPassEpochMs = 1637280000000;  // 2021-11-19 00:00 UTC, a Friday
constexpr std::int64_t kWeekMs = 7LL * 24 * 3600 * 1000;

// Absent and non-text fields read as the empty text, so callers need no separate test for them.
std::string Text(const J& fields, const char* key) {
    auto it = fields.find(key);
    return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Whether a text field equals `value`, without copying it: the scans over every member row run
// this thousands of times per request.
bool Is(const J& fields, const char* key, const std::string& value) {
    auto it = fields.find(key);
    // An absent or non-text field counts as the empty text, which keeps the answer equal to
    // Text(fields, key) == value.
    if (it == fields.end()) return value.empty();
    if (!it->is_string()) return value.empty();
    return it->get_ref<const std::string&>() == value;
}

// An integer field; absent or not a number reads as `fallback`, as the game reads it.
std::int64_t Int(const J& fields, const char* key, std::int64_t fallback = 0) {
    auto it = fields.find(key);
    if (it == fields.end()) return fallback;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    // The fraction is cut off, so 2.9 reads as 2.
    if (it->is_number_float()) return static_cast<std::int64_t>(it->get<double>());
    return fallback;
}

// A role outside 0 to 2 reads as a plain member: it never grants a role.
int Role(const J& fields) {
    const std::int64_t role = Int(fields, "memberType");
    return role == kLeader || role == kCoLeader ? static_cast<int>(role) : kMember;
}

// The keys whose values differ between two field sets (a key on one side only counts).
std::set<std::string> Changed(const J& before, const J& after) {
    // The second loop finds keys that were dropped, so `after` must be the full new field set and
    // not just the edited part. Numbers compare by value: 1 and 1.0 are no change. The set is
    // sorted, so when several keys break a rule, the first by name gives the reason.
    std::set<std::string> keys;
    for (auto it = after.begin(); it != after.end(); ++it) {
        auto old = before.find(it.key());
        if (old == before.end() || *old != it.value()) keys.insert(it.key());
    }
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key())) keys.insert(it.key());
    return keys;
}

// "limit|given" of a lives request, empty pieces dropped; a piece that is not a number reads 0.
std::pair<std::int64_t, std::int64_t> LivesOf(const std::string& content) {
    std::vector<std::int64_t> pieces;
    std::size_t start = 0;
    // A start equal to the size is allowed: for "5|" the last round takes an empty piece and ends.
    while (start <= content.size()) {
        const std::size_t bar = content.find('|', start);
        const std::string piece = content.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!piece.empty()) {
            std::int64_t value = 0;
            // Nine digits always fit, so stoll cannot throw; a longer piece reads 0. "5|2" gives
            // {5, 2}, "5||2" gives the same, "x|3" gives {0, 3} and "7" gives {7, 0}.
            const bool digits = piece.size() <= 9 && std::all_of(piece.begin(), piece.end(), [](char c) {
                                    return c >= '0' && c <= '9';
                                });
            if (digits) value = std::stoll(piece);
            pieces.push_back(value);
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return {pieces.empty() ? 0 : pieces[0], pieces.size() < 2 ? 0 : pieces[1]};
}

bool IsCountryCode(const std::string& code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Shared convention of the checks below: a text is a refusal with its reason, and nullopt lets the
// request through.
std::optional<std::string> Refuse(const std::string& why) {
    return why;
}

}  // namespace

bool TeamRules::Governs(const std::string& space, const std::string& bucket) {
    // A user-scope bucket that happens to carry one of these names is not governed.
    if (space != "app") return false;
    return bucket == kTeams || bucket == kMembers || bucket == kTeamMessages || bucket == kPersonal ||
           bucket == kRank || bucket == kCountries;
}

std::int64_t TeamRules::PassWeek(std::int64_t ms) {
    const std::int64_t since = ms - kPassEpochMs;
    // Rounds down on both sides of the epoch, where plain division would round towards zero and
    // merge the weeks around it. One millisecond before the epoch gives week -1, and so does
    // exactly one week before; a millisecond earlier still gives -2.
    return since >= 0 ? since / kWeekMs : -((-since + kWeekMs - 1) / kWeekMs);
}

// The pointer leads into the bucket's map and holds until that record is erased. A missing bucket,
// an empty id and an unknown id all give null.
const Record* TeamRules::Find(const std::string& bucket, const std::string& id) const {
    const Bucket* records = m_buckets(bucket);
    if (!records || id.empty()) return nullptr;
    auto it = records->find(id);
    return it == records->end() ? nullptr : &it->second;
}

void TeamRules::Index(const std::string& space, const std::string& bucket, const Record& record) {
    if (space != "app" || bucket != kMembers) return;
    // The row may have been filed under another user or team, so the old entries go first. This
    // makes a repeated call for one record harmless.
    Unindex(space, bucket, record.id);
    Indexed row{Text(record.fields, "userId"), Text(record.fields, "teamId")};
    m_byUser[row.user].insert(record.id);
    m_byTeam[row.team].insert(record.id);
    // Moved from last, because the two lines above still need its texts as keys.
    m_memberRows[record.id] = std::move(row);
}

void TeamRules::Unindex(const std::string& space, const std::string& bucket, const std::string& id) {
    if (space != "app" || bucket != kMembers) return;
    // Works from the remembered user and team rather than the record, which may already be changed
    // or erased by now.
    auto found = m_memberRows.find(id);
    if (found == m_memberRows.end()) return;
    auto drop = [&id](std::unordered_map<std::string, std::set<std::string>>& index, const std::string& key) {
        auto rows = index.find(key);
        if (rows == index.end()) return;
        rows->second.erase(id);
        // Removes a set once it is empty, so a set that RowsOf finds has at least one row.
        // CheckMember relies on this when it takes any set for a login as membership.
        if (rows->second.empty()) index.erase(rows);
    };
    drop(m_byUser, found->second.user);
    drop(m_byTeam, found->second.team);
    m_memberRows.erase(found);
}

// Starts from empty maps, so it can run again at any time. Until it has run over loaded records,
// existing members look like accounts without a team.
void TeamRules::Rebuild() {
    m_memberRows.clear();
    m_byUser.clear();
    m_byTeam.clear();
    if (const Bucket* members = m_buckets(kMembers))
        for (const auto& [id, r] : *members) Index("app", kMembers, r);
}

// The pointer is good only until the index changes, as Unindex may erase the set it leads to.
const std::set<std::string>* TeamRules::RowsOf(const std::unordered_map<std::string, std::set<std::string>>& index,
                                               const std::string& key) const {
    auto found = index.find(key);
    return found == index.end() ? nullptr : &found->second;
}

// Finds the member's rows through the index but reads team and role from the record, so a new
// memberType counts as soon as it is stored. Nullopt means no member, and compared with a role it
// is unequal to all of them.
std::optional<int> TeamRules::RoleIn(const std::string& login, const std::string& teamId) const {
    const std::set<std::string>* rows = RowsOf(m_byUser, login);
    if (!rows || teamId.empty()) return std::nullopt;
    for (const auto& id : *rows)
        if (const Record* r = Find(kMembers, id); r && Is(r->fields, "teamId", teamId)) return Role(r->fields);
    return std::nullopt;
}

std::string TeamRules::TeamOf(const std::string& login) const {
    const std::set<std::string>* rows = RowsOf(m_byUser, login);
    if (!rows) return {};
    // Takes the first row in id order. CheckMember refuses a second row for an account, so more
    // than one can exist only if stored past the checks.
    for (const auto& id : *rows)
        if (const Record* r = Find(kMembers, id)) return Text(r->fields, "teamId");
    return {};
}

// Uses the size of the index set, so it costs no scan of the member bucket.
int TeamRules::MemberCount(const std::string& teamId) const {
    const std::set<std::string>* rows = RowsOf(m_byTeam, teamId);
    return rows ? static_cast<int>(rows->size()) : 0;
}

bool TeamRules::HasLeader(const std::string& teamId) const {
    const std::set<std::string>* rows = RowsOf(m_byTeam, teamId);
    if (!rows) return false;
    for (const auto& id : *rows)
        if (const Record* r = Find(kMembers, id); r && Role(r->fields) == kLeader) return true;
    return false;
}

// A null `old` means a new record. The caller must store `fields` and `givers` as they stand after
// the call, because the answer to a lives request rewrites both.
std::optional<std::string> TeamRules::CheckSave(const std::string& bucket, const std::string& login,
                                                const Record* old, J& fields, std::int64_t nowMs,
                                                std::vector<std::string>& givers) const {
    if (bucket == kTeams) return CheckTeam(login, old, fields);
    if (bucket == kMembers) return CheckMember(login, old, fields);
    if (bucket == kTeamMessages) return CheckTeamMessage(login, old, fields, nowMs, givers);
    if (bucket == kPersonal) return CheckPersonalMessage(login, old, fields);
    if (bucket == kRank) return CheckRank(login, old, fields);
    if (bucket == kCountries) return CheckCountry(old, fields);
    return std::nullopt;
}

// Any account creates a team. Afterwards its members keep the summary true, its leader edits the
// card, and the name and emblem stay as they were made.
std::optional<std::string> TeamRules::CheckTeam(const std::string& login, const Record* old, const J& fields) const {
    if (!old) return std::nullopt;
    // The team's record id is the teamId of its member rows.
    const auto role = RoleIn(login, old->id);
    for (const auto& key : Changed(old->fields, fields)) {
        // This test precedes the role tests, so even the leader cannot change these two.
        if (key == "teamName" || key == "teamLogo") return Refuse("a team keeps the name and emblem it was made with");
        if (key == "memberCount" || key == "teamScore" || key == "activity") {
            if (!role) return Refuse("only a member writes the team's summary");
        } else if (role != kLeader) {
            // Any other key lands here, added and removed ones included. An outsider's empty role
            // is unequal to kLeader and is refused too.
            return Refuse("only the team's leader edits the team card");
        }
    }
    return std::nullopt;
}

// For a new row, the account, team, capacity, role, join request and removal notices are checked
// in turn. For a stored row, each changed key must pass by itself, so one forbidden key refuses
// the whole save.
std::optional<std::string> TeamRules::CheckMember(const std::string& login, const Record* old, const J& fields) const {
    if (!old) {
        if (Text(fields, "userId") != login) return Refuse("a member row is made only by its own account");
        const std::string teamId = Text(fields, "teamId");
        const Record* team = Find(kTeams, teamId);
        if (!team) return Refuse("no such team");
        // This and the count look at rows already indexed, so the new row must not be indexed
        // before the check.
        if (RowsOf(m_byUser, login)) return Refuse("an account is in one team at a time");
        const int count = MemberCount(teamId);
        // With a capacity of 20, a team of 19 takes one more and a team of 20 takes none.
        if (count >= m_capacity) return Refuse("the team is full");
        // Reads the raw number instead of using Role, so a 7 is refused here rather than stored
        // and read as a plain member later. An absent memberType reads 0 and joins as a member.
        const std::int64_t role = Int(fields, "memberType");
        if (role == kLeader) {
            if (count > 0) return Refuse("only the first member of a team is its leader");
        } else if (role != kMember) {
            return Refuse("a new member joins as a plain member");
        }
        if (role == kMember) {
            // A closed team takes a member only with a join request its leaders agreed to.
            auto open = team->fields.find("teamType");
            // A missing or non-boolean teamType counts as closed. The first leader skips this
            // test, since a new team has nobody who could agree.
            const bool isOpen = open != team->fields.end() && open->is_boolean() && open->get<bool>();
            if (!isOpen) {
                bool agreed = false;
                if (const Bucket* messages = m_buckets(kTeamMessages)) {
                    for (const auto& [id, m] : *messages) {
                        if (Int(m.fields, "messageType") == kRequestJoin && Is(m.fields, "userId", login) &&
                            Is(m.fields, "teamId", teamId) && Is(m.fields, "content", "Agree")) {
                            agreed = true;
                            break;
                        }
                    }
                }
                if (!agreed) return Refuse("a closed team takes only an agreed join request");
            }
        }
        // A removal notice holds the barred account in "addressee" and the team's id in "content".
        // It blocks the way into open teams too, and outweighs an agreed request.
        if (const Bucket* personal = m_buckets(kPersonal)) {
            for (const auto& [id, m] : *personal)
                if (Int(m.fields, "messageType") == kBlacklist && Is(m.fields, "addressee", login) &&
                    Is(m.fields, "content", teamId))
                    return Refuse("the account was removed from that team");
        }
        return std::nullopt;
    }
    const bool own = Text(old->fields, "userId") == login;
    const std::string teamId = Text(old->fields, "teamId");
    for (const auto& key : Changed(old->fields, fields)) {
        // These two keys are what the index files a row under, so a change of team takes a delete
        // and a new row.
        if (key == "teamId" || key == "userId") return Refuse("a member row keeps its team and account");
        if (key == "memberType") {
            // The fallback -1 is no role, so dropping memberType from a stored row is refused
            // instead of reading as a plain member.
            const std::int64_t role = Int(fields, "memberType", -1);
            if (role == kLeader) {
                // The successor of a leaderless team: any client that checks the team names it.
                if (HasLeader(teamId)) return Refuse("the team has a leader");
            } else if (role == kMember || role == kCoLeader) {
                if (RoleIn(login, teamId) != kLeader) return Refuse("only the team's leader sets a co-leader");
            } else {
                return Refuse("no such role");
            }
        } else if (!own) {
            // Another account can thus change nothing but memberType, and that only under the
            // rules above.
            return Refuse("only the member changes their own row");
        }
    }
    return std::nullopt;
}

std::optional<std::string> TeamRules::CheckTeamMessage(const std::string& login, const Record* old, J& fields,
                                                       std::int64_t nowMs, std::vector<std::string>& givers) const {
    if (!old) {
        if (Text(fields, "userId") != login) return Refuse("a message is sent only in its sender's name");
        const std::string teamId = Text(fields, "teamId");
        const std::int64_t type = Int(fields, "messageType");
        // Handled before the membership test, because the sender of a join request is not in the
        // team yet.
        if (type == kRequestJoin) {
            // The answer is the team's to give: a request starts as a request.
            if (Text(fields, "content") != "Request") return Refuse("a join request starts unanswered");
            return std::nullopt;
        }
        // A leave notice needs no membership either, so it passes whether or not the sender's
        // member row is already gone.
        if (type == kLeaveTip) return std::nullopt;
        const auto role = RoleIn(login, teamId);
        if (!role) return Refuse("messages go only to the sender's own team");
        // The role is known to be present here. Plain members stop at this line; leaders and
        // co-leaders go on.
        if (type == kKickOutTip && role == kMember) return Refuse("only a leader or co-leader removes a member");
        const Bucket* messages = m_buckets(kTeamMessages);
        if (type == kClaimGift) {
            const std::string giftId = Text(fields, "fromMessage");
            const Record* gift = Find(kTeamMessages, giftId);
            if (!gift || Int(gift->fields, "messageType") != kSendGift || Text(gift->fields, "teamId") != teamId)
                return Refuse("a claim names a gift of the same team");
            // Find has just returned a record of this same bucket, so `messages` cannot be null
            // here.
            for (const auto& [id, m] : *messages)
                if (Int(m.fields, "messageType") == kClaimGift && Is(m.fields, "userId", login) &&
                    Is(m.fields, "fromMessage", giftId))
                    return Refuse("the gift was claimed already");
        }
        if (type == kSendGift && messages) {
            // The other gift's week comes from its server-side creation time, not from a field the
            // client wrote. A gift made six days after the epoch is in week 0 and one made eight
            // days after it is in week 1, so both pass.
            const std::int64_t week = PassWeek(nowMs);
            for (const auto& [id, m] : *messages)
                if (Int(m.fields, "messageType") == kSendGift && Is(m.fields, "userId", login) &&
                    Is(m.fields, "teamId", teamId) && PassWeek(m.created) == week)
                    return Refuse("one gift per sender and team each pass week");
        }
        return std::nullopt;
    }
    const auto changed = Changed(old->fields, fields);
    if (changed.empty()) return std::nullopt;
    // Runs before the sender test, so the sender is bound by it as well. The rules below can
    // therefore take the kind and team from the stored record.
    for (const char* fixed : {"userId", "teamId", "messageType", "fromMessage"})
        if (changed.count(fixed)) return Refuse("a message keeps its sender, team, kind and answer");
    const std::int64_t type = Int(old->fields, "messageType");
    const std::string teamId = Text(old->fields, "teamId");
    if (Text(old->fields, "userId") == login) {
        // Without this, a player could send a request and then agree to it, which CheckMember
        // would accept as entry to a closed team.
        if (type == kRequestJoin && changed.count("content"))
            return Refuse("a join request is answered only by the team's leaders");
        return std::nullopt;
    }
    // From here on the caller is not the sender and may touch the content alone, either as an
    // answer or as a life given.
    if (changed.size() != 1 || !changed.count("content")) return Refuse("only the sender changes a message");
    if (type == kRequestJoin) {
        const std::string answer = Text(fields, "content");
        if (answer != "Agree" && answer != "Disagree") return Refuse("a join request is answered Agree or Disagree");
        // Membership is looked up in the stored message's team, so a leader of another team has no
        // say.
        const auto role = RoleIn(login, teamId);
        if (role != kLeader && role != kCoLeader) return Refuse("only a leader or co-leader answers a join request");
        return std::nullopt;
    }
    if (type == kRequestLives) {
        if (!RoleIn(login, teamId)) return Refuse("only a team mate gives lives");
        if (std::find(givers.begin(), givers.end(), login) != givers.end())
            return Refuse("each team mate gives one life to a request");
        // Whatever count the giver's copy carries, the stored count goes up by one: two givers at
        // once both count.
        const auto [limit, given] = LivesOf(Text(old->fields, "content"));
        // "5|4" still takes one life and becomes "5|5", which takes no more. Content without a
        // readable limit gives 0 and 0, so it is refused here as well.
        if (given >= limit) return Refuse("the request has all its lives");
        fields["content"] = std::to_string(limit) + "|" + std::to_string(given + 1);
        // Added after the last possible refusal, so a refused try does not use up the giver's one
        // life.
        givers.push_back(login);
        return std::nullopt;
    }
    return Refuse("only the sender changes a message");
}

// A stored message lets its sender change "userName" alone. A new one is checked by kind: given
// lives must answer a real request, and a removal notice needs a role in the team it names. Other
// kinds need only the sender's own name.
std::optional<std::string> TeamRules::CheckPersonalMessage(const std::string& login, const Record* old,
                                                           const J& fields) const {
    if (old) {
        if (Text(old->fields, "userId") != login) return Refuse("only the sender changes a message");
        for (const auto& key : Changed(old->fields, fields))
            if (key != "userName") return Refuse("a personal message is not rewritten");
        return std::nullopt;
    }
    if (Text(fields, "userId") != login) return Refuse("a message is sent only in its sender's name");
    const std::int64_t type = Int(fields, "messageType");
    if (type == kGiveLives) {
        const std::string addressee = Text(fields, "addressee");
        const std::string team = TeamOf(login);
        // The sender's team comes from the member rows, not from the message. An empty team is
        // refused before RoleIn is asked about the addressee.
        if (addressee == login || team.empty() || !RoleIn(addressee, team))
            return Refuse("lives go only to another member of the sender's team");
        const std::string requestId = Text(fields, "fromMessage");
        const Record* request = Find(kTeamMessages, requestId);
        // The request must be the addressee's own and lie in the shared team, so an old request
        // from a former team does not count.
        if (!request || Int(request->fields, "messageType") != kRequestLives ||
            Text(request->fields, "userId") != addressee || Text(request->fields, "teamId") != team)
            return Refuse("lives answer one of the addressee's requests");
        if (const Bucket* personal = m_buckets(kPersonal)) {
            for (const auto& [id, m] : *personal)
                if (Int(m.fields, "messageType") == kGiveLives && Is(m.fields, "userId", login) &&
                    Is(m.fields, "fromMessage", requestId))
                    return Refuse("each team mate gives one life to a request");
        }
    } else if (type == kBlacklist) {
        // "content" is the id of the team the player is barred from, the same field CheckMember
        // reads on entry. Being a leader elsewhere gives no right to bar.
        const auto role = RoleIn(login, Text(fields, "content"));
        if (role != kLeader && role != kCoLeader) return Refuse("only a leader or co-leader bars a player");
    }
    return std::nullopt;
}

std::optional<std::string> TeamRules::CheckRank(const std::string& login, const Record* old, const J& fields) const {
    // Checked on the proposed fields and again on the stored ones: the first keeps a row from
    // being handed to another account, the second keeps an account from taking over someone
    // else's.
    if (Text(fields, "userId") != login) return Refuse("a leaderboard row belongs to its own account");
    if (old) {
        if (Text(old->fields, "userId") != login) return Refuse("a leaderboard row belongs to its own account");
        return std::nullopt;
    }
    if (const Bucket* rows = m_buckets(kRank)) {
        for (const auto& [id, r] : *rows)
            if (Text(r.fields, "userId") == login) return Refuse("an account has one leaderboard row");
    }
    return std::nullopt;
}

// Takes no login, since these rows belong to nobody and any account may raise a country's points.
// The code is checked on changes too, so an existing row cannot lose it.
std::optional<std::string> TeamRules::CheckCountry(const Record* old, const J& fields) const {
    const std::string code = Text(fields, "code");
    if (!IsCountryCode(code)) return Refuse("a country code is two upper-case letters");
    if (old) {
        if (Text(old->fields, "code") != code) return Refuse("a country row keeps its code");
        // An equal value passes. A save that drops "point" reads as 0 and is refused once the
        // stored points are above 0.
        if (Int(fields, "point") < Int(old->fields, "point")) return Refuse("a country's points only grow");
        return std::nullopt;
    }
    if (const Bucket* rows = m_buckets(kCountries)) {
        for (const auto& [id, r] : *rows)
            if (Text(r.fields, "code") == code) return Refuse("one row per country");
    }
    return std::nullopt;
}

std::optional<std::string> TeamRules::CheckDelete(const std::string& bucket, const std::string& login,
                                                  const Record& record) const {
    const J& fields = record.fields;
    if (bucket == kTeams) {
        // The index must already have lost the last member's row, so members are deleted before
        // their team.
        if (MemberCount(record.id) > 0) return Refuse("a team with members stays");
        return std::nullopt;
    }
    if (bucket == kMembers) {
        if (Text(fields, "userId") == login) return std::nullopt;
        const auto role = RoleIn(login, Text(fields, "teamId"));
        if (role == kLeader) return std::nullopt;
        // A co-leader removes plain members but no other co-leader and not the leader. Role reads
        // an odd stored value as a plain member, so such a row can be removed as well.
        if (role == kCoLeader && Role(fields) == kMember) return std::nullopt;
        return Refuse("only the team's leaders remove a member");
    }
    if (bucket == kTeamMessages) {
        if (Text(fields, "userId") != login) return Refuse("only the sender deletes a message");
        return std::nullopt;
    }
    if (bucket == kPersonal) {
        const bool sender = Text(fields, "userId") == login;
        const bool addressee = Text(fields, "addressee") == login;
        if (Int(fields, "messageType") == kBlacklist) {
            // The notice is what keeps the player out, so deleting it opens the team again. That
            // is why the addressee, who may delete other personal messages, is refused here.
            if (!sender) return Refuse("a removal notice is not deleted by the removed player");
            return std::nullopt;
        }
        if (!sender && !addressee) return Refuse("only the sender or the addressee deletes a message");
        return std::nullopt;
    }
    if (bucket == kRank) {
        if (Text(fields, "userId") != login) return Refuse("a leaderboard row belongs to its own account");
        return std::nullopt;
    }
    if (bucket == kCountries) return Refuse("a country row stays");
    return std::nullopt;
}

// An empty function means the bucket needs no row filter. Callers must test for it, because
// calling an empty std::function throws.
std::function<bool(const Record&)> TeamRules::ReadFilter(const std::string& bucket, const std::string& login) const {
    if (bucket == kPersonal) {
        return [login](const Record& r) { return Is(r.fields, "userId", login) || Is(r.fields, "addressee", login); };
    }
    if (bucket == kTeamMessages) {
        std::set<std::string> teams;
        // The teams are collected once and moved into the filter, so a long scan does no member
        // lookups. The filter keeps the membership of this moment and should be made anew for each
        // request.
        if (const std::set<std::string>* rows = RowsOf(m_byUser, login))
            for (const auto& id : *rows)
                if (const Record* r = Find(kMembers, id)) teams.insert(Text(r->fields, "teamId"));
        return [login, teams = std::move(teams)](const Record& r) {
            // Senders see their own rows whatever the team, so a player outside the team can
            // follow the answer to a join request.
            if (Is(r.fields, "userId", login)) return true;
            auto team = r.fields.find("teamId");
            return team != r.fields.end() && team->is_string() && teams.count(team->get_ref<const std::string&>()) > 0;
        };
    }
    return nullptr;
}

// Rewrites one login name in the governed buckets and reports each altered record once through
// `changed`, however many of its fields were altered. The callback must not erase records from the
// bucket, as the loop is still walking it. The member index is not updated here; lookups by the
// new name need Index or Rebuild.
void TeamRules::RenameLogin(const std::string& from, const std::string& to,
                            const std::function<void(const std::string&, const Record&)>& changed) const {
    // An empty `from` would match every empty "userId" or "addressee" and give those rows to the
    // new name.
    if (from.empty() || from == to) return;
    for (const char* name : {kTeams, kMembers, kTeamMessages, kPersonal, kRank, kCountries}) {
        Bucket* records = m_buckets(name);
        if (!records) continue;
        for (auto& [id, r] : *records) {
            bool touched = false;
            auto rewrite = [&](const char* key) {
                auto it = r.fields.find(key);
                if (it != r.fields.end() && it->is_string() && it->get<std::string>() == from) {
                    *it = to;
                    touched = true;
                }
            };
            rewrite("userId");
            rewrite("addressee");
            // In a gift claim the content can hold a login name. In other kinds it is an answer, a
            // count or a text, so a text that happens to equal the old name stays.
            if (std::string(name) == kTeamMessages && Int(r.fields, "messageType") == kClaimGift) rewrite("content");
            // The givers list guards the one life per team mate; with the old name left in it, a
            // renamed account could give again.
            for (auto& giver : r.givers) {
                if (giver == from) {
                    giver = to;
                    touched = true;
                }
            }
            if (touched) changed(name, r);
        }
    }
}

}  // namespace cloudserver
