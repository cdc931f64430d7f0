#include "hud/pages/HudLeaderBoard.h"

#include <algorithm>

#include "account/CloudLoginManager.h"
#include "account/SocialLoginManager.h"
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

using HudPages::Find;
using HudPages::SetShown;
using HudPages::SetSprite;
using HudPages::SetText;
using LB = HudManager::HudLeaderBoard;

namespace {

constexpr const char* kTag = "HudLeaderBoard";

// The page's bound parts.
struct Parts {
    engine::Ref<engine::Transform> buttonCountry, countryView, buttonCountryWorld, buttonCountryLocal, countryListView;
    engine::Ref<engine::Transform> buttonFriendRank, friendRankView, notLoginView, loginedView, buttonLogin;
    engine::Ref<engine::Transform> buttonPlayerRank, playerRankView, buttonPlayerWorld, buttonPlayerLocal, textMyCountry1,
        textMyCountry2, playerListView, buttonPlayerCity, cityBg, localName1, localName2, cityName1, cityName2;
    engine::Ref<engine::Transform> buttonTeamRank, teamRankView, buttonTeamWorld, buttonTeamLocal, textMyCountry3,
        textMyCountry4, teamListView;
    engine::Ref<engine::Transform> textRankTips, buttonRankTip, loadingBoard, friendsSlot, countrySlot;
};
Parts p;

engine::Transform* T(const engine::Ref<engine::Transform>& r) { return r.get(); }

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The player is in a team: a team id and the team manager's member record.
bool InTeamWithMember() {
    const LocalUser* user = LocalUser::Current();
    const TeamManager* teams = TeamManager::Instance();
    return user && !Blank(user->teamId) && teams && teams->currentMember;
}

bool InTeamWithTeam() {
    const LocalUser* user = LocalUser::Current();
    const TeamManager* teams = TeamManager::Instance();
    return user && !Blank(user->teamId) && teams && teams->currentTeam;
}

RankManager* Ranks() { return RankManager::Instance(); }

template <class V>
int Size(const std::vector<V>& list) {
    return static_cast<int>(list.size());
}

}  // namespace

// ---- Row layouts -----------------------------------------------------------------------------

void LB::Item::Bind(engine::Transform* layout, std::function<void()> onClick) {
    transform = layout;
    if (!layout) return;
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

void LB::Item::Hide() { SetShown(T(transform), false); }

void LB::Item::DrawRank(int index, bool ranked) {
    SetShown(T(transform), true);
    if (!ranked) {
        SetShown(T(imageRank), false);
        SetText(T(textRank), LocalizationManager::GetLocalizationStr("Team_NotInRank"));
    } else if (index < 3) {
        SetText(T(textRank), "");
        SetShown(T(imageRank), true);
        SetSprite(T(imageRank), "c_rank" + std::to_string(index + 1));
    } else {
        SetShown(T(imageRank), false);
        SetText(T(textRank), std::to_string(index + 1));
    }
}

bool LB::UIPlayerItem::IsUser() const {
    const std::string me = CloudLoginManager::Account();
    return playerData && playerData->userId == me;
}

bool LB::UITeamItem::IsUser() const {
    const LocalUser* user = LocalUser::Current();
    return teamInfo && user && !Blank(user->teamId) && teamInfo->Id() == user->teamId;
}

bool LB::UICountryItem::IsUser() const {
    const std::string area = RankManager::GetAreaCode();
    return pointItem && !area.empty() && UpperCode(pointItem->code) == UpperCode(area);
}

// ---- Binding ---------------------------------------------------------------------------------

void LB::OnCreate() {
    engine::Transform* hud = HudManager::Screen() ? HudManager::Screen()->transform() : nullptr;
    engine::Transform* page = Find(hud, kBoard, kTag);
    s_transform = page;
    if (!page) return;
    const auto f = [page](const char* name, engine::Transform* under = nullptr) {
        return engine::Ref<engine::Transform>(Find(under ? under : page, name, kTag));
    };
    const auto bind = [](const engine::Ref<engine::Transform>& b, void (*action)()) { HudPages::BindHudClick(b.get(), kTag, action); };
    p = Parts{};
    p.buttonCountry = f("ButtonCountryRank");
    p.countryView = f("CountryRankView");
    p.buttonCountryWorld = f("ButtonWorld", T(p.countryView));
    p.buttonCountryLocal = f("ButtonLocal", T(p.countryView));
    p.countryListView = f("CountryListView", T(p.countryView));
    p.buttonFriendRank = f("ButtonFriendRank");
    p.friendRankView = f("FriendRankView");
    p.notLoginView = f("NotLoginView", T(p.friendRankView));
    p.loginedView = f("LoginedView", T(p.friendRankView));
    p.buttonLogin = f("ButtonLogin", T(p.friendRankView));
    p.buttonPlayerRank = f("ButtonPlayerRank");
    p.playerRankView = f("PlayerRankView");
    p.buttonPlayerWorld = f("ButtonWorld", T(p.playerRankView));
    p.buttonPlayerLocal = f("ButtonLocal", T(p.playerRankView));
    p.textMyCountry1 = f("Txt_MyCountry1", T(p.playerRankView));
    p.textMyCountry2 = f("Txt_MyCountry2", T(p.playerRankView));
    p.playerListView = f("PlayerListView", T(p.playerRankView));
    p.buttonPlayerCity = f("ButtonCity", T(p.playerRankView));
    p.cityBg = f("CityBg");
    p.localName1 = f("LocalName1");
    p.localName2 = f("LocalName2");
    p.cityName1 = f("CityName1");
    p.cityName2 = f("CityName2");
    p.buttonTeamRank = f("ButtonTeamRank");
    p.teamRankView = f("TeamRankView");
    p.buttonTeamWorld = f("ButtonWorld", T(p.teamRankView));
    p.buttonTeamLocal = f("ButtonLocal", T(p.teamRankView));
    p.textMyCountry3 = f("Txt_MyCountry3", T(p.teamRankView));
    p.textMyCountry4 = f("Txt_MyCountry4", T(p.teamRankView));
    p.teamListView = f("TeamListView", T(p.teamRankView));
    p.textRankTips = f("TextRankTips");
    p.buttonRankTip = f("ButtonRankTip");
    p.friendsSlot = f("Friends");
    p.countrySlot = f("Country");
    engine::Transform* teamPage = Find(hud, "TeamBoard", kTag);
    p.loadingBoard = teamPage ? Find(teamPage, "LoadingBoard", kTag) : nullptr;

    bind(p.buttonCountry, &OpenCountryRank);
    bind(p.buttonCountryWorld, &ShowCountryWorldRank);
    bind(p.buttonCountryLocal, &ShowCountryLocalRank);
    bind(p.buttonFriendRank, &OpenFriendRank);
    // The sign-in button of the friends tab does nothing.
    bind(p.buttonLogin, [] {});
    bind(p.buttonPlayerRank, &OpenPlayerRank);
    bind(p.buttonPlayerWorld, &ShowPlayerWorldRank);
    bind(p.buttonPlayerLocal, &ShowPlayerLocalRank);
    bind(p.buttonTeamRank, &OpenTeamRank);
    bind(p.buttonTeamWorld, &ShowTeamWorldRank);
    bind(p.buttonTeamLocal, &ShowTeamLocalRank);
    bind(p.buttonRankTip, &OnClickRankTip);
    if (auto* list = HudPages::ListOf(T(p.playerListView), kTag)) list->onFillCell = &OnScrollPlayerList;
    if (auto* list = HudPages::ListOf(T(p.teamListView), kTag)) list->onFillCell = &OnScrollTeamList;
    if (auto* list = HudPages::ListOf(T(p.countryListView), kTag)) list->onFillCell = &OnScrollCountryList;
}

void LB::Reset() {
    p = Parts{};
    s_transform = nullptr;
    playerItems.clear();
    teamItems.clear();
    countryItems.clear();
    rankType = RankType::Player;
    playerRankRange = RankRange::Local;
    teamRankRange = RankRange::World;
    countryRankRange = RankRange::World;
    agreePrivacyAuthorize = false;
    isLoading = false;
}

engine::RecyclingListView* LB::playerList() { return HudPages::ListOf(T(p.playerListView), kTag); }
engine::RecyclingListView* LB::teamList() { return HudPages::ListOf(T(p.teamListView), kTag); }
engine::RecyclingListView* LB::countryList() { return HudPages::ListOf(T(p.countryListView), kTag); }

const LB::UIPlayerItem* LB::PlayerItemOf(engine::Transform* cell) {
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
    SetShown(page, true);
    if (RankManager* ranks = Ranks()) ranks->RefreshRank();
    const LocalUser* user = LocalUser::Current();
    if (checkNickName && user && user->AchievementPoint > 0 && HudPages::NeedsName()) {
        HudPages::PopNameWindow([] { Refresh(true); });
        return;
    }
    const bool area = ModuleSwitch::InstanceOrDefault().OpenAreaRank.IsActive();
    if (area && rankType == RankType::Friend) rankType = RankType::Country;
    if (!area && rankType == RankType::Country) rankType = RankType::Friend;
    SetShown(T(p.friendsSlot), !area);
    SetShown(T(p.countrySlot), area);
    switch (rankType) {
        case RankType::Friend: OpenFriendRank(); break;
        case RankType::Player: OpenPlayerRank(); break;
        case RankType::Team: OpenTeamRank(); break;
        case RankType::Country: OpenCountryRank(); break;
    }
}

void LB::CloseFirstTab() {
    SetShown(T(p.friendRankView), false);
    SetShown(T(p.countryView), false);
    SetShown(T(p.countryListView), false);
}

void LB::ClosePlayerRank() {
    SetShown(T(p.playerListView), false);
    SetShown(T(p.playerRankView), false);
    SetShown(T(p.buttonRankTip), false);
}

void LB::CloseTeamRank() {
    SetShown(T(p.teamListView), false);
    SetShown(T(p.teamRankView), false);
}

void LB::CloseCountryRank() {
    SetShown(T(p.countryListView), false);
    SetShown(T(p.countryView), false);
}

void LB::AllCloseRank() {
    CloseFirstTab();
    ClosePlayerRank();
    CloseTeamRank();
    CloseCountryRank();
    SetShown(T(p.textRankTips), true);
}

void LB::ShowLoading() {
    isLoading = true;
    SetShown(T(p.loadingBoard), true);
}

void LB::HideLoading() {
    isLoading = false;
    SetShown(T(p.loadingBoard), false);
}

void LB::OpenFriendRank() {
    rankType = RankType::Friend;
    CloseTeamRank();
    ClosePlayerRank();
    CloseCountryRank();
    SetShown(T(p.buttonPlayerRank), true);
    SetShown(T(p.buttonTeamRank), true);
    SetShown(T(p.buttonFriendRank), false);
    if (!agreePrivacyAuthorize) return;
    SetShown(T(p.friendRankView), true);
    const bool signedIn = SocialLoginManager::HasLogined();
    SetShown(T(p.notLoginView), !signedIn);
    SetShown(T(p.loginedView), signedIn);
    SetShown(T(p.textRankTips), false);
}

void LB::OpenPlayerRank() {
    rankType = RankType::Player;
    CloseFirstTab();
    CloseTeamRank();
    SetShown(T(p.buttonFriendRank), true);
    SetShown(T(p.buttonCountry), true);
    SetShown(T(p.buttonTeamRank), true);
    SetShown(T(p.buttonPlayerRank), false);
    if (!agreePrivacyAuthorize) return;
    SetShown(T(p.playerRankView), true);
    SetShown(T(p.playerListView), true);
    RefreshCountryLabels(T(p.textMyCountry1), T(p.textMyCountry2));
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
    SetShown(T(p.buttonFriendRank), true);
    SetShown(T(p.buttonCountry), true);
    SetShown(T(p.buttonPlayerRank), true);
    SetShown(T(p.buttonTeamRank), false);
    if (!agreePrivacyAuthorize) return;
    SetShown(T(p.teamRankView), true);
    SetShown(T(p.teamListView), true);
    RefreshCountryLabels(T(p.textMyCountry3), T(p.textMyCountry4));
    if (teamRankRange != RankRange::World) ShowTeamLocalRank();
    else ShowTeamWorldRank();
}

void LB::OpenCountryRank() {
    rankType = RankType::Country;
    ClosePlayerRank();
    CloseTeamRank();
    SetShown(T(p.buttonPlayerRank), true);
    SetShown(T(p.buttonTeamRank), true);
    SetShown(T(p.buttonCountry), false);
    if (!agreePrivacyAuthorize) return;
    SetShown(T(p.countryView), true);
    SetShown(T(p.countryListView), true);
    if (countryRankRange != RankRange::World) ShowCountryLocalRank();
    else ShowCountryWorldRank();
}

void LB::RefreshCountryLabels(engine::Transform* a, engine::Transform* b) {
    // Without leaderboards there is no own record: the labels read as the local range.
    const RankManager* ranks = Ranks();
    const std::string code = ranks && ranks->currentUser ? CheckedCountryCode(ranks->currentUser->countryCode) : std::string();
    const std::string text = LocalizationManager::GetLocalizationStr(code.empty() ? std::string("Team_Local") : UpperCode(code));
    SetText(a, text);
    SetText(b, text);
}

// ---- Ranges ----------------------------------------------------------------------------------

void LB::ShowRange(engine::RecyclingListView* list, int rows, int order, bool ownRowTest) {
    int pinned = -1, count = 0;
    if (rows < 1) {
        SetShown(T(p.textRankTips), true);
    } else {
        SetShown(T(p.textRankTips), false);
        pinned = order;
        count = rows;
        if (pinned < 0 && ownRowTest) {
            pinned = rows;
            count = rows + 1;
        }
    }
    HudPages::Relist(list, count, pinned);
}

void LB::ShowPlayerWorldRank() {
    playerRankRange = RankRange::World;
    SetShown(T(p.buttonPlayerLocal), true);
    SetShown(T(p.buttonPlayerWorld), false);
    const RankManager* r = Ranks();
    ShowRange(playerList(), r ? Size(r->playerWorldRank) : 0, r ? r->playerWorldOrder : -1, InTeamWithMember());
    SetShown(T(p.buttonRankTip), true);
}

void LB::ShowPlayerLocalRank() {
    playerRankRange = RankRange::Local;
    SetShown(T(p.buttonPlayerLocal), false);
    SetShown(T(p.buttonPlayerWorld), true);
    const RankManager* r = Ranks();
    ShowRange(playerList(), r ? Size(r->playerLocalRank) : 0, r ? r->playerLocalOrder : -1, InTeamWithMember());
    SetShown(T(p.buttonRankTip), false);
}

void LB::ShowPlayerCityRank() {
    playerRankRange = RankRange::City;
    SetShown(T(p.buttonPlayerLocal), true);
    SetShown(T(p.buttonPlayerWorld), true);
    SetShown(T(p.buttonPlayerCity), false);
    const RankManager* r = Ranks();
    ShowRange(playerList(), r ? Size(r->playerCityRank) : 0, r ? r->playerCityOrder : -1, InTeamWithMember());
    SetShown(T(p.buttonRankTip), false);
}

void LB::ShowTeamWorldRank() {
    teamRankRange = RankRange::World;
    SetShown(T(p.buttonTeamLocal), true);
    SetShown(T(p.buttonTeamWorld), false);
    const RankManager* r = Ranks();
    ShowRange(teamList(), r ? Size(r->teamWorldRank) : 0, r ? r->teamWorldOrder : -1, InTeamWithTeam());
}

void LB::ShowTeamLocalRank() {
    teamRankRange = RankRange::Local;
    SetShown(T(p.buttonTeamLocal), false);
    SetShown(T(p.buttonTeamWorld), true);
    const RankManager* r = Ranks();
    ShowRange(teamList(), r ? Size(r->teamLocalRank) : 0, r ? r->teamLocalOrder : -1, InTeamWithTeam());
}

void LB::ShowCountryWorldRank() {
    countryRankRange = RankRange::World;
    SetShown(T(p.buttonCountryLocal), true);
    SetShown(T(p.buttonCountryWorld), false);
    const RankManager* r = Ranks();
    ShowRange(countryList(), r ? Size(r->countryWorldRank) : 0, r ? r->countryWorldOrder : -1, InTeamWithMember());
    SetShown(T(p.buttonRankTip), true);
}

void LB::ShowCountryLocalRank() {
    countryRankRange = RankRange::Local;
    SetShown(T(p.buttonCountryLocal), false);
    SetShown(T(p.buttonCountryWorld), true);
    // The local country list holds player records, which no country row can draw: the range
    // shows the tips text and no rows.
    ShowRange(countryList(), 0, -1, false);
    SetShown(T(p.buttonRankTip), false);
}

// ---- Rows ------------------------------------------------------------------------------------

void LB::OnScrollPlayerList(engine::Transform* cell, int index) {
    if (!cell) return;
    auto& slot = playerItems[cell];
    if (!slot) {
        slot = std::make_unique<UIPlayerItem>();
        slot->transform = cell;
        UIPlayerItem* view = slot.get();
        const auto click = [view] {
            if (view->IsUser() && playerList()) playerList()->RefillCells(view->Index);
        };
        slot->userItem.Bind(AppExtensions::FindTransform(cell, "User"), click);
        slot->otherItem.Bind(AppExtensions::FindTransform(cell, "Other"), click);
    }
    const RankManager* r = Ranks();
    if (!r) return;
    const auto& source = playerRankRange == RankRange::World ? r->playerWorldRank : r->playerLocalRank;
    if (index >= 0 && index < Size(source)) DrawPlayer(*slot, index, source[static_cast<std::size_t>(index)], true);
    else if (InTeamWithMember() && r->currentUser) DrawPlayer(*slot, index, r->currentUser, false);
}

void LB::OnScrollTeamList(engine::Transform* cell, int index) {
    if (!cell) return;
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
    static const std::vector<CountryRankItem> kNone;
    const auto& source = countryRankRange == RankRange::World ? r->countryWorldRank : kNone;
    if (index >= 0 && index < Size(source)) {
        DrawCountry(*slot, index, source[static_cast<std::size_t>(index)], true);
        return;
    }
    if (!InTeamWithMember()) return;
    // The own row draws the area's record only when the list has one; none leaves the cell.
    const std::string area = UpperCode(RankManager::GetAreaCode());
    for (const CountryRankItem& item : source)
        if (!area.empty() && UpperCode(item.code) == area) return DrawCountry(*slot, index, item, false);
}

void LB::DrawPlayer(UIPlayerItem& view, int index, const RankPlayerData::Ptr& data, bool ranked) {
    view.Index = index;
    view.playerData = data;
    const bool own = view.IsUser();
    Item& item = own ? view.userItem : view.otherItem;
    (own ? view.otherItem : view.userItem).Hide();
    item.DrawRank(index, ranked);
    if (!data) return;
    if (playerRankRange == RankRange::World) {
        SetShown(T(item.flag), true);
        SetShown(T(item.imageLogo), false);
        const std::string code = CheckedCountryCode(data->countryCode);
        if (code.empty() || !SetSprite(T(item.flag), LowerCode(code))) {
            SetSprite(T(item.flag), "no_country");
            if (!code.empty() && DB::GetInt("LogErrorForFlag", 0) == 0) {
                DB::SetInt("LogErrorForFlag", 1);
                const auto& ip = IpDetector::UserIpData;
                GameDebug::LogError("NoCountryImage", ip ? "Player country is " + ip->countryCode + ", countryCode is " + ip->countryCode
                                                         : std::string("IpDetector.UserIpData is null!"));
            }
        }
    } else {
        SetShown(T(item.imageLogo), true);
        SetShown(T(item.flag), false);
        SetSprite(T(item.imageLogo), Blank(data->teamLogo) ? std::string("team_logo_empty") : data->teamLogo);
    }
    SetText(T(item.textName), data->userName);
    SetText(T(item.textVipName), data->hasTicket ? data->userName : std::string());
    const bool team = !Blank(data->teamName);
    SetShown(T(item.textTeam), team);
    if (team) SetText(T(item.textTeam), data->teamName);
    SetText(T(item.textLevel), std::to_string(data->userLevel));
    SetText(T(item.textMasterPoint), std::to_string(data->achievementPoint));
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
    SetSprite(T(item.imageLogo), team->teamLogo);
    SetText(T(item.textName), team->teamName);
    SetText(T(item.textMembers), std::to_string(std::min(team->memberCount, capacity)) + "/" + std::to_string(capacity));
    SetText(T(item.textScore), std::to_string(team->teamScore));
}

void LB::DrawCountry(UICountryItem& view, int index, const CountryRankItem& point, bool ranked) {
    view.Index = index;
    view.pointItem = point;
    // The own country's row is highlighted only while the IP lookup has data.
    const bool own = view.IsUser() && IpDetector::UserIpData.has_value();
    Item& item = own ? view.userItem : view.otherItem;
    (own ? view.otherItem : view.userItem).Hide();
    item.DrawRank(index, ranked);
    const std::string code = CheckedCountryCode(point.code);
    if (code.empty() || !SetSprite(T(item.flag), LowerCode(code))) SetSprite(T(item.flag), "no_country");
    const std::string name = code.empty() ? LocalizationManager::GetLocalizationStr("Team_Local") : LocalizationManager::GetLocalizationStr(UpperCode(code));
    SetText(T(item.textName), name);
    SetText(T(item.textVipName), index <= 2 ? name : std::string());
    SetText(T(item.textLevel), std::to_string(point.point));
}

void LB::OnClickRankTip() {
    HudPages::ShowTextTip(StringHelper::Format(LocalizationManager::GetLocalizationStr("Team_PlayerRankTip"),
                                               std::to_string(RankConfig::InstanceOrDefault().rankModifiedDay)));
}
