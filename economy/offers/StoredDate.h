#pragma once
// Dates the offers keep in the key-value store, as .NET tick counts.

#include <string_view>

#include "framework/tools/text/DotNet.h"

namespace offers {

// The stored date under `key`; the earliest date when the key is missing, and also, with one
// error line naming `owner`, when the stored count lies outside the calendar.
DateTime ReadStoredDate(std::string_view key, std::string_view owner);
// Stores the date's tick count at once.
void WriteStoredDate(std::string_view key, DateTime date);

}  // namespace offers
