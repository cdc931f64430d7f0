#pragma once
// The store purchase stand-in: it plays the app store and its server. It knows no game, only
// product ids, order ids and product kinds (one-off or subscription).
//
// What it does is chosen in the "store" section of the SDK settings:
//
//   "store": { "init": "ready" | "initing" | "failed",   start state (default "ready")
//              "initFrames": 30,                          frames an "initing" store takes
//              "prices": { "com.x.pack1": "US$4.99" },    localised price text per product id
//              "outcome": "complete" | "cancel" | "error",  answer of every purchase ...
//              "outcomes": ["cancel", "complete"],        ... after these, one per purchase
//              "answerFrames": 60,                        frames before a purchase is answered
//              "activeSubscription": true,                report a subscription at start
//              "subscriptionDays": 30,                    how long a paid subscription runs
//              "exit": "paid" | "finish" }                test aid: end the process (below)
//
// Without the section it is ready, completes every purchase 60 frames (one second) after the
// request, knows no price texts and has no exit point. Frames are the pumps of SdkPump, so the
// answers arrive on the main loop between frames, as a real store's do.
//
// One purchase at a time, as a store's purchase sheet: a request while another waits is answered
// at once with an error. A completed purchase is a payment: it is recorded in the ledger before
// the answer goes out. The ledger (every paid order, with how often it was finished) is the
// store's own file, kept in the folder given to Initialize and replaced through a temporary file
// and a rename, so a crash leaves the old or the new ledger, never a torn one. The game never
// reads it. After a restart every paid order not yet finished is reported again
// (UnfinishedOrders), as a real store re-delivers unacknowledged purchases, once the store is
// ready. A subscription paid within its period counts as active, and that answer comes from the
// ledger at once, also while the store is still initialising.
//
// Exit points, for tests of a killed program: "paid" ends the process with SIGKILL right after a
// payment is recorded, before the answer; "finish" ends it so when an order is to be finished,
// before that is recorded.
//
// Every request, answer, re-delivery and finish is written under "Store" to the SDK log. The
// receipt handed over with an answer is written nowhere. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StoreService {
public:
    static constexpr const char* kService = "Store";
    // The ledger's file name in the folder given to Initialize.
    static constexpr const char* kLedgerFile = "store-ledger.json";

    enum class InitState { None = 0, Initing = 1, Ready = 2, Failed = 3 };
    enum class ProductKind { OneOff = 0, Subscription = 1 };
    enum class Outcome { Complete = 0, Cancel = 1, Error = 2 };

    struct Answer {
        std::string orderId;
        std::string productId;
        Outcome outcome = Outcome::Error;
        // The store's receipt of a completed purchase; empty otherwise. Never logged.
        std::string receipt;
    };

    // One paid order of the ledger.
    struct PaidOrder {
        std::string orderId;
        std::string productId;
        ProductKind kind = ProductKind::OneOff;
        // Seconds since 1970-01-01 UTC on engine::Clock.
        std::int64_t paidAt = 0;
        // How often the order was finished; a sound game finishes each paid order once.
        int finishes = 0;
    };

    // Starts the store from the settings and the ledger in `folder` (an empty path keeps the
    // ledger in memory). A ledger that cannot be read is moved aside with one error line and an
    // empty one begins, so nothing of it is lost.
    static void Initialize(const std::filesystem::path& folder);
    static InitState State();
    // Asks a failed store to initialise again; one whose settings make it fail fails again.
    static void Reinitialize();

    // The localised price text of a product; empty while the store is not ready or knows none.
    static std::string PriceText(std::string_view productId);

    // Hands a purchase to the store; `onAnswer` runs once, at a later pump (at once when refused:
    // the store is not ready, or another purchase waits).
    static void Purchase(std::string_view orderId, std::string_view productId, ProductKind kind,
                         std::function<void(const Answer&)> onAnswer);
    // Whether a purchase waits for its answer.
    static bool Waiting();

    // Every paid order not yet finished, oldest first; empty while the store is not ready.
    static std::vector<PaidOrder> UnfinishedOrders();
    // Finishes (acknowledges) a paid order: recorded in the ledger, then `onDone(true)` at the
    // next pump; `onDone(false)` for an order the ledger lacks.
    static void Finish(std::string_view orderId, std::function<void(bool recorded)> onDone = {});

    // A subscription is reported at start by the settings, or one was paid within its period.
    static bool HasActiveSubscription();

    // The whole ledger (tests and tools).
    static std::vector<PaidOrder> Ledger();
    // Back to a store that was never started (tests).
    static void Reset();
};

const char* ToString(StoreService::InitState state);
const char* ToString(StoreService::Outcome outcome);

}  // namespace engine
