#pragma once
// The lives window: the player's lives, the time to the next life (or what is left of infinite
// lives), and the ways to get lives back: a full refill for diamonds, one life for a rewarded ad,
// the lives team mates sent, or a play button when the lives are full or infinite.
//
// On the map it opens from the HUD's lives button as the current pop-up; over the pre-level
// window it opens as a sub pop-up when start is pressed with no usable life, and closing it
// brings that window back. Lives bought or watched are added as the window starts hiding, so the
// pre-level window finds them when it shows again. Its team button collects the waiting team
// lives in a level; on the map it opens the join-team prompt for a player without a team.

#include <string>

#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class UIGetMoreHeart final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIGetMoreHeart";

    enum class AddHeartBy { Ads = 0, Money = 1 };
    enum class UIGetMoreHeartBtnType {
        TeamGrayAndPlay = 0,
        TeamAndPlay = 1,
        TeamAndAds = 2,
        TeamAndBuy = 3,
        AdsAndBuy = 4,
        TeamGrayAndBuy = 5,
        Max = 6
    };
    UIGetMoreHeart() = default;
    // Stops listening also when the window goes with its manager without being destroyed first.
    ~UIGetMoreHeart() override;

    static const char* AddHeartByName(AddHeartBy by) { return by == AddHeartBy::Ads ? "Ads" : "Money"; }

    // Opens the window as the current pop-up (the map's lives button).
    static void Pop();
    // Opens it over the current pop-up (the pre-level window without a usable life).
    static void PopSub();
    // The layout for a situation, as the window computes it.
    static UIGetMoreHeartBtnType BtnTypeFor(bool fullOrInfinite, int teamLives, bool adsActive);
    // The band event of the first time the lives run out at a stage.
    static std::string NoMoreHeartBand(int stage);

    void Refresh();
    UIGetMoreHeartBtnType GetBtnType();
    void RefresehBtn();
    void PlayInGameAddHeart(int count);
    void ShowLoading();
    void HideLoading();
    void OnBackKey() override;

    void OnClickBuy();
    void OnClickAds();
    void OnClickPlay();
    void OnClickTeam();
    void OnClickTeamGrey();

    int CurrentPrice() const { return currentPrice; }
    int PendingHearts() const { return m_addHeartCount; }
    bool IsLoading() const { return isLoading; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnPreHide() override;
    void OnHideOver() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static bool WindowAvailable();
    static UIGetMoreHeart* Acquire();
    bool InGame() const;
    bool InMap() const;
    void PopJoinTeam();
    void PopTeamLives();
    void CollectTeamLives();
    void Close();
    void SetActive(std::string_view child, bool on);
    void SetText(std::string_view child, const std::string& value);

    int m_addHeartCount = 0;
    AddHeartBy addHeartBy = AddHeartBy::Ads;
    int currentPrice = 0;
    bool isLoading = false;
    bool m_listening = false;
    int m_pendingTeam = 0;
    int m_teamSuccess = 0;
    int m_teamFailure = 0;
    int m_lastTeamResult = 0;

    engine::Ref<engine::Text> m_title;
    engine::Ref<engine::Text> m_curHeart;
    engine::Ref<engine::Text> m_time;
    engine::Ref<engine::Text> m_recoverTime;
    engine::Ref<engine::Text> m_price;
    engine::Ref<engine::Text> m_heartCountInGame;
    engine::Ref<engine::Text> m_teamHeartCount;
    engine::Ref<engine::RectTransform> m_buttonGroup;
    engine::Ref<engine::Transform> m_loading;
};
