/*
 * Turns grants of infinite items into named countdowns and answers whether one is running and how
 * long it has left. GetKey picks the countdown's name for the grant and for both queries, so two
 * items with the same key extend and read the same time. No state is held here: the time lives in
 * CountDownManager, and without an instance of it the queries fall back to false and "00:00:00".
 */
#include "economy/InfiniteItemManager.h"

#include <cctype>
#include <chrono>
#include <cstdint>

#include "economy/GameUserItemManager.h"
#include "economy/Saturate.h"
#include "framework/data/CountDownManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kTag = "InfiniteItemManager";

// Empty text counts as blank too, since the loop then finds nothing to reject.
bool IsBlank(std::string_view text) {
    for (char c : text) {
        // The cast is needed because std::isspace is undefined for negative values, which bytes
        // above 127 become where char is signed.
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

// These names identify countdowns that may already be running for a player, so changing one would
// leave the time granted under the old name unread.
std::string InfiniteItemManager::GetKey(GameItem item) {
    switch (item) {
        case GameItem::ItemPreGame_Rainbow:
        case GameItem::Item_InfiniteRainbow: return "FreeRainbow";
        case GameItem::ItemPreGame_Bomb:
        case GameItem::Item_InfiniteBomb: return "FreeBomb";
        case GameItem::ItemPreGame_Line:
        case GameItem::Item_InfiniteLine: return "FreeFly";
        case GameItem::Item_InfiniteHeart: return "FreeHeartStart";
        default: return "";
    }
}

bool InfiniteItemManager::HasInfiniteItem(GameItem item) {
    const CountDownManager* countdowns = CountDownManager::Instance();
    return countdowns && countdowns->HasCountDown(GetKey(item));
}

void InfiniteItemManager::StartInfiniteItem(GameItem item, int lastMinute, std::string_view source) {
    // Only negative spans are refused; 0 passes and restarts a running countdown with just the
    // whole seconds it had left.
    if (lastMinute < 0) {
        GameDebug::LogError(kTag, "StartInfiniteItem of item " + std::to_string(static_cast<int>(item)) + " for " +
                                      std::to_string(lastMinute) + " minutes refused");
        return;
    }
    const std::string name = GetKey(item);
    GA::LogEvent("Item:InfiniteItem:Get:" + GameUserItemManager::ItemName(item), lastMinute);
    GA::LogEvent(IsBlank(source) ? std::string("Resources:Get:InfiniteItem:Empty")
                                 : "Resources:Get:InfiniteItem:" + std::string(source),
                 lastMinute);
    CountDownManager* countdowns = CountDownManager::Instance();
    if (!countdowns) {
        GameDebug::LogError(kTag, "no countdown store: " + std::to_string(lastMinute) + " minutes of \"" + name + "\" not started");
        return;
    }
    // Minutes times 60 plus the time left may pass the 32-bit range: both are added in 64 bits
    // and the sum saturates.
    std::int64_t seconds = static_cast<std::int64_t>(lastMinute) * 60;
    if (countdowns->HasCountDown(name)) {
        const auto left = countdowns->GetCountDownTimeSpan(name);
        // The cast drops the fraction: a 5 minute grant with 90.9 seconds left gives 300 + 90 =
        // 390 seconds.
        const std::int64_t whole = std::chrono::duration_cast<std::chrono::seconds>(left).count();
        // A span that is already zero or negative adds nothing, so it cannot shorten the new
        // grant.
        if (whole > 0) seconds += whole;
    }
    countdowns->StartCountDown(name, economy::ClampToInt(seconds));
}

std::string InfiniteItemManager::GetInfiniteItemTimeString(GameItem item) {
    const CountDownManager* countdowns = CountDownManager::Instance();
    return countdowns ? countdowns->GetCountDownStandardStr(GetKey(item)) : "00:00:00";
}

void InfiniteItemManager::StatisticsInfiniteItem(GameItem item) {
    FireBaseDimension::LogEvent(FireBaseDimension::Spend_Virtual_Currency,
                                {{"virtual_currency_name", "Item" + std::to_string(static_cast<int>(item))},
                                 {"value", AnalyticsLog::Int(1)}});
}
