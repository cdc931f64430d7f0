/*
 * Keeps leaderboards of teams, players and countries in step with cloud tables and with the
 * player's own record. DetectActive has to turn the feature on before InitData makes the fetch
 * states; RequestData then queries the sets that are due, and a successful reply stores its rows
 * and marks the state RequestSuccess. Update finds such sets, marks them Checked and rebuilds
 * them, the own row first because the player lists have it spliced in. A rebuild puts in the live
 * row, sorts and looks up the player's position. Listeners hear of failure, of waiting and of
 * completion.
 */
#include "social/rank/RankManager.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "account/CloudLoginManager.h"
#include "cloud/CloudBucket.h"
#include "cloud/CloudQuery.h"
#include "economy/EconomyLink.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/Utf8Text.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "services/IpDetector.h"
#include "social/TeamManager.h"
#include "social/rank/RankLink.h"

namespace {

constexpr const char* kTag = "RankManager";

// The player lists a rebuild handles: the three ranged lists and the same-language list, which
// reports no rise.
enum Which { kWorld = 0, kLocal = 1, kCity = 2, kSameLanguage = 3 };

CloudBucket::Ptr Bucket(const char* name) { return CloudBucket::Create(name, BucketScope::Application); }

// The team fields the lists read and order by, kept in one place.
int TeamScore(const TeamInfo& team) { return team.teamScore(); }
std::string TeamName(const TeamInfo& team) { return team.teamName(); }
std::string TeamLogo(const TeamInfo& team) { return team.teamLogo(); }

// A team row of a reply as the lists hold it: the record reads its fields from the row's copy.
TeamInfo::Ptr ReadTeam(const CloudObject& row) {
    auto team = std::make_shared<TeamInfo>();
    team->LoadFromCloudObject(row, true);
    return team;
}

RankPlayerData::Ptr ReadPlayer(const CloudObject& row) {
    auto player = std::make_shared<RankPlayerData>();
    player->LoadFromCloudObject(row, true);
    return player;
}

// "_modified" in milliseconds; 0 for a row without it, so such rows order after dated ones.
std::int64_t Modified(const CloudObject& row) {
    return row.Has("_modified") ? row.Get<std::int64_t>("_modified") : 0;
}

// Case-sensitive and matched anywhere: "User123" and "NewUser" count, "superuser" does not.
// RefreshCurrentUserData holds back the save for such a name unless RankLink reports a changed
// one.
bool ContainsUser(const std::string& name) { return name.find("User") != std::string::npos; }

}  // namespace

// The listener exists only once InitData has run, so the same flag decides whether to remove it.
// Left registered, it would call into a destroyed manager.
RankManager::~RankManager() {
    if (initData)
        MessageCenter::RemoveListener(MessageName::ON_STAGE_NUMBER_CHANGE,
                                      MessageCenter::MessageNoParam(this, &RankManager::RefreshCurrentUserData));
}

// ---- Activity and set-up ---------------------------------------------------------------------

void RankManager::DetectActive() {
    const LocalUser* user = LocalUser::Current();
    isActive = ModuleSwitch::InstanceOrDefault().Rank.IsActive() && user &&
               user->AvailabeStage >= RankConfig::InstanceOrDefault().openLevel;
}

void RankManager::InitData() {
    // Call DetectActive first, or this returns without making anything. The second test keeps a
    // repeated call from adding the listener twice and from replacing states that running queries
    // hold by reference.
    if (!isActive || initData) return;
    initData = true;
    MessageCenter::AddListener(MessageName::ON_STAGE_NUMBER_CHANGE,
                               MessageCenter::MessageNoParam(this, &RankManager::RefreshCurrentUserData));
    const auto make = [this] {
        return std::make_unique<CloudDataState>(0, [this](DataState s) { OnDataStateChange(s); }, nullptr);
    };
    currentUserState = make();
    teamWorldRankState = make();
    teamLocalRankState = make();
    playerWorldRankState = make();
    playerLocalRankState = make();
    playerCityRankState = make();
    countryWorldRankState = make();
    countryLocalRankState = make();
    InitCountryItemConfig();
}

void RankManager::InitCountryItemConfig() {
    // A filled table is kept. After a failed load it is still empty, so a later call tries again;
    // until then AvailableCountry refuses every code and the country list comes out empty.
    if (!countryItemConfig.empty()) return;
    auto asset = GameBundleManager::GetTextAsset(kCountryAsset);
    if (!asset) {
        GameDebug::LogError("LocalizationManager", "加载国家分数配置失败！");
        return;
    }
    std::optional<CountryRankConfig> config;
    try {
        config = WFJson::FromEngineJson<CountryRankConfig>(asset->text());
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string(kCountryAsset) + " does not parse: " + e.what());
    }
    if (!config) {
        GameDebug::LogError("LocalizationManager", "转换国家分数配置失败！");
        return;
    }
    for (CountryRankItem& item : config->items) {
        const std::string& c = item.code;
        // The lookups compare against upper-case codes, so a row with "us" or "USA" could never
        // match. Skipping just that row keeps the rest of the table usable.
        const bool upper = c.size() == 2 && c[0] >= 'A' && c[0] <= 'Z' && c[1] >= 'A' && c[1] <= 'Z';
        if (!upper) {
            GameDebug::LogError(kTag, std::string(kCountryAsset) + ": the code \"" + c +
                                          "\" is not two upper-case letters; the row is skipped");
            continue;
        }
        countryItemConfig.push_back(std::move(item));
    }
}

bool RankManager::AvailableCountry(const std::string& code) {
    const std::string upper = UpperCode(code);
    for (const CountryRankItem& item : countryItemConfig)
        if (item.code == upper) return true;
    return false;
}

std::string RankManager::GetAreaCode() { return UpperCode(IpDetector::GetCountryCode()); }

// Empty both without an IP record and with a malformed code. Callers read that as country unknown:
// the local list is not queried, and the own row keeps the country it had.
std::string RankManager::IpCountryCode() {
    if (!IpDetector::UserIpData) return {};
    return UpperCode(CheckedCountryCode(IpDetector::UserIpData->CountryCode));
}

// The override from SetLocalRank counts in develop mode alone and reaches only the queries. The
// own row stores the language from LocalizationManager, so trying another language does not alter
// it.
int RankManager::RankLanguage() const {
    if (App::DevelopMode() && tempLanguage >= 0) return tempLanguage;
    return LocalizationManager::GetRankLanguage();
}

// Midnight UTC of the day that lies the given number of days back, in milliseconds since the Unix
// epoch. Example: at any hour of the third day of the epoch, days = 1 gives the start of the
// second day, 86400000. Cutting to the date keeps the bound the same all day.
double RankManager::ModifiedBound(int days) {
    const DateTime start = GlobalVars::TimeUtcNow().Date().AddDays(-static_cast<double>(days));
    return static_cast<double>((start.Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond);
}

// Switches the language the lists are asked for. Index 2 gives 22; an index outside 0 to 9, such
// as -1 or 10, gives 42. The list states are null before InitData, hence the test in the loop; the
// own row's state is left out, as its query does not depend on language.
void RankManager::SetLocalRank(int index) {
    if (!App::DevelopMode()) return;
    static constexpr int kLanguages[] = {10, 40, 22, 30, 14, 15, 41, 28, 34, 23};
    tempLanguage = index >= 0 && index < 10 ? kLanguages[index] : 42;
    for (CloudDataState* s : {teamWorldRankState.get(), teamLocalRankState.get(), playerWorldRankState.get(),
                              playerLocalRankState.get(), playerCityRankState.get(), countryWorldRankState.get(),
                              countryLocalRankState.get()})
        if (s) s->SetIgnoreInterval(true);
}

void RankManager::ClearData() {
    if (!currentUser) return;
    if (answerFromLists) {
        GameDebug::Log(kTag, "the own row is not deleted: this run answers from its lists");
        return;
    }
    currentUser->Delete(nullptr);
}

// ---- Fetches ---------------------------------------------------------------------------------

void RankManager::OnDataStateChange(DataState state) {
    if (state == DataState::RequestFail) Raise(m_onFail);
    // Taking back allDataChecked is what makes Update look at the sets again; without it a newly
    // fetched list would stay unapplied.
    if (state == DataState::Requesting) allDataChecked = false;
}

// Works on a copy, since a listener may add or remove listeners while it runs, which would
// invalidate the loop. One removed by an earlier listener is therefore still called in this round.
void RankManager::Raise(const std::vector<std::function<void()>>& listeners) {
    const auto copy = listeners;
    for (const auto& action : copy)
        if (action) action();
}

// Takes the same two steps as a query that succeeds, without touching the list. Update then finds
// RequestSuccess and rebuilds from the rows already there.
void RankManager::AnswerFromLists(CloudDataState& state) {
    state.SetState(DataState::Requesting);
    state.SetState(DataState::RequestSuccess);
}

void RankManager::RequestData() {
    if (!isActive || !initData) return;
    if (currentUserState->NeedRefresh()) RequestCurrentUser();
    if (teamWorldRankState->NeedRefresh()) RequestTeams(*teamWorldRankState, teamWorldRank, false);
    if (teamLocalRankState->NeedRefresh()) RequestTeams(*teamLocalRankState, teamLocalRank, true);
    if (playerWorldRankState->NeedRefresh()) RequestPlayers(*playerWorldRankState, playerWorldRank, kWorld);
    if (playerLocalRankState->NeedRefresh()) RequestPlayers(*playerLocalRankState, playerLocalRank, kLocal);
    // The city list has no query: asking leaves it as it is.
    playerCityRankState->NeedRefresh();
    if (countryWorldRankState->NeedRefresh()) RequestCountries();
    if (countryLocalRankState->NeedRefresh()) RequestPlayers(*countryLocalRankState, countryLocalRank, kSameLanguage);
    // If no set was due, the flag still stands from an earlier round and listeners can draw at
    // once. A request started above has cleared it through OnDataStateChange, so they are told to
    // wait and the report is left to Update.
    if (allDataChecked) {
        Raise(m_onChecked);
    } else {
        Raise(m_onRequesting);
        allDataChecked = false;
    }
}

void RankManager::RequestCurrentUser() {
    if (answerFromLists) return AnswerFromLists(*currentUserState);
    currentUserState->SetState(DataState::Requesting);
    auto bucket = Bucket(RankPlayerData::kBucketName);
    const CloudQuery query(CloudClause::Equals("userId", CloudLoginManager::Account()));
    // The reply may come after the manager is gone. m_alive ends with it, so the expired test must
    // stand before the first use of this or of a captured reference; the other queries do the
    // same.
    std::weak_ptr<int> alive = m_alive;
    bucket->Query(&query, [this, alive](const std::optional<CloudBucket::Records>& rows, const CloudRequestState& state) {
        if (alive.expired()) return;
        if (state.Result != CloudRequestResult::Success || !rows) {
            currentUserState->SetState(DataState::RequestFail);
            return;
        }
        currentUserState->SetState(DataState::RequestSuccess);
        if (rows->empty()) {
            currentUser = nullptr;
            return;
        }
        currentUser = ReadPlayer(*rows->front());
        // Duplicate rows of the same player go; only the first is kept.
        for (std::size_t i = 1; i < rows->size(); ++i) (*rows)[i]->Delete(nullptr);
        // With DevUser at 1 the kept row is deleted from the cloud too, while currentUser stays in
        // memory for the lists. RefreshCurrentUserData does not save under this flag, so it does
        // not put the row back.
        const LocalUser* user = LocalUser::Current();
        if (user && user->DevUser == 1) (*rows)[0]->Delete(nullptr);
    });
}

// The reply holds set and list by reference, so pass members of the manager, never locals: the
// alive test vouches for members alone.
void RankManager::RequestTeams(CloudDataState& set, std::vector<TeamInfo::Ptr>& list, bool local) {
    if (answerFromLists) return AnswerFromLists(set);
    set.SetState(DataState::Requesting);
    const RankConfig& config = RankConfig::InstanceOrDefault();
    CloudQuery query = local ? CloudQuery(CloudClause::Equals("language", static_cast<std::int32_t>(RankLanguage())))
                             : CloudQuery();
    query.SortByDesc("teamScore");
    // A capacity of 0 or less still asks for one row. The sort by score makes the limit cut off
    // the weakest teams rather than arbitrary ones.
    query.SetLimit(std::max(1, local ? config.teamLocalRankCapacity : config.teamWorldRankCapacity));
    std::weak_ptr<int> alive = m_alive;
    Bucket("TeamDataTable")
        ->Query(&query, [alive, &set, &list](const std::optional<CloudBucket::Records>& rows, const CloudRequestState& state) {
            if (alive.expired()) return;
            if (state.Result != CloudRequestResult::Success || !rows) {
                set.SetState(DataState::RequestFail);
                return;
            }
            set.SetState(DataState::RequestSuccess);
            // The old rows stay until a reply succeeds, so a failed request leaves the last list
            // in place.
            list.clear();
            for (const auto& row : *rows) list.push_back(ReadTeam(*row));
        });
}

// Here which decides the filter, the sort key and the limit. A value other than kWorld or kLocal
// gets the same-language query, so kCity must not be passed.
void RankManager::RequestPlayers(CloudDataState& set, std::vector<RankPlayerData::Ptr>& list, int which) {
    const RankConfig& config = RankConfig::InstanceOrDefault();
    const int released = GlobalVars::CurrentStageToRoomConfig.MaxStageCount;
    std::optional<CloudQuery> query;
    if (which == kWorld) {
        if (config.rankModifiedDay < 1) {
            query.emplace();
        } else {
            query.emplace(CloudClause::And(std::vector<CloudClausePtr>{
                CloudClause::GreaterThan("_modified", ModifiedBound(config.rankModifiedDay)),
                CloudClause::LessThanOrEqual("userLevel", static_cast<std::int32_t>(released))}));
        }
        query->SortByDesc("userLevel");
        query->SetLimit(std::max(1, config.playerWorldRankCapacity));
    } else if (which == kLocal) {
        const std::string code = IpCountryCode();
        if (code.empty()) {
            // Without an IP record there is nothing to ask for; the set waits for the next
            // request, by which the lookup may have answered.
            set.SetState(DataState::Requesting);
            set.ResetState();
            return;
        }
        query.emplace(CloudClause::And(std::vector<CloudClausePtr>{
            CloudClause::Equals("countryCode", code),
            CloudClause::LessThanOrEqual("userLevel", static_cast<std::int32_t>(released))}));
        // Points decide which rows make the cut, but RebuildPlayers then orders the local list by
        // level. Rows of level 10 with 90 points and level 50 with 80 points arrive in that order,
        // and the level 50 row ends up first.
        query->SortByDesc("achievementPoint");
        query->SetLimit(std::max(1, config.playerLocalRankCapacity));
    } else {
        query.emplace(CloudClause::And(std::vector<CloudClausePtr>{
            CloudClause::Equals("language", static_cast<std::int32_t>(RankLanguage())),
            CloudClause::LessThanOrEqual("userLevel", static_cast<std::int32_t>(released))}));
        query->SortByDesc("achievementPoint");
        query->SetLimit(std::max(1, config.countryLocalRankCapacity));
    }
    if (answerFromLists) return AnswerFromLists(set);
    set.SetState(DataState::Requesting);
    std::weak_ptr<int> alive = m_alive;
    Bucket(RankPlayerData::kBucketName)
        ->Query(&*query, [alive, &set, &list](const std::optional<CloudBucket::Records>& rows, const CloudRequestState& state) {
            if (alive.expired()) return;
            if (state.Result != CloudRequestResult::Success || !rows) {
                set.SetState(DataState::RequestFail);
                return;
            }
            set.SetState(DataState::RequestSuccess);
            list.clear();
            for (const auto& row : *rows) list.push_back(ReadPlayer(*row));
        });
}

void RankManager::RequestCountries() {
    if (answerFromLists) return AnswerFromLists(*countryWorldRankState);
    countryWorldRankState->SetState(DataState::Requesting);
    CloudQuery query;
    query.SortByDesc("point");
    std::weak_ptr<int> alive = m_alive;
    Bucket(CountryCloudObj::kBucketName)
        ->Query(&query, [this, alive](const std::optional<CloudBucket::Records>& rows, const CloudRequestState& state) {
            if (alive.expired()) return;
            if (state.Result != CloudRequestResult::Success || !rows) {
                countryWorldRankState->SetState(DataState::RequestFail);
                return;
            }
            countryWorldRankState->SetState(DataState::RequestSuccess);
            // Kept apart from countryWorldRank, so that a rebuild can start again from the
            // configured points and does not add the same cloud points twice.
            remoteCountryRank.clear();
            for (const auto& row : *rows)
                remoteCountryRank.emplace_back(row->Get<std::string>("code"), row->Get<int>("point"));
        });
}

// ---- Applying --------------------------------------------------------------------------------

void RankManager::Update() {
    if (!isActive || !initData || allDataChecked) return;
    // The own row must be Checked before a list is applied, as the player lists take in
    // currentUser. While its fetch runs, or after it failed, replies to the other queries wait in
    // RequestSuccess.
    if (currentUserState->GetState() == DataState::RequestSuccess) CheckCurrentUserData();
    if (currentUserState->GetState() != DataState::Checked) return;
    const std::pair<CloudDataState*, void (RankManager::*)()> lists[] = {
        {teamWorldRankState.get(), &RankManager::CheckTeamWorldRank},
        {teamLocalRankState.get(), &RankManager::CheckTeamLocalRank},
        {playerWorldRankState.get(), &RankManager::CheckPlayerWorldRank},
        {playerLocalRankState.get(), &RankManager::CheckPlayerLocalRank},
        {playerCityRankState.get(), &RankManager::CheckPlayerCityRank},
        {countryWorldRankState.get(), &RankManager::CheckCountryWorldRank},
        {countryLocalRankState.get(), &RankManager::CheckCountryLocalRank},
    };
    bool all = true;
    // A check marks its state Checked before it returns, so the second line already sees the
    // result. A set still being fetched or failed keeps all false but does not hold back the
    // others.
    for (const auto& [set, check] : lists) {
        if (set->GetState() == DataState::RequestSuccess) (this->*check)();
        all = all && set->GetState() == DataState::Checked;
    }
    if (all) {
        // Set before the listeners run: one of them may call RequestData, and the flag a new
        // request clears must not be set again afterwards.
        allDataChecked = true;
        Raise(m_onChecked);
    }
}

// Checked comes first because RefreshCurrentUserData saves only in that state. In the other order
// this pass would write the changed fields without saving, and the next would find no difference
// left to save.
void RankManager::CheckCurrentUserData() {
    currentUserState->SetState(DataState::Checked);
    RefreshCurrentUserData();
}
void RankManager::CheckTeamWorldRank() {
    teamWorldRankState->SetState(DataState::Checked);
    RefreshTeamWorldRank();
}
void RankManager::CheckTeamLocalRank() {
    teamLocalRankState->SetState(DataState::Checked);
    RefreshTeamLocalRank();
}
void RankManager::CheckPlayerWorldRank() {
    playerWorldRankState->SetState(DataState::Checked);
    RefreshPlayerWorldRank();
}
void RankManager::CheckPlayerLocalRank() {
    playerLocalRankState->SetState(DataState::Checked);
    RefreshPlayerLocalRank();
}
void RankManager::CheckPlayerCityRank() {
    playerCityRankState->SetState(DataState::Checked);
    RefreshPlayerCityRank();
}
void RankManager::CheckCountryWorldRank() {
    countryWorldRankState->SetState(DataState::Checked);
    RefreshCountryWorldRank();
}
void RankManager::CheckCountryLocalRank() {
    countryLocalRankState->SetState(DataState::Checked);
    RefreshCountryLocalRank();
}

void RankManager::RefreshRank() {
    if (!isActive) return;
    RefreshCurrentUserData();
    RefreshTeamWorldRank();
    RefreshTeamLocalRank();
    RefreshPlayerWorldRank();
    RefreshPlayerLocalRank();
    RefreshPlayerCityRank();
    RefreshCountryWorldRank();
    RefreshCountryLocalRank();
}

// ---- The own row -----------------------------------------------------------------------------

void RankManager::RefreshCurrentUserData() {
    // Copies the player's data into the own row and notes whether a field differed. Only a
    // difference leads to the two rebuilds and, past further tests, to a save, so a stage event
    // that changes nothing costs no cloud write. A missing row is created and filled by the same
    // comparisons.
    const LocalUser* user = LocalUser::Current();
    if (!user) return;
    if (!currentUser) currentUser = Bucket(RankPlayerData::kBucketName)->CreateNewObj<RankPlayerData>();
    RankPlayerData& row = *currentUser;
    bool changed = false;
    const auto text = [&changed](std::string current, const std::string& source, auto write) {
        if (current != source) {
            write(source);
            changed = true;
        }
    };
    const auto number = [&changed](int current, int source, auto write) {
        if (current != source) {
            write(source);
            changed = true;
        }
    };
    text(row.userId(), CloudLoginManager::Account(), [&row](const std::string& v) { row.userId(v); });
    text(row.userName(), user->NickName, [&row](const std::string& v) { row.userName(v); });
    text(row.userHead(), user->HeadUrl, [&row](const std::string& v) { row.userHead(v); });
    text(row.headFrame(), user->HeadFrame, [&row](const std::string& v) { row.headFrame(v); });
    number(row.userLevel(), user->AvailabeStage, [&row](int v) { row.userLevel(v); });
    number(row.language(), LocalizationManager::GetRankLanguage(), [&row](int v) { row.language(v); });
    const bool ticket = EconomyLink::IsPaidPassUser();
    if (row.hasTicket() != ticket) {
        row.hasTicket(ticket);
        changed = true;
    }
    text(row.teamId(), user->teamId, [&row](const std::string& v) { row.teamId(v); });
    number(row.achievementPoint(), user->AchievementPoint, [&row](int v) { row.achievementPoint(v); });
    const std::string code = IpCountryCode();
    if (!code.empty()) {
        text(row.countryCode(), code, [&row](const std::string& v) { row.countryCode(v); });
        // The region rides along with the next save but is no reason for one.
        const std::string& region = IpDetector::UserIpData->RegionName;
        if (row.region() != region) row.region(region);
    }
    const TeamManager* teams = TeamManager::Instance();
    const TeamInfo* team = teams && teams->currentTeam ? teams->currentTeam.get() : nullptr;
    // The loaded team counts only when its id equals the teamId written above, so that step has to
    // come first. For a player who has left, with teamId empty and the old team still loaded, name
    // and logo become empty.
    const bool own = team && team->Id() == row.teamId();
    const std::string teamName = own ? TeamName(*team) : std::string();
    const std::string teamLogo = own ? TeamLogo(*team) : std::string();
    text(row.teamName(), teamName, [&row](const std::string& v) { row.teamName(v); });
    text(row.teamLogo(), teamLogo, [&row](const std::string& v) { row.teamLogo(v); });
    if (team) {
        if (LocalUser::teamName() != teamName) LocalUser::teamName(teamName);
        if (LocalUser::teamLogo() != teamLogo) LocalUser::teamLogo(teamLogo);
    }
    if (!changed) return;
    RefreshPlayerLocalRank();
    RefreshPlayerWorldRank();

    // "User123" passes only when RankLink reports a changed name, "Fox" passes at once, and a
    // blank name never does.
    const bool named = !utf8::IsBlank(user->NickName) && (RankLink::NameChanged() || !ContainsUser(user->NickName));
    // Until the own-row query has been applied, the cloud may hold a row that this one would
    // duplicate, so nothing is saved. The pointer is tested because RefreshRank can lead here
    // before InitData has made the states.
    const bool known = currentUserState && currentUserState->GetState() == DataState::Checked;
    if (user->AchievementPoint == 0 || !named || !known || user->DevUser == 1) return;
    ++m_saves;
    if (answerFromLists) {
        GameDebug::Log(kTag, "the own row is not saved: this run answers from its lists");
        return;
    }
    currentUser->Save(nullptr);
}

// ---- List rebuilds ---------------------------------------------------------------------------

void RankManager::RebuildPlayers(std::vector<RankPlayerData::Ptr>& list, int& order, int capacity, int which) {
    const int remembered = order;
    const RankConfig& config = RankConfig::InstanceOrDefault();
    std::erase(list, nullptr);
    // A list with too few rows is hidden completely: with a limitCapacity of 10, nine fetched rows
    // give an empty list and no position. The count is taken before the own row is added.
    if (static_cast<int>(list.size()) < config.limitCapacity) {
        list.clear();
        order = -1;
        return;
    }
    order = -1;
    // The city list knows the player by the server's user id, the others by the account name.
    std::string me;
    if (which == kCity) {
        if (const CloudLoginManager* login = CloudLoginManager::Instance()) me = login->CurrentUser().UserId().value_or("");
    } else {
        me = CloudLoginManager::Account();
    }
    if (currentUser) {
        const auto isMe = [&me](const RankPlayerData::Ptr& row) { return row->userId() == me; };
        // A fetched copy of the player gives way to the live row, so the list also shows changes
        // not yet saved and gains no second entry.
        auto found = std::find_if(list.begin(), list.end(), isMe);
        if (found != list.end()) {
            *found = currentUser;
        } else if (static_cast<int>(list.size()) < capacity) {
            list.push_back(currentUser);
        } else if (!list.empty()) {
            // A full list takes the player in only at the cost of its last row, and the rule
            // differs by list. Against a last row of level 120, an own level of 120 enters the
            // world and local lists but not the city list; the same-language list asks for
            // strictly more points and ignores level.
            const RankPlayerData& last = *list.back();
            bool passes = false;
            if (which == kSameLanguage) passes = last.achievementPoint() < currentUser->achievementPoint();
            else if (which == kCity) passes = currentUser->userLevel() > last.userLevel();
            else passes = currentUser->userLevel() >= last.userLevel();
            if (passes) list.back() = currentUser;
        }
    }
    // Each key is read once per row: the rows hold their fields as JSON.
    struct Key {
        int level;
        int points;
        std::int64_t modified;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        RankPlayerData& row = *list[i];
        int points = row.achievementPoint();
        // World rows without points get one per 20 levels, rounded down: level 45 gives 2, level
        // 19 stays at 0. The value goes into the row itself, so readers of the list see it as
        // well.
        if (which == kWorld && points == 0) {
            points = row.userLevel() / 20;
            row.achievementPoint(points);
        }
        keys.push_back({row.userLevel(), points, which == kSameLanguage ? Modified(row) : 0, i});
    }
    if (which == kSameLanguage) {
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.points != b.points) return a.points > b.points;
            return a.modified > b.modified;
        });
    } else {
        // Level first, then points. Being stable, the sort leaves full ties in the order they came
        // in, so an own row just appended stands behind its equals.
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.level != b.level) return a.level > b.level;
            return a.points > b.points;
        });
    }
    std::vector<RankPlayerData::Ptr> ordered;
    ordered.reserve(list.size());
    // Each index occurs once among the keys, so no moved-out pointer is read again.
    for (const Key& k : keys) ordered.push_back(std::move(list[k.index]));
    list = std::move(ordered);
    if (currentUser) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->userId() == me) {
                order = static_cast<int>(i);
                break;
            }
        }
    }
    // A smaller index is a better place: 12 to 9 is reported, 9 to 12 is not. Entering the list
    // from outside is no rise either, as remembered is then -1.
    if (which != kSameLanguage && remembered >= 0 && order >= 0 && order < remembered)
        RankLink::ReportRise(remembered, order, which);
}

void RankManager::RebuildTeams(std::vector<TeamInfo::Ptr>& list, int& order, int capacity) {
    const RankConfig& config = RankConfig::InstanceOrDefault();
    std::erase(list, nullptr);
    if (static_cast<int>(list.size()) < config.limitCapacity) {
        list.clear();
        order = -1;
        return;
    }
    order = -1;
    const LocalUser* user = LocalUser::Current();
    const std::string teamId = user ? user->teamId : std::string();
    const TeamManager* teams = TeamManager::Instance();
    const TeamInfo::Ptr own = !utf8::IsBlank(teamId) && teams ? teams->currentTeam : nullptr;
    if (own) {
        auto found = std::find_if(list.begin(), list.end(), [&teamId](const TeamInfo::Ptr& t) { return t->Id() == teamId; });
        // While there is room, the own team joins even with the lowest score, and the sort below
        // places it. In a full list it needs a strictly higher score than the last entry: against
        // 500, 501 gets in and 500 does not. The last entry is the weakest because the query and
        // earlier rebuilds sort by score.
        if (found != list.end()) {
            *found = own;
        } else if (static_cast<int>(list.size()) < capacity) {
            list.push_back(own);
        } else if (!list.empty() && TeamScore(*list.back()) < TeamScore(*own)) {
            list.back() = own;
        }
    }
    // Equal scores put the later modified team first; a row without a date counts as 0 and falls
    // behind the dated ones.
    std::sort(list.begin(), list.end(), [](const TeamInfo::Ptr& a, const TeamInfo::Ptr& b) {
        const int sa = TeamScore(*a), sb = TeamScore(*b);
        if (sa != sb) return sa > sb;
        return Modified(*a) > Modified(*b);
    });
    // Without a team id, order stays -1, and a row whose own id is blank is not taken for the
    // player's team.
    if (utf8::IsBlank(teamId)) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->Id() == teamId) {
            order = static_cast<int>(i);
            break;
        }
    }
}

void RankManager::RefreshTeamWorldRank() {
    RebuildTeams(teamWorldRank, teamWorldOrder, RankConfig::InstanceOrDefault().teamWorldRankCapacity);
}
void RankManager::RefreshTeamLocalRank() {
    RebuildTeams(teamLocalRank, teamLocalOrder, RankConfig::InstanceOrDefault().teamLocalRankCapacity);
}
void RankManager::RefreshPlayerWorldRank() {
    RebuildPlayers(playerWorldRank, playerWorldOrder, RankConfig::InstanceOrDefault().playerWorldRankCapacity, kWorld);
}
void RankManager::RefreshPlayerLocalRank() {
    RebuildPlayers(playerLocalRank, playerLocalOrder, RankConfig::InstanceOrDefault().playerLocalRankCapacity, kLocal);
}
void RankManager::RefreshPlayerCityRank() {
    RebuildPlayers(playerCityRank, playerCityOrder, RankConfig::InstanceOrDefault().playerCityRankCapacity, kCity);
}
void RankManager::RefreshCountryLocalRank() {
    RebuildPlayers(countryLocalRank, countryLocalOrder, RankConfig::InstanceOrDefault().countryLocalRankCapacity,
                   kSameLanguage);
}

void RankManager::RefreshCountryWorldRank() {
    const std::string code = IpCountryCode();
    countryWorldOrder = -1;
    if (!code.empty()) {
        for (std::size_t i = 0; i < countryWorldRank.size(); ++i) {
            if (countryWorldRank[i].code == code) {
                countryWorldOrder = static_cast<int>(i);
                break;
            }
        }
    }
    // Rebuilt from nothing each time. Example for the own country: 1000 configured, 5 waiting, 3
    // uploaded in this run and 200 from the cloud show 1208. A country absent from the
    // configuration does not appear, even with cloud points.
    countryWorldRank.clear();
    for (const CountryRankItem& row : countryItemConfig) {
        CountryRankItem shown(row.code, row.point);
        if (!code.empty() && row.code == code) {
            const long long pending =
                static_cast<long long>(shown.point) + RankLink::WaitToAddPoint() + RankLink::TmpWaitToAddPoint();
            shown.point = static_cast<int>(std::clamp<long long>(pending, INT_MIN, INT_MAX));
        }
        // The loop runs on after a match, so several cloud rows of one code are added up, each sum
        // clamped to the int range.
        for (const CountryRankItem& remote : remoteCountryRank) {
            if (remote.code != row.code) continue;
            const long long sum = static_cast<long long>(shown.point) + remote.point;
            shown.point = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        }
        countryWorldRank.push_back(std::move(shown));
    }
    // Equal totals may come out in either order, so nothing should rely on their sequence.
    std::sort(countryWorldRank.begin(), countryWorldRank.end(),
              [](const CountryRankItem& a, const CountryRankItem& b) { return a.point > b.point; });
}
