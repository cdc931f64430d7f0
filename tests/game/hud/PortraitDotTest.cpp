// The player's portrait and frame numbers with their defaults, random picks and sprite names,
// and the red-dot answers of the battle pass.

#include <gtest/gtest.h>

#include <string>

#include "events/battlepass/BattlePassManager.h"
#include "hud/frame/PortaritManager.h"
#include "hud/frame/RemindDotManager.h"
#include "tests/game/support/EconomyTestSupport.h"

namespace {

// Checks the static portrait calls and the battle pass dot count by setting a state and reading
// back what follows from it. The portrait tests store or pass a number, build the sprite name and
// split the number off again with NumberAfter, so kept and drawn numbers go through the same
// check. Draws are random, so they are sampled in loops and held to a range. The last test edits
// one pass object in place between counts.
class PortraitDotTest : public economytest::EconomyTest {};

// A wrong prefix is only recorded as a failure, and the parse still runs. With prefix "portrait"
// the text "portrait_11" passes the prefix check but leaves "_11", on which std::stoi throws. A
// minus sign is parsed, so "portrait_-3" gives -3.
int NumberAfter(const std::string& text, const std::string& prefix) {
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    return std::stoi(text.substr(prefix.size()));
}

TEST_F(PortraitDotTest, DefaultsAndStoredNumbers) {
    // The defaults have to be read before the first Set call below, which stores other numbers.
    EXPECT_EQ(PortaritManager::GetUserPortrait(), 3);
    EXPECT_EQ(PortaritManager::GetUserPortraitFrame(), 2);
    EXPECT_EQ(PortaritManager::GetUserPortraitFrameString(), "portrait_frame2");
    EXPECT_EQ(PortaritManager::GetUserPortraitString(), "portrait3");
    PortaritManager::SetUserPortrait(7);
    PortaritManager::SetUserPortraitFrame(9);
    EXPECT_EQ(PortaritManager::GetUserPortraitString(), "portrait7");
    EXPECT_EQ(PortaritManager::GetUserPortraitFrameString(), "portrait_frame9") << "frames are not range-limited";
    // A number of 0 or below goes into the name unchanged; one above the set is drawn anew on
    // every call while the store keeps it.
    PortaritManager::SetUserPortrait(0);
    EXPECT_EQ(PortaritManager::GetUserPortraitString(), "portrait0");
    PortaritManager::SetUserPortrait(40);
    for (int i = 0; i < 50; ++i) {
        const int n = NumberAfter(PortaritManager::GetUserPortraitString(), "portrait");
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 10);
    }
    EXPECT_EQ(PortaritManager::GetUserPortrait(), 40);
}

TEST_F(PortraitDotTest, SpriteNamesReplaceOnlyNumbersAboveTheirSet) {
    struct Case {
        int type, id;
        const char* prefix;
        int fixed;  // the id kept, or 0 when a random one in [1, max] is drawn
        int max;
    };
    // The sets end at 10 for type 0 and 62 for type 1, so id 11 is drawn anew for the first and
    // kept for the second. 10 and 62 test the ends themselves. As 0 in fixed marks a draw, a kept
    // id of 0 can't be listed here.
    const Case cases[] = {{0, 11, "portrait", 0, 10}, {1, 11, "portrait_", 11, 62}, {1, 63, "portrait_", 0, 62},
                          {0, 10, "portrait", 10, 10}, {1, 62, "portrait_", 62, 62}, {1, -3, "portrait_", -3, 62}};
    for (const Case& c : cases) {
        for (int i = 0; i < 40; ++i) {
            const int n = NumberAfter(PortaritManager::GetPortraitString(c.type, c.id), c.prefix);
            if (c.fixed != 0) {
                EXPECT_EQ(n, c.fixed) << c.type << " " << c.id;
            } else {
                EXPECT_GE(n, 1);
                EXPECT_LE(n, c.max);
            }
        }
    }
    // The random picks cover their whole sets, upper ends included.
    bool saw10 = false, saw62 = false, saw4 = false;
    // With even draws, the chance that 2000 of them miss 62 is about e^-32, so the check of the
    // upper ends does not fail by bad luck.
    for (int i = 0; i < 2000; ++i) {
        const int a = PortaritManager::GetRandomPortrait(0), b = PortaritManager::GetRandomPortrait(1),
                  f = PortaritManager::GetRandomPortraitFrame();
        ASSERT_TRUE(a >= 1 && a <= 10 && b >= 1 && b <= 62 && f >= 1 && f <= 4);
        saw10 |= a == 10;
        saw62 |= b == 62;
        saw4 |= f == 4;
    }
    EXPECT_TRUE(saw10 && saw62 && saw4);
    // Here -1 asks for a draw from the set, unlike GetPortraitString, which keeps a negative id.
    const PortaritManager::Portarit random(PortaritManager::EPortaritType::FB, -1);
    EXPECT_GE(random.id, 1);
    EXPECT_LE(random.id, 62);
    const PortaritManager::Portarit fixed(PortaritManager::EPortaritType::Normal, 5);
    EXPECT_EQ(fixed.id, 5);
}

TEST_F(PortraitDotTest, BattlePassRewardsCountBothTracksUpToThePassLevel) {
    BattlePassManager pass;
    RemindDotManager dots;
    RemindDotManager second;
    EXPECT_EQ(RemindDotManager::Instance(), &dots) << "a second object does not replace the first";
    pass.CurrentData.level = 5;
    EXPECT_EQ(dots.BattlePassRewardCount(), 5) << "unbought: the free track only";
    pass.CurrentData.paid = true;
    EXPECT_EQ(dots.BattlePassRewardCount(), 10);
    // Levels past 30 add nothing: 30 levels on two tracks give 60, not 80.
    pass.CurrentData.level = 40;
    EXPECT_EQ(dots.BattlePassRewardCount(), 60) << "levels 1 to 30 only";
    EXPECT_TRUE(dots.SettingDotActive()) << "not signed in";
}

}  // namespace
