// The team manager's messages: sending, chat, lives help, the battle-pass gift, join answers, the
// weekly help reset, the memory of answers that paid out before their upload answered, and the
// checks that tidy each fetched message set.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "account/CloudLoginManager.h"
#include "economy/GameRewardManager.h"
#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "framework/data/DB.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/FilterWord.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "services/GA.h"
#include "social/teams/TeamManager.h"

namespace {

constexpr const char* kTag = "TeamManager";

// An empty string counts as blank, because all_of over no characters is true. The unsigned char
// parameter matters: isspace is undefined for negative values, which the bytes of non-ASCII text
// can give as plain char.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

void Answer(const TeamManager::Callback& onComplete, TeamResult result) {
    if (onComplete) onComplete(result);
}

template <class List>
void EraseId(List& list, const std::string& id) {
    std::erase_if(list, [&id](const auto& m) { return !m || m->Id() == id; });
}

// Runs `grant` and stores the guarding id in one store commit: a run that stops before the
// matching upload answers finds the id at its next start and counts the answer as made.
template <class Grant>
void GrantGuarded(TeamManager& teams, const std::string& id, Grant grant) {
    // EndBatch is called only when this call opened the batch. The grant, the id and the save all
    // run before it, so the reward and its guard reach the store together.
    const bool batch = DB::BeginBatch();
    grant();
    // A row without an id cannot be guarded, so its grant is made but nothing is remembered. The
    // save below still writes any change left from earlier.
    if (!id.empty()) teams.AddReplyFailedMessage(id);
    teams.SaveReplyFailedMessage();
    if (batch) DB::EndBatch(true);
}

}  // namespace

// ---- Sending -----------------------------------------------------------------------------------

void TeamManager::SendTeamMessage(TeamMessageType type, const std::string& content, const std::string& fromMessage,
                                  const MessageCallback& onComplete) {
    // The callback runs inside this call and before the upload starts, so a Success result means
    // the message was built and queued, not that the server has it. Callers may therefore change
    // their lists and lastLiveMessage in the callback and rely on that being done before the
    // upload handler can run.
    if (!currentTeam) {
        GameDebug::LogError(kTag, "a team message was asked without a team loaded; nothing is sent");
        if (onComplete) onComplete(nullptr, TeamResult::NetworkError);
        return;
    }
    const LocalUser* user = LocalUser::Current();
    auto message = NewRow<TeamMessage>(TeamMessageTable);
    message->teamId(currentTeam->Id());
    message->userId(Account());
    message->userName(user ? user->NickName : std::string());
    message->messageType(type);
    message->content(content);
    message->fromMessage(fromMessage);
    // Listing the message here, before any answer, is what lets HasClaimGift report a claim as
    // made straight away through its fromMessage.
    sendTeamMessages.push_back(message);
    if (onComplete) onComplete(message, TeamResult::Success);
    // Messages still uploading stay in this list, so CheckSendTeamMessage and
    // CheckReceiveTeamMessage can put them back when a fetched set does not hold them yet. The
    // upload handler takes them out whatever the result.
    sendingTeamMessage.push_back(message);
    SaveCloudObject(message, [this, message, type, fromMessage](TeamResult result) {
        std::erase(sendingTeamMessage, message);
        if (result == TeamResult::Success) return;
        // The send was reported at once; its loss shows at the next fetch.
        GameDebug::LogError(kTag, std::string("a team message of kind ") + std::to_string(static_cast<int>(type)) + " was not saved");
        // The gift was already paid when the claim was queued. With the claim row lost, the
        // remembered gift id is what still marks the gift as claimed. This marks the memory as
        // changed; SaveReplyFailedMessage does the writing.
        if (type == TeamMessageType::ClaimBattlePassGift) AddReplyFailedMessage(fromMessage);
        // The rollback applies only while this request is still the current one. If a newer
        // request has replaced it, lastLiveMessage must not be turned back.
        if (type == TeamMessageType::RequestLives && lastLiveMessage == message) {
            lastLiveMessage = m_previousLiveMessage;
            std::erase(receiveTeamMessages, message);
            std::erase(sendTeamMessages, message);
        }
    });
}

// This works in the same order as SendTeamMessage: the row is listed, the caller is answered, and
// only then does the upload start. No team needs to be loaded, since the row is addressed to a
// user.
void TeamManager::SendPersonalMessage(PersonalMessageType type, const std::string& addressee, const std::string& fromMessage,
                                      const std::string& content, const Callback& onComplete) {
    const LocalUser* user = LocalUser::Current();
    auto message = NewRow<PersonalMessage>(PersonalMessageTable);
    message->userId(Account());
    message->userName(user ? user->NickName : std::string());
    message->addressee(addressee);
    message->fromMessage(fromMessage);
    message->messageType(type);
    message->content(content);
    sendPersonalMessages.push_back(message);
    Answer(onComplete, TeamResult::Success);
    sendingPersonalMessage.push_back(message);
    SaveCloudObject(message, [this, message, type, fromMessage](TeamResult result) {
        std::erase(sendingPersonalMessage, message);
        if (result == TeamResult::Success) return;
        GameDebug::LogError(kTag, std::string("a personal message of kind ") + std::to_string(static_cast<int>(type)) + " was not saved");
        // A lost life message leaves the request without a saved answer, though the sender was
        // already rewarded. Keeping the request id makes HasSendLives go on returning true for it.
        if (type == PersonalMessageType::GiveLives) AddReplyFailedMessage(fromMessage);
    });
}

void TeamManager::SendBlacklistMessage(const TeamMember::Ptr& member, const Callback& onComplete) {
    if (!member) return Answer(onComplete, TeamResult::NetworkError);
    // The member's user id is the addressee, and the team id travels as the content. The empty
    // fromMessage marks it as an answer to nothing.
    SendPersonalMessage(PersonalMessageType::Blacklist, member->userId(), "", member->teamId(), onComplete);
}

// ---- Chat --------------------------------------------------------------------------------------

void TeamManager::SendDialogMessage(const std::string& content, const Callback& onComplete) {
    if (Blank(content)) return Answer(onComplete, TeamResult::EmptyContent);
    const FilterWord* filter = FilterWord::Instance();
    if (filter && !filter->IsIllegal(content)) return Answer(onComplete, TeamResult::IllegalWord);
    const DateTime now = GlobalVars::ServerTime();
    // Zero ticks mean that no line has been sent yet, so the first one does not wait. The time is
    // stored only after all checks have passed, so a refused line does not restart the interval.
    if (dialogMessageSendTime.Ticks != 0 && now.SecondsSince(dialogMessageSendTime) < dialogMessageSendInterval)
        return Answer(onComplete, TeamResult::WaitDialogInterval);
    if (!currentTeam) {
        GameDebug::LogError(kTag, "a chat line was asked without a team loaded; nothing is sent");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    dialogMessageSendTime = now;
    SendTeamMessage(TeamMessageType::Dialog, content, "", [this, onComplete](const TeamMessage::Ptr& message, TeamResult result) {
        if (result != TeamResult::Success) return Answer(onComplete, result);
        // The line is added to the received stream here so that it appears without waiting for a
        // fetch.
        receiveTeamMessages.push_back(message);
        GA::LogEvent("Team_SendMessage");
        Answer(onComplete, TeamResult::Success);
    });
}

// ---- Lives -------------------------------------------------------------------------------------

void TeamManager::SendRequestLivesMessage(const Callback& onComplete) {
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    const std::string me = Account();
    // These are the lives sent to this player that have not been collected yet. AddTeamLives takes
    // each one out of the list when it is used.
    const auto waiting = std::count_if(receiveLivesMessages.begin(), receiveLivesMessages.end(),
                                       [&me](const PersonalMessage::Ptr& m) { return m && m->addressee() == me; });
    if (waiting > config.livesLimit) return Answer(onComplete, TeamResult::LivesLimit);
    if (lastLiveMessage) {
        // Without a create time the age of the earlier request cannot be measured, so the player
        // has to wait. Otherwise the interval is in minutes: a setting of 30 blocks a new request
        // for 1800 seconds.
        if (!lastLiveMessage->HasCreateTime()) return Answer(onComplete, TeamResult::LivesInterval);
        if (GlobalVars::ServerTime().SecondsSince(lastLiveMessage->CreateTime()) < config.livesInterval * 60.0)
            return Answer(onComplete, TeamResult::LivesInterval);
    }
    if (!currentTeam) {
        GameDebug::LogError(kTag, "a lives request was asked without a team loaded; nothing is sent");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    // The content joins the heart maximum and a zero with a bar, so a maximum of 5 is sent as
    // "5|0".
    SendTeamMessage(TeamMessageType::RequestLives, std::to_string(HeartManager::MaxHeartCount) + "|0", "",
                    [this, onComplete](const TeamMessage::Ptr& message, TeamResult result) {
                        if (result != TeamResult::Success) return Answer(onComplete, result);
                        // The old request must be kept before lastLiveMessage is replaced below.
                        // SendTeamMessage restores it from m_previousLiveMessage if the upload
                        // fails, and this callback has finished by the time that upload starts.
                        m_previousLiveMessage = lastLiveMessage;
                        if (lastLiveMessage) {
                            // Deleting the earlier request keeps one open request per player; it
                            // stays the fallback should the new one fail to save.
                            if (!lastLiveMessage->Id().empty()) DeleteCloudObject(lastLiveMessage, nullptr);
                            const std::string id = lastLiveMessage->Id();
                            // EraseId with an empty id would match every row that has no id yet
                            // and remove unrelated messages from both lists.
                            if (!id.empty()) {
                                EraseId(sendTeamMessages, id);
                                EraseId(receiveTeamMessages, id);
                            }
                        }
                        lastLiveMessage = message;
                        receiveTeamMessages.push_back(message);
                        GA::LogEvent("Team_RequestLives");
                        Answer(onComplete, TeamResult::Success);
                    });
}

// Returns the time left before the next lives request, or an empty string when there is no dated
// request or the wait is over.
std::string TeamManager::GetRequestTimeStr() const {
    if (!lastLiveMessage || !lastLiveMessage->HasCreateTime()) return {};
    const double left = lastLiveMessage->CreateTime()
                            .AddMinutes(TeamConfig::InstanceOrDefault().livesInterval)
                            .SecondsSince(GlobalVars::ServerTime());
    // The raw seconds are stored even when negative, so tempTimeSpan also shows how long ago the
    // wait ended.
    tempTimeSpan = left;
    if (left < 0) return {};
    const long long whole = static_cast<long long>(left);
    const long long hours = whole / 3600, minutes = whole / 60 % 60, seconds = whole % 60;
    // Only the two largest units are shown, and fractions of a second are cut off. 3725 seconds
    // give "1h2m", 125 give "2m5s" and 45 give "45s".
    if (left > 3600) return std::to_string(hours) + "h" + std::to_string(minutes) + "m";
    if (left > 60) return std::to_string(minutes) + "m" + std::to_string(seconds) + "s";
    return std::to_string(seconds) + "s";
}

// A request counts as answered if its id is in the reply-failed memory or if a sent personal
// message names it in fromMessage. The first covers rewards whose message was lost, the second
// covers messages sent or still uploading.
bool TeamManager::HasSendLives(const TeamMessage& request) const {
    const std::string id = request.Id();
    // Messages that answer nothing carry an empty fromMessage, so an empty id would match them and
    // make an unsaved request look answered.
    if (id.empty()) return false;
    if (replyFailedMessage.count(id)) return true;
    return std::any_of(sendPersonalMessages.begin(), sendPersonalMessages.end(),
                       [&id](const PersonalMessage::Ptr& m) { return m && m->fromMessage() == id; });
}

void TeamManager::SendGiveLivesMessage(const TeamMessage::Ptr& request, const Callback& onComplete) {
    if (!request) return Answer(onComplete, TeamResult::NetworkError);
    if (HasSendLives(*request)) return Answer(onComplete, TeamResult::AlreadySendLives);
    // The request needs an id because that id links the life to it and guards the reward. Without
    // it, HasSendLives could not stop a second payment.
    if (!currentMember || request->userId() == Account() || request->Id().empty()) {
        GameDebug::LogError(kTag, "a life can be given only by a member, to a team mate's saved request");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    const std::string requestId = request->Id();
    // All the work below runs before the life message is uploaded. The request id is stored with
    // the reward for that reason: if the upload is lost or the run stops, the request still counts
    // as answered.
    SendPersonalMessage(PersonalMessageType::GiveLives, request->userId(), requestId, "",
                        [this, request, requestId, onComplete](TeamResult result) {
                            if (result != TeamResult::Success) return Answer(onComplete, result);
                            request->AddLives();
                            SaveCloudObject(request, nullptr);
                            // A request that has reached its limit leaves the stream now, as the
                            // next CheckReceiveTeamMessage would drop it anyway. With a limit of
                            // 5, the fifth life removes it.
                            if (request->GetLives() >= request->GetLivesLimit()) std::erase(receiveTeamMessages, request);
                            if (currentMember) {
                                currentMember->helpTimes(currentMember->helpTimes() + 1);
                                SaveCloudObject(currentMember, nullptr);
                            }
                            GrantGuarded(*this, requestId, [] { Accept(TeamConfig::InstanceOrDefault().helpReward, "SendLives"); });
                            // This keeps the count right until the next CheckReceiveTeamMessage,
                            // which starts again from zero and skips answered requests.
                            --pendingMessageCount;
                            GameUserItemManager::LogAddItemEvent(GameItem::Item_TeamLive, 1, 0, "TeamSendLive");
                            Answer(onComplete, TeamResult::Success);
                        });
}

void TeamManager::AddTeamLives(const PersonalMessage::Ptr& message, const Callback& onComplete, bool refreshHeart) {
    if (!message) return Answer(onComplete, TeamResult::NetworkError);
    // With full hearts nothing is used up: the message stays in the list and can be collected
    // later.
    if (HeartManager::IsFullHeart()) return Answer(onComplete, TeamResult::LivesFull);
    const std::string id = message->Id();
    // The life is granted before its row is deleted, so the id must be stored with it. If the row
    // comes back in a later fetch, CheckReceivePersonalMessage recognises the id and deletes the
    // row without paying.
    GrantGuarded(*this, id, [refreshHeart] { HeartManager::AddHeart(1, "Team", refreshHeart); });
    std::erase(receiveLivesMessages, message);
    Answer(onComplete, TeamResult::Success);
    DeleteCloudObject(message, [this, id](TeamResult result) {
        // The guard stays until the row is really gone; the next check deletes it again.
        if (result == TeamResult::Success && replyFailedMessage.erase(id)) replyFailedMessageChanged = true;
        SaveReplyFailedMessage();
    });
    GameUserItemManager::LogUseItemEvent(GameItem::Item_TeamLive, 1, "TeamUseLive", GameUserItemManager::UserItemType::Normal);
}

// ---- Battle-pass gift --------------------------------------------------------------------------

void TeamManager::SendBattlePassGift() {
    // The member row must belong to the team now in use. A blank team id is refused first, so that
    // two empty ids cannot pass as a match.
    if (!isActive || !currentMember || Blank(currentMember->teamId()) || currentMember->teamId() != TeamId()) return;
    SendTeamMessage(TeamMessageType::SendBattlePassGift, "", "", [this](const TeamMessage::Ptr& message, TeamResult result) {
        if (result == TeamResult::Success) receiveTeamMessages.push_back(message);
    });
    // The ticket mark is saved only when it changes, so sending further gifts does not upload the
    // member row again.
    if (!currentMember->hasTicket()) {
        currentMember->hasTicket(true);
        SaveCloudObject(currentMember, nullptr);
    }
}

// This is the gift counterpart of HasSendLives, but it searches the sent team messages, because a
// claim is posted to the whole team.
bool TeamManager::HasClaimGift(const TeamMessage& message) const {
    const std::string id = message.Id();
    if (id.empty()) return false;
    if (replyFailedMessage.count(id)) return true;
    return std::any_of(sendTeamMessages.begin(), sendTeamMessages.end(),
                       [&id](const TeamMessage::Ptr& m) { return m && m->fromMessage() == id; });
}

void TeamManager::SendClaimBattlePassGiftMessage(const TeamMessage::Ptr& gift, const Callback& onComplete) {
    if (!gift) return Answer(onComplete, TeamResult::NetworkError);
    if (HasClaimGift(*gift)) return Answer(onComplete, TeamResult::AlreadyClaim);
    if (!currentTeam || gift->Id().empty()) {
        GameDebug::LogError(kTag, "a gift claim needs the team loaded and a saved gift; nothing is sent");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    const std::string giftId = gift->Id();
    // The claim carries the giver's user id as content and the gift's id as fromMessage.
    // CheckReceiveTeamMessage uses the first to show the claim to the giver, and HasClaimGift uses
    // the second to refuse a repeat.
    SendTeamMessage(TeamMessageType::ClaimBattlePassGift, gift->userId(), giftId,
                    [this, giftId, onComplete](const TeamMessage::Ptr&, TeamResult result) {
                        if (result != TeamResult::Success) return Answer(onComplete, result);
                        GrantGuarded(*this, giftId,
                                     [] { Accept(TeamConfig::InstanceOrDefault().battlePassGift, "TeamBPGift"); });
                        --pendingMessageCount;
                        Answer(onComplete, TeamResult::Success);
                    });
}

// ---- Join answers ------------------------------------------------------------------------------

void TeamManager::AgreeJoinMessage(const TeamMessage::Ptr& request, const Callback& onComplete) {
    if (!request || !CanManage() || request->teamId() != currentTeam->Id()) {
        GameDebug::LogError(kTag, "a join request is answered only by its team's leader or co-leader");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    // The answer is written into the request row itself, with no new message. The applicant's own
    // client finds it in CheckJoinMessageState and joins from there.
    request->content(JoinMessageStateName(JoinMessageState::Agree));
    // Unlike the sending methods, this hands the caller the real upload result. The request leaves
    // the stream and the count without waiting for it.
    SaveCloudObject(request, onComplete);
    EraseId(receiveTeamMessages, request->Id());
    --pendingMessageCount;
}

void TeamManager::DisagreeJoinMessage(const TeamMessage::Ptr& request, const Callback& onComplete) {
    if (!request || !CanManage() || request->teamId() != currentTeam->Id()) {
        GameDebug::LogError(kTag, "a join request is answered only by its team's leader or co-leader");
        return Answer(onComplete, TeamResult::NetworkError);
    }
    // For an applicant without a team, CheckJoinMessageState does nothing on this state, so no
    // membership follows from it.
    request->content(JoinMessageStateName(JoinMessageState::Disagree));
    SaveCloudObject(request, onComplete);
    EraseId(receiveTeamMessages, request->Id());
    --pendingMessageCount;
}

// ---- Weekly help reset -------------------------------------------------------------------------

void TeamManager::ResetMemberHelps() {
    // The reset happens once per Sunday by server time. Sunday's first call sets the flag, later
    // calls that day stop at it, and a call on any other day clears it for the next week.
    if (!currentMember) return;
    if (GlobalVars::ServerTime().DayOfWeek() != DayOfWeek::Sunday) {
        if (hasResetHelps) HasResetHelps(false);
        return;
    }
    if (hasResetHelps) return;
    HasResetHelps(true);
    // Only the player's own row is reset, and a count already at zero causes no upload.
    if (currentMember->userId() == Account() && currentMember->helpTimes() != 0) {
        currentMember->helpTimes(0);
        SaveCloudObject(currentMember, [this](TeamResult result) {
            if (result != TeamResult::Success) HasResetHelps(false);
        });
    }
}

// ---- Reply-failed memory -----------------------------------------------------------------------

void TeamManager::LoadReplyFailedMessage() {
    replyFailedMessage.clear();
    if (!DB::HasKey(kReplyFailedMessage)) return;
    // Empty ids are left out because later checks look rows up by id, and an empty entry would
    // match a row that has none.
    for (const std::string& id : DB::GetStringArray(kReplyFailedMessage))
        if (!id.empty()) replyFailedMessage.insert(id);
}

void TeamManager::AddReplyFailedMessage(const std::string& id) {
    if (id.empty()) return;
    replyFailedMessage.insert(id);
    replyFailedMessageChanged = true;
}

// Drops remembered ids whose messages are gone from both received lists, as nothing is left for
// them to guard. If the memory holds a and b and only a is still present, b is dropped. Both lists
// must have content, since an id missing from a list not yet filled proves nothing.
void TeamManager::RefreshReplyFailedMessage() {
    if (replyFailedMessageRefreshed || replyFailedMessage.empty() || receiveTeamMessages.empty() || receiveLivesMessages.empty())
        return;
    replyFailedMessageRefreshed = true;
    std::set<std::string> present;
    for (const auto& m : receiveTeamMessages)
        if (m) present.insert(m->Id());
    for (const auto& m : receiveLivesMessages)
        if (m) present.insert(m->Id());
    for (auto it = replyFailedMessage.begin(); it != replyFailedMessage.end();) {
        if (present.count(*it)) {
            ++it;
            continue;
        }
        // Erasing returns the next position, so the loop steps forward by hand only for ids it
        // keeps. The change is just marked here; SaveReplyFailedMessage stores it.
        it = replyFailedMessage.erase(it);
        replyFailedMessageChanged = true;
    }
}

void TeamManager::SaveReplyFailedMessage() {
    // The flag spares a store write when nothing has changed, so callers can call this freely
    // after each step.
    if (!replyFailedMessageChanged) return;
    DB::SetStringArray(kReplyFailedMessage, std::vector<std::string>(replyFailedMessage.begin(), replyFailedMessage.end()));
    replyFailedMessageChanged = false;
}

// ---- Checks ------------------------------------------------------------------------------------

void TeamManager::CheckSendTeamMessage() {
    // The loop walks a copy because CheckJoinMessageState may erase from sendTeamMessages, which
    // would break iteration over the list itself.
    const auto fetched = sendTeamMessages;
    for (const TeamMessage::Ptr& m : fetched) {
        if (!m) continue;
        // When several lives requests are listed, the last in list order becomes the current one.
        // One still uploading is handled in the next loop and so wins over fetched ones.
        if (m->messageType() == TeamMessageType::RequestLives) lastLiveMessage = m;
        else if (m->messageType() == TeamMessageType::RequestJoin) CheckJoinMessageState(m);
    }
    for (const TeamMessage::Ptr& m : sendingTeamMessage) {
        if (!m || std::find(sendTeamMessages.begin(), sendTeamMessages.end(), m) != sendTeamMessages.end()) continue;
        sendTeamMessages.push_back(m);
        if (m->messageType() == TeamMessageType::RequestLives) lastLiveMessage = m;
    }
    sendTeamMessageState->SetState(RequestState::Checked);
}

void TeamManager::CheckJoinMessageState(const TeamMessage::Ptr& message) {
    if (!message || message->messageType() != TeamMessageType::RequestJoin) return;
    const std::string content = message->content();
    const bool agree = content == JoinMessageStateName(JoinMessageState::Agree);
    // A player already in a team has no use for an open or accepted request, so its row is
    // deleted. That also stops an old acceptance from being acted on after the player leaves. A
    // refused request is left alone.
    if (HasTeamId()) {
        if (agree || content == JoinMessageStateName(JoinMessageState::Request)) {
            DeleteCloudObject(message, nullptr);
            std::erase(sendTeamMessages, message);
        }
        return;
    }
    if (!agree) return;
    const std::string teamId = message->teamId();
    // Both refreshes answer later, and the player may have entered a team meanwhile, so HasTeamId
    // is tested again after each one before a member row is created.
    RefreshTeam(teamId, [this, teamId](TeamResult team) {
        if (team != TeamResult::Success || HasTeamId()) return;
        RefreshMembers(teamId, [this](TeamResult members) {
            if (members != TeamResult::Success || HasTeamId() || !currentTeam) return;
            // The capacity is tested on the freshly loaded team, since places may have filled
            // after the request was accepted. With a capacity of 30, a team of 29 takes the player
            // and a team of 30 does not.
            if (currentTeam->memberCount() < TeamConfig::InstanceOrDefault().teamCapacity) CreateMember(MemberType::Member, nullptr);
        });
    });
}

void TeamManager::CheckReceivePersonalMessage() {
    std::erase_if(receiveLivesMessages, [this](const PersonalMessage::Ptr& m) {
        if (!m) return true;
        if (!replyFailedMessage.count(m->Id())) return false;
        // A life collected before its deletion answered: delete it again, never pay it twice.
        const std::string id = m->Id();
        DeleteCloudObject(m, [this, id](TeamResult result) {
            if (result == TeamResult::Success && replyFailedMessage.erase(id)) replyFailedMessageChanged = true;
            SaveReplyFailedMessage();
        });
        return true;
    });
    receivePersonalMessageState->SetState(RequestState::Checked);
}

void TeamManager::CheckSendPersonalMessage() {
    // A fetched set may lack lives that are still uploading. Adding them back keeps HasSendLives
    // and the answered set in CheckReceiveTeamMessage from treating those requests as open.
    for (const PersonalMessage::Ptr& m : sendingPersonalMessage)
        if (m && std::find(sendPersonalMessages.begin(), sendPersonalMessages.end(), m) == sendPersonalMessages.end())
            sendPersonalMessages.push_back(m);
    sendPersonalMessageState->SetState(RequestState::Checked);
}

void TeamManager::CheckReceiveTeamMessage() {
    // The count is rebuilt from zero on each pass, which also corrects the single steps taken by
    // the answering methods. The sent lists and teamMembers are read here, so they should be up to
    // date first.
    pendingMessageCount = 0;
    const std::string me = Account();
    std::set<std::string> members;
    for (const TeamMember::Ptr& m : teamMembers)
        if (m) members.insert(m->userId());
    // The answers the player made, looked up once for the whole stream (HasSendLives and
    // HasClaimGift over every message would walk the sent lists for each one).
    std::set<std::string> answered(replyFailedMessage.begin(), replyFailedMessage.end());
    for (const PersonalMessage::Ptr& m : sendPersonalMessages)
        if (m) answered.insert(m->fromMessage());
    for (const TeamMessage::Ptr& m : sendTeamMessages)
        if (m) answered.insert(m->fromMessage());
    // Chat lines, requests and other messages that answer nothing put an empty string in the set;
    // it is no answer to anything.
    answered.erase(std::string());
    const auto isAnswered = [&answered](const TeamMessage& m) {
        const std::string id = m.Id();
        return !id.empty() && answered.count(id) > 0;
    };
    // A request is answered only by a leader or co-leader; without the own row loaded, the player
    // is treated as a plain member.
    const bool plainMember = !currentMember || currentMember->memberType() == MemberType::Member;
    // Returns true for a message to remove, but it also raises pendingMessageCount and sets
    // lastLiveMessage. It must therefore run exactly once per message in a pass, or the count
    // comes out wrong.
    const auto drop = [&](const TeamMessage::Ptr& m) {
        if (!m) return true;
        switch (m->messageType()) {
            case TeamMessageType::RequestLives: {
                if (!m->HasLivesCount() || m->GetLives() >= m->GetLivesLimit()) return true;
                const std::string sender = m->userId();
                // Requests from players who are no longer in the loaded member list are removed,
                // so an empty teamMembers list drops every lives request.
                if (!members.count(sender)) return true;
                // The player's own request stays visible and becomes the current one, but it is
                // not counted as something to answer.
                if (sender == me) lastLiveMessage = m;
                else if (!isAnswered(*m)) ++pendingMessageCount;
                return false;
            }
            case TeamMessageType::RequestJoin: {
                if (plainMember) return true;
                const std::string content = m->content();
                if (content == JoinMessageStateName(JoinMessageState::Request)) {
                    ++pendingMessageCount;
                    return false;
                }
                return content == JoinMessageStateName(JoinMessageState::Agree) ||
                       content == JoinMessageStateName(JoinMessageState::Disagree);
            }
            case TeamMessageType::SendBattlePassGift:
                if (!isAnswered(*m)) ++pendingMessageCount;
                return false;
            // A claim is kept only for the giver it names, and only when someone else made it.
            case TeamMessageType::ClaimBattlePassGift: return !(m->content() == me && m->userId() != me);
            case TeamMessageType::JoinTip:
            case TeamMessageType::LeaveTip: return m->userId() == me;
            default: return false;
        }
    };
    // A develop fixture's stream is shown as written, in its order: only the count is taken.
    if (m_asGiven) {
        // The result is ignored on purpose: the call is made for its counting, and nothing is
        // removed or sorted.
        for (const TeamMessage::Ptr& m : receiveTeamMessages) drop(m);
        receiveTeamMessageState->SetState(RequestState::Checked);
        return;
    }
    std::erase_if(receiveTeamMessages, drop);
    // Only lives requests and gifts still uploading are put back; other kinds are passed over. A
    // lives request already at its limit is not restored.
    for (const TeamMessage::Ptr& m : sendingTeamMessage) {
        if (!m || std::find(receiveTeamMessages.begin(), receiveTeamMessages.end(), m) != receiveTeamMessages.end()) continue;
        if (m->messageType() == TeamMessageType::RequestLives && m->GetLives() < m->GetLivesLimit()) {
            lastLiveMessage = m;
            receiveTeamMessages.push_back(m);
        } else if (m->messageType() == TeamMessageType::SendBattlePassGift) {
            if (!isAnswered(*m)) ++pendingMessageCount;
            receiveTeamMessages.push_back(m);
        }
    }
    // Each message's group and time are read once; the sort then compares plain numbers.
    struct Keyed {
        int group;
        std::int64_t created;
        TeamMessage::Ptr message;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(receiveTeamMessages.size());
    for (TeamMessage::Ptr& m : receiveTeamMessages) {
        // Higher groups end up later in the list: ordinary and answered messages, then unanswered
        // claims, open lives requests and join requests. Chat lines from ticks 50 and 100, a lives
        // request and a join request come out in that order, whatever their arrival order. Null
        // entries were removed by drop, so m can be read without a test.
        int group = 1;
        switch (m->messageType()) {
            case TeamMessageType::ClaimBattlePassGift: group = isAnswered(*m) ? 1 : 2; break;
            case TeamMessageType::RequestLives: group = isAnswered(*m) ? 1 : 3; break;
            case TeamMessageType::RequestJoin: group = 4; break;
            default: break;
        }
        // Braced values are evaluated left to right, so the create time is read before the pointer
        // is moved out. The other groups get 0 because their time is not compared.
        keyed.push_back({group, group == 1 ? m->CreateTime().Ticks : 0, std::move(m)});
    }
    // Within groups 2 to 4 all messages compare equal, and the stable sort keeps them in the order
    // they had.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.group != b.group) return a.group < b.group;
        return a.group == 1 && a.created < b.created;
    });
    // keyed has one entry for each slot, so every pointer moved out above is put back.
    for (std::size_t i = 0; i < keyed.size(); ++i) receiveTeamMessages[i] = std::move(keyed[i].message);
    receiveTeamMessageState->SetState(RequestState::Checked);
}

int TeamManager::GetPendingMessageCount() const {
    // The stored count can outlast the team it was taken for, so without a team id or a loaded
    // team it is reported as zero.
    if (!HasTeamId() || !currentTeam) return 0;
    return pendingMessageCount;
}
