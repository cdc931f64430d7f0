// What the map HUD reads of the live events: the pass record's collectable rewards and the
// race's ranks, records and visibility.

#include <gtest/gtest.h>

#include "events/battlepass/BattlePassManager.h"

namespace {

TEST(LiveEventStandInsTest, APassRewardIsCollectableOnceReachedOnItsTrackAndNotTaken) {
    using Flow = BattlePassData::RewardFlow;
    struct Case {
        int lv;
        bool free;
        bool exceptPaid;
        bool paid;
        Flow taken;
        bool expected;
    };
    const Case cases[] = {
        {3, true, false, false, Flow::GetNone, true},   // free track, reached
        {6, true, false, false, Flow::GetNone, false},  // not reached (level 5)
        {3, false, false, false, Flow::GetNone, false}, // paid track without the ticket
        {3, false, true, false, Flow::GetNone, true},   // ... unless the ticket is ignored
        {3, false, false, true, Flow::GetNone, true},   // paid track with the ticket
        {3, true, false, true, Flow::GetFree, false},   // free reward taken
        {3, false, false, true, Flow::GetFree, true},   // only the free one taken
        {3, false, false, true, Flow::GetAll, false},   // both taken
        {0, true, false, true, Flow::GetNone, false},   // no level 0
        {31, true, false, true, Flow::GetNone, false},  // past the record
    };
    for (const Case& c : cases) {
        BattlePassData data;
        EXPECT_EQ(data.level, 1);
        ASSERT_EQ(data.getRewards.size(), 30u);
        data.level = 5;
        data.paid = c.paid;
        if (c.lv >= 1 && c.lv <= 30) data.getRewards[static_cast<std::size_t>(c.lv - 1)] = c.taken;
        EXPECT_EQ(data.IsCanCollectReward(c.lv, c.free, c.exceptPaid), c.expected) << "level " << c.lv << " free " << c.free;
    }
}

}  // namespace
