#pragma once
// The result window of a won level: the level number, the money won, the setting-sail streak
// board while that event runs, and the offer to multiply the money for a rewarded ad (a plain
// double, a triple for subscribers, or for the little-game group a pointer that its animation
// player sweeps over five multiplier zones). Continuing leads to the map; continuing past the ad
// offer may show an interstitial to a player who never paid.
//
// The match controller queues it in the after-level pop list; UIWindows::Pop hands the pop to
// Open, which shows the real window when a window manager holds its template.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "presentation/agile/UIAgileObject.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class UIGameWin final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIGameWin";
    static constexpr std::array<float, 4> lineInterval{-240.0f, -84.0f, 84.0f, 240.0f};
    static constexpr std::array<const char*, 3> ad_stageInserts{"GameWinInsert1", "GameWinInsert2", "GameWinInsert3"};

    // Shows the window when a window manager holds it (the pop itself is already recorded).
    static void Open();
    // The zone level (1 to 3) of the pointer at anchored x.
    static int ZoneLevel(float x);
    // Whether the interstitial rule lets the placements be tried: the player never paid and the
    // stage number is not below the rewarded ads watched.
    static bool MayShowInterstitial(double totalPurchase, int curStageNum, int adsWatched);
    // The level number the window shows.
    static int LevelNumber(bool league, int leagueStage, int reachedStage, bool finishAll);
    // The amount a completed ad adds: base x 3 for subscribers, x 2 otherwise, at most the
    // largest balance.
    static int DoubleAmount(int base, bool subscribed);
    // The little game's amount: the multiplier times the base, rounded up, at most the largest
    // balance.
    static int LittleGameAmount(float multiplier, int base);

    void OnClickContinue();
    void OnShowInsertAds();
    void OnClickDouble();
    void OnClickNewDouble();

    bool HasOffer() const { return m_hasOffer; }
    const std::string& RewardAds() const { return m_curRewardAds; }
    int CurLevel() const { return m_curLevel; }
    bool PlayingGame() const { return m_playingGame; }
    // Places the pointer (tests and the develop screenshots stop it on a zone).
    void SetPointer(float x);
    // The pointer's anchored x, with the move of its player this frame taken in.
    float PointerX() const;
    // The pointer's player (its sweep is the animation "UIGameWin_LittleGame").
    UIAgileObject* LoopAgile() const { return m_loopAgile.get(); }
    // The multiplier of a zone level for the stage in play.
    float Multiplier(int level) const;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnUpdate() override;

private:
    void RefreshBtn();
    // Sizes the result board to what it shows (see the source).
    void FitBoard();
    void RefreshSettingSail();
    void ShowProgress(int progress, float fillTime);
    void Skin();
    void SetupLittleGame();
    void StartLittleGame();
    void StopLittleGame();
    void UpdateLevel(int level);
    int BaseAmount() const;
    void GrantAdReward(int amount, const std::string& source, float continueDelay, bool countDownTxt);

    engine::Ref<engine::Transform> continueBtn, doubleBtn, noAdsBtn, tribleBtn, newDoubleBtn;
    engine::Ref<engine::Text> levelNum, settingSailLv, midDiamondCount, midDiamondGreen, settingSailTitle, m_diamondCount;
    engine::Ref<engine::Transform> settingSailBoard;
    engine::Ref<engine::Image> settingSailProgress, settingSailIcon, settingSailProgressBg;
    engine::Ref<engine::Image> m_head, m_midBg, m_midBoard;
    engine::Ref<engine::Transform> m_littleGamePart, m_vipTag;
    std::array<engine::Ref<engine::Text>, 5> m_littleGameText;
    engine::Ref<engine::Text> m_littleGameDiamondCount;
    engine::Ref<engine::RectTransform> m_line;
    engine::Ref<UIAgileObject> m_loopAgile;
    std::string m_curRewardAds;
    float progressDownTotalTime = 0.0f;
    float progressDownTime = 0.0f;
    int progressEndLevel = 0;
    int m_curLevel = 3;
    bool m_playingGame = false;
    bool m_hasOffer = false;
    bool m_littleGame = false;
    // The board's place and height, and its blocks' places, as authored.
    float m_boardY = 0.0f;
    float m_boardHeight = 0.0f;
    std::vector<std::pair<engine::Ref<engine::RectTransform>, float>> m_blockY;
};
