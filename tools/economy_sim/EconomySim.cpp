/*
 * Runs the game's economy from a text script on a simulated clock and reports the outcome as JSON.
 * Boot builds the platform layer and the managers, RunScript turns each line into calls on those
 * managers, Report reads the result, and Shutdown undoes the boot. A command that succeeds is
 * followed by a frame, which moves the clock and lets timers, store answers and purchases
 * progress. Much of the state sits in process-wide objects reached through Instance() or static
 * members, so Shutdown has to reset them before Boot can run again, as the "restart" command does.
 */
#include "tools/economy_sim/EconomySim.h"


#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/ProgramOptions.h"
#include "devtools/DevelopFixture.h"
#include "economy/Economy.h"
#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/GameRewardManager.h"
#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "economy/InfiniteItemManager.h"
#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/ShopDailyGiftManager.h"
#include "economy/offers/SubscribeManager.h"
#include "economy/offers/VolatileGiftManager.h"
#include "economy/offers/OfferToasts.h"
#include "economy/offers/OnceMark.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "engine/store/PlayerPrefs.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/GameSettingLoader.h"
#include "framework/settings/LocalFileFlag.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "hud/HudManager.h"
#include "match/MatchSettings.h"
#include "presentation/agile/AgileManager.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "tools/simkit/SimReport.h"
#include "tools/simkit/SimScript.h"

namespace {

// The same frame length in two forms: float seconds for the engine and the timers, whole
// nanoseconds for the clock. Sixty frames add 1,000,000,020 ns, so the clock gains 20 ns on each
// simulated second.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr auto kFrameDuration = std::chrono::nanoseconds(16'666'667);

// The countdowns the report shows, by what they count.
const char* const kHeartCountdowns[] = {"GetHeartTime", "GetFullHeartTime"};
// As with the heart keys, each entry is both the countdown looked up and the field name in the
// report, so renaming one changes the output as well.
const char* const kInfiniteCountdowns[] = {"FreeRainbow", "FreeBomb", "FreeFly", "FreeHeartStart", ""};

// Callers take an empty result as "not a whole number" and do their own range checks.
std::optional<int> WholeNumber(const std::string& text) { return ParseInt(text); }

// Gives JSON null when there is no countdown manager or the key has no countdown, which keeps "not
// running" apart from a countdown that stands at 0.
engine::OrderedJson SecondsLeft(const char* key) {
    const CountDownManager* countdowns = CountDownManager::Instance();
    if (!countdowns || !countdowns->HasCountDown(key)) return nullptr;
    const auto span = countdowns->GetCountDownTimeSpan(key);
    // Rounds to hundredths of a second, for a span counted in 100 ns units: 12,345,678 units give
    // 123.45678, which rounds to 123 and becomes 1.23.
    return std::round(double(span.count()) / 1e5) / 100.0;
}

}  // namespace

// Owns the managers, while the rest of the code reaches them through their Instance() calls. A new
// manager needs a place in MakeManagers and in DropManagers too, since both spell out their order
// by hand.
struct EconomySim::Managers {
    std::unique_ptr<SubscribeManager> subscribe;
    std::unique_ptr<GameUserItemManager> items;
    std::unique_ptr<BeginnerMoneyGiftManager> beginnerMoney;
    std::unique_ptr<BeginnerAdsGiftManager> beginnerAds;
    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<PiggyBankManager> piggy;
    std::unique_ptr<VolatileGiftManager> volatileGift;
    std::unique_ptr<ShopDailyGiftManager> dailyGift;
    std::unique_ptr<EndlessRewardsManager> endless;
    std::unique_ptr<BattlePassManager> battlePass;
};

EconomySim::EconomySim(Options options) : m_options(std::move(options)) {}

// Has to be defined in this file, where Managers is a complete type, because the unique_ptr member
// needs that to delete it.
EconomySim::~EconomySim() {
    if (m_booted) Shutdown();
}

std::optional<DateTime> EconomySim::ParseLocalTime(const std::string& text) { return ParseSortableDateTime(text); }

// m_booted is set as the last step, so Shutdown and the destructor do nothing for a boot that did
// not reach its end.
void EconomySim::Boot() {
    // Every clock reads the given local time; the tool's time zone is UTC so local and UTC agree.
    // A restart keeps the clocks where the script has moved them.
    if (!m_clockSet) {
        engine::Clock::SetLocalOffset(std::chrono::seconds(0));
        const DateTime now = m_options.now ? *m_options.now : DateTime::FromTimePoint(std::chrono::system_clock::now());
        // Turns calendar ticks into seconds since the Unix epoch; the integer division drops any
        // part of a second. 1970-01-02 00:00:00 gives 86400.
        engine::Clock::SetUtc(std::chrono::system_clock::time_point(
            std::chrono::seconds((now.Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond)));
        m_clockSet = true;
    }

    const std::filesystem::path dir(m_options.dataDir);
    engine::PlayerPrefs::Open(dir / hollowtop::kStoreFileName);
    std::string settings = m_options.sdkSettings;
    std::error_code ec;
    // A file named in the options wins over settings.json in the data folder. The error_code form
    // of exists does not throw, and a folder that cannot be examined counts as having no file. The
    // choice is kept in a local variable, so a restart looks for the file afresh. With neither
    // file, Reset keeps settings of an earlier boot from carrying over.
    if (settings.empty() && std::filesystem::exists(dir / "settings.json", ec)) settings = (dir / "settings.json").string();
    if (!settings.empty()) engine::SdkSettings::LoadFile(settings);
    else engine::SdkSettings::Reset();
    if (m_options.flags.empty()) CloudFlag::Install(std::make_unique<LocalFileFlag>());
    else CloudFlag::Install(std::make_unique<LocalFileFlag>(m_options.flags));

    // Armed at every boot, because Shutdown disarms it and a restart would otherwise lose the kill
    // options.
    m_options.kill.Arm();
    App::UseDevelopOption(m_options.develop);
    // Read back from App after the option has been handed over, so the two lines cannot be
    // swapped.
    WrenfoldPlugin::DevelopMode = App::DevelopMode();
    // The platform layer's start: the catalogue, the countdowns, the purchase facade and its state.
    Economy::RegisterWithPlugin();
    WrenfoldPlugin::InitPlugins([] { WrenfoldPlugin::InitAds(); });
    // The game's records, then the economy's managers in the start's order.
    GameSettingLoader::LoadSettingData();
    // The animation tables, for the idle reward presentation.
    MatchSettings::LoadAnimationTables();
    MakeManagers();
    m_booted = true;
}

// The order matters: the user's data is loaded between the first five managers and the rest, the
// hearts after the last manager, and the fixture is applied when all of them exist.
void EconomySim::MakeManagers() {
    m_managers = std::make_unique<Managers>();
    Managers& m = *m_managers;
    m.subscribe = std::make_unique<SubscribeManager>();
    m.items = std::make_unique<GameUserItemManager>();
    m.endless = std::make_unique<EndlessRewardsManager>();
    m.beginnerMoney = std::make_unique<BeginnerMoneyGiftManager>();
    m.beginnerAds = std::make_unique<BeginnerAdsGiftManager>();
    LocalUser::Current()->LoadUserDatas();
    m.rewards = std::make_unique<GameRewardManager>();
    m.piggy = std::make_unique<PiggyBankManager>();
    // When an instance exists already, this object does not own it: volatileGift stays null and
    // DropManagers leaves that instance alone.
    if (!VolatileGiftManager::Instance()) m.volatileGift = std::make_unique<VolatileGiftManager>();
    m.dailyGift = std::make_unique<ShopDailyGiftManager>();
    m.battlePass = std::make_unique<BattlePassManager>();
    m.battlePass->InitData();
    HeartManager::LoadHeart();
    // The fixture sets the stand-ins before paid orders are settled, as the start reads it.
    if (!m_options.fixture.empty()) {
        DevelopFixture::Request(m_options.fixture);
        DevelopFixture::ApplyRequested();
    }
    // No manager is made after this line, so paid orders settled from here on find all of them in
    // place, with the fixture applied.
    if (PurchaseManager* purchase = WrenfoldPlugin::Purchase()) purchase->SetManagersReady();
}

// Drops the managers in the reverse of the order they were made, except that items goes before
// endless. Relying on the struct's own destructor would give another order, that of its members
// reversed. A second call returns at once.
void EconomySim::DropManagers() {
    if (!m_managers) return;
    Managers& m = *m_managers;
    m.battlePass.reset();
    m.dailyGift.reset();
    m.volatileGift.reset();
    m.piggy.reset();
    m.rewards.reset();
    m.beginnerAds.reset();
    m.beginnerMoney.reset();
    m.items.reset();
    m.endless.reset();
    m.subscribe.reset();
    m_managers.reset();
}

// Saving comes first, then the managers go, then the shared state is reset, and the store stays
// open until all of that is done. The frame count, the list of map pop-ups and the clocks are
// kept, so a script with restarts gets one continuous report and one frame numbering.
void EconomySim::Shutdown() {
    if (!m_booted) return;
    // As at quit: pending saves are written and the log is checkpointed.
    if (CountDownManager* countdowns = CountDownManager::Instance()) countdowns->OnQuit();
    engine::PlayerPrefs::Checkpoint();
    DropManagers();
    WrenfoldPlugin::Reset();
    ShopManager::ClearShownBoxes();
    offers::ClearToasts();
    simkit::KillOptions::Disarm();
    m_inLevel = false;
    AgileManager::Reset();
    // There is an icon only after a daily gift claim. Clearing the reference as well makes the
    // next claim create a new one.
    if (engine::GameObject* icon = m_giftIcon.get()) engine::Object::Destroy(icon);
    m_giftIcon = {};
    LocalUser::ResetForTests();
    // Frame updates the hearts only while this is set, so they stand still between two boots.
    HeartManager::LoadedHeart = false;
    GlobalVars::Reset();
    engine::StoreService::Reset();
    engine::SdkPump::Reset();
    engine::PlayerPrefs::Close();
    m_booted = false;
}

// Detection runs for every offer before anything is listed as due, so the pop-up checks at the end
// see offers that are up to date.
void EconomySim::MapEntry() {
    // What the map's pre-load asks of the economy, in its order.
    if (PiggyBankManager* piggy = PiggyBankManager::Instance()) piggy->DetectActive();
    if (VolatileGiftManager* gift = VolatileGiftManager::Instance()) {
        // Done at the first map entry only, and before the detection; later entries go straight to
        // detecting and refreshing.
        if (!m_mapEntered) gift->InitData();
        gift->DetectActive();
        gift->RefreshGiftPackage();
    }
    if (ShopDailyGiftManager* daily = ShopDailyGiftManager::Instance()) daily->DetectActive();
    SubscribeManager* subscribe = SubscribeManager::Instance();
    if (subscribe) subscribe->DetectActive();
    if (BeginnerAdsGiftManager* ads = BeginnerAdsGiftManager::Instance()) ads->DetectActive();
    if (BeginnerMoneyGiftManager* money = BeginnerMoneyGiftManager::Instance()) money->DetectActive();
    m_mapEntered = true;
    // The paying-player mark.
    if (PurchaseManager::TotalPurchase() > 0.0f || (subscribe && subscribe->IsSubscribed())) WrenfoldPlugin::Ads().TagPurchase();
    else WrenfoldPlugin::Ads().UnTagPurchase();
    // The map pop-ups that are due: the daily reward pays, the others are listed.
    std::vector<std::string> due;
    // The reward is paid before NeedPopTipWindow is asked below, so that answer reflects the
    // subscription after the payout.
    if (subscribe && subscribe->NeedSendDailyReward()) {
        due.push_back("PopSubscribeDailyReward");
        subscribe->PopDailyReward();
    }
    if (subscribe && subscribe->NeedPopTipWindow()) due.push_back("PopSubscribe");
    if (PiggyBankManager* piggy = PiggyBankManager::Instance()) {
        // The two piggy bank checks are independent, so one entry can list both pop-ups.
        if (piggy->NeedPopTipWindow()) due.push_back("PopPiggyBank");
        if (piggy->NeedPopFullTipWindow()) due.push_back("PopPiggyBankFull");
    }
    // An entry with nothing due still adds an empty list, so the report holds one list per "map"
    // command, in script order.
    m_mapPops.push_back(due);
}

// The steps run in a fixed order, and the clock moves before any of the updates, so all of them
// read the time of the new frame.
void EconomySim::Frame() {
    ++m_frame;
    // Frames are numbered from 1, and the kill check comes before the clock or any manager moves:
    // a kill at frame 1 leaves that frame's work undone.
    m_options.kill.OnFrame(m_frame);
    engine::Clock::Advance(kFrameDuration);
    // The engine's frame: the SDK stand-ins answer at its start (their frame hook), then the scene
    // objects update (the animated copy of an idle reward presentation).
    engine::Engine::Step(kFrameSeconds);
    Timer::Tick(kFrameSeconds);
    AgileManager::Update();
    // A manager that does not exist is skipped here, as it is in the commands below.
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->Update();
    if (HeartManager::LoadedHeart) HeartManager::Update();
    if (BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance()) gift->Update();
    // The platform layer's pump: the countdowns, then the purchase step.
    WrenfoldPlugin::Update();
}

// The saves are written even when a command failed, so the report shows the state the script had
// reached by the bad line.
bool EconomySim::RunScript(const std::string& script, std::string& error) {
    const bool ran = RunLines(script, error);
    // The report shows what the store holds, so the throttled saves are written first.
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->WritePendingSave();
    if (CountDownManager* countdowns = CountDownManager::Instance()) countdowns->SaveNow();
    return ran;
}

bool EconomySim::RunLines(const std::string& script, std::string& error) {
    // Stops at the first bad line. The commands before it have already taken effect and are not
    // undone.
    for (const simkit::ScriptLine& line : simkit::ReadScript(script)) {
        std::string why;
        if (!Command(line.words, why)) {
            error = simkit::LineError(line, why);
            return false;
        }
    }
    return true;
}

// Each branch checks its arguments before it changes anything. A bad command returns false with
// the reason in error and gets no frame.
bool EconomySim::Command(const std::vector<std::string>& w, std::string& error) {
    // Reads the first word without a check, so a line passed in must hold at least one word.
    const std::string& name = w[0];
    // n counts the words after the command's name: "frames 10" has two words and passes args(1).
    auto args = [&](std::size_t n) {
        if (w.size() == n + 1) return true;
        error = "\"" + name + "\" takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
        return false;
    };
    // Call it only after args has passed, as the && chains below do, since w[i] is read without a
    // bounds check. On failure out keeps its value.
    auto number = [&](std::size_t i, int min, int& out) {
        const auto n = WholeNumber(w[i]);
        if (!n || *n < min) {
            error = "\"" + w[i] + "\" is not a whole number from " + std::to_string(min);
            return false;
        }
        out = *n;
        return true;
    };
    // Returns on its own instead of reaching the shared Frame call at the end, so "frames 60" runs
    // exactly 60 frames and "frames 0" none.
    if (name == "frames") {
        int n = 0;
        if (!args(1) || !number(1, 0, n)) return false;
        for (int i = 0; i < n; ++i) Frame();
        return true;
    }
    if (name == "advance") {
        int seconds = 0;
        if (!args(1) || !number(1, 0, seconds)) return false;
        // The clock jumps in one step and only the single closing frame follows: "advance 3600"
        // moves time by an hour without running the 216,000 frames an hour would hold.
        engine::Clock::Advance(std::chrono::seconds(seconds));
    } else if (name == "restart") {
        if (!args(0)) return false;
        // The same object boots again with the same options, so the fixture is applied again,
        // while the clock stays where the script has moved it.
        Shutdown();
        Boot();
    } else if (name == "stage") {
        int stage = 0;
        if (!args(1) || !number(1, 1, stage)) return false;
        LocalUser::Current()->SetAvailabeStage(stage);
    } else if (name == "buy") {
        if (!BuyCommand(w, error)) return false;
    } else if (name == "ad") {
        // A rewarded ad of the beginner ad gift watched to the end.
        if (!args(0)) return false;
        // Without the manager nothing happens, yet the command counts as done and gets its frame.
        // The other commands that look up a manager and only skip the call work the same way.
        if (BeginnerAdsGiftManager* ads = BeginnerAdsGiftManager::Instance()) ads->OnAdsComplete();
    } else if (name == "claim" && w.size() == 2 && w[1] == "endless") {
        // The endless chain's first step, as its window's claim button asks for it.
        if (EndlessRewardsManager* endless = EndlessRewardsManager::Instance()) endless->ClaimRewards(0, {});
    } else if (name == "claim") {
        // A "claim endless" with extra words also ends here, because the branch above takes
        // exactly two words.
        if (w.size() != 2 || w[1] != "daily") {
            error = "\"claim\" takes one argument, daily or endless";
            return false;
        }
        // The shop page's daily gift button, which shows only while the gift is open and
        // unclaimed: the claim, the page's mark, and the gift's icon playing its idle reward.
        ShopDailyGiftManager* daily = ShopDailyGiftManager::Instance();
        // A claim while the gift is closed or already taken is no error: the script goes on, just
        // as a player would find no button to press.
        if (daily && daily->IsActive() && !daily->ClaimedToday()) {
            daily->ClaimReward();
            HudManager::HudShopBoard::IsGetDailyGift = true;
            // Made at the first claim and used again by later ones until Shutdown destroys it.
            if (!m_giftIcon) m_giftIcon = engine::GameObject::Create("DailyGiftItem");
            if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->ShowByIdleAnim(m_giftIcon.get(), false);
        }
    } else if (name == "daychange") {
        // The economy's part of the login-day change: the days away reach the gift packages.
        int days = 0;
        if (!args(1) || !number(1, 0, days)) return false;
        // 0 is valid input but is not passed on, so the gift packages hear only of real absences.
        if (days > 0) {
            if (VolatileGiftManager* gift = VolatileGiftManager::Instance()) gift->SetUserLeaveDays(days);
        }
    } else if (name == "map") {
        if (!args(0)) return false;
        MapEntry();
    } else if (name == "accept") {
        // accept KIND ITEM COUNT MINUTES SOURCE: one reward record through the builder.
        int kind = 0, item = 0, count = 0, minutes = 0;
        if (!args(5) || !number(1, 0, kind) || !number(2, 0, item) || !number(3, 0, count) || !number(4, 0, minutes))
            return false;
        CommonReward reward;
        // KIND and ITEM are the numeric values of the enums, cast as they stand, so a script
        // depends on the order of the enumerators.
        reward.type = static_cast<ResType>(kind);
        reward.gameItem = static_cast<GameItem>(item);
        reward.count = count;
        reward.timeLimit = minutes;
        Accept(reward, w[5]);
    } else if (name == "use") {
        int item = 0, count = 0;
        // An item may be number 0, but at least one piece has to be used.
        if (!args(3) || !number(1, 0, item) || !number(2, 1, count)) return false;
        GameUserItemManager::UseItem(static_cast<GameItem>(item), count, w[3]);
    } else if (name == "present") {
        if (!args(0)) return false;
        if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->EndPresentation();
    } else if (name == "enter") {
        if (!args(0)) return false;
        // Refusing a second "enter" keeps one level from taking two hearts; "win" or "lose" has to
        // come in between.
        if (m_inLevel) {
            error = "\"enter\" while a level is in play";
            return false;
        }
        m_inLevel = true;
        HeartManager::EnterStageUseHeart();
    } else if (name == "win") {
        // The win's settlement: a stage into an active piggy bank, then the heart given back.
        if (!args(0) || !InLevel(name, error)) return false;
        if (PiggyBankManager* piggy = PiggyBankManager::Instance()) piggy->OnStageWin();
        HeartManager::ExitStageRecoverHeart();
        m_inLevel = false;
    } else if (name == "lose") {
        // A lost level keeps the heart it took (the use mark stays until a won level clears it).
        if (!args(0) || !InLevel(name, error)) return false;
        m_inLevel = false;
    } else {
        error = "unknown command \"" + name + (w.size() > 1 ? " " + w[1] : std::string()) + "\"";
        return false;
    }
    // The shared end of every command but "frames": one frame lets the change just made take its
    // first step before the next line is read.
    Frame();
    return true;
}

bool EconomySim::InLevel(const std::string& command, std::string& error) const {
    if (m_inLevel) return true;
    error = "\"" + command + "\" comes after \"enter\"";
    return false;
}

bool EconomySim::BuyCommand(const std::vector<std::string>& w, std::string& error) {
    const std::string what = w.size() >= 2 ? w[1] : std::string();
    // Counts all the words, "buy" and the kind included: 3 for shop ID, 4 for gift PACKAGE GIFT
    // and 2 for the kinds without arguments. The message below subtracts those two again, so a
    // wrong "buy gift" is told it takes 2 arguments.
    const std::size_t want = what == "shop" ? 3 : what == "gift" ? 4 : 2;
    // The kind is checked before the count, because an unknown kind has no count of its own and
    // would get a misleading message.
    if (what != "shop" && what != "subscription" && what != "piggy" && what != "beginner" && what != "gift" &&
        what != "battlepass") {
        error = "\"buy\" takes shop ID, subscription, piggy, beginner, battlepass or gift PACKAGE GIFT";
        return false;
    }
    if (w.size() != want) {
        error = "\"buy " + what + "\" takes " + std::to_string(want - 2) + " argument" + (want == 3 ? "" : "s");
        return false;
    }
    if (what == "shop") {
        const auto id = WholeNumber(w[2]);
        if (!id || *id < 0) {
            error = "\"" + w[2] + "\" is not a whole number from 0";
            return false;
        }
        // The shop's source goes into a global before the purchase starts, unlike the gift branch
        // below, which passes its source as an argument.
        GlobalVars::PurchaseSource = "HudShopBoard";
        ShopManager::BuyShopItem(*id);
    } else if (what == "subscription") {
        if (SubscribeManager* subscribe = SubscribeManager::Instance()) subscribe->BuySubscribe();
    } else if (what == "battlepass") {
        // The ticket window's buy button.
        if (BattlePassManager* pass = BattlePassManager::Instance()) pass->BuyTicket({});
    } else if (what == "piggy") {
        if (PiggyBankManager* piggy = PiggyBankManager::Instance()) piggy->BuyPiggyBank();
    } else if (what == "beginner") {
        // The gift window's buy button: a completed pack shows its rewards in the reward window.
        if (BeginnerMoneyGiftManager* money = BeginnerMoneyGiftManager::Instance()) {
            // The callback captures nothing and looks up the reward manager when it runs, so it
            // holds no pointer to one that a restart has dropped in the meantime. Any state but
            // Complete shows no window.
            money->ClaimRewards([](PurchaseManager::OrderState state) {
                if (state != PurchaseManager::OrderState::Complete) return;
                if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Show(UIWindowManager::WindowMode::Pop);
            });
        }
    } else {
        VolatileGiftManager* gifts = VolatileGiftManager::Instance();
        // A missing manager and an unknown gift both end in the same error. The pointer belongs to
        // the manager, so it is used at once and not kept.
        const VolatileGiftManager::GiftItem* gift = gifts ? gifts->FindGift(w[2], w[3]) : nullptr;
        if (!gift) {
            error = "no gift \"" + w[3] + "\" in a package \"" + w[2] + "\"";
            return false;
        }
        gifts->BuyGift(*gift, "VolatileGift");
    }
    return true;
}

// Valid only between Boot and Shutdown, as it reads the current user, the managers and the open
// store. It runs no frame, so the state is the one the last command left.
engine::OrderedJson EconomySim::Report() const {
    engine::OrderedJson out = engine::OrderedJson::object();
    const LocalUser* user = LocalUser::Current();
    out["coins"] = user->Coins;
    out["money"] = user->Money;
    // The items come from the saved text and not from the manager, which is why RunScript writes
    // the pending save first.
    const std::string items = DB::GetString("UserItemData");
    auto parsedItems = engine::OrderedJson::parse(items, nullptr, false);
    // Three cases: no saved text gives null, valid JSON is embedded as it is, and text that does
    // not parse appears raw as a string. The parse call above is told not to throw, so damaged
    // data still gives a report.
    out["items"] = items.empty() ? engine::OrderedJson(nullptr) : parsedItems.is_discarded() ? engine::OrderedJson(items) : parsedItems;
    engine::OrderedJson hearts = simkit::Hearts();
    engine::OrderedJson heartCountdowns = engine::OrderedJson::object();
    for (const char* key : kHeartCountdowns) heartCountdowns[key] = SecondsLeft(key);
    hearts["countdowns"] = heartCountdowns;
    out["hearts"] = hearts;
    engine::OrderedJson infinite = engine::OrderedJson::object();
    for (const char* key : kInfiniteCountdowns) infinite[key] = SecondsLeft(key);
    out["infinite"] = infinite;
    engine::OrderedJson offers = engine::OrderedJson::object();
    // An offer whose manager does not exist has no field at all, whereas a countdown that is not
    // running appears as null.
    if (const SubscribeManager* subscribe = SubscribeManager::Instance()) offers["subscription"] = subscribe->State();
    if (const PiggyBankManager* piggy = PiggyBankManager::Instance()) offers["piggyBank"] = piggy->State();
    if (const BeginnerAdsGiftManager* ads = BeginnerAdsGiftManager::Instance()) offers["beginnerAdsGift"] = ads->State();
    if (const BeginnerMoneyGiftManager* money = BeginnerMoneyGiftManager::Instance())
        offers["beginnerMoneyGift"] = money->State();
    if (const ShopDailyGiftManager* daily = ShopDailyGiftManager::Instance()) offers["dailyGift"] = daily->State();
    if (const VolatileGiftManager* gift = VolatileGiftManager::Instance()) offers["giftPackages"] = gift->State();
    offers["mapPops"] = m_mapPops;
    out["offers"] = offers;
    if (const EndlessRewardsManager* endless = EndlessRewardsManager::Instance()) out["endless"] = endless->State();

    engine::OrderedJson purchases = simkit::Purchases();
    out["purchases"] = purchases;

    engine::OrderedJson presentations = engine::OrderedJson::array();
    if (const GameRewardManager* rewards = GameRewardManager::Instance()) {
        for (const auto& p : rewards->Presentations()) {
            presentations.push_back({{"kind", static_cast<int>(p.kind)},
                                     {"coins", p.coins},
                                     {"moneys", p.moneys},
                                     {"items", p.items},
                                     {"boxId", p.boxId}});
        }
    }
    out["presentations"] = presentations;
    engine::OrderedJson boxes = engine::OrderedJson::array();
    for (const auto& box : ShopManager::ShownBoxes()) boxes.push_back({{"title", box.title}, {"tips", box.tips}});
    // Toasts share the array with the boxes but come after all of them, so the array does not show
    // which appeared first. A "toast" field instead of "title" and "tips" tells them apart.
    for (const std::string& toast : offers::Toasts()) boxes.push_back({{"toast", toast}});
    out["boxes"] = boxes;
    out["store"] = simkit::StoreContent();
    out["sdk"] = simkit::SdkLog();
    return out;
}
