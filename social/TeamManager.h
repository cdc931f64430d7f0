#pragma once
// The team manager lives in social/teams/; this header keeps the leaderboard manager as this
// build has it: no leaderboard server is reached, so it answers from the lists that tests and the
// develop fixture set.
//
// The start state makes both managers once.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/kernel/GameSingleton.h"
#include "social/TeamRecords.h"
#include "social/teams/TeamManager.h"

// The leaderboards.
#include "social/rank/RankManager.h"
