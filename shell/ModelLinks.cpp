/*
 * Answers calls from modules below the shell with the level in play, the map state and the player
 * models. InstallModelLinks hands over plain function pointers and one facts object, and from then
 * on the lower code reaches the game through them. Nothing found is kept here: the current level,
 * application or user is looked up again on each call. A link may therefore be called while no
 * level or application exists, and then it does nothing or gives a neutral value such as false,
 * null, 0 or -1.
 */
#include "shell/ModelLinks.h"

#include <memory>
#include <optional>

#include "account/AccountLink.h"
#include "account/CloudSyncManager.h"
#include "board/StageStepTables.h"
#include "economy/LevelLink.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/data/DB.h"
#include "home/UserRoomManager.h"
#include "shell/FtueManager.h"
#include "framework/kernel/App.h"
#include "home/MapLink.h"
#include "match/GameLogic.h"
#include "shell/GameState.h"
#include "shell/MapState.h"
#include "economy/HeartManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "level/StageData.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "services/AnalyticsFacts.h"
#include "services/WrenfoldPlugin.h"

namespace {

// What the platform services read of the purchase service, the player and the stage data.
class GameAnalyticsFacts : public AnalyticsFacts {
public:
    float TotalPurchase() const override { return PurchaseManager::TotalPurchase(); }
    int PurchaseCount() const override { return PurchaseManager::PurchaseCount(); }
    bool IsEarlyPurchaseUser() const override {
        const PurchaseManager* purchase = WrenfoldPlugin::Purchase();
        return purchase && purchase->IsEarlyPurchaseUser();
    }
    // Before a user is current, the stage reads as 0, and the other user facts below likewise fall
    // back to 0 or an empty name.
    int ReachedStage() const override { return LocalUser::Current() ? LocalUser::Current()->AvailabeStage : 0; }
    int CurStageNum() const override { return GlobalVars::CurStageNum; }
    int Coins() const override { return LocalUser::Current() ? int(LocalUser::Current()->Coins) : 0; }
    int Money() const override { return LocalUser::Current() ? int(LocalUser::Current()->Money) : 0; }
    int HeartCount() const override { return HeartManager::heartCount; }
    int RoomIndex() const override { return LocalUser::Current() ? LocalUser::Current()->AvailableRoomIndex : 0; }
    std::string NickName() const override { return LocalUser::Current() ? LocalUser::Current()->NickName : std::string(); }
    bool Before100HappenedPurchase() const override { return LocalUser::Before100HappenedPurchase(); }
    int DataVersion() const override { return StageData::DataVersion(); }
    // An empty optional means the step tables are not loaded, which keeps that case apart from a
    // real count of 0.
    std::optional<int> DynamicStep() const override {
        if (!GameLogic::HasStepTables()) return std::nullopt;
        return DynFixStageDifManager::DynStepCount();
    }
    // The purchase service must exist when this is called: without it the handler is dropped, not
    // queued. The listener holds its own copy of the handler, so the caller's may go out of scope.
    void SubscribePurchases(std::function<void(const PurchaseNotice&)> handler) override {
        PurchaseManager* purchase = WrenfoldPlugin::Purchase();
        if (!purchase) return;
        purchase->OnBuyAnalytics.AddListener([handler](const PurchaseManager::PurchaseOrder& order, const std::string&) {
            // Any order state other than Complete reaches the handler as false. The listener's
            // second argument is not passed on.
            handler({order.state == PurchaseManager::OrderState::Complete, order.purchaseId, order.price,
                     order.currencyCode});
        });
    }
};

// The level counts as in play by the type of the current state, not by whether a GameLogic exists.
bool InLevel() {
    App* app = App::Instance();
    return app && app->CurentState() && dynamic_cast<GameState*>(app->CurentState()) != nullptr;
}

void PauseRewardTime() {
    if (GameLogic* logic = GameLogic::Instance()) logic->PauseRewardTime();
}

void ResumeRewardTime() {
    if (GameLogic* logic = GameLogic::Instance()) logic->ResumeRewardTime();
}

// The result tells whether a level was there to take the steps; it is not an outcome reported by
// the level.
bool AddStepExtras(const AddStepConfig& config, bool byAds, bool byItem, bool bySubscribe) {
    GameLogic* logic = GameLogic::Instance();
    if (!logic) return false;
    logic->AddStepExtras(config, byAds, byItem, bySubscribe);
    return true;
}

State* Map() {
    App* app = App::Instance();
    return app ? app->GetState<MapState>() : nullptr;
}

void LoadFtue() {
    if (App* app = App::Instance())
        if (MapState* map = app->GetState<MapState>()) map->LoadFtue();
}

void Enter(int roomIndex) {
    if (App* app = App::Instance()) app->ChangeState(std::make_unique<MapState>(roomIndex));
}

void LoadFinishId(std::string_view text) { FtueManager::LoadFinishId(text); }

// The pass manager takes the stored pass record after the cloud merged into it.
void ReloadBattlePass() {
    // Without a pass manager the merged record just stays in the store. A record that does not
    // parse is skipped too, so the data in memory is left as it was.
    if (!BattlePassManager::Instance()) return;
    if (std::optional<BattlePassData> data = BattlePassData::Parse(DB::GetString(BattlePassData::kStoreKey, ""), "merged UserBattlePassData"))
        data->Reload();
}

// -1 stands for no level, so it cannot be mistaken for a difficulty whose value is 0.
int StageDifficulty() { return GameLogic::Instance() ? static_cast<int>(GameLogic::GetStageDifficuty()) : -1; }

void ReloadUserRoomIndex() {
    if (UserRoomManager* rooms = UserRoomManager::Instance()) rooms->ReloadUserRoomIndex();
}

// Unlike Enter, this tells the caller whether there was an application to take the request.
bool Reload(int roomIndex) {
    App* app = App::Instance();
    if (!app) return false;
    app->ReloadState(std::make_unique<MapState>(roomIndex));
    return true;
}

}  // namespace

void InstallModelLinks() {
    AccountLink::Install(&LoadFinishId, &ReloadBattlePass, &ReloadUserRoomIndex);
    LevelLink::Install({&InLevel, &PauseRewardTime, &ResumeRewardTime, &AddStepExtras});
    MapLink::Install({&Map, &LoadFtue, &Enter, &Reload});
    BattlePassLink::Install(&StageDifficulty);
    // The type check makes a repeated call keep the facts object already installed, while facts of
    // another type are replaced.
    if (!dynamic_cast<GameAnalyticsFacts*>(AnalyticsFacts::Installed())) AnalyticsFacts::Install(std::make_unique<GameAnalyticsFacts>());
}
