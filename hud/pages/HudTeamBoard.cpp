/*
 * Binds the team page's widgets, picks which board is visible and runs the not-joined board's
 * join, search and create views. OnCreate must come before Refresh, which does nothing until the
 * page and its boards exist. Taps call board methods, which ask the team manager for work; its
 * listeners and result callbacks then redraw the lists, lift the loading overlay or show a tip.
 * The boards are static and can be replaced with a new HUD, so the manager's listeners look them
 * up at call time.
 */
#include "hud/pages/HudTeamBoard.h"

#include <utility>

#include "engine/core/Random.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "hud/pages/PageSupport.h"
#include "player/LocalUser.h"
#include "services/Analytics.h"
#include "ui/social/UITeamHelp.h"
#include "ui/social/UITeamInfo.h"
#include "ui/social/UITeamLogo.h"

using TB = HudManager::HudTeamBoard;
using NJ = HudManager::HudTeamBoard::UINotJoinedBoard;

namespace {

constexpr const char* kTag = "HudTeamBoard";

engine::Transform* T(const engine::Ref<engine::Transform>& r) { return r.get(); }

// An empty string has no non-blank character either, so it counts as blank; the team id and search
// checks rely on that.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Length in UTF-16 units: a code point above U+FFFF counts two.
std::size_t Utf16Length(const std::string& s) {
    std::size_t units = 0;
    for (unsigned char c : s) {
        // Continuation bytes (10xxxxxx) add nothing, so only lead bytes count. The letter "é" is
        // two bytes and gives 1; a four-byte emoji starts at 0xF0 or above and gives 2.
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Opens W through the window set of the app's current state. Without a state, its window set or a
// window manager, it logs and opens nothing. A std::exception thrown while opening is logged here
// too, so it does not reach the tap handler that asked for the window.
template <class W>
void PopWindow(bool sub) {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    if (!companions || !UIWindowManager::Instance()) {
        GameDebug::LogError(kTag, std::string("no current state with windows; ") + W::kClassName + " is not opened");
        return;
    }
    try {
        if (sub) companions->UI.PopSub<UIWindowManager, W>(companions->UI.Get<UIWindowManager, W>());
        else companions->UI.Pop<UIWindowManager, W>();
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string(W::kClassName) + " cannot be made: " + e.what());
    }
}

TeamManager* Teams() { return TeamManager::Instance(); }

}  // namespace

namespace HudPages {
// The team page's windows, by class (the chat board opens the team info window too).
void PopTeamInfo() { PopWindow<UITeamInfo>(true); }
}  // namespace HudPages

// ---- The page --------------------------------------------------------------------------------

void TB::OnCreate() {
    engine::Transform* hud = HudManager::Screen() ? HudManager::Screen()->transform() : nullptr;
    engine::Transform* page = HudPages::Find(hud, kBoard, kTag);
    s_transform = page;
    // The boards are made before the page is checked, so these pointers are set even when the page
    // is not found; Refresh then stops on the null page.
    lockedBoard = std::make_unique<UILockedBoard>();
    noNetworkBoard = std::make_unique<UINoNetworkBoard>();
    notJoinedBoard = std::make_unique<UINotJoinedBoard>();
    dialogBoard = std::make_unique<UIDialogBoard>();
    if (!page) return;
    lockedBoard->Init(HudPages::Find(page, "LockedBoard", kTag));
    noNetworkBoard->Init(HudPages::Find(page, "NoNetworkBoard", kTag));
    notJoinedBoard->Init(HudPages::Find(page, "NotJoinedBoard", kTag));
    dialogBoard->Init(HudPages::Find(page, "DialogBoard", kTag));
    loadingBoard = HudPages::Find(page, "LoadingBoard", kTag);
    HudPages::SetShown(T(loadingBoard), false);
    buttonHelp = HudPages::Find(page, "ButtonHelp", kTag);
    HudPages::BindHudClick(T(buttonHelp), kTag, [] { PopWindow<UITeamHelp>(false); });
    // The dots are looked up from the HUD root, not from the page as the boards are.
    teamRedDot = HudPages::Find(hud, "TeamRedDot", kTag);
    textRedDot = HudPages::Find(T(teamRedDot), "TextRedDot", kTag);
    teamGreenDot = HudPages::Find(hud, "TeamGreenDot", kTag);
    UITeamLogo::onChooseLogo = [](const std::string& logo) { SetChooseLogo(logo); };
    Listen();
    RefreshDot();
}

// Runs from OnCreate and again from each Refresh, so a manager that did not exist at creation, or
// has replaced the earlier one, is picked up the next time the page refreshes.
void TB::Listen() {
    TeamManager* teams = Teams();
    // By serial, not address: a manager made where a destroyed one lived has none of its listeners.
    if (!teams || s_listeningTo == teams->serial()) return;
    s_listeningTo = teams->serial();
    // The boards may be made again (a new HUD): the listeners reach whichever boards exist now.
    teams->AddOnDataRequesting([] {
        if (notJoinedBoard) notJoinedBoard->OnDataRequesting();
        if (dialogBoard) dialogBoard->OnDataRequesting();
    });
    teams->AddOnDataChecked([] {
        if (notJoinedBoard) notJoinedBoard->OnDataChecked();
        if (dialogBoard) dialogBoard->OnDataChecked();
    });
    teams->AddOnDataRequestFail([] {
        if (notJoinedBoard) notJoinedBoard->OnDataRequestFail();
        if (dialogBoard) dialogBoard->OnDataRequestFail();
    });
}

// Leaves s_listeningTo alone on purpose of the once-per-manager rule: the listeners are still
// attached, and clearing the serial would make the next Listen add them a second time to the same
// manager.
void TB::Reset() {
    lockedBoard.reset();
    noNetworkBoard.reset();
    notJoinedBoard.reset();
    dialogBoard.reset();
    buttonHelp = loadingBoard = teamRedDot = textRedDot = teamGreenDot = nullptr;
    s_transform = nullptr;
    isLoading = false;
    canShowDot = false;
    UITeamLogo::onChooseLogo = nullptr;
}

void TB::Refresh() {
    engine::Transform* page = transform();
    if (!page || !lockedBoard) return;
    Listen();
    HudPages::SetShown(page, true);
    const TeamManager* teams = Teams();
    const LocalUser* user = LocalUser::Current();
    enum { Locked, NoNet, NotJoined, Chat } pick;
    // The order of the tests is the priority: a locked feature hides a network problem, and the
    // team id is looked at only once the network is there. A missing user is treated like a player
    // without a team.
    if (!teams || !teams->isActive) pick = Locked;
    else if (teams->NoNetwork()) pick = NoNet;
    else if (!user || Blank(user->teamId)) pick = NotJoined;
    else pick = Chat;
    if (pick == Locked) lockedBoard->Show();
    else lockedBoard->Hide();
    if (pick == NoNet) noNetworkBoard->Show();
    else noNetworkBoard->Hide();
    // Both of these boards are hidden before either is shown, so the outgoing one has finished its
    // Hide by the time the incoming one starts requesting or drawing.
    if (pick != NotJoined) notJoinedBoard->Hide();
    if (pick != Chat) dialogBoard->Hide();
    if (pick == NotJoined) notJoinedBoard->Show();
    if (pick == Chat) dialogBoard->Show();
    RefreshDot();
}

// Nothing shows until canShowDot is set. After that the dots exclude each other and red wins: 3
// pending messages show a red "3" and no green dot, while 0 pending leaves the green dot to the
// chat board's CanRequestLive.
void TB::RefreshDot() {
    if (!canShowDot) {
        HudPages::SetShown(T(teamRedDot), false);
        HudPages::SetShown(T(teamGreenDot), false);
        return;
    }
    const TeamManager* teams = Teams();
    const int pending = teams ? teams->GetPendingMessageCount() : 0;
    if (pending >= 1) {
        HudPages::SetShown(T(teamRedDot), true);
        HudPages::SetText(T(textRedDot), std::to_string(pending));
        HudPages::SetShown(T(teamGreenDot), false);
    } else {
        HudPages::SetShown(T(teamRedDot), false);
        HudPages::SetShown(T(teamGreenDot), dialogBoard && dialogBoard->CanRequestLive());
    }
}

void TB::OnUpdate() {
    if (dialogBoard) dialogBoard->RefreshRequestTime();
}

void TB::SetChooseLogo(const std::string& logo) {
    if (notJoinedBoard) notJoinedBoard->SetChooseLogo(logo);
}

// The overlay is one shared flag, not a count: a single HideLoading ends it, however many
// ShowLoading calls came before.
void TB::ShowLoading() {
    isLoading = true;
    HudPages::SetShown(T(loadingBoard), true);
}

void TB::HideLoading() {
    isLoading = false;
    HudPages::SetShown(T(loadingBoard), false);
}

// ---- Locked and no-network boards ------------------------------------------------------------

void TB::UILockedBoard::Init(engine::Transform* board) {
    transform = board;
    textUnlockLevel = HudPages::Find(board, "TextUnlockLevel", kTag);
}

void TB::UILockedBoard::Show() {
    HudPages::SetShown(T(transform), true);
    HudPages::SetText(T(textUnlockLevel), StringHelper::Format(LocalizationManager::GetLocalizationStr("Team_Unlock_Level"),
                                                     std::to_string(TeamConfig::InstanceOrDefault().teamOpenLevel)));
}

void TB::UILockedBoard::Hide() { HudPages::SetShown(T(transform), false); }
void TB::UINoNetworkBoard::Show() { HudPages::SetShown(T(transform), true); }
void TB::UINoNetworkBoard::Hide() { HudPages::SetShown(T(transform), false); }

// ---- Not-joined board ------------------------------------------------------------------------

void NJ::Init(engine::Transform* board) {
    transform = board;
    if (!board) return;
    const auto f = [board](const char* name) { return engine::Ref<engine::Transform>(HudPages::Find(board, name, kTag)); };
    buttonJoin = f("ButtonJoin");
    joinView = f("JoinView");
    joinListView = f("JoinListView");
    textJoinListEmpty = f("TextJoinListEmpty");
    buttonSearch = f("ButtonSearch");
    searchView = f("SearchView");
    inputSearch = f("InputSearch");
    buttonClearSearch = f("ButtonClearSearch");
    buttonSearchTeam = f("ButtonSearchTeam");
    suggestView = f("SuggestView");
    buttonShowSuggest = f("ButtonShowSuggest");
    searchListView = f("SearchListView");
    buttonCreate = f("ButtonCreate");
    createView = f("CreateView");
    engine::Transform* create = T(createView);
    // The create form's widgets are searched from CreateView rather than the board, because names
    // such as ImageLogo are also used inside the team cells.
    const auto c = [create](const char* name) { return engine::Ref<engine::Transform>(HudPages::Find(create, name, kTag)); };
    imageLogo = c("ImageLogo");
    buttonChooseLogo = c("ButtonChooseLogo");
    inputName = c("InputName");
    inputDescription = c("InputDescription");
    textType = c("TextType");
    buttonTypeLeft = c("ButtonTypeLeft");
    buttonTypeRight = c("ButtonTypeRight");
    textLevel = c("TextLevel");
    buttonLevelLeft = c("ButtonLevelLeft");
    buttonLevelRight = c("ButtonLevelRight");
    buttonCreateTeam = c("ButtonCreateTeam");
    textCreatePrice = c("TextCreatePrice");
    // The handler keeps only the method pointer and finds the board when the tap comes, so a
    // button acts on the board that exists then, or does nothing after Reset.
    const auto bind = [this](const engine::Ref<engine::Transform>& b, void (NJ::*action)()) {
        HudPages::BindHudClick(b.get(), kTag, [action] {
            if (TB::notJoinedBoard) (TB::notJoinedBoard.get()->*action)();
        });
    };
    bind(buttonJoin, &NJ::ShowJoinView);
    bind(buttonSearch, &NJ::ShowSearchView);
    bind(buttonClearSearch, &NJ::ClearSearch);
    bind(buttonSearchTeam, &NJ::SearchTeam);
    bind(buttonShowSuggest, &NJ::ShowSuggest);
    bind(buttonCreate, &NJ::ShowCreateView);
    bind(buttonChooseLogo, &NJ::ChooseLogo);
    // Both type arrows share one handler because the type has two values, and a step either way is
    // the same flip.
    bind(buttonTypeLeft, &NJ::ChangeTeamType);
    bind(buttonTypeRight, &NJ::ChangeTeamType);
    bind(buttonLevelLeft, &NJ::ChangeLevelLeft);
    bind(buttonLevelRight, &NJ::ChangeLevelRight);
    bind(buttonCreateTeam, &NJ::CreateTeam);
    if (auto* list = joinList()) list->onFillCell = [this](engine::Transform* cell, int row) { OnJoinScrollCell(cell, row); };
    if (auto* list = searchList()) list->onFillCell = [this](engine::Transform* cell, int row) { OnSearchScrollCell(cell, row); };
}

engine::RecyclingListView* NJ::joinList() const { return HudPages::ListOf(T(joinListView), kTag); }
engine::RecyclingListView* NJ::searchList() const { return HudPages::ListOf(T(searchListView), kTag); }

std::string NJ::FieldText(engine::Transform* field) {
    if (!field) return {};
    if (auto* input = field->GetComponent<engine::InputField>()) return input->text();
    // A field without its input control reads its text child.
    if (auto* text = AppExtensions::FindComponent<engine::Text>(field)) return text->text;
    return {};
}

void NJ::SetFieldText(engine::Transform* field, const std::string& text) {
    if (!field) return;
    // The input is set without notifying, so clearing the field from code does not run its change
    // handlers.
    if (auto* input = field->GetComponent<engine::InputField>()) input->SetTextWithoutNotify(text);
    else HudPages::SetText(AppExtensions::FindComponent<engine::Text>(field), text);
}

void NJ::Show() {
    isActive = true;
    HudPages::SetShown(T(transform), true);
    HudPages::EnableList(joinList(), true);
    switch (currentView) {
        case ViewType::Create: ShowCreateView(); break;
        case ViewType::Search: ShowSearchView(); break;
        case ViewType::Join: ShowJoinView(); break;
    }
    const LocalUser* user = LocalUser::Current();
    if (!user || Blank(user->teamId)) GA::LogEvent("Team_JoinPop");
}

void NJ::Hide() {
    // While this is false the data listeners return early, so a manager event cannot raise the
    // overlay or relist for a board that is off screen.
    isActive = false;
    HudPages::EnableList(joinList(), false);
    HudPages::SetShown(T(transform), false);
}

// A view and the button that opens it are opposites: the button is visible exactly when its view
// is closed. The two methods below keep the same pairing.
void NJ::HideJoinView() {
    HudPages::SetShown(T(buttonJoin), true);
    HudPages::SetShown(T(joinView), false);
}

void NJ::HideSearchView() {
    HudPages::SetShown(T(buttonSearch), true);
    HudPages::SetShown(T(searchView), false);
}

void NJ::HideCreateView() {
    HudPages::SetShown(T(buttonCreate), true);
    HudPages::SetShown(T(createView), false);
}

// Does not fill the list itself; the rows are counted and drawn in OnDataChecked, when the manager
// reports its data.
void NJ::ShowJoinView() {
    HudPages::SetShown(T(buttonJoin), false);
    HudPages::SetShown(T(joinView), true);
    currentView = ViewType::Join;
    if (TeamManager* teams = Teams()) teams->RequestData();
    HideCreateView();
    HideSearchView();
}

void NJ::OnDataRequesting() {
    if (isActive) TB::ShowLoading();
}

// Also the path for a failed request, through OnDataRequestFail, so a failure still lifts the
// overlay and lists whatever joinTeams holds at that moment.
void NJ::OnDataChecked() {
    if (!isActive) return;
    if (TB::isLoading) TB::HideLoading();
    const TeamManager* teams = Teams();
    const int count = teams ? static_cast<int>(teams->joinTeams.size()) : 0;
    HudPages::Relist(joinList(), count);
    HudPages::SetShown(T(textJoinListEmpty), count == 0);
}

void NJ::OnJoinScrollCell(engine::Transform* cell, int index) {
    const TeamManager* teams = Teams();
    if (!cell || !teams || index < 0 || index >= static_cast<int>(teams->joinTeams.size())) return;
    // The list reuses its cell transforms for different rows, so items are kept by cell, not by
    // row. The first fill creates the item and binds its button once; later fills only refresh it
    // with the new row's team.
    auto& item = jsonTeamItems[cell];
    if (!item) {
        item = std::make_unique<UITeamItem>();
        item->Init(cell);
    }
    item->RefreshView(teams->joinTeams[static_cast<std::size_t>(index)]);
}

void NJ::ShowSearchView() {
    HudPages::SetShown(T(buttonSearch), false);
    currentView = ViewType::Search;
    if (RankManager* ranks = RankManager::Instance()) ranks->RequestData();
    HudPages::SetShown(T(searchView), true);
    // The result list starts hidden, and the branch below decides: suggestions if they were open,
    // otherwise whatever the text in the input leads to. Blank text brings up the suggest view,
    // the last searched name its stored results, and a new name a server search.
    HudPages::SetShown(T(searchListView), false);
    if (isSuggest) ShowSuggest();
    else RefreshSearchTeams(FieldText(T(inputSearch)));
    HideCreateView();
    HideJoinView();
}

void NJ::ShowSuggest() {
    // Must be set before the relist, because OnSearchScrollCell reads it to choose between
    // joinTeams and searchTeams. The suggestions are simply the join list's teams.
    isSuggest = true;
    HudPages::SetShown(T(suggestView), false);
    HudPages::SetShown(T(searchListView), true);
    const TeamManager* teams = Teams();
    HudPages::Relist(searchList(), teams ? static_cast<int>(teams->joinTeams.size()) : 0);
}

// The button's handler. Old rows are cleared before the text is checked, so a refused name leaves
// no earlier results on screen.
void NJ::SearchTeam() {
    if (auto* list = searchList()) {
        list->SetTotalCount(0);
        list->ClearCells();
    }
    const std::string text = FieldText(T(inputSearch));
    // At least three UTF-16 units are needed: "ab" is refused and "abc" passes, as does one emoji
    // followed by a single letter (2 + 1).
    if (Blank(text) || Utf16Length(text) < 3) {
        HudPages::ShowLocalizedTip("Team_WrongName");
        return;
    }
    const TeamManager* teams = Teams();
    // Repeating a name that found nothing sends no new request, and that path in
    // RefreshSearchTeams gives no tip, so it is given here.
    if (text == lastSearchValue && teams && teams->searchTeams.empty()) HudPages::ShowLocalizedTip("Team_NotFindTeam");
    RefreshSearchTeams(text);
}

// Takes one of three ways: a blank value returns to the suggest view, the last searched value
// relists the stored results without a request, and a new value goes to the server under the
// loading overlay.
void NJ::RefreshSearchTeams(const std::string& searchValue) {
    TeamManager* teams = Teams();
    if (Blank(searchValue)) {
        HudPages::SetShown(T(suggestView), true);
        HudPages::SetShown(T(searchListView), false);
        return;
    }
    const auto showResults = [this](int count) {
        isSuggest = false;
        HudPages::SetShown(T(suggestView), false);
        HudPages::SetShown(T(searchListView), true);
        HudPages::Relist(searchList(), count);
    };
    // A blank value has already returned above, so the empty lastSearchValue of a fresh or cleared
    // board can never match here.
    if (searchValue == lastSearchValue) {
        showResults(teams ? static_cast<int>(teams->searchTeams.size()) : 0);
        return;
    }
    if (!teams) return;
    TB::ShowLoading();
    teams->RefreshSearchTeams(searchValue, [searchValue, showResults](TeamResult result) {
        TB::HideLoading();
        if (result != TeamResult::Success) {
            HudPages::ShowTextTip(TeamManager::GetResultContent(result));
            return;
        }
        // The name counts as searched only once the server answered, so a failed search can be
        // repeated.
        if (TB::notJoinedBoard) TB::notJoinedBoard->lastSearchValue = searchValue;
        const TeamManager* now = TeamManager::Instance();
        const int count = now ? static_cast<int>(now->searchTeams.size()) : 0;
        // With no match only the tip appears and the views stay as they were; isSuggest is not
        // changed either.
        if (count == 0) HudPages::ShowLocalizedTip("Team_NotFindTeam");
        else showResults(count);
    });
}

void NJ::ClearSearch() {
    // Forgetting the last value makes the same name go to the server again instead of being
    // answered from the stored results.
    lastSearchValue.clear();
    SetFieldText(T(inputSearch), "");
    HudPages::SetShown(T(suggestView), true);
    HudPages::Relist(searchList(), 0);
    HudPages::SetShown(T(searchListView), false);
    isSuggest = false;
}

void NJ::OnSearchScrollCell(engine::Transform* cell, int index) {
    const TeamManager* teams = Teams();
    if (!cell || !teams) return;
    // The range check has to follow this choice, since the two lists can differ in length: with 5
    // suggestions and 2 results, row 3 is valid only while suggestions are shown.
    const auto& source = isSuggest ? teams->joinTeams : teams->searchTeams;
    if (index < 0 || index >= static_cast<int>(source.size())) return;
    auto& item = searchTeamItems[cell];
    if (!item) {
        item = std::make_unique<UITeamItem>();
        item->Init(cell);
    }
    item->RefreshView(source[static_cast<std::size_t>(index)]);
}

void NJ::ShowCreateView() {
    HudPages::SetShown(T(buttonCreate), false);
    currentView = ViewType::Create;
    // The draft team is made once and kept, so the chosen type and level survive switching to
    // another view and back. It starts as an open team.
    if (!editTeam) {
        editTeam = std::make_shared<TeamInfo>();
        editTeam->teamType(true);
    }
    // A logo the player picked is applied again on each opening. Without one, each opening draws a
    // new random logo from the configured set.
    if (!editLogo.empty()) {
        editTeam->teamLogo(editLogo);
    } else {
        const TeamConfig& config = TeamConfig::InstanceOrDefault();
        int count = config.logoCount;
        // A count below 1 would leave nothing to draw from. Raised to 1, the range is 0 to 1 with
        // the end excluded, which yields logo 0. The error is logged once per run, not on each
        // opening.
        if (count < 1) {
            static bool logged = false;
            if (!logged) GameDebug::LogError(kTag, "TeamConfig.logoCount is " + std::to_string(count) + "; logo 0 is used");
            logged = true;
            count = 1;
        }
        editTeam->teamLogo(config.logoHead + std::to_string(engine::Random::Range(0, count)));
    }
    RefreshEditTeamView();
    HideJoinView();
    HideSearchView();
    HudPages::SetText(T(textCreatePrice), std::to_string(TeamConfig::InstanceOrDefault().createTeamPrice));
    HudPages::SetShown(T(createView), true);
}

// Redraws only the logo, type and level. The name and description live in their input fields until
// CreateTeam reads them, so stepping the level does not disturb typed text.
void NJ::RefreshEditTeamView() {
    if (!editTeam) return;
    HudPages::SetSprite(T(imageLogo), editTeam->teamLogo());
    HudPages::SetText(T(textType), LocalizationManager::GetLocalizationStr(editTeam->teamType() ? "UITeamEdit_Open" : "UITeamEdit_Close"));
    HudPages::SetText(T(textLevel), std::to_string(editTeam->requiredLevel()));
}

void NJ::ChangeTeamType() {
    if (!editTeam) return;
    editTeam->teamType(!editTeam->teamType());
    RefreshEditTeamView();
}

void NJ::ChangeLevelLeft() {
    if (!editTeam) return;
    // Stops at the first level: index 2 becomes 1, and index 0 stays 0.
    requiredLevelIndex = std::max(0, requiredLevelIndex - 1);
    editTeam->requiredLevel(TeamManager::GetRequiredLevel(requiredLevelIndex));
    RefreshEditTeamView();
}

void NJ::ChangeLevelRight() {
    if (!editTeam) return;
    // Steps first and takes the step back if it went past the end. With 4 levels, index 2 moves to
    // 3 and is applied; index 3 moves to 4, returns to 3, leaves the team unchanged and shows the
    // tip.
    requiredLevelIndex += 1;
    const int count = TeamManager::GetRequiredLevelCount();
    if (requiredLevelIndex < count) {
        editTeam->requiredLevel(TeamManager::GetRequiredLevel(requiredLevelIndex));
        RefreshEditTeamView();
        return;
    }
    requiredLevelIndex = count - 1;
    HudPages::ShowTextTip("Reach level " + std::to_string(TeamManager::GetNextRequiredLevel()) + " to increase Required Level limit.");
}

void NJ::ChooseLogo() { PopWindow<UITeamLogo>(true); }

void NJ::SetChooseLogo(const std::string& logo) {
    // Stored even when there is no draft yet, so that ShowCreateView can apply it later. An empty
    // logo clears the choice, and the next opening draws at random again.
    editLogo = logo;
    if (Blank(logo) || !editTeam) return;
    editTeam->teamLogo(logo);
    RefreshEditTeamView();
}

// Can run twice for one tap: a player who still needs a name is sent to the name window first, and
// its callback calls this again.
void NJ::CreateTeam() {
    if (HudPages::NeedsName()) {
        // The rename's finish comes back here; a cancelled rename still fails the test and the
        // creation ends there.
        HudPages::PopNameWindow([] {
            if (TB::notJoinedBoard && !HudPages::NeedsName()) TB::notJoinedBoard->CreateTeam();
        });
        return;
    }
    TeamManager* teams = Teams();
    if (!teams) return;
    if (!editTeam) {
        editTeam = std::make_shared<TeamInfo>();
        editTeam->teamType(true);
    }
    editTeam->teamName(FieldText(T(inputName)));
    editTeam->description(FieldText(T(inputDescription)));
    TB::ShowLoading();
    teams->CreateTeam(editTeam, [](TeamResult result) {
        TB::HideLoading();
        // The page chooses its board afresh, so the chat board appears if the user's team id is
        // set by now. On failure the create view stays open with the draft intact.
        if (result == TeamResult::Success) TB::Refresh();
        else HudPages::ShowTextTip(TeamManager::GetResultContent(result));
    });
}

void NJ::UITeamItem::Init(engine::Transform* cell) {
    imageLogo = HudPages::Find(cell, "ImageLogo", kTag);
    textName = HudPages::Find(cell, "TextName", kTag);
    textCapacity = HudPages::Find(cell, "TextCapacity", kTag);
    buttonView = HudPages::Find(cell, "ButtonView", kTag);
    textView = HudPages::Find(T(buttonView), "Text", kTag);
    HudPages::BindPlainClick(T(buttonView), kTag, [this] {
        // The team is read when the tap comes, not when the button was bound, so a reused cell
        // opens the team it shows now. It is made current before the window opens.
        if (TeamManager* teams = Teams()) teams->currentTeam = teamInfo;
        HudPages::PopTeamInfo();
    });
}

void NJ::UITeamItem::RefreshView(const TeamInfo::Ptr& team) {
    // Assigned before the null check, so a null team also replaces the one a tap would open,
    // although the cell keeps its previous drawing.
    teamInfo = team;
    if (!team) return;
    HudPages::SetSprite(T(imageLogo), team->teamLogo());
    HudPages::SetText(T(textName), team->teamName());
    HudPages::SetText(T(textCapacity), std::to_string(team->memberCount()) + "/" + std::to_string(TeamConfig::InstanceOrDefault().teamCapacity));
    // The button reads as pending only if a sent message matches on all counts: this team's id,
    // the join-request type, and content still equal to the Request state's name. A join request
    // in another state gives the normal join text.
    bool pending = false;
    if (const TeamManager* teams = Teams())
        for (const TeamMessage::Ptr& m : teams->sendTeamMessages)
            if (m && m->teamId() == team->Id() && m->messageType() == TeamMessageType::RequestJoin &&
                m->content() == JoinMessageStateName(JoinMessageState::Request))
                pending = true;
    HudPages::SetText(T(textView), LocalizationManager::GetLocalizationStr(pending ? "Team_JoinPending" : "Team_Btn_Join"));
}
