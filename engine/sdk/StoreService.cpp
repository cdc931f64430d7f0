#include "engine/sdk/StoreService.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "engine/core/Guid.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "store";
constexpr int kDefaultAnswerFrames = 60;
constexpr int kDefaultSubscriptionDays = 30;
constexpr int kMaxFrames = 60 * 60 * 60;

struct StoreState {
    StoreService::InitState init = StoreService::InitState::None;
    std::filesystem::path ledgerPath;
    std::vector<StoreService::PaidOrder> ledger;
    bool waiting = false;
    // Which entry of "outcomes" the next purchase takes; read again when the settings change.
    std::size_t nextOutcome = 0;
    std::uint64_t settingsVersion = 0;
    // Bumped by Reset, so answers posted before it are dropped.
    std::uint64_t generation = 1;
};

StoreState& Current() {
    static StoreState state;
    return state;
}

void Write(std::string action) { SdkLog::Write(StoreService::kService, std::move(action)); }

int Frames(std::string_view key, int fallback) {
    const int frames = SdkSettings::ReadInt(kSection, key).value_or(fallback);
    if (frames < 0 || frames > kMaxFrames) {
        SdkSettings::ReportBadMember(kSection, key, "a frame count from 0 to 216000");
        return fallback;
    }
    return frames;
}

// Runs `task` at the pump `frames` pumps from now (at the next one for 0 or 1). Work posted
// before a Reset is dropped.
struct Delayed {
    std::uint64_t generation = 0;
    int left = 0;
    std::function<void()> task;
};

void RunDelayed(const std::shared_ptr<Delayed>& delayed) {
    if (Current().generation != delayed->generation) return;
    if (delayed->left > 1) {
        --delayed->left;
        SdkPump::Post([delayed] { RunDelayed(delayed); });
        return;
    }
    auto task = std::move(delayed->task);
    if (task) task();
}

void After(int frames, std::function<void()> task) {
    auto delayed = std::make_shared<Delayed>(Delayed{Current().generation, frames, std::move(task)});
    SdkPump::Post([delayed] { RunDelayed(delayed); });
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::UtcNow().time_since_epoch()).count();
}

[[noreturn]] void ExitNow(const std::string& where) {
    Log::Write(LogLevel::Info, "StoreService: exit point \"" + where + "\" reached; the process ends");
    ::kill(::getpid(), SIGKILL);
    std::_Exit(137);
}

bool ExitAt(std::string_view point) { return SdkSettings::ReadString(kSection, "exit").value_or("") == point; }

const char* KindName(StoreService::ProductKind kind) {
    return kind == StoreService::ProductKind::Subscription ? "subscription" : "oneOff";
}

Json LedgerJson(const std::vector<StoreService::PaidOrder>& ledger) {
    Json orders = Json::array();
    for (const auto& order : ledger) {
        orders.push_back(Json{{"orderId", order.orderId},
                              {"productId", order.productId},
                              {"kind", KindName(order.kind)},
                              {"paidAt", order.paidAt},
                              {"finishes", order.finishes}});
    }
    return Json{{"orders", orders}};
}

std::optional<std::vector<StoreService::PaidOrder>> ParseLedger(const std::string& text, std::string& why) {
    std::string error;
    auto json = ParseJson(text, &error);
    if (!json || !json->is_object() || !json->contains("orders") || !(*json)["orders"].is_array()) {
        why = json ? "no list of orders" : error;
        return std::nullopt;
    }
    std::vector<StoreService::PaidOrder> out;
    for (const Json& item : (*json)["orders"]) {
        if (!item.is_object() || !item.value("orderId", Json()).is_string() ||
            !item.value("productId", Json()).is_string() || !item.value("paidAt", Json()).is_number_integer() ||
            !item.value("finishes", Json()).is_number_integer() || !item.value("kind", Json()).is_string()) {
            why = "an order of the wrong shape";
            return std::nullopt;
        }
        StoreService::PaidOrder order;
        order.orderId = item["orderId"].get<std::string>();
        order.productId = item["productId"].get<std::string>();
        order.kind = item["kind"].get<std::string>() == "subscription" ? StoreService::ProductKind::Subscription
                                                                        : StoreService::ProductKind::OneOff;
        order.paidAt = item["paidAt"].get<std::int64_t>();
        const auto finishes = item["finishes"].get<std::int64_t>();
        order.finishes = finishes < 0 ? 0 : finishes > 1000000 ? 1000000 : static_cast<int>(finishes);
        out.push_back(std::move(order));
    }
    return out;
}

// Writes the ledger through a temporary file that is flushed to disk and renamed over the old one.
void SaveLedger() {
    StoreState& state = Current();
    if (state.ledgerPath.empty()) return;
    const std::string text = LedgerJson(state.ledger).dump(1);
    const std::filesystem::path temp = state.ledgerPath.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    if (ok) ok = ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, state.ledgerPath, ec);
    if (!ok || ec) {
        Log::Write(LogLevel::Error, "StoreService: cannot write the ledger " + state.ledgerPath.string());
        std::filesystem::remove(temp, ec);
    }
}

void LoadLedger(const std::filesystem::path& folder) {
    StoreState& state = Current();
    state.ledger.clear();
    state.ledgerPath.clear();
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    state.ledgerPath = folder / StoreService::kLedgerFile;
    if (!std::filesystem::exists(state.ledgerPath, ec)) return;
    std::ifstream in(state.ledgerPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    if (auto ledger = ParseLedger(text.str(), why)) {
        state.ledger = std::move(*ledger);
        return;
    }
    const std::filesystem::path aside = state.ledgerPath.string() + ".bad";
    std::filesystem::rename(state.ledgerPath, aside, ec);
    Log::Write(LogLevel::Error, "StoreService: the ledger " + state.ledgerPath.string() + " cannot be read (" + why +
                                    "); moved to " + aside.string() + ", a new one begins");
}

StoreService::Outcome NextOutcome() {
    StoreState& state = Current();
    if (state.settingsVersion != SdkSettings::Version()) {
        state.settingsVersion = SdkSettings::Version();
        state.nextOutcome = 0;
    }
    auto parse = [](const std::string& text, std::string_view key) -> std::optional<StoreService::Outcome> {
        if (text == "complete") return StoreService::Outcome::Complete;
        if (text == "cancel") return StoreService::Outcome::Cancel;
        if (text == "error") return StoreService::Outcome::Error;
        SdkSettings::ReportBadMember(kSection, key, "\"complete\", \"cancel\" or \"error\"");
        return std::nullopt;
    };
    if (auto queue = SdkSettings::ReadStringList(kSection, "outcomes"); queue && state.nextOutcome < queue->size()) {
        const std::string text = (*queue)[state.nextOutcome++];
        if (auto outcome = parse(text, "outcomes")) return *outcome;
    }
    if (auto text = SdkSettings::ReadString(kSection, "outcome"))
        if (auto outcome = parse(*text, "outcome")) return *outcome;
    return StoreService::Outcome::Complete;
}

void StartInit() {
    StoreState& state = Current();
    const std::string mode = SdkSettings::ReadString(kSection, "init").value_or("ready");
    if (mode == "failed") {
        state.init = StoreService::InitState::Failed;
        Write("init failed");
        return;
    }
    if (mode == "initing") {
        state.init = StoreService::InitState::Initing;
        Write("initialising");
        After(Frames("initFrames", 30), [] {
            Current().init = StoreService::InitState::Ready;
            Write("initialised");
        });
        return;
    }
    if (mode != "ready") SdkSettings::ReportBadMember(kSection, "init", "\"ready\", \"initing\" or \"failed\"");
    state.init = StoreService::InitState::Ready;
    Write("initialised");
}

}  // namespace

const char* ToString(StoreService::InitState state) {
    switch (state) {
        case StoreService::InitState::None: return "None";
        case StoreService::InitState::Initing: return "Initing";
        case StoreService::InitState::Ready: return "Ready";
        case StoreService::InitState::Failed: return "Failed";
    }
    return "None";
}

const char* ToString(StoreService::Outcome outcome) {
    switch (outcome) {
        case StoreService::Outcome::Complete: return "complete";
        case StoreService::Outcome::Cancel: return "cancel";
        case StoreService::Outcome::Error: return "error";
    }
    return "error";
}

void StoreService::Initialize(const std::filesystem::path& folder) {
    StoreState& state = Current();
    ++state.generation;
    state.waiting = false;
    LoadLedger(folder);
    StartInit();
}

StoreService::InitState StoreService::State() { return Current().init; }

void StoreService::Reinitialize() {
    if (Current().init != InitState::Failed) return;
    Write("initialise again");
    StartInit();
}

std::string StoreService::PriceText(std::string_view productId) {
    if (Current().init != InitState::Ready) return {};
    const Json& section = SdkSettings::Section(kSection);
    const auto prices = section.find("prices");
    if (prices == section.end()) return {};
    if (!prices->is_object()) {
        SdkSettings::ReportBadMember(kSection, "prices", "an object of price texts");
        return {};
    }
    const auto it = prices->find(std::string(productId));
    if (it == prices->end()) return {};
    if (!it->is_string()) {
        SdkSettings::ReportBadMember(kSection, "prices." + std::string(productId), "a text");
        return {};
    }
    return it->get<std::string>();
}

void StoreService::Purchase(std::string_view orderId, std::string_view productId, ProductKind kind,
                            std::function<void(const Answer&)> onAnswer) {
    StoreState& state = Current();
    Answer answer{std::string(orderId), std::string(productId), Outcome::Error, {}};
    Write("purchase " + answer.orderId + " " + answer.productId + " requested");
    if (state.init != InitState::Ready || state.waiting) {
        Write("purchase " + answer.orderId + " refused: " + (state.waiting ? "another purchase waits" : "not ready"));
        if (onAnswer) onAnswer(answer);
        return;
    }
    state.waiting = true;
    const Outcome outcome = NextOutcome();
    After(Frames("answerFrames", kDefaultAnswerFrames), [answer, kind, outcome, onAnswer = std::move(onAnswer)]() mutable {
        StoreState& now = Current();
        now.waiting = false;
        answer.outcome = outcome;
        if (outcome == Outcome::Complete) {
            now.ledger.push_back(PaidOrder{answer.orderId, answer.productId, kind, NowSeconds(), 0});
            SaveLedger();
            Write("purchase " + answer.orderId + " paid");
            if (ExitAt("paid")) ExitNow("paid");
            answer.receipt = "receipt-" + Guid::NewText();
        } else {
            Write("purchase " + answer.orderId + " " + (outcome == Outcome::Cancel ? "cancelled" : "failed"));
        }
        if (onAnswer) onAnswer(answer);
    });
}

bool StoreService::Waiting() { return Current().waiting; }

std::vector<StoreService::PaidOrder> StoreService::UnfinishedOrders() {
    std::vector<PaidOrder> out;
    if (Current().init != InitState::Ready) return out;
    for (const PaidOrder& order : Current().ledger) {
        if (order.finishes > 0) continue;
        Write("redeliver " + order.orderId + " " + order.productId);
        out.push_back(order);
    }
    return out;
}

void StoreService::Finish(std::string_view orderId, std::function<void(bool)> onDone) {
    StoreState& state = Current();
    const std::string id(orderId);
    auto it = std::find_if(state.ledger.begin(), state.ledger.end(), [&](const PaidOrder& o) { return o.orderId == id; });
    if (it == state.ledger.end()) {
        Write("finish " + id + " unknown");
        if (onDone) SdkPump::Post([onDone = std::move(onDone)] { onDone(false); });
        return;
    }
    if (ExitAt("finish")) ExitNow("finish");
    ++it->finishes;
    SaveLedger();
    Write("finish " + id + (it->finishes > 1 ? " again" : ""));
    if (onDone) After(1, [onDone = std::move(onDone)] { onDone(true); });
}

bool StoreService::HasActiveSubscription() {
    if (SdkSettings::ReadBool(kSection, "activeSubscription").value_or(false)) return true;
    int days = SdkSettings::ReadInt(kSection, "subscriptionDays").value_or(kDefaultSubscriptionDays);
    if (days < 0) {
        SdkSettings::ReportBadMember(kSection, "subscriptionDays", "a day count of 0 or more");
        days = kDefaultSubscriptionDays;
    }
    const std::int64_t now = NowSeconds();
    const std::int64_t period = std::int64_t(days) * 86400;
    return std::any_of(Current().ledger.begin(), Current().ledger.end(), [&](const PaidOrder& order) {
        return order.kind == ProductKind::Subscription && order.paidAt <= now && now - order.paidAt < period;
    });
}

std::vector<StoreService::PaidOrder> StoreService::Ledger() { return Current().ledger; }

void StoreService::Reset() {
    StoreState& state = Current();
    const std::uint64_t generation = state.generation + 1;
    state = StoreState{};
    state.generation = generation;
}

}  // namespace engine
