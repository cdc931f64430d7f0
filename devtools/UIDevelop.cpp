/*
 * Builds the develop panel and turns its controls into direct calls on the game's managers,
 * settings and store. OnCreate wires the handlers, with one Wire method per tab, and OnPreShow
 * fills the controls from the live state through the WithoutNotify setters. A handler reads its
 * inputs through ReadInt or ReadText, then applies the value or refuses it with a log line and a
 * tip. Many handlers close the panel afterwards, and those whose change counts from the next start
 * quit the program. A missing control is logged or skipped, so the rest of the panel keeps
 * working.
 */
#include "devtools/UIDevelop.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "account/CloudLoginManager.h"
#include "devtools/StageScreenShots.h"
#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/SubscribeManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/GameEnums.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/device/AndroidHelpers.h"
#include "framework/tools/json/WFJson.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/notifications/NotificationTool.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/time/Timer.h"
#include "home/UserRoomManager.h"
#include "hud/HudManager.h"
#include "level/StageData.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "services/FireBaseDimension.h"
#include "services/IpDetector.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "social/TeamManager.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIMessageBox.h"
#include "ui/events/UIDailyReward.h"
#include "ui/events/UIBattlePass.h"

namespace {

// The stage the panel loads as the current one; GlobalVars keeps only a pointer to it, so it
// outlives the panel (whose windows go with their state).
std::unique_ptr<StageData>& PanelStage() {
    static std::unique_ptr<StageData> stage;
    return stage;
}

// Replacing the owned stage destroys the previous one, to which GlobalVars may still point, so the
// global pointer must be renewed straight after. When the load fails both end up null and the
// error is logged.
void LoadCurrentStage(int stage) {
    PanelStage() = StageData::LoadStage(stage, 0);
    GlobalVars::CurStageData = PanelStage().get();
    if (!GlobalVars::CurStageData)
        GameDebug::LogError(UIDevelop::kClassName, "stage " + std::to_string(stage) + " cannot be loaded");
}

// Gives null when there is no app, no current state or no companion set. The pointer leads into
// the current state's own set, so it is looked up for each use rather than kept.
StateUI* CurrentStateUI() {
    App* app = App::Instance();
    ::State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    return companions ? &companions->UI : nullptr;
}

// The order must match kTabs, since ShowTab uses one index for both the button and the group. The
// index is not checked here, so kTabs may have no more than the eight entries listed.
const char* GroupName(int tab) {
    static const std::array<const char*, 8> groups = {"GroupProgress", "GroupBalances", "GroupEvents", "GroupAds",
                                                      "GroupUsers",    "GroupServer",   "GroupData",   "GroupShots"};
    return groups[static_cast<size_t>(tab)];
}

// The user-type toggles and their bits.
struct UserTypeToggle {
    // Also the name of the toggle in the template, which is how OnPreShow and WireUsers find the
    // control. It need not equal the name of the bit: HighProbabilityPurchase stands for
    // AdvertisePurchase.
    const char* name;
    App::UserType bit;
};
// One table drives both the filling and the wiring of these toggles, so a new user type needs only
// a row here and a toggle of that name in the template.
constexpr UserTypeToggle kUserTypes[] = {
    {"Purchased", App::UserType::Purchased},
    {"HighProbabilityPurchase", App::UserType::AdvertisePurchase},
    {"HighValueRoas", App::UserType::AdvertiseHighValueRoas},
    {"HighValueAction", App::UserType::AdvertiseHighValueAction},
    {"GoodPlay", App::UserType::GoodPlay},
    {"HighValue", App::UserType::HighValue},
};

// The label names the user the button would switch to, not the present one: 1 is user B, so the
// text then offers A.
std::string ABUserLabel() { return App::ABUser == 1 ? "切换为A用户" : "切换为B用户"; }

}  // namespace

// ---- Input parsing ------------------------------------------------------------------------------

int UIDevelop::ParseIntInput(std::string_view control, std::string_view text) {
    // A text that fails to parse counts as 0 and is logged, so callers that refuse values below 1
    // turn bad text away with the same check. "3000000000" does not fit 32 bits but passes
    // ParseLong, so the log can say which of the two problems it was.
    if (const std::optional<int> value = ParseInt(text)) return *value;
    // Tell a number too large for 32 bits from a text that is no number at all.
    const bool wide = ParseLong(text).has_value();
    GameDebug::LogError(kClassName, std::string(control) + ": \"" + std::string(text) + "\" " +
                                        (wide ? "is outside the 32-bit range" : "is not a whole number") + "; 0 is used");
    return 0;
}

// Two failures are treated differently: a text that is no number gives 0 with a log line, while an
// infinite or NaN value gives nullopt, and the caller has to refuse it.
std::optional<float> UIDevelop::ParseFloatInput(std::string_view control, std::string_view text) {
    const std::optional<double> value = ParseDouble(text);
    if (!value) {
        GameDebug::LogError(kClassName, std::string(control) + ": \"" + std::string(text) + "\" is not a number; 0 is used");
        return 0.0f;
    }
    const float narrowed = static_cast<float>(*value);
    // Both widths are tested, because 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(*value) || !std::isfinite(narrowed)) {
        GameDebug::LogError(kClassName, std::string(control) + ": \"" + std::string(text) + "\" is not finite; refused");
        return std::nullopt;
    }
    return narrowed;
}

// Turns a zero or negative entry into the amount to spend: -50 gives 50 and 0 stays 0. INT_MIN has
// no positive counterpart in an int, so negating it would overflow; it gives INT_MAX instead.
int UIDevelop::SpendOf(int entry) { return entry == INT_MIN ? INT_MAX : -entry; }

// ---- Opening and closing ------------------------------------------------------------------------

void UIDevelop::Toggle() {
    if (UIWindowManager::IsActive<UIDevelop>()) {
        UIWindowManager::ClosePop();
        return;
    }
    StateUI* ui = CurrentStateUI();
    if (!ui || !UIWindowManager::Instance()) {
        GameDebug::LogError(kClassName, "no current state with windows; the panel is not opened");
        return;
    }
    // Making the window can throw; the exception is turned into a log line here, so the caller of
    // Toggle does not have to handle it.
    try {
        ui->Pop<UIWindowManager, UIDevelop>();
    } catch (const std::exception& e) {
        GameDebug::LogError(kClassName, std::string("the panel cannot be made: ") + e.what());
    }
}

// ClosePop names no window, so the check keeps a handler from closing some other pop-up when the
// panel is no longer active. Calling this a second time therefore does no harm.
void UIDevelop::ClosePanel() {
    if (UIWindowManager::IsActive<UIDevelop>()) UIWindowManager::ClosePop();
}

// The reason goes to the log before the quit is requested. Whatever has to survive the restart
// must be stored before this call.
void UIDevelop::QuitApplication(const char* why) {
    GameDebug::Log(kClassName, std::string(why) + "; the program quits so that it applies from the next start");
    engine::Engine::RequestQuit();
}

// Showing a tip is optional: without a window manager it is skipped, and a failure is only logged,
// so the action that wanted the tip carries on.
void UIDevelop::ShowTip(const std::string& text, float seconds) {
    if (!UIWindowManager::Instance()) return;
    try {
        UIWindowManager::Create<UIGameTips>()->ShowTextTips(text, seconds);
    } catch (const std::exception& e) {
        GameDebug::LogError(kClassName, std::string("the tip cannot be shown: ") + e.what());
    }
}

// The callers return straight after a refusal without closing the panel, so the entry can be
// corrected and tried again.
void UIDevelop::Refuse(const char* control, const std::string& value, const std::string& tip, float seconds) {
    GameDebug::LogError(kClassName, std::string(control) + " refused \"" + value + "\": " + tip);
    ShowTip(tip, seconds);
}

// ---- Controls -----------------------------------------------------------------------------------

engine::Text* UIDevelop::CountText(const char* parent) {
    engine::Transform* holder = AppExtensions::FindTransform(transform(), parent);
    engine::Transform* count = holder ? holder->Find("Count") : nullptr;
    engine::Text* text = count ? count->GetComponent<engine::Text>() : nullptr;
    if (!text) LogError(std::string("the panel has no \"") + parent + "/Count\"");
    return text;
}

// Gives null after logging when the control is missing; callers test for that.
engine::InputField* UIDevelop::Input(const char* name) {
    auto* input = GetChildComponent<engine::InputField>(name);
    if (!input) LogError(std::string("the panel has no input \"") + name + "\"");
    return input;
}

// The template draws a toggle as a box with a "Checkmark" inside; the toggle itself is made here
// when the template does not carry one.
engine::Toggle* UIDevelop::ToggleControl(const char* name) {
    engine::Transform* node = AppExtensions::FindTransform(transform(), name);
    if (!node || !node->gameObject()) {
        LogError(std::string("the panel has no toggle \"") + name + "\"");
        return nullptr;
    }
    auto* toggle = node->gameObject()->GetComponent<engine::Toggle>();
    // Only the first lookup adds the component. Later ones, such as OnPreShow after OnCreate, find
    // the same toggle again, with the listeners it already has.
    if (!toggle) {
        toggle = node->gameObject()->AddComponent<engine::Toggle>();
        if (engine::Transform* mark = AppExtensions::FindTransform(node, "Checkmark"))
            toggle->graphic = mark->GetComponent<engine::Image>();
        // A toggle made here starts switched off, and this must not look like a click to its
        // listeners.
        toggle->SetIsOnWithoutNotify(false);
    }
    return toggle;
}

// A dropdown's node holds its caption text in "Label"; the dropdown is made here when the
// template does not carry one.
engine::Dropdown* UIDevelop::DropdownControl(const char* name) {
    engine::Transform* node = AppExtensions::FindTransform(transform(), name);
    if (!node || !node->gameObject()) {
        LogError(std::string("the panel has no dropdown \"") + name + "\"");
        return nullptr;
    }
    auto* dropdown = node->gameObject()->GetComponent<engine::Dropdown>();
    // As with the toggles, the component is added once and then found again, so options and
    // listeners set in OnCreate are still there when OnPreShow selects a value.
    if (!dropdown) {
        dropdown = node->gameObject()->AddComponent<engine::Dropdown>();
        if (engine::Transform* label = node->Find("Label")) dropdown->captionText = label->GetComponent<engine::TextGraphic>();
        dropdown->itemHeight = 70.0f;
        dropdown->itemFontSize = 30.0f;
        dropdown->listColor = engine::Color(1.0f, 0.96f, 0.84f, 1.0f);
    }
    return dropdown;
}

// A button missing from the template costs only its own action: the error is logged and the wiring
// goes on with the next control.
void UIDevelop::Click(const char* button, std::function<void()> action) {
    if (auto* b = GetChildComponent<engine::Button>(button)) AddClickEvent(b, std::move(action));
    else LogError(std::string("the panel has no button \"") + button + "\"");
}

// No message is needed for a missing toggle, because ToggleControl has already logged it.
void UIDevelop::OnToggle(const char* toggle, std::function<void(bool)> action) {
    if (engine::Toggle* t = ToggleControl(toggle)) AddToggleEvent(t, std::move(action));
}

// A missing field reads as an empty text, just like a field left blank.
std::string UIDevelop::ReadText(const char* input) {
    engine::InputField* field = Input(input);
    return field ? field->text() : std::string();
}

// The control's name doubles as the label in the log, so a bad entry can be traced to its field.
int UIDevelop::ReadInt(const char* input) { return ParseIntInput(input, ReadText(input)); }

// ---- Window hooks -------------------------------------------------------------------------------

void UIDevelop::OnCreate() {
    UIWindow::OnCreate();
    m_purchaseCount = CountText("CurrentPurchaseCount");
    m_dataVersion = CountText("DataVer");
    Click("ButtonClose", [] { UIWindowManager::ClosePop(); });
    // The index is captured by value, so each button keeps its own tab number after the loop has
    // moved on.
    for (int i = 0; i < static_cast<int>(kTabs.size()); ++i) Click(kTabs[static_cast<size_t>(i)], [this, i] { ShowTab(i); });

    // These defaults are set only when the panel is made. OnPreShow overwrites the dimension at
    // each opening, whereas it leaves the league stage alone.
    if (auto* dimension = Input("InputDimension")) dimension->SetTextWithoutNotify("0");
    if (auto* champion = Input("InputChampionStage")) champion->SetTextWithoutNotify("1");
    // The button that closes develop mode is hidden in a develop package and shown in other
    // builds.
    if (engine::Transform* close = AppExtensions::FindTransform(transform(), "ButtonCloseDevelopMode"))
        close->gameObject()->SetActive(!App::IsDevelopPackage());
    // The options have to exist before OnPreShow selects one by its number.
    if (engine::Dropdown* servers = DropdownControl("DropdownBundleServer")) {
        servers->ClearOptions();
        servers->AddOptions({kBundleServers.begin(), kBundleServers.end()});
    }

    // Wiring belongs here and not in OnPreShow: a second pass over the same controls would add the
    // handlers again, and one click would then run them twice.
    WireProgress();
    WireBalances();
    WireEvents();
    WireAds();
    WireUsers();
    WireServer();
    WireData();
    WireShots();
}

void UIDevelop::OnPreShow() {
    UIWindow::OnPreShow();
    // Purchase total and data version are read anew at each opening, since they can change while
    // the panel is closed.
    if (m_purchaseCount) m_purchaseCount->text = FormatFloat(PurchaseManager::TotalPurchase());
    if (m_dataVersion) m_dataVersion->text = std::to_string(StageData::DataVersion());

    // Every control is filled without its change handler: a handler may tag a purchase, reset
    // an event or quit, and an opening must change nothing.
    auto set = [this](const char* name, bool on) {
        if (engine::Toggle* t = ToggleControl(name)) t->SetIsOnWithoutNotify(on);
    };
    // DebugSwitch may be missing; the toggles that depend on it then show as off. The two endless
    // toggles show one shared value: 2 lights the first, 1 the second, and other values neither.
    const DebugSwitch* debug = DebugSwitch::Instance();
    set("LockStage", GlobalVars::LockStage);
    set("AutoPlay", debug && debug->AutoPass);
    set("ToggleAds", WrenfoldPlugin::Ads().RemovedPopAds());
    set("ToggleSubscribeTest", SubscribeManager::Instance() && SubscribeManager::Instance()->IsTestMode());
    set("ToggleHighANR", DB::GetInt("TestHighANR") == 1);
    set("ToggleOpenEndless", debug && debug->OpenEndless == 2);
    set("ToggleOpenEndlessAds", debug && debug->OpenEndless == 1);
    for (const UserTypeToggle& type : kUserTypes) set(type.name, App::IsUserType(static_cast<int>(type.bit)));

    if (auto* dimension = Input("InputDimension")) dimension->SetTextWithoutNotify(std::to_string(App::DebugDimension));
    // Without an IP record the field keeps the text it had, and ChangeCountry refuses each code in
    // that case.
    if (IpDetector::UserIpData)
        if (auto* country = Input("InputCountryCode")) country->SetTextWithoutNotify(IpDetector::GetCountryCode());
    if (engine::Dropdown* servers = DropdownControl("DropdownBundleServer"))
        servers->SetValueWithoutNotify(static_cast<int>(App::BundleServerType()));
    // The label is set at each opening because it depends on the current A/B value.
    if (engine::Transform* ab = AppExtensions::FindTransform(transform(), "ButtonSwitchABUser"))
        if (engine::Transform* label = ab->Find("Text"))
            if (auto* text = label->GetComponent<engine::Text>()) text->text = ABUserLabel();
    // The device identifier stands in for the advertising identifier, which the desktop lacks;
    // it is shown here only, never logged.
    if (engine::Transform* idfa = AppExtensions::FindTransform(transform(), "TextIDFA"))
        if (auto* text = idfa->GetComponent<engine::Text>()) text->text = GlobalVars::GetDeviceId();

    // Both editors are filled again at each opening, which puts the selection back on the first
    // test and shows that test's current group.
    FillABEditor("User", true);
    FillABEditor("Event", false);
    if (engine::Transform* board = AppExtensions::FindTransform(transform(), "TakePicBoard")) board->gameObject()->SetActive(false);
    // The last tab is a static, so a newly made panel also opens where the previous one was left.
    ShowTab(s_lastTab);
}

void UIDevelop::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

// An index outside kTabs falls back to the first tab. Exactly one index matches in the loop, so
// showing a group also hides the others.
void UIDevelop::ShowTab(int index) {
    if (index < 0 || index >= static_cast<int>(kTabs.size())) index = 0;
    m_tab = index;
    s_lastTab = index;
    for (int i = 0; i < static_cast<int>(kTabs.size()); ++i) {
        if (engine::Transform* group = AppExtensions::FindTransform(transform(), GroupName(i)))
            group->gameObject()->SetActive(i == index);
        // The shown tab's button is lit, the others grey.
        if (engine::Transform* tab = AppExtensions::FindTransform(transform(), kTabs[static_cast<size_t>(i)]))
            if (auto* image = tab->GetComponent<engine::Image>())
                image->color = i == index ? engine::Color(1.0f, 0.85f, 0.35f, 1.0f) : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// ---- Progress -----------------------------------------------------------------------------------

void UIDevelop::WireProgress() {
    Click("ButtonChangeStage", [this] { ChangeStage(); });
    Click("ButtonChangeRoom", [this] {
        const int room = ReadInt("InputRoomNum");
        UserRoomManager* rooms = UserRoomManager::Instance();
        // The jump is tried first, and only an accepted room closes the panel and goes on to
        // OnRoomChange. A missing manager is refused in the same way as a bad index.
        if (!rooms || !rooms->JumpToNewRoom(room)) {
            Refuse("ButtonChangeRoom", std::to_string(room), "Error Room Index !");
            return;
        }
        ClosePanel();
        rooms->OnRoomChange(room);
    });
    Click("ButtonDimension", [this] {
        // The dimension is stored before the current stage is loaded again, so the reload runs
        // with the new value in place. A text that is no number selects dimension 0.
        App::DebugDimension = ReadInt("InputDimension");
        LoadCurrentStage(GlobalVars::CurStageNum);
        ClosePanel();
    });
    OnToggle("LockStage", [](bool on) { GlobalVars::LockStage = on; });
    OnToggle("AutoPlay", [](bool on) {
        if (DebugSwitch* debug = DebugSwitch::Instance()) debug->AutoPass = on;
    });
    Click("ButtonAutoStart", [] { ClosePanel(); });
    Click("ButtonChampionStage", [this] { ChangeChampionStage(); });
    Click("ButtonAddBattlePassExp", [this] {
        const int levels = ReadInt("InputBattlePassNum");
        if (levels < 1) {
            Refuse("ButtonAddBattlePassExp", std::to_string(levels), "Battle pass levels start at 1");
            return;
        }
        if (BattlePassManager* pass = BattlePassManager::Instance()) pass->DevAddLevel(levels);
        // The pass window need not exist: dynamic_cast of a null pointer gives null, and the
        // effect is then skipped.
        if (UIWindowManager* windows = UIWindowManager::Instance())
            if (auto* window = dynamic_cast<UIBattlePass*>(windows->TryGetWindow(UIBattlePass::kClassName))) window->SetLevelUpEffect();
        ClosePanel();
    });
    Click("ButtonBattlePassLT", [this] {
        if (DebugSwitch* debug = DebugSwitch::Instance()) debug->debugLT = ReadInt("InputBattlePassLT");
        ClosePanel();
    });
}

void UIDevelop::ChangeStage() {
    // Zero, negative and unreadable entries all fail the check below, since unreadable text reads
    // as 0.
    const int stage = ReadInt("InputStageNum");
    if (stage < 1) {
        Refuse("ButtonChangeStage", std::to_string(stage), "Stages start at 1");
        return;
    }
    LocalUser::Current()->SetAvailabeStage(stage);
    LoadCurrentStage(stage);
    // A stage race counts the jump as a win, but only while it is shown in the HUD.
    if (StageRaceManager* race = StageRaceManager::Instance(); race && race->IsShowInHUD()) race->OnGameWin();
    ClosePanel();
}

void UIDevelop::ChangeChampionStage() {
    const int stage = ReadInt("InputChampionStage");
    if (stage < 1) {
        Refuse("ButtonChampionStage", std::to_string(stage), "League levels start at 1");
        return;
    }
    if (ChampionLeagueManager* league = ChampionLeagueManager::Instance()) {
        league->CurrentStage(stage);
        // The round stage runs from 0 to 14 and starts over after each 15 levels: level 1 gives 0,
        // level 15 gives 14 and level 16 gives 0 again.
        league->PersonalRoundStage((stage - 1) % 15);
    }
    ClosePanel();
}

// ---- Balances -----------------------------------------------------------------------------------

void UIDevelop::WireBalances() {
    Click("ButtonChangePurchase", [this] { ChangePurchase(); });
    // The flag picks the currency: false for money, true for coins.
    Click("ButtonAddMoney", [this] { ChangeMoney(false); });
    Click("ButtonAddCoin", [this] { ChangeMoney(true); });
    Click("ButtonClearGold", [] {
        // The zero is written to the store before the balances are loaded again, as the user
        // object would otherwise keep the old number. The refresh passes 0 because nothing was
        // added.
        DB::SetInt(LocalUser::kCoinKey, 0);
        LocalUser::Current()->LoadBalances();
        LocalUser::RefreshAddCoin(0);
        ClosePanel();
    });
    Click("ButtonClearMoney", [] {
        DB::SetInt(LocalUser::kMoneyKey, 0);
        LocalUser::Current()->LoadBalances();
        LocalUser::RefreshAddMoney(0);
        ClosePanel();
    });
    Click("ButtonClearItem", [] {
        // The temporary items are cleared through a static call, which works even when there is no
        // item manager for the second step.
        GameUserItemManager::ClearTemporaryItem();
        if (GameUserItemManager* items = GameUserItemManager::Instance()) items->ClearUserItem();
        ClosePanel();
    });
    Click("ButtonAddHeart1", [] {
        GameUserItemManager::AddItem(GameItem::Item_AddOneHeart, 1, 0, "");
        ClosePanel();
    });
    Click("ButtonFullHeart", [] {
        HeartManager::AddHeart(HeartManager::MaxHeartCount, "Dev", true);
        ClosePanel();
    });
    Click("ButtonResetPiggy", [] {
        if (PiggyBankManager* piggy = PiggyBankManager::Instance()) {
            // Stage and level are both reset before DetectActive runs, so that it judges the piggy
            // bank in its new state.
            piggy->SetPiggyPassStage(0);
            piggy->SetPiggyLevel(0);
            piggy->DetectActive();
        }
        ClosePanel();
    });
    Click("ButtonFullPiggy", [] {
        if (PiggyBankManager* piggy = PiggyBankManager::Instance()) piggy->DevelopFullPiggy();
        ClosePanel();
    });
}

// Sets the total rather than adding to it. A text that is no number sets it to 0, whereas an
// infinite value is refused and changes nothing.
void UIDevelop::ChangePurchase() {
    const std::string text = ReadText("InputPurchaseCount");
    const std::optional<float> total = ParseFloatInput("InputPurchaseCount", text);
    if (!total) {
        Refuse("ButtonChangePurchase", text, "The purchase total must be a finite number");
        return;
    }
    // Without a purchase manager the total is written straight to the store under its key.
    if (PurchaseManager* purchases = WrenfoldPlugin::Purchase()) purchases->SetTotalPurchase(*total);
    else DB::SetFloat("TotalPurchase", *total);
    const WFProject* project = MasterProjectSetting::GetCurrent();
    // The limit is 40 for the project with code 1092 and 80 otherwise, including when no project
    // is loaded. With a limit of 80, a player at stage 79 gets the flag and one at stage 80 does
    // not.
    const int early = project && project->code == 1092 ? 40 : 80;
    if (LocalUser::Current()->AvailabeStage < early) LocalUser::Before100HappenedPurchase(true);
    // The panel stays open after this change, so the label is updated here instead of waiting for
    // the next opening.
    if (m_purchaseCount) m_purchaseCount->text = FormatFloat(PurchaseManager::TotalPurchase());
}

// A positive entry adds (1 once the balance exceeds the cap, else at most the cap); zero or a
// negative entry spends, and the balance refuses a spend larger than it holds.
void UIDevelop::ChangeMoney(bool coins) {
    const char* input = coins ? "InputCoinNum" : "InputMoneyNum";
    const int n = ReadInt(input);
    LocalUser* user = LocalUser::Current();
    // An unreadable entry arrives as 0 and so becomes a spend of 0, which leaves the balance as it
    // is.
    if (n < 1) {
        const int spend = SpendOf(n);
        const bool spent = coins ? user->UseCoin(spend, "Dev") : user->UseMoney(spend, "Dev");
        // A refused spend is only logged; the refresh, the upload and the closing of the panel
        // still follow.
        if (!spent) LogError(std::string(input) + ": " + std::to_string(spend) + " is more than the balance holds; nothing spent");
        if (coins) LocalUser::RefreshUseCoin(0);
        else LocalUser::RefreshUseMoney(0);
    } else {
        const int held = coins ? static_cast<int>(user->Coins) : static_cast<int>(user->Money);
        // While the balance is at or below the cap, the entry is limited to the cap. Once it is
        // above, each use adds just 1, so repeated large entries cannot run the balance far past
        // the cap.
        const int amount = held > kMaxAddition ? 1 : std::min(n, kMaxAddition);
        if (coins) {
            user->AddCoin(amount, "Dev", true);
            LocalUser::RefreshAddCoin(0);
        } else {
            user->AddMoney(amount, "Dev");
            LocalUser::RefreshAddMoney(0);
        }
    }
    // The upload comes after the balance has changed, so the cloud is handed the new amount.
    if (CloudLoginManager* login = CloudLoginManager::Instance()) login->UploadUserData();
    ClosePanel();
}

// ---- Events -------------------------------------------------------------------------------------

void UIDevelop::WireEvents() {
    Click("ButtonClearBattlePass", [] {
        if (BattlePassManager* pass = BattlePassManager::Instance()) pass->DevClearExp();
    });
    Click("ButtonAddCollectElementExp", [this] {
        // The count goes to the manager as entered, without a lower limit here. The panel is
        // closed before the HUD flow starts.
        const int count = ReadInt("InputCollectElementNum");
        if (CollectElementManager* collect = CollectElementManager::Instance()) collect->DevAddExp(count);
        ClosePanel();
        HudManager::ShowHudPlayingFlow();
    });
    Click("ButtonClearCollectElement", [] {
        if (CollectElementManager* collect = CollectElementManager::Instance()) collect->DevClear();
        ClosePanel();
    });
    // Both toggles write the same setting, so switching either one off clears it completely. If
    // one is on and the other is switched on, the later value replaces the earlier, and the next
    // opening shows only that one as on.
    OnToggle("ToggleOpenEndless", [this](bool on) { SwitchEndless(on ? 2 : 0); });
    OnToggle("ToggleOpenEndlessAds", [this](bool on) { SwitchEndless(on ? 1 : 0); });
    Click("ButtonResetEndless", [] {
        if (EndlessRewardsManager* endless = EndlessRewardsManager::Instance()) endless->ResetData();
        ClosePanel();
    });
    Click("ButtonChangeMasterPoint", [] {
        if (AchievementPointManager* points = AchievementPointManager::Instance()) points->OnDev();
        ClosePanel();
    });
    Click("ButtonTest", [] {
        StateUI* ui = CurrentStateUI();
        if (!ui) return;
        // The daily reward window is popped in the current state. A failure to make it is logged
        // and does not reach the button's event.
        try {
            ui->Pop<UIWindowManager, UIDailyReward>();
        } catch (const std::exception& e) {
            GameDebug::LogError(kClassName, std::string("the daily reward window cannot be shown: ") + e.what());
        }
    });
}

// The setting must be written before DetectActive, so that the manager checks its activity with
// the new value; the data reset follows that check.
void UIDevelop::SwitchEndless(int value) {
    if (DebugSwitch* debug = DebugSwitch::Instance()) debug->OpenEndless = value;
    if (EndlessRewardsManager* endless = EndlessRewardsManager::Instance()) {
        endless->DetectActive();
        endless->ResetData();
    }
    ClosePanel();
}

// ---- Ads ----------------------------------------------------------------------------------------

void UIDevelop::WireAds() {
    OnToggle("ToggleAds", [](bool on) {
        // On marks the ads as bought off and off takes the mark back. OnPreShow shows the result
        // through RemovedPopAds.
        if (on) WrenfoldPlugin::Ads().TagPurchase();
        else WrenfoldPlugin::Ads().UnTagPurchase();
    });
    Click("ButtonAdsVideo", [] { WrenfoldPlugin::Ads().ShowAds("VideoTest"); });
    Click("ButtonAdsInsert", [] { WrenfoldPlugin::Ads().ShowAds("InsertTest"); });
    Click("ButtonAdsLog", [this] {
        // Each logic unit gets a log line of its own, as JSON.
        for (const AdLogicUnit& unit : WrenfoldPlugin::Ads().Setting.logicUnits)
            GameDebug::Log(kClassName, WFJson::ToEngineJson(unit));
    });
    Click("ButtonWatchNum", [this] { DB::SetInt("ADS_V_COUNT", ReadInt("InputVideoWatchNum")); });
    // Kept in the store as 1 or 0, so the choice outlasts the run, and OnPreShow reads the same
    // key.
    OnToggle("ToggleHighANR", [](bool on) { DB::SetInt("TestHighANR", on ? 1 : 0); });
    OnToggle("ToggleSubscribeTest", [](bool on) {
        if (SubscribeManager* subscribe = SubscribeManager::Instance()) subscribe->IsTestMode(on);
    });
}

// ---- Users --------------------------------------------------------------------------------------

void UIDevelop::WireUsers() {
    // Each toggle sets or clears just its own bit, so several user types can be active together.
    for (const UserTypeToggle& type : kUserTypes) {
        const App::UserType bit = type.bit;
        OnToggle(type.name, [bit](bool on) {
            if (on) App::SetUserType(bit);
            else App::ClearUserType(bit);
        });
    }
    Click("ButtonSwitchABUser", [] {
        // The value flips between 1 and 0, and anything other than 1 becomes 1. It is stored
        // before the quit, so the next start can read it.
        App::ABUser = App::ABUser == 1 ? 0 : 1;
        DB::SetInt("UserAB", App::ABUser);
        ShowTip(std::string("Switch To User") + (App::ABUser == 1 ? "B" : "A"), 2.0f);
        QuitApplication("the A/B user was switched");
    });
    // Both names are string literals, so the handlers may keep the bare pointer after this loop
    // has ended.
    for (const char* kind : {"User", "Event"}) {
        const std::string dropdown = std::string("DropdownABTest_") + kind;
        if (engine::Dropdown* list = DropdownControl(dropdown.c_str())) {
            // Choosing another test shows its current group in the input field. Exceptions are
            // caught here so that they do not pass through the dropdown's event.
            list->onValueChanged.AddListener([this, list, kind](int index) {
                try {
                    if (index < 0 || index >= static_cast<int>(list->options.size())) return;
                    const std::string input = std::string("InputABTest_") + kind;
                    if (engine::InputField* field = Input(input.c_str()))
                        field->SetTextWithoutNotify(std::to_string(ABTestManager::GetABTestGroup(list->options[static_cast<size_t>(index)].text)));
                } catch (const std::exception& e) {
                    LogError(e);
                }
            });
        }
        Click((std::string("ButtonABTest_") + kind).c_str(), [this, kind] { SetABGroup(kind); });
    }
}

void UIDevelop::FillABEditor(const char* kind, bool user) {
    engine::Dropdown* list = DropdownControl((std::string("DropdownABTest_") + kind).c_str());
    engine::InputField* field = Input((std::string("InputABTest_") + kind).c_str());
    // Both controls are needed, since the number in the field belongs to the test chosen in the
    // list; if either is missing, the editor is left alone.
    if (!list || !field) return;
    const std::vector<std::string> names = user ? ABTestManager::GetUserTestList() : ABTestManager::GetEventTestList();
    list->ClearOptions();
    list->AddOptions(names);
    // Selecting without notice does not run the listener that would show the group, so the field
    // is filled by hand below. The caption is refreshed explicitly because the options behind
    // index 0 have just been replaced.
    list->SetValueWithoutNotify(0);
    list->RefreshShownValue();
    field->SetTextWithoutNotify(names.empty() ? std::string() : std::to_string(ABTestManager::GetABTestGroup(names.front())));
}

// Applies the number in the field to the test chosen in the dropdown. An unreadable number reads
// as 0, so group 0 is then tried. Success quits the program, and a refusal leaves the panel open.
void UIDevelop::SetABGroup(const char* kind) {
    engine::Dropdown* list = DropdownControl((std::string("DropdownABTest_") + kind).c_str());
    if (!list || list->options.empty()) return;
    const int index = list->value();
    if (index < 0 || index >= static_cast<int>(list->options.size())) return;
    const std::string input = std::string("InputABTest_") + kind;
    const int group = ReadInt(input.c_str());
    // A reference into the option list, valid because nothing below changes the options.
    const std::string& name = list->options[static_cast<size_t>(index)].text;
    if (!ABTestManager::SetABTestGroup(name, group)) {
        Refuse((std::string("ButtonABTest_") + kind).c_str(), name + " " + std::to_string(group), "Error Set Group!");
        return;
    }
    QuitApplication(("the A/B group of " + name + " was set").c_str());
}

// ---- Server -------------------------------------------------------------------------------------

void UIDevelop::WireServer() {
    Click("ButtonChangeCountryCode", [this] { ChangeCountry(); });
    if (engine::Dropdown* servers = DropdownControl("DropdownBundleServer")) {
        // The selected index is cast directly to RemoteServerType, so kBundleServers must list the
        // servers in the order of that enum. The range check keeps both the cast and the array
        // access within the list.
        servers->onValueChanged.AddListener([this](int index) {
            if (index < 0 || index >= static_cast<int>(kBundleServers.size())) {
                LogError("DropdownBundleServer refused " + std::to_string(index));
                return;
            }
            App::SetBundleServerType(static_cast<RemoteServerType>(index));
            QuitApplication((std::string("the bundle server is now ") + kBundleServers[static_cast<size_t>(index)]).c_str());
        });
    }
    Click("ButtonCloseDevelopMode", [] {
        // The stored server choice is dropped together with develop mode, so it is not carried
        // over to the next start.
        App::SetDevelopMode(false);
        DB::DeleteKey("BundleServerType");
        QuitApplication("develop mode was closed");
    });
    Click("ButtonCopyIDFA", [this] {
        // The text is read at the time of the click, so the clipboard gets exactly what the label
        // shows.
        engine::Transform* idfa = AppExtensions::FindTransform(transform(), "TextIDFA");
        auto* text = idfa ? idfa->GetComponent<engine::Text>() : nullptr;
        if (text) ClipboardHelper::Copy(text->text);
    });
    // The installation token goes to the clipboard only, never to the log.
    Click("ButtonCopyFirebaseToken", [] {
        const std::string& token = FireBaseDimension::InstanceToken();
        // Without a token the click only starts a request for one and returns; nothing is copied
        // later by itself, so the button has to be pressed again.
        if (token.empty()) {
            ShowTip("Firebase Instance Token is null! Start try to get! Please try again after this tip dissapear!", 5.0f);
            FireBaseDimension::PrintInstanceID();
            return;
        }
        ShowTip("Firebase Instance Token copy success!", 2.0f);
        ClipboardHelper::Copy(token);
    });
    Click("ButtonTestHUDReward", [] { NotificationTool::SendTestNotification(); });
    Click("ButtonDumpAddStepConfig", [this] {
        const AddStepDrawSetting* setting = AddStepDrawSetting::Instance();
        if (!setting) {
            GameDebug::LogError(kClassName, "no AddStepDrawSetting is loaded");
            return;
        }
        // Logs the whole setting as one JSON text.
        GameDebug::Log(kClassName, WFJson::ToEngineJson(*setting));
    });
}

// Sets the country of the loaded IP record only (in memory); without a record there is nothing
// to set, which is refused as an unknown country.
void UIDevelop::ChangeCountry() {
    const std::string code = ReadText("InputCountryCode");
    // The record is tested first, so the assignment below never goes through a null pointer.
    if (!IpDetector::UserIpData || !RankManager::AvailableCountry(code)) {
        Refuse("ButtonChangeCountryCode", code, "Unavailable Country code!");
        return;
    }
    IpDetector::UserIpData->CountryCode = code;
    ClosePanel();
}

// ---- Data ---------------------------------------------------------------------------------------

void UIDevelop::WireData() {
    // The flag selects how much is deleted: true for the cloud account and the local store, false
    // for the local store alone.
    Click("ButtonClearData", [this] { ConfirmDelete(true); });
    Click("ButtonClearLocal", [this] { ConfirmDelete(false); });
}

// Nothing is deleted by the click itself. The left button has an empty action and so cancels, and
// only the right one starts the deletion.
void UIDevelop::ConfirmDelete(bool all) {
    StateUI* ui = CurrentStateUI();
    if (!ui || !UIWindowManager::Instance()) return;
    try {
        UIMessageBox* box = ui->Get<UIWindowManager, UIMessageBox>();
        box->SetTitle(all ? "Delete All Data?" : "Delete Local Data?")->SetTips("Conirm to delete?");
        box->SetLeftButton([] {});
        if (all) {
            box->SetRightButton([this] { DeleteAll(); });
        } else {
            // The local variant needs no answer from the cloud, so it empties the store and quits
            // straight away.
            box->SetRightButton([] {
                DB::DeleteAll();
                QuitApplication("the local data was deleted");
            });
        }
        // The box is shown last, once its texts and both buttons are in place.
        box->ShowMessage();
    } catch (const std::exception& e) {
        LogError(std::string("no message box for the deletion: ") + e.what());
    }
}

// The cloud clears the player's own account; the team and the leaderboard row are left at once,
// beside it. Only a confirmed clear empties the store, and the program quits half a second later.
void UIDevelop::DeleteAll() {
    // Without a cloud login it stops before touching anything, so the local store stays whole as
    // well.
    CloudLoginManager* login = CloudLoginManager::Instance();
    if (!login) {
        LogError("no cloud login; nothing is deleted");
        return;
    }
    const std::string account = CloudLoginManager::Account();
    // The success and failure callbacks do not capture the panel, so they can still run after it
    // has closed. On failure neither the emptying of the store nor the quit takes place.
    login->CurrentUser().Clear1(
        account,
        [] {
            ShowTip("Delete Data Success!", 2.0f);
            DB::DeleteAll();
            // The team's leave and the leaderboard's delete answer on their own time and write
            // the team id when they do; what they wrote before the quit goes too.
            Timer::AddDelayFunc(0.5f, [] {
                DB::DeleteAll();
                QuitApplication("all data was deleted");
            });
        },
        [] { GameDebug::LogError(kClassName, "the cloud did not clear the account; nothing more is deleted"); });
    // These calls do not wait for the cloud's answer, so they are made whether or not the account
    // is cleared in the end.
    if (TeamManager* team = TeamManager::Instance()) team->ClearData();
    if (RankManager* rank = RankManager::Instance()) rank->ClearData();
}

// ---- Stage screenshots --------------------------------------------------------------------------

void UIDevelop::WireShots() {
    // A small helper that is copied into both handlers; it looks the board up at each click and
    // does nothing if the template has none.
    auto board = [this](bool shown) {
        if (engine::Transform* t = AppExtensions::FindTransform(transform(), "TakePicBoard")) t->gameObject()->SetActive(shown);
    };
    Click("ButtonTakePicture", [board] { board(true); });
    Click("ButtonCloseTakePic", [board] { board(false); });
    Click("ButtonTakePic", [this] { StartSeries(); });
}

// The three numbers have to be read before ClosePanel, because the fields belong to the panel.
// They are passed on as entered, an unreadable one as 0, and the series starts once the panel has
// been told to close.
void UIDevelop::StartSeries() {
    const int start = ReadInt("InputPicStartStage");
    const int end = ReadInt("InputPicEndStage");
    const int dimension = ReadInt("InputPicDimension");
    ClosePanel();
    StageScreenShots::Start(start, end, dimension);
}
