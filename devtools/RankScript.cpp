/*
 * Runs the script's rank command on the shared leaderboard manager: refresh asks for new data, and
 * dump prints what the manager holds as one line of JSON. Refresh returns without looking at the
 * outcome, so a script learns how the requests stand from the states in a later dump.
 */
#include "devtools/RankScript.h"

#include <cstdio>

#include "engine/json/Json.h"
#include "social/TeamManager.h"

namespace devtools {

namespace {

// A missing state gives "none" in lower case, which a reader of the dump can tell from the state
// "None". The final return covers a value outside the listed cases.
const char* StateName(const CloudDataState* s) {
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

// Null entries are skipped, so the array can be shorter than the list, and an index in it is not
// always the index in the manager's list.
engine::OrderedJson Players(const std::vector<RankPlayerData::Ptr>& list) {
    engine::OrderedJson out = engine::OrderedJson::array();
    for (const auto& p : list) {
        if (!p) continue;
        out.push_back({{"userId", p->userId()}, {"userName", p->userName()}, {"userLevel", p->userLevel()},
                       {"achievementPoint", p->achievementPoint()}, {"countryCode", p->countryCode()}});
    }
    return out;
}

engine::OrderedJson Teams(const std::vector<TeamInfo::Ptr>& list) {
    engine::OrderedJson out = engine::OrderedJson::array();
    for (const auto& t : list) {
        if (!t) continue;
        out.push_back({{"id", t->Id()}, {"teamName", t->teamName()}, {"teamScore", t->teamScore()}});
    }
    return out;
}

// The items are held by value, so there is no null to skip and each one gives an entry.
engine::OrderedJson Countries(const std::vector<CountryRankItem>& list) {
    engine::OrderedJson out = engine::OrderedJson::array();
    for (const auto& c : list) out.push_back({{"code", c.code}, {"point", c.point}});
    return out;
}

}  // namespace

bool RunRankCommand(const std::vector<std::string>& args, std::string& error) {
    RankManager* ranks = RankManager::Instance();
    // The arguments are tested before the manager, so a wrong command gets the usage error even
    // when there is no manager. `error` is written only where false is returned.
    if (args.size() != 1 || (args[0] != "refresh" && args[0] != "dump")) {
        error = "rank takes refresh or dump";
        return false;
    }
    if (!ranks) {
        error = "there is no leaderboard manager";
        return false;
    }
    RankManager& r = *ranks;
    if (args[0] == "refresh") {
        r.RequestData();
        r.RefreshRank();
        return true;
    }
    engine::OrderedJson out = engine::OrderedJson::object();
    out["isActive"] = r.isActive;
    // A list of one reuses the player format. Taking element 0 is sound because the user was just
    // found non-null and so is not skipped; with no user the value is a default one.
    out["currentUser"] = r.currentUser ? Players({r.currentUser})[0] : engine::OrderedJson();
    out["teamWorldRank"] = Teams(r.teamWorldRank);
    out["teamLocalRank"] = Teams(r.teamLocalRank);
    out["playerWorldRank"] = Players(r.playerWorldRank);
    out["playerLocalRank"] = Players(r.playerLocalRank);
    out["playerCityRank"] = Players(r.playerCityRank);
    out["countryWorldRank"] = Countries(r.countryWorldRank);
    // This list holds players, unlike the world list above it, which holds country codes with
    // points.
    out["countryLocalRank"] = Players(r.countryLocalRank);
    out["orders"] = {{"teamWorld", r.teamWorldOrder},     {"teamLocal", r.teamLocalOrder},
                     {"playerWorld", r.playerWorldOrder}, {"playerLocal", r.playerLocalOrder},
                     {"playerCity", r.playerCityOrder},   {"countryWorld", r.countryWorldOrder},
                     {"countryLocal", r.countryLocalOrder}};
    out["states"] = {{"currentUser", StateName(r.currentUserState.get())},
                     {"teamWorld", StateName(r.teamWorldRankState.get())},
                     {"teamLocal", StateName(r.teamLocalRankState.get())},
                     {"playerWorld", StateName(r.playerWorldRankState.get())},
                     {"playerLocal", StateName(r.playerLocalRankState.get())},
                     {"playerCity", StateName(r.playerCityRankState.get())},
                     {"countryWorld", StateName(r.countryWorldRankState.get())},
                     {"countryLocal", StateName(r.countryLocalRankState.get())}};
    out["allDataChecked"] = r.allDataChecked;
    std::printf("%s\n", out.dump().c_str());
    // Flushed at once, so a program reading the output through a pipe gets the line now and not
    // when the buffer fills.
    std::fflush(stdout);
    return true;
}

}  // namespace devtools
