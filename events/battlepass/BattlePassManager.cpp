/*
 * Runs the weekly pass: derives the period from the clock, loads or replaces the player's record,
 * turns won stages into levels, and grants claims, tickets and leftovers. InitConfig has to run
 * before InitUserData, which compares the stored record with the period id fixed there;
 * DetectActive then folds both results into m_isActive. An ended period moves from the main record
 * to keys of its own, where GrantTicket can still mark it paid and TryGetLosedReward later pays it
 * out. The stored id list ties those steps together, and needGetReward signals that it holds work.
 */
#include "events/battlepass/BattlePassManager.h"

#include <algorithm>
#include <climits>

#include "economy/GameRewardManager.h"
#include "economy/HeartManager.h"
#include "economy/InfiniteItemManager.h"
#include "economy/LevelLink.h"
#include "economy/offers/OnceMark.h"
#include "economy/purchase/ShopManager.h"
#include "events/achievement/AchievementPointManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/json/WFJson.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/StringHelper.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "player/PopQueueLink.h"
#include "presentation/windows/UIWindowManager.h"
#include "presentation/windows/UIWindows.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kTag = BattlePassManager::kTag;
// Periods are counted in weeks from this Friday.
const DateTime kEpoch = DateTime::FromParts(2021, 11, 19);
// The id of the first week. Computed ids start here, so GrantTicket can read an id of 0 in an
// order as "no period named".
constexpr int kBaseId = 100;

// Joins prefix and id without a separator: period 104 has its record under
// "BattlePassEndedData104" and its lists under "BattlePassEndedConfig104".
std::string EndedKey(const char* prefix, int id) { return std::string(prefix) + std::to_string(id); }

// A reward list of a pass config as text; none for a blank or unreadable one (logged).
std::optional<BattlePassConfig> ParseConfig(const std::string& text, const std::string& where) {
    if (text.empty()) return std::nullopt;
    try {
        return WFJson::FromEngineJson<BattlePassConfig>(text);
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, where + " does not parse (" + e.what() + ")");
        return std::nullopt;
    }
}

// Callers do their sums in long long and narrow here, so an overflow stops at the int limit
// instead of wrapping: 4,000,000,000 becomes 2,147,483,647.
int Saturated(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

}  // namespace

BattlePassManager::BattlePassManager() {
    // The hearts' maximum counts a paid pass; the economy asks through its link.
    EconomyLink::InstallIsPaidPassUser([] {
        // The instance is looked up at each call and not captured, so the answer is simply false
        // while no pass exists.
        const BattlePassManager* pass = Instance();
        return pass && pass->IsPaidUser();
    });
    // The ticket's grant serves live purchases and orders recovered at start alike.
    PurchaseManager::RegisterGrant(ShopManager::kKindBattlePass, &BattlePassManager::GrantTicket);
}

BattlePassManager::~BattlePassManager() = default;

int BattlePassManager::GetShopItemId() {
    // The spend is tested first, so the remote flag is read just for players past the threshold.
    // Its default of 0 keeps them on the plain entry.
    if (PurchaseManager::TotalPurchase() >= 4.99f && CloudFlag::GetInt("BattlePassPurchaseABTest", 0) != 0)
        return kTestTicketShopItemId;
    return kTicketShopItemId;
}

const ShopItemConfig::ShopItem* BattlePassManager::GetShopItem() { return ShopItemConfig::GetShopItem(GetShopItemId()); }

// ---- start ----

void BattlePassManager::InitData() {
    // A second call changes nothing, so progress held in memory is not overwritten by another
    // load.
    if (m_inited) return;
    m_inited = true;
    // Loaded before InitUserData, which clears both this flag and its stored copy when it finds
    // that a period has ended.
    popedTipWindow = DB::GetInt(kPopTipKey, 0) == 1;
    InitConfig();
    InitUserData();
}

void BattlePassManager::InitConfig() {
    // The lists are copied, so cutting a long track below leaves the shared loaded record as it
    // was.
    BattlePassConfig config;
    if (const BattlePassConfig* loaded = BattlePassConfig::Instance()) {
        config.freeRewards = loaded->freeRewards;
        config.paidRewards = loaded->paidRewards;
    }
    // The windows and the claim states know 30 levels: a longer track serves its first 30.
    for (auto* track : {&config.freeRewards, &config.paidRewards}) {
        if (track->size() > static_cast<std::size_t>(BattlePassConfig::kLevels)) {
            GameDebug::LogError(kTag, "BattlePassConfig has a track of " + std::to_string(track->size()) +
                                          " sets; the first " + std::to_string(BattlePassConfig::kLevels) + " serve");
            track->resize(BattlePassConfig::kLevels);
        }
    }

    const DateTime now = GlobalVars::TimeNow();
    const long long d = (now.Ticks - kEpoch.Ticks) / DateTime::TicksPerDay;
    // Ten days after the epoch, d / 7 is 1 and the id is 101. The end is then 7 - 10 % 7 = 4 days
    // ahead, cut to midnight: the start of day 14, when id 102 begins.
    const int h = d >= 1 ? Saturated(kBaseId + d / 7) : kBaseId;
    endTime = now.AddDays(static_cast<double>(7 - d % 7)).Date();

    // The mark is set even when nothing needs migrating, so this block is entered on one start per
    // store.
    if (DB::GetInt(kFixWeekKey, 0) == 0) {
        DB::SetInt(kFixWeekKey, 1);
        // Only a record of the old scheme is migrated; a first start has none.
        if (!DB::GetString(BattlePassData::kStoreKey, "").empty()) {
            const WFProject* project = MasterProjectSetting::GetCurrent();
            const std::int64_t code = project ? project->code : 0;
            const int threshold = code == 109 || code == 1092 ? 20009 : 10006;
            if (App::LastVersionNum < threshold) {
                // In the first week of a 14-day block the pass is stretched over both weeks by
                // taking next week's id early. On day 3, h is 100 and 101 is stored.
                if (d % 14 <= 6) DB::SetInt(kLongerIdKey, h + 1);
                m_FixOldDataID = true;
            }
        }
    }
    int id = h;
    const int longer = DB::GetInt(kLongerIdKey, 0);
    // The stretch applies while the stored id is one ahead of the week's. With 101 stored, day 3
    // gives id 101 and an end moved from day 7 to day 14. On day 8, h is 101 by itself, so the
    // test fails and id and end come out the same without the extra week.
    if (longer >= 1 && longer == h + 1) {
        endTime = endTime.AddDays(7);
        id = h + 1;
    }
    config.id = id;
    // Until this assignment GetCurrentID answers -1, which DetectActive and the record handling
    // could not work with.
    Config = std::move(config);

    ExpConfigs = BattlePassExpConfig::InstanceOrDefault();
    const std::string remote = CloudFlag::GetString("BattlePassExpRemoteConfig");
    if (!remote.empty()) {
        try {
            std::optional<BattlePassExpConfig> parsed = WFJson::FromEngineJson<BattlePassExpConfig>(remote);
            const std::string error = parsed ? parsed->ShapeError() : std::string("it is blank");
            // The remote tables replace the loaded ones only after passing the shape check. A
            // blank, malformed or unparsable flag leaves ExpConfigs untouched.
            if (error.empty()) ExpConfigs = std::move(*parsed);
            else GameDebug::LogError(kTag, "remote flag BattlePassExpRemoteConfig refused: " + error + "; the loaded tables serve");
        } catch (const std::exception& e) {
            GameDebug::LogError(kTag, std::string("remote flag BattlePassExpRemoteConfig does not parse (") + e.what() +
                                          "); the loaded tables serve");
        }
    }
    // Checked again on whichever tables won, because the loaded ones have not been tested yet. A
    // failure does not stop the start; it makes DetectActive keep the pass off.
    const std::string error = ExpConfigs.ShapeError();
    m_expValid = error.empty();
    if (!m_expValid) GameDebug::LogError(kTag, "BattlePassExpConfig: " + error + "; the pass stays inactive");
}

void BattlePassManager::InitUserData() {
    // Starts from a fresh record of the current period. It stays in use when nothing is stored,
    // when the stored text does not parse, and when the stored period is another one.
    CurrentData = BattlePassData();
    CurrentData.id = GetCurrentID();
    const std::string text = DB::GetString(BattlePassData::kStoreKey, "");
    if (!text.empty()) OldData = BattlePassData::Parse(text, "stored UserBattlePassData");
    const std::string configText = Config ? WFJson::ToEngineJson(*Config) : std::string();
    bool ended = false;
    if (OldData) {
        if (m_FixOldDataID) {
            const int longer = DB::GetInt(kLongerIdKey, 0);
            // A record of the old scheme carries an id that cannot be compared with the new ones.
            // It is relabelled as the running period, stretched or not, so the comparison below
            // continues it instead of ending it.
            OldData->id = longer != 0 ? longer : GetCurrentID();
        }
        if (OldData->id == GetCurrentID()) {
            CurrentData = *OldData;
            // The stored lists follow the ones loaded now, even in mid-period, so a later
            // settlement of this period uses the latest lists it ran with.
            DB::SetString(kLocalConfigKey, configText);
            CurrentData.Save();
            // Earlier periods may still be waiting, for instance when the pass was inactive on the
            // last run, so the list is consulted even though this period goes on.
            needGetReward = !EndedIds().empty();
            return;
        }
        if (OldData->id > GetCurrentID()) {
            // The clock was set back: the record is of a period still to come. Settling it now
            // would grant it and lose its progress; it waits, untouched, for its period.
            GameDebug::LogError(kTag, "the stored pass is of period " + std::to_string(OldData->id) +
                                          ", later than the clock's " + std::to_string(GetCurrentID()) +
                                          "; kept, and the pass is inactive for this run");
            m_clockBehind = true;
            return;
        }
        ended = true;
        if (popedTipWindow) {
            popedTipWindow = false;
            DB::SetInt(kPopTipKey, 0);
        }
        const std::string kind = OldData->paid ? "paidlevelend" : "freelevelend";
        const std::string lv = std::to_string(OldData->level);
        // The level is logged just for the period directly before this one. With 105 current, a
        // record of 104 reports its level, while 102 reports "EarlierPass".
        if (OldData->id + 1 == GetCurrentID()) {
            GA::LogEvent("battlepass:" + kind + ":" + lv);
            FireBaseDimension::LogEvent("battlepass_" + kind + "_lv" + lv);
        } else {
            GA::LogEvent("battlepass:" + kind + ":EarlierPass");
            FireBaseDimension::LogEvent("battlepass_" + kind + "_EarlierPass");
        }
        VerovArozizizAnalytics::Track_bp_progress("End", OldData->level);
        if (OldData->paid) VerovArozizizAnalytics::Track_bp_progress("Buyer_End", OldData->level);
    }
    // Any stored text, readable or not, marks a returning player whose new period starts here. On
    // a first start the key stays unset, and DetectActive sends the start event once the pass is
    // active.
    if (!text.empty()) {
        DB::SetInt(kAnalyticsKey, 1);
        VerovArozizizAnalytics::Track_bp_progress("Start", 0);
    }
    // The ended record is kept under its own keys in the same batch that replaces it, so a kill
    // here neither loses it nor settles it twice.
    DB::BeginBatch();
    // Has to come before the write to kLocalConfigKey below: KeepEndedPass takes the ended
    // period's lists from that key.
    if (ended) KeepEndedPass(*OldData);
    // Every period has its reward lists stored from its first start on.
    DB::SetString(kLocalConfigKey, configText);
    CurrentData.Save();
    if (!DB::EndBatch()) GameDebug::LogError(kTag, "the new period's record did not commit");
    needGetReward = !EndedIds().empty();
}

void BattlePassManager::KeepEndedPass(const BattlePassData& old) {
    DB::SetString(EndedKey(kEndedDataKey, old.id), old.ToJson());
    // The stored lists are the ended period's when their id says so; otherwise the settling
    // uses the current ones.
    if (std::optional<BattlePassConfig> local = GetLocalConfig(); local && local->id == old.id)
        DB::SetString(EndedKey(kEndedConfigKey, old.id), WFJson::ToEngineJson(*local));
    std::vector<int> ids = EndedIds();
    // The id is added once at most, so keeping the same period again replaces its record without
    // queuing a second settlement.
    if (std::find(ids.begin(), ids.end(), old.id) == ids.end()) ids.push_back(old.id);
    DB::SetString(kEndedIdsKey, engine::Json(ids).dump());
}

std::vector<int> BattlePassManager::EndedIds() const {
    const std::string text = DB::GetString(kEndedIdsKey, "");
    if (text.empty()) return {};
    std::optional<engine::Json> json = engine::ParseJson(text);
    std::vector<int> ids;
    if (json && json->is_array()) {
        // Entries that are not integers are skipped one by one, so a single bad entry does not
        // hold back the other periods. The size comparison below notices the loss and logs it.
        for (const engine::Json& id : *json)
            if (id.is_number_integer()) ids.push_back(id.get<int>());
    }
    if (!json || !json->is_array() || ids.size() != json->size())
        GameDebug::LogError(kTag, std::string(kEndedIdsKey) + " is not a list of period ids; its readable ids serve");
    return ids;
}

std::optional<BattlePassConfig> BattlePassManager::GetLocalConfig() const {
    return ParseConfig(DB::GetString(kLocalConfigKey, ""), kLocalConfigKey);
}

void BattlePassManager::RefreshLocalConfig() const {
    if (Config) DB::SetString(kLocalConfigKey, WFJson::ToEngineJson(*Config));
}

void BattlePassManager::DetectActive() {
    // Cleared first, so each early return below leaves the pass inactive. The flag is a snapshot:
    // a change of stage, switch or config shows after the next call.
    m_isActive = false;
    const LocalUser* user = LocalUser::Current();
    if (!ModuleSwitch::InstanceOrDefault().BattlePass.IsActive()) return;
    if (const DebugSwitch* debug = DebugSwitch::Instance(); debug && debug->EditStageMode()) return;
    if (!user || user->AvailabeStage < HollowtopSettingData::InstanceOrDefault().OpenBattlePassLevel) return;
    if (!Config || !Config->IsAvailable() || CurrentData.id < 0) return;
    if (m_clockBehind || !m_expValid) return;
    m_isActive = true;
    // The stored key limits this event to one sending per store. InitUserData sets the same key
    // for returning players, who therefore do not report a start twice.
    if (!DB::HasKey(kAnalyticsKey)) {
        DB::SetInt(kAnalyticsKey, 1);
        VerovArozizizAnalytics::Track_bp_progress("Start", 0);
    }
}

std::string BattlePassManager::GetDeltaTime(bool) const {
    if (!Config) return {};
    // Past the end within the run the countdown stays at zero; the next start moves on.
    const double seconds = std::max(0.0, endTime.SecondsSince(GlobalVars::TimeNow()));
    return StringHelper::GetTimeCountDownString(StringHelper::TimeSpan::FromSeconds(seconds));
}

// ---- experience ----

const BattlePassData::Table* BattlePassManager::CurrentTable() const { return ExpConfigs.GetCurrentConfig(); }

int BattlePassManager::GetScore() const {
    const MatchConfig& match = MatchConfig::InstanceOrDefault();
    int score = 0;
    switch (BattlePassLink::StageDifficulty()) {
        case 0: score = match.ActivityRewardMultipleN; break;
        case 1: score = match.ActivityRewardMultipleH; break;
        case 2: score = match.ActivityRewardMultipleVH; break;
        // Without a level in play the difficulty is -1, which lands here and scores 0.
        default: score = 0; break;
    }
    const DebugSwitch* debug = DebugSwitch::Instance();
    // The item and the debug switch are alternatives and do not stack: a score of 3 becomes 6 even
    // with both on.
    const bool doubled = InfiniteItemManager::HasInfiniteItem(GameItem::Item_CollectDouble) ||
                         (App::DevelopMode() && debug && debug->IsDebugDouble);
    if (doubled) score = Saturated(2LL * score);
    return score;
}

void BattlePassManager::OnGameWin() {
    const int score = GetScore();
    // The values before the win are kept apart, because the loop below may change both level and
    // experience.
    tmp_exp = CurrentData.exp;
    tmp_level = CurrentData.level;
    CurrentData.exp = Saturated(static_cast<long long>(CurrentData.exp) + score);
    lastAddExp = score;
    const BattlePassData::Table* table = CurrentTable();
    // One win can cross several levels, so the requirement is asked again for the level just
    // reached. The loop ends at the last level, however much experience is left.
    while (CurrentData.level <= BattlePassData::kLevels - 1 && CurrentData.exp >= CurrentData.GetNextLevelExp(table)) {
        CurrentData.LevelUp(table);
        // Raised here and not lowered by a win without a level-up, so an earlier level-up that has
        // not been shown yet is not lost.
        LevelUp = true;
    }
    if (CurrentData.level >= BattlePassData::kLevels) OnFinishPass();
    CurrentData.Save();
}

void BattlePassManager::OnFinishPass() {
    // Every win at the last level gets here, and the key with the period id in it keeps the report
    // to one per period.
    const std::string key = kFinishKey + std::to_string(GetCurrentID());
    if (DB::GetInt(key, 0) != 0) return;
    DB::SetInt(key, 1);
    int day = GlobalVars::TimeNow().Day();
    // Days of the second half of the month are folded onto the first: the 20th is reported as 5
    // and the 31st as 16, while the 15th stays 15.
    if (day > 15) day -= 15;
    GA::LogEvent("battlepass:FinishPassDay:" + std::to_string(day));
    FireBaseDimension::LogEvent("battlepass_FinishPassDay" + std::to_string(day));
}

bool BattlePassManager::IfWinCanLevelUp() const {
    const int next = GetNextLevelExp();
    return next != 0 && GetScore() >= next;
}

// ---- rewards ----

const CommonRewards* BattlePassManager::AcceptReward(int level, bool freeReward) {
    // With the clock set back, CurrentData is a fresh record and the player's real one is still in
    // the store. A claim made now would be marked in the wrong record.
    if (m_clockBehind) return nullptr;
    if (!freeReward && !CurrentData.paid) return nullptr;
    if (CurrentData.IsCollectedReward(level, freeReward) || CurrentData.level < level) return nullptr;
    const CommonRewards* set = GetRewardByLv(level, freeReward);
    if (!set) {
        GameDebug::LogError(kTag, "no reward set for level " + std::to_string(level));
        return nullptr;
    }
    // Grant and claim mark go in together. Done separately, a kill between them would either lose
    // the reward or let it be claimed again.
    offers::GrantWithMark(
        kTag, [&] { Accept(*set, freeReward ? kFreeSource : kPaidSource); },
        [&] { CurrentData.SetCollectData(level, freeReward); });
    return set;
}

void BattlePassManager::BuyTicket(std::function<void()> onComplete) {
    GlobalVars::PurchaseSource = LevelLink::InLevel() ? "BattlePassInGame" : "BattlePass";
    PurchaseManager::PurchasePrepare prepare = ShopManager::BuyBattlePass(GetShopItemId());
    // The grant reads the period from the pending order, so a recovered order pays the pass it
    // was bought for.
    prepare.Order().values.battlePassId = GetCurrentID();
    prepare.OnComplete([this, onComplete = std::move(onComplete)](PurchaseManager::PurchaseOrder& order) {
        OnBuyComplete(order, onComplete);
    });
    // Started last, once the order carries its period id and the completion handler is attached.
    prepare.Start();
}

void BattlePassManager::OnBuyComplete(PurchaseManager::PurchaseOrder& order, const std::function<void()>& onComplete) {
    if (order.state == PurchaseManager::OrderState::Complete) {
        // Grant reaches GrantTicket through the registered kind and passes just the order, so this
        // flag is how GrantTicket tells a live purchase from a recovered one. It must not outlast
        // the call.
        m_liveGrant = true;
        PurchaseManager::Grant(order);
        m_liveGrant = false;
        if (LevelLink::InLevel()) {
            AddStepConfig steps;
            steps.step = kLevelBuySteps;
            if (!LevelLink::AddStepExtras(steps, false, false, true))
                GameDebug::LogError(kTag, "no level in play for the ticket's steps");
            // The open windows are cleared before the reward window is popped below; in the
            // opposite order the clearing would take the reward window too.
            if (UIWindowManager::Instance()) UIWindowManager::ClearWindowStack();
        }
        if (GameRewardManager* rewards = GameRewardManager::Instance(); rewards && rewards->HasReward())
            rewards->Show(UIWindowManager::WindowMode::Pop);
    } else {
        ShopManager::ShowPurchaseResultBox(order.state);
    }
    // Runs after a failed or cancelled purchase as well, so the caller cannot take it as proof
    // that the ticket was bought.
    if (onComplete) onComplete();
}

void BattlePassManager::GrantTicket(const PurchaseManager::PurchaseOrder& order) {
    BattlePassManager* self = Instance();
    if (!self) {
        GameDebug::LogError(kTag, "no pass to unlock for ticket order " + order.orderId);
        return;
    }
    int id = order.values.battlePassId;
    if (id == 0) {
        GameDebug::LogError(kTag, "ticket order " + order.orderId + " names no period; the current one is paid");
        id = self->GetCurrentID();
    }
    // The score and the achievement points count the purchase itself, so they come before the
    // question of which period it pays.
    App::AddHighValueUserScore("BattlePass");
    if (AchievementPointManager* points = AchievementPointManager::Instance()) points->OnBuyBattlePass();
    if (id == self->GetCurrentID() && !self->m_clockBehind) {
        self->CurrentData.GetVip();
        if (self->m_liveGrant) {
            MessageCenter::SendMessage(MessageName::ON_BUY_BATTLE_PASS, {});
        } else {
            // The team manager listens from the first map entry on, after this settling.
            GameDebug::Log(kTag, "ticket order " + order.orderId + " recovered at start: no team gift is sent");
        }
        // Must follow GetVip, since AcceptReward refuses the premium track of an unpaid record.
        // Level 1 is reached from the start, so its premium reward is handed out with the ticket.
        // The hearts are recalculated afterwards because their maximum asks IsPaidUser.
        self->AcceptReward(1, false);
        HeartManager::CalcMaxHeart();
        VerovArozizizAnalytics::Track_bp_progress("Buy", self->CurrentData.level);
        return;
    }
    // The period has ended since the order was made: its kept record becomes paid, so its
    // settling grants the premium track too.
    const std::string key = EndedKey(kEndedDataKey, id);
    std::optional<BattlePassData> kept = BattlePassData::Parse(DB::GetString(key, ""), key);
    const std::string storeKey = BattlePassData::kStoreKey;
    if (!kept && self->m_clockBehind) {
        // The order is of the later period the store still holds.
        kept = BattlePassData::Parse(DB::GetString(storeKey, ""), storeKey);
        if (kept && kept->id == id) {
            // Only the paid mark is written back. Nothing is granted now, and the rewards wait
            // until the clock reaches that period again.
            kept->paid = true;
            kept->Save();
            VerovArozizizAnalytics::Track_bp_progress("Buy", kept->level);
            return;
        }
        // The store holds a different period from the one ordered. Dropping it here keeps that
        // record from being marked paid and leads to the log below.
        kept.reset();
    }
    if (!kept) {
        GameDebug::LogError(kTag, "ticket order " + order.orderId + " is for period " + std::to_string(id) +
                                      ", of which no record is kept; nothing is unlocked");
        return;
    }
    kept->paid = true;
    DB::SetString(key, kept->ToJson());
    // InitUserData may have found nothing to settle, so the flag is raised again for the next
    // TryGetLosedReward.
    self->needGetReward = true;
    GameDebug::Log(kTag, "ticket order " + order.orderId + " pays the ended pass " + std::to_string(id));
    VerovArozizizAnalytics::Track_bp_progress("Buy", kept->level);
}

void BattlePassManager::TryGetLosedReward() {
    // While the pass is inactive needGetReward stays set, so the settlement is put off to a later
    // call and not dropped.
    if (!needGetReward || !m_isActive) return;
    needGetReward = false;
    // EndedIds returns a copy, so SettleEnded can shorten the stored list while this loop runs.
    for (int id : EndedIds()) SettleEnded(id);
    GameRewardManager* rewards = GameRewardManager::Instance();
    if (rewards && rewards->HasReward()) {
        PopQueueLink::AddHighPop("PopBattlePassEnd", 0, [] { UIWindows::Pop("UIBattlePassEnd"); });
    }
    RefreshLocalConfig();
}

void BattlePassManager::SettleEnded(int id) {
    const std::string dataKey = EndedKey(kEndedDataKey, id);
    const std::string configKey = EndedKey(kEndedConfigKey, id);
    const std::optional<BattlePassData> old = BattlePassData::Parse(DB::GetString(dataKey, ""), dataKey);
    std::optional<BattlePassConfig> config = ParseConfig(DB::GetString(configKey, ""), configKey);
    if (old && !config) {
        GameDebug::LogError(kTag, "no reward lists kept for the ended pass " + std::to_string(id) +
                                      "; it is settled with the current ones");
        config = Config;
    }
    // Removes record, lists and id together. It reads the id list afresh, because settlements
    // earlier in the same loop have already shortened it.
    auto drop = [&] {
        DB::DeleteKey(dataKey);
        DB::DeleteKey(configKey);
        std::vector<int> ids = EndedIds();
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        if (ids.empty()) DB::DeleteKey(kEndedIdsKey);
        else DB::SetString(kEndedIdsKey, engine::Json(ids).dump());
    };
    if (!old || !config) {
        // With no readable record or no lists there is nothing to grant. The entry is still
        // removed, or it would come back at every start.
        DB::BeginBatch();
        drop();
        DB::EndBatch();
        return;
    }
    using Flow = BattlePassData::RewardFlow;
    offers::GrantWithMark(
        kTag,
        [&] {
            for (int i = 1; i <= BattlePassData::kLevels; ++i) {
                // Level i sits at index i - 1. The entry is read before the level test, so
                // getRewards needs one for each level and not just for those reached.
                const Flow flow = old->getRewards[static_cast<std::size_t>(i - 1)];
                if (old->level < i) break;
                // For a paid record at level 3 with states GetFree, GetNone and GetPaid, level 1
                // gives the premium set, level 2 both sets and level 3 the free one; level 4 ends
                // the loop. An unpaid record gives free sets alone.
                if (old->paid && (flow == Flow::GetNone || flow == Flow::GetFree))
                    if (const CommonRewards* set = config->InvokeReward(i, false)) Accept(*set, kPaidSource);
                if (flow == Flow::GetNone || flow == Flow::GetPaid)
                    if (const CommonRewards* set = config->InvokeReward(i, true)) Accept(*set, kFreeSource);
            }
        },
        drop);
}

// ---- the tip pop-up ----

bool BattlePassManager::NeedPopTipWindow() const {
    if (m_isActive) return !popedTipWindow;
    // The store is written only when the mark is set, so repeated questions during an inactive run
    // cost one write.
    if (popedTipWindow) {
        popedTipWindow = false;
        DB::SetInt(kPopTipKey, 0);
    }
    return false;
}

void BattlePassManager::OnPopTipWindow() {
    if (popedTipWindow) return;
    popedTipWindow = true;
    DB::SetInt(kPopTipKey, 1);
}

// ---- developer changes ----

void BattlePassManager::DevAddLevel(int level) {
    if (!App::DevelopMode()) {
        GameDebug::LogError(kTag, "DevAddLevel is a developer action; refused outside develop mode");
        return;
    }
    tmp_level = CurrentData.level;
    tmp_exp = CurrentData.exp;
    // The argument is the level to reach, not a number to add: 5 sets level 5, 40 sets level 30
    // with no experience, and 0 sets level 1 without raising LevelUp.
    if (level > BattlePassData::kLevels) {
        level = BattlePassData::kLevels;
        CurrentData.exp = 0;
    }
    CurrentData.level = std::max(1, level);
    LevelUp = level > 1;
    CurrentData.Save();
}

void BattlePassManager::DevClearExp() {
    if (!App::DevelopMode()) {
        GameDebug::LogError(kTag, "DevClearExp is a developer action; refused outside develop mode");
        return;
    }
    // The claim states and the paid mark stay, so rewards already claimed are not offered again on
    // the way back up.
    CurrentData.level = 1;
    CurrentData.exp = 0;
    CurrentData.Save();
}

void BattlePassManager::SetCurrentData(const BattlePassData& data) {
    // A merged record of another period is ignored, since taking it would put foreign progress
    // under the running pass. An accepted one changes memory only; nothing is saved here.
    if (data.id != GetCurrentID()) return;
    CurrentData = data;
}

engine::OrderedJson BattlePassManager::State() const {
    engine::OrderedJson state;
    state["active"] = m_isActive;
    state["id"] = GetCurrentID();
    state["endTime"] = endTime.ToString();
    state["paid"] = CurrentData.paid;
    state["level"] = CurrentData.level;
    state["exp"] = CurrentData.exp;
    return state;
}
