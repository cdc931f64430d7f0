#pragma once
// The profile's balances as a test sets them: stored under their keys and loaded, as a start
// reads them, so no earn or spend is reported and no message is sent.

#include "framework/data/DB.h"
#include "player/LocalUser.h"

namespace profile_test {

inline void SetMoney(int money) {
    DB::SetInt(LocalUser::kMoneyKey, money);
    LocalUser::Current()->LoadBalances();
}

inline void SetCoins(int coins) {
    DB::SetInt(LocalUser::kCoinKey, coins);
    LocalUser::Current()->LoadBalances();
}

}  // namespace profile_test
