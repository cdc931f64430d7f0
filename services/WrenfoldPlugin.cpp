#include "services/WrenfoldPlugin.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/sdk/CrashReports.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/LocalFileFlag.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/SocialNetwork.h"
#include "services/AdsAdapter.h"
#include "services/AdsPlaySetting.h"
#include "services/Analytics.h"
#include "services/ApplovinAdapter.h"
#include "services/RemoteFlags.h"
#include "services/IpDetector.h"
#include "services/WrenfoldPluginSetting.h"

namespace {

std::unique_ptr<CountDownManager>& CountDowns() {
    static std::unique_ptr<CountDownManager> manager;
    return manager;
}

// Loads one catalogue record; a missing or broken asset leaves the record absent, so every
// purchase of the run fails with its error box instead of the start failing.
template <class T>
void LoadCatalogueRecord() {
    try {
        T::SetInstance(WFSetting::RuntimeLoad<T>());
    } catch (const std::exception& e) {
        GameDebug::LogError(WrenfoldPlugin::TAG, std::string(T::kClassName) + " cannot be loaded: " + e.what());
        T::SetInstance(nullptr);
    }
}

// The store purchase service the economy registered; empty until then.
WrenfoldPlugin::PurchaseService& Purchases() {
    static WrenfoldPlugin::PurchaseService service;
    return service;
}

std::unique_ptr<IpDetector>& IpObject() {
    static std::unique_ptr<IpDetector> ip;
    return ip;
}

std::string DateText(const DateTime& date) { return date.ToString().substr(0, 10); }

// "yyyy-MM-dd" only; anything else is not a date.
std::optional<DateTime> ParseDateText(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = ParseInt(text.substr(0, 4));
    const auto month = ParseInt(text.substr(5, 2));
    const auto day = ParseInt(text.substr(8, 2));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    const DateTime date = DateTime::FromParts(*year, *month, *day);
    if (DateText(date) != text) return std::nullopt;
    return date;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        const auto nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

void PluginDebug::Log(std::string_view tag, std::string_view message) {
    if (!WrenfoldPlugin::DevelopMode) return;
    engine::Log::Write(engine::LogLevel::Info, "<WrenfoldApp><" + std::string(tag) + ">---[" +
                                                   FormatFloat(engine::Time::time()) + "]---" + std::string(message));
}

void PluginDebug::LogError(std::string_view tag, std::string_view message) {
    engine::Log::Write(engine::LogLevel::Error, "<WrenfoldApp><" + std::string(tag) + ">---[" +
                                                    FormatFloat(engine::Time::time()) + "]---" + std::string(message));
}

namespace {
std::unique_ptr<AdsAdapter>& AdsSlot() {
    static std::unique_ptr<AdsAdapter> slot;
    return slot;
}
// Whether the adapter in the slot has its live setting (made by InitAdsAdapter).
bool& AdsMade() {
    static bool made = false;
    return made;
}
}  // namespace

AdsAdapter& WrenfoldPlugin::Ads() {
    std::unique_ptr<AdsAdapter>& slot = AdsSlot();
    if (!slot) slot = std::make_unique<ApplovinAdapter>();
    return *slot;
}

void WrenfoldPlugin::InitAdsAdapter() {
    std::unique_ptr<AdsAdapter>& slot = AdsSlot();
    if (!slot) slot = std::make_unique<ApplovinAdapter>();
    std::unique_ptr<AdsPlaySetting> setting = AdsPlaySetting::RuntimeLoad();
    slot->Setting = std::move(*setting);
    slot->Setting.AdsPlatform = AdParameters{"", WrenfoldPluginSetting::GetApplovinMaxKey()};
    slot->Setting.adInsertId = WrenfoldPluginSetting::GetInsertId();
    slot->Setting.adVideoId = WrenfoldPluginSetting::GetVideoId();
    AdsMade() = true;
    PluginDebug::Log(TAG, std::string("Create Ads Adapter:") + slot->ClassName() + " insert unit id = " +
                              slot->Setting.adInsertId + "  video unit id = " + slot->Setting.adVideoId);
}

void WrenfoldPlugin::ResetAds() {
    AdsSlot().reset();
    AdsMade() = false;
    AdsPlaySetting::ResetRun();
    AdsAdapter::ResetTimerActions();
    engine::AdMediation::Reset();
}

void WrenfoldPlugin::SetLevel(int level) {
    if (level != s_level) AdsPlaySetting::RefreshPerStage();
    s_level = level;
}

bool WrenfoldPlugin::IsEarlyPurchaseUser() {
    return Purchases().isEarlyPurchaseUser && Purchases().isEarlyPurchaseUser();
}

int WrenfoldPlugin::PurchaseCount() { return Purchases().purchaseCount ? Purchases().purchaseCount() : 0; }

void WrenfoldPlugin::RegisterPurchaseService(const PurchaseService& service) { Purchases() = service; }

PurchaseManager* WrenfoldPlugin::Purchase() { return Purchases().instance ? Purchases().instance() : nullptr; }

IpDetector& WrenfoldPlugin::Ip() {
    auto& ip = IpObject();
    if (!ip) ip = std::make_unique<IpDetector>();
    return *ip;
}

int WrenfoldPlugin::GetLT(int playMinutes) { return App::GetLT(playMinutes); }

void WrenfoldPlugin::InitLoginDays(const DateTime& now) {
    const DateTime today = now.Date();
    const int todayDay = today.DayOfYear();
    const int storedDay = DB::GetInt(kLastLoginDayKey, todayDay);
    // The gap is the true calendar gap, from the full date kept beside the day of the year; a
    // player without a usable date gets the day-of-the-year rule once.
    std::optional<DateTime> last;
    if (DB::HasKey(kLastLoginDateKey)) {
        const std::string text = DB::GetString(kLastLoginDateKey);
        last = ParseDateText(text);
        if (!last) GameDebug::LogError(TAG, "stored \"" + std::string(kLastLoginDateKey) + "\" \"" + text + "\" is not a date");
    }
    if (last) {
        const std::int64_t days = (today.Ticks - last->Ticks) / DateTime::TicksPerDay;
        // A clock set back counts as the same day.
        LoginSpace = days <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(days, INT_MAX));
    } else {
        LoginSpace = (((todayDay - storedDay) % 365) + 365) % 365;
    }
    LastLoginDay = todayDay;
    DB::SetInt(kLastLoginDayKey, todayDay);
    DB::SetString(kLastLoginDateKey, DateText(today));
}

void WrenfoldPlugin::InitPlugins(std::function<void()> onComplete) {
    PluginDebug::Log(TAG, "Start InitSDK");
    s_onComplete = std::move(onComplete);
    // The remote flags: the mirror of the remote configuration. A local flag file installed
    // before the start (the simulation tools' --flags) stays in force. The source is in place
    // before the first record is read, so a record override mirrored by an earlier run (the
    // platform's ids among them) is in force from this start; an upgrade start clears the
    // mirror first, so its records read the built-in texts until its own fetch is mirrored.
    if (!dynamic_cast<LocalFileFlag*>(CloudFlag::Provider())) CloudFlag::Load<FireBaseFlag>();
    if (App::installState == App::InstallState::Upgrade) CloudFlag::ClearCache();
    // The platform's ids, the ad setting, the store's catalogue and price ratios.
    WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
    WrenfoldPluginSetting::Setting();
    LoadCatalogueRecord<AdsPlaySetting>();
    LoadCatalogueRecord<PurchaseSetting>();
    if (PurchaseSetting* catalogue = PurchaseSetting::Instance())
        catalogue->SetPackageName(WrenfoldPluginSetting::GetPackageName());
    LoadCatalogueRecord<CurrencyPriceConfig>();
    const DateTime now = App::LocalNow();
    // Register time: the kernel writes "RegDay" first, so it is normally only read here.
    std::optional<std::int64_t> ticks;
    if (DB::HasKey(kRegDayKey)) {
        const std::string text = DB::GetString(kRegDayKey);
        ticks = ParseLong(text);
        if (!ticks || *ticks < 0 || *ticks > DateTime::MaxTicks) {
            GameDebug::LogError(TAG, "stored \"RegDay\" \"" + text + "\" is not a date; read as now");
            ticks.reset();
        }
    }
    if (ticks) {
        RegisterTime = DateTime::FromTicks(*ticks);
    } else {
        RegisterTime = now;
        DB::SetString(kRegDayKey, std::to_string(now.Ticks));
    }
    InitLoginDays(now);
    const double days = double(now.Ticks - RegisterTime.Ticks) / double(DateTime::TicksPerDay);
    const double minutes = days * 24.0 * 60.0;
    PlayMinutes = minutes >= double(INT_MAX) ? INT_MAX : minutes <= double(INT_MIN) ? INT_MIN : static_cast<int>(minutes);
    LT = GetLT(PlayMinutes);
    GameDebug::Log(TAG, "LoginSpace = " + std::to_string(LoginSpace));
    if (LoginSpace != 0) DB::DeleteKey(kEveryDayFlagKey);
    // The countdowns.
    if (!CountDownManager::Instance()) CountDowns() = std::make_unique<CountDownManager>();
    if (CountDownManager::Instance()) CountDownManager::Instance()->Load();
    // The IP lookup does nothing until asked.
    Ip();
    // The layer's own A/B bucket, drawn once per device.
    if (DB::HasKey(kABUserKey)) {
        ABUser = DB::GetInt(kABUserKey, 0);
        if (ABUser != 0 && ABUser != 1) {
            GameDebug::LogError(TAG, "stored \"ABUser\" " + std::to_string(ABUser) + " is not 0 or 1; read as 0");
            ABUser = 0;
        }
    } else {
        ABUser = engine::Random::Range(0, 2);
        DB::SetInt(kABUserKey, ABUser);
    }
    // The analytics and attribution wrappers.
    GA::Create();
    FireBaseDimension::Create();
    AF::Create();
    WFAdjust::Create();
    // The crash reporter: fatal faults are written for the next start to file, error lines are
    // filed as non-fatal reports, and the device id is its user id (never written out).
    PluginDebug::Log(TAG, "Start CrashReports");
    engine::CrashReports::Options crash;
    crash.debug = DevelopMode;
    crash.appId = WrenfoldPluginSetting::GetBuglyId();
    crash.userId = GetDeviceId();
    engine::CrashReports::Start(crash);
    // The store purchase facade, with the features' grants.
    if (Purchases().create) Purchases().create();
    if (!AdsMade()) InitAdsAdapter();
    // The market services: the social network, both attribution services, event analytics.
    PluginDebug::Log(TAG, "Init social network");
    if (engine::SocialNetwork::IsInitialized()) {
        engine::SocialNetwork::ActivateApp();
    } else {
        engine::SocialNetwork::Initialize(WrenfoldPluginSetting::GetFacebookId(), WrenfoldPluginSetting::GetFacebookToken(),
                                          [] { engine::SocialNetwork::ActivateApp(); });
    }
    AF::Init();
    AF::SetActive(true);
    WFAdjust::Init();
    WFAdjust::SetActive(true);
    FireBaseDimension::Init(nullptr);
    // The completion (the game's initialises the ads adapter and the mediation service).
    if (s_onComplete) {
        auto done = std::move(s_onComplete);
        s_onComplete = nullptr;
        SafeCall::NoExceptionCall(done);
    }
    // The store's state: the totals, and the store itself, whose ledger lies beside the
    // preference store.
    const std::filesystem::path prefs = engine::PlayerPrefs::Path();
    if (Purchases().load) Purchases().load(prefs.empty() ? std::string() : prefs.parent_path().string());
}

void WrenfoldPlugin::InitAds() { Ads().Init(); }

void WrenfoldPlugin::Update() {
    if (CountDownManager::Instance()) CountDownManager::Instance()->Update();
    CloudFlag::Update(999);
    GA::Update();
    FireBaseDimension::Update();
    AF::Update();
    WFAdjust::Update();
    if (IpObject()) IpObject()->Update();
    if (Purchases().update) Purchases().update();
    if (AdsSlot()) AdsAdapter::Update();
    if (!s_pending) return;
    if (!m_aliveHost) {
        PluginDebug::Log(TAG, "set a persistent host with WrenfoldPlugin.SetDonotDestoryHost before starting routines");
        return;
    }
    auto routines = std::move(s_routines);
    s_routines.clear();
    for (auto& routine : routines) m_aliveHost->StartCoroutine(std::move(routine));
    s_pending = false;
}

void WrenfoldPlugin::SetDonotDestoryHost(engine::Component* host) { m_aliveHost = host; }

void WrenfoldPlugin::StartRoutineWork(engine::Routine routine) {
    s_routines.push_back(std::move(routine));
    s_pending = true;
}

bool WrenfoldPlugin::StartPerDayLogic(std::string_view flag) {
    // A flag holding a newline would split the stored list into other names.
    if (flag.find('\n') != std::string_view::npos) {
        GameDebug::LogError(TAG, "a per-day flag holds a newline; refused");
        return false;
    }
    std::vector<std::string> flags = SplitLines(DB::GetString(kEveryDayFlagKey));
    if (LastLoginDay != App::LocalNow().DayOfYear()) return false;
    if (std::find(flags.begin(), flags.end(), flag) != flags.end()) return false;
    flags.emplace_back(flag);
    std::string text;
    for (std::size_t i = 0; i < flags.size(); ++i) text += (i ? "\n" : "") + flags[i];
    DB::SetString(kEveryDayFlagKey, text);
    return true;
}

void WrenfoldPlugin::Reset() {
    DevelopMode = false;
    ABUser = 0;
    RegisterTime = {};
    PlayMinutes = 0;
    LT = 1;
    LastLoginDay = 0;
    LoginSpace = 0;
    m_aliveHost = nullptr;
    s_routines.clear();
    s_pending = false;
    s_onComplete = nullptr;
    s_level = 0;
    CountDowns().reset();
    IpObject().reset();
    ResetAds();
    GA::Reset();
    FireBaseDimension::Reset();
    AF::Reset();
    WFAdjust::Reset();
    if (Purchases().reset) Purchases().reset();
}

std::string WrenfoldPlugin::GetDeviceId() {
    const std::string stored = DB::GetString(kDeviceIdKey);
    const bool wellFormed = stored.size() == 32 && std::all_of(stored.begin(), stored.end(), [](char c) {
                                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                            });
    if (wellFormed) return stored;
    // The bad value itself is not logged: it may be an identifier.
    if (!stored.empty()) PluginDebug::LogError(TAG, std::string("stored \"") + kDeviceIdKey + "\" is not a device id; a new one is made");
    std::random_device device;
    std::string id;
    id.reserve(32);
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        std::uint32_t word = device();
        for (int j = 0; j < 8; ++j, word >>= 4) id.push_back(kHex[word & 0xF]);
    }
    DB::SetString(kDeviceIdKey, id);
    return id;
}
