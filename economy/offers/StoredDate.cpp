/*
 * Stores dates as raw tick counts under a key and checks the range before building a date from
 * them. A key never written reads as 0, which is in range and gives the earliest date without an
 * error line.
 */
#include "economy/offers/StoredDate.h"

#include <cstdint>
#include <string>

#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"

namespace offers {

DateTime ReadStoredDate(std::string_view key, std::string_view owner) {
    const std::int64_t ticks = DB::GetLong(key, 0);
    if (ticks < 0 || ticks > DateTime::MaxTicks) {
        GameDebug::LogError(owner, "the stored date " + std::string(key) + " = " + std::to_string(ticks) +
                                       " is outside the calendar; read as the earliest date");
        return DateTime{};
    }
    return DateTime::FromTicks(ticks);
}

void WriteStoredDate(std::string_view key, DateTime date) { DB::SetLong(key, date.Ticks); }

}  // namespace offers
