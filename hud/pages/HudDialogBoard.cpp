/*
 * Runs the team chat page: it turns the team manager's messages into list rows and the player's
 * taps into team requests. Showing the page asks the manager for data; the data handlers then set
 * the list's row count, and the list calls back for each cell it wants filled. Every cell gets one
 * item, made on first use and kept, which picks a view by the kind of message. Requests share one
 * path: show the loading state, call the manager, and in the result callback hide it, then redraw
 * on success or show a tip on failure. Init has to come first, since it finds the nodes and hooks
 * the list and buttons.
 */
#include "hud/pages/HudDialogBoard.h"

#include <set>

#include "account/CloudLoginManager.h"
#include "economy/GameRewardManager.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/StringHelper.h"
#include "hud/pages/PageSupport.h"
#include "player/GlobalVars.h"
#include "presentation/effects/GameAudioManager.h"
#include "presentation/windows/UIWindows.h"

using DB_ = HudManager::HudTeamBoard::UIDialogBoard;
using TB = HudManager::HudTeamBoard;

namespace {

constexpr const char* kTag = "HudDialogBoard";

engine::Transform* T(const engine::Ref<engine::Transform>& r) { return r.get(); }

// Can be null, so callers test the result before they use it and fall back to an empty list, no
// wait time or no action.
TeamManager* Teams() { return TeamManager::Instance(); }

engine::RectTransform* Rect(engine::Transform* t) { return t ? dynamic_cast<engine::RectTransform*>(t) : nullptr; }

// A missing node, or one without a RectTransform, counts as height 0, which collapses the row that
// takes its height from it.
float HeightOf(engine::Transform* t) {
    engine::RectTransform* r = Rect(t);
    return r ? r->sizeDelta.y : 0.0f;
}

// The search resumes after the inserted value, so a value that itself holds the mark is not
// expanded again: "{1}" replaced by "a{1}" ends as "a{1}" and does not loop. The mark must not be
// empty, because an empty one matches at every position.
std::string Replace(std::string text, std::string_view mark, std::string_view value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// Returns true when the request failed, after showing the reason, so a result callback can report
// and leave in one condition. Success shows nothing and returns false.
bool FailTip(TeamResult result) {
    if (result == TeamResult::Success) return false;
    HudPages::ShowTextTip(TeamManager::GetResultContent(result));
    return true;
}

// The project code picks the lives button's given look (sprite or grey material).
bool SpriteBuild() {
    // With no current project the code reads 0, which leads DrawLives to the grey material and not
    // to the sprites.
    const WFProject* project = MasterProjectSetting::GetCurrent();
    const std::int64_t code = project ? project->code : 0;
    return code == 109 || code == 1092;
}

}  // namespace

std::string DB_::TimeAgo(DateTime sent, DateTime now) {
    std::int64_t seconds = static_cast<std::int64_t>(now.SecondsSince(sent));
    if (seconds < 0) seconds = 0;
    // These are whole totals, not remainders; the remainder is taken where the text is built. 5400
    // seconds give hours 1 and minutes 90, which reads "1h30min ago".
    const std::int64_t hours = seconds / 3600, minutes = seconds / 60;
    // Both limits are exclusive, so a unit changes one step after the round value: 3600 seconds
    // still read "60min0sec ago", 24 hours read "24h0min ago", and 25 hours are the first to read
    // in days, as "1d1h ago".
    if (hours > 24) return std::to_string(seconds / 86400) + "d" + std::to_string(hours % 24) + "h ago";
    if (minutes > 60) return std::to_string(hours) + "h" + std::to_string(minutes % 60) + "min ago";
    return std::to_string(minutes) + "min" + std::to_string(seconds % 60) + "sec ago";
}

// ---- The board -------------------------------------------------------------------------------

void DB_::Init(engine::Transform* board) {
    transform = board;
    if (!board) return;
    // Looks below the given parent, or below the whole board when that parent is null. Parents
    // therefore have to be found before their children: messageView before the nodes inside it,
    // and buttonCantRequest before its time text.
    const auto f = [board](const char* name, engine::Transform* under = nullptr) {
        return engine::Ref<engine::Transform>(HudPages::Find(under ? under : board, name, kTag));
    };
    teamLogo = f("TeamLogo");
    teamName = f("TeamName");
    buttonTeamInfo = f("ButtonTeamInfo");
    joinRewardPos = f("JoinRewardPos");
    messageView = f("MessageView");
    dialogListView = f("DialogListView", T(messageView));
    buttonSendMessage = f("ButtonSendMessage", T(messageView));
    buttonRequestLives = f("ButtonRequestLives", T(messageView));
    buttonCantRequest = f("ButtonCantRequest", T(messageView));
    textRequestTime = f("TextRequestTime", T(buttonCantRequest));
    inputMessage = f("InputMessage", T(messageView));
    HudPages::BindHudClick(T(buttonTeamInfo), kTag, [] { HudPages::PopTeamInfo(); });
    HudPages::BindHudClick(T(buttonSendMessage), kTag, [] {
        if (TB::dialogBoard) TB::dialogBoard->ClickSendMessage();
    });
    // One handler serves both lives buttons. A tap on the one shown during the wait still reaches
    // the manager, and any result but Success comes back as a tip with the failure sound.
    const auto request = [] {
        if (TB::dialogBoard) TB::dialogBoard->SendRequest();
    };
    HudPages::BindHudClick(T(buttonRequestLives), kTag, request);
    HudPages::BindHudClick(T(buttonCantRequest), kTag, request);
    // Ending the edit is what sends the text. The send button does no more than put the cursor in
    // this field.
    if (engine::Transform* input = T(inputMessage)) {
        if (auto* field = input->GetComponent<engine::InputField>())
            field->onEndEdit.AddListener([](const std::string& text) {
                if (TB::dialogBoard) TB::dialogBoard->SendMessage(text);
            });
        else GameDebug::LogError(kTag, "\"InputMessage\" has no input field");
    }
    // The list keeps a plain pointer to this board, so the board must live for as long as the list
    // can ask for cells.
    if (auto* l = list()) l->onFillCell = [this](engine::Transform* cell, int row) { OnMessageScrollCell(cell, row); };
}

engine::RecyclingListView* DB_::list() const { return HudPages::ListOf(T(dialogListView), kTag); }

// Null for a cell that has not been filled yet; unlike OnMessageScrollCell, this lookup never
// creates an item.
const DB_::UIMessageItem* DB_::ItemOf(const engine::Transform* cell) const {
    auto it = messageItems.find(cell);
    return it == messageItems.end() ? nullptr : it->second.get();
}

// isActive is set before the data is requested, because the data handlers ignore any call that
// finds the board inactive. The request comes last, when the list is already enabled and the team
// header drawn.
void DB_::Show() {
    isActive = true;
    HudPages::SetShown(T(transform), true);
    HudPages::EnableList(list(), true);
    if (const TeamManager* teams = Teams(); teams && teams->currentTeam) {
        HudPages::SetSprite(T(teamLogo), teams->currentTeam->teamLogo());
        HudPages::SetText(T(teamName), teams->currentTeam->teamName());
    }
    RefreshRequestTime();
    ShowMessageView();
}

// Clearing isActive makes answers that arrive after the page has closed leave the list and the dot
// alone. The items stay in the map for the next Show.
void DB_::Hide() {
    isActive = false;
    HudPages::EnableList(list(), false);
    HudPages::SetShown(T(transform), false);
}

// Only asks for the data; the rows are refilled later, in OnDataChecked or OnDataRequestFail.
void DB_::ShowMessageView() {
    HudPages::SetShown(T(messageView), true);
    if (TeamManager* teams = Teams()) teams->RequestData();
}

void DB_::OnDataRequesting() {
    if (isActive) TB::ShowLoading();
}

void DB_::Relist() {
    if (TB::isLoading) TB::HideLoading();
    TeamManager* teams = Teams();
    // The join reward is tried on every relist, the one after a failed request included; the
    // manager's answer decides whether the reward is shown.
    if (teams && teams->SendJoinReward()) {
        if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->ShowByDiamondToPanel(TB::transform(), T(joinRewardPos));
    }
    // Without a manager the list gets 0 rows. The count must match receiveTeamMessages, since
    // OnMessageScrollCell uses the row number as an index into it.
    HudPages::Relist(list(), teams ? static_cast<int>(teams->receiveTeamMessages.size()) : 0);
}

// Also the success step after sending a chat line, asking for lives or answering a join request,
// so those callbacks need no redraw of their own. canShowDot is set before the dot is refreshed.
void DB_::OnDataChecked() {
    if (!isActive) return;
    Relist();
    TB::canShowDot = true;
    TB::RefreshDot();
}

// The list is still rebuilt from what the manager holds, which also ends the loading state.
// canShowDot is left as it was, as no new data has come in.
void DB_::OnDataRequestFail() {
    if (!isActive) return;
    Relist();
}

// Runs on Show and again on each OnUpdate, so the countdown text follows the manager. An empty
// wait text means that the player may ask now and swaps the two lives buttons.
void DB_::RefreshRequestTime() {
    const TeamManager* teams = Teams();
    const std::string wait = teams ? teams->GetRequestTimeStr() : std::string();
    HudPages::SetText(T(textRequestTime), wait);
    if (wait.empty()) {
        HudPages::SetShown(T(buttonCantRequest), false);
        // The visibility test limits the dot refresh to the moment of the swap; without it the dot
        // would be refreshed on every update. The button is shown first because CanRequestLive
        // reads its visibility.
        if (T(buttonRequestLives) && !HudPages::IsShown(T(buttonRequestLives))) {
            HudPages::SetShown(T(buttonRequestLives), true);
            TB::RefreshDot();
        }
    } else {
        HudPages::SetShown(T(buttonCantRequest), true);
        if (HudPages::IsShown(T(buttonRequestLives))) {
            HudPages::SetShown(T(buttonRequestLives), false);
            TB::RefreshDot();
        }
    }
}

// Takes the end of the wait from the visible request button and not from the timer, so the answer
// is only as fresh as the last RefreshRequestTime. It is false while the board is hidden or there
// is no team manager.
bool DB_::CanRequestLive() const {
    return isActive && HudPages::IsShown(T(buttonRequestLives)) &&
           Teams() && static_cast<int>(Teams()->receiveLivesMessages.size()) <= TeamConfig::InstanceOrDefault().livesLimit;
}

void DB_::SendRequest() {
    TeamManager* teams = Teams();
    // Leaves before the loading state is shown, since only the result callback hides it again.
    if (!teams) return;
    TB::ShowLoading();
    teams->SendRequestLivesMessage([](TeamResult result) {
        TB::HideLoading();
        if (result == TeamResult::Success) {
            if (TB::dialogBoard) TB::dialogBoard->OnDataChecked();
            GameAudioManager::PlaySound("sound_button1");
        } else {
            FailTip(result);
            GameAudioManager::PlaySound("sound_button_failed");
        }
    });
}

void DB_::ClickSendMessage() {
    engine::InputField* field = T(inputMessage) ? T(inputMessage)->GetComponent<engine::InputField>() : nullptr;
    if (field) field->ActivateInputField();
}

// Called when an edit ends, which also happens with nothing typed, so empty text is dropped here
// before any loading state appears.
void DB_::SendMessage(const std::string& content) {
    TeamManager* teams = Teams();
    if (content.empty() || !teams) return;
    TB::ShowLoading();
    teams->SendDialogMessage(content, [](TeamResult result) {
        TB::HideLoading();
        // On failure the typed text stays in the field, so the player can send it again without
        // retyping.
        if (FailTip(result) || !TB::dialogBoard) return;
        engine::Transform* input = T(TB::dialogBoard->inputMessage);
        // Cleared without notifying, so that emptying the field by code does not set off its
        // listeners.
        if (auto* field = input ? input->GetComponent<engine::InputField>() : nullptr) field->SetTextWithoutNotify("");
        TB::dialogBoard->OnDataChecked();
    });
}

// Called by the list for each cell it needs filled, including cells reused for another row. A row
// outside the current messages is ignored.
void DB_::OnMessageScrollCell(engine::Transform* cell, int index) {
    const TeamManager* teams = Teams();
    if (!cell || !teams || index < 0 || index >= static_cast<int>(teams->receiveTeamMessages.size())) return;
    // The map holds items by pointer, so an item keeps its address while the map grows. The click
    // handlers bound in Init rely on that.
    auto& item = messageItems[cell];
    if (!item) {
        item = std::make_unique<UIMessageItem>();
        item->Init(cell);
    }
    const TeamMessage::Ptr& message = teams->receiveTeamMessages[static_cast<std::size_t>(index)];
    // The ticket belongs to the sender's member record, not to the message. A sender who is no
    // longer among the members finds no match and is drawn without one.
    bool ticket = false;
    for (const TeamMember::Ptr& member : teams->teamMembers)
        if (member && message && member->userId() == message->userId()) {
            ticket = member->hasTicket();
            break;
        }
    item->RefreshView(message, ticket);
}

// ---- Message items ---------------------------------------------------------------------------

void DB_::UIMessageItem::Init(engine::Transform* cellObject) {
    cell = cellObject;
    // The row height is set through this element, so one is added when the cell has none.
    layoutElement = cellObject->GetComponent<engine::LayoutElement>();
    if (!layoutElement) layoutElement = cellObject->gameObject()->AddComponent<engine::LayoutElement>();
    const auto f = [](engine::Transform* under, const char* name) { return engine::Ref<engine::Transform>(HudPages::Find(under, name, kTag)); };
    dialogView = f(cellObject, "DialogView");
    // The left and right bubbles use the same child names, so each text is searched below its own
    // side; a search from the cell could not tell them apart.
    leftView = f(T(dialogView), "LeftView");
    textLeftUserName = f(T(leftView), "TextUserName");
    textLeftVipName = f(T(leftView), "TextVipName");
    textLeftContent = f(T(leftView), "TextContent");
    textLeftTime = f(T(leftView), "TextTime");
    rightView = f(T(dialogView), "RightView");
    textRightUserName = f(T(rightView), "TextUserName");
    textRightVipName = f(T(rightView), "TextVipName");
    textRightContent = f(T(rightView), "TextContent");
    textRightTime = f(T(rightView), "TextTime");
    liveView = f(cellObject, "LiveView");
    textLiveUserName = f(T(liveView), "TextLiveUserName");
    textLiveVipName = f(T(liveView), "TextLiveVipName");
    imageLives = f(T(liveView), "ImageLives");
    textLives = f(T(liveView), "TextLives");
    buttonSendLive = f(T(liveView), "ButtonSendLives");
    imageLiveLeft = f(T(liveView), "ImageLeft");
    imageLiveRight = f(T(liveView), "ImageRight");
    requestJoinView = f(cellObject, "RequestJoinView");
    textRequestUser = f(T(requestJoinView), "TextRequestUser");
    buttonYes = f(T(requestJoinView), "ButtonYes");
    buttonNo = f(T(requestJoinView), "ButtonNo");
    battlePassView = f(cellObject, "BattlePassView");
    textBattlePassUser = f(T(battlePassView), "TextBattlePassUser");
    textBattlePassCoin = f(T(battlePassView), "TextBattlePassCoin");
    buttonClaimGift = f(T(battlePassView), "ButtonClaimGift");
    buttonGetBattlePass = f(T(battlePassView), "ButtonGetBattlePass");
    buttonClaimed = f(T(battlePassView), "ButtonClaimed");
    tipsView = f(cellObject, "TipsView");
    textTips = f(T(tipsView), "TextTips");
    // Bound once per cell. The handlers read the item's message at the time of the tap, so a
    // reused cell acts on the message it shows now and needs no new binding.
    HudPages::BindPlainClick(T(buttonSendLive), kTag, [this] { SendLive(); });
    HudPages::BindPlainClick(T(buttonYes), kTag, [this] { AgreeJoin(); });
    HudPages::BindPlainClick(T(buttonNo), kTag, [this] { DisagreeJoin(); });
    HudPages::BindPlainClick(T(buttonClaimGift), kTag, [this] { GetBattlePassGift(); });
    // The claimed button makes the same call as the claim button, so a second tap is answered by
    // the manager's result.
    HudPages::BindPlainClick(T(buttonClaimed), kTag, [this] { GetBattlePassGift(); });
    HudPages::BindPlainClick(T(buttonGetBattlePass), kTag, [this] { GetBattlePass(); });
}

// Every view is set on each call because a reused cell may still show another kind. A null
// argument matches none of the found views and hides them all.
void DB_::UIMessageItem::ShowOnly(engine::Transform* view) {
    for (engine::Transform* v : {T(dialogView), T(liveView), T(requestJoinView), T(battlePassView), T(tipsView)}) HudPages::SetShown(v, v == view);
}

void DB_::UIMessageItem::SetRowHeight(float height) {
    if (layoutElement) layoutElement->preferredHeight = height;
}

void DB_::UIMessageItem::RefreshView(const TeamMessage::Ptr& shown, bool ticket) {
    // Stored before drawing, as the draw methods and the button handlers read the message from
    // here.
    message = shown;
    hasTicket = ticket;
    if (!message) return;
    const bool own = message->userId() == CloudLoginManager::Account();
    // A ticket holder's name is also written to a second label, the VIP one; for others that label
    // is emptied, which clears the name left by an earlier message.
    const std::string vip = hasTicket ? message->userName() : std::string();
    const int kind = static_cast<int>(message->messageType());
    switch (message->messageType()) {
        case TeamMessageType::Dialog: DrawDialog(own, vip); break;
        case TeamMessageType::RequestLives: DrawLives(own, vip); break;
        case TeamMessageType::RequestJoin:
            ShowOnly(T(requestJoinView));
            SetRowHeight(HeightOf(T(requestJoinView)));
            HudPages::SetText(T(textRequestUser), message->userName());
            break;
        case TeamMessageType::JoinTip: DrawTip("Team_MemberJoinTip"); break;
        case TeamMessageType::LeaveTip: DrawTip("Team_MemberLeaveTip"); break;
        case TeamMessageType::KickOutTip: DrawTip("Team_KickOutTip"); break;
        case TeamMessageType::SendBattlePassGift: DrawBattlePass(); break;
        case TeamMessageType::ClaimBattlePassGift: DrawTip("Team_GotGiftTip"); break;
        default: {
            // An unknown kind shows nothing rather than the message the cell drew before.
            ShowOnly(nullptr);
            // Hiding the views alone would leave a gap as tall as the row drawn before.
            SetRowHeight(0.0f);
            static std::set<int> logged;
            if (logged.insert(kind).second)
                GameDebug::LogError(kTag, "a team message of kind " + std::to_string(kind) + " is not one of 0 to 7; its row is empty");
            break;
        }
    }
}

// Fills the bubble on one side and hides the other, then sizes the row to the text. The content
// has to be set before its preferred height is read, or the height would be that of the earlier
// message.
void DB_::UIMessageItem::DrawDialog(bool own, const std::string& vipName) {
    ShowOnly(T(dialogView));
    HudPages::SetShown(T(rightView), own);
    HudPages::SetShown(T(leftView), !own);
    engine::Transform* bubble = own ? T(rightView) : T(leftView);
    engine::Transform* content = own ? T(textRightContent) : T(textLeftContent);
    HudPages::SetText(own ? T(textRightUserName) : T(textLeftUserName), message->userName());
    HudPages::SetText(own ? T(textRightVipName) : T(textLeftVipName), vipName);
    HudPages::SetText(content, message->content());
    const std::string time = message->HasCreateTime() ? TimeAgo(message->CreateTime(), GlobalVars::ServerTime()) : std::string();
    HudPages::SetText(own ? T(textRightTime) : T(textLeftTime), time);
    auto* text = content ? content->GetComponent<engine::Text>() : nullptr;
    engine::RectTransform* bubbleRect = Rect(bubble);
    if (!bubbleRect) return;
    // A text 60 units high gives a bubble of 60 + 210 = 270. The dialog view and the row take the
    // same height, so the next row starts below the bubble.
    const float height = (text ? text->preferredHeight() : 0.0f) + kBubblePadding;
    bubbleRect->sizeDelta = {bubbleRect->sizeDelta.x, height};
    if (engine::RectTransform* view = Rect(T(dialogView))) view->sizeDelta = bubbleRect->sizeDelta;
    SetRowHeight(height);
}

void DB_::UIMessageItem::DrawLives(bool own, const std::string& vipName) {
    ShowOnly(T(liveView));
    engine::RectTransform* view = Rect(T(liveView));
    SetRowHeight(HeightOf(T(liveView)));
    HudPages::SetShown(T(imageLiveRight), own);
    HudPages::SetShown(T(imageLiveLeft), !own);
    if (view) {
        engine::RectTransform* row = Rect(T(cell));
        // The width comes from the layout element if it has one, else from the row's own
        // rectangle, else from the view itself, which makes the shift 0.
        const float rowWidth = layoutElement && layoutElement->preferredWidth > 0 ? layoutElement->preferredWidth
                               : row                                             ? row->sizeDelta.x
                                                                                 : view->sizeDelta.x;
        // Half of the spare width moves a centred view to the row's edge. With a row of 1000 and a
        // view of 800 the shift is 100: own requests go to x = 100, those of others to x = -100.
        const float shift = (rowWidth - view->sizeDelta.x) / 2.0f;
        view->anchoredPosition = {own ? shift : -shift, view->anchoredPosition.y};
    }
    HudPages::SetShown(T(buttonSendLive), !own);
    if (!own) {
        const TeamManager* teams = Teams();
        // Changes only the look of the button. It can still be tapped after lives were given, and
        // the manager's result then decides what the player sees.
        const bool given = teams && teams->HasSendLives(*message);
        engine::Image* image = T(buttonSendLive) ? T(buttonSendLive)->GetComponent<engine::Image>() : nullptr;
        if (SpriteBuild()) HudPages::SetSprite(image, given ? "team_btn5_1" : "team_btn5");
        else if (image) {
            std::shared_ptr<engine::Material> grey = given ? GameBundleManager::GetMaterial("image_grey_mat") : nullptr;
            // The material is written in both cases: null takes off the grey that an earlier
            // message may have left on this cell.
            image->material = grey ? grey->AsImageMaterial() : nullptr;
        }
    }
    HudPages::SetText(T(textLiveUserName), message->userName());
    HudPages::SetText(T(textLiveVipName), vipName);
    // With 3 received of 5 asked the bar fills to 0.6 and the text reads "3/5". With 6 of 5 the
    // bar stops at 1, while the text still shows "6/5".
    const int asked = message->GetLivesLimit(), received = message->GetLives();
    // A request that asks for no lives (or whose numbers do not read) draws an empty bar.
    if (engine::Image* bar = T(imageLives) ? T(imageLives)->GetComponent<engine::Image>() : nullptr)
        bar->fillAmount = asked > 0 ? std::clamp(static_cast<float>(received) / static_cast<float>(asked), 0.0f, 1.0f) : 0.0f;
    if (asked <= 0) {
        // Shared by all cells and keyed by message id, so redrawing or scrolling back to the same
        // request does not log it again.
        static std::set<std::string> logged;
        if (logged.insert(message->Id()).second)
            GameDebug::LogError(kTag, "the lives request \"" + message->content() + "\" asks for no lives; its bar is empty");
    }
    HudPages::SetText(T(textLives), std::to_string(received) + "/" + std::to_string(asked));
}

void DB_::UIMessageItem::DrawBattlePass() {
    ShowOnly(T(battlePassView));
    SetRowHeight(HeightOf(T(battlePassView)));
    HudPages::SetText(T(textBattlePassUser), message->userName());
    HudPages::SetText(T(textBattlePassCoin), std::to_string(TeamConfig::InstanceOrDefault().battlePassGift.count));
    const TeamManager* teams = Teams();
    // Claim and claimed exclude each other, so exactly one of the two is switched on. Without a
    // manager the gift counts as not claimed.
    const bool claimed = teams && teams->HasClaimGift(*message);
    HudPages::SetShown(T(buttonClaimGift), !claimed);
    HudPages::SetShown(T(buttonClaimed), claimed);
    const BattlePassManager* pass = BattlePassManager::Instance();
    // Independent of the gift: the offer to get the pass is hidden only when the player is known
    // to have paid, so it also shows while there is no pass manager.
    HudPages::SetShown(T(buttonGetBattlePass), !(pass && pass->CurrentData.paid));
}

void DB_::UIMessageItem::DrawTip(const char* key) {
    ShowOnly(T(tipsView));
    SetRowHeight(HeightOf(T(tipsView)));
    std::string text = StringHelper::Format(LocalizationManager::GetLocalizationStr(key), message->userName());
    // The kick-out notice has a second value, the message content. This step relies on Format
    // leaving "{1}" in the text when it is given the name alone.
    if (message->messageType() == TeamMessageType::KickOutTip) text = Replace(text, "{1}", message->content());
    HudPages::SetText(T(textTips), text);
}

void DB_::UIMessageItem::SendLive() {
    TeamManager* teams = Teams();
    if (!teams || !message) return;
    TB::ShowLoading();
    // The callback holds a plain pointer to this item, so the item must still exist when the
    // answer comes. It stays in the board's map, from which nothing here erases.
    teams->SendGiveLivesMessage(message, [this](TeamResult result) {
        TB::HideLoading();
        if (result != TeamResult::Success) {
            GameAudioManager::PlaySound("sound_button_failed");
            FailTip(result);
            return;
        }
        if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->ShowByDiamondToPanel(TB::transform(), T(buttonSendLive));
        // Redraws this row alone, without a relist, so the bar and the button follow the manager's
        // new state. It uses the message the item holds at that moment.
        RefreshView(message, hasTicket);
        GameAudioManager::PlaySound("sound_team_help");
        TB::RefreshDot();
    });
}

void DB_::UIMessageItem::AgreeJoin() {
    TeamManager* teams = Teams();
    if (!teams || !message) return;
    TB::ShowLoading();
    // This callback does not touch the item. On success it goes through the board and rebuilds the
    // whole list, because the answer can change which messages there are.
    teams->AgreeJoinMessage(message, [](TeamResult result) {
        TB::HideLoading();
        if (!FailTip(result) && TB::dialogBoard) TB::dialogBoard->OnDataChecked();
    });
}

// Takes the same path as AgreeJoin; only the manager call differs.
void DB_::UIMessageItem::DisagreeJoin() {
    TeamManager* teams = Teams();
    if (!teams || !message) return;
    TB::ShowLoading();
    teams->DisagreeJoinMessage(message, [](TeamResult result) {
        TB::HideLoading();
        if (!FailTip(result) && TB::dialogBoard) TB::dialogBoard->OnDataChecked();
    });
}

void DB_::UIMessageItem::GetBattlePassGift() {
    TeamManager* teams = Teams();
    if (!teams || !message) return;
    TB::ShowLoading();
    teams->SendClaimBattlePassGiftMessage(message, [this](TeamResult result) {
        TB::HideLoading();
        if (FailTip(result)) return;
        // Runs before the redraw because it takes its place from the claim button, which
        // RefreshView hides once the manager counts the gift as claimed.
        if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->ShowByDiamondToPanel(TB::transform(), T(buttonClaimGift));
        RefreshView(message, hasTicket);
        TB::RefreshDot();
    });
}

void DB_::UIMessageItem::GetBattlePass() {
    // Set before the window opens, so that the source is already in place for whatever reads it
    // from there on.
    GlobalVars::PurchaseSource = "TeamToBattlePass";
    UIWindows::Pop("UIBattlePassTicket");
}
