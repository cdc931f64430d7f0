#include "tools/economy_sim/EconomySim.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "app/ProgramOptions.h"
#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/GameRewardManager.h"
#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "economy/PiggyBankManager.h"
#include "economy/ShopDailyGiftManager.h"
#include "economy/SubscribeManager.h"
#include "economy/offers/VolatileGiftManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/GameSettingLoader.h"
#include "framework/settings/LocalFileFlag.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "shell/GlobalVars.h"
#include "shell/LocalUser.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr auto kFrameDuration = std::chrono::nanoseconds(16'666'667);

// The countdowns the report shows, by what they count.
const char* const kHeartCountdowns[] = {"GetHeartTime", "GetFullHeartTime"};
const char* const kInfiniteCountdowns[] = {"FreeRainbow", "FreeBomb", "FreeFly", "FreeHeartStart", ""};

std::optional<int> WholeNumber(const std::string& text) { return ParseInt(text); }

engine::OrderedJson SecondsLeft(const char* key) {
    const CountDownManager* countdowns = CountDownManager::Instance();
    if (!countdowns || !countdowns->HasCountDown(key)) return nullptr;
    const auto span = countdowns->GetCountDownTimeSpan(key);
    return std::round(double(span.count()) / 1e5) / 100.0;
}

// Every key of the store with its value, in the kind it was written.
engine::OrderedJson StoreContent() {
    engine::OrderedJson store = engine::OrderedJson::object();
    static const std::string kAbsent = "\x7f<absent>";
    for (const std::string& key : engine::PlayerPrefs::Keys()) {
        const std::string text = engine::PlayerPrefs::GetString(key, kAbsent);
        if (text != kAbsent) {
            store[key] = text;
            continue;
        }
        const int low = engine::PlayerPrefs::GetInt(key, std::numeric_limits<int>::min());
        if (low == engine::PlayerPrefs::GetInt(key, std::numeric_limits<int>::max())) store[key] = low;
        else store[key] = engine::PlayerPrefs::GetFloat(key);
    }
    return store;
}

}  // namespace

struct EconomySim::Managers {
    std::unique_ptr<SubscribeManager> subscribe;
    std::unique_ptr<GameUserItemManager> items;
    std::unique_ptr<BeginnerMoneyGiftManager> beginnerMoney;
    std::unique_ptr<BeginnerAdsGiftManager> beginnerAds;
    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<PiggyBankManager> piggy;
    std::unique_ptr<VolatileGiftManager> volatileGift;
    std::unique_ptr<ShopDailyGiftManager> dailyGift;
};

EconomySim::EconomySim(Options options) : m_options(std::move(options)) {}

EconomySim::~EconomySim() {
    if (m_booted) Shutdown();
}

std::optional<DateTime> EconomySim::ParseLocalTime(const std::string& text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto part = [&](std::size_t at, std::size_t n) { return ParseInt(text.substr(at, n)); };
    const auto y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2), mi = part(14, 2), s = part(17, 2);
    if (!y || !mo || !d || !h || !mi || !s || *y < 1 || *mo < 1 || *mo > 12 || *d < 1 || *d > DaysInMonth(*y, *mo) ||
        *h > 23 || *mi > 59 || *s > 59 || *h < 0 || *mi < 0 || *s < 0)
        return std::nullopt;
    return DateTime::FromParts(*y, *mo, *d, *h, *mi, *s);
}

void EconomySim::Boot() {
    // Every clock reads the given local time; the tool's time zone is UTC so local and UTC agree.
    engine::Clock::SetLocalOffset(std::chrono::seconds(0));
    const DateTime now = m_options.now ? *m_options.now : DateTime::FromTimePoint(std::chrono::system_clock::now());
    engine::Clock::SetUtc(std::chrono::system_clock::time_point(
        std::chrono::seconds((now.Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond)));

    const std::filesystem::path dir(m_options.dataDir);
    engine::PlayerPrefs::Open(dir / hollowtop::kStoreFileName);
    std::string settings = m_options.sdkSettings;
    std::error_code ec;
    if (settings.empty() && std::filesystem::exists(dir / "settings.json", ec)) settings = (dir / "settings.json").string();
    if (!settings.empty()) engine::SdkSettings::LoadFile(settings);
    else engine::SdkSettings::Reset();
    if (m_options.flags.empty()) CloudFlag::Install(std::make_unique<LocalFileFlag>());
    else CloudFlag::Install(std::make_unique<LocalFileFlag>(m_options.flags));

    App::UseDevelopOption(m_options.develop);
    WrenfoldPlugin::DevelopMode = App::DevelopMode();
    // The platform layer's start: the catalogue, the countdowns, the purchase facade and its state.
    WrenfoldPlugin::InitPlugins({});
    // The game's records, then the economy's managers in the start's order.
    GameSettingLoader::LoadSettingData();
    MakeManagers();
    m_booted = true;
}

void EconomySim::MakeManagers() {
    m_managers = std::make_unique<Managers>();
    Managers& m = *m_managers;
    m.subscribe = std::make_unique<SubscribeManager>();
    m.items = std::make_unique<GameUserItemManager>();
    m.beginnerMoney = std::make_unique<BeginnerMoneyGiftManager>();
    m.beginnerAds = std::make_unique<BeginnerAdsGiftManager>();
    LocalUser::Current()->LoadUserDatas();
    m.rewards = std::make_unique<GameRewardManager>();
    m.piggy = std::make_unique<PiggyBankManager>();
    if (!VolatileGiftManager::Instance()) m.volatileGift = std::make_unique<VolatileGiftManager>();
    m.dailyGift = std::make_unique<ShopDailyGiftManager>();
    HeartManager::LoadHeart();
    if (PurchaseManager* purchase = WrenfoldPlugin::Purchase()) purchase->SetManagersReady();
}

void EconomySim::DropManagers() {
    if (!m_managers) return;
    Managers& m = *m_managers;
    m.dailyGift.reset();
    m.volatileGift.reset();
    m.piggy.reset();
    m.rewards.reset();
    m.beginnerAds.reset();
    m.beginnerMoney.reset();
    m.items.reset();
    m.subscribe.reset();
    m_managers.reset();
}

void EconomySim::Shutdown() {
    if (!m_booted) return;
    // As at quit: pending saves are written and the log is checkpointed.
    if (CountDownManager* countdowns = CountDownManager::Instance()) countdowns->OnQuit();
    engine::PlayerPrefs::Checkpoint();
    DropManagers();
    WrenfoldPlugin::Reset();
    ShopManager::ClearShownBoxes();
    LocalUser::ResetForTests();
    HeartManager::LoadedHeart = false;
    GlobalVars::Reset();
    engine::StoreService::Reset();
    engine::SdkPump::Reset();
    engine::PlayerPrefs::Close();
    m_booted = false;
}

void EconomySim::Frame() {
    ++m_frame;
    if (m_options.killAtFrame && m_frame == *m_options.killAtFrame) ::kill(::getpid(), SIGKILL);
    engine::Time::BeginFrame(kFrameSeconds);
    engine::Clock::Advance(kFrameDuration);
    // The SDK stand-ins answer at the start of a frame, as the engine's frame hook runs them.
    engine::SdkPump::Run();
    Timer::Tick(kFrameSeconds);
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->Update();
    if (HeartManager::LoadedHeart) HeartManager::Update();
    if (BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance()) gift->Update();
    // The platform layer's pump: the countdowns, then the purchase step.
    WrenfoldPlugin::Update();
}

bool EconomySim::RunScript(const std::string& script, std::string& error) {
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        if (words.empty()) continue;
        std::string why;
        if (!Command(words, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool EconomySim::Command(const std::vector<std::string>& w, std::string& error) {
    const std::string& name = w[0];
    auto args = [&](std::size_t n) {
        if (w.size() == n + 1) return true;
        error = "\"" + name + "\" takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
        return false;
    };
    auto number = [&](std::size_t i, int min, int& out) {
        const auto n = WholeNumber(w[i]);
        if (!n || *n < min) {
            error = "\"" + w[i] + "\" is not a whole number from " + std::to_string(min);
            return false;
        }
        out = *n;
        return true;
    };
    if (name == "frames") {
        int n = 0;
        if (!args(1) || !number(1, 0, n)) return false;
        for (int i = 0; i < n; ++i) Frame();
        return true;
    }
    if (name == "advance") {
        int seconds = 0;
        if (!args(1) || !number(1, 0, seconds)) return false;
        engine::Clock::Advance(std::chrono::seconds(seconds));
    } else if (name == "restart") {
        if (!args(0)) return false;
        Shutdown();
        Boot();
    } else if (name == "stage") {
        int stage = 0;
        if (!args(1) || !number(1, 1, stage)) return false;
        LocalUser::Current()->SetAvailabeStage(stage);
    } else if (name == "buy" && w.size() >= 2 && w[1] == "shop") {
        int id = 0;
        if (!args(2) || !number(2, 0, id)) return false;
        GlobalVars::PurchaseSource = "HudShopBoard";
        ShopManager::BuyShopItem(id);
    } else if (name == "enter") {
        if (!args(0)) return false;
        HeartManager::EnterStageUseHeart();
    } else if (name == "win") {
        if (!args(0)) return false;
        HeartManager::ExitStageRecoverHeart();
    } else if (name == "lose") {
        if (!args(0)) return false;
    } else {
        error = "unknown command \"" + name + (w.size() > 1 ? " " + w[1] : std::string()) + "\"";
        return false;
    }
    Frame();
    return true;
}

engine::OrderedJson EconomySim::Report() const {
    engine::OrderedJson out = engine::OrderedJson::object();
    const LocalUser* user = LocalUser::Current();
    out["coins"] = user->Coins;
    out["money"] = user->Money;
    const std::string items = DB::GetString("UserItemData");
    auto parsedItems = engine::OrderedJson::parse(items, nullptr, false);
    out["items"] = items.empty() ? engine::OrderedJson(nullptr) : parsedItems.is_discarded() ? engine::OrderedJson(items) : parsedItems;
    engine::OrderedJson hearts = engine::OrderedJson::object();
    hearts["count"] = HeartManager::GetHeartCount();
    hearts["max"] = HeartManager::MaxHeartCount;
    engine::OrderedJson heartCountdowns = engine::OrderedJson::object();
    for (const char* key : kHeartCountdowns) heartCountdowns[key] = SecondsLeft(key);
    hearts["countdowns"] = heartCountdowns;
    out["hearts"] = hearts;
    engine::OrderedJson infinite = engine::OrderedJson::object();
    for (const char* key : kInfiniteCountdowns) infinite[key] = SecondsLeft(key);
    out["infinite"] = infinite;
    out["offers"] = engine::OrderedJson::object();

    engine::OrderedJson purchases = engine::OrderedJson::object();
    const PurchaseManager* manager = WrenfoldPlugin::Purchase();
    purchases["totalPurchase"] = PurchaseManager::TotalPurchase();
    purchases["totalPayByConfigPrice"] = manager ? manager->TotalPayByConfigPrice() : 0.0f;
    purchases["purchaseCount"] = PurchaseManager::PurchaseCount();
    purchases["lastPurchaseItem"] = manager ? manager->LastPurchaseItem() : std::string();
    engine::OrderedJson pending = engine::OrderedJson::array();
    engine::OrderedJson granted = engine::OrderedJson::array();
    for (const std::string& id : PurchaseManager::JournalOrderIds()) {
        if (PurchaseManager::HasPendingRecord(id)) pending.push_back(id);
        if (PurchaseManager::HasGrantedMark(id)) granted.push_back(id);
    }
    purchases["pending"] = pending;
    purchases["granted"] = granted;
    engine::OrderedJson ledger = engine::OrderedJson::array();
    for (const auto& order : engine::StoreService::Ledger()) {
        ledger.push_back({{"orderId", order.orderId}, {"productId", order.productId}, {"finishes", order.finishes}});
    }
    purchases["ledger"] = ledger;
    out["purchases"] = purchases;

    out["presentations"] = engine::OrderedJson::array();
    engine::OrderedJson boxes = engine::OrderedJson::array();
    for (const auto& box : ShopManager::ShownBoxes()) boxes.push_back({{"title", box.title}, {"tips", box.tips}});
    out["boxes"] = boxes;
    out["store"] = StoreContent();
    engine::OrderedJson sdk = engine::OrderedJson::array();
    for (const auto& entry : engine::SdkLog::Entries()) sdk.push_back(entry.service + ": " + entry.action);
    out["sdk"] = sdk;
    return out;
}
