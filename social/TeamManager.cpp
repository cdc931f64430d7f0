#include "social/TeamManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "account/CloudLoginManager.h"
#include "economy/GameRewardManager.h"
#include "economy/HeartManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/FilterWord.h"
#include "framework/tools/text/StringHelper.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "services/IpDetector.h"

namespace {

constexpr const char* kTag = "TeamManager";

const char* const kResultNames[] = {"Success",      "NetworkError",   "MoneyNotEnough", "WrongName",        "EmptyContent",
                                    "NotFindTeam",  "TeamFull",       "LivesFull",      "LivesLimit",       "LivesInterval",
                                    "AlreadySendLives", "AlreadyClaim", "JoinResult",   "JoinDisagree",     "LostMember",
                                    "IllegalWord",  "InBlacklist",    "WaitDialogInterval"};

bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Length in UTF-16 units: a code point above U+FFFF counts two.
std::size_t Utf16Length(const std::string& s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

int ParsePart(std::string_view part) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size()) return 0;
    return value;
}

DateTime Now() { return GlobalVars::ServerTime(); }

void Grant(const CommonReward& reward, const char* source) {
    if (reward.count <= 0) return;
    if (GameRewardManager::Instance()) Accept(reward, source);
}

}  // namespace

// ---- Records ---------------------------------------------------------------------------------

const char* TeamResultName(TeamResult result) {
    const int i = static_cast<int>(result);
    return i >= 0 && i < static_cast<int>(std::size(kResultNames)) ? kResultNames[i] : "Unknown";
}

const char* JoinMessageStateName(JoinMessageState state) {
    switch (state) {
        case JoinMessageState::Request: return "Request";
        case JoinMessageState::Agree: return "Agree";
        case JoinMessageState::Disagree: return "Disagree";
    }
    return "Request";
}

int TeamMessage::GetLivesLimit() const {
    const std::string_view text = content;
    return ParsePart(text.substr(0, text.find('|')));
}

int TeamMessage::GetLives() const {
    const std::string_view text = content;
    const std::size_t bar = text.find('|');
    return bar == std::string_view::npos ? 0 : ParsePart(text.substr(bar + 1));
}

void TeamMessage::SetCreateTime(DateTime time) {
    SetItem("_created", (time.Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond);
}

std::string CheckedCountryCode(std::string_view code) {
    if (code.empty()) return {};
    if (code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) && std::isalpha(static_cast<unsigned char>(code[1])) &&
        static_cast<unsigned char>(code[0]) < 0x80 && static_cast<unsigned char>(code[1]) < 0x80)
        return std::string(code);
    static std::set<std::string> logged;
    if (logged.insert(std::string(code)).second)
        GameDebug::LogError("RankManager", "the country code \"" + std::string(code) + "\" is not two letters; read as none");
    return {};
}

std::string LowerCode(std::string_view code) {
    std::string out(code);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string UpperCode(std::string_view code) {
    std::string out(code);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// ---- TeamManager -----------------------------------------------------------------------------

void TeamManager::AddTeamLives(const PersonalMessage& message, const Callback& onComplete, bool refresh) {
    TeamResult result = TeamResult::LivesFull;
    if (!HeartManager::IsFullHeart()) {
        HeartManager::AddHeart(1, "Team", refresh);
        auto& list = receiveLivesMessages;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id != message.id) continue;
            list.erase(it);
            break;
        }
        result = TeamResult::Success;
    }
    if (onComplete) onComplete(result);
}

std::string TeamManager::GetResultContent(TeamResult result) {
    std::string text = LocalizationManager::GetLocalizationStr(std::string("Team_") + TeamResultName(result));
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    switch (result) {
        case TeamResult::WaitDialogInterval: return StringHelper::Format(text, std::to_string(kDialogIntervalSeconds));
        case TeamResult::LivesLimit: return StringHelper::Format(text, std::to_string(config.livesLimit));
        case TeamResult::MoneyNotEnough: return StringHelper::Format(text, std::to_string(config.createTeamPrice));
        default: return text;
    }
}

void TeamManager::RequestData() {
    if (!isActive) return;
    ++m_requests;
    m_checkDue = true;
    for (const auto& action : std::vector<std::function<void()>>(m_onRequesting))
        if (action) action();
}

void TeamManager::Update() {
    if (!m_checkDue) return;
    m_checkDue = false;
    const auto& listeners = requestFails ? m_onFail : m_onChecked;
    for (const auto& action : std::vector<std::function<void()>>(listeners))
        if (action) action();
}

bool TeamManager::NoNetwork() const {
    if (noNetwork) return *noNetwork;
    const CloudLoginManager* login = CloudLoginManager::Instance();
    return !login || !login->IsLogined();
}

int TeamManager::GetPendingMessageCount() const {
    const LocalUser* user = LocalUser::Current();
    if (!user || Blank(user->teamId)) return 0;
    const std::string me = CloudLoginManager::Account();
    const bool answersJoins = currentMember && currentMember->memberType > 0;
    int count = 0;
    for (const TeamMessage::Ptr& m : receiveTeamMessages) {
        if (!m) continue;
        switch (m->messageType) {
            case TeamMessageType::RequestLives:
                if (m->userId != me && !HasSendLives(*m)) ++count;
                break;
            case TeamMessageType::RequestJoin:
                if (answersJoins && m->content == JoinMessageStateName(JoinMessageState::Request)) ++count;
                break;
            case TeamMessageType::SendBattlePassGift:
                if (!HasClaimGift(*m)) ++count;
                break;
            default: break;
        }
    }
    return count;
}

std::string TeamManager::GetRequestTimeStr() const {
    const TeamMessage* last = nullptr;
    for (const TeamMessage::Ptr& m : sendTeamMessages)
        if (m && m->messageType == TeamMessageType::RequestLives && m->HasCreateTime() && (!last || m->CreateTime() > last->CreateTime()))
            last = m.get();
    if (!last) return {};
    const std::int64_t wait = static_cast<std::int64_t>(TeamConfig::InstanceOrDefault().livesInterval) * 60;
    const std::int64_t passed = static_cast<std::int64_t>(Now().SecondsSince(last->CreateTime()));
    std::int64_t left = wait - std::max<std::int64_t>(0, passed);
    if (left <= 0) return {};
    const std::int64_t h = left / 3600, m = left / 60 % 60, s = left % 60;
    if (h > 0) return std::to_string(h) + "h" + std::to_string(m) + "m";
    if (m > 0) return std::to_string(m) + "m" + std::to_string(s) + "s";
    return std::to_string(s) + "s";
}

int TeamManager::GetRequiredLevelCount() {
    const LocalUser* user = LocalUser::Current();
    return (user ? user->AvailabeStage : 0) / 50 + 1;
}

int TeamManager::GetNextRequiredLevel() {
    const LocalUser* user = LocalUser::Current();
    return (user ? user->AvailabeStage : 0) / 50 * 50 + 50;
}

bool TeamManager::HasSendLives(const TeamMessage& message) const {
    return answeredLives.count(message.Id()) > 0;
}

bool TeamManager::HasClaimGift(const TeamMessage& message) const {
    if (claimedGifts.count(message.Id())) return true;
    for (const TeamMessage::Ptr& m : sendTeamMessages)
        if (m && m->messageType == TeamMessageType::ClaimBattlePassGift && !message.Id().empty() && m->fromMessage == message.Id())
            return true;
    return false;
}

TeamResult TeamManager::Answer(const std::string& operation) const {
    const auto it = answers.find(operation);
    if (it != answers.end()) return it->second;
    return NoNetwork() ? TeamResult::NetworkError : TeamResult::Success;
}

TeamMessage::Ptr TeamManager::NewOwnMessage(TeamMessageType type, const std::string& content) {
    auto message = std::make_shared<TeamMessage>();
    message->SetId("local_" + std::to_string(++m_made));
    const LocalUser* user = LocalUser::Current();
    message->teamId = user ? user->teamId : std::string();
    message->userId = CloudLoginManager::Account();
    message->userName = user ? user->NickName : std::string();
    message->messageType = type;
    message->content = content;
    message->SetCreateTime(Now());
    return message;
}

void TeamManager::CreateTeam(const TeamInfo::Ptr& editTeam, const Callback& onComplete) {
    const auto answer = [&](TeamResult r) {
        if (onComplete) onComplete(r);
    };
    if (!editTeam || Blank(editTeam->teamName) || Utf16Length(editTeam->teamName) < 3) return answer(TeamResult::WrongName);
    const FilterWord* filter = FilterWord::Instance();
    // IsIllegal answers true for a clean text.
    if (filter && (!filter->IsIllegal(editTeam->teamName) || !filter->IsIllegal(editTeam->description)))
        return answer(TeamResult::IllegalWord);
    LocalUser* user = LocalUser::Current();
    if (!user || static_cast<int>(user->Money) < TeamConfig::InstanceOrDefault().createTeamPrice) return answer(TeamResult::MoneyNotEnough);
    const TeamResult result = Answer("CreateTeam");
    if (result == TeamResult::Success) {
        if (editTeam->Id().empty()) editTeam->SetId("team_" + std::to_string(++m_made));
        editTeam->memberCount = 1;
        currentTeam = editTeam;
        auto member = std::make_shared<TeamMember>();
        member->userId = CloudLoginManager::Account();
        member->memberType = 2;
        currentMember = member;
        teamMembers = {member};
        user->teamId = editTeam->Id();
        LocalUser::teamName(editTeam->teamName);
        LocalUser::teamLogo(editTeam->teamLogo);
    }
    answer(result);
}

void TeamManager::RefreshSearchTeams(const std::string& name, const Callback& onComplete) {
    const TeamResult result = Answer("RefreshSearchTeams");
    if (result == TeamResult::Success) {
        const TeamConfig& config = TeamConfig::InstanceOrDefault();
        const LocalUser* user = LocalUser::Current();
        const int stage = user ? user->AvailabeStage : 0;
        std::vector<TeamInfo::Ptr> found;
        for (const TeamInfo::Ptr& t : knownTeams) {
            if (static_cast<int>(found.size()) >= config.teamListLength) break;
            if (t && t->teamName == name && t->memberCount < config.teamCapacity && t->requiredLevel < stage) found.push_back(t);
        }
        searchTeams = std::move(found);
    }
    if (onComplete) onComplete(result == TeamResult::Success ? result : TeamResult::NetworkError);
}

void TeamManager::SendRequestLivesMessage(const Callback& onComplete) {
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    TeamResult result = TeamResult::Success;
    if (static_cast<int>(receiveLivesMessages.size()) > config.livesLimit) result = TeamResult::LivesLimit;
    else if (!GetRequestTimeStr().empty()) result = TeamResult::LivesInterval;
    if (result == TeamResult::Success) {
        // The new request replaces the player's previous one.
        const std::string me = CloudLoginManager::Account();
        const auto ownRequest = [&me](const TeamMessage::Ptr& m) {
            return m && m->messageType == TeamMessageType::RequestLives && m->userId == me;
        };
        std::erase_if(receiveTeamMessages, ownRequest);
        std::erase_if(sendTeamMessages, ownRequest);
        TeamMessage::Ptr message = NewOwnMessage(TeamMessageType::RequestLives, std::to_string(HeartManager::MaxHeartCount) + "|0");
        receiveTeamMessages.push_back(message);
        sendTeamMessages.push_back(message);
    }
    if (onComplete) onComplete(result);
}

void TeamManager::SendDialogMessage(const std::string& text, const Callback& onComplete) {
    TeamResult result = TeamResult::Success;
    const FilterWord* filter = FilterWord::Instance();
    if (Blank(text)) result = TeamResult::EmptyContent;
    else if (filter && !filter->IsIllegal(text)) result = TeamResult::IllegalWord;
    else {
        for (const TeamMessage::Ptr& m : sendTeamMessages)
            if (m && m->messageType == TeamMessageType::Dialog && m->HasCreateTime() &&
                Now().SecondsSince(m->CreateTime()) < kDialogIntervalSeconds)
                result = TeamResult::WaitDialogInterval;
    }
    if (result == TeamResult::Success) {
        TeamMessage::Ptr message = NewOwnMessage(TeamMessageType::Dialog, text);
        receiveTeamMessages.push_back(message);
        sendTeamMessages.push_back(message);
    }
    if (onComplete) onComplete(result);
}

void TeamManager::SendGiveLivesMessage(const TeamMessage::Ptr& message, const Callback& onComplete) {
    TeamResult result = !message ? TeamResult::NetworkError
                        : HasSendLives(*message) ? TeamResult::AlreadySendLives
                                                 : Answer("SendGiveLivesMessage");
    if (result == TeamResult::Success) {
        answeredLives.insert(message->Id());
        Grant(TeamConfig::InstanceOrDefault().helpReward, "SendLives");
    }
    if (onComplete) onComplete(result);
}

void TeamManager::AnswerJoin(const TeamMessage::Ptr& message, JoinMessageState state, const char* operation, const Callback& onComplete) {
    TeamResult result = message ? Answer(operation) : TeamResult::NetworkError;
    if (result == TeamResult::Success) {
        message->content = JoinMessageStateName(state);
        std::erase(receiveTeamMessages, message);
    }
    if (onComplete) onComplete(result);
}

void TeamManager::AgreeJoinMessage(const TeamMessage::Ptr& message, const Callback& onComplete) {
    AnswerJoin(message, JoinMessageState::Agree, "AgreeJoinMessage", onComplete);
}

void TeamManager::DisagreeJoinMessage(const TeamMessage::Ptr& message, const Callback& onComplete) {
    AnswerJoin(message, JoinMessageState::Disagree, "DisagreeJoinMessage", onComplete);
}

void TeamManager::SendClaimBattlePassGiftMessage(const TeamMessage::Ptr& message, const Callback& onComplete) {
    TeamResult result = !message ? TeamResult::NetworkError
                        : HasClaimGift(*message) ? TeamResult::AlreadyClaim
                                                 : Answer("SendClaimBattlePassGiftMessage");
    if (result == TeamResult::Success) {
        claimedGifts.insert(message->Id());
        TeamMessage::Ptr claim = NewOwnMessage(TeamMessageType::ClaimBattlePassGift, message->userId);
        claim->fromMessage = message->Id();
        sendTeamMessages.push_back(claim);
        Grant(TeamConfig::InstanceOrDefault().battlePassGift, "TeamBPGift");
    }
    if (onComplete) onComplete(result);
}

bool TeamManager::SendJoinReward() {
    const CommonReward& reward = TeamConfig::InstanceOrDefault().joinReward;
    if (!joinRewardWaiting || reward.count <= 0) return false;
    joinRewardWaiting = false;
    Grant(reward, "Team_JoinReward");
    return true;
}
