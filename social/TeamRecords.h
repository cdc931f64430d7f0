#pragma once
// The country code helpers the team and leaderboard managers share; the team rows are in
// social/teams/TeamRecords.h and the leaderboard rows in social/rank/RankRecords.h.

#include <memory>
#include <string>
#include <string_view>

#include "social/teams/TeamRecords.h"

// The code when it is two ASCII letters, else the empty text (logged once per code).
std::string CheckedCountryCode(std::string_view code);
// The code in lower case (sprite names) or upper case (text keys).
std::string LowerCode(std::string_view code);
std::string UpperCode(std::string_view code);
