#pragma once
// The board's constants: stage rewards, motion and effect timings, the coin-bomb pool and the
// out-of-steps offers. Times are in seconds.

#include <vector>

#include "framework/settings/WFSetting.h"
#include "framework/settings/records/RewardRecords.h"

// One element of the coin-bomb pool, added to the pool `weight` times.
struct BombCoinConfig {
    GameElements element = GameElements::None;
    int weight = 0;
};

// One offer of extra steps: its money price, the steps and extra items it gives. Other features
// build their own values of it to describe extra steps and items.
struct AddStepConfig {
    struct AddStepExtras {
        GameItem item = GameItem::ItemPreGame_Rainbow;
        int count = 0;
    };
    int price = 0;
    int step = 0;
    std::vector<AddStepExtras> extras;
};

class MatchConfig : public GameSetting<MatchConfig> {
public:
    static constexpr const char* kClassName = "MatchConfig";

    // Money reward of a won stage by difficulty (Normal, Hard, SuperHard).
    int FinishRewardCoins = 20;
    int FinishRewardHard = 100;
    int FinishRewardSuperHard = 150;
    // Event-progress multipliers of a won stage by difficulty.
    int ActivityRewardMultipleN = 1;
    int ActivityRewardMultipleH = 3;
    int ActivityRewardMultipleVH = 5;
    // Money added to the finish reward for every special left at a win and every step left.
    int SpecialToMoney = 3;
    // Weighted pool of the specials that the steps left at a win become.
    std::vector<BombCoinConfig> bombCoinConfig;
    // Offers of the out-of-steps window: entry k for the (k+1)-th purchase in a level, the last
    // one for every later purchase.
    std::vector<AddStepConfig> addStepConfig;
    // What makes the record unusable, or an empty text: no add-steps offer, or an offer with a
    // negative price or fewer than one step.
    std::string ShapeError() const;
    // Money price of one spin of the step wheel.
    int addStepDrawConfig = 400;
    // Gap between neighbouring cells.
    float BLOCKOFFSET = 0.0f;
    // Drop stagger per piece of a column, fall acceleration and starting speed (cell heights).
    float DropSpace = 0.1f;
    float DropAcc = 10.0f;
    float DropSpeed = 9.0f;
    // Time factor of a sideways slide.
    float SlideSpeed = 10.0f;
    // Duration of an elimination, of its animation (read by nothing) and of a swap.
    float EatTime = 0.3f;
    float EatAniTime = 0.11f;
    float MoveTime = 0.2f;
    // How long the out-of-steps notice stays.
    float defaultStartDuration = 3.0f;
    // Idle time before the move hint, the hint's duration, and how long the no-move notice stays
    // before the board reshuffles.
    float ShowHelpTimeInterval = 3.0f;
    float ShowHelpAnimDuration = 2.0f;
    float ShowNoPossibleExhangeTextTime = 1.0f;
    // Time scale of the flights of collected pieces.
    float CollectAnimationTimeScale = 1.0f;
    // Stagger of the end-of-level sequence: the n-th left step flies n times this late.
    float StepRewardInterval = 200.0f;
    // Delay per cell of a line elimination; delay per step and start delay of an all-direction
    // line elimination and of the in-level line boosters.
    float EatLineEffectInterval = 0.035f;
    float Line_Bomb_EffectInterval = 0.05f;
    float Line_Bomb_EffectStartDelay = 0.0f;
    // Minimum time between two ice effects; delay per ring of a bomb explosion.
    float IceEffectInterval = 5.0f;
    float BombEffectInterval = 0.1f;
    float EatBigBombEffectStartDelay = 0.05f;
    // Delay of a plain flying bomb's launch hit.
    float FlyBombCrossEatDelay = 0.03f;
    // Rainbow: delay before its eliminations, delay and duration of its line effect.
    float RainbowEatDelayTime = 1.07f;
    float RainbowLineFireDelay = 0.3f;
    float RainbowLineFireTime = 0.2f;
    float RainbowToBombInterval = 0.2f;
    // Extra delay per converted cell when a rainbow turns pieces into flying bombs or lines.
    float RainbowToFlyBombInterval = 0.2f;
    float RainbowToLineBombInterval = 0.2f;
    // Double rainbow: start delay and interval of its eliminations.
    float DoubleRainbowEatDelay = 0.99f;
    float DoubleRainbowEatInterval = 0.1f;
    float DoubleRainbowCameraDelay = 1.667f;
    float SuperEffectDuration = 0.6f;
    float SuperRainbowCameraDelay = 1.0f;
};

HT_JSON_FIELDS(BombCoinConfig, element, weight)
HT_JSON_FIELDS(AddStepConfig::AddStepExtras, item, count)
HT_JSON_FIELDS(AddStepConfig, price, step, extras)
HT_JSON_FIELDS(MatchConfig, FinishRewardCoins, FinishRewardHard, FinishRewardSuperHard, ActivityRewardMultipleN,
               ActivityRewardMultipleH, ActivityRewardMultipleVH, SpecialToMoney, bombCoinConfig, addStepConfig,
               addStepDrawConfig, BLOCKOFFSET, DropSpace, DropAcc, DropSpeed, SlideSpeed, EatTime, EatAniTime,
               MoveTime, defaultStartDuration, ShowHelpTimeInterval, ShowHelpAnimDuration,
               ShowNoPossibleExhangeTextTime, CollectAnimationTimeScale, StepRewardInterval, EatLineEffectInterval,
               Line_Bomb_EffectInterval, Line_Bomb_EffectStartDelay, IceEffectInterval, BombEffectInterval,
               EatBigBombEffectStartDelay, FlyBombCrossEatDelay, RainbowEatDelayTime, RainbowLineFireDelay,
               RainbowLineFireTime, RainbowToBombInterval, RainbowToFlyBombInterval, RainbowToLineBombInterval,
               DoubleRainbowEatDelay, DoubleRainbowEatInterval, DoubleRainbowCameraDelay, SuperEffectDuration,
               SuperRainbowCameraDelay)
