// The main board of the map HUD (page 2): binds the board's children by name, wires its buttons
// through the HUD's click guard, keeps the counters in step with the bus and decides which event
// and offer buttons, badges and timers show.

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/GameRewardManager.h"
#include "economy/HeartManager.h"
#include "economy/InfiniteItemManager.h"
#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/SubscribeManager.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/tools/time/Timer.h"
#include "home/UserRoomManager.h"
#include "hud/HudManager.h"
#include "hud/frame/RemindDotManager.h"
#include "hud/main/MainBoardModels.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/settings/WFProject.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "presentation/effects/GameAudioManager.h"
#include "presentation/windows/GameExtensions.h"
#include "presentation/windows/UIWindowManager.h"
#include "presentation/windows/UIWindows.h"
#include "services/Analytics.h"
#include "social/TeamManager.h"
#include "ui/events/UICollectElement.h"
#include "ui/level/UIStage.h"

// The board's own children that no other part reads.
struct HudMainBoard {
    // These refs are static and shared by the functions below: the MainBoardInit functions fill
    // them and the Refresh functions and UpdateTimers read them. A ref can be empty when its child
    // was not found, so readers pass get() to helpers that accept null.
    static inline engine::Ref<engine::GameObject> heartMax, heartAddTag, heartInfiniteTag, teamHeartDot, moneyAddTag;
    static inline engine::Ref<engine::Text> teamHeartCount;
    static inline engine::Ref<engine::Transform> buttonBattlePass, textBattlePassTime, battlePassDot, textBattlePassCount;
    static inline engine::Ref<engine::Transform> battlePassFlyPoint, battlePassFlyText, battlePassFlyIcon, battlePassFlyDouble;
    static inline engine::Ref<engine::Transform> buttonSevenDay, buttonBeginnerGift, buttonBeginnerMoneyGift, buttonMasterPoint,
        buttonEndlessRewards, buttonSubscription, buttonPiggyBank;
    static inline engine::Ref<engine::Transform> piggyBankFlyPoint, piggyBankFlyText, piggyBankFlyIcon;
    static inline engine::Ref<engine::Transform> raceBtn, raceRank, raceTime, raceTipTrans, raceFlyPoint, raceFlyText, raceFlyIcon;
    static inline engine::Ref<engine::Transform> startText, doubleFlag, textDoubleTimeLimit, doubleMask;
    static inline engine::Ref<engine::Transform> buttonLeague, leagueText;
    // RefreshPiggyBank can run many times with the same bad level, so this keeps the error to one
    // line. ResetMainBoard clears it, and the next board may log once more.
    static inline bool loggedPiggyIndex = false;
};

namespace {

using HM = HudManager;
using MB = HudMainBoard;
constexpr const char* kTag = HudManager::kTag;

// A child below `parent` by name at any depth; missing ones are logged once by the HUD's finder
// when `parent` is the screen, else here.
engine::Transform* Under(engine::Transform* parent, const char* name, bool optional = false) {
    // A null parent returns silently, so a missing group costs one log line instead of one for
    // each of its children. If "ButtonHeart" is absent, that lookup is logged and the one for
    // "TextHeartCount" below it is not.
    if (!parent) return nullptr;
    engine::Transform* t = AppExtensions::FindTransform(parent, name);
    if (!t && !optional) GameDebug::LogError(kTag, "the HUD has no \"" + std::string(name) + "\" under \"" + parent->gameObject()->name() + "\"");
    return t;
}

engine::Button* ButtonOf(engine::Transform* t) { return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr; }
template <class T>
T* Get(engine::Transform* t) {
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// The two overloads exist because the board keeps some children as transforms and others as game
// objects. Both ignore null, so callers can pass a child that was never bound.
void Shown(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}
void Shown(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
// A null transform counts as hidden, which lets UpdateTimers skip a missing button with the same
// test as a hidden one.
bool IsShown(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }

void SetText(engine::Transform* t, const std::string& text) {
    if (auto* label = Get<engine::Text>(t)) label->text = text;
}
// The child is looked up by name on each call and as optional, so a layout without it stays quiet
// even when a refresh repeats often.
void SetText(engine::Transform* parent, const char* child, const std::string& text) { SetText(Under(parent, child, true), text); }
void SetSprite(engine::Transform* parent, const char* child, const std::string& sprite) {
    if (auto* image = Get<engine::Image>(Under(parent, child, true))) AppExtensions::SetSprite(image, sprite);
}
// Takes the child name as a std::string because RefreshBeginnerAdsGiftBtn builds names such as
// "Lock1" at run time. A missing parent or child is skipped without a log line.
void SetShown(engine::Transform* parent, const std::string& child, bool on) {
    if (engine::Transform* t = parent ? AppExtensions::FindTransform(parent, child) : nullptr) t->gameObject()->SetActive(on);
}

// Opens a window by class name on the state's windows; a class this build lacks is one line.
void PopWindow(const char* window) {
    if (!UIWindows::HasOpener(window)) {
        GameDebug::LogError(kTag, std::string("no window \"") + window + "\" to open");
        return;
    }
    UIWindows::Pop(window);
}

std::string Text(const char* key) { return LocalizationManager::GetLocalizationStr(key); }

// The first value of a counter message as an integer; a missing or other value is the caller's
// fault, logged and read as 0.
int Amount(const std::vector<std::any>& value, const char* handler) {
    // std::any_cast matches the exact stored type, so only int and long long are read; a float or
    // an unsigned value ends in the error below. A long long is clamped, so 3000000000 becomes
    // 2147483647 instead of wrapping. The fallback 0 makes OnMoneyChange and OnCoinChange move to
    // the real balance without a sound.
    if (!value.empty()) {
        if (const int* i = std::any_cast<int>(&value.front())) return *i;
        if (const long long* l = std::any_cast<long long>(&value.front())) return static_cast<int>(std::clamp<long long>(*l, INT_MIN, INT_MAX));
    }
    GameDebug::LogError(kTag, std::string(handler) + ": the message's first value is missing or not an integer; read as 0");
    return 0;
}

}  // namespace

// ---- Binding -----------------------------------------------------------------------------------

void HudManager::MainBoardInitTop() {
    // Binds the heart, money and coin counters. Without a "Top" group it returns at once and
    // leaves all of them unbound, which is why later code tests each text before writing to it.
    engine::Transform* top = Find("Top");
    if (!top) return;
    m_top = top->gameObject()->GetComponent<UIAgileObject>();
    engine::Transform* heart = Under(top, "ButtonHeart");
    AddClickEvent(ButtonOf(heart), [] { PopWindow("UIGetMoreHeart"); }, true);
    m_heartCountText = Get<engine::Text>(Under(heart, "TextHeartCount"));
    // Children looked up with true as the last argument may be absent from a layout, and their
    // absence is not logged.
    m_heartTimeText = Get<engine::Text>(Under(top, "TextHeartTime", true));
    engine::Transform* t = Under(top, "TextHeartFull", true);
    MB::heartMax = t ? t->gameObject() : nullptr;
    t = Under(top, "ImageAddHeart", true);
    MB::heartAddTag = t ? t->gameObject() : nullptr;
    t = Under(top, "InfiniteImg", true);
    MB::heartInfiniteTag = t ? t->gameObject() : nullptr;
    t = Under(top, "ImageHeartIcon");
    heartIcon = t ? t->gameObject() : nullptr;
    MB::teamHeartCount = Get<engine::Text>(Under(top, "TeamHeartCount", true));
    t = Under(top, "TeamHeartDot", true);
    MB::teamHeartDot = t ? t->gameObject() : nullptr;
    engine::Transform* money = Under(top, "ButtonMoney");
    AddClickEvent(ButtonOf(money), [] {
        // Set before the page turn, so the source already reads "HUD" when the shop page comes up.
        // The page view is fetched at click time, not captured at binding.
        GlobalVars::PurchaseSource = "HUD";
        if (PageView* view = pageView()) view->pageTo(kShopPage);
    }, true);
    m_moneyText = Get<engine::Text>(Under(money, "TextMoneyCount"));
    t = Under(top, "ImageAddMoney", true);
    MB::moneyAddTag = t ? t->gameObject() : nullptr;
    t = Under(top, "ImageMoneyIcon");
    moneyIcon = t ? t->gameObject() : nullptr;
    engine::Transform* coin = Under(top, "ButtonCoin");
    coinBtn = ButtonOf(coin);
    AddClickEvent(coinBtn.get(), [] { PopWindow("UINotEnoughCoins"); }, true);
    // Searched from the top group, not from the coin button, so the label may sit beside the
    // button. PlayUseCoin looks up the same name from the screen, so renaming the child breaks
    // both.
    m_coinText = Get<engine::Text>(Under(top, "TextCoinCount"));
    t = Under(coin, "ImageCoinIcon");
    coinIcon = t ? t->gameObject() : nullptr;
    const LocalUser* user = LocalUser::Current();
    // OnMoneyChange adds each gain to this value, so it has to start equal to the number on
    // screen. It is set even when the money text is missing. Without a user both counters start at
    // 0.
    currentShowMoney = user ? static_cast<int>(user->Money) : 0;
    if (m_moneyText) m_moneyText->text = std::to_string(currentShowMoney);
    if (m_coinText) m_coinText->text = std::to_string(user ? static_cast<int>(user->Coins) : 0);
}

void HudManager::MainBoardInitLeft() {
    if (engine::Transform* left = Find("Left")) m_left = left->gameObject()->GetComponent<UIAgileObject>();
    // The left group's buttons are searched in the whole HUD.
    MB::buttonBattlePass = Find("BattlePassBt");
    engine::Transform* pass = MB::buttonBattlePass.get();
    AddClickEvent(ButtonOf(pass), [] { PopWindow("UIBattlePass"); }, true);
    // Hidden until RefreshBattlePass finds the pass active, so the button does not flash up
    // between binding and the first refresh.
    Shown(pass, false);
    MB::textBattlePassTime = Under(pass, "TimeText");
    MB::battlePassDot = Under(pass, "BattlePassDot");
    MB::textBattlePassCount = Under(pass, "BattlePassCount");
    MB::battlePassFlyPoint = Under(pass, "FlyPoint");
    MB::battlePassFlyText = Under(pass, "FlyText");
    MB::battlePassFlyIcon = Under(pass, "FlyIcon");
    MB::battlePassFlyDouble = Under(pass, "FlyDouble");
    // The flight's text, icon and double mark start hidden. RefreshBattlePass does not touch them,
    // so showing them is left to whatever plays the flight.
    Shown(MB::battlePassFlyText.get(), false);
    Shown(MB::battlePassFlyIcon.get(), false);
    Shown(MB::battlePassFlyDouble.get(), false);

    MB::buttonSevenDay = Find("SevenDayBt");
    AddClickEvent(ButtonOf(MB::buttonSevenDay.get()), [] { PopWindow("UISevenDayReward"); }, true);
    MB::buttonBeginnerGift = Find(kBeginnerAdsGiftButton);
    AddClickEvent(ButtonOf(MB::buttonBeginnerGift.get()), [] {
        // The three log calls run only when StartPerDayLogic lets this key through, while the
        // window opens on every click.
        if (App::StartPerDayLogic("LogBeginnerAdsFromHud")) {
            GA::LogEvent("NewcommerAdsGift:Click");
            FireBaseDimension::LogEvent("NewcommerAdsGift_Click");
            GameDebug::Log("AnalyticsLog", "NewcommerAdsGift:Click");
        }
        PopWindow("UIBeginnerAdsGift");
    }, true);
    MB::buttonBeginnerMoneyGift = Find(kBeginnerMoneyGiftButton);
    AddClickEvent(ButtonOf(MB::buttonBeginnerMoneyGift.get()), [] { PopWindow("UIBeginnerMoneyGift"); }, true);
    MB::buttonMasterPoint = Find("MasterPointBtn");
    AddClickEvent(ButtonOf(MB::buttonMasterPoint.get()), [] { OnClickMasterPoint(); }, true);
    MB::buttonEndlessRewards = Find(kEndlessRewardsButton);
    AddClickEvent(ButtonOf(MB::buttonEndlessRewards.get()), [] { PopWindow("UIEndlessRewards"); }, true);
    // The gift's label is formatted in code, so a language change has to run the refresh again.
    // ResetMainBoard removes this listener with the same function, and the two calls must stay
    // paired.
    MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE, MessageCenter::MessageNoParam(&HudManager::RefreshBeginnerAdsGiftBtn));
}

// A missing "Right" group does not stop this function: the subscription and piggy bank buttons are
// found in the whole HUD, and only m_right and the race button depend on the group.
void HudManager::MainBoardInitRight() {
    engine::Transform* right = Find("Right");
    if (right) m_right = right->gameObject()->GetComponent<UIAgileObject>();
    MB::buttonSubscription = Find(kSubscriptionButton);
    AddClickEvent(ButtonOf(MB::buttonSubscription.get()), [] { PopWindow("UISubscription"); }, true);
    const SubscribeManager* sub = SubscribeManager::Instance();
    // The subscription button takes its real state at binding, while the piggy bank button below
    // starts hidden and waits for RefreshPiggyBank.
    Shown(MB::buttonSubscription.get(), sub && sub->IsActive());
    MB::buttonPiggyBank = Find(kPiggyBankButton);
    engine::Transform* piggy = MB::buttonPiggyBank.get();
    AddClickEvent(ButtonOf(piggy), [] { PopWindow("UIPiggyBank"); }, true);
    Shown(piggy, false);
    MB::piggyBankFlyPoint = Under(piggy, "FlyPoint");
    MB::piggyBankFlyText = Under(piggy, "FlyText");
    MB::piggyBankFlyIcon = Under(piggy, "FlyIcon");
    Shown(MB::piggyBankFlyText.get(), false);
    Shown(MB::piggyBankFlyIcon.get(), false);
    // The race button is optional, and only looked for in the right group.
    MB::raceBtn = Under(right, "MergeRaceBtn", true);
    if (engine::Transform* race = MB::raceBtn.get()) {
        AddClickEvent(ButtonOf(race), [] {
            PopWindow("UIMergeRace");
            hudmodels::RaceClick();
        }, true);
        // The button itself is optional, but once it exists its parts are expected, so these
        // lookups do log a missing child.
        MB::raceRank = Under(race, "RaceRank");
        MB::raceTime = Under(race, "RaceTime");
        MB::raceTipTrans = Under(race, "MergeRaceTipTrans");
        MB::raceFlyPoint = Under(race, "FlyPoint");
        MB::raceFlyText = Under(race, "FlyText");
        MB::raceFlyIcon = Under(race, "FlyIcon");
        Shown(MB::raceFlyText.get(), false);
        Shown(MB::raceFlyIcon.get(), false);
    }
}

// Binds the start, build and league buttons. Without a "Mid" group nothing below runs, including
// the two listeners and the first title.
void HudManager::MainBoardInitMid() {
    engine::Transform* mid = Find("Mid");
    if (!mid) return;
    m_mid = mid->gameObject()->GetComponent<UIAgileObject>();
    engine::Transform* start = Under(mid, kStartButton);
    startBtn = ButtonOf(start);
    AddClickEvent(startBtn.get(), [] { UIStage::PopStageInfo(false); }, true);
    MB::startText = Under(start, kStartText);
    MB::doubleFlag = Under(start, "DoubleFlag", true);
    MB::textDoubleTimeLimit = Under(mid, "TextDoubleTimeLimit", true);
    MB::doubleMask = Under(start, "Mask_double", true);
    engine::Transform* build = Under(mid, kBuildButton);
    buildBtn = ButtonOf(build);
    AddClickEvent(buildBtn.get(), [] { OnClickBuild(); }, true);
    m_buildProgressText = Under(build, "ProgressText");
    m_resourceStart = Find("ResourcePos");
    MB::buttonLeague = Under(mid, "ButtonLeague", true);
    MB::leagueText = Under(mid, "ButtonLeagueText", true);
    AddClickEvent(ButtonOf(MB::buttonLeague.get()), [] { PopWindow("UIChampionLeague"); }, true);
    // Must come after startText is bound. The listeners added next react only to later changes, so
    // this call writes the first title.
    OnStageChange();
    MessageCenter::AddListener(MessageName::ON_STAGE_NUMBER_CHANGE, MessageCenter::MessageNoParam(&HudManager::OnStageChange));
    MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE, MessageCenter::MessageNoParam(&HudManager::OnStageChange));
    // Needs startBtn and buttonLeague bound already, because it shows one and hides the other.
    RefreshChampionLeague();
}

// Undoes the listeners of MainBoardInitLeft and MainBoardInitMid and drops the state of the old
// screen. A listener added in either function needs its matching removal here, or it would still
// be called after the board is gone.
void HudManager::ResetMainBoard() {
    MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE, MessageCenter::MessageNoParam(&HudManager::RefreshBeginnerAdsGiftBtn));
    MessageCenter::RemoveListener(MessageName::ON_STAGE_NUMBER_CHANGE, MessageCenter::MessageNoParam(&HudManager::OnStageChange));
    MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE, MessageCenter::MessageNoParam(&HudManager::OnStageChange));
    heartIcon = moneyIcon = coinIcon = nullptr;
    coinBtn = startBtn = buildBtn = nullptr;
    m_heartCountText = m_moneyText = m_coinText = m_heartTimeText = nullptr;
    m_resourceStart = m_buildProgressText = nullptr;
    // With this empty, RefreshCollectElement makes a new title bar for the next board instead of
    // using the one placed under the old screen.
    m_UICollectElementTitle = nullptr;
    LockRefreshBuildProgress = false;
    currentShowMoney = 0;
    m_needShowDoubleDelay = false;
    s_refreshData = 0;
    MB::loggedPiggyIndex = false;
}

// ---- Refresh -----------------------------------------------------------------------------------

void HudManager::RefreshData() {
    // Counts the full refreshes since the last ResetMainBoard. Each step below asks its own
    // manager for the current state, so the function can be called again at any time after
    // binding.
    ++s_refreshData;
    RefreshSubscription();
    RefreshBattlePass();
    RefreshPiggyBank();
    RefreshCollectElement();
    RefreshSevenDayReward();
    RefreshBeginnerAdsGiftBtn();
    RefreshChampionLeague();
    RefreshEndlessButton();
    RefreshBeginnerMoneyGiftButton();
    RefreshMasterPoint();
}

// Covers the parts that RefreshData leaves out: the shop dot, the build button, the team heart dot
// and the race button. A new badge has to be added to one of the two functions to be kept up to
// date.
void HudManager::RefreshStaticData() {
    HudShopBoard::RefreshDot(true);
    RefreshBuildBtn();
    RefreshTeamHeartDot();
    RefreshRaceBtn();
    if (PageSelector* tabs = m_pageSelector.get()) tabs->StartMove();
}

void HudManager::RefreshHeartCount() {
    if (m_heartCountText) m_heartCountText->text = std::to_string(HeartManager::heartCount);
    // The add mark shows only when a heart could be gained: neither full nor infinite.
    // RefreshHeartTime hides this mark but does not show it, so this line is what brings it back
    // after infinite hearts run out.
    Shown(MB::heartAddTag.get(), !HeartManager::IsFullHeart() && !InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart));
}

// Shows one of three states: infinite hearts with their remaining time, full hearts with the full
// mark, or the count with the time to the next heart. Each branch sets both the timer and the full
// mark, so nothing from the previous state stays visible.
void HudManager::RefreshHeartTime() {
    engine::GameObject* count = m_heartCountText ? m_heartCountText->gameObject() : nullptr;
    engine::GameObject* timer = m_heartTimeText ? m_heartTimeText->gameObject() : nullptr;
    // Tested before the full state because infinite hearts replace the count, even when the hearts
    // are also full.
    if (InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart)) {
        if (m_heartTimeText) m_heartTimeText->text = InfiniteItemManager::GetInfiniteItemTimeString(GameItem::Item_InfiniteHeart);
        Shown(MB::heartInfiniteTag.get(), true);
        Shown(count, false);
        Shown(timer, true);
        Shown(MB::heartAddTag.get(), false);
        Shown(MB::heartMax.get(), false);
        return;
    }
    Shown(MB::heartInfiniteTag.get(), false);
    Shown(count, true);
    if (HeartManager::IsFullHeart()) {
        Shown(MB::heartMax.get(), true);
        Shown(timer, false);
    } else {
        if (m_heartTimeText) m_heartTimeText->text = HeartManager::GetHeartTimeStr();
        Shown(timer, true);
        Shown(MB::heartMax.get(), false);
    }
}

void HudManager::RefreshDoubleItem() {
    // m_needShowDoubleDelay holds the double mark back while the item is already owned. The mark
    // appears at the first refresh after the flag is cleared.
    const bool on = InfiniteItemManager::HasInfiniteItem(GameItem::Item_CollectDouble) && !m_needShowDoubleDelay;
    Shown(MB::doubleFlag.get(), on);
    Shown(MB::doubleMask.get(), on);
    if (on) SetText(MB::textDoubleTimeLimit.get(), InfiniteItemManager::GetInfiniteItemTimeString(GameItem::Item_CollectDouble));
}

void HudManager::RefreshTeamHeartDot() {
    const TeamManager* team = TeamManager::Instance();
    const int count = team ? static_cast<int>(team->receiveLivesMessages.size()) : 0;
    // Waiting messages alone are not enough: with three of them and an inactive team the dot stays
    // hidden. The count text is written only while the dot shows, so an old number is never seen.
    const bool on = team && team->isActive && count > 0;
    Shown(MB::teamHeartDot.get(), on);
    if (on && MB::teamHeartCount) MB::teamHeartCount->text = std::to_string(count);
}

void HudManager::RefreshSubscription() {
    engine::Transform* button = MB::buttonSubscription.get();
    const SubscribeManager* sub = SubscribeManager::Instance();
    const bool on = sub && sub->IsActive();
    Shown(button, on);
    // The button stays visible for subscribers and only its caption changes, from the trial text
    // to the privilege text.
    if (on) SetText(button, "SubscriptionText", Text(sub->IsSubscribed() ? "UISubscription_Privilege" : "UISubscription_FreeTrail"));
}

void HudManager::RefreshBattlePass() {
    engine::Transform* button = MB::buttonBattlePass.get();
    if (!BattlePassManager::m_isActive) {
        Shown(button, false);
        return;
    }
    // Comes before the early return below, so the button is visible even while points still wait
    // to fly and the badge is left alone.
    Shown(button, true);
    // Points still to fly are shown by the post-game flow, which updates the badge itself.
    if (hudmodels::PassLastAddExp() > 0) return;
    const RemindDotManager* dots = RemindDotManager::Instance();
    // A missing dot manager reads as 0 rewards and hides the badge. The number is written only
    // from 1 upwards.
    const int count = dots ? dots->BattlePassRewardCount() : 0;
    Shown(MB::battlePassDot.get(), count >= 1);
    if (count >= 1) SetText(MB::textBattlePassCount.get(), std::to_string(count));
}

// Shows the bank in one of two ways: with its current fill, or with the fill from before the last
// addition while the animation for it is still to be played.
void HudManager::RefreshPiggyBank() {
    engine::Transform* button = MB::buttonPiggyBank.get();
    const PiggyBankManager* piggy = PiggyBankManager::Instance();
    const bool on = piggy && piggy->IsActive();
    Shown(button, on);
    if (!on || !button) return;
    const LocalUser* user = LocalUser::Current();
    const int level = user ? user->PiggyLevel : 0;
    // Levels count from 0 and sprite names from 1, so level 0 uses "a_bank_piggy_big1".
    SetSprite(button, "Icon", "a_bank_piggy_big" + std::to_string(level + 1));
    auto* fill = Get<engine::Image>(Under(button, "Progress", true));
    if (piggy->needPlayAddAnimWhenHudShow) {
        // The values before the last stage show until the post-game flow plays the addition. A
        // level past the capacities reads the last one.
        const std::vector<int>& caps = PiggyBankConfig::InstanceOrDefault().maxReward;
        // The fallback keeps the division below defined when the configuration lists no
        // capacities.
        int cap = 1;
        if (!caps.empty()) {
            // A negative level is raised to 0 before the cast, which would otherwise turn it into
            // a huge index. With three capacities and level 5, the index is 5, the error is logged
            // once, and min(5, 2) picks the last entry.
            const std::size_t index = static_cast<std::size_t>(std::max(level, 0));
            if (index >= caps.size() && !MB::loggedPiggyIndex) {
                MB::loggedPiggyIndex = true;
                GameDebug::LogError(kTag, "the piggy level " + std::to_string(level) + " is past maxReward; its last entry is used");
            }
            cap = caps[std::min(index, caps.size() - 1)];
        }
        // The amount still to be animated is taken off. With 120 diamonds, 20 of them just added,
        // and a capacity of 200, the label reads 100 and the bar stands at 0.5, so the addition
        // has somewhere to start from.
        const int count = piggy->CurDiamondCount() - piggy->CurAddCount();
        if (fill) fill->fillAmount = cap > 0 ? static_cast<float>(count) / static_cast<float>(cap) : 0.0f;
        SetText(button, "ProgressText", std::to_string(count));
    } else {
        if (fill) fill->fillAmount = piggy->CurProgress();
        SetText(button, "ProgressText", std::to_string(piggy->CurDiamondCount()));
    }
}

void HudManager::RefreshCollectElement() {
    // The title bar comes with the collect-element event's bundle: made and shown once, at the
    // top of the main board, and scaled away while the event is off.
    if (!m_UICollectElementTitle && CollectElementManager::IsActive() && UIWindowManager::Instance() &&
        GameBundleManager::GetTemplate(UICollectElementTitle::kClassName)) {
        engine::Transform* anchor = Find("AnchorTop");
        // The ref is stored only when the window has a transform. If creation gives nothing,
        // m_UICollectElementTitle stays empty and the next RefreshData tries again.
        UICollectElementTitle* window = UIWindowManager::Create<UICollectElementTitle>();
        UIWindowManager::Show<UICollectElementTitle>(window);
        if (engine::Transform* t = window ? window->transform() : nullptr) {
            if (anchor) {
                t->SetParent(anchor, false);
                t->SetAsFirstSibling();
            }
            m_UICollectElementTitle = t->gameObject();
        }
    }
    engine::GameObject* title = m_UICollectElementTitle.get();
    if (!title) return;
    // Scaling to zero hides the title while its object stays active, so it can come back without
    // being created again.
    title->transform()->localScale = CollectElementManager::IsActive() ? engine::Vector3::one() : engine::Vector3::zero();
    UIWindowManager* manager = UIWindowManager::Instance();
    if (auto* window = manager ? dynamic_cast<UICollectElementTitle*>(manager->TryGetWindow(UICollectElementTitle::kClassName)) : nullptr)
        window->PreShow();
}

void HudManager::RefreshSevenDayReward() {
    Shown(MB::buttonSevenDay.get(), hudmodels::SevenDayActive());
}

// Runs from RefreshData and again on a language change, because the caption is built from a
// localized format and the stage number.
void HudManager::RefreshBeginnerAdsGiftBtn() {
    engine::Transform* button = MB::buttonBeginnerGift.get();
    const BeginnerAdsGiftManager* gift = BeginnerAdsGiftManager::Instance();
    const bool on = gift && gift->IsActive();
    Shown(button, on);
    if (!on || !button) return;
    // The stage difference counts from 0, so a difference of 0 is shown as 1.
    SetText(button, "Text", StringHelper::Format(Text("HUD_BeginnerAdsBtn"), std::to_string(BeginnerAdsGiftManager::GetDeltaStage() + 1)));
    const int progress = BeginnerAdsGiftManager::CurProgress();
    // A lock stays until progress has passed it. With progress 1, i = 0 hides "Lock1" while
    // "Lock2" and "Lock3" remain.
    for (int i = 0; i < 3; ++i) SetShown(button, "Lock" + std::to_string(i + 1), i >= progress);
    // One flag drives the clock icon, the background, the effect and the text colour. They have to
    // change together, or the button would mix the normal and the alert look.
    const bool red = BeginnerAdsGiftManager::IsRedAlert();
    SetSprite(button, "Flag", red ? "c_icon_time_1" : "c_icon_time");
    SetSprite(button, "bg", red ? "c_normal_icon_bg_1" : "c_normal_icon_bg");
    SetShown(button, "UIEffect_Hud_BeginnerAdsGiftBtn", red);
    const WFProject* current = MasterProjectSetting::GetCurrent();
    // With no current project the code is 0, which falls to the second pair of colours below.
    const int project = current ? current->code : 0;
    engine::Color color;
    if (project == 113 || project == 1132) color = red ? engine::Color(0.8584906f, 0.2065237f, 0.2065237f, 1.0f) : engine::Color(1, 1, 1, 1);
    else color = red ? engine::Color(0.6f, 0.07f, 0.0f, 1.0f) : engine::Color(0.24f, 0.45f, 0.66f, 1.0f);
    if (auto* text = Get<engine::Text>(Under(button, "Text", true))) text->color = color;
}

// The league button takes the place of the start button, so the two are set to opposite states.
// Code that shows or hides startBtn elsewhere would break that until the next refresh.
void HudManager::RefreshChampionLeague() {
    const bool on = hudmodels::LeagueActive();
    Shown(startBtn ? startBtn->transform() : nullptr, !on);
    Shown(MB::buttonLeague.get(), on);
    if (on) SetText(MB::leagueText.get(), "Level " + std::to_string(hudmodels::LeagueStage()));
}

void HudManager::RefreshEndlessButton() {
    const EndlessRewardsManager* endless = EndlessRewardsManager::Instance();
    Shown(MB::buttonEndlessRewards.get(), endless && endless->m_isActive);
}

void HudManager::RefreshBeginnerMoneyGiftButton() {
    engine::Transform* button = MB::buttonBeginnerMoneyGift.get();
    const BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance();
    const bool on = gift && gift->IsActive();
    Shown(button, on);
    if (!on || !button) return;
    // Only index 2 selects the second gift's icon and background; every other index falls back to
    // the first gift's look.
    const bool second = BeginnerMoneyGiftManager::GetCurGiftIndex() == 2;
    SetShown(button, "Icon_1", !second);
    SetShown(button, "Icon_2", second);
    SetSprite(button, "bg", second ? "c_normal_icon_bg_2" : "c_normal_icon_bg_3");
    // Writes the countdown at once, so the button does not appear with an old time. UpdateTimers
    // keeps it running afterwards.
    SetText(button, "Text", gift->GetCdStr());
}

void HudManager::RefreshMasterPoint() {
    Shown(MB::buttonMasterPoint.get(), hudmodels::MasterPointActive());
}

// The race button is optional, so a layout without it ends here. The rank is written only while
// the race shows; its time comes from UpdateTimers.
void HudManager::RefreshRaceBtn() {
    engine::Transform* race = MB::raceBtn.get();
    if (!race) return;
    const bool on = hudmodels::RaceShown();
    Shown(race, on);
    if (on) SetText(MB::raceRank.get(), std::to_string(hudmodels::RaceRank()));
}

std::string HudManager::StartTitle() { return StringHelper::Format(Text("UIStage_Title"), std::to_string(GlobalVars::CurStageNum)); }

// Serves both the stage number message and the language message, since StartTitle reads the number
// and the localized format afresh on each call.
void HudManager::OnStageChange() { SetText(MB::startText.get(), StartTitle()); }

// Rewrites only the countdown texts and asks for a time string only when its button is shown.
// Visibility is not decided here: an event that ends keeps its button until the next refresh.
void HudManager::UpdateTimers() {
    if (IsShown(MB::buttonBattlePass.get())) SetText(MB::textBattlePassTime.get(), hudmodels::PassDeltaTime());
    if (IsShown(MB::buttonEndlessRewards.get()))
        if (const EndlessRewardsManager* endless = EndlessRewardsManager::Instance())
            SetText(MB::buttonEndlessRewards.get(), "TextEndless", endless->GetCdStr());
    if (IsShown(MB::buttonBeginnerMoneyGift.get()))
        if (const BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance())
            SetText(MB::buttonBeginnerMoneyGift.get(), "Text", gift->GetCdStr());
    if (IsShown(MB::raceBtn.get()) && IsShown(MB::raceTime.get())) SetText(MB::raceTime.get(), hudmodels::RaceDeltaTime());
}

// ---- Counters ----------------------------------------------------------------------------------

int HudManager::MoneySoundCount(int amount) { return amount >= 5 ? std::min(amount / 5, 10) : 0; }

// One sound for every ten coins, at most twenty: 9 coins give none, 35 give 3, and 200 or more
// give 20. Negative amounts give 0, so spending is silent.
int HudManager::CoinSoundCount(int amount) { return amount > 0 ? std::min(amount / 10, 20) : 0; }

// The message carries the change, not the new balance. Gains are added to the number on screen, so
// several rewards landing one after another count up step by step although the balance already
// holds their sum.
void HudManager::OnMoneyChange(const std::vector<std::any>& value) {
    const int a = Amount(value, "OnMoneyChange");
    const LocalUser* user = LocalUser::Current();
    const int money = user ? static_cast<int>(std::min<long long>(user->Money, INT_MAX)) : 0;
    // Spending, or a message that could not be read, goes straight to the real balance. This also
    // corrects a shown number that had fallen behind.
    if (a < 1) {
        if (m_moneyText) GameExtensions::DONumber(m_moneyText.get(), static_cast<float>(money), 0.5f);
        currentShowMoney = money;
        return;
    }
    // One sound for every five, at most ten: 4 gives none, 27 gives 5, and 50 or more give 10. The
    // first plays at once and the others follow 0.03 seconds apart, so five sounds end at 0.12
    // seconds.
    const int plays = MoneySoundCount(a);
    for (int i = 0; i < plays; ++i) {
        if (i == 0) GameAudioManager::PlaySound("sound_diamond");
        else Timer::AddDelayFunc(0.03f * static_cast<float>(i), [] { GameAudioManager::PlaySound("sound_diamond"); });
    }
    const long long sum = static_cast<long long>(currentShowMoney) + a;
    // The sum is formed in 64 bits so it cannot overflow, then capped at the balance. Showing 100
    // with a balance of 150, gains of 20 and 30 lead to 120 and then 150; a repeated message for
    // 30 stays at 150.
    const int target = static_cast<int>(std::min<long long>(sum, money));
    if (m_moneyText) GameExtensions::DONumber(m_moneyText.get(), static_cast<float>(target), 0.5f);
    currentShowMoney = target;
}

// Unlike money, the coin text runs straight to the balance, and the amount in the message only
// sets the number of sounds. Without a user the text keeps its value.
void HudManager::OnCoinChange(const std::vector<std::any>& value) {
    const int a = Amount(value, "OnCoinChange");
    const int plays = CoinSoundCount(a);
    if (plays > 0) GameAudioManager::PlayMultipleSound("sound_coin", plays, 0.03f, 0.0f);
    const LocalUser* user = LocalUser::Current();
    if (m_coinText && user) GameExtensions::DONumber(m_coinText.get(), static_cast<float>(std::min<long long>(user->Coins, INT_MAX)), 0.1f);
}

// ---- The player card ---------------------------------------------------------------------------

bool HudManager::NeedsName() {
    const LocalUser* user = LocalUser::Current();
    const std::string name = user ? user->NickName : std::string();
    // A missing user, an empty name and a name made only of spaces, tabs or line breaks all count
    // as having no name.
    if (name.find_first_not_of(" \t\r\n") == std::string::npos) return true;
    // A name containing "User" anywhere counts as a default one until UserNameChanged is set.
    // "User123" and "SuperUser" both match, while "user1" does not because the search is
    // case-sensitive.
    return DB::GetInt("UserNameChanged", 0) == 0 && name.find("User") != std::string::npos;
}

// A player without a name gets the name window and the click ends there. The master point window
// needs another click after the name is set.
void HudManager::OnClickMasterPoint() {
    if (NeedsName()) {
        PopWindow("UIChangeName");
        return;
    }
    PopWindow("UIMasterPoint");
}

// ---- The build button --------------------------------------------------------------------------

void HudManager::SetCoinButtonActive(bool active) {
    if (coinBtn) coinBtn->gameObject()->SetActive(active);
}

// Picks the next-room window only when the viewed room is the latest available one, that room is
// finished and a new one can be unlocked. In all other cases, a missing user or room manager
// included, the build window opens. The null tests come first because the later terms use both
// pointers.
const char* HudManager::BuildButtonTarget() {
    const LocalUser* user = LocalUser::Current();
    const UserRoomManager* rooms = UserRoomManager::Instance();
    if (user && rooms && user->CurrentViewRoomIndex == user->AvailableRoomIndex && rooms->IsFinishedRoom(user->AvailableRoomIndex) &&
        rooms->CheckNewRoomUnlock())
        return kNextRoomWindow;
    return kBuildWindow;
}

void HudManager::OnClickBuild() {
    const std::string target = BuildButtonTarget();
    UIWindowManager* manager = UIWindowManager::Instance();
    // The window comes from the window manager by name, so a missing manager and an unknown window
    // end in the same log line and no window opens.
    UIWindowManager::UIWindow* window = manager ? manager->TryGetWindow(target) : nullptr;
    if (!window) {
        GameDebug::LogError(kTag, "no window \"" + target + "\" to open");
        return;
    }
    UIWindowManager::Pop<UIWindowManager::UIWindow>(window);
}

void HudManager::RefreshBuildBtn() {
    engine::Transform* button = buildBtn ? buildBtn->transform() : nullptr;
    const LocalUser* user = LocalUser::Current();
    UserRoomManager* rooms = UserRoomManager::Instance();
    if (!button || !user || !rooms) return;
    // The button describes the latest available room, even when the player is viewing an earlier
    // one.
    const int room = user->AvailableRoomIndex;
    // The bar's fill sits inside the bar object, which shows and hides as a whole.
    engine::Transform* fill = AppExtensions::FindTransform(button, "Progress");
    auto* fillImage = Get<engine::Image>(fill);
    // Sets all the exclusive parts in one call, so a part shown for the previous state cannot stay
    // on beside the new one.
    auto parts = [button, fill](bool newRoom, bool finished, bool allBuilt, bool build) {
        SetShown(button, "UIEffect_UnlockNewRoom", newRoom);
        SetShown(button, "FinishText", finished);
        SetShown(button, "CompleteFlag", allBuilt);
        SetShown(button, "BuildText", build);
        if (fill && fill->parent()) fill->parent()->gameObject()->SetActive(build);
    };
    // The lock lasts for one refresh. It makes this pass show the progress from before the last
    // build, so PlayBuildProgress can then move the bar from there. The refresh after that shows
    // the current values.
    if (LockRefreshBuildProgress) {
        LockRefreshBuildProgress = false;
        parts(false, false, false, true);
        SetText(button, "ProgressText", rooms->GetLastBuildProgressStr(room));
        if (fillImage) fillImage->fillAmount = rooms->GetLastBuildCountProgress(room);
    } else if (rooms->IsFinishedRoom(room)) {
        // A finished room either offers the next one, with the unlock effect, or shows the
        // complete mark and the caption for the area list. The progress bar is hidden in both
        // cases.
        const bool next = rooms->CheckNewRoomUnlock();
        parts(next, true, !next, false);
        SetText(button, "FinishText", Text(next ? "UI_BtnUnlockNewRoom" : "UI_BtnViewAreaList"));
        SetShown(button, "RedDot", next);
        if (next) SetText(button, "CanBuildCount", "!");
        // Leaves before the count below, which would overwrite the "!" and the red dot set for the
        // new room.
        return;
    } else {
        parts(false, false, false, true);
        SetText(button, "ProgressText", rooms->GetCurrentBuildProgressStr(room));
        if (fillImage) fillImage->fillAmount = rooms->GetCurrentBuildCountProgress(room);
    }
    // Reached in the locked pass too, so the badge gives the current number of possible builds
    // even while the bar still shows the earlier progress.
    const int count = rooms->GetCanBuildCount(room);
    SetShown(button, "RedDot", count > 0);
    if (count > 0) SetText(button, "CanBuildCount", std::to_string(count));
}

// Moves the bar from its present fill to the current progress, then refreshes the button and calls
// onComplete. For a finished room the callback waits another half second, after the button has
// changed to its finished look.
void HudManager::PlayBuildProgress(bool finishRoom, std::function<void()> onComplete) {
    engine::Transform* button = buildBtn ? buildBtn->transform() : nullptr;
    const LocalUser* user = LocalUser::Current();
    UserRoomManager* rooms = UserRoomManager::Instance();
    auto* fill = Get<engine::Image>(button ? AppExtensions::FindTransform(button, "Progress") : nullptr);
    // Shared, because the finish lambda is copied into the tween and its delayed step captures the
    // callback again. All copies refer to the same function.
    auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
    auto finish = [finishRoom, done] {
        // The user, the room manager and the button are read again here instead of being captured,
        // since any of them may have changed by the time the animation ends.
        const LocalUser* u = LocalUser::Current();
        UserRoomManager* r = UserRoomManager::Instance();
        if (u && r && buildBtn) SetText(buildBtn->transform(), "ProgressText", r->GetCurrentBuildProgressStr(u->AvailableRoomIndex));
        RefreshBuildBtn();
        if (finishRoom) Timer::AddDelayFunc(0.5f, [done] { SafeCall::Call(*done); });
        else SafeCall::Call(*done);
    };
    // With nothing to animate the finish step runs at once, so a caller waiting for onComplete is
    // not left hanging. The final refresh and the extra delay for a finished room still apply.
    if (!fill || !user || !rooms) {
        finish();
        return;
    }
    // The tween's callbacks hold this ref and test it on every step, instead of using the raw
    // pointer for the 0.334 seconds the animation lasts.
    engine::Ref<engine::Image> image = fill;
    engine::Tweens::To([image] { return image ? image->fillAmount : 0.0f; }, [image](float v) { if (image) image->fillAmount = v; },
                       rooms->GetCurrentBuildCountProgress(user->AvailableRoomIndex), 0.334f)
        .SetEase(engine::Ease::OutExpo)
        .OnComplete(finish);
}
