#pragma once
// The develop script's leaderboard commands: "rank refresh" starts the due fetches and rebuilds
// every list (as the map entry and the leaderboard page do); "rank dump" prints one JSON line
// with the lists, the positions, the own row and the state of each fetched set.

#include <string>
#include <vector>

namespace devtools {

// Runs one "rank" line; false with `error` set when the line is not one of the commands.
bool RunRankCommand(const std::vector<std::string>& args, std::string& error);

}  // namespace devtools
