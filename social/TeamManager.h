#pragma once
// The team manager (social/teams/) and the leaderboard manager (social/rank/) together, for the
// callers that use both. The start state makes both managers once.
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
