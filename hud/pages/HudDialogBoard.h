#pragma once
// The team page's chat board: the team's logo and name, one list of the team's messages, a text
// field to write to the team and the button that asks the team for lives. The list mixes the
// eight kinds of team message drawn with five views of one list cell: chat lines (own on the
// right), lives requests with a help button, join requests with yes and no, battle-pass gifts
// with a claim button, and one-line notices. A kind outside those eight hides all five views
// (logged once per kind), so a reused cell never shows the message it drew before.

#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Layout.h"
#include "hud/pages/HudTeamBoard.h"

class HudManager::HudTeamBoard::UIDialogBoard {
public:
    // Extra height of a chat bubble over its text.
    static constexpr float kBubblePadding = 210.0f;

    class UIMessageItem {
    public:
        engine::Ref<engine::LayoutElement> layoutElement;
        engine::Ref<engine::Transform> cell, dialogView, leftView, textLeftUserName, textLeftVipName, textLeftContent, textLeftTime,
            rightView, textRightUserName, textRightVipName, textRightContent, textRightTime;
        engine::Ref<engine::Transform> liveView, textLiveUserName, textLiveVipName, imageLives, textLives, buttonSendLive, imageLiveLeft,
            imageLiveRight;
        engine::Ref<engine::Transform> requestJoinView, textRequestUser, buttonYes, buttonNo;
        engine::Ref<engine::Transform> battlePassView, textBattlePassUser, textBattlePassCoin, buttonClaimGift, buttonGetBattlePass,
            buttonClaimed;
        engine::Ref<engine::Transform> tipsView, textTips;
        TeamMessage::Ptr message;
        bool hasTicket = false;

        void Init(engine::Transform* cellObject);
        void RefreshView(const TeamMessage::Ptr& shown, bool ticket);
        void SendLive();
        void AgreeJoin();
        void DisagreeJoin();
        void GetBattlePassGift();
        void GetBattlePass();

    private:
        void ShowOnly(engine::Transform* view);
        void DrawDialog(bool own, const std::string& vipName);
        void DrawLives(bool own, const std::string& vipName);
        void DrawBattlePass();
        void DrawTip(const char* key);
        void SetRowHeight(float height);
    };

    engine::Ref<engine::Transform> transform, teamLogo, teamName, buttonTeamInfo, joinRewardPos, messageView, dialogListView,
        buttonSendMessage, buttonRequestLives, buttonCantRequest, textRequestTime, inputMessage;
    std::map<const engine::Transform*, std::unique_ptr<UIMessageItem>> messageItems;
    bool isActive = false;

    void Init(engine::Transform* board);
    void Show();
    void Hide();
    void ShowMessageView();
    void RefreshRequestTime();
    void OnUpdate() { RefreshRequestTime(); }
    bool CanRequestLive() const;
    void SendRequest();
    void ClickSendMessage();
    void SendMessage(const std::string& content);
    void OnMessageScrollCell(engine::Transform* cell, int index);
    void OnDataRequesting();
    void OnDataChecked();
    void OnDataRequestFail();

    engine::RecyclingListView* list() const;
    const UIMessageItem* ItemOf(const engine::Transform* cell) const;

    // The elapsed-time text of a chat line sent at `sent` when the server clock reads `now`:
    // "{0}d{1}h ago", "{0}h{1}min ago" or "{0}min{1}sec ago"; a negative span reads 0.
    static std::string TimeAgo(DateTime sent, DateTime now);

private:
    // The list re-read, without the dot rules (the fail path).
    void Relist();
};
