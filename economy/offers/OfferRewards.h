#pragma once
// What the beginner gifts and the gift packages share: granting a reward list with a source, and
// the read check of reward lists that come from their own texts.

#include <string>
#include <string_view>
#include <vector>

#include "framework/settings/records/RewardRecords.h"

namespace offers {

// Grants every reward of the list with the source, in order.
void AcceptRewards(const std::vector<CommonReward>& rewards, const std::string& source);

// Drops rewards of an unknown kind or an unknown item and reads negative counts and minutes as
// 0, each with one error line naming `where`.
void CheckRewards(std::vector<CommonReward>& rewards, std::string_view where);

}  // namespace offers
