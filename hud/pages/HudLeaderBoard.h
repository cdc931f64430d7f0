#pragma once
// The HUD's leaderboard page ("LeaderBoard", page 1): players, teams and countries as the rank
// manager holds them, each in a world and a local range, and a friends tab that shows only the
// social sign-in state. Each list is a recycling list drawn on demand; the player's own row is
// highlighted ("User" layout) and pinned in view, and a player in a team who is not on a list
// gets an own row appended at its end. The page never fetches: Refresh asks the rank manager to
// rebuild from what it holds and draws the selected tab.
//
// A static holder nested in HudManager; the selected tab and ranges persist for the run.

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "hud/HudManager.h"
#include "social/TeamManager.h"

namespace engine {
class RecyclingListView;
}

class HudManager::HudLeaderBoard {
public:
    HudLeaderBoard() = delete;
    static constexpr const char* kBoard = "LeaderBoard";

    enum class RankType { Friend = 0, Player = 1, Team = 2, Country = 3 };
    enum class RankRange { World = 0, Local = 1, City = 2 };

    // One row layout ("User" or "Other") of a cell, with its parts found by child name.
    struct Item {
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Transform> imageRank, textRank, imageLogo, flag, textName, textVipName, textTeam, textLevel,
            textMasterPoint, textMembers, textScore;
        void Bind(engine::Transform* layout, std::function<void()> onClick);
        void Hide();
        // Shows the layout and its rank: not ranked, one of the three rank sprites, or the number.
        void DrawRank(int index, bool ranked);
    };
    struct UIPlayerItem {
        engine::Ref<engine::Transform> transform;
        int Index = -1;
        RankPlayerData::Ptr playerData;
        Item userItem, otherItem;
        bool IsUser() const;
    };
    struct UITeamItem {
        engine::Ref<engine::Transform> transform;
        int Index = -1;
        TeamInfo::Ptr teamInfo;
        Item userItem, otherItem;
        bool IsUser() const;
    };
    struct UICountryItem {
        engine::Ref<engine::Transform> transform;
        int Index = -1;
        std::optional<CountryRankItem> pointItem;
        Item userItem, otherItem;
        bool IsUser() const;
    };

    static inline RankType rankType = RankType::Player;
    static inline RankRange playerRankRange = RankRange::Local;
    static inline RankRange teamRankRange = RankRange::World;
    static inline RankRange countryRankRange = RankRange::World;
    static inline bool agreePrivacyAuthorize = false;
    static inline bool isLoading = false;

    static void OnCreate();
    static void Refresh(bool checkNickName);

    static void OpenFriendRank();
    static void OpenPlayerRank();
    static void OpenTeamRank();
    static void OpenCountryRank();
    static void ShowPlayerWorldRank();
    static void ShowPlayerLocalRank();
    static void ShowPlayerCityRank();
    static void ShowTeamWorldRank();
    static void ShowTeamLocalRank();
    static void ShowCountryWorldRank();
    static void ShowCountryLocalRank();
    static void OnScrollPlayerList(engine::Transform* cell, int index);
    static void OnScrollTeamList(engine::Transform* cell, int index);
    static void OnScrollCountryList(engine::Transform* cell, int index);
    static void OnClickRankTip();
    static void CloseFirstTab();
    static void ClosePlayerRank();
    static void CloseTeamRank();
    static void CloseCountryRank();
    static void AllCloseRank();
    static void ShowLoading();
    static void HideLoading();
    static void SetPlayerRankRange(RankRange range) { playerRankRange = range; }

    // The page's lists and the row view of a cell (null when the cell was never drawn); tests.
    static engine::RecyclingListView* playerList();
    static engine::RecyclingListView* teamList();
    static engine::RecyclingListView* countryList();
    static const UIPlayerItem* PlayerItemOf(engine::Transform* cell);
    static const UITeamItem* TeamItemOf(engine::Transform* cell);
    static const UICountryItem* CountryItemOf(engine::Transform* cell);
    // The page's root (null before OnCreate or without the board).
    static engine::Transform* transform() { return s_transform.get(); }
    // Forgets the page (a new HUD; tests).
    static void Reset();

private:
    static void RefreshCountryLabels(engine::Transform* a, engine::Transform* b);
    // The shared steps of a range: tips text or the rows, with an own row appended and pinned.
    static void ShowRange(engine::RecyclingListView* list, int rows, int order, bool ownRowTest);
    static void DrawPlayer(UIPlayerItem& view, int index, const RankPlayerData::Ptr& data, bool ranked);
    static void DrawTeam(UITeamItem& view, int index, const TeamInfo::Ptr& team, bool ranked);
    static void DrawCountry(UICountryItem& view, int index, const CountryRankItem& item, bool ranked);

    static inline engine::Ref<engine::Transform> s_transform;
    static inline std::map<const engine::Transform*, std::unique_ptr<UIPlayerItem>> playerItems;
    static inline std::map<const engine::Transform*, std::unique_ptr<UITeamItem>> teamItems;
    static inline std::map<const engine::Transform*, std::unique_ptr<UICountryItem>> countryItems;
};
