/*
 * Keeps the player's team, its members and its messages in step with the cloud, and carries out
 * creating, joining, leaving and managing a team. RequestData starts the fetches that are due; a
 * reply fills its list and moves its CloudDataState to RequestSuccess, and Update later runs the
 * matching check, which corrects the rows and ends in Checked. The order matters: members wait for
 * the team, and received team messages wait for the members and both sent sets. A join uses the
 * same path, with JoinTeam starting three fetches and Update calling ProcessJoinTeam once they are
 * Checked. currentTeam, currentMember and teamMembers are shared by nearly all of these steps,
 * while the team id itself lives in LocalUser. DetectActive has to come before InitData, which
 * does nothing while the feature is inactive.
 */
#include "social/teams/TeamManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>

#include "account/CloudLoginManager.h"
#include "cloud/CloudBucket.h"
#include "cloud/CloudObject.h"
#include "economy/GameRewardManager.h"
#include "engine/core/Random.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/FilterWord.h"
#include "framework/tools/text/StringHelper.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindowManager.h"
#include "services/GA.h"
#include "social/teams/TeamLink.h"

namespace {

constexpr const char* kTag = "TeamManager";

// An empty string is blank too, since all_of over no characters is true; HasTeamId relies on that
// for a player without a team. The unsigned char parameter matters because isspace is undefined
// for negative values, which UTF-8 bytes can be in a plain char.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Length in UTF-16 units, as the name rule counts characters.
std::size_t Utf16Length(const std::string& s) {
    std::size_t units = 0;
    for (unsigned char c : s) {
        // Continuation bytes (10xxxxxx) are skipped, so each code point counts once, at its lead
        // byte.
        if ((c & 0xC0) == 0x80) continue;
        // A lead byte from 0xF0 up starts a four-byte sequence, a code point above U+FFFF, which
        // takes a surrogate pair in UTF-16. The bytes C3 A9 give 1 and F0 9F 98 80 give 2, so one
        // emoji and one letter reach the three units CreateTeam asks for.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Without a filter instance every text is accepted.
bool Clean(const std::string& text) {
    const FilterWord* filter = FilterWord::Instance();
    // IsIllegal answers true for a clean text.
    return !filter || filter->IsIllegal(text);
}

// An empty callback is allowed, which is why saves nobody waits for can pass nullptr.
void Answer(const TeamManager::Callback& onComplete, TeamResult result) {
    if (onComplete) onComplete(result);
}

// Highest level first, with a null entry counted as level 0. The sort is stable, so members of
// equal level keep their order; CheckMembers uses the position in this list to decide who is over
// the team's capacity.
void SortByLevel(std::vector<TeamMember::Ptr>& members) {
    std::stable_sort(members.begin(), members.end(), [](const TeamMember::Ptr& a, const TeamMember::Ptr& b) {
        return (a ? a->userLevel() : 0) > (b ? b->userLevel() : 0);
    });
}

// Query replies hold plain CloudObject rows; this loads one into a new record of the wanted type,
// so that the typed properties can be used on it.
template <class T>
std::shared_ptr<T> CopyOf(const CloudObject& row) {
    auto record = std::make_shared<T>();
    record->LoadFromCloudObject(row, true);
    return record;
}

}  // namespace

// ---- Construction ----------------------------------------------------------------------------

TeamManager::TeamManager() {
    // Shared by all instances, so the first manager gets serial 1 and the next one 2.
    static std::uint64_t made = 0;
    m_serial = ++made;
    dialogMessageSendInterval = 10;
    // Builds the states already here, because RequestData reads them through their pointers as
    // soon as isActive is set, whether or not InitData has run.
    InitDataState();
}

// Removal names the same owner, message and handler names as InitData did, with empty bodies
// because a lambda cannot be compared. The strings in both places must therefore stay equal. A
// manager that never registered has nothing to remove.
TeamManager::~TeamManager() {
    if (!m_listening) return;
    MessageCenter::RemoveListener("ON_NAME_CHANGE", MessageCenter::MessageNoParam(this, "SyncMemberName", [] {}));
    MessageCenter::RemoveListener("ON_STAGE_NUMBER_CHANGE", MessageCenter::MessageNoParam(this, "OnStageChange", [] {}));
    MessageCenter::RemoveListener("ON_BUY_BATTLE_PASS", MessageCenter::MessageNoParam(this, "SendBattlePassGift", [] {}));
}

std::string TeamManager::Account() { return CloudLoginManager::Account(); }

std::string TeamManager::TeamId() const {
    const LocalUser* user = LocalUser::Current();
    return user ? user->teamId : std::string();
}

bool TeamManager::HasTeamId() const { return !Blank(TeamId()); }

// The member row must be the player's own and belong to the loaded team, because currentTeam can
// also be a team the player is only looking at. A true answer also proves that currentMember and
// currentTeam are set, and the callers dereference both right after it.
bool TeamManager::CanManage() const {
    return currentMember && currentMember->userId() == Account() && currentTeam && currentMember->teamId() == currentTeam->Id() &&
           currentMember->memberType() != MemberType::Member;
}

void TeamManager::Raise(const std::vector<std::function<void()>>& list) {
    // Iterating over a copy lets a listener add another one while it runs; growing the original
    // vector would invalidate the loop's iterators. A listener added this way is first called at
    // the next raise.
    const auto copy = list;
    for (const auto& action : copy)
        if (action) action();
}

// The pointers are borrowed: InitDataState replaces the objects behind them, so a result must not
// be kept across that call. Update sets allDataChecked only when every state in this list is
// Checked, so a state added here also needs a path to Checked.
std::vector<CloudDataState*> TeamManager::DataStates() const {
    return {teamState.get(),           memberState.get(),
            receiveTeamMessageState.get(), receivePersonalMessageState.get(),
            sendTeamMessageState.get(), sendPersonalMessageState.get(),
            joinTeamsState.get()};
}

// Replaces all seven states with new ones, so whatever a set had reached before is forgotten. It
// runs in the constructor and once more in InitData.
void TeamManager::InitDataState() {
    const auto change = [this](RequestState s) { OnDataStateChange(s); };
    const auto inTeam = [this] { return HasTeamId(); };
    teamState = std::make_unique<CloudDataState>(0, change, inTeam);
    memberState = std::make_unique<CloudDataState>(300, change, inTeam);
    receiveTeamMessageState = std::make_unique<CloudDataState>(180, change, inTeam);
    // The condition reads the very state being built. It goes through this at the time of the
    // call, so it sees the new object once the assignment is done. For a player in a team it turns
    // false when the set is Checked; for one without a team it stays true.
    sendTeamMessageState = std::make_unique<CloudDataState>(300, change, [this] {
        return !HasTeamId() || sendTeamMessageState->GetState() != RequestState::Checked;
    });
    receivePersonalMessageState = std::make_unique<CloudDataState>(300, change, nullptr);
    sendPersonalMessageState = std::make_unique<CloudDataState>(0, change, nullptr);
    joinTeamsState = std::make_unique<CloudDataState>(0, change, nullptr);
    // New states know nothing of the setting, so it is applied again after each rebuild.
    for (CloudDataState* s : DataStates()) s->SetIgnoreInterval(ignoreRefreshInterval);
}

// ---- Activation ------------------------------------------------------------------------------

void TeamManager::DetectActive() {
    // A develop fixture sets the activity itself, with the lists it stands for.
    if (m_local) return;
    // Without a user the stage counts as 0. A stage equal to teamOpenLevel is enough, provided the
    // module switch is on too.
    const LocalUser* user = LocalUser::Current();
    const int stage = user ? user->AvailabeStage : 0;
    isActive = stage >= TeamConfig::InstanceOrDefault().teamOpenLevel && ModuleSwitch::InstanceOrDefault().Team.IsActive();
}

void TeamManager::RefreshLastSunday() {
    const DateTime today = GlobalVars::ServerTime().Date();
    // With Sunday counted as 0, a Wednesday (3) goes back three days and a Sunday stays on its own
    // midnight. CheckMembers uses this as the start of the week when it judges activity.
    lastSunday = today.AddDays(-static_cast<int>(today.DayOfWeek()));
}

void TeamManager::InitData() {
    // An inactive call returns before the flag is set, so InitData can be called again after the
    // player reaches the opening stage and then does its work once.
    if (!isActive || initData) return;
    initData = true;
    InitDataState();
    RefreshLastSunday();
    hasResetHelps = DB::GetInt(kHasResetHelps, 0) == 1;
    claimedJoinReward = DB::GetInt(kClaimedJoinReward, 0) == 1;
    hasJoinReward = DB::GetInt(kHasJoinReward, 0) == 1;
    const LocalUser* user = LocalUser::Current();
    // The starting point for later stage differences; OnStageChange adds only what the player
    // gained after it to the team score.
    changedStage = user ? user->AvailabeStage : 0;
    // Keeps the three handlers from being registered twice and tells the destructor that there is
    // something to remove.
    if (!m_listening) {
        m_listening = true;
        MessageCenter::AddListener("ON_NAME_CHANGE", MessageCenter::MessageNoParam(this, "SyncMemberName", [this] { SyncMemberName(); }));
        MessageCenter::AddListener("ON_STAGE_NUMBER_CHANGE",
                                   MessageCenter::MessageNoParam(this, "OnStageChange", [this] { OnStageChange(); }));
        MessageCenter::AddListener("ON_BUY_BATTLE_PASS",
                                   MessageCenter::MessageNoParam(this, "SendBattlePassGift", [this] { SendBattlePassGift(); }));
    }
    LoadReplyFailedMessage();
    DeletePendingTeam();
}

// The member and the stored value are written together, as in the two setters below, so the flag
// InitData reads back in the next run matches what this run acted on.
void TeamManager::HasResetHelps(bool value) {
    hasResetHelps = value;
    DB::SetInt(kHasResetHelps, value ? 1 : 0);
}
void TeamManager::ClaimedJoinReward(bool value) {
    claimedJoinReward = value;
    DB::SetInt(kClaimedJoinReward, value ? 1 : 0);
}
void TeamManager::HasJoinReward(bool value) {
    hasJoinReward = value;
    DB::SetInt(kHasJoinReward, value ? 1 : 0);
}

bool TeamManager::NoNetwork() const {
    // When the override holds a value, that value wins in both directions: false reports a network
    // even if the device has none.
    if (noNetwork) return *noNetwork;
    if (App::Net() == App::NetState::None) return true;
    const CloudLoginManager* login = CloudLoginManager::Instance();
    // A connected device without a finished cloud login still counts as having no network, and so
    // does a missing login manager.
    return !login || login->CurrLoginState != CloudLoginState::LoginSuccess;
}

// Waits for allDataChecked because CheckTeam and CheckMembers may still clear the team id; before
// that, the id says nothing final about membership.
bool TeamManager::NeedPopTeam() const { return isActive && !NoNetwork() && !HasTeamId() && allDataChecked; }

// ---- Polling ---------------------------------------------------------------------------------

void TeamManager::RequestData() {
    if (!isActive) return;
    const std::string teamId = TeamId();
    // Each set decides for itself whether it is due, so one call may start all seven fetches or
    // none.
    if (teamState->NeedRefresh()) RefreshTeam(teamId);
    if (memberState->NeedRefresh()) RefreshMembers(teamId);
    if (receiveTeamMessageState->NeedRefresh()) RefreshReceiveTeamMessage(teamId);
    if (receivePersonalMessageState->NeedRefresh()) RefreshReceivePersonalMessage();
    if (sendTeamMessageState->NeedRefresh()) RefreshSendTeamMessage();
    if (sendPersonalMessageState->NeedRefresh()) RefreshSendPersonalMessage();
    if (joinTeamsState->NeedRefresh()) RefreshJoinTeams();
    // A fetch started above has already set allDataChecked to false through OnDataStateChange, so
    // this tells listeners whether they can show the lists now or have to wait for Update.
    if (allDataChecked) Raise(m_onDataChecked);
    else Raise(m_onDataRequesting);
    if (memberState->GetState() == RequestState::Checked) ResetMemberHelps();
    if (receiveTeamMessageState->GetState() == RequestState::Checked &&
        receivePersonalMessageState->GetState() == RequestState::Checked)
        RefreshReplyFailedMessage();
    SaveReplyFailedMessage();
}

// Clearing allDataChecked on Requesting is what makes Update run its checks again. A failure need
// not clear it, because each fetch sets Requesting before it can fail.
void TeamManager::OnDataStateChange(RequestState state) {
    if (state == RequestState::RequestFail) Raise(m_onDataRequestFail);
    else if (state == RequestState::Requesting) allDataChecked = false;
}

// Used after the player's membership changes, when the sets were read under conditions that no
// longer hold.
void TeamManager::ResetRefreshTime() {
    for (CloudDataState* s : DataStates()) {
        s->ResetRefreshTime();
        s->ResetState();
    }
}

void TeamManager::SetIgnoreRefreshInterval(bool value) {
    ignoreRefreshInterval = value;
    for (CloudDataState* s : DataStates()) s->SetIgnoreInterval(value);
}

void TeamManager::SetJoinIgnoreLanguage(bool value) {
    joinIgnoreLanguage = value;
    if (!joinTeamsState) return;
    // Only the joinable list depends on the language rule, so the other six sets keep their data.
    joinTeamsState->ResetRefreshTime();
    joinTeamsState->ResetState();
}

void TeamManager::Update() {
    if (!isActive || !initData) return;
    // CheckMembers only sets the flag; the leaving waits until no window is open. This has to
    // stand above the allDataChecked return, since the round that set the flag may be complete
    // before the window closes.
    if (needLeaveTeam && !UIWindowManager::CurrentPop()) {
        needLeaveTeam = false;
        AutoLeaveTeam();
    }
    // A pending join is not lost here: JoinTeam starts fetches, and they set allDataChecked back
    // to false.
    if (allDataChecked) return;
    if (teamState->GetState() == RequestState::RequestSuccess) CheckTeam();
    // CheckMembers writes the member count, score and activity into currentTeam, so the team has
    // to be settled first. CheckTeam runs on the line above, so both can happen in one frame.
    if (memberState->GetState() == RequestState::RequestSuccess && teamState->GetState() == RequestState::Checked) CheckMembers();
    if (sendTeamMessageState->GetState() == RequestState::RequestSuccess) CheckSendTeamMessage();
    if (receivePersonalMessageState->GetState() == RequestState::RequestSuccess) CheckReceivePersonalMessage();
    if (sendPersonalMessageState->GetState() == RequestState::RequestSuccess) CheckSendPersonalMessage();
    // Stands last among the checks because it needs the results of the earlier ones; in this
    // position it can still run in the frame in which they finish.
    if (receiveTeamMessageState->GetState() == RequestState::RequestSuccess && memberState->GetState() == RequestState::Checked &&
        sendPersonalMessageState->GetState() == RequestState::Checked && sendTeamMessageState->GetState() == RequestState::Checked)
        CheckReceiveTeamMessage();
    // RequestSuccess is not enough for a join: the rows must have passed their checks, since
    // CheckMembers is what corrects the member count that ProcessJoinTeam compares with the
    // capacity.
    if (hasJoinRequest) {
        const auto s1 = memberState->GetState(), s2 = sendTeamMessageState->GetState(), s3 = receivePersonalMessageState->GetState();
        if (s1 == RequestState::Checked && s2 == RequestState::Checked && s3 == RequestState::Checked) {
            // Cleared before the call, so that a callback which starts another join does not have
            // its request wiped afterwards.
            hasJoinRequest = false;
            ProcessJoinTeam();
        } else if (s1 == RequestState::RequestFail || s2 == RequestState::RequestFail || s3 == RequestState::RequestFail) {
            hasJoinRequest = false;
            // The callback is taken out before it runs, because it may call JoinTeam and store a
            // new one. The explicit nullptr is needed since a moved-from std::function is left in
            // an unspecified state.
            Callback done = std::move(onJoinTeam);
            onJoinTeam = nullptr;
            Answer(done, TeamResult::NetworkError);
        }
    }
    const auto states = DataStates();
    if (std::all_of(states.begin(), states.end(), [](CloudDataState* s) { return s->GetState() == RequestState::Checked; })) {
        // Reached once per round: afterwards allDataChecked ends Update early until some fetch
        // starts again.
        Raise(m_onDataChecked);
        allDataChecked = true;
    }
}

// ---- Cloud access ----------------------------------------------------------------------------

bool TeamManager::AnswerLocally(const Callback& onComplete) {
    // True means the callback has been answered and the caller must stop; false means the request
    // has to go to the cloud.
    if (!m_local) return false;
    Answer(onComplete, localFailure ? TeamResult::NetworkError : TeamResult::Success);
    return true;
}

void TeamManager::QueryRows(const char* bucket, const CloudClausePtr& clause, int limit, const std::optional<std::string>& page,
                            RowsCallback onRows) {
    // A limit of 0 or less sends no limit, and an empty page sends no pagination key.
    CloudQuery query(clause);
    if (limit > 0) query.SetLimit(limit);
    if (page) query.SetNextPaginationKey(page);
    CloudBucket::Create(bucket, BucketScope::Application)
        ->Query(&query, [onRows = std::move(onRows)](const std::optional<CloudBucket::Records>& rows, const CloudRequestState& state) {
            // Any failure reaches the caller as false with no rows. An empty list with true means
            // that nothing matched, so callers must test the flag before they draw conclusions
            // from emptiness.
            const bool ok = state.Result == CloudRequestResult::Success && rows.has_value();
            onRows(ok, ok ? *rows : CloudBucket::Records{});
        });
}

void TeamManager::CountRows(const char* bucket, const CloudClausePtr& clause, std::function<void(bool, int)> onCount) {
    CloudQuery query(clause);
    CloudBucket::Create(bucket, BucketScope::Application)
        ->Count(&query, [onCount = std::move(onCount)](std::int32_t count, const CloudRequestState& state) {
            // The count is passed on even when the request failed, so it means something only when
            // the flag is true.
            onCount(state.Result == CloudRequestResult::Success, count);
        });
}

void TeamManager::SaveCloudObject(const std::shared_ptr<CloudObject>& record, const Callback& onComplete) {
    if (!record) {
        GameDebug::LogError(kTag, "a save of no record was asked; answered NetworkError");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    if (m_local) {
        // A fixture save fills in the fields a stored row carries, because later code depends on
        // them: an id for comparing and deleting, and a modification time for the activity check.
        // A simulated failure leaves the row untouched.
        if (!localFailure) {
            // New rows become local_1, local_2 and so on; a row that has an id keeps it, so saving
            // it again counts as an update.
            if (record->Id().empty()) record->SetItem("_id", "local_" + std::to_string(++m_localIds));
            // Ticks since the Unix epoch, divided down to milliseconds: one second after the epoch
            // gives 1000.
            const std::int64_t now =
                (GlobalVars::ServerTime().Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond;
            if (!record->Has("_created")) record->SetItem("_created", now);
            record->SetItem("_modified", now);
        }
        AnswerLocally(onComplete);
        return;
    }
    record->Save([onComplete](const CloudObject::Ptr&, const CloudRequestState& state) {
        // Whatever the cloud's reason for a failure, the caller sees NetworkError, here and in
        // DeleteCloudObject.
        Answer(onComplete, state.Result == CloudRequestResult::Success ? TeamResult::Success : TeamResult::NetworkError);
    });
}

void TeamManager::DeleteCloudObject(const std::shared_ptr<CloudObject>& record, const Callback& onComplete) {
    if (!record || record->Id().empty()) {
        GameDebug::LogError(kTag, "a delete of a record without an id was asked; answered NetworkError");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    // In a fixture run nothing is removed from the lists here; LeaveTeam and KickOutMember erase
    // the row from them themselves.
    if (AnswerLocally(onComplete)) return;
    record->Delete([onComplete](const CloudObject::Ptr&, const CloudRequestState& state) {
        Answer(onComplete, state.Result == CloudRequestResult::Success ? TeamResult::Success : TeamResult::NetworkError);
    });
}

// ---- The fetches -----------------------------------------------------------------------------

void TeamManager::RefreshTeam(const std::string& teamId, const Callback& onComplete) {
    // Requesting comes first even in a fixture run, since that change is what reopens the checks
    // in Update.
    teamState->SetState(RequestState::Requesting);
    if (m_local) {
        const bool fail = localFailure;
        teamState->SetState(fail ? RequestState::RequestFail : RequestState::RequestSuccess);
        // The fixture has no row to look up; it reports whether a current team was set.
        return Answer(onComplete, fail ? TeamResult::NetworkError : currentTeam ? TeamResult::Success : TeamResult::NotFindTeam);
    }
    QueryRows(TeamDataTable, CloudClause::Equals("_id", teamId), 0, std::nullopt, [this, onComplete](bool ok, const auto& rows) {
        if (!ok) {
            teamState->SetState(RequestState::RequestFail);
            return Answer(onComplete, TeamResult::NetworkError);
        }
        // A reply without a row is still a finished fetch: the state moves on so that CheckTeam
        // can run, and only the callback hears NotFindTeam.
        teamState->SetState(RequestState::RequestSuccess);
        if (rows.empty() || !rows.front()) return Answer(onComplete, TeamResult::NotFindTeam);
        currentTeam = CopyOf<TeamInfo>(*rows.front());
        Answer(onComplete, TeamResult::Success);
    });
}

// Fills `list` with copies of the rows (a fetch's success) or leaves it (a failure).
// Each fetch of a set is numbered: when a fetch starts while an older one is still out (a poll
// and a join's own refresh), only the newest answer sets the state and the list, so a check that
// waits for the set never runs on rows read before the change it waits for.
namespace {
// Keyed by the address of the state object. A missing key starts at 0, so the first fetch of a set
// has number 1.
std::unordered_map<const void*, std::uint64_t>& FetchGenerations() {
    static std::unordered_map<const void*, std::uint64_t> generations;
    return generations;
}
}  // namespace

// Uses onComplete from the method it is placed in and returns from that method in a fixture run,
// so it has to be the method's last statement. If fetches 4 and 5 of a set overlap, the reply to 4
// finds 5 in the table and leaves state and list alone, but still answers its own callback, so its
// caller is not left waiting.
#define TEAM_FETCH(STATE, BUCKET, CLAUSE, LIST, TYPE)                                                             \
    STATE->SetState(RequestState::Requesting);                                                                   \
    if (m_local) {                                                                                               \
        const bool fail = localFailure;                                                                          \
        STATE->SetState(fail ? RequestState::RequestFail : RequestState::RequestSuccess);                        \
        return Answer(onComplete, fail ? TeamResult::NetworkError : TeamResult::Success);                        \
    }                                                                                                            \
    const std::uint64_t generation = ++FetchGenerations()[STATE.get()];                                          \
    QueryRows(BUCKET, CLAUSE, 0, std::nullopt, [this, onComplete, generation](bool ok, const auto& rows) {       \
        if (generation != FetchGenerations()[STATE.get()]) {                                                     \
            return Answer(onComplete, ok ? TeamResult::Success : TeamResult::NetworkError);                      \
        }                                                                                                        \
        if (!ok) {                                                                                               \
            STATE->SetState(RequestState::RequestFail);                                                          \
            return Answer(onComplete, TeamResult::NetworkError);                                                 \
        }                                                                                                        \
        STATE->SetState(RequestState::RequestSuccess);                                                           \
        LIST.clear();                                                                                            \
        for (const auto& row : rows)                                                                             \
            if (row) LIST.push_back(CopyOf<TYPE>(*row));                                                         \
        Answer(onComplete, TeamResult::Success);                                                                 \
    })

// The id is a parameter because it is not always the player's team: JoinTeam passes the team to be
// joined and LeaveTeam the one just left.
void TeamManager::RefreshMembers(const std::string& teamId, const Callback& onComplete) {
    TEAM_FETCH(memberState, TeamMemberTable, CloudClause::Equals("teamId", teamId), teamMembers, TeamMember);
}

void TeamManager::RefreshReceiveTeamMessage(const std::string& teamId, const Callback& onComplete) {
    TEAM_FETCH(receiveTeamMessageState, TeamMessageTable, CloudClause::Equals("teamId", teamId), receiveTeamMessages, TeamMessage);
}

// Selected by sender, not by team, so join requests to several teams can be in the list;
// ProcessJoinTeam picks those for its team.
void TeamManager::RefreshSendTeamMessage(const Callback& onComplete) {
    TEAM_FETCH(sendTeamMessageState, TeamMessageTable, CloudClause::Equals("userId", Account()), sendTeamMessages, TeamMessage);
}

void TeamManager::RefreshSendPersonalMessage(const Callback& onComplete) {
    TEAM_FETCH(sendPersonalMessageState, PersonalMessageTable, CloudClause::Equals("userId", Account()), sendPersonalMessages,
               PersonalMessage);
}

#undef TEAM_FETCH

// One fetch feeds two lists, which is why it does not go through the macro above. Messages of a
// type other than lives or blacklist are dropped.
void TeamManager::RefreshReceivePersonalMessage(const Callback& onComplete) {
    receivePersonalMessageState->SetState(RequestState::Requesting);
    if (m_local) {
        const bool fail = localFailure;
        receivePersonalMessageState->SetState(fail ? RequestState::RequestFail : RequestState::RequestSuccess);
        return Answer(onComplete, fail ? TeamResult::NetworkError : TeamResult::Success);
    }
    QueryRows(PersonalMessageTable, CloudClause::Equals("addressee", Account()), 0, std::nullopt,
              [this, onComplete](bool ok, const auto& rows) {
                  if (!ok) {
                      receivePersonalMessageState->SetState(RequestState::RequestFail);
                      return Answer(onComplete, TeamResult::NetworkError);
                  }
                  receivePersonalMessageState->SetState(RequestState::RequestSuccess);
                  receiveLivesMessages.clear();
                  receiveBlackListMessages.clear();
                  for (const auto& row : rows) {
                      if (!row) continue;
                      auto message = CopyOf<PersonalMessage>(*row);
                      if (message->messageType() == PersonalMessageType::GiveLives) receiveLivesMessages.push_back(message);
                      else if (message->messageType() == PersonalMessageType::Blacklist) receiveBlackListMessages.push_back(message);
                  }
                  Answer(onComplete, TeamResult::Success);
              });
}

// Both limits are strict: a team at capacity is left out, and a player at stage 120 is offered
// teams that require 100 but not 120. The fixture filter in RefreshJoinTeams repeats these
// conditions, so a change here belongs there too.
CloudClausePtr TeamManager::JoinClause(bool withLanguage) const {
    const LocalUser* user = LocalUser::Current();
    const int stage = user ? user->AvailabeStage : 0;
    std::vector<CloudClausePtr> parts;
    if (withLanguage) parts.push_back(CloudClause::Equals("language", LocalizationManager::GetRankLanguage()));
    parts.push_back(CloudClause::LessThan("memberCount", TeamConfig::InstanceOrDefault().teamCapacity));
    parts.push_back(CloudClause::LessThan("requiredLevel", stage));
    return CloudClause::And(parts);
}

// Starts the page at a random row, so that refreshes show different teams. With 50 matches and a
// limit of 20 the offset is drawn by Range(0, 32), giving a key such as 20/7; with 20 matches or
// fewer it stays 0.
std::string TeamManager::JoinPaginationKey(int count, int limit) {
    int offset = 0;
    if (count > limit) offset = engine::Random::Range(0, count - limit + 2);
    return std::to_string(limit) + "/" + std::to_string(offset);
}

void TeamManager::RefreshJoinTeams(const Callback& onComplete) {
    joinTeamsState->SetState(RequestState::Requesting);
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    if (m_local) {
        if (localFailure) {
            joinTeamsState->SetState(RequestState::RequestFail);
            return Answer(onComplete, TeamResult::NetworkError);
        }
        // The fixture's joinable list stands as it was set, unless it gave the teams to list from.
        if (!localTeams.empty()) {
            const LocalUser* user = LocalUser::Current();
            const int stage = user ? user->AvailabeStage : 0;
            joinTeams.clear();
            for (const TeamInfo::Ptr& t : localTeams)
                if (t && static_cast<int>(joinTeams.size()) < config.teamListLength && t->memberCount() < config.teamCapacity &&
                    t->requiredLevel() < stage && (joinIgnoreLanguage || t->language() == LocalizationManager::GetRankLanguage()))
                    joinTeams.push_back(t);
        }
        // No check in Update handles this set, so it goes straight to Checked. Left at
        // RequestSuccess, it would keep allDataChecked from ever becoming true.
        joinTeamsState->SetState(RequestState::Checked);
        return Answer(onComplete, TeamResult::Success);
    }
    // The count comes first because the random page start depends on how many teams match.
    CountRows(TeamDataTable, JoinClause(!joinIgnoreLanguage), [this, onComplete](bool ok, int count) {
        if (!ok) {
            joinTeamsState->SetState(RequestState::RequestFail);
            return Answer(onComplete, TeamResult::NetworkError);
        }
        // At least 1, because QueryRows takes 0 as no limit at all.
        const int limit = std::max(1, TeamConfig::InstanceOrDefault().teamListLength);
        QueryRows(TeamDataTable, JoinClause(!joinIgnoreLanguage), limit, JoinPaginationKey(count, limit),
                  [this, onComplete, limit](bool ok2, const auto& rows) {
                      if (!ok2) {
                          joinTeamsState->SetState(RequestState::RequestFail);
                          return Answer(onComplete, TeamResult::NetworkError);
                      }
                      joinTeamsState->SetState(RequestState::Checked);
                      joinTeams.clear();
                      for (const auto& row : rows) {
                          if (static_cast<int>(joinTeams.size()) >= limit) break;
                          if (row) joinTeams.push_back(CopyOf<TeamInfo>(*row));
                      }
                      Answer(onComplete, TeamResult::Success);
                  });
    });
}

// ---- Results ---------------------------------------------------------------------------------

std::string TeamManager::GetResultContent(TeamResult result) {
    const std::string text = LocalizationManager::GetLocalizationStr(std::string("Team_") + TeamResultName(result));
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    // Three of the texts take a number, filled in from the current settings; the others are
    // returned as they are localized.
    switch (result) {
        case TeamResult::WaitDialogInterval: {
            const TeamManager* teams = Instance();
            // The method is static, so the manager may not exist yet; 10 is the value its
            // constructor sets.
            return StringHelper::Format(text, std::to_string(teams ? teams->dialogMessageSendInterval : 10));
        }
        case TeamResult::LivesLimit: return StringHelper::Format(text, std::to_string(config.livesLimit));
        case TeamResult::MoneyNotEnough: return StringHelper::Format(text, std::to_string(config.createTeamPrice));
        default: return text;
    }
}

// ---- Creating and editing ----------------------------------------------------------------------

void TeamManager::DeletePendingTeam() {
    // CreateTeam stores this id once the team row is saved and removes it once the leader row is.
    // An id found at start therefore marks a creation that did not finish.
    const std::string pending = DB::GetString(kPendingTeam, "");
    if (pending.empty()) return;
    // A delete needs only the id, so the team is not fetched first.
    auto row = NewRow<TeamInfo>(TeamDataTable);
    row->SetId(pending);
    GameDebug::Log(kTag, "a team row left without its leader by an earlier run is deleted: " + pending);
    DeleteCloudObject(row, [](TeamResult result) {
        // A refused delete means a member row names the team (it is in use): nothing is left to do.
        DB::DeleteKey(kPendingTeam);
        if (result != TeamResult::Success) GameDebug::Log(kTag, "the earlier team row was not deleted (in use or unreachable)");
    });
}

void TeamManager::CreateTeam(const TeamInfo::Ptr& editInfo, const Callback& onComplete) {
    // The first broken rule decides the answer: name length, then wording, then money. Nothing has
    // been sent when one of them fails.
    if (!editInfo || Blank(editInfo->teamName()) || Utf16Length(editInfo->teamName()) < 3) return Answer(onComplete, TeamResult::WrongName);
    if (!Clean(editInfo->teamName()) || !Clean(editInfo->description())) return Answer(onComplete, TeamResult::IllegalWord);
    LocalUser* user = LocalUser::Current();
    const int price = TeamConfig::InstanceOrDefault().createTeamPrice;
    // The balance is only compared here. The price is taken after the leader row is saved, so a
    // creation that fails on the way costs nothing.
    if (!user || static_cast<long long>(user->Money) < price) return Answer(onComplete, TeamResult::MoneyNotEnough);
    // A new row receives the chosen fields one by one, so the id and other keys of the edited
    // object do not come along. The language comes from the player's own setting.
    auto row = NewRow<TeamInfo>(TeamDataTable);
    row->teamLogo(editInfo->teamLogo());
    row->teamName(editInfo->teamName());
    row->description(editInfo->description());
    row->teamType(editInfo->teamType());
    row->requiredLevel(editInfo->requiredLevel());
    row->language(LocalizationManager::GetRankLanguage());
    SaveCloudObject(row, [this, row, onComplete, price](TeamResult saved) {
        if (saved != TeamResult::Success) return Answer(onComplete, TeamResult::NetworkError);
        // Has to be set before CreateMember, which takes the team id, name, logo and language from
        // currentTeam.
        currentTeam = CopyOf<TeamInfo>(*row);
        if (m_local) localTeams.push_back(currentTeam);
        // Kept until the leader row is saved, so a run stopped in between cleans up next time.
        DB::SetString(kPendingTeam, row->Id());
        CreateMember(MemberType::Leader, [this, row, onComplete, price](TeamResult member) {
            if (member == TeamResult::Success) {
                DB::DeleteKey(kPendingTeam);
                // The user is looked up again because this runs after two replies; the pointer
                // read at the start is not kept over that time.
                if (LocalUser* u = LocalUser::Current()) u->UseMoney(price, "CreateTeam");
                LocalUser::RefreshUseMoney(price);
                GA::LogEvent("Team_Create");
                return Answer(onComplete, member);
            }
            // No member row names the new team: delete it so no empty team is left behind.
            GameDebug::LogError(kTag, "the leader row of a new team was not saved; the team row is deleted");
            // Another team may have been loaded while the save ran, and that one must stay.
            if (currentTeam && currentTeam->Id() == row->Id()) currentTeam = nullptr;
            DeleteCloudObject(row, [](TeamResult deleted) {
                // When the delete fails, the stored id stays, so that DeletePendingTeam tries
                // again in the next run.
                if (deleted == TeamResult::Success) DB::DeleteKey(kPendingTeam);
            });
            Answer(onComplete, TeamResult::NetworkError);
        });
    });
}

void TeamManager::SaveTeamInfo(const TeamInfo::Ptr& editInfo, const Callback& onComplete) {
    if (!editInfo || !currentTeam) {
        GameDebug::LogError(kTag, "SaveTeamInfo without a team loaded; answered NetworkError");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    // An edit that leaves these three fields alone answers Success without a request, even before
    // the role is checked.
    if (editInfo->description() == currentTeam->description() && editInfo->teamType() == currentTeam->teamType() &&
        editInfo->requiredLevel() == currentTeam->requiredLevel())
        return Answer(onComplete, TeamResult::Success);
    if (!Clean(editInfo->teamName()) || !Clean(editInfo->description())) return Answer(onComplete, TeamResult::IllegalWord);
    // CanManage has to come first: it proves that currentMember is set before its role is read,
    // and then a co-leader is turned away.
    if (!CanManage() || currentMember->memberType() != MemberType::Leader) {
        GameDebug::LogError(kTag, "only the team's leader edits its card; nothing is saved");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    // The edit goes into a copy, so a failed save leaves currentTeam showing what the cloud still
    // has.
    auto row = CopyOf<TeamInfo>(*currentTeam);
    // Keys that start with an underscore, such as _id and _modified, stay those of the loaded
    // team, so the save hits the same row. The test for an empty key keeps the look at its first
    // character in range.
    for (auto it = editInfo->m_clientdata.begin(); it != editInfo->m_clientdata.end(); ++it)
        if (it.key().empty() || it.key()[0] != '_') row->m_clientdata[it.key()] = it.value();
    if (row->language() != LocalizationManager::GetRankLanguage()) row->language(LocalizationManager::GetRankLanguage());
    SaveCloudObject(row, [this, row, onComplete](TeamResult result) {
        if (result == TeamResult::Success) currentTeam = CopyOf<TeamInfo>(*row);
        Answer(onComplete, result);
    });
}

// Counts the required levels in steps of 50 from 0 up to the player's stage: stage 120 gives 3,
// for 0, 50 and 100.
int TeamManager::GetRequiredLevelCount() {
    const LocalUser* user = LocalUser::Current();
    return (user ? user->AvailabeStage : 0) / 50 + 1;
}

// The next multiple of 50 above the stage. The integer division must come before the
// multiplication: 120 gives 2 * 50 + 50 = 150, and exactly 100 gives 150 as well.
int TeamManager::GetNextRequiredLevel() {
    const LocalUser* user = LocalUser::Current();
    return (user ? user->AvailabeStage : 0) / 50 * 50 + 50;
}

// ---- Finding and joining -----------------------------------------------------------------------

void TeamManager::RefreshSearchTeams(const std::string& searchValue, const Callback& onComplete) {
    // The name must match exactly and the team must have room and a required level below the
    // player's stage; unlike the joinable list, teams of every language count. The search has no
    // CloudDataState, so its outcome is told by the callback alone, and a failure leaves the
    // previous results in place.
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    const LocalUser* user = LocalUser::Current();
    const int stage = user ? user->AvailabeStage : 0;
    if (m_local) {
        if (localFailure) return Answer(onComplete, TeamResult::NetworkError);
        searchTeams.clear();
        for (const TeamInfo::Ptr& t : localTeams)
            if (t && static_cast<int>(searchTeams.size()) < config.teamListLength && t->teamName() == searchValue &&
                t->memberCount() < config.teamCapacity && t->requiredLevel() < stage)
                searchTeams.push_back(t);
        return Answer(onComplete, TeamResult::Success);
    }
    // The text goes into the clause as a value of the JSON writer, never spliced into text.
    const auto clause = CloudClause::And(std::vector<CloudClausePtr>{CloudClause::LessThan("memberCount", config.teamCapacity),
                                                                     CloudClause::LessThan("requiredLevel", stage),
                                                                     CloudClause::Equals("teamName", searchValue)});
    QueryRows(TeamDataTable, clause, 0, std::nullopt, [this, onComplete](bool ok, const auto& rows) {
        if (!ok) return Answer(onComplete, TeamResult::NetworkError);
        // The query itself carries no limit, so the list is cut to the configured length here.
        const int limit = TeamConfig::InstanceOrDefault().teamListLength;
        searchTeams.clear();
        for (const auto& row : rows) {
            if (static_cast<int>(searchTeams.size()) >= limit) break;
            if (row) searchTeams.push_back(CopyOf<TeamInfo>(*row));
        }
        Answer(onComplete, TeamResult::Success);
    });
}

void TeamManager::JoinTeam(const Callback& onComplete) {
    // Joins the team in currentTeam, so the caller has to load it first.
    if (!currentTeam) return Answer(onComplete, TeamResult::NetworkError);
    onJoinTeam = onComplete;
    // Nothing is decided yet. ProcessJoinTeam judges on rows fetched now: the members for the true
    // count, the sent messages for an earlier request, the received ones for a blacklisting. Only
    // one join can wait at a time, as there is one callback slot.
    hasJoinRequest = true;
    const std::string id = currentTeam->Id();
    RefreshMembers(id);
    RefreshSendTeamMessage();
    RefreshReceivePersonalMessage();
}

void TeamManager::ProcessJoinTeam() {
    Callback done = std::move(onJoinTeam);
    onJoinTeam = nullptr;
    if (!currentTeam) return Answer(done, TeamResult::NetworkError);
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    if (currentTeam->memberCount() >= config.teamCapacity) return Answer(done, TeamResult::TeamFull);
    const std::string teamId = currentTeam->Id();
    // The first request found for this team decides. A pending one is not sent twice and a refused
    // one ends the join; with any other content the loop stops and the join goes on.
    for (const TeamMessage::Ptr& m : sendTeamMessages) {
        if (!m || m->messageType() != TeamMessageType::RequestJoin || m->teamId() != teamId) continue;
        const std::string state = m->content();
        if (state == JoinMessageStateName(JoinMessageState::Request)) return Answer(done, TeamResult::JoinResult);
        if (state == JoinMessageStateName(JoinMessageState::Disagree)) return Answer(done, TeamResult::JoinDisagree);
        break;
    }
    // A blacklist message carries the id of the team it bars the player from, so other teams
    // remain open.
    for (const PersonalMessage::Ptr& m : receiveBlackListMessages)
        if (m && m->content() == teamId) return Answer(done, TeamResult::InBlacklist);
    const auto onRows = [this, done, teamId](bool ok, const std::vector<std::shared_ptr<CloudObject>>& rows) {
        if (!ok) return Answer(done, TeamResult::NetworkError);
        // The player already has a member row in this team. It is adopted instead of a second one
        // being created, which would count the player twice.
        if (!rows.empty() && rows.front()) {
            if (LocalUser* user = LocalUser::Current()) user->SetTeamId(teamId);
            currentMember = CopyOf<TeamMember>(*rows.front());
            ResetRefreshTime();
            RefreshSendTeamMessage();
            return Answer(done, TeamResult::Success);
        }
        // The team may have been dropped while the query was out, and both ways on need it.
        if (!currentTeam) return Answer(done, TeamResult::NetworkError);
        // A true team type lets the player in at once; otherwise a request goes to the team and no
        // member row is made yet.
        if (currentTeam->teamType()) CreateMember(MemberType::Member, done);
        else SendRequestJoinMessage(done);
    };
    if (m_local) {
        if (localFailure) return Answer(done, TeamResult::NetworkError);
        std::vector<std::shared_ptr<CloudObject>> rows;
        for (const TeamMember::Ptr& m : teamMembers)
            if (m && m->teamId() == teamId && m->userId() == Account()) rows.push_back(m);
        // The fixture hands its rows to the same handler as the query, so both kinds of run take
        // the same decisions.
        return onRows(true, rows);
    }
    const auto clause = CloudClause::And(
        std::vector<CloudClausePtr>{CloudClause::Equals("teamId", teamId), CloudClause::Equals("userId", Account())});
    QueryRows(TeamMemberTable, clause, 0, std::nullopt, onRows);
}

// Success here means that the request was sent, not that the player is in the team.
void TeamManager::SendRequestJoinMessage(const Callback& onComplete) {
    SendTeamMessage(TeamMessageType::RequestJoin, JoinMessageStateName(JoinMessageState::Request), "",
                    [onComplete](const TeamMessage::Ptr&, TeamResult result) { Answer(onComplete, result); });
}

// Makes the player's own row for currentTeam. The name, logo and language of the team and the
// player's level, ticket and points are copies, which CheckMembers later compares with their
// sources and corrects.
void TeamManager::CreateMember(MemberType memberType, const Callback& onComplete) {
    if (!currentTeam) {
        GameDebug::LogError(kTag, "CreateMember without a team loaded; answered NetworkError");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    const LocalUser* user = LocalUser::Current();
    auto row = NewRow<TeamMember>(TeamMemberTable);
    row->memberType(memberType);
    row->teamId(currentTeam->Id());
    row->userId(Account());
    row->userName(user ? user->NickName : std::string());
    row->userLevel(user ? user->AvailabeStage : 0);
    row->hasTicket(TeamLink::IsPaidUser());
    row->language(currentTeam->language());
    row->userHead(std::to_string(TeamLink::GetUserPortrait()));
    row->teamName(currentTeam->teamName());
    row->teamLogo(currentTeam->teamLogo());
    row->achievementPoint(user ? user->AchievementPoint : 0);
    // Held separately because currentTeam may point to another team by the time the save is
    // answered.
    const TeamInfo::Ptr team = currentTeam;
    SaveCloudObject(row, [this, row, team, memberType, onComplete](TeamResult result) {
        if (result != TeamResult::Success) return Answer(onComplete, result);
        // The team id is set only after the row is stored, so a failed save leaves the player
        // outside the team.
        if (LocalUser* u = LocalUser::Current()) u->SetTeamId(team->Id());
        currentMember = CopyOf<TeamMember>(*row);
        teamMembers.push_back(currentMember);
        SortByLevel(teamMembers);
        // Raised at once so that others see the new member soon. The save is not waited for, since
        // CheckMembers sets the count from the actual rows later.
        team->memberCount(team->memberCount() + 1);
        SaveCloudObject(team, nullptr);
        // A leader making a new team gets neither the join tip nor the join reward.
        if (memberType == MemberType::Member) {
            SendTeamMessage(TeamMessageType::JoinTip, "", "", nullptr);
            // Two marks: claimedJoinReward makes sure the reward is earned only once, and
            // hasJoinReward says it is still to be paid. SendJoinReward clears the second.
            if (!claimedJoinReward) {
                ClaimedJoinReward(true);
                HasJoinReward(true);
            }
        }
        ResetRefreshTime();
        RefreshSendTeamMessage();
        TeamLink::OnceOnlyEvent("Team_FirstJoin");
        Answer(onComplete, result);
    });
}

bool TeamManager::SendJoinReward() {
    const CommonReward& reward = TeamConfig::InstanceOrDefault().joinReward;
    // True is returned only when something was paid. An empty reward pays nothing and leaves the
    // mark as it is.
    if (!hasJoinReward || reward.count <= 0) return false;
    // The waiting mark goes in the same store commit as the grant, so a run stopped at any point
    // pays the reward exactly once.
    const bool batch = DB::BeginBatch();
    Accept(reward, "Team_JoinReward");
    HasJoinReward(false);
    // Only a batch that BeginBatch reported as opened is ended here.
    if (batch) DB::EndBatch(true);
    return true;
}

// ---- Leaving and managing members --------------------------------------------------------------

void TeamManager::LeaveTeam(const Callback& onComplete) {
    if (!currentMember || !currentTeam) {
        GameDebug::LogError(kTag, "LeaveTeam without a membership loaded; answered NetworkError");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    // Both are held for the replies, since currentMember and currentTeam can be replaced before
    // those arrive.
    const TeamMember::Ptr leaving = currentMember;
    const TeamInfo::Ptr team = currentTeam;
    DeleteCloudObject(leaving, [this, leaving, team, onComplete](TeamResult deleted) {
        if (deleted != TeamResult::Success) return Answer(onComplete, deleted);
        // Sent before the team id is cleared, while the player still counts as having a team.
        SendTeamMessage(TeamMessageType::LeaveTip, "", "", nullptr);
        if (LocalUser* u = LocalUser::Current()) u->SetTeamId("");
        if (m_local) std::erase(teamMembers, leaving);
        // What follows may delete the team or name a new leader, so it works on members fetched
        // after the player's row is gone.
        RefreshMembers(team->Id(), [this, leaving, team, onComplete](TeamResult fetched) {
            if (fetched != TeamResult::Success) {
                // The player is out already; the next member check of any client names a leader.
                GameDebug::LogError(kTag, "left the team, but its members could not be fetched again");
                ResetRefreshTime();
                return Answer(onComplete, TeamResult::Success);
            }
            ResetRefreshTime();
            GA::LogEvent("Team_Quit");
            // Compared by id, because the fetched rows are other objects than the one that left.
            std::erase_if(teamMembers, [&](const TeamMember::Ptr& m) { return !m || m->Id() == leaving->Id(); });
            if (currentMember == leaving) currentMember = nullptr;
            // The last member out removes the team.
            if (teamMembers.empty()) {
                if (m_local) std::erase(localTeams, team);
                return DeleteCloudObject(team, onComplete);
            }
            // A team must not stay without a leader: the first co-leader in the list takes over,
            // else the first member. The result of that save becomes the answer of the whole call.
            if (leaving->memberType() == MemberType::Leader) {
                TeamMember::Ptr next;
                for (const TeamMember::Ptr& m : teamMembers)
                    if (m->memberType() == MemberType::CoLeader) {
                        next = m;
                        break;
                    }
                if (!next) next = teamMembers.front();
                next->memberType(MemberType::Leader);
                return SaveCloudObject(next, onComplete);
            }
            Answer(onComplete, TeamResult::Success);
        });
    });
}

// The quiet way out for a member over capacity. CheckMembers asks for it only for plain members,
// so no successor is needed. After a failed delete nothing changes here, and a later CheckMembers
// can ask again.
void TeamManager::AutoLeaveTeam() {
    if (!currentMember) return;
    DeleteCloudObject(currentMember, [this](TeamResult result) {
        if (result != TeamResult::Success) return;
        if (LocalUser* u = LocalUser::Current()) u->SetTeamId("");
        ResetRefreshTime();
    });
}

void TeamManager::ClearData() {
    if (HasTeamId() && currentTeam && currentMember) LeaveTeam(nullptr);
}

// The order inside the condition matters: the null test and CanManage come first, because the
// later terms read member, currentTeam and currentMember.
void TeamManager::KickOutMember(const TeamMember::Ptr& member, const Callback& onComplete) {
    // A leader removes anyone but themself, a co-leader only a plain member.
    const bool allowed = member && CanManage() && member->teamId() == currentTeam->Id() && member->userId() != Account() &&
                         member->memberType() != MemberType::Leader &&
                         (currentMember->memberType() == MemberType::Leader || member->memberType() == MemberType::Member);
    if (!allowed) {
        GameDebug::LogError(kTag, "KickOutMember refused: the player's role does not allow it");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    DeleteCloudObject(member, [this, member, onComplete](TeamResult result) {
        if (result == TeamResult::Success) {
            // Erased by pointer, so the member passed in has to be the object from teamMembers.
            // The messages follow only after the row is really deleted; the blacklist one is what
            // stops a new join in ProcessJoinTeam.
            std::erase(teamMembers, member);
            SendTeamMessage(TeamMessageType::KickOutTip, member->userName(), "", nullptr);
            SendBlacklistMessage(member, nullptr);
        }
        Answer(onComplete, result);
    });
}

void TeamManager::SetCoLeader(const TeamMember::Ptr& member, const Callback& onComplete) {
    if (!member || !CanManage() || currentMember->memberType() != MemberType::Leader || member->teamId() != currentTeam->Id()) {
        GameDebug::LogError(kTag, "SetCoLeader refused: only the team's leader changes roles");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    // Works as a switch: a plain member becomes co-leader and a co-leader goes back to plain
    // member. A leader's role stays as it is.
    if (member->memberType() == MemberType::Member) member->memberType(MemberType::CoLeader);
    else if (member->memberType() == MemberType::CoLeader) member->memberType(MemberType::Member);
    SaveCloudObject(member, onComplete);
}

// ---- Keeping rows true -------------------------------------------------------------------------

void TeamManager::CheckTeam() {
    // Set at once, so that the member check, which waits for this state, can run in the same
    // Update.
    teamState->SetState(RequestState::Checked);
    // The player has a team id, but the finished fetch has left no team to go with it.
    if (HasTeamId() && !currentTeam) {
        GameDebug::Log(kTag, "the player's team no longer exists; the team id is cleared");
        if (LocalUser* u = LocalUser::Current()) u->SetTeamId("");
    }
}

// One pass over the members gathers totals, the player's own row and the leadership; the steps
// after it then correct the team summary, the own row, a lost membership, a missing leader and a
// team over capacity. Saves happen only where something differs, so a poll that finds everything
// right writes nothing.
void TeamManager::CheckMembers() {
    const std::string me = Account();
    const LocalUser* user = LocalUser::Current();
    const int stage = user ? user->AvailabeStage : 0;
    int score = 0, helps = 0;
    bool active = false, hasLeader = false;
    TeamMember::Ptr own, successor;
    for (const TeamMember::Ptr& m : teamMembers) {
        if (!m) continue;
        score += m->userLevel();
        // Only rows changed since the start of the week count as active, and only their help
        // numbers are added. A row without a modification time cannot be compared and is left out.
        if (m->Has("_modified") && m->ModifyTime() >= lastSunday) {
            active = true;
            helps += m->helpTimes();
        }
        if (m->userId() == me) own = m;
        if (m->memberType() == MemberType::Leader) hasLeader = true;
        else if (m->memberType() == MemberType::CoLeader) successor = m;
    }
    // From here on currentMember is the same object that teamMembers holds, so a later change such
    // as OnStageChange shows in the sorted list too.
    if (own) currentMember = own;
    const int rankLanguage = LocalizationManager::GetRankLanguage();
    if (currentTeam) {
        bool changed = false;
        const int count = static_cast<int>(teamMembers.size());
        // Low when no row changed this week, Medium below 100 helps, High from 100: with one
        // active member, 40 helps give Medium and 100 give High.
        const int activity = !active ? static_cast<int>(TeamActivity::Low)
                             : helps < 100 ? static_cast<int>(TeamActivity::Medium)
                                           : static_cast<int>(TeamActivity::High);
        // A row without the count is written even when the numbers agree, because the joinable
        // list and the search select teams by that key.
        if (currentTeam->memberCount() != count || !currentTeam->Has("memberCount")) currentTeam->memberCount(count), changed = true;
        if (currentTeam->teamScore() != score) currentTeam->teamScore(score), changed = true;
        if (currentTeam->activity() != activity) currentTeam->activity(activity), changed = true;
        // Only the leader's client sets the team's language; otherwise members with different
        // languages would keep changing it back and forth.
        const bool ownLeader = own && own->memberType() == MemberType::Leader;
        if (ownLeader && (!currentTeam->Has("language") || currentTeam->language() != rankLanguage)) {
            currentTeam->language(rankLanguage);
            changed = true;
        }
        // The server takes the summary only from a member of the team: an onlooker's client keeps
        // the corrected numbers for its own view.
        if (changed && own) SaveCloudObject(currentTeam, nullptr);
        else if (changed) GameDebug::Log(kTag, "the summary of a team the player is not in is not saved");
    }
    if (own) {
        bool changed = false;
        if (own->userLevel() != stage) own->userLevel(stage), changed = true;
        const bool ticket = TeamLink::IsPaidUser();
        if (own->hasTicket() != ticket) own->hasTicket(ticket), changed = true;
        if (!own->Has("language")) own->language(currentTeam ? currentTeam->language() : rankLanguage), changed = true;
        if (own->userHead().empty()) own->userHead(std::to_string(TeamLink::GetUserPortrait())), changed = true;
        // The name and logo are taken over only from the team this row belongs to.
        if (currentTeam && own->teamId() == currentTeam->Id()) {
            if (own->teamName() != currentTeam->teamName()) own->teamName(currentTeam->teamName()), changed = true;
            if (own->teamLogo() != currentTeam->teamLogo()) own->teamLogo(currentTeam->teamLogo()), changed = true;
        }
        const int points = user ? user->AchievementPoint : 0;
        if (own->achievementPoint() != points) own->achievementPoint(points), changed = true;
        if (changed) SaveCloudObject(own, nullptr);
    } else if (!m_asGiven && currentTeam && currentTeam->Id() == TeamId() && HasTeamId()) {
        GameDebug::Log(kTag, "the player's member row is gone; the team id is cleared");
        if (LocalUser* u = LocalUser::Current()) u->SetTeamId("");
        currentMember = nullptr;
    }
    // A develop fixture's lists are the service as given: no leader is named over them.
    if (!hasLeader && !teamMembers.empty() && !m_asGiven) {
        // The last co-leader seen in the pass takes over, else the first member.
        TeamMember::Ptr next = successor ? successor : teamMembers.front();
        if (next) {
            next->memberType(MemberType::Leader);
            SaveCloudObject(next, nullptr);
        }
    }
    // Comes after the level correction above, because the capacity test below depends on the
    // player's right place in the order.
    SortByLevel(teamMembers);
    const int capacity = TeamConfig::InstanceOrDefault().teamCapacity;
    if (own && static_cast<int>(teamMembers.size()) > capacity && own->memberType() == MemberType::Member) {
        const auto at = std::find(teamMembers.begin(), teamMembers.end(), own) - teamMembers.begin();
        // With a capacity of 30 and 31 members, the player at index 30 has to go and the one at 29
        // stays. Each client judges only its own row, and leaders and co-leaders are exempt.
        if (at >= capacity) needLeaveTeam = true;
    }
    // Set last, since the join, the received messages and the help reset all take Checked to mean
    // that the rows are corrected.
    memberState->SetState(RequestState::Checked);
}

// Changes only the client's view and saves nothing; CheckMembers compares the rows with the stage
// again after the next fetch and saves the difference then.
void TeamManager::OnStageChange() {
    const LocalUser* user = LocalUser::Current();
    if (!user || !HasTeamId() || !currentTeam || !currentMember) return;
    const int stage = user->AvailabeStage;
    if (currentMember->userLevel() == stage) return;
    currentMember->userLevel(stage);
    SortByLevel(teamMembers);
    // Adds just the gain: a score of 500, with changedStage 20 and stage 22, becomes 502.
    // changedStage has to move along, or the same stages would be added again next time.
    currentTeam->teamScore(currentTeam->teamScore() + stage - changedStage);
    changedStage = stage;
}

// Reading uses the difference up: a second call at the same stage returns 0. OnStageChange moves
// the same starting point.
int TeamManager::GetChangeStage() {
    const LocalUser* user = LocalUser::Current();
    const int stage = user ? user->AvailabeStage : 0;
    const int change = stage - changedStage;
    changedStage = stage;
    return change;
}

void TeamManager::SyncMemberName() {
    const LocalUser* user = LocalUser::Current();
    // The member row must belong to the team the player is in now, so a row left over from another
    // team is not renamed.
    if (!isActive || !user || !currentMember || Blank(currentMember->teamId()) || currentMember->teamId() != user->teamId) return;
    // An unchanged name costs no save.
    if (currentMember->userName() == user->NickName) return;
    currentMember->userName(user->NickName);
    SaveCloudObject(currentMember, nullptr);
}
