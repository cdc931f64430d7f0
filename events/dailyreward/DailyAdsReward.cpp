/*
 * Offers and pays a gift for a watched ad, with the stored mark under kTakenKey as the single gate
 * between the two. Due decides whether the map may pop the offer, DrawBooster picks the booster,
 * and that same booster comes back into Grant once the ad has answered. Grant checks the mark
 * again itself, since time passes between offer and answer.
 */
#include "events/dailyreward/DailyAdsReward.h"

#include "economy/GameRewardManager.h"
#include "economy/offers/OnceMark.h"
#include "engine/core/Random.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"

// Rolls 1 to 33 give the rainbow, 34 to 66 the bomb and 67 upward the line, so a roll of 66 is a
// bomb and 67 a line.
GameItem DailyAdsReward::BoosterOf(int roll) {
    if (roll < 34) return GameItem::ItemPreGame_Rainbow;
    if (roll < 67) return GameItem::ItemPreGame_Bomb;
    return GameItem::ItemPreGame_Line;
}

GameItem DailyAdsReward::DrawBooster() { return BoosterOf(engine::Random::Range(1, 100)); }

void DailyAdsReward::OnShown(int reachedStage) { DB::SetInt(kLastPopKey, reachedStage); }

bool DailyAdsReward::Taken() { return DB::GetInt(kTakenKey, 0) == 1; }

bool DailyAdsReward::Due() {
    return GlobalVars::NeedPopUIDailyReward() && WrenfoldPlugin::Ads().IsActive(kPlacement) &&
           LocalUser::Current()->IsNeedWatchAds();
}

bool DailyAdsReward::Grant(GameItem booster) {
    // Two ad answers for one offer (a double press) would otherwise pay twice.
    if (Taken()) {
        GameDebug::Log(kTag, "today's gift was taken already; the ad's answer grants nothing");
        return false;
    }
    CommonRewards gift;
    gift.commonReward = {CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, kMoney, 0},
                         CommonReward{ResType::Item, GameItem::Item_AddOneHeart, 1, 0},
                         CommonReward{ResType::Item, booster, 1, 0}};
    // Gift and mark go through one call, so neither is stored without the other.
    offers::GrantWithMark(
        kTag, [&gift] { Accept(gift, kRewardSource); },
        [] {
            LocalUser::AdsCountToday(LocalUser::AdsCountToday() + 1);
            DB::SetInt(kTakenKey, 1);
        });
    return true;
}

engine::OrderedJson DailyAdsReward::State() {
    engine::OrderedJson state;
    state["due"] = Due();
    state["taken"] = Taken();
    return state;
}
