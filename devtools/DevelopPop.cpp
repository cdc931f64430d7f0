/*
 * Keeps a table from window names to the functions that open them, and opens one either on request
 * or at once. Request stores a name and Update, called per frame, holds it back until the loading
 * window is gone and the entry's bundle has loaded or the wait has run out, then passes it to Pop.
 * Pop can also be called directly, but it waits for nothing, so such a caller asks ReadyToPop
 * first and keeps its own frame count. The request, its done flag and its bundle count are static,
 * so one request is held at a time.
 */
#include "devtools/DevelopPop.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "devtools/UIDevelop.h"
#include "economy/offers/VolatileGiftManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/account/UIAchievementMail.h"
#include "ui/account/UIContactUs.h"
#include "ui/account/UILoginFacebook.h"
#include "ui/account/UIMail.h"
#include "ui/account/UINotice.h"
#include "ui/account/UIChangeName.h"
#include "ui/common/UIChangeLanguage.h"
#include "ui/common/UIMasterPoint.h"
#include "ui/common/UIOpenIDFA.h"
#include "ui/common/UIPrivacyPolicy.h"
#include "ui/common/UIRateUs.h"
#include "ui/common/UISmallWindows.h"
#include "ui/events/UIBattlePassTicket.h"
#include "ui/events/UIChampionLeague.h"
#include "ui/events/UIEventWindows.h"
#include "ui/events/UIDailyReward.h"
#include "ui/events/UILevelTreasure.h"
#include "ui/events/UISevenDayReward.h"
#include "events/leveltreasure/LevelTreasureManager.h"
#include "ui/economy/UIBeginnerAdsGift.h"
#include "ui/economy/UIBeginnerMoneyGift.h"
#include "ui/economy/UIPiggyBank.h"
#include "ui/economy/UIPiggyBuy.h"
#include "ui/economy/UIPiggyInfo.h"
#include "ui/economy/UIPiggyUpgrade.h"
#include "ui/economy/UIEndlessRewards.h"
#include "ui/economy/UIFirstDayGift.h"
#include "ui/economy/UIShop.h"
#include "ui/economy/UIVolatileGift.h"
#include "ui/economy/UISubscription.h"
#include "ui/economy/UISubscriptionDailyReward.h"
#include "ui/home/UIAcceptRoom.h"
#include "ui/home/UIFinishAllRoom.h"
#include "ui/home/UINextRoom.h"
#include "ui/home/UIRoomList.h"
#include "ui/social/UIJoinTeam.h"
#include "ui/social/UITeamHelp.h"
#include "ui/social/UITeamInfo.h"
#include "ui/social/UITeamLogo.h"
#include "ui/social/UIRankingRising.h"
#include "ui/level/UISettingSail.h"
#include "ui/home/UIBuild.h"

namespace {

constexpr const char* kTag = "DevelopPop";

// Goes from the app to its current state and on to that state's companion set; a null at any step
// gives null, so callers test one pointer. The result points into the companion set and is not
// owned by the caller, so fetch it again for each pop instead of keeping it across a state change.
StateUI* CurrentWindows() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    return companions ? &companions->UI : nullptr;
}

// Serves the windows that need no setup before they show. Each instantiation is an ordinary
// function, so a table row can name it without a lambda.
template <class T>
void PopPlain(StateUI& ui) {
    ui.Pop<UIWindowManager, T>();
}

// The gift windows show the package the manager finds current. The map's first load of a run
// makes the manager ready only after its activity and package check, so both run again here
// before the window shows.
template <class T>
void PopGift(StateUI& ui) {
    // With no manager, or with a package already current, both steps are skipped and the window
    // pops directly, so popping again does not replace the package on show.
    if (VolatileGiftManager* gifts = VolatileGiftManager::Instance(); gifts && !gifts->GetCurrentPackage()) {
        gifts->DetectActive();
        gifts->RefreshGiftPackage();
    }
    ui.Pop<UIWindowManager, T>();
}

// One row of the table. The name is a bare pointer that the row does not own, so it must outlive
// the table, as a class's constant name does. A row that leaves out the third value gets a null
// bundle and so never waits.
struct Entry {
    const char* name;
    std::function<void(StateUI&)> pop;
    // The bundle that holds the window's template when the map loads it only at times (the
    // setting-sail window while that event runs); null when the map always has it.
    const char* bundle = nullptr;
};

// Built on the first call and kept until the program ends, which is why Find may hand out pointers
// into it. The row order is also the order of Names and of the known names in Pop's error line. A
// new window needs a row here before any of the lookups can see it.
const std::vector<Entry>& Table() {
    static const std::vector<Entry> table = {
        {UIRateUs::kClassName, PopPlain<UIRateUs>},
        {UIChangeLanguage::kClassName, PopPlain<UIChangeLanguage>},
        {UIMasterPoint::kClassName, PopPlain<UIMasterPoint>},
        {UIPrivacyPolicy::kClassName,
         [](StateUI& ui) {
             // The window is fetched first and popped last, so the form is already set when it
             // shows. Its own two addresses are passed back in, which changes the form without
             // changing them.
             UIPrivacyPolicy* window = ui.Get<UIWindowManager, UIPrivacyPolicy>();
             window->SetPrivacyPolicy(true, window->urlService, window->urlPrivacy);
             ui.Pop<UIWindowManager, UIPrivacyPolicy>(window);
         }},
        {UIOpenIDFA::kClassName, [](StateUI& ui) { ui.Get<UIWindowManager, UIOpenIDFA>()->ShowTips(); }},
        {UINotEnoughCoins::kClassName, PopPlain<UINotEnoughCoins>},
        {UIFinishAllStage::kClassName, PopPlain<UIFinishAllStage>},
        {UIMockADS::kClassName,
         [](StateUI& ui) { ui.Get<UIWindowManager, UIMockADS>()->MockADS("A video ad would play here", {}); }},
        {UIPreloadInfo::kClassName, PopPlain<UIPreloadInfo>},
        {UITeamHelp::kClassName, PopPlain<UITeamHelp>},
        {UITeamInfo::kClassName, PopPlain<UITeamInfo>},
        {UITeamLogo::kClassName, PopPlain<UITeamLogo>},
        {UIRankingRising::kClassName, PopPlain<UIRankingRising>},
        {UIJoinTeam::kClassName, PopPlain<UIJoinTeam>},
        {UIDevelop::kClassName, PopPlain<UIDevelop>},
        {UISettingSail::kClassName, PopPlain<UISettingSail>, "ui/ui_settingsail"},
        {UIBattlePassTicket::kClassName, PopPlain<UIBattlePassTicket>},
        {UIShop::kClassName, PopPlain<UIShop>},
        {UIBeginnerAdsGift::kClassName, PopPlain<UIBeginnerAdsGift>, UIBeginnerAdsGift::kBundle},
        {UIBeginnerMoneyGift::kClassName, PopPlain<UIBeginnerMoneyGift>, UIBeginnerMoneyGift::kBundle},
        {UIPiggyBank::kClassName, PopPlain<UIPiggyBank>, UIPiggyBank::kBundle},
        {UIPiggyBuy::kClassName, PopPlain<UIPiggyBuy>, UIPiggyBank::kBundle},
        {UIPiggyInfo::kClassName, PopPlain<UIPiggyInfo>, UIPiggyBank::kBundle},
        {UIPiggyUpgrade::kClassName, PopPlain<UIPiggyUpgrade>, UIPiggyBank::kBundle},
        {UIEndlessRewards::kClassName, PopPlain<UIEndlessRewards>, UIEndlessRewards::kBundle},
        {UIVolatileGift::kClassName, PopGift<UIVolatileGift>},
        {UIFirstDayGift::kClassName, PopGift<UIFirstDayGift>},
        {UISubscription::kClassName, PopPlain<UISubscription>, UISubscription::kAtlasBundle},
        {UISubscriptionDailyReward::kClassName, PopPlain<UISubscriptionDailyReward>},
        {UIBuild::kClassName, PopPlain<UIBuild>},
        {UINextRoom::kClassName, PopPlain<UINextRoom>},
        {UIAcceptRoom::kClassName,
         [](StateUI&) {
             // PlayAccept takes no windows argument and its outcome is read from whether the
             // window is active. The throw turns a welcome that did not appear into Pop's error
             // line and a false result.
             UIAcceptRoom::PlayAccept();
             if (!UIWindowManager::IsActive<UIAcceptRoom>()) throw std::runtime_error("the welcome did not show");
         }},
        {UIFinishAllRoom::kClassName, PopPlain<UIFinishAllRoom>},
        {UIRoomList::kClassName, PopPlain<UIRoomList>},
        {UILoginFacebook::kClassName, PopPlain<UILoginFacebook>},
        {UIContactUs::kClassName, PopPlain<UIContactUs>},
        {UIAchievementMail::kClassName, PopPlain<UIAchievementMail>},
        {UINoticeMiniGame::kClassName, [](StateUI&) { UINoticeMiniGame::ShowNotice(); }},
        {UINotice::kClassName,
         [](StateUI& ui) {
             UINotice* notice = ui.Get<UIWindowManager, UINotice>();
             // The notice that is due; with none, the upgrade prompt's texts.
             notice->TryShow();
             if (!notice->Activite()) notice->ShowNewVersionNotice();
         }},
        {UIMail::kClassName,
         [](StateUI& ui) {
             // One sample reward mail, shown whether or not it was read before.
             UIMail::UIMailData mail;
             mail.id = "DevelopSample";
             mail.title = "Mail";
             mail.content = "A gift from the Hollowtop team.";
             mail.rewards = CommonRewards{{CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, 50, 0}}, 0};
             // The mail is set before the window pops, so the window opens with the sample as its
             // content.
             ui.Get<UIWindowManager, UIMail>()->SetConfig(mail)->PopImmediately();
         }},
        // The live events' windows.
        {UIBattlePass::kClassName, PopPlain<UIBattlePass>},
        {UISevenDayReward::kClassName, PopPlain<UISevenDayReward>, UISevenDayReward::kBundle},
        {UIDailyReward::kClassName, PopPlain<UIDailyReward>},
        {UILevelTreasure::kClassName,
         [](StateUI& ui) {
             // Nothing in play makes the level treasure's manager, so the pop makes one for the
             // window to read, and detects it on the clock of the run.
             static std::unique_ptr<LevelTreasureManager> made;
             // The static pointer owns the manager beyond this call, because the window reads it
             // later through Instance. An existing manager is used as it is, so a second pop makes
             // no new one.
             if (!LevelTreasureManager::Instance()) made = std::make_unique<LevelTreasureManager>();
             LevelTreasureManager::Instance()->DetectActive();
             ui.Pop<UIWindowManager, UILevelTreasure>();
         }},
        {UIMergeRace::kClassName, PopPlain<UIMergeRace>},
        {UIChampionLeague::kClassName, PopPlain<UIChampionLeague>},
        {UIChampionHelp::kClassName, PopPlain<UIChampionHelp>},
        {UIChampionTips::kClassName, PopPlain<UIChampionTips>},
        {UIChangeName::kClassName, PopPlain<UIChangeName>},
    };
    return table;
}

// Frames a window waits for its bundle to load (ten seconds).
constexpr int kMaxBundleFrames = 600;

// Null means the name has no row. Update and ReadyToPop then have no bundle to wait for and let
// the name through, and Pop writes the error line.
const Entry* Find(const std::string& name) {
    for (const Entry& e : Table())
        if (name == e.name) return &e;
    return nullptr;
}

}  // namespace

// Clearing the flag and the count gives a new request its own pop and its own full bundle wait,
// even after an earlier one finished.
void DevelopPop::Request(std::string name) {
    s_requested = std::move(name);
    s_done = false;
    s_bundleFrames = 0;
}

void DevelopPop::Update() {
    if (s_done || s_requested.empty()) return;
    UIWindowManager* manager = UIWindowManager::Instance();
    // Frames spent here are not counted, so a slow map load uses up none of the bundle's wait.
    if (!manager || manager->IsActive("UILoading")) return;
    // A window whose bundle the map has not loaded waits for it; a bundle that never comes
    // leaves the pop to fail with its own line.
    const Entry* entry = Find(s_requested);
    // With the bundle missing, the count goes from 0 to 600 over 600 calls that return early; call
    // 601 finds 600, fails the last test and goes on to the pop.
    if (entry && entry->bundle && !GameBundleManager::HasLoaded(entry->bundle) && s_bundleFrames < kMaxBundleFrames) {
        // The count is compared before it is raised, so the load starts on the first waiting frame
        // and is not started again on the other 599.
        if (s_bundleFrames++ == 0) GameBundleManager::LoadBundle(entry->bundle, true)->SetGroup(kTag).Start();
        return;
    }
    // Set before the pop and whatever its result, so a window that fails gives one error line and
    // not one per frame.
    s_done = true;
    if (Pop(s_requested)) GameDebug::DebugTrace(kTag, "popped " + s_requested);
}

// Shows nothing itself. There is no limit on the wait here, and `waited` is only ever raised, so
// the caller sets its starting value and decides when to give up.
bool DevelopPop::ReadyToPop(const std::string& name, int& waited) {
    static std::vector<std::string> started;
    UIWindowManager* manager = UIWindowManager::Instance();
    bool ready = CurrentWindows() && manager && !manager->IsActive("UILoading");
    const Entry* entry = Find(name);
    if (ready && entry && entry->bundle && !GameBundleManager::HasLoaded(entry->bundle)) {
        ready = false;
        // The list is shared by all names and holds bundles, not windows. UIPiggyBank and
        // UIPiggyBuy name the same bundle, so asking for one and then the other starts a single
        // load.
        if (std::find(started.begin(), started.end(), entry->bundle) == started.end()) {
            started.emplace_back(entry->bundle);
            GameBundleManager::LoadBundle(entry->bundle, true)->SetGroup(kTag).Start();
        }
    }
    // Counts every kind of wait, including frames with no current windows or with the loading
    // window up, unlike Update's count, which covers the bundle alone.
    if (!ready) ++waited;
    return ready;
}

bool DevelopPop::Pop(const std::string& name) {
    // Tested before the table is searched, so a direct call, a request and the registered opener
    // all meet the same refusal.
    if (name == UIDevelop::kClassName && !App::DevelopMode()) {
        GameDebug::LogError(kTag, kPanelRefused);
        return false;
    }
    StateUI* ui = CurrentWindows();
    if (!ui || !UIWindowManager::Instance()) {
        GameDebug::LogError(kTag, "no current state with windows; " + name + " is not popped");
        return false;
    }
    for (const Entry& e : Table()) {
        if (name != e.name) continue;
        // Whatever standard exception a row's function throws ends here as one error line, so a
        // window that cannot be made does not stop the run.
        try {
            e.pop(*ui);
            return true;
        } catch (const std::exception& error) {
            GameDebug::LogError(kTag, name + " cannot be made: " + error.what());
            return false;
        }
    }
    std::string known;
    // The separator is empty only while the list is, so two names A and B give "A, B".
    for (const Entry& e : Table()) known += (known.empty() ? "" : ", ") + std::string(e.name);
    GameDebug::LogError(kTag, "no window named " + name + " can be popped; known: " + known);
    return false;
}

std::vector<std::string> DevelopPop::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Table()) names.emplace_back(e.name);
    return names;
}
