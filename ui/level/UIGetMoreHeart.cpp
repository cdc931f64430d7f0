/*
 * Shows the player's hearts and offers ways to get more: a paid refill, an ad, or lives sent by
 * the team. Pop and PopSub record the pop and show the window; OnPreShow and heart change messages
 * run Refresh, which fills the texts and picks the buttons through BtnTypeFor. Bought and ad
 * hearts wait in m_addHeartCount until OnPreHide hands them to HeartManager, so they depend on the
 * window being hidden. Team lives taken in a level go another way: CollectTeamLives requests them
 * one by one, and PlayInGameAddHeart flies the successes before closing.
 */
#include "ui/level/UIGetMoreHeart.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "economy/Economy.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "match/GameLogic.h"
#include "presentation/agile/AgileManager.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "services/Analytics.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/economy/UIShop.h"
#include "ui/social/UIJoinTeam.h"
#include "ui/social/UITeamLives.h"
#include "social/TeamManager.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/UIStage.h"

namespace {

constexpr const char* kAdsPlacement = "AddHeart";

// Null when there is no application or no current state; callers then fall back to making windows
// through UIWindowManager directly, or do without pooled effects.
StateCompanionSet* CurrentCompanions() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    return state ? StateCompanionSet::Of(*state) : nullptr;
}

bool InfiniteHearts() { return InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart); }

// Without loaded settings the price is the default a fresh HollowtopSettingData carries.
int HeartPrice() {
    const HollowtopSettingData* s = HollowtopSettingData::Instance();
    return s ? s->HeartPrice : HollowtopSettingData{}.HeartPrice;
}

// Reads a counter back from its label. std::stoi throws on text that does not start with a number
// and on values too large for int; both give 0, as does a missing label.
int ReadNumber(const engine::Text* text) {
    if (!text) return 0;
    try {
        return std::stoi(text->text);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// A window manager must exist, and the window must either be loaded already or have a template to
// be made from.
bool UIGetMoreHeart::WindowAvailable() {
    return UIWindowManager::Instance() &&
           (UIWindowManager::HasLoad<UIGetMoreHeart>() || LevelWindowSupport::HasTemplate(kClassName));
}

// With state companions the window comes from their UI container; otherwise a new one is created.
UIGetMoreHeart* UIGetMoreHeart::Acquire() {
    StateCompanionSet* companions = CurrentCompanions();
    return companions ? companions->UI.Get<UIWindowManager, UIGetMoreHeart>() : UIWindowManager::Create<UIGetMoreHeart>();
}

// The pop is recorded before the availability check, so UIWindows knows of it even when no window
// can be shown. PopSub keeps the same order.
void UIGetMoreHeart::Pop() {
    UIWindows::Pop(kClassName);
    if (!WindowAvailable()) return;
    UIWindowManager::Pop<UIGetMoreHeart>(Acquire());
}

void UIGetMoreHeart::PopSub() {
    UIWindows::Pop(kClassName);
    if (!WindowAvailable()) return;
    UIWindowManager::PopSub<UIGetMoreHeart>(Acquire());
}

// Chooses which two offers to show. Full or infinite hearts lead to a play button, so buying is
// not offered then. Otherwise waiting team lives come first, paired with the ad if one is active,
// else with buying. For example, 2 team lives and an active ad give TeamAndAds; no lives and an
// active ad give AdsAndBuy.
UIGetMoreHeart::UIGetMoreHeartBtnType UIGetMoreHeart::BtnTypeFor(bool fullOrInfinite, int teamLives, bool adsActive) {
    using T = UIGetMoreHeartBtnType;
    if (fullOrInfinite) return teamLives >= 1 ? T::TeamAndPlay : T::TeamGrayAndPlay;
    if (teamLives >= 1) return adsActive ? T::TeamAndAds : T::TeamAndBuy;
    return adsActive ? T::AdsAndBuy : T::TeamGrayAndBuy;
}

std::string UIGetMoreHeart::NoMoreHeartBand(int stage) {
    if (stage <= 20) return "NoMoreHeart:Lv0_20";
    if (stage <= 80) {
        // Subtracting 1 keeps a round stage in the band it ends: stage 30 gives 29 / 10 * 10 = 20,
        // so "Lv20_30", while stage 31 gives "Lv30_40".
        const int low = (stage - 1) / 10 * 10;
        return "NoMoreHeart:Lv" + std::to_string(low) + "_" + std::to_string(low + 10);
    }
    // Stages 81 to 90 get a band of their own, like every other ten.
    if (stage <= 90) return "NoMoreHeart:Lv80_90";
    if (stage <= 100) return "NoMoreHeart:Lv90_100";
    return "NoMoreHeart:Lv100";
}

// A current state decides alone, by its class name; GameLogic is consulted just when there is
// none. In a state that is neither GameState nor MapState, both InGame and InMap are false.
bool UIGetMoreHeart::InGame() const {
    App* app = App::Instance();
    if (app && app->CurentState()) return app->CurentState()->ClassName() == "GameState";
    // Without the application's states (the tools), a level in play is the game.
    return GameLogic::Instance() != nullptr;
}

bool UIGetMoreHeart::InMap() const {
    App* app = App::Instance();
    if (app && app->CurentState()) return app->CurentState()->ClassName() == "MapState";
    // Without the application's states (the tools), anywhere outside a level is the map.
    return GameLogic::Instance() == nullptr;
}

void UIGetMoreHeart::OnCreate() {
    m_title = GetChildComponent<engine::Text>("TextTitle");
    m_curHeart = GetChildComponent<engine::Text>("CurHeart");
    m_time = GetChildComponent<engine::Text>("Time");
    m_recoverTime = GetChildComponent<engine::Text>("RecoverTime");
    m_price = GetChildComponent<engine::Text>("TextPrice");
    m_heartCountInGame = GetChildComponent<engine::Text>("HeartCountInGame");
    m_teamHeartCount = GetChildComponent<engine::Text>("TextTeamHeartCount");
    m_buttonGroup = GetChildComponent<engine::RectTransform>("ButtonGroup");
    // The loading view starts hidden and is shown while team lives are being requested.
    m_loading = transform() ? AppExtensions::FindTransform(transform(), "LoadingView") : nullptr;
    if (m_loading) m_loading->gameObject()->SetActive(false);
    // The close button and UnderBtn share OnBackKey, so its loading check holds for both.
    AddClickEvent("ButtonClose", [this] { OnBackKey(); });
    AddClickEvent("UnderBtn", [this] { OnBackKey(); });
    AddClickEvent("ButtonPlay", [this] { OnClickPlay(); });
    AddClickEvent("ButtonAddHeart", [this] { OnClickBuy(); });
    AddClickEvent("ButtonAdsAddHeart", [this] { OnClickAds(); });
    AddClickEvent("ButtonTeamGrey", [this] { OnClickTeamGrey(); });
    AddClickEvent("ButtonTeamHeart", [this] { OnClickTeam(); });
    MessageCenter::AddListener(MessageName::ON_HEART_CHANGE,
                               MessageCenter::MessageNoParam(this, "UIGetMoreHeart.Refresh", [this] { Refresh(); }));
    // Remembers that a listener is registered, so OnDestroy removes it once.
    m_listening = true;
}

// OnDestroy may already have run by now; m_listening turns the second call into a no-op. The
// listener's callback captures this, so it must not outlive the window.
UIGetMoreHeart::~UIGetMoreHeart() { OnDestroy(); }

void UIGetMoreHeart::OnDestroy() {
    if (!m_listening) return;
    m_listening = false;
    // The owner and the name repeat those given in OnCreate, while the callback is an empty one.
    // Keep the two name strings the same when changing either.
    MessageCenter::RemoveListener(MessageName::ON_HEART_CHANGE,
                                  MessageCenter::MessageNoParam(this, "UIGetMoreHeart.Refresh", [] {}));
}

void UIGetMoreHeart::OnPreShow() {
    // Set for as long as the window is up; OnHideOver clears it.
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = true;
    Refresh();
    // Everything below concerns a player with no hearts left; with at least one heart, showing the
    // window reports nothing.
    if (HeartManager::GetHeartCount() != 0) return;
    OutOfHeartManager::ShowOutOfHeart();
    GA::LogEvent("Heart:UseUp");
    FireBaseDimension::LogEvent("Heart_UseUp");
    // The stage band is reported once per saved data, guarded by this stored flag. The key must
    // keep its exact spelling: under another key, players already counted would be reported again.
    if (DB::GetInt("FirstNoMoreHerat", 0) == 0) {
        GA::LogEvent(NoMoreHeartBand(GlobalVars::CurStageNum));
        DB::SetInt("FirstNoMoreHerat", 1);
    }
}

// Rebuilds the texts, parts and buttons from current state, so it can run at any time, including
// from the heart change message while the window is shown.
void UIGetMoreHeart::Refresh() {
    if (!transform()) return;
    // The number of team lives waiting to be taken; 0 without a team manager.
    const int t = (TeamManager::Instance() ? static_cast<int>(TeamManager::Instance()->receiveLivesMessages.size()) : 0);
    const WFProject* project = MasterProjectSetting::GetCurrent();
    const int code = project ? project->code : 0;
    // For other project codes the button group keeps its authored size.
    const bool sized = code == 109 || code == 1092;
    if (InGame()) {
        if (m_title) m_title->text = LocalizationManager::GetLocalizationStr("UIGetMoreHeart_Title_InGame");
        if (sized && m_buttonGroup) m_buttonGroup->sizeDelta = {720.0f, 502.5f};
        if (t > 0) {
            SetActive("GamePart", true);
            SetActive("MapPart", false);
            if (m_heartCountInGame) m_heartCountInGame->text = std::to_string(t);
        }
    } else {
        if (m_title) m_title->text = LocalizationManager::GetLocalizationStr("UIGetMoreHeart_Title");
        if (sized && m_buttonGroup) m_buttonGroup->sizeDelta = {610.0f, 502.5f};
        SetActive("GamePart", false);
        SetActive("MapPart", true);
        SetActive("ImageTeamHeartDot", t >= 1);
        if (t >= 1 && m_teamHeartCount) m_teamHeartCount->text = std::to_string(t);
    }
    const std::string count = std::to_string(HeartManager::GetHeartCount());
    // Infinite hearts are tested before the full check, so they win whatever the ordinary count
    // is.
    if (InfiniteHearts()) {
        SetActive("InfiniteImg", true);
        SetActive("CurHeart", false);
        SetActive("RecoverTime", true);
        if (m_recoverTime) m_recoverTime->text = LocalizationManager::GetLocalizationStr("UIGetMoreHeart_InfiniteHeartTip");
        SetActive("FullText", false);
        SetActive("TimeBg", true);
    } else if (!HeartManager::IsFullHeart()) {
        SetActive("InfiniteImg", false);
        SetActive("CurHeart", true);
        if (m_curHeart) m_curHeart->text = count;
        SetActive("FullText", false);
        SetActive("TimeBg", true);
        SetActive("RecoverTime", true);
        if (m_recoverTime) m_recoverTime->text = LocalizationManager::GetLocalizationStr("UIGetMoreHeart_NextLives");
        // The price covers a refill to the maximum: at 100 a heart with 3 missing it is 300. The
        // product is made in 64 bits and capped at the int maximum. The other two branches leave
        // currentPrice as it was, which does no harm because their button types have no buy
        // button.
        const long long missing = static_cast<long long>(HeartManager::MaxHeartCount) - HeartManager::GetHeartCount();
        const long long price = static_cast<long long>(HeartPrice()) * missing;
        currentPrice = price > INT32_MAX ? INT32_MAX : static_cast<int>(price);
        if (m_price) m_price->text = std::to_string(currentPrice);
    } else {
        SetActive("InfiniteImg", false);
        SetActive("RecoverTime", false);
        SetActive("CurHeart", true);
        if (m_curHeart) m_curHeart->text = count;
        SetActive("FullText", true);
        SetActive("TimeBg", false);
    }
    RefresehBtn();
}

// Not a plain read: each call also tracks the ad placement, so every Refresh that reaches the
// buttons adds a logic point. Avoid calling it just to look up the type.
UIGetMoreHeart::UIGetMoreHeartBtnType UIGetMoreHeart::GetBtnType() {
    WrenfoldPlugin::Ads().TrackLogicPoint(kAdsPlacement);
    const bool ads = WrenfoldPlugin::Ads().IsActive(kAdsPlacement);
    return BtnTypeFor(InfiniteHearts() || HeartManager::IsFullHeart(),
                      (TeamManager::Instance() ? static_cast<int>(TeamManager::Instance()->receiveLivesMessages.size()) : 0), ads);
}

// Turns the type into visible buttons. AdsAndBuy, for instance, shows the buy and ad buttons and
// hides play and both team buttons. The ad button also needs IsNeedWatchAds, taken as true when
// there is no user.
void UIGetMoreHeart::RefresehBtn() {
    using T = UIGetMoreHeartBtnType;
    const T type = GetBtnType();
    const LocalUser* user = LocalUser::Current();
    const bool watch = !user || user->IsNeedWatchAds();
    SetActive("ButtonAddHeart", type == T::TeamAndBuy || type == T::AdsAndBuy || type == T::TeamGrayAndBuy);
    SetActive("ButtonAdsAddHeart", (type == T::TeamAndAds || type == T::AdsAndBuy) && watch);
    SetActive("ButtonPlay", type == T::TeamGrayAndPlay || type == T::TeamAndPlay);
    SetActive("ButtonTeamHeart", type == T::TeamAndPlay || type == T::TeamAndAds || type == T::TeamAndBuy);
    SetActive("ButtonTeamGrey", type == T::TeamGrayAndPlay || type == T::TeamGrayAndBuy);
}

// Keeps the countdown running each frame: the time left of infinite hearts, or the wait for the
// next heart. At full hearts the old text stays, but Refresh has hidden TimeBg.
void UIGetMoreHeart::OnUpdate() {
    if (!m_time) return;
    if (InfiniteHearts()) m_time->text = InfiniteItemManager::GetInfiniteItemTimeString(GameItem::Item_InfiniteHeart);
    else if (!HeartManager::IsFullHeart()) m_time->text = HeartManager::GetHeartTimeStr();
}

// ---- Buttons ------------------------------------------------------------------------------------

void UIGetMoreHeart::Close() {
    // Clears the record kept by UIWindows and then closes the pop in the window manager; pending
    // hearts are granted later, in OnPreHide.
    UIWindows::Close(kClassName);
    UIWindowManager::ClosePop();
}

void UIGetMoreHeart::OnBackKey() {
    // Ignored while the loading view is up, so the window is not closed by hand during that time.
    if (isLoading) return;
    Close();
}

void UIGetMoreHeart::OnClickPlay() {
    UIWindows::Close(kClassName);
    UIStage::PopStageInfo(false);
}

void UIGetMoreHeart::OnClickBuy() {
    LocalUser* user = LocalUser::Current();
    if (!user) return;
    // The refill costs what the window shows and fills what is missing now.
    if (user->UseMoney(currentPrice, "Heart")) {
        LocalUser::RefreshUseMoney(currentPrice);
        // Names the source that OnPreHide passes to AddHeart, so it must be set before Close.
        addHeartBy = AddHeartBy::Money;
        const int missing = HeartManager::MaxHeartCount - HeartManager::GetHeartCount();
        if (missing > 0) m_addHeartCount += missing;
        Close();
        return;
    }
    // Too little money: the source is noted before the shop opens as a sub window, and this window
    // is not closed.
    GlobalVars::PurchaseSource = "NotMoreHeart";
    UIShop::PopSub();
}

void UIGetMoreHeart::OnClickAds() {
    // The heart is counted inside the callback, so nothing is granted unless ShowAds calls it.
    // Today's ad count goes up by one at the same time.
    WrenfoldPlugin::Ads().ShowAds(kAdsPlacement, [this] {
        m_addHeartCount += 1;
        LocalUser::AdsCountToday(LocalUser::AdsCountToday() + 1);
        addHeartBy = AddHeartBy::Ads;
        Close();
    });
}

void UIGetMoreHeart::OnClickTeamGrey() {
    LevelWindowSupport::ShowTips(LocalizationManager::GetLocalizationStr("Tip_NoFreeHearts"), 2.0f);
}

// In a level the waiting lives are taken on the spot. On the map a team member gets the team lives
// window and anyone else the join-team window.
void UIGetMoreHeart::OnClickTeam() {
    if (InGame()) {
        CollectTeamLives();
        return;
    }
    if (!InMap()) return;
    const LocalUser* user = LocalUser::Current();
    // A team id that is empty or just whitespace counts as having no team.
    const bool inTeam = user && user->teamId.find_first_not_of(" \t\r\n") != std::string::npos;
    if (inTeam) {
        PopTeamLives();
        return;
    }
    if (TeamManager::Instance()) TeamManager::Instance()->JoinTeamSource = TeamManager::ESource::HELP;
    PopJoinTeam();
}

void UIGetMoreHeart::PopTeamLives() {
    if (!UIWindowManager::Instance() ||
        (!UIWindowManager::HasLoad<UITeamLives>() && !LevelWindowSupport::HasTemplate(UITeamLives::kClassName))) {
        GameDebug::LogError(kClassName, "the team lives window has no template; it is not opened");
        return;
    }
    // A window that cannot be made is logged instead of letting the exception escape from the
    // click handler. PopJoinTeam does the same.
    try {
        if (StateCompanionSet* companions = CurrentCompanions()) {
            companions->UI.Pop<UIWindowManager, UITeamLives>();
        } else {
            UIWindowManager::Pop<UITeamLives>(UIWindowManager::Create<UITeamLives>());
        }
    } catch (const std::exception& e) {
        GameDebug::LogError(kClassName, std::string("the team lives window cannot be made: ") + e.what());
    }
}

void UIGetMoreHeart::PopJoinTeam() {
    if (!UIWindowManager::Instance() ||
        (!UIWindowManager::HasLoad<UIJoinTeam>() && !LevelWindowSupport::HasTemplate(UIJoinTeam::kClassName))) {
        GameDebug::LogError(kClassName, "the join-team window has no template; it is not opened");
        return;
    }
    try {
        if (StateCompanionSet* companions = CurrentCompanions()) {
            companions->UI.Pop<UIWindowManager, UIJoinTeam>();
        } else {
            UIWindowManager::Pop<UIJoinTeam>(UIWindowManager::Create<UIJoinTeam>());
        }
    } catch (const std::exception& e) {
        GameDebug::LogError(kClassName, std::string("the join-team window cannot be made: ") + e.what());
    }
}

void UIGetMoreHeart::CollectTeamLives() {
    if (isLoading) return;
    TeamManager* teams = TeamManager::Instance();
    if (!teams) return;
    auto& list = teams->receiveLivesMessages;
    // Takes at most one full set of hearts: with 7 lives waiting and a maximum of 5, 5 are
    // requested and 2 stay in the list.
    const int k = std::min(static_cast<int>(list.size()), HeartManager::MaxHeartCount);
    if (k < 1) return;
    ShowLoading();
    // The counters are set before the first request, so a reply that comes at once already counts
    // down from the full number.
    m_pendingTeam = k;
    m_teamSuccess = 0;
    m_teamFailure = 0;
    // The messages are copied first: a success removes its message from the list.
    const std::vector<PersonalMessage::Ptr> taken(list.begin(), list.begin() + k);
    for (const PersonalMessage::Ptr& message : taken) {
        teams->AddTeamLives(message, [this](TeamManager::TeamResult result) {
            --m_pendingTeam;
            HideLoading();
            if (result == TeamManager::TeamResult::Success) ++m_teamSuccess;
            else ++m_teamFailure;
            m_lastTeamResult = static_cast<int>(result);
            // The outcome is settled by the last reply. With 2 successes and 1 failure two hearts
            // fly and no tip is shown; with failures alone, the tip tells the last result.
            if (m_pendingTeam > 0) return;
            if (m_teamSuccess > 0) PlayInGameAddHeart(m_teamSuccess);
            else if (m_teamFailure > 0)
                LevelWindowSupport::ShowTips(TeamManager::GetResultContent(static_cast<TeamManager::TeamResult>(m_lastTeamResult)), 2.0f);
        }, false);
    }
}

void UIGetMoreHeart::PlayInGameAddHeart(int count) {
    // Must come before LockEvent: with no heart to fly, no landing would ever unlock the events
    // again.
    if (count < 1) return;
    LockEvent();
    engine::Transform* from = transform() ? AppExtensions::FindTransform(transform(), "HeartImage") : nullptr;
    engine::Transform* to = transform() ? AppExtensions::FindTransform(transform(), "HeartIcon") : nullptr;
    // A missing start or end transform falls back to the world origin.
    const engine::Vector3 start = from ? from->position() : engine::Vector3::zero();
    const engine::Vector3 end = to ? to->position() : engine::Vector3::zero();
    StateCompanionSet* companions = CurrentCompanions();
    // Shared by the callbacks of all the flights, which run after this method has returned.
    auto landed = std::make_shared<int>(0);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* fly = companions ? companions->Pool.CreateTemplate("Effect_CollectFly", transform(),
                                                                                SceneObjectPool::CacheLevel::NoCache)
                                             : nullptr;
        if (fly) {
            if (engine::Transform* elem = AppExtensions::FindTransform(fly->transform(), "GameElem"))
                if (auto* sprite = elem->gameObject()->GetComponent<engine::SpriteRenderer>()) AppExtensions::SetSprite(sprite, "c_heart_1");
        } else {
            LogError("no Effect_CollectFly to fly a heart");
        }
        engine::Ref<engine::GameObject> flyRef = fly;
        AgileManager::Mode1("CollectElement")
            .Object(fly)
            .SetFrom(start)
            .SetTo(end)
            .Delay(0.1f * static_cast<float>(i))
            .SetTimeScale(0.8f)
            .OnStart([this] {
                // The labels themselves serve as counters: the waiting number drops as a heart
                // leaves and the current number rises as one lands. HeartManager is not called
                // here, and m_addHeartCount is untouched, so OnPreHide adds nothing for these
                // hearts.
                if (m_heartCountInGame) m_heartCountInGame->text = std::to_string(ReadNumber(m_heartCountInGame.get()) - 1);
            })
            .OnAllComplete([this, landed, count, flyRef] {
                if (m_curHeart) m_curHeart->text = std::to_string(ReadNumber(m_curHeart.get()) + 1);
                if (flyRef) engine::Object::Destroy(flyRef.get());
                // Just the last landing goes on to unlock and close. With count 3, the first two
                // return here at 1 and 2.
                if (++*landed < count) return;
                // Leaves the final number on view for half a second, with events still locked,
                // before the window closes.
                Timer::AddDelayFunc(0.5f, [this] {
                    UnLockEvent();
                    Close();
                });
            })
            .Play();
    }
}

// The flag does more than mirror the view: it also blocks OnBackKey and a second CollectTeamLives.
void UIGetMoreHeart::ShowLoading() {
    isLoading = true;
    if (m_loading) m_loading->gameObject()->SetActive(true);
}

void UIGetMoreHeart::HideLoading() {
    isLoading = false;
    if (m_loading) m_loading->gameObject()->SetActive(false);
}

void UIGetMoreHeart::OnPreHide() {
    // Lives bought or watched reach the player as the window starts hiding, before the window
    // under it shows again.
    if (m_addHeartCount >= 1) {
        const int count = m_addHeartCount;
        // Cleared before AddHeart is called, so nothing that call sets off can find the same
        // hearts still pending.
        m_addHeartCount = 0;
        HeartManager::AddHeart(count, AddHeartByName(addHeartBy), true);
    }
    m_addHeartCount = 0;
}

void UIGetMoreHeart::OnHideOver() {
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = false;
}

// A child that cannot be found is logged and skipped, so the rest of a refresh still runs.
void UIGetMoreHeart::SetActive(std::string_view child, bool on) {
    engine::Transform* t = transform() ? AppExtensions::FindTransform(transform(), child) : nullptr;
    if (t) t->gameObject()->SetActive(on);
    else LogError("cloud not found " + std::string(child));
}

// Unlike SetActive, a missing text is skipped without a log entry.
void UIGetMoreHeart::SetText(std::string_view child, const std::string& value) {
    if (auto* text = GetChildComponent<engine::Text>(child)) text->text = value;
}
