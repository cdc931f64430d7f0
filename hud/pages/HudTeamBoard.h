#pragma once
// The HUD's team page ("TeamBoard", page 3). It shows exactly one of four boards, chosen from the
// team feature's state: locked while teams are not open to the player, no network while the
// cloud login has not succeeded, the not-joined board (join list, search, create) for a player
// without a team, and the team's chat board once the player has one. The page also owns a loading
// overlay its boards share, a help button, and two HUD dots: a red one counting the team messages
// that wait for the player's answer and a green one saying a lives request may go out now.
//
// The page holds no team data: it reads the team manager's lists, forwards taps and shows a
// 2-second tip with the manager's text for each failure. A static holder nested in HudManager.

#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "hud/HudManager.h"
#include "social/TeamManager.h"

namespace engine {
class InputField;
class RecyclingListView;
}  // namespace engine

class HudManager::HudTeamBoard {
public:
    HudTeamBoard() = delete;
    static constexpr const char* kBoard = "TeamBoard";

    class UIDialogBoard;

    class UILockedBoard {
    public:
        engine::Ref<engine::Transform> transform, textUnlockLevel;
        void Init(engine::Transform* board);
        void Show();
        void Hide();
    };

    class UINoNetworkBoard {
    public:
        engine::Ref<engine::Transform> transform;
        void Init(engine::Transform* board) { transform = board; }
        void Show();
        void Hide();
    };

    class UINotJoinedBoard {
    public:
        enum class ViewType { Join = 0, Search = 1, Create = 2 };

        // One team of the join or search list.
        class UITeamItem {
        public:
            engine::Ref<engine::Transform> imageLogo, textName, textCapacity, buttonView, textView;
            TeamInfo::Ptr teamInfo;
            void Init(engine::Transform* cell);
            void RefreshView(const TeamInfo::Ptr& team);
        };

        engine::Ref<engine::Transform> transform, buttonJoin, joinView, joinListView, textJoinListEmpty;
        std::map<const engine::Transform*, std::unique_ptr<UITeamItem>> jsonTeamItems;
        engine::Ref<engine::Transform> buttonSearch, searchView, inputSearch, buttonClearSearch, buttonSearchTeam, suggestView,
            buttonShowSuggest, searchListView;
        std::map<const engine::Transform*, std::unique_ptr<UITeamItem>> searchTeamItems;
        std::string lastSearchValue;
        bool isSuggest = false;
        engine::Ref<engine::Transform> buttonCreate, createView, imageLogo, buttonChooseLogo, inputName, inputDescription, textType,
            buttonTypeLeft, buttonTypeRight, textLevel, buttonLevelLeft, buttonLevelRight, buttonCreateTeam, textCreatePrice;
        bool isActive = false;
        ViewType currentView = ViewType::Join;
        TeamInfo::Ptr editTeam;
        std::string editLogo;
        int requiredLevelIndex = 0;

        void Init(engine::Transform* board);
        void Show();
        void Hide();
        void ShowJoinView();
        void ShowSearchView();
        void ShowCreateView();
        void HideJoinView();
        void HideSearchView();
        void HideCreateView();
        void ShowSuggest();
        void RefreshSearchTeams(const std::string& searchValue);
        void SearchTeam();
        void ClearSearch();
        void ChooseLogo();
        void ChangeTeamType();
        void ChangeLevelLeft();
        void ChangeLevelRight();
        void RefreshEditTeamView();
        void CreateTeam();
        void SetChooseLogo(const std::string& logo);
        void OnJoinScrollCell(engine::Transform* cell, int index);
        void OnSearchScrollCell(engine::Transform* cell, int index);
        void OnDataRequesting();
        void OnDataChecked();
        void OnDataRequestFail() { OnDataChecked(); }

        engine::RecyclingListView* joinList() const;
        engine::RecyclingListView* searchList() const;
        // The text of a field (its input, else its plain text).
        static std::string FieldText(engine::Transform* field);
        static void SetFieldText(engine::Transform* field, const std::string& text);
    };

    static inline std::unique_ptr<UILockedBoard> lockedBoard;
    static inline std::unique_ptr<UINoNetworkBoard> noNetworkBoard;
    static inline std::unique_ptr<UINotJoinedBoard> notJoinedBoard;
    static inline std::unique_ptr<UIDialogBoard> dialogBoard;
    static inline engine::Ref<engine::Transform> buttonHelp, loadingBoard, teamRedDot, textRedDot, teamGreenDot;
    static inline bool isLoading = false;
    static inline bool canShowDot = false;

    static void OnCreate();
    static void Refresh();
    static void RefreshDot();
    static void OnUpdate();
    static void SetChooseLogo(const std::string& logo);
    static void ShowLoading();
    static void HideLoading();
    // The page's root (null before OnCreate or without the board).
    static engine::Transform* transform() { return s_transform.get(); }
    // Forgets the page (a new HUD; tests). The team manager's listeners stay but act on nothing.
    static void Reset();

private:
    static inline engine::Ref<engine::Transform> s_transform;
    // The team manager the boards listen to (listeners are added once per manager).
    // The serial of the team manager the boards listen to (0: none).
    static inline std::uint64_t s_listeningTo = 0;
    static void Listen();
};

#include "hud/pages/HudDialogBoard.h"
