/*
 * Runs one script line at a time as a small state machine kept in g_line. RunTeamCommand is called
 * repeatedly with the same line: the first calls wait for the team manager to be set up, one call
 * hands the line to Start, and later ones poll for the answer or the deadline. Report ties a
 * callback of the manager to the current line through a shared flag, while waitteam watches a
 * counter of data events instead. Results go to standard output as JSON, failures come back in the
 * error text, and each ending resets g_line for the next line.
 */
#include "devtools/TeamScript.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <set>

#include "economy/HeartManager.h"
#include "engine/json/Json.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindowManager.h"
#include "social/teams/TeamManager.h"
#include "ui/social/UITeamInfo.h"

namespace devtools {

namespace {

using J = engine::OrderedJson;

constexpr const char* kTag = "TeamScript";
// Frames a line waits for the team manager to be set up (ten seconds at the fixed step).
constexpr int kReadyFrames = 600;
// Serves both as the limit for a callback's answer and as the wait of a waitteam line that gives
// no number.
constexpr int kDefaultWaitSeconds = 30;
// An answer comes from the network, in real time: a headless run's frames pass far faster than
// that, so the limit of a wait for an answer is counted on the steady clock, not in frames.
using Steady = std::chrono::steady_clock;

// The line being run: started once, then waited on until its answer has come.
struct Line {
    bool started = false;
    // Steps spent waiting for the manager before the start. It goes back to 0 once the line starts
    // and plays no part in the wait for an answer.
    int waited = 0;
    // Set when the line starts; waitteam then replaces the default limit with its own.
    Steady::time_point deadline{};
    // Set when the operation's callback has answered.
    std::shared_ptr<bool> answered;
    // For waitteam: the count of data answers when the line started.
    int eventsAtStart = 0;
};
// There is one such object, and RunTeamCommand, Start and Report all write to it, so a second line
// must not begin before the first has ended.
Line g_line;
// Data answers (checked or failed) since the manager was first seen; counted by listeners added once.
int g_dataEvents = 0;
// The manager that already carries the two listeners, compared by address. A different instance
// gets its own pair, while g_dataEvents keeps counting on; waits compare it with a value noted
// earlier, so its absolute value does not matter.
TeamManager* g_listening = nullptr;

// The flush hands each line over at once even when the output is a pipe, which the C library would
// otherwise buffer in blocks.
void Print(const J& line) {
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
}

// Puts a text that was split into arguments back together with single spaces: {"create", "Owls",
// "open", "5", "We", "play"} from 4 gives "We play". A start at or past the end gives an empty
// text.
std::string Join(const std::vector<std::string>& args, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < args.size(); ++i) out += (out.empty() ? "" : " ") + args[i];
    return out;
}

// A 1-based position, or 0 when the text is not one.
std::size_t Position(const std::string& text) {
    // At most six digits keeps the value at or below 999999, so std::stoi cannot overflow. A sign,
    // a space or a decimal point makes the text invalid, "007" gives 7, and "0" gives the same 0
    // as an invalid text.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<std::size_t>(std::stoi(text));
}

// A state object that does not exist yet prints as "none", which differs from "None", the state of
// an existing object that has requested nothing.
const char* StateName(const std::unique_ptr<CloudDataState>& s) {
    if (!s) return "none";
    switch (s->GetState()) {
        case CloudDataState::RequestState::None: return "None";
        case CloudDataState::RequestState::Requesting: return "Requesting";
        case CloudDataState::RequestState::RequestSuccess: return "RequestSuccess";
        case CloudDataState::RequestState::RequestFail: return "RequestFail";
        case CloudDataState::RequestState::Checked: return "Checked";
    }
    return "Unknown";
}

// The callback that prints an operation's result and lets its line end.
TeamManager::Callback Report(const std::string& command) {
    // The flag is shared between g_line and the callback. If the line times out and g_line is
    // reset, a late answer still prints its result, but it sets only its own flag and cannot end
    // the line that runs by then.
    auto answered = std::make_shared<bool>(false);
    g_line.answered = answered;
    return [command, answered](TeamResult result) {
        Print(J{{"command", command}, {"result", TeamResultName(result)}});
        *answered = true;
    };
}

// The joinable list is searched before the search list and the current team comes last, so when
// names are duplicated the first hit in that order wins. The names must match exactly.
TeamInfo::Ptr FindTeam(TeamManager& teams, const std::string& name) {
    for (const auto* list : {&teams.joinTeams, &teams.searchTeams})
        for (const auto& t : *list)
            if (t && t->teamName() == name) return t;
    if (teams.currentTeam && teams.currentTeam->teamName() == name) return teams.currentTeam;
    return nullptr;
}

// The text is compared with both the name and the id of each member, and the first match in list
// order is taken. Where two members share a name, the id tells them apart.
TeamMember::Ptr FindMember(TeamManager& teams, const std::string& name) {
    for (const auto& m : teams.teamMembers)
        if (m && (m->userName() == name || m->userId() == name)) return m;
    return nullptr;
}

// The N-th message of the stream that `pick` accepts.
template <class List, class Pick>
typename List::value_type Nth(const List& list, std::size_t n, Pick pick) {
    // Only accepted entries raise the count, since the pick is tested before the increment. If
    // entries 2 and 4 of a list pass, n = 2 returns entry 4. With n = 0 nothing matches, because
    // the count is at least 1 when it is compared.
    std::size_t seen = 0;
    for (const auto& m : list)
        if (m && pick(*m) && ++seen == n) return m;
    return nullptr;
}

// Reads two arguments starting at index at: the word open or closed, then the level. On failure it
// sets the error and leaves open and level as they were, so the caller must stop there.
bool ParseCard(const std::vector<std::string>& args, std::size_t at, bool& open, int& level, std::string& error) {
    if (args.size() <= at + 1 || (args[at] != "open" && args[at] != "closed") ||
        args[at + 1].find_first_not_of("0123456789") != std::string::npos || args[at + 1].size() > 6) {
        error = "the team card is open|closed LEVEL [DESCRIPTION]";
        return false;
    }
    open = args[at] == "open";
    level = std::stoi(args[at + 1]);
    return true;
}

// Needs a current state with a window set as well as the window manager. An exception from making
// the window becomes the line's error instead of leaving the script step.
void PopTeamInfo(std::string& error) {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    if (!companions || !UIWindowManager::Instance()) {
        error = "no current state with windows";
        return;
    }
    try {
        companions->UI.PopSub<UIWindowManager, UITeamInfo>(companions->UI.Get<UIWindowManager, UITeamInfo>());
    } catch (const std::exception& e) {
        error = std::string("the team info window cannot be made: ") + e.what();
    }
}

// Takes a snapshot of the manager as it stands, without requesting data. Null entries of the lists
// are left out, so a printed list can be shorter than the one in memory, and a missing user, team
// or member gets a default or a null rather than an error.
J Dump(TeamManager& t) {
    J out = J::object();
    const LocalUser* user = LocalUser::Current();
    out["teamId"] = user ? user->GetTeamId() : "";
    out["money"] = user ? static_cast<int>(user->Money) : 0;
    out["hearts"] = HeartManager::GetHeartCount();
    if (t.currentTeam) {
        const TeamInfo& team = *t.currentTeam;
        out["currentTeam"] = {{"id", team.Id()},           {"teamName", team.teamName()},
                              {"teamType", team.teamType()}, {"requiredLevel", team.requiredLevel()},
                              {"memberCount", team.memberCount()}, {"teamScore", team.teamScore()},
                              {"description", team.description()}};
    } else {
        out["currentTeam"] = nullptr;
    }
    out["currentMember"] = t.currentMember ? J{{"userId", t.currentMember->userId()},
                                               {"memberType", static_cast<int>(t.currentMember->memberType())}}
                                           : J();
    J members = J::array();
    for (const auto& m : t.teamMembers)
        if (m)
            members.push_back({{"userId", m->userId()}, {"userName", m->userName()},
                               {"memberType", static_cast<int>(m->memberType())}, {"userLevel", m->userLevel()},
                               {"helpTimes", m->helpTimes()}});
    out["members"] = members;
    J stream = J::array();
    for (const auto& m : t.receiveTeamMessages)
        if (m)
            stream.push_back({{"id", m->Id()}, {"messageType", static_cast<int>(m->messageType())},
                              {"userId", m->userId()}, {"content", m->content()}});
    out["stream"] = stream;
    J lives = J::array();
    for (const auto& m : t.receiveLivesMessages)
        if (m) lives.push_back({{"id", m->Id()}, {"userId", m->userId()}});
    out["lives"] = lives;
    // The sent messages are reported as counts only, unlike the received ones above, which are
    // listed entry by entry.
    out["sentTeamMessages"] = t.sendTeamMessages.size();
    out["sentPersonalMessages"] = t.sendPersonalMessages.size();
    J names = J::array();
    for (const auto& team : t.joinTeams)
        if (team) names.push_back(team->teamName());
    out["joinTeams"] = names;
    names = J::array();
    for (const auto& team : t.searchTeams)
        if (team) names.push_back(team->teamName());
    out["searchTeams"] = names;
    out["pendingMessageCount"] = t.GetPendingMessageCount();
    out["claimedJoinReward"] = t.ClaimedJoinReward();
    out["hasJoinReward"] = t.HasJoinReward();
    out["replyFailed"] = t.replyFailedMessage;
    out["states"] = {{"team", StateName(t.teamState)},
                     {"members", StateName(t.memberState)},
                     {"receiveTeamMessages", StateName(t.receiveTeamMessageState)},
                     {"sendTeamMessages", StateName(t.sendTeamMessageState)},
                     {"receivePersonalMessages", StateName(t.receivePersonalMessageState)},
                     {"sendPersonalMessages", StateName(t.sendPersonalMessageState)},
                     {"joinTeams", StateName(t.joinTeamsState)}};
    out["allDataChecked"] = t.allDataChecked;
    out["noNetwork"] = t.NoNetwork();
    return out;
}

// Starts the line's operation. Answers false when it waits for a callback, true when it is done.
bool Start(TeamManager& t, const std::string& verb, const std::vector<std::string>& a, std::string& error) {
    const std::string sub = a.empty() ? "" : a[0];
    // The label printed with the result: verb and first argument, as in "team create". Commands
    // whose first argument is a text, a number or a name build their own label below.
    const std::string command = sub.empty() ? verb : verb + " " + sub;
    if (verb == "team") {
        if (sub == "create" && a.size() >= 4) {
            bool open = false;
            int level = 0;
            // The card starts at index 2, after the word create and the name, so the description
            // begins at index 4. The name is a single argument and cannot contain a separator of
            // its own.
            if (!ParseCard(a, 2, open, level, error)) return true;
            auto info = std::make_shared<TeamInfo>();
            info->teamName(a[1]);
            info->teamType(open);
            info->requiredLevel(level);
            info->description(Join(a, 4));
            info->teamLogo(TeamConfig::InstanceOrDefault().logoHead + "0");
            // Report runs while the arguments are evaluated, before the manager's method is
            // entered. The flag is thus already in g_line if the callback answers within the call
            // itself, and the next step then finds it set.
            t.CreateTeam(info, Report(command));
            return false;
        }
        if (sub == "search" && a.size() == 2) {
            t.RefreshSearchTeams(a[1], Report(command));
            return false;
        }
        if ((sub == "join" || sub == "show") && a.size() == 2) {
            TeamInfo::Ptr team = FindTeam(t, a[1]);
            if (!team) {
                error = "no team named " + a[1] + " in the joinable or search list";
                return true;
            }
            // JoinTeam takes no team as an argument, so the choice has to be made current before
            // it is called. The show branch makes the same choice and then ends the line without
            // waiting for a callback.
            t.SetCurrentTeam(team);
            if (sub == "show") {
                PopTeamInfo(error);
                return true;
            }
            t.JoinTeam(Report(command));
            return false;
        }
        if (sub == "leave" && a.size() == 1) {
            t.LeaveTeam(Report(command));
            return false;
        }
        if (sub == "edit" && a.size() >= 3) {
            bool open = false;
            int level = 0;
            if (!ParseCard(a, 1, open, level, error)) return true;
            if (!t.currentTeam) {
                error = "there is no current team to edit";
                return true;
            }
            auto info = std::make_shared<TeamInfo>();
            // The edit starts from the current team's values in a separate TeamInfo, so fields the
            // command does not name are carried into the save. The description is replaced only
            // when the line gives one.
            info->LoadFromCloudObject(*t.currentTeam, true);
            info->teamType(open);
            info->requiredLevel(level);
            if (a.size() > 3) info->description(Join(a, 3));
            t.SaveTeamInfo(info, Report(command));
            return false;
        }
        if (sub == "reward" && a.size() == 1) {
            Print(J{{"command", command}, {"granted", t.SendJoinReward()}});
            return true;
        }
        if (sub == "dump" && a.size() == 1) {
            Print(Dump(t));
            return true;
        }
        error = "team takes create, search, join, show, leave, edit, reward or dump";
        return true;
    }
    if (verb == "chat") {
        if (a.empty()) {
            error = "chat takes a text";
            return true;
        }
        // The label is the bare verb here, because the combined one would contain the first word
        // of the chat text.
        t.SendDialogMessage(Join(a, 0), Report("chat"));
        return false;
    }
    if (verb == "lives") {
        if (sub == "request" && a.size() == 1) {
            t.SendRequestLivesMessage(Report(command));
            return false;
        }
        // A missing or malformed number leaves n at 0, which both numbered branches refuse, so
        // such a line falls through to the usage error.
        const std::size_t n = a.size() == 2 ? Position(a[1]) : 0;
        if (sub == "give" && n > 0) {
            const std::string me = t.currentMember ? t.currentMember->userId() : "";
            // Counts only requests that can still be answered: from another member, not yet helped
            // by this player and not yet full. A request that stops passing these tests drops out
            // of the numbering, so the same N can mean a different request on a later line.
            auto request = Nth(t.receiveTeamMessages, n, [&](const TeamMessage& m) {
                return m.messageType() == TeamMessageType::RequestLives && m.userId() != me && !t.HasSendLives(m) &&
                       m.GetLives() < m.GetLivesLimit();
            });
            if (!request) {
                error = "there is no open lives request " + a[1];
                return true;
            }
            t.SendGiveLivesMessage(request, Report(command));
            return false;
        }
        if (sub == "collect" && n > 0) {
            // Each received life counts, so N is simply the position among the entries that are
            // not null.
            auto life = Nth(t.receiveLivesMessages, n, [](const PersonalMessage&) { return true; });
            if (!life) {
                error = "there is no received life " + a[1];
                return true;
            }
            t.AddTeamLives(life, Report(command), true);
            return false;
        }
        error = "lives takes request, give N or collect N";
        return true;
    }
    if (verb == "gift") {
        const std::size_t n = a.size() == 2 ? Position(a[1]) : 0;
        // The N-th gift of the stream, claimed or not: a second claim is the manager's to refuse.
        auto gift = Nth(t.receiveTeamMessages, n, [](const TeamMessage& m) {
            return m.messageType() == TeamMessageType::SendBattlePassGift;
        });
        // A wrong number of arguments also ends here, as n is then 0; the message names the number
        // only when one was given.
        if (n == 0 || !gift) {
            error = "there is no gift " + (a.size() == 2 ? a[1] : std::string());
            return true;
        }
        t.SendClaimBattlePassGiftMessage(gift, Report(command));
        return false;
    }
    if (verb == "answer") {
        const std::size_t n = a.size() == 2 ? Position(a[0]) : 0;
        if (n == 0 || (a[1] != "agree" && a[1] != "disagree")) {
            error = "answer takes N agree|disagree";
            return true;
        }
        // Both the type and the content are tested, so a join message whose content is something
        // other than "Request" is skipped and does not use up a number.
        auto request = Nth(t.receiveTeamMessages, n, [](const TeamMessage& m) {
            return m.messageType() == TeamMessageType::RequestJoin && m.content() == "Request";
        });
        if (!request) {
            error = "there is no open join request " + a[0];
            return true;
        }
        if (a[1] == "agree")
            t.AgreeJoinMessage(request, Report("answer " + a[1]));
        else
            t.DisagreeJoinMessage(request, Report("answer " + a[1]));
        return false;
    }
    if (verb == "kick" || verb == "coleader") {
        // A wrong argument count is treated like an unknown name, so both cases share one error.
        TeamMember::Ptr member = a.size() == 1 ? FindMember(t, a[0]) : nullptr;
        if (!member) {
            error = verb + " takes the name of a member of the team";
            return true;
        }
        if (verb == "kick")
            t.KickOutMember(member, Report(verb));
        else
            t.SetCoLeader(member, Report(verb));
        return false;
    }
    if (verb == "waitteam") {
        int seconds = kDefaultWaitSeconds;
        if (a.size() == 1) {
            seconds = static_cast<int>(Position(a[0]));
            if (seconds == 0) {
                error = "waitteam takes a whole number of seconds above 0";
                return true;
            }
        } else if (!a.empty()) {
            error = "waitteam takes at most a number of seconds";
            return true;
        }
        // Replaces the 30 second limit that RunTeamCommand has just set, which is why the deadline
        // must be set there before Start is called.
        g_line.deadline = Steady::now() + std::chrono::seconds(seconds);
        // The count has to be noted before the request goes out. If RequestData answers within the
        // call, the counter has already moved and the line is done at once; otherwise later steps
        // compare against this value.
        g_line.eventsAtStart = g_dataEvents;
        t.RequestData();
        return g_dataEvents != g_line.eventsAtStart;
    }
    error = "not a team command";
    return true;
}

}  // namespace

bool IsTeamCommand(const std::string& verb, const std::vector<std::string>& args) {
    static const std::set<std::string> verbs = {"team", "chat", "lives", "answer", "kick", "coleader", "waitteam"};
    if (verbs.count(verb)) return true;
    // The pass's own "gift buy" belongs to the battle-pass commands; only the claim is a team one.
    if (verb == "gift") return !args.empty() && args[0] == "claim";
    // The one verb that runs without the team manager, handled first in RunTeamCommand.
    return verb == "hearts";
}

bool RunTeamCommand(const std::string& verb, const std::vector<std::string>& args, std::string& error) {
    // Resetting g_line here is what lets the next script line start from the beginning, so each
    // path that ends a line must return through finish(true).
    auto finish = [](bool done) {
        if (done) g_line = Line{};
        return done;
    };
    if (verb == "hearts") {
        const std::size_t count = args.size() == 1 ? Position(args[0]) : 0;
        // Position gives 0 for a malformed text as well, so a real zero is recognised by its text.
        // "0" is accepted, while "00" and "x" are refused.
        if (args.size() != 1 || (count == 0 && args[0] != "0")) {
            error = "hearts takes a whole number";
            return finish(true);
        }
        // AddHeart takes a difference, not a target: with 3 hearts held, "hearts 5" passes 2 and
        // "hearts 1" passes -2. The count printed below is read back afterwards.
        HeartManager::AddHeart(static_cast<int>(count) - HeartManager::GetHeartCount(), "Develop", true);
        Print(J{{"command", "hearts"}, {"hearts", HeartManager::GetHeartCount()}});
        return finish(true);
    }
    TeamManager* teams = TeamManager::Instance();
    if (!g_line.started) {
        if (!teams || !teams->isActive || !teams->initData) {
            // The first 600 unsuccessful steps only wait, and the next one fails the line.
            if (++g_line.waited <= kReadyFrames) return false;
            error = "the team manager is not active";
            return finish(true);
        }
        // The listeners go in before Start, so a data event raised while the operation starts is
        // already counted. They capture nothing and touch only the global counter.
        if (g_listening != teams) {
            g_listening = teams;
            teams->AddOnDataChecked([] { ++g_dataEvents; });
            teams->AddOnDataRequestFail([] { ++g_dataEvents; });
        }
        g_line.started = true;
        g_line.waited = 0;
        g_line.deadline = Steady::now() + std::chrono::seconds(kDefaultWaitSeconds);
        const bool done = Start(*teams, verb, args, error);
        // An error ends the line even if Start reported that it waits.
        if (done || !error.empty()) return finish(true);
        return false;
    }
    // The answer is checked before the deadline, so one that arrives by the last step still counts
    // as success even if the limit has passed in the meantime.
    const bool answered = verb == "waitteam" ? g_dataEvents != g_line.eventsAtStart
                                              : (g_line.answered && *g_line.answered);
    if (answered) return finish(true);
    if (Steady::now() > g_line.deadline) {
        error = verb + " had no answer in time";
        GameDebug::LogError(kTag, error);
        return finish(true);
    }
    return false;
}

}  // namespace devtools
