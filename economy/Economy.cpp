#include "economy/Economy.h"

#include <memory>
#include <string>

#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/SubscribeManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "framework/data/CountDownManager.h"
#include "services/WrenfoldPlugin.h"

// ---- The economy apart from the game application -------------------------------------------

namespace {

// The store purchase facade that the platform layer's start makes.
std::unique_ptr<PurchaseManager>& PluginPurchase() {
    // Returned by reference so that the callbacks can fill and reset the one shared pointer.
    static std::unique_ptr<PurchaseManager> purchase;
    return purchase;
}

struct RunState {
    std::unique_ptr<CountDownManager> countdowns;
    std::unique_ptr<GameUserItemManager> items;
    std::unique_ptr<GameRewardManager> rewards;
};

RunState& Owned() {
    static RunState state;
    return state;
}

}  // namespace

void Economy::DropRunState() {
    RunState& own = Owned();
    // Reverse of the order in which ResetRunState makes them, so the countdowns go last.
    own.rewards.reset();
    own.items.reset();
    own.countdowns.reset();
}

void Economy::ResetRunState() {
    DropRunState();
    RunState& own = Owned();
    // After the drop, an instance still present belongs to someone else; ours then stays null and
    // a later drop cannot touch it.
    if (!CountDownManager::Instance()) {
        own.countdowns = std::make_unique<CountDownManager>();
        own.countdowns->Load();
    }
    if (!GameUserItemManager::Instance()) own.items = std::make_unique<GameUserItemManager>();
    if (!GameRewardManager::Instance()) own.rewards = std::make_unique<GameRewardManager>();
    HeartManager::ResetRunState();
}

void Economy::Update() {
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->Update();
    if (HeartManager::LoadedHeart) HeartManager::Update();
}

void Economy::WritePendingSaves() {
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->WritePendingSave();
    if (CountDownManager* countdowns = CountDownManager::Instance()) countdowns->OnPause();
}

void Economy::RegisterWithPlugin() {
    WrenfoldPlugin::PurchaseService service;
    service.create = [] {
        // A repeated create keeps the existing facade but registers the grants again.
        if (!PluginPurchase()) PluginPurchase() = std::make_unique<PurchaseManager>();
        ShopManager::RegisterGrants();
        SubscribeManager::RegisterGrants();
        PiggyBankManager::RegisterGrants();
    };
    service.instance = [] { return PluginPurchase().get(); };
    // Dereferences the facade unchecked, so create must have run since the last reset; update and
    // isEarlyPurchaseUser tolerate its absence.
    service.load = [](const std::string& storeFolder) { PluginPurchase()->Load(storeFolder); };
    service.update = [] {
        if (PurchaseManager* purchase = PluginPurchase().get()) purchase->Update();
    };
    service.isEarlyPurchaseUser = [] { return PluginPurchase() && PluginPurchase()->IsEarlyPurchaseUser(); };
    service.purchaseCount = [] { return PurchaseManager::PurchaseCount(); };
    service.reset = [] { PluginPurchase().reset(); };
    WrenfoldPlugin::RegisterPurchaseService(service);
}
