/*
 * Keeps progress and balances as integers in the DB preference store, reading them again on each
 * call. Additions go through SaturatingAdd, while SetAvailabeStage and UseMoney store the new
 * value first and only then send their message, so a listener that reads back finds the change.
 */
#include "shell/LocalUser.h"

#include <climits>
#include <string>

#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "engine/sdk/SdkLog.h"

namespace {

int SaturatingAdd(int a, int b) {
    // The test comes before the sum because signed overflow is undefined. With a = INT_MAX - 5 and
    // b = 10, a exceeds INT_MAX - 10, so INT_MAX is returned.
    if (b > 0 && a > INT_MAX - b) return INT_MAX;
    return a + b;
}

}  // namespace

int LocalUser::AvailabeStage() { return DB::GetInt("AvailabeStage", 1); }

void LocalUser::SetAvailabeStage(int stage) {
    DB::SetInt("AvailabeStage", stage);
    MessageCenter::SendMessage("ON_STAGE_NUMBER_CHANGE", {stage});
}

int LocalUser::UserCoin() { return DB::GetInt("UserCoin", 0); }
int LocalUser::UserMoney() { return DB::GetInt("UserMoney", 0); }

void LocalUser::AddCoin(int count, std::string_view, bool) {
    if (count < 1) return;
    DB::SetInt("UserCoin", SaturatingAdd(UserCoin(), count));
}

void LocalUser::AddMoney(int count, std::string_view) {
    if (count < 1) return;
    DB::SetInt("UserMoney", SaturatingAdd(UserMoney(), count));
}

bool LocalUser::UseMoney(int count, std::string_view) {
    if (count < 0 || count > UserMoney()) return false;
    DB::SetInt("UserMoney", UserMoney() - count);
    MessageCenter::SendMessage("ON_MONEY_USE", {count});
    return true;
}

bool LocalUser::FinishAllStage() { return DB::GetInt("FinishAllStage", 0) != 0; }
void LocalUser::CompleteAllStage() { DB::SetInt("FinishAllStage", 1); }

void OnceStepTracker::Track(std::string_view step) {
    const std::string key = "OnceStep_" + std::string(step);
    if (DB::HasKey(key)) return;
    DB::SetInt(key, 1);
    engine::SdkLog::Write("OnceStepTracker", std::string(step));
}
