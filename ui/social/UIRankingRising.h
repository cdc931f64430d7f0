#pragma once
// Tells the player that the own position rose in a player leaderboard. The leaderboard manager
// records each rise through GetInfo; the first record queues the window on the map, and the
// window shows one row per recorded rise (at most one per range, the highest range first) when
// the queue opens it. Its ranking button turns the HUD to the leaderboard page on the range of
// the first row.

#include <string>
#include <vector>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

class UIRankingRising final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIRankingRising";
    // The map pop-up's name and its place in the queue.
    static constexpr const char* kPopName = "UIRankingRising";
    static constexpr int kPopOrder = -12;
    // The HUD page of the leaderboards (0 shop, 1 leaderboard, 2 main, 3 team, 4 settings).
    static constexpr int kRankingPage = 1;

    enum class RankRange { World = 0, Local = 1, City = 2 };
    struct RankingInfo {
        // One-based positions before and after the rise.
        int LastRanking = 0;
        int nowRanking = 0;
        RankRange range = RankRange::World;
    };
    // One filled row.
    struct RankingObj {
        engine::Image* m_medal = nullptr;
        engine::Text* m_icon = nullptr;
        engine::Text* m_name = nullptr;
        engine::Text* m_describe = nullptr;
    };

    // Records a rise from zero-based position `last` to `now`; a range outside 0 to 2 is
    // refused, logged.
    static void GetInfo(int last, int now, int rankRange);
    static const std::vector<RankingInfo>& Infos() { return m_rankingInfos; }
    static void ClearInfos() { m_rankingInfos.clear(); }

    void OpenRanking();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnHideOver() override;
    void OnBackKey() override;

private:
    engine::Transform* m_rankingObj = nullptr;
    engine::Button* m_rankingBtn = nullptr;
    engine::Button* m_continueBtn = nullptr;
    engine::Button* m_maskBtn = nullptr;
    engine::Transform* m_multipleGroup = nullptr;

    static inline std::vector<RankingInfo> m_rankingInfos;
};
