/*
 * Draws ranked players, teams and countries into three recycling lists, one per tab, from what the
 * rank manager already holds. Refresh picks a tab, the tab's Open method picks a range, and the
 * range's Show method hands a row count and a pinned row to ShowRange, which relists. The list
 * then calls an OnScroll method per cell, which finds or builds the cell's row view and passes a
 * record to a Draw method. The selected tab and ranges are static and are read again at fill time,
 * so they must be set before a relist. OnCreate has to bind the page first, because Refresh does
 * nothing without it.
 */
#include "hud/pages/HudLeaderBoard.h"

#include <algorithm>

#include "account/CloudLoginManager.h"
#include "account/signin/SocialLoginManager.h"
#include "engine/ui/Controls.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "hud/pages/PageSupport.h"
#include "player/LocalUser.h"
#include "services/IpDetector.h"

using LB = HudManager::HudLeaderBoard;

namespace {

constexpr const char* kTag = "HudLeaderBoard";

// The page's bound parts.
struct LeaderParts {
    // ButtonWorld and ButtonLocal are names used again under the country, player and team views,
    // so each view has its own pair of fields here.
    engine::Ref<engine::Transform> buttonCountry, countryView, buttonCountryWorld, buttonCountryLocal, countryListView;
    engine::Ref<engine::Transform> buttonFriendRank, friendRankView, notLoginView, loginedView, buttonLogin;
    // The textMyCountry1 and 2 labels belong to the player view and 3 and 4 to the team view.
    // RefreshCountryLabels writes both labels of a pair with the same text.
    engine::Ref<engine::Transform> buttonPlayerRank, playerRankView, buttonPlayerWorld, buttonPlayerLocal, textMyCountry1,
        textMyCountry2, playerListView, buttonPlayerCity, cityBg, localName1, localName2, cityName1, cityName2;
    engine::Ref<engine::Transform> buttonTeamRank, teamRankView, buttonTeamWorld, buttonTeamLocal, textMyCountry3,
        textMyCountry4, teamListView;
    engine::Ref<engine::Transform> textRankTips, buttonRankTip, loadingBoard, friendsSlot, countrySlot;
};
// OnCreate and Reset replace this as a whole, so no reference from an earlier page survives a
// rebind.
LeaderParts g_parts;

engine::Transform* T(const engine::Ref<engine::Transform>& r) { return r.get(); }

// True for an empty string as well as for one of spaces, tabs and line breaks, since
// find_first_not_of returns npos for both.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The player is in a team: a team id and the team manager's member record.
bool InTeamWithMember() {
    const LocalUser* user = LocalUser::Current();
    const TeamManager* teams = TeamManager::Instance();
    return user && !Blank(user->teamId) && teams && teams->currentMember;
}

// The team lists use this test instead of the member one because their own row draws currentTeam.
// A true result also proves that the team manager exists, which OnScrollTeamList relies on.
bool InTeamWithTeam() {
    const LocalUser* user = LocalUser::Current();
    const TeamManager* teams = TeamManager::Instance();
    return user && !Blank(user->teamId) && teams && teams->currentTeam;
}

RankManager* Ranks() { return RankManager::Instance(); }

// Gives the length as an int so that it compares directly with list indexes, which may be
// negative.
template <class V>
int Size(const std::vector<V>& list) {
    return static_cast<int>(list.size());
}

}  // namespace

// ---- Row layouts -----------------------------------------------------------------------------

void LB::Item::Bind(engine::Transform* layout, std::function<void()> onClick) {
    // Stored even when null, so Hide and DrawRank then work on a null transform. With a null
    // layout no parts are looked up and no click is bound.
    transform = layout;
    if (!layout) return;
    // The same set of names is looked up for all three kinds of row, though each Draw method fills
    // only some of them: members and score, for instance, are written just for teams.
    const auto part = [layout](const char* name) { return engine::Ref<engine::Transform>(AppExtensions::FindTransform(layout, name)); };
    imageRank = part("ImageRank");
    textRank = part("TextRank");
    imageLogo = part("ImageLogo");
    flag = part("Flag");
    textName = part("TextName");
    textVipName = part("TextVipName");
    textTeam = part("TextTeam");
    textLevel = part("TextLevel");
    textMasterPoint = part("TextMasterPoint");
    textMembers = part("TextMembers");
    textScore = part("TextScore");
    HudPages::BindHudClick(layout, kTag, std::move(onClick));
}

void LB::Item::Hide() { HudPages::SetShown(T(transform), false); }

// Index counts from 0: index 0 gives the sprite "c_rank1", index 2 gives "c_rank3", and index 3
// gives the text "4". Each branch sets both the image and the text, because a recycled cell still
// carries the rank of the row it showed before.
void LB::Item::DrawRank(int index, bool ranked) {
    HudPages::SetShown(T(transform), true);
    // Tested before the index, because an appended own row can have a low one. In a list of one
    // player the own row sits at index 1 and would otherwise get the sprite "c_rank2".
    if (!ranked) {
        HudPages::SetShown(T(imageRank), false);
        HudPages::SetText(T(textRank), LocalizationManager::GetLocalizationStr("Team_NotInRank"));
    } else if (index < 3) {
        HudPages::SetText(T(textRank), "");
        HudPages::SetShown(T(imageRank), true);
        HudPages::SetSprite(T(imageRank), "c_rank" + std::to_string(index + 1));
    } else {
        HudPages::SetShown(T(imageRank), false);
        HudPages::SetText(T(textRank), std::to_string(index + 1));
    }
}

bool LB::UIPlayerItem::IsUser() const {
    // The account is read on each call and not kept, so a row drawn after a change of account is
    // compared with the new one.
    const std::string me = CloudLoginManager::Account();
    return playerData && playerData->userId() == me;
}

bool LB::UITeamItem::IsUser() const {
    const LocalUser* user = LocalUser::Current();
    // The blank test keeps a player without a team from matching a team whose id is blank too.
    return teamInfo && user && !Blank(user->teamId) && teamInfo->Id() == user->teamId;
}

bool LB::UICountryItem::IsUser() const {
    const std::string area = RankManager::GetAreaCode();
    // Both codes go through UpperCode, so "de" and "DE" match. An empty area code matches no row.
    return pointItem && !area.empty() && UpperCode(pointItem->code) == UpperCode(area);
}

// ---- Binding ---------------------------------------------------------------------------------

void LB::OnCreate() {
    engine::Transform* hud = HudManager::Screen() ? HudManager::Screen()->transform() : nullptr;
    engine::Transform* page = HudPages::Find(hud, kBoard, kTag);
    // Set before the null test, so a HUD without the board leaves transform() null and Refresh
    // returns at once.
    s_transform = page;
    if (!page) return;
    // Searches below the given view, or below the whole page when that view is null. Views must
    // therefore be found before their children: a page-wide search for "ButtonWorld" could meet
    // the button of another view.
    const auto f = [page](const char* name, engine::Transform* under = nullptr) {
        return engine::Ref<engine::Transform>(HudPages::Find(under ? under : page, name, kTag));
    };
    // Takes a plain function pointer, so an action can be a static method or a lambda without
    // captures.
    const auto bind = [](const engine::Ref<engine::Transform>& b, void (*action)()) { HudPages::BindHudClick(b.get(), kTag, action); };
    g_parts = LeaderParts{};
    g_parts.buttonCountry = f("ButtonCountryRank");
    g_parts.countryView = f("CountryRankView");
    g_parts.buttonCountryWorld = f("ButtonWorld", T(g_parts.countryView));
    g_parts.buttonCountryLocal = f("ButtonLocal", T(g_parts.countryView));
    g_parts.countryListView = f("CountryListView", T(g_parts.countryView));
    g_parts.buttonFriendRank = f("ButtonFriendRank");
    g_parts.friendRankView = f("FriendRankView");
    g_parts.notLoginView = f("NotLoginView", T(g_parts.friendRankView));
    g_parts.loginedView = f("LoginedView", T(g_parts.friendRankView));
    g_parts.buttonLogin = f("ButtonLogin", T(g_parts.friendRankView));
    g_parts.buttonPlayerRank = f("ButtonPlayerRank");
    g_parts.playerRankView = f("PlayerRankView");
    g_parts.buttonPlayerWorld = f("ButtonWorld", T(g_parts.playerRankView));
    g_parts.buttonPlayerLocal = f("ButtonLocal", T(g_parts.playerRankView));
    g_parts.textMyCountry1 = f("Txt_MyCountry1", T(g_parts.playerRankView));
    g_parts.textMyCountry2 = f("Txt_MyCountry2", T(g_parts.playerRankView));
    g_parts.playerListView = f("PlayerListView", T(g_parts.playerRankView));
    g_parts.buttonPlayerCity = f("ButtonCity", T(g_parts.playerRankView));
    g_parts.cityBg = f("CityBg");
    g_parts.localName1 = f("LocalName1");
    g_parts.localName2 = f("LocalName2");
    g_parts.cityName1 = f("CityName1");
    g_parts.cityName2 = f("CityName2");
    g_parts.buttonTeamRank = f("ButtonTeamRank");
    g_parts.teamRankView = f("TeamRankView");
    g_parts.buttonTeamWorld = f("ButtonWorld", T(g_parts.teamRankView));
    g_parts.buttonTeamLocal = f("ButtonLocal", T(g_parts.teamRankView));
    g_parts.textMyCountry3 = f("Txt_MyCountry3", T(g_parts.teamRankView));
    g_parts.textMyCountry4 = f("Txt_MyCountry4", T(g_parts.teamRankView));
    g_parts.teamListView = f("TeamListView", T(g_parts.teamRankView));
    g_parts.textRankTips = f("TextRankTips");
    g_parts.buttonRankTip = f("ButtonRankTip");
    g_parts.friendsSlot = f("Friends");
    g_parts.countrySlot = f("Country");
    // The loading board sits under the team page, not under this one, so the search starts again
    // from the HUD root.
    engine::Transform* teamPage = HudPages::Find(hud, "TeamBoard", kTag);
    g_parts.loadingBoard = teamPage ? HudPages::Find(teamPage, "LoadingBoard", kTag) : nullptr;

    bind(g_parts.buttonCountry, &OpenCountryRank);
    bind(g_parts.buttonCountryWorld, &ShowCountryWorldRank);
    bind(g_parts.buttonCountryLocal, &ShowCountryLocalRank);
    bind(g_parts.buttonFriendRank, &OpenFriendRank);
    // The sign-in button of the friends tab does nothing.
    bind(g_parts.buttonLogin, [] {});
    bind(g_parts.buttonPlayerRank, &OpenPlayerRank);
    bind(g_parts.buttonPlayerWorld, &ShowPlayerWorldRank);
    bind(g_parts.buttonPlayerLocal, &ShowPlayerLocalRank);
    bind(g_parts.buttonTeamRank, &OpenTeamRank);
    bind(g_parts.buttonTeamWorld, &ShowTeamWorldRank);
    bind(g_parts.buttonTeamLocal, &ShowTeamLocalRank);
    bind(g_parts.buttonRankTip, &OnClickRankTip);
    // The fill callbacks must be in place before the first relist, since rows are drawn only
    // through them.
    if (auto* list = HudPages::ListOf(T(g_parts.playerListView), kTag)) list->onFillCell = &OnScrollPlayerList;
    if (auto* list = HudPages::ListOf(T(g_parts.teamListView), kTag)) list->onFillCell = &OnScrollTeamList;
    if (auto* list = HudPages::ListOf(T(g_parts.countryListView), kTag)) list->onFillCell = &OnScrollCountryList;
}

void LB::Reset() {
    g_parts = LeaderParts{};
    s_transform = nullptr;
    // This frees the row views that the cells' click handlers point to, so cells of the old page
    // must not be clicked afterwards.
    playerItems.clear();
    teamItems.clear();
    countryItems.clear();
    // These values repeat the initializers in the class, with the player list starting on the
    // local range and the other two on the world range. Change both places together.
    rankType = RankType::Player;
    playerRankRange = RankRange::Local;
    teamRankRange = RankRange::World;
    countryRankRange = RankRange::World;
    agreePrivacyAuthorize = false;
    isLoading = false;
}

// The list is looked up on each call instead of being stored. The result can be null, and the
// callers here that use it directly test for that.
engine::RecyclingListView* LB::playerList() { return HudPages::ListOf(T(g_parts.playerListView), kTag); }
engine::RecyclingListView* LB::teamList() { return HudPages::ListOf(T(g_parts.teamListView), kTag); }
engine::RecyclingListView* LB::countryList() { return HudPages::ListOf(T(g_parts.countryListView), kTag); }

const LB::UIPlayerItem* LB::PlayerItemOf(engine::Transform* cell) {
    // Uses find and not the index operator, which would insert an empty entry for a cell that was
    // never drawn.
    auto it = playerItems.find(cell);
    return it == playerItems.end() ? nullptr : it->second.get();
}
const LB::UITeamItem* LB::TeamItemOf(engine::Transform* cell) {
    auto it = teamItems.find(cell);
    return it == teamItems.end() ? nullptr : it->second.get();
}
const LB::UICountryItem* LB::CountryItemOf(engine::Transform* cell) {
    auto it = countryItems.find(cell);
    return it == countryItems.end() ? nullptr : it->second.get();
}

// ---- Refresh and tabs ------------------------------------------------------------------------

void LB::Refresh(bool checkNickName) {
    engine::Transform* page = transform();
    if (!page) return;
    HudPages::SetShown(page, true);
    // The rank lists are rebuilt before a tab is opened, because the Show methods take their row
    // counts and own positions from them.
    if (RankManager* ranks = Ranks()) ranks->RefreshRank();
    const LocalUser* user = LocalUser::Current();
    // A player who has points but still needs a name is asked for one first. The page is already
    // shown by then, but no tab is opened until the window's callback runs Refresh again, with the
    // check still on.
    if (checkNickName && user && user->AchievementPoint > 0 && HudPages::NeedsName()) {
        HudPages::PopNameWindow([] { Refresh(true); });
        return;
    }
    // Friends and countries share one place among the tabs, and this switch decides which is
    // there. A selected tab that is no longer offered is swapped for the other one, so the switch
    // statement below never opens a tab whose slot is hidden.
    const bool area = ModuleSwitch::InstanceOrDefault().OpenAreaRank.IsActive();
    if (area && rankType == RankType::Friend) rankType = RankType::Country;
    if (!area && rankType == RankType::Country) rankType = RankType::Friend;
    HudPages::SetShown(T(g_parts.friendsSlot), !area);
    HudPages::SetShown(T(g_parts.countrySlot), area);
    switch (rankType) {
        case RankType::Friend: OpenFriendRank(); break;
        case RankType::Player: OpenPlayerRank(); break;
        case RankType::Team: OpenTeamRank(); break;
        case RankType::Country: OpenCountryRank(); break;
    }
}

// Closes both views that can stand in the first tab, so callers need not know which of the two is
// active.
void LB::CloseFirstTab() {
    HudPages::SetShown(T(g_parts.friendRankView), false);
    HudPages::SetShown(T(g_parts.countryView), false);
    HudPages::SetShown(T(g_parts.countryListView), false);
}

void LB::ClosePlayerRank() {
    HudPages::SetShown(T(g_parts.playerListView), false);
    HudPages::SetShown(T(g_parts.playerRankView), false);
    // The tip button is shown by the world range of both players and countries. Hiding it here
    // also clears it when the team or friends tab opens, as both call this method.
    HudPages::SetShown(T(g_parts.buttonRankTip), false);
}

void LB::CloseTeamRank() {
    HudPages::SetShown(T(g_parts.teamListView), false);
    HudPages::SetShown(T(g_parts.teamRankView), false);
}

void LB::CloseCountryRank() {
    HudPages::SetShown(T(g_parts.countryListView), false);
    HudPages::SetShown(T(g_parts.countryView), false);
}

void LB::AllCloseRank() {
    CloseFirstTab();
    ClosePlayerRank();
    CloseTeamRank();
    CloseCountryRank();
    // With all lists closed the tips text takes their place. ShowRange hides it again once a range
    // has rows.
    HudPages::SetShown(T(g_parts.textRankTips), true);
}

void LB::ShowLoading() {
    isLoading = true;
    HudPages::SetShown(T(g_parts.loadingBoard), true);
}

void LB::HideLoading() {
    isLoading = false;
    HudPages::SetShown(T(g_parts.loadingBoard), false);
}

void LB::OpenFriendRank() {
    rankType = RankType::Friend;
    CloseTeamRank();
    ClosePlayerRank();
    CloseCountryRank();
    // The opened tab's button is hidden and the others are shown. The country button is left
    // alone, as Refresh shows only one of the friends and country slots.
    HudPages::SetShown(T(g_parts.buttonPlayerRank), true);
    HudPages::SetShown(T(g_parts.buttonTeamRank), true);
    HudPages::SetShown(T(g_parts.buttonFriendRank), false);
    // Without the privacy consent the choice of tab and its buttons still change, but the content
    // stays closed. As rankType is already stored, a Refresh after consent opens the tab chosen
    // here.
    if (!agreePrivacyAuthorize) return;
    HudPages::SetShown(T(g_parts.friendRankView), true);
    const bool signedIn = SocialLoginManager::HasLogined();
    HudPages::SetShown(T(g_parts.notLoginView), !signedIn);
    HudPages::SetShown(T(g_parts.loginedView), signedIn);
    // This tab has no list and so never reaches ShowRange, which means it has to clear the tips
    // text itself.
    HudPages::SetShown(T(g_parts.textRankTips), false);
}

void LB::OpenPlayerRank() {
    rankType = RankType::Player;
    CloseFirstTab();
    CloseTeamRank();
    // Both buttons of the first tab are switched on without checking which is in use, since
    // Refresh shows or hides the slots for friends and countries.
    HudPages::SetShown(T(g_parts.buttonFriendRank), true);
    HudPages::SetShown(T(g_parts.buttonCountry), true);
    HudPages::SetShown(T(g_parts.buttonTeamRank), true);
    HudPages::SetShown(T(g_parts.buttonPlayerRank), false);
    if (!agreePrivacyAuthorize) return;
    HudPages::SetShown(T(g_parts.playerRankView), true);
    HudPages::SetShown(T(g_parts.playerListView), true);
    // The labels come from the player's own rank record, so they are written again on each
    // opening, after Refresh has rebuilt the ranks.
    RefreshCountryLabels(T(g_parts.textMyCountry1), T(g_parts.textMyCountry2));
    // Goes back to the range last used. The Show method called here also sets the range buttons
    // and fills the list.
    switch (playerRankRange) {
        case RankRange::World: ShowPlayerWorldRank(); break;
        case RankRange::Local: ShowPlayerLocalRank(); break;
        case RankRange::City: ShowPlayerCityRank(); break;
    }
}

void LB::OpenTeamRank() {
    rankType = RankType::Team;
    CloseFirstTab();
    ClosePlayerRank();
    HudPages::SetShown(T(g_parts.buttonFriendRank), true);
    HudPages::SetShown(T(g_parts.buttonCountry), true);
    HudPages::SetShown(T(g_parts.buttonPlayerRank), true);
    HudPages::SetShown(T(g_parts.buttonTeamRank), false);
    if (!agreePrivacyAuthorize) return;
    HudPages::SetShown(T(g_parts.teamRankView), true);
    HudPages::SetShown(T(g_parts.teamListView), true);
    RefreshCountryLabels(T(g_parts.textMyCountry3), T(g_parts.textMyCountry4));
    // Any range other than world opens the local one, as teams have just these two Show methods.
    if (teamRankRange != RankRange::World) ShowTeamLocalRank();
    else ShowTeamWorldRank();
}

void LB::OpenCountryRank() {
    rankType = RankType::Country;
    ClosePlayerRank();
    CloseTeamRank();
    HudPages::SetShown(T(g_parts.buttonPlayerRank), true);
    HudPages::SetShown(T(g_parts.buttonTeamRank), true);
    // The friends button is not touched here, for the same reason that OpenFriendRank leaves the
    // country button alone.
    HudPages::SetShown(T(g_parts.buttonCountry), false);
    if (!agreePrivacyAuthorize) return;
    HudPages::SetShown(T(g_parts.countryView), true);
    HudPages::SetShown(T(g_parts.countryListView), true);
    // Here too a range other than world counts as local.
    if (countryRankRange != RankRange::World) ShowCountryLocalRank();
    else ShowCountryWorldRank();
}

void LB::RefreshCountryLabels(engine::Transform* a, engine::Transform* b) {
    // Without leaderboards there is no own record: the labels read as the local range.
    const RankManager* ranks = Ranks();
    const std::string code = ranks && ranks->currentUser ? CheckedCountryCode(ranks->currentUser->countryCode()) : std::string();
    // An empty code gives the text for "Team_Local". Otherwise the upper-case code is itself the
    // localization key, so a checked code "de" is looked up as "DE".
    const std::string text = LocalizationManager::GetLocalizationStr(code.empty() ? std::string("Team_Local") : UpperCode(code));
    HudPages::SetText(a, text);
    HudPages::SetText(b, text);
}

// ---- Ranges ----------------------------------------------------------------------------------

void LB::ShowRange(engine::RecyclingListView* list, int rows, int order, bool ownRowTest) {
    // These values stand for an empty list: no rows and nothing pinned. They are still passed to
    // Relist, so rows of the range shown before do not stay.
    int pinned = -1, count = 0;
    if (rows < 1) {
        HudPages::SetShown(T(g_parts.textRankTips), true);
    } else {
        HudPages::SetShown(T(g_parts.textRankTips), false);
        pinned = order;
        count = rows;
        // A negative order means that the player is not on the list. With 50 rows, order -1 and
        // the test true, the pinned row is 50 and the count 51, and index 50 later falls past the
        // source list, where the OnScroll method draws the own record as not ranked. With order 7
        // the count stays 50 and row 7 is pinned.
        if (pinned < 0 && ownRowTest) {
            pinned = rows;
            count = rows + 1;
        }
    }
    HudPages::Relist(list, count, pinned);
}

void LB::ShowPlayerWorldRank() {
    // Must be set before ShowRange, because OnScrollPlayerList reads it to choose the source list
    // and DrawPlayer to choose between flag and team logo.
    playerRankRange = RankRange::World;
    HudPages::SetShown(T(g_parts.buttonPlayerLocal), true);
    HudPages::SetShown(T(g_parts.buttonPlayerWorld), false);
    const RankManager* r = Ranks();
    // Without a rank manager this counts as no rows, so the tips text appears in place of the
    // list.
    ShowRange(playerList(), r ? Size(r->playerWorldRank) : 0, r ? r->playerWorldOrder : -1, InTeamWithMember());
    HudPages::SetShown(T(g_parts.buttonRankTip), true);
}

void LB::ShowPlayerLocalRank() {
    playerRankRange = RankRange::Local;
    HudPages::SetShown(T(g_parts.buttonPlayerLocal), false);
    HudPages::SetShown(T(g_parts.buttonPlayerWorld), true);
    const RankManager* r = Ranks();
    ShowRange(playerList(), r ? Size(r->playerLocalRank) : 0, r ? r->playerLocalOrder : -1, InTeamWithMember());
    // The tip is offered for the world range only. It is set after each range change, since the
    // buttons switch ranges without closing the view.
    HudPages::SetShown(T(g_parts.buttonRankTip), false);
}

void LB::ShowPlayerCityRank() {
    playerRankRange = RankRange::City;
    // Neither of the other two ranges is current now, so both of their buttons are offered.
    HudPages::SetShown(T(g_parts.buttonPlayerLocal), true);
    HudPages::SetShown(T(g_parts.buttonPlayerWorld), true);
    HudPages::SetShown(T(g_parts.buttonPlayerCity), false);
    const RankManager* r = Ranks();
    ShowRange(playerList(), r ? Size(r->playerCityRank) : 0, r ? r->playerCityOrder : -1, InTeamWithMember());
    HudPages::SetShown(T(g_parts.buttonRankTip), false);
}

void LB::ShowTeamWorldRank() {
    teamRankRange = RankRange::World;
    HudPages::SetShown(T(g_parts.buttonTeamLocal), true);
    HudPages::SetShown(T(g_parts.buttonTeamWorld), false);
    const RankManager* r = Ranks();
    // The own-row test asks for the current team, which is the record that the appended row draws.
    ShowRange(teamList(), r ? Size(r->teamWorldRank) : 0, r ? r->teamWorldOrder : -1, InTeamWithTeam());
}

void LB::ShowTeamLocalRank() {
    teamRankRange = RankRange::Local;
    HudPages::SetShown(T(g_parts.buttonTeamLocal), false);
    HudPages::SetShown(T(g_parts.buttonTeamWorld), true);
    const RankManager* r = Ranks();
    ShowRange(teamList(), r ? Size(r->teamLocalRank) : 0, r ? r->teamLocalOrder : -1, InTeamWithTeam());
}

void LB::ShowCountryWorldRank() {
    countryRankRange = RankRange::World;
    HudPages::SetShown(T(g_parts.buttonCountryLocal), true);
    HudPages::SetShown(T(g_parts.buttonCountryWorld), false);
    const RankManager* r = Ranks();
    // The extra row depends on the same team membership test as for players, although the rows are
    // countries.
    ShowRange(countryList(), r ? Size(r->countryWorldRank) : 0, r ? r->countryWorldOrder : -1, InTeamWithMember());
    HudPages::SetShown(T(g_parts.buttonRankTip), true);
}

void LB::ShowCountryLocalRank() {
    countryRankRange = RankRange::Local;
    HudPages::SetShown(T(g_parts.buttonCountryLocal), false);
    HudPages::SetShown(T(g_parts.buttonCountryWorld), true);
    // The local country list holds player records, which no country row can draw: the range
    // shows the tips text and no rows.
    ShowRange(countryList(), 0, -1, false);
    HudPages::SetShown(T(g_parts.buttonRankTip), false);
}

// ---- Rows ------------------------------------------------------------------------------------

void LB::OnScrollPlayerList(engine::Transform* cell, int index) {
    if (!cell) return;
    // The index operator makes an empty entry for a new cell. The view is built only then, so a
    // recycled cell keeps its view and its click handlers are bound once.
    auto& slot = playerItems[cell];
    if (!slot) {
        slot = std::make_unique<UIPlayerItem>();
        slot->transform = cell;
        UIPlayerItem* view = slot.get();
        // The raw pointer stays valid while the map grows, because the map holds the view through
        // a unique_ptr. Index and owner are read at the time of the click, so a recycled cell acts
        // for the row it shows now.
        const auto click = [view] {
            if (view->IsUser() && playerList()) playerList()->RefillCells(view->Index);
        };
        // Both layouts get the same handler. The IsUser test inside it makes only the own row
        // respond, by refilling the list with its own index.
        slot->userItem.Bind(AppExtensions::FindTransform(cell, "User"), click);
        slot->otherItem.Bind(AppExtensions::FindTransform(cell, "Other"), click);
    }
    const RankManager* r = Ranks();
    if (!r) return;
    const auto& source = playerRankRange == RankRange::World ? r->playerWorldRank : r->playerLocalRank;
    // The lower bound is checked before the cast, as a negative index would turn into a huge
    // unsigned one. An index past the end is the row that ShowRange appended, drawn from
    // currentUser and marked as not ranked.
    if (index >= 0 && index < Size(source)) DrawPlayer(*slot, index, source[static_cast<std::size_t>(index)], true);
    else if (InTeamWithMember() && r->currentUser) DrawPlayer(*slot, index, r->currentUser, false);
}

void LB::OnScrollTeamList(engine::Transform* cell, int index) {
    if (!cell) return;
    // Works like the player list: one view per cell, built on first use and kept for later rows.
    auto& slot = teamItems[cell];
    if (!slot) {
        slot = std::make_unique<UITeamItem>();
        slot->transform = cell;
        UITeamItem* view = slot.get();
        const auto click = [view] {
            if (view->IsUser() && teamList()) teamList()->RefillCells(view->Index);
        };
        slot->userItem.Bind(AppExtensions::FindTransform(cell, "User"), click);
        slot->otherItem.Bind(AppExtensions::FindTransform(cell, "Other"), click);
    }
    const RankManager* r = Ranks();
    if (!r) return;
    const auto& source = teamRankRange == RankRange::World ? r->teamWorldRank : r->teamLocalRank;
    // May be null, but it is used only after InTeamWithTeam has returned true, which includes a
    // null test of the same instance.
    const TeamManager* teams = TeamManager::Instance();
    if (index >= 0 && index < Size(source)) DrawTeam(*slot, index, source[static_cast<std::size_t>(index)], true);
    else if (InTeamWithTeam()) DrawTeam(*slot, index, teams->currentTeam, false);
}

void LB::OnScrollCountryList(engine::Transform* cell, int index) {
    if (!cell) return;
    auto& slot = countryItems[cell];
    if (!slot) {
        slot = std::make_unique<UICountryItem>();
        slot->transform = cell;
        UICountryItem* view = slot.get();
        const auto click = [view] {
            if (view->IsUser() && countryList()) countryList()->RefillCells(view->Index);
        };
        slot->userItem.Bind(AppExtensions::FindTransform(cell, "User"), click);
        slot->otherItem.Bind(AppExtensions::FindTransform(cell, "Other"), click);
    }
    const RankManager* r = Ranks();
    if (!r) return;
    // An empty list that outlives the call, so source can be a reference in both cases and the
    // world list is not copied.
    static const std::vector<CountryRankItem> kNone;
    const auto& source = countryRankRange == RankRange::World ? r->countryWorldRank : kNone;
    // A listed row returns here, so what follows handles just the appended own row.
    if (index >= 0 && index < Size(source)) {
        DrawCountry(*slot, index, source[static_cast<std::size_t>(index)], true);
        return;
    }
    if (!InTeamWithMember()) return;
    // The own row draws the area's record only when the list has one; none leaves the cell.
    const std::string area = UpperCode(RankManager::GetAreaCode());
    // Stops at the first record whose code matches the area. An empty area code matches nothing,
    // so the cell is then left undrawn.
    for (const CountryRankItem& item : source)
        if (!area.empty() && UpperCode(item.code) == area) return DrawCountry(*slot, index, item, false);
}

void LB::DrawPlayer(UIPlayerItem& view, int index, const RankPlayerData::Ptr& data, bool ranked) {
    view.Index = index;
    // The record has to be stored before IsUser is asked, because IsUser compares the stored one
    // and would otherwise judge the cell's previous row.
    view.playerData = data;
    const bool own = view.IsUser();
    // Of the cell's two layouts one is filled and the other hidden. The choice is made again on
    // each draw, since a recycled cell can change from another player's row to the own one.
    Item& item = own ? view.userItem : view.otherItem;
    (own ? view.otherItem : view.userItem).Hide();
    item.DrawRank(index, ranked);
    // Without a record only the rank is drawn.
    if (!data) return;
    // The world range shows the country flag, while the other ranges show the team logo. Each
    // branch hides the other's image, which a recycled cell may still show from an earlier range.
    if (playerRankRange == RankRange::World) {
        HudPages::SetShown(T(item.flag), true);
        HudPages::SetShown(T(item.imageLogo), false);
        const std::string code = CheckedCountryCode(data->countryCode());
        // Flag sprites are looked up by lower-case code, "de" for instance. An empty code skips
        // the lookup, and a failed lookup falls back to "no_country" as well.
        if (code.empty() || !HudPages::SetSprite(T(item.flag), LowerCode(code))) {
            HudPages::SetSprite(T(item.flag), "no_country");
            // The stored value turns from 0 to 1 with the first report, so many rows with missing
            // flags log a single error. An empty code is not reported.
            if (!code.empty() && DB::GetInt("LogErrorForFlag", 0) == 0) {
                DB::SetInt("LogErrorForFlag", 1);
                const auto& ip = IpDetector::UserIpData;
                GameDebug::LogError("NoCountryImage", ip ? "Player country is " + ip->CountryCode + ", countryCode is " + ip->CountryCode
                                                         : std::string("IpDetector.UserIpData is null!"));
            }
        }
    } else {
        HudPages::SetShown(T(item.imageLogo), true);
        HudPages::SetShown(T(item.flag), false);
        HudPages::SetSprite(T(item.imageLogo), Blank(data->teamLogo()) ? std::string("team_logo_empty") : data->teamLogo());
    }
    HudPages::SetText(T(item.textName), data->userName());
    // Written as empty for players without a ticket, so that a reused cell does not keep the name
    // of the row before.
    HudPages::SetText(T(item.textVipName), data->hasTicket() ? data->userName() : std::string());
    const bool team = !Blank(data->teamName());
    HudPages::SetShown(T(item.textTeam), team);
    if (team) HudPages::SetText(T(item.textTeam), data->teamName());
    HudPages::SetText(T(item.textLevel), std::to_string(data->userLevel()));
    HudPages::SetText(T(item.textMasterPoint), std::to_string(data->achievementPoint()));
}

void LB::DrawTeam(UITeamItem& view, int index, const TeamInfo::Ptr& team, bool ranked) {
    view.Index = index;
    view.teamInfo = team;
    const bool own = view.IsUser();
    Item& item = own ? view.userItem : view.otherItem;
    (own ? view.otherItem : view.userItem).Hide();
    item.DrawRank(index, ranked);
    if (!team) return;
    const int capacity = TeamConfig::InstanceOrDefault().teamCapacity;
    HudPages::SetSprite(T(item.imageLogo), team->teamLogo());
    HudPages::SetText(T(item.textName), team->teamName());
    // The member count is capped for display: with a capacity of 10, a team of 12 reads "10/10"
    // and one of 7 reads "7/10".
    HudPages::SetText(T(item.textMembers), std::to_string(std::min(team->memberCount(), capacity)) + "/" + std::to_string(capacity));
    HudPages::SetText(T(item.textScore), std::to_string(team->teamScore()));
}

void LB::DrawCountry(UICountryItem& view, int index, const CountryRankItem& point, bool ranked) {
    view.Index = index;
    // The record is copied into the view, so IsUser still works at click time if the rank list has
    // been rebuilt since.
    view.pointItem = point;
    // The own country's row is highlighted only while the IP lookup has data.
    const bool own = view.IsUser() && IpDetector::UserIpData.has_value();
    Item& item = own ? view.userItem : view.otherItem;
    (own ? view.otherItem : view.userItem).Hide();
    item.DrawRank(index, ranked);
    const std::string code = CheckedCountryCode(point.code);
    // Uses the same fallback sprite as the player rows, but logs nothing.
    if (code.empty() || !HudPages::SetSprite(T(item.flag), LowerCode(code))) HudPages::SetSprite(T(item.flag), "no_country");
    const std::string name = code.empty() ? LocalizationManager::GetLocalizationStr("Team_Local") : LocalizationManager::GetLocalizationStr(UpperCode(code));
    HudPages::SetText(T(item.textName), name);
    // The first three rows, index 0 to 2, also get the name in the second name text. From index 3
    // on it is emptied, which clears what a reused cell had there.
    HudPages::SetText(T(item.textVipName), index <= 2 ? name : std::string());
    // Country rows show their points in the level text.
    HudPages::SetText(T(item.textLevel), std::to_string(point.point));
}

void LB::OnClickRankTip() {
    // The number of days comes from the rank config and is formatted into the localized text, so a
    // change of the config needs no new text.
    HudPages::ShowTextTip(StringHelper::Format(LocalizationManager::GetLocalizationStr("Team_PlayerRankTip"),
                                               std::to_string(RankConfig::InstanceOrDefault().rankModifiedDay)));
}
