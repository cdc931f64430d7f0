#pragma once
// The leaderboard rows as this build has them (plain records) and the country code helpers; the
// team rows are in social/teams/TeamRecords.h.

#include <memory>
#include <string>
#include <string_view>

#include "social/teams/TeamRecords.h"

// One row of a player leaderboard.
struct RankPlayerData {
    using Ptr = std::shared_ptr<RankPlayerData>;
    std::string userId;
    std::string userName;
    int userLevel = 0;
    bool hasTicket = false;
    std::string teamName;
    std::string teamLogo;
    int achievementPoint = 0;
    std::string countryCode;
};

// One country's points.
struct CountryRankItem {
    int point = 0;
    std::string code;
};

// The code when it is two ASCII letters, else the empty text (logged once per code).
std::string CheckedCountryCode(std::string_view code);
// The code in lower case (sprite names) or upper case (text keys).
std::string LowerCode(std::string_view code);
std::string UpperCode(std::string_view code);
