/*
 * Takes an in-app purchase from request to granted goods and keeps enough on disk to resume it
 * after a stop half way. A request writes a pending record, asks the store for payment, then
 * grants the goods, updates the totals and swaps the record for a granted mark in one write batch;
 * only after that batch commits is the store told to finish the order. At start, Settle compares
 * the store's unfinished orders with records and marks to choose between finishing, granting and
 * leaving alone. It waits for Load, SetManagersReady and a ready store, with Update checking all
 * three. Live purchases and recovery share one table of grant functions keyed by kind, so kinds
 * must be registered before settlement.
 */
#include "economy/purchase/PurchaseManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "economy/GameRewardManager.h"
#include "economy/GameUserItemManager.h"
#include "engine/core/Guid.h"
#include "engine/json/Json.h"
#include "engine/sdk/StoreService.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"
#include "services/AdsAdapter.h"
#include "services/Analytics.h"
#include "services/IpDetector.h"
#include "services/WrenfoldPlugin.h"

namespace {

constexpr const char* kTag = PurchaseManager::TAG;

// The journal: the ids of orders with a pending record or a granted mark, one per line, and per
// order its record and its mark.
constexpr const char* kJournalKey = "PurchaseJournal";
constexpr const char* kPendingPrefix = "PurchasePending";
constexpr const char* kGrantedPrefix = "PurchaseGranted";

// The totals' keys (the engine's store, written by this layer alone; the player's profile reads
// the running total too).
constexpr const char* kTotalPurchaseKey = "TotalPurchase";
constexpr const char* kTotalPayByConfigPriceKey = "TotalPayByConfigPrice";
constexpr const char* kPurchaseCountKey = "PurchaseCount";
constexpr const char* kLastPurchaseItemKey = "LastPurchaseItem";
constexpr const char* kLastPurchaseTimeKey = "LastPurchaseTime";
constexpr const char* kFirstPurchaseTimeKey = "FirstPurchaseTime";
constexpr const char* kPurchasedOrdersKey = "PurchasedOrders";

// The table is a function-local static, so it is built on first use, even by a registration during
// static initialization, and it does not depend on a PurchaseManager being alive. std::less<> lets
// find take a string_view without building a string.
std::map<std::string, PurchaseManager::GrantFunction, std::less<>>& Grants() {
    static std::map<std::string, PurchaseManager::GrantFunction, std::less<>> grants;
    return grants;
}

// The id follows the prefix directly: order "ab12" has its record under "PurchasePendingab12" and
// its mark under "PurchaseGrantedab12".
std::string PendingKey(std::string_view id) { return kPendingPrefix + std::string(id); }
std::string GrantedKey(std::string_view id) { return kGrantedPrefix + std::string(id); }

// Empty lines and repeated ids are skipped and the first position is kept: "a\n\nb\na" reads as a,
// b.
std::vector<std::string> ReadJournal() {
    std::vector<std::string> ids;
    const std::string text = DB::GetString(kJournalKey);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::string id = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        // The last line has no newline after it. Without this break, npos + 1 would wrap to 0 and
        // the scan would begin again.
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return ids;
}

// The newline goes only between ids, so an id must not contain one. An empty list removes the key
// instead of storing an empty text.
void WriteJournal(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : "\n") + id;
    if (text.empty()) DB::DeleteKey(kJournalKey);
    else DB::SetString(kJournalKey, text);
}

// Adding a listed id changes nothing, so CommitCompleted can add an order that StartRequest has
// already listed.
void JournalAdd(const std::string& id) {
    std::vector<std::string> ids = ReadJournal();
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
    ids.push_back(id);
    WriteJournal(ids);
}

// Drops the order from the journal with its record and mark.
void JournalDrop(const std::string& id) {
    // The callers open a batch around this, so that the list entry, the record and the mark go
    // together.
    std::vector<std::string> ids = ReadJournal();
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    WriteJournal(ids);
    DB::DeleteKey(PendingKey(id));
    DB::DeleteKey(GrantedKey(id));
}

// state and granted are not stored: Settle sets the state of a recovered order itself, and the
// mark tells whether the order was granted. The key names must stay in step with ParseRecord,
// which refuses a record lacking a key it reads with at().
engine::Json RecordJson(const PurchaseManager::PurchaseOrder& order) {
    engine::Json gives = engine::Json::array();
    for (const CommonReward& reward : order.gives) gives.push_back(reward);
    const PurchaseManager::GrantValues& v = order.values;
    return engine::Json{{"orderId", order.orderId},
                        {"title", order.title},
                        {"purchaseId", order.purchaseId},
                        {"price", order.price},
                        {"type", static_cast<int>(order.type)},
                        {"purchaseSource", order.purchaseSource},
                        {"kind", order.kind},
                        {"gives", gives},
                        {"shopItemId", v.shopItemId},
                        {"shopOrder", v.shopOrder},
                        {"isDouble", v.isDouble},
                        {"piggyAmount", v.piggyAmount},
                        {"piggyLevel", v.piggyLevel},
                        {"giftIndex", v.giftIndex},
                        {"giftId", v.giftId},
                        {"giftSource", v.giftSource},
                        {"endlessEndTicks", v.endlessEndTicks},
                        {"endlessGroup", v.endlessGroup},
                        {"endlessIndex", v.endlessIndex},
                        {"battlePassId", v.battlePassId}};
}

// The order of a stored record; none (with the reason) for a text that does not parse.
std::optional<PurchaseManager::PurchaseOrder> ParseRecord(const std::string& text, std::string& why) {
    auto json = engine::ParseJson(text, &why);
    if (!json || !json->is_object()) {
        // The parser gives no reason for valid JSON of the wrong shape, such as an array, so one
        // is supplied here.
        if (json) why = "not an object";
        return std::nullopt;
    }
    // at() throws on a missing key and get() on a wrong type. Either ends in the catch, so a
    // half-filled order is never returned.
    try {
        PurchaseManager::PurchaseOrder order;
        const engine::Json& j = *json;
        order.orderId = j.at("orderId").get<std::string>();
        order.title = j.at("title").get<std::string>();
        order.purchaseId = j.at("purchaseId").get<std::string>();
        order.price = j.at("price").get<float>();
        const int type = j.at("type").get<int>();
        // Checked before the cast, as a stored 2 would otherwise become an OrderType without a
        // name. It is refused with the reason "type 2".
        if (type != 0 && type != 1) throw std::runtime_error("type " + std::to_string(type));
        order.type = static_cast<PurchaseManager::OrderType>(type);
        order.purchaseSource = j.at("purchaseSource").get<std::string>();
        order.kind = j.at("kind").get<std::string>();
        for (const engine::Json& reward : j.at("gives")) order.gives.push_back(reward.get<CommonReward>());
        PurchaseManager::GrantValues& v = order.values;
        v.shopItemId = j.at("shopItemId").get<int>();
        v.shopOrder = j.at("shopOrder").get<int>();
        v.isDouble = j.at("isDouble").get<bool>();
        v.piggyAmount = j.at("piggyAmount").get<std::int64_t>();
        v.piggyLevel = j.at("piggyLevel").get<int>();
        v.giftIndex = j.at("giftIndex").get<int>();
        v.giftId = j.at("giftId").get<std::string>();
        v.giftSource = j.at("giftSource").get<std::string>();
        // Records written before the endless fields existed read them as absent.
        v.endlessEndTicks = j.value("endlessEndTicks", std::int64_t{0});
        // value() falls back only when the key is missing. A text where a number belongs still
        // throws and refuses the whole record.
        v.endlessGroup = j.value("endlessGroup", 0);
        v.endlessIndex = j.value("endlessIndex", -1);
        // Records written before the pass carried its period have none: 0.
        v.battlePassId = j.value("battlePassId", 0);
        return order;
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

// The switch has no default, so a compiler can warn when InitState gains a value. None and
// unlisted values both come out as None, which StartRequest treats as not ready.
PurchaseManager::PurchaseApiState ApiStateOf(engine::StoreService::InitState state) {
    switch (state) {
        case engine::StoreService::InitState::Initing: return PurchaseManager::PurchaseApiState::Initing;
        case engine::StoreService::InitState::Ready: return PurchaseManager::PurchaseApiState::InitSuccess;
        case engine::StoreService::InitState::Failed: return PurchaseManager::PurchaseApiState::InitFailue;
        case engine::StoreService::InitState::None: break;
    }
    return PurchaseManager::PurchaseApiState::None;
}

// Stored tick dates outside the date range read as "never".
DateTime ReadTicks(const char* key) {
    const std::string text = engine::PlayerPrefs::GetString(key);
    // Empty text means no date was stored, which is normal before the first purchase, so it is not
    // logged.
    if (text.empty()) return DateTime{};
    const auto ticks = ParseLong(text);
    if (!ticks || *ticks < 0 || *ticks > DateTime::MaxTicks) {
        GameDebug::LogError(kTag, "stored \"" + std::string(key) + "\" \"" + text + "\" is not a date; read as none");
        return DateTime{};
    }
    return DateTime::FromTicks(*ticks);
}

// Keeps the old total when the addition overflows or b is not a number: 3e38 + 1e38 exceeds the
// float range, so 3e38 is returned. This relies on a being finite, which ReadTotals and
// SetTotalPurchase ensure.
float FiniteSum(float a, float b) {
    const float sum = a + b;
    return std::isfinite(sum) ? sum : a;
}

}  // namespace

const char* EnumName(PurchaseManager::OrderState state) {
    switch (state) {
        case PurchaseManager::OrderState::None: return "None";
        case PurchaseManager::OrderState::Waiting: return "Waiting";
        case PurchaseManager::OrderState::Complete: return "Complete";
        case PurchaseManager::OrderState::Cancel: return "Cancel";
        case PurchaseManager::OrderState::Error: return "Error";
    }
    return "None";
}

// StartRequest puts these names into its analytics event, as in "IAP_Plugin:Buy:Initing", so
// changing a text here changes the event name.
const char* EnumName(PurchaseManager::PurchaseApiState state) {
    switch (state) {
        case PurchaseManager::PurchaseApiState::None: return "None";
        case PurchaseManager::PurchaseApiState::Initing: return "Initing";
        case PurchaseManager::PurchaseApiState::InitSuccess: return "InitSuccess";
        case PurchaseManager::PurchaseApiState::InitFailue: return "InitFailue";
    }
    return "None";
}

// ---- requests ----

struct PurchaseManager::PurchasePrepare::Request {
    // The PurchasePrepare and the store's answer callback share the request, so the order lives
    // until the answer even if the PurchasePrepare is gone by then.
    PurchaseOrder order;
    CompleteCallback callback;
    // Set for an order the catalogue could not build: it ends with Error at Start.
    std::string refused;
    // Nothing sets this back to false: a request runs once, and another try after an error needs a
    // new Buy.
    bool started = false;
};

// Set the callback before Start, because a refused order or a store that is not ready calls it
// inside Start. A second call replaces the first callback.
PurchaseManager::PurchasePrepare& PurchaseManager::PurchasePrepare::OnComplete(CompleteCallback callback) {
    if (m_request) m_request->callback = std::move(callback);
    return *this;
}

// Creates the request if there is none, so the reference is valid even on an empty
// PurchasePrepare. Fill the order in before Start: the pending record is a snapshot taken there,
// and later changes do not reach it.
PurchaseManager::PurchaseOrder& PurchaseManager::PurchasePrepare::Order() {
    if (!m_request) m_request = std::make_shared<Request>();
    return m_request->order;
}

void PurchaseManager::PurchasePrepare::Start() {
    if (!m_request) return;
    if (m_request->started) {
        GameDebug::LogError(kTag, "a purchase request was started twice; the second start is ignored");
        return;
    }
    // Set before any callback can run, so a callback that calls Start again meets the check above.
    m_request->started = true;
    PurchaseManager* manager = PurchaseManager::Instance();
    if (!manager || !m_request->refused.empty()) {
        GameDebug::LogError(kTag, m_request->refused.empty() ? "no purchase manager; the order fails"
                                                             : m_request->refused);
        // Ends here with no record written and the store not asked, so there is nothing to clean
        // up.
        m_request->order.state = OrderState::Error;
        if (m_request->callback) m_request->callback(m_request->order);
        return;
    }
    manager->StartRequest(m_request);
}

// Only builds the request. Nothing is recorded or charged until Start.
PurchaseManager::PurchasePrepare PurchaseManager::Buy(PurchaseOrder order) {
    PurchasePrepare prepare;
    prepare.m_request = std::make_shared<PurchasePrepare::Request>();
    prepare.m_request->order = std::move(order);
    return prepare;
}

PurchaseManager::PurchasePrepare PurchaseManager::Buy(int purchaseCode, const std::string& purchaseSource) {
    PurchaseOrder order;
    // The id is made before the catalogue lookup, so a refused order carries one too.
    order.orderId = engine::Guid::NewText();
    order.purchaseSource = purchaseSource;
    PurchaseSetting* catalogue = PurchaseSetting::Instance();
    const PurchaseSetting::PurchaseItem* item = catalogue ? catalogue->GetPurchaseItem(purchaseCode) : nullptr;
    if (!item) return Refused(std::move(order), "the catalogue has no product of code " + std::to_string(purchaseCode));
    // Only the catalogue's values are copied here. The kind, the gives and the grant values are
    // for the caller to set through Order() before Start; with an empty kind no grant function can
    // be found, as RegisterGrant refuses that kind.
    order.purchaseId = item->purchaseId;
    order.price = item->price;
    order.title = item->name;
    return Buy(std::move(order));
}

PurchaseManager::PurchasePrepare PurchaseManager::Refused(PurchaseOrder order, const std::string& why) {
    PurchasePrepare prepare;
    prepare.m_request = std::make_shared<PurchasePrepare::Request>();
    prepare.m_request->order = std::move(order);
    // An empty text in refused means "not refused", so an empty reason is replaced; otherwise
    // Start would send the order on to the store.
    prepare.m_request->refused = why.empty() ? std::string("the order was refused") : why;
    return prepare;
}

void PurchaseManager::StartRequest(const std::shared_ptr<PurchasePrepare::Request>& request) {
    PurchaseOrder& order = request->order;
    // The id keys the record and the mark and names the order to the store, so it must exist
    // before any of these are used.
    if (order.orderId.empty()) order.orderId = engine::Guid::NewText();
    const PurchaseApiState api = ApiState();
    // Raised before the readiness check, so listeners also hear of attempts that fail right below.
    OnOrderStart.Invoke(api);
    if (api != PurchaseApiState::InitSuccess) {
        GA::LogEvent(std::string("IAP_Plugin:Buy:") + EnumName(api));
        if (api == PurchaseApiState::InitFailue) {
            // This order still fails, but the new initialization gives a later attempt a chance. A
            // store that is still initializing is left to go on.
            engine::StoreService::Reinitialize();
            GameDebug::LogError(kTag, "初始化失败！！！");
        } else {
            GameDebug::LogError(kTag, std::string("初始化失败！！！") + EnumName(api));
        }
        order.state = OrderState::Error;
        if (request->callback) request->callback(order);
        return;
    }
    // The record is on disk before the store can take any money.
    DB::BeginBatch();
    // The id and the record share a batch because Settle cleans up by walking the journal: a
    // record whose id is not listed would never be removed.
    JournalAdd(order.orderId);
    DB::SetString(PendingKey(order.orderId), RecordJson(order).dump());
    if (!DB::EndBatch()) GameDebug::LogError(kTag, "the pending record of order " + order.orderId + " was not written");
    order.state = OrderState::Waiting;
    GameDebug::Log(kTag, "开始内购-----");
    OnBuyStart.Invoke(order);
    const auto kind = order.type == OrderType::Subscription ? engine::StoreService::ProductKind::Subscription
                                                            : engine::StoreService::ProductKind::OneOff;
    // The lambda holds the request but looks the manager up when the answer arrives, so a newer
    // manager can handle it. With no manager the answer is dropped here and the pending record
    // remains for Settle.
    engine::StoreService::Purchase(order.orderId, order.purchaseId, kind,
                                   [request](const engine::StoreService::Answer& answer) {
                                       // The facade of the run that asked may be gone (a restart).
                                       if (PurchaseManager* manager = PurchaseManager::Instance())
                                           manager->OnStoreAnswer(request, static_cast<int>(answer.outcome),
                                                                  answer.receipt);
                                   });
}

// An unpaid order loses its record and ends. A paid one goes through commit, then
// OnAfterBuySuccess, then finish, and stops after the commit step if that failed.
void PurchaseManager::OnStoreAnswer(const std::shared_ptr<PurchasePrepare::Request>& request, int outcome,
                                    const std::string& receipt) {
    PurchaseOrder& order = request->order;
    if (outcome != static_cast<int>(engine::StoreService::Outcome::Complete)) {
        // Any outcome other than Complete and Cancel counts as Error.
        order.state = outcome == static_cast<int>(engine::StoreService::Outcome::Cancel) ? OrderState::Cancel
                                                                                        : OrderState::Error;
        // Nothing was paid: the record goes before the feature shows its box.
        DB::BeginBatch();
        JournalDrop(order.orderId);
        if (!DB::EndBatch()) GameDebug::LogError(kTag, "the pending record of order " + order.orderId + " was not removed");
        // Cancelled and failed orders raise this event too, so a listener must check order.state,
        // as the one added in the constructor does.
        if (!WrenfoldPlugin::DevelopMode) OnBuyAnalytics.Invoke(order, receipt);
        if (request->callback) request->callback(order);
        return;
    }
    order.state = OrderState::Complete;
    OnBuyComplete.Invoke(order);
    // The callback runs inside the open batch, so what it grants and saves through DB commits
    // together with the granted mark. If it does not call Grant, CommitCompleted does.
    const bool committed = CommitCompleted(order, [&] {
        if (request->callback) request->callback(order);
    });
    if (!WrenfoldPlugin::DevelopMode) OnBuyAnalytics.Invoke(order, receipt);
    // The store is not told to finish, so a later start can meet the order again in Settle.
    if (!committed) return;
    OnAfterBuySuccess.Invoke(order);
    FinishOrder(order.orderId);
}

// Runs body, then the missing grant, the totals, the pending saves and the swap of record for
// mark, in that order. True means the batch was opened and committed; on false the caller must not
// finish the order.
bool PurchaseManager::CommitCompleted(PurchaseOrder& order, const std::function<void()>& body) {
    const bool opened = DB::BeginBatch();
    if (!opened) GameDebug::LogError(kTag, "no write batch for order " + order.orderId + "; it stays unfinished");
    body();
    // Grant sets order.granted, so this is skipped when body has already granted, as it does for
    // recovered orders.
    if (!order.granted && HasGrant(order.kind)) {
        GameDebug::LogError(kTag, "the completion of order " + order.orderId + " did not grant it; granted now");
        Grant(order);
        if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Finished();
    }
    // The totals come after the grant, so the grant saw the totals from before the purchase.
    WriteTotals(order);
    // Whatever the grant changed in throttled saves is written inside the batch.
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->WritePendingSave();
    if (CountDownManager* countdowns = CountDownManager::Instance()) countdowns->SaveNow();
    // Called again so that an item change made during the countdown save also lands inside the
    // batch.
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->WritePendingSave();
    // Removing the record and setting the mark must land together. If the batch commits, the next
    // start sees the mark and only finishes the order; if it does not, the record is still there
    // and the order is granted then.
    DB::DeleteKey(PendingKey(order.orderId));
    DB::SetInt(GrantedKey(order.orderId), 1);
    JournalAdd(order.orderId);
    // No batch was opened, so there is none to end.
    if (!opened) return false;
    if (!DB::EndBatch()) {
        GameDebug::LogError(kTag, "the grant of order " + order.orderId +
                                      " did not commit; it stays unfinished and is granted at the next start");
        return false;
    }
    return true;
}

void PurchaseManager::FinishOrder(const std::string& orderId) {
    // The mark goes only once the store has recorded the finish. If it went first and the game
    // stopped in between, Settle would meet a paid order with neither mark nor record and leave it
    // unfinished. The lambda captures only the id, so it can run after the manager is gone.
    engine::StoreService::Finish(orderId, [orderId](bool recorded) {
        if (!recorded) {
            GameDebug::LogError(kTag, "the store does not know order " + orderId + "; its mark is kept");
            return;
        }
        DB::BeginBatch();
        JournalDrop(orderId);
        DB::EndBatch();
    });
}

// ---- grants ----

void PurchaseManager::RegisterGrant(const std::string& kind, GrantFunction grant) {
    if (kind.empty() || !grant) {
        GameDebug::LogError(kTag, "a grant needs a kind and a function");
        return;
    }
    // A later registration of the same kind replaces the earlier one. Register before settlement:
    // Settle passes over an order whose kind is absent, and it runs once per manager.
    Grants()[kind] = std::move(grant);
}

bool PurchaseManager::HasGrant(std::string_view kind) { return Grants().find(kind) != Grants().end(); }

// True means that this call ran the grant function. False covers both an order granted already and
// a kind with no function.
bool PurchaseManager::Grant(PurchaseOrder& order) {
    if (order.granted) return false;
    const auto it = Grants().find(order.kind);
    if (it == Grants().end()) return false;
    // Set before the call, so a grant function that reaches Grant again with the same order does
    // not give the goods twice.
    order.granted = true;
    it->second(order);
    return true;
}

// ---- lifecycle ----

PurchaseManager::PurchaseManager() {
    // Thrown before s_instance is touched, so the first manager stays in place.
    if (s_instance) throw std::logic_error("重复的单例：PurchaseManager");
    s_instance = this;
    // The profile marks a purchase made early in the game.
    OnBuyAnalytics.AddListener([](const PurchaseOrder& order, const std::string&) {
        if (order.state == OrderState::Complete) LocalUser::Current()->OnCompletedPurchase();
    });
}

PurchaseManager::~PurchaseManager() {
    // Clears the pointer only if it is this object's own.
    if (s_instance == this) s_instance = nullptr;
}

// Repairs what it reads, so that afterwards both totals are finite and not negative and the count
// is at least 0. WriteTotals builds on these ranges.
void PurchaseManager::ReadTotals() {
    m_totalPurchase = engine::PlayerPrefs::GetFloat(kTotalPurchaseKey, 0.0f);
    m_totalPayByConfigPrice = engine::PlayerPrefs::GetFloat(kTotalPayByConfigPriceKey, 0.0f);
    for (float* total : {&m_totalPurchase, &m_totalPayByConfigPrice}) {
        if (!std::isfinite(*total) || *total < 0.0f) {
            GameDebug::LogError(kTag, "a stored purchase total is not a sum of prices; read as 0");
            *total = 0.0f;
        }
    }
    m_purchaseCount = std::max(0, engine::PlayerPrefs::GetInt(kPurchaseCountKey, 0));
    m_lastPurchaseItem = engine::PlayerPrefs::GetString(kLastPurchaseItemKey);
    m_lastPurchaseTime = ReadTicks(kLastPurchaseTimeKey);
    m_firstPurchaseTime = ReadTicks(kFirstPurchaseTimeKey);
    m_purchasedOrders.clear();
    const std::string text = engine::PlayerPrefs::GetString(kPurchasedOrdersKey);
    if (!text.empty()) {
        auto json = engine::ParseJson(text);
        bool ok = json && json->is_array();
        if (ok) {
            for (const engine::Json& entry : *json) {
                // The null default makes a missing key fail the type test here instead of
                // throwing.
                if (!entry.is_object() || !entry.value("purchaseId", engine::Json()).is_string() ||
                    !entry.value("count", engine::Json()).is_number_integer()) {
                    ok = false;
                    break;
                }
                const auto count = entry["count"].get<std::int64_t>();
                // Counts are clamped to the int range: -3 becomes 0 and 3000000000 becomes
                // 2147483647. If an id is listed twice, the later entry wins.
                m_purchasedOrders[entry["purchaseId"].get<std::string>()] =
                    count < 0 ? 0 : count > INT_MAX ? INT_MAX : static_cast<int>(count);
            }
        }
        // One bad entry empties the whole table, including the entries read before it.
        if (!ok) {
            GameDebug::LogError(kTag, "stored \"PurchasedOrders\" does not parse; the counts start empty");
            m_purchasedOrders.clear();
        }
    }
}

// The totals are read first because the analytics event sends m_totalPurchase. A store that is
// ready at once raises OnInitComplete inside this call, so listeners must be attached before it.
void PurchaseManager::Load(const std::string& storeFolder) {
    ReadTotals();
    if (WrenfoldPlugin::StartPerDayLogic("TotalPurchaseTage")) GA::LogEvent("TotalPurchase", m_totalPurchase);
    engine::StoreService::Initialize(storeFolder);
    m_loaded = true;
    // A further Load reports the store's state again, but m_settled is left alone, so settlement
    // is not repeated.
    m_reportedInit = false;
    Update();
}

void PurchaseManager::SetManagersReady() {
    // This may come before or after Load, because Update checks for both.
    m_managersReady = true;
    Update();
}

void PurchaseManager::Update() {
    if (!m_loaded) return;
    const PurchaseApiState api = ApiState();
    if (!m_reportedInit && (api == PurchaseApiState::InitSuccess || api == PurchaseApiState::InitFailue)) {
        // Reported once per Load. If a failure was reported and the store becomes ready later,
        // OnInitComplete stays silent, but the settlement below still runs because it tests the
        // state itself.
        m_reportedInit = true;
        OnInitComplete.Invoke(api);
    }
    if (!m_settled && m_managersReady && api == PurchaseApiState::InitSuccess) {
        // Set before Settle, so an Update called from a grant or a listener cannot start a second
        // pass.
        m_settled = true;
        Settle();
    }
}

void PurchaseManager::Settle() {
    std::vector<std::string> reported;
    for (const engine::StoreService::PaidOrder& paid : engine::StoreService::UnfinishedOrders()) {
        const std::string& id = paid.orderId;
        // Every reported id is noted, also those skipped below, so the clean-up at the end leaves
        // their records and marks alone.
        reported.push_back(id);
        // The mark is tested before the record: it means the goods were committed, and only the
        // store's finish is still due.
        if (DB::GetInt(GrantedKey(id), 0) == 1) {
            GameDebug::DebugTrace(kTag, "order " + id + " was granted before; finishing it");
            FinishOrder(id);
            continue;
        }
        if (!DB::HasKey(PendingKey(id))) {
            GameDebug::LogError(kTag, "the store re-delivers order " + id + " (" + paid.productId +
                                          ") that the game does not know; it stays unfinished");
            continue;
        }
        std::string why;
        std::optional<PurchaseOrder> order = ParseRecord(DB::GetString(PendingKey(id)), why);
        if (!order) {
            GameDebug::LogError(kTag, "the pending record of order " + id + " does not parse (" + why +
                                          "); kept, and the order stays unfinished");
            continue;
        }
        // Must come before CommitCompleted, which deletes the record. Committing an order with no
        // grant function would lose what is needed to give the goods later.
        if (!HasGrant(order->kind)) {
            GameDebug::LogError(kTag, "order " + id + " of kind \"" + order->kind +
                                          "\" has no grant yet; it stays pending and unfinished");
            continue;
        }
        // The record holds no state, and the store lists the order as paid.
        order->state = OrderState::Complete;
        const bool committed = CommitCompleted(*order, [&] {
            Grant(*order);
            // No window and no notice: the grant stays, the display is dropped.
            if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Finished();
        });
        if (!committed) continue;
        GameDebug::DebugTrace(kTag, "recovered order " + id + " (" + order->kind + ", " + order->purchaseId +
                                        ") granted at start");
        // Recovery raises only this event; OnBuyStart, OnBuyComplete and OnBuyAnalytics belong to
        // the live path.
        OnAfterBuySuccess.Invoke(*order);
        FinishOrder(id);
    }
    // What the store no longer reports was never paid, or is finished: its journal goes.
    DB::BeginBatch();
    // ReadJournal returns a copy, so JournalDrop can rewrite the stored list during the loop. With
    // A, B, C in the journal and only B reported, A and C are dropped.
    for (const std::string& id : ReadJournal()) {
        if (std::find(reported.begin(), reported.end(), id) != reported.end()) continue;
        GameDebug::Log(kTag, "dropping the journal of order " + id + ", which the store no longer reports");
        JournalDrop(id);
    }
    DB::EndBatch();
}

// ---- totals ----

void PurchaseManager::WriteTotals(const PurchaseOrder& order) {
    DB::BeginBatch();
    m_totalPayByConfigPrice = FiniteSum(m_totalPayByConfigPrice, order.price);
    // The config total adds the catalogue price as it is, while this one adds the price converted
    // for the user's country.
    m_totalPurchase = FiniteSum(m_totalPurchase, order.GetUSDPrice());
    m_lastPurchaseTime = App::LocalNow();
    m_lastPurchaseItem = order.purchaseId;
    // The count stops at INT_MAX, where one more step would be signed overflow.
    if (m_purchaseCount < INT_MAX) ++m_purchaseCount;
    engine::PlayerPrefs::SetFloat(kTotalPayByConfigPriceKey, m_totalPayByConfigPrice);
    engine::PlayerPrefs::SetFloat(kTotalPurchaseKey, m_totalPurchase);
    engine::PlayerPrefs::SetString(kLastPurchaseTimeKey, std::to_string(m_lastPurchaseTime.Ticks));
    engine::PlayerPrefs::SetString(kLastPurchaseItemKey, m_lastPurchaseItem);
    engine::PlayerPrefs::SetInt(kPurchaseCountKey, m_purchaseCount);
    // The presence of the key decides, so the first date is written once and later purchases leave
    // it alone.
    if (!engine::PlayerPrefs::HasKey(kFirstPurchaseTimeKey)) {
        m_firstPurchaseTime = m_lastPurchaseTime;
        engine::PlayerPrefs::SetString(kFirstPurchaseTimeKey, std::to_string(m_firstPurchaseTime.Ticks));
    }
    WrenfoldPlugin::Ads().TagPurchase();
    // operator[] starts an unseen product at 0, so its first purchase counts as 1.
    int& count = m_purchasedOrders[order.purchaseId];
    if (count < INT_MAX) ++count;
    // The whole table is rewritten on each purchase in the shape ReadTotals parses, such as
    // [{"count":2,"purchaseId":"x"}].
    engine::Json list = engine::Json::array();
    for (const auto& [id, n] : m_purchasedOrders) list.push_back(engine::Json{{"purchaseId", id}, {"count", n}});
    engine::PlayerPrefs::SetString(kPurchasedOrdersKey, list.dump());
    DB::EndBatch();
}

// Uses find, not operator[], so asking about an unknown product gives 0 and adds no entry to the
// stored list.
int PurchaseManager::PurchasedCount(std::string_view purchaseId) const {
    const auto it = m_purchasedOrders.find(purchaseId);
    return it == m_purchasedOrders.end() ? 0 : it->second;
}

bool PurchaseManager::IsEarlyPurchaseUser() const {
    if (m_purchaseCount < 1) return false;
    // Days are fractional: a first purchase 36 hours after registration gives 1.5. With a limit of
    // 15, exactly 15.0 still counts and 15.5 does not; a purchase at or before the registration
    // time does not count either.
    const double days = double(m_firstPurchaseTime.Ticks - WrenfoldPlugin::RegisterTime.Ticks) / double(DateTime::TicksPerDay);
    return days > 0.0 && days <= double(CloudFlag::GetInt("PurchaseLimitDay", 15));
}

// Reads the stored text on each call instead of m_firstPurchaseTime, so it does not need Load.
// Missing or unparsable text gives 0.
std::int64_t PurchaseManager::GetFirstPurchaseTime() {
    const auto ticks = ParseLong(engine::PlayerPrefs::GetString(kFirstPurchaseTimeKey));
    return ticks ? *ticks : 0;
}

PurchaseManager::PurchaseApiState PurchaseManager::ApiState() const { return ApiStateOf(engine::StoreService::State()); }

bool PurchaseManager::HasActiveSubscription() const { return engine::StoreService::HasActiveSubscription(); }

// Without a known country, a ratio table or a ratio for that country, the price comes back
// unchanged. With a ratio of 0.5, a price of 4.0 becomes 2.0.
float PurchaseManager::GetRealUSDPrice(float sourcePrice) {
    if (!IpDetector::UserIpData) return sourcePrice;
    const CurrencyPriceConfig* ratios = CurrencyPriceConfig::Instance();
    if (!ratios) return sourcePrice;
    const std::optional<float> ratio = ratios->RatioOf(IpDetector::UserIpData->CountryCode);
    return ratio ? sourcePrice * *ratio : sourcePrice;
}

float PurchaseManager::PurchaseOrder::GetUSDPrice() const { return PurchaseManager::GetRealUSDPrice(price); }

// ---- journal reads ----

std::vector<std::string> PurchaseManager::JournalOrderIds() { return ReadJournal(); }

bool PurchaseManager::HasPendingRecord(std::string_view orderId) { return DB::HasKey(PendingKey(orderId)); }

bool PurchaseManager::HasGrantedMark(std::string_view orderId) { return DB::HasKey(GrantedKey(orderId)); }

// Replaces only the running total, in memory and in the store; the purchase count, the dates and
// the config-price total stay. A value that is not finite leaves the old total in place, as
// FiniteSum could not recover from it.
void PurchaseManager::SetTotalPurchase(float total) {
    if (!std::isfinite(total)) {
        GameDebug::LogError("PurchaseManager", "a total purchase that is not finite is refused");
        return;
    }
    m_totalPurchase = total;
    engine::PlayerPrefs::SetFloat(kTotalPurchaseKey, m_totalPurchase);
}
