// The board's random source, the per-element rule tables, the asset names and the geometry.

#include <limits>
#include <set>

#include "BoardTestSupport.h"
#include "board/GameRandom.h"
#include "board/GameUitil.h"
#include "engine/core/Random.h"
#include "framework/settings/records/MatchConfig.h"

namespace {

using boardtest::BoardTest;
using E = GameElements;
using C = TBlockColor;

// ---- Random source ----

TEST(GameRandomTest, ASeedGivesTheSameSequenceOnEveryMachine) {
    // The literal values pin the arithmetic itself, so any change to the step, the operand order
    // or the integer width fails here, even if the new sequence is just as random. Replays by seed
    // depend on that.
    GameRandom r(12345);
    std::vector<int> values;
    for (int i = 0; i < 6; ++i) values.push_back(r.Next());
    EXPECT_EQ(values, (std::vector<int>{2795, 1904, 2319, 5581, 9497, 5295}));
    // The stored seed has gone negative after six draws while the drawn values stayed
    // non-negative, so the seed is a signed state over the full int range and Next has to cope
    // with either sign.
    EXPECT_EQ(r.GetSeed(), -1253242225);
}

// Two generators reach the same seed by different ways, one by its constructor and one by SetSeed
// over an earlier seed, and must then agree draw for draw. This shows that the int seed is the
// whole state: nothing is left over from the seed 0 that b began with.
TEST(GameRandomTest, TheSequenceDependsOnlyOnTheStoredSeed) {
    GameRandom a(99);
    GameRandom b(0);
    b.SetSeed(99);
    for (int i = 0; i < 50; ++i) {
        engine::Random::Range(0, 1000);  // other code drawing from the engine generator
        // Taken before the draw so that the check below can tell an advanced seed from an
        // unchanged one.
        const int seedBefore = a.GetSeed();
        const int va = a.Range(-20, 20);
        EXPECT_NE(a.GetSeed(), seedBefore);  // every draw advances the seed
        // Both generators must make the same kinds of draw in the same order within a pass,
        // because one extra draw on either side would shift everything after it.
        EXPECT_EQ(b.Range(-20, 20), va);
        EXPECT_EQ(a.Next(0.0f, 1.0f), b.Next(0.0f, 1.0f));
        EXPECT_EQ(a.GetSeed(), b.GetSeed());
    }
    // Reading the seed back continues the sequence.
    GameRandom c(a.GetSeed());
    // The copy c starts from the seed alone, after a has made a hundred draws, so saving that one
    // int is enough to resume a sequence in the middle.
    EXPECT_EQ(c.Next(), a.Next());
}

// The seed is fixed, so the loop is a repeatable sample and not a chance result: it passes or
// fails the same way on every run.
TEST(GameRandomTest, DrawsStayInTheirBounds) {
    GameRandom r(7);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int n = r.Next();
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 10000);
        // Integer ranges include the first bound and exclude the second: -3 to 4 can give -3, -2,
        // -1, 0, 1, 2 and 3, which are the seven values counted after the loop.
        const int k = r.Range(-3, 4);
        ASSERT_GE(k, -3);
        ASSERT_LT(k, 4);
        seen.insert(k);
        // A range of width one has a single possible result, since the upper bound 4 is excluded.
        ASSERT_EQ(r.Range(3, 4), 3);
        // Reversed bounds are accepted and count downwards with the same rule: the first bound can
        // come up and the second cannot, so 5 to 2 gives 5, 4 or 3.
        const int down = r.Range(5, 2);
        ASSERT_GT(down, 2);
        ASSERT_LE(down, 5);
        const float f = r.Next(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        // Unlike the integer form, the float form is allowed to return its upper bound, so callers
        // must not count on a result strictly below it.
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_EQ(seen.size(), 7u);  // every value of the range comes up
    // An empty range returns its bound but must still consume a draw. Skipping the draw as a
    // shortcut would move every later value of a seeded game whenever two bounds happen to be
    // equal.
    const int before = r.GetSeed();
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_NE(r.GetSeed(), before);  // still one draw
    // The distance between these bounds is 4294967295, which does not fit into an int, so Range
    // has to work it out in a wider or unsigned type. The check only asks that the excluded upper
    // bound is not returned.
    EXPECT_LT(r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

// The weights sum to 5, so 5000 draws should give about 2000 for index 0 and 3000 for index 2. The
// limits of 1500 and 2500 leave room for the spread of a sample, while index 1 with weight 0 must
// not come up at all.
TEST(GameRandomTest, WeightedIndexNeverPicksAZeroWeight) {
    GameRandom r(3);
    const std::vector<int> weights = {2, 0, 3};
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 5000; ++i) ++counts[r.GetWeightRandomIndex(weights)];
    EXPECT_EQ(counts[1], 0);
    EXPECT_GT(counts[0], 1500);
    EXPECT_GT(counts[2], 2500);
    // With nothing to choose from, the answer is index 0 and no error. For the empty list that
    // index is not valid, so a caller has to check for emptiness before it uses the result.
    EXPECT_EQ(r.GetWeightRandomIndex(std::vector<int>{0, 0, 0}), 0);
    EXPECT_EQ(r.GetWeightRandomIndex(std::vector<int>{}), 0);
    // If -5 were added to the total, the sum would be -1 and the draw would break down. Counted as
    // 0, it leaves a total of 4 that belongs wholly to index 2.
    EXPECT_EQ(r.GetWeightRandomIndex(std::vector<int>{-5, 0, 4}), 2);  // a negative weight counts as 0
}

// ---- Rule tables ----

TEST(GameRuleTest, TablesAndPredicates) {
    // The layer number places an element within a cell: 10 for the curtain, 8 for foam and hard
    // tiles, 4 for the elements such as ice, and 5 for pieces.
    EXPECT_EQ(GameRule::GetElementLayer(E::Curtain), 10);
    for (E e : {E::Foam, E::HardTiles}) EXPECT_EQ(GameRule::GetElementLayer(e), 8);
    for (E e : {E::Ice, E::HardIce, E::UnderCream, E::GameAreaSeed}) EXPECT_EQ(GameRule::GetElementLayer(e), 4);
    for (E e : {E::TreasureBottle, E::TreasureMap, E::Block, E::Rainbow}) EXPECT_EQ(GameRule::GetElementLayer(e), 5);
    // A raw number cast to the enum gets 5, the same layer as a piece, so a wrong element value
    // does not show itself through this call.
    EXPECT_EQ(GameRule::GetElementLayer(static_cast<E>(80)), 5);
    EXPECT_EQ(GameRule::GetElementMaxHp(E::NeonBox), 9);
    EXPECT_EQ(GameRule::GetElementMaxHp(E::JuiceBox), 10);
    EXPECT_EQ(GameRule::GetElementMaxHp(E::TreasureMap), 1);
    // A negative element must get the fallback of 1, so the lookup cannot use the value as a table
    // index without checking it first.
    EXPECT_EQ(GameRule::GetElementMaxHp(static_cast<E>(-1)), 1);
    EXPECT_EQ(GameRule::FlyBombScroe(E::HardMachine), 150);
    EXPECT_EQ(GameRule::FlyBombScroe(E::TreasureMap), 10);

    // The second argument decides for BowTieBox, which can be hit at 1 but not at 2. Fruit and
    // Chess are invincible at the values tried here, 0 and 5.
    EXPECT_FALSE(GameRule::InvincibleBlock(E::BowTieBox, 1));
    EXPECT_TRUE(GameRule::InvincibleBlock(E::BowTieBox, 2));
    EXPECT_TRUE(GameRule::InvincibleBlock(E::Fruit, 0));
    EXPECT_TRUE(GameRule::InvincibleBlock(E::Chess, 5));
    // Crystal follows the same pattern as BowTieBox: at 1 it takes ordinary hits, at 2 it needs a
    // bomb. Passing a stale value to either predicate therefore changes the answer.
    EXPECT_FALSE(GameRule::OnlyHitByBomb(E::Crystal, 1));
    EXPECT_TRUE(GameRule::OnlyHitByBomb(E::Crystal, 2));
    EXPECT_TRUE(GameRule::OnlyHitByBomb(E::Nut, 0));
    EXPECT_EQ(GameRule::GetHelpPriority(E::Box), 0);
    EXPECT_EQ(GameRule::GetHelpPriority(E::Rainbow), 28);
    EXPECT_EQ(GameRule::GetHitType(E::Block), HitType::None);
    EXPECT_EQ(GameRule::GetHitType(E::LineVertical), HitType::LineBomb);
    // Only the pair of rainbows counts as powerful here; a single rainbow does not, although both
    // are rainbow hits.
    EXPECT_TRUE(GameRule::IsPowerfulHitType(HitType::DoubleRainbow));
    EXPECT_FALSE(GameRule::IsPowerfulHitType(HitType::Rainbow));
    EXPECT_FALSE(GameRule::IsBomb(E::Block));
    EXPECT_TRUE(GameRule::IsBomb(E::FlyBomb));
    EXPECT_FALSE(GameRule::IsBomb(E::Box));
    EXPECT_TRUE(GameRule::SlantDropAble(E::Block));
    EXPECT_FALSE(GameRule::SlantDropAble(E::Egg));
    EXPECT_TRUE(GameRule::IsMatchElement(E::IceCage));
    EXPECT_TRUE(GameRule::SideMatchAble(E::Box));
    EXPECT_FALSE(GameRule::SideMatchAble(E::Ice));
    // Raw values fall on different sides by predicate: 62 is refused for side matches, while 70
    // below is allowed underground. There is no common answer for an element outside the usual
    // cases.
    EXPECT_FALSE(GameRule::SideMatchAble(static_cast<E>(62)));
    EXPECT_FALSE(GameRule::IsEnableUnderGround(E::Egg));
    EXPECT_TRUE(GameRule::IsEnableUnderGround(E::Block));
    EXPECT_TRUE(GameRule::IsEnableUnderGround(static_cast<E>(70)));
    EXPECT_TRUE(GameRule::CanZeroCollectTargetElement(E::Foam));
    // The order of this list is the priority, so cake is considered first and the plain block
    // last. Moving the block forward would let it win over the specials.
    EXPECT_EQ(GameRule::SpecialDropPrioritylevel.front(), E::Cake);
    EXPECT_EQ(GameRule::SpecialDropPrioritylevel.back(), E::Block);

    // With no board in play the default layers decide.
    ASSERT_EQ(GameArea::Current(), nullptr);
    // These predicates can depend on the board in play, so a board left current by an earlier test
    // could change the answers. That is why the missing board is asserted first and ends the test
    // if it fails.
    EXPECT_FALSE(GameRule::IsGridElement(E::Egg));
    EXPECT_TRUE(GameRule::IsGridElement(E::Box));
    // Being exchangeable and being open to a resort are separate rules: an egg may be swapped, yet
    // it is left out when the board is shuffled, as the check on CanResort shows.
    EXPECT_TRUE(GameRule::ExchangeAble(E::Egg));
    EXPECT_FALSE(GameRule::ExchangeAble(E::IceCage));
    EXPECT_TRUE(GameRule::CanResort(E::Bomb));
    EXPECT_FALSE(GameRule::CanResort(E::Egg));
    EXPECT_TRUE(GameRule::IsFixedGrid(E::Box));
    // Lying on a layer other than that of the pieces is not enough to be fixed: foam on layer 8
    // and ice on layer 4 both answer false, unlike the box.
    EXPECT_FALSE(GameRule::IsFixedGrid(E::Foam));
    EXPECT_FALSE(GameRule::IsFixedGrid(E::Ice));
}

TEST(GameRuleTest, EditorSetsAndTags) {
    EXPECT_TRUE(StageEditorUitil::IsNeverGenBlockElement(E::Emitter));
    EXPECT_FALSE(StageEditorUitil::IsNeverGenBlockElement(E::Box));
    EXPECT_TRUE(StageEditorUitil::IsSpecialBlock(E::IceCage));
    EXPECT_TRUE(StageEditorUitil::CanDropElement(E::TreasureBottle));
    EXPECT_FALSE(StageEditorUitil::CanDropElement(E::Box));
    ASSERT_NE(GameElementsTag::GetTag(E::Box), nullptr);
    // Tag names are Chinese text compared byte for byte, so this file and the table must keep the
    // same encoding.
    EXPECT_EQ(GameElementsTag::GetTag(E::Box)->name, "箱子");
    EXPECT_TRUE(GameElementsTag::GetTag(E::Box)->inCsv);
    // The end marker Max has a tag of its own but is kept out of the CSV, so code that walks the
    // tags for export has to look at inCsv and not only for a null tag.
    EXPECT_EQ(GameElementsTag::GetTag(E::Max)->name, "Max");
    EXPECT_FALSE(GameElementsTag::GetTag(E::Max)->inCsv);
    EXPECT_EQ(GameElementsTag::GetTag(E::TreasureMap)->name, "藏宝图");
    // A number without a tag gives null, and so does a negative one, so callers must test the
    // pointer before they read the name.
    EXPECT_EQ(GameElementsTag::GetTag(static_cast<E>(63)), nullptr);
    EXPECT_EQ(GameElementsTag::GetTag(static_cast<E>(-1)), nullptr);
}

// ---- Asset names ----

TEST(GameUitilTest, SpriteSoundEffectAndIconNames) {
    // The result is held as a std::string, so the comparison is by content and not by pointer. A
    // failure prints the two strings, and the wanted text leads back to its row.
    struct Name {
        std::string got;
        const char* want;
    };
    // Every call runs while the array is being built, before the first comparison. The number
    // passed with an element selects the picture: box 3 gives package3, and a colour adds a
    // suffix, package3_color2. Zero usually means no picture, as for the box and the vase, but the
    // lucky bag has a picture for 0. An empty string is the answer where nothing is to be shown or
    // played.
    const Name names[] = {
        {GameUitil::GetElementImgStr(E::Box, C::None, 3), "package3"},
        {GameUitil::GetElementImgStr(E::Box, C::Color2, 3), "package3_color2"},
        {GameUitil::GetElementImgStr(E::Box, C::None, 0), ""},
        {GameUitil::GetElementImgStr(E::Block, C::None, 1), ""},
        {GameUitil::GetElementImgStr(E::Block, C::Color3, 1), "item3"},
        {GameUitil::GetElementImgStr(E::Vase, C::None, 0), ""},
        {GameUitil::GetElementImgStr(E::Vase, C::None, 2), "vase2"},
        {GameUitil::GetElementImgStr(E::Fukubukuro, C::None, 0), "luckybag0"},
        {GameUitil::GetElementImgStr(E::JuiceBox, C::None, 4), "co_juicebox"},
        {GameUitil::GetElementImgStr(E::Cage, C::None, 1), "chainright"},
        {GameUitil::GetElementImgStr(E::Cage, C::None, 2), "chainleft"},
        {GameUitil::GetElementImgStr(E::Cage, C::None, 3), ""},
        {GameUitil::GetElementImgStr(E::Rocket, C::None, 1), "rocket1"},
        {GameUitil::GetElementImgStr(E::BowTieBox, C::None, 2), "pearloyster_close"},
        {GameUitil::GetElementImgStr(E::UnderCreamCan, C::None, 2), "paintcan_open"},
        {GameUitil::GetElementImgStr(E::Rainbow, C::Color1, 1), "rainbow"},
        {GameUitil::GetElementImgStr(E::Curtain, C::None, 1), "curtain_middle_3"},
        {GameUitil::GetElementImgStr(E::TreasureMap, C::None, 1), ""},
        {GameUitil::GetElementImgStr(static_cast<E>(70), C::None, 1), ""},
        {GameUitil::GetEatAudioStr(E::Egg, 5), "sound_cake2"},
        {GameUitil::GetEatAudioStr(E::Egg, 1), "sound_cake1"},
        {GameUitil::GetEatAudioStr(E::Box, 1), "sound_packageeat"},
        {GameUitil::GetEatAudioStr(E::Box, 2), "sound_packagehpdown"},
        {GameUitil::GetEatAudioStr(E::Machine, 1), "sound_washingmachine1"},
        {GameUitil::GetEatAudioStr(E::GrowGrass, 1), ""},
        {GameUitil::GetEatAudioStr(E::Crystal, 1), "sound_crystal2"},
        {GameUitil::GetGenSpecialAudioStr(E::LineVertical), "sound_genrocket"},
        {GameUitil::GetGenSpecialAudioStr(E::Block), "sound_genspecial"},
        {GameUitil::GetEatAnimStr(E::Cake, 3), "Ani_Cake3"},
        {GameUitil::GetEatAnimStr(E::Cake, 1), ""},
        {GameUitil::GetEatAnimStr(E::UnderCreamCan, 2), "CreamCanOpen"},
        {GameUitil::GetEatAnimStr(E::Box, 2), "EatAnim"},
        {GameUitil::GetIdleAnima(E::FlyBomb, 1), "Bomb_flyIdel"},
        {GameUitil::GetIdleAnima(E::Block, 1), ""},
        {GameUitil::GetEatEffectStr(E::Block, C::Color4, 1), "Effect_BlockOut4"},
        {GameUitil::GetEatEffectStr(E::Block, C::None, 1), ""},
        {GameUitil::GetEatEffectStr(E::Block, C::Color4, 0), ""},
        {GameUitil::GetEatEffectStr(E::Box, C::Color2, 3), "Effect_Package_color2_3"},
        {GameUitil::GetEatEffectStr(E::Box, C::None, 2), "Effect_Package2"},
        {GameUitil::GetEatEffectStr(E::Fukubukuro, C::None, 3), "Effect_LuckbagBadge"},
        {GameUitil::GetEatEffectStr(E::GameAreaSeed, C::None, 2), "Effect_carpet_broken_p2"},
        {GameUitil::GetEatEffectStr(E::Emitter, C::None, 1), ""},
        {GameUitil::GetEatEffectStr(E::Duckling, C::None, 1), ""},
        {GameUitil::GetCollectIcon(E::Block, C::Color2), "co_item2"},
        {GameUitil::GetCollectIcon(E::Box, C::Color1), "co_package_color"},
        {GameUitil::GetCollectIcon(E::Box, C::None), "co_package"},
        {GameUitil::GetCollectIcon(E::FourFlower, C::Color3), "flower3"},
        {GameUitil::GetCollectIcon(E::HardMachine, C::None), "co_hardmachine"},
        {GameUitil::GetCollectIcon(E::HardTiles, C::None), "tiles"},
        {GameUitil::GetCollectIcon(E::Egg, C::None), "co_egg"},
        {GameUitil::GetCollectIcon(E::Cage, C::None), "co_"},
        {GameUitil::GetElementTemplateName(E::BowlingBox), "WardrobeTemplate"},
        {GameUitil::GetElementTemplateName(E::Reward), "Reward"},
        {GameUitil::GetElementLayerAtlasStr(6), "layer1_6_atlas"},
        {GameUitil::GetElementLayerAtlasStr(7), "layer7_10atlas"},
        {GameUitil::GetElementLayerAtlasStr(0), "layer7_10atlas"},
        {GameUitil::GetTBlockColorStr(C::Color5), "red"},
        {GameUitil::GetTBlockColorStr(C::MaxCount), ""},
        {GameUitil::GetPurchasedItemImg(GameItem::ItemInGame_EatLineVer), "c_item_saw"},
        {GameUitil::GetPurchasedItemImg(GameItem::Item_AddStep_Rainbow), ""},
        {GameUitil::GetPurchasedItemImgBig(GameItem::ItemInGame_Resort), "c_item_resort_big"},
        {GameUitil::GetItemImgStr(GameItem::Item_AddStep_LineBomb, true), "bomb_horizontal"},
        {GameUitil::GetItemImgStr(GameItem::Item_AddStep_LineBomb, false), "bomb_vertical"},
        {GameUitil::GetInfiniteItemImgStr(GameItem::Item_CollectDouble), "c_flag_double"},
        {GameUitil::GetInfiniteItemImgStrShop(GameItem::Item_CollectDouble), ""},
        {GameUitil::GetInfiniteItemImgStrShop(GameItem::Item_InfiniteHeart), "c_inf_heart"},
    };
    // The fallbacks differ by function, so an empty result cannot be taken as the one sign of an
    // unknown input: the collect icon of a cage is the bare prefix co_, an egg sound for 5 is the
    // same as the higher one, and atlas layer 0 lands in the 7 to 10 atlas together with layer 7.
    for (const Name& n : names) EXPECT_EQ(n.got, n.want);
}

TEST(GameUitilTest, DurationsAndElementQuestions) {
    // The default time is read from the match configuration, so tuning it does not break the
    // checks that expect the fallback. The literals below are fixed per element.
    const float eat = MatchConfig::InstanceOrDefault().EatTime;
    // IceBox has its own time only inside a range of values: 2 gives 0.767, while 0 and 6 lie
    // outside it and fall back to the configured time.
    EXPECT_FLOAT_EQ(GameUitil::GetEatDuration(E::IceBox, 6), eat);
    EXPECT_FLOAT_EQ(GameUitil::GetEatDuration(E::IceBox, 0), eat);
    EXPECT_FLOAT_EQ(GameUitil::GetEatDuration(E::IceBox, 2), 0.767f);
    EXPECT_FLOAT_EQ(GameUitil::GetEatDuration(E::Rainbow, 1), 0.5f);
    EXPECT_FLOAT_EQ(GameUitil::GetEatDuration(E::HardPipe, 1), 0.25f);
    EXPECT_FLOAT_EQ(GameUitil::GetEatDuration(E::UnderCreamCan, 2), eat);
    EXPECT_FLOAT_EQ(GameUitil::GetEatDuration(E::UnderCreamCan, 1), 0.33f);
    EXPECT_FLOAT_EQ(GameUitil::GetEatDuration(E::Block, 1), eat);
    // The delay goes with the other stage of the can: at 2 the eat time is the default and the
    // effect waits 0.25, at 1 the time is 0.33 and the effect starts at once.
    EXPECT_FLOAT_EQ(GameUitil::GetEatEffectDelay(E::UnderCreamCan, 2), 0.25f);
    EXPECT_FLOAT_EQ(GameUitil::GetEatEffectDelay(E::UnderCreamCan, 1), 0.0f);

    EXPECT_EQ(GameUitil::GetCollectEffectType(E::Box), CollectEffectType::IdleEffect);
    EXPECT_EQ(GameUitil::GetCollectEffectType(E::JuiceBox), CollectEffectType::BySelf);
    EXPECT_EQ(GameUitil::GetCollectEffectType(E::Cake), CollectEffectType::FlyEffect);
    EXPECT_EQ(GameUitil::GetCollectEffectType(E::MoleBox), CollectEffectType::FlyEffect);
    EXPECT_FALSE(GameUitil::CanBeCollectTarget(E::Machine));
    EXPECT_FALSE(GameUitil::CanBeCollectTarget(E::Bomb));
    EXPECT_FALSE(GameUitil::CanBeCollectTarget(E::SeedBox));
    EXPECT_TRUE(GameUitil::CanBeCollectTarget(E::Block));
    // None passes as a collect target, so this predicate only rules out certain elements. A caller
    // that may hold None has to test for it separately.
    EXPECT_TRUE(GameUitil::CanBeCollectTarget(E::None));
    EXPECT_TRUE(GameUitil::CanPlayCollectAndEat(E::BowTieBox));
    // A line swapped with a bomb needs no move animation, whereas a rainbow or a plain piece with
    // the same bomb does. The answer belongs to the pair and not to the bomb alone.
    EXPECT_FALSE(GameUitil::NeedPlayMoveBlock(E::LineHorizontal, E::Bomb));
    EXPECT_TRUE(GameUitil::NeedPlayMoveBlock(E::Rainbow, E::Bomb));
    EXPECT_TRUE(GameUitil::NeedPlayMoveBlock(E::Block, E::Bomb));
    EXPECT_TRUE(GameUitil::IsInfiniteItem(GameItem::Item_CollectDouble));
    EXPECT_FALSE(GameUitil::IsInfiniteItem(GameItem::Item_AddStep));
    EXPECT_EQ(GameUitil::GetFlyBombTargetScale(E::NeonBox).x, 300.0f);
    EXPECT_EQ(GameUitil::GetFlyBombTargetScale(E::Machine).y, 200.0f);
    // An element without a size of its own gives 0, not 1, so the result cannot be applied as a
    // neutral scale.
    EXPECT_EQ(GameUitil::GetFlyBombTargetScale(E::Box).x, 0.0f);

    const Position p(3, 4);
    // Equal positions give LeftUp and not None or InSitu, so callers that need to tell a
    // standstill from a diagonal must compare the positions themselves.
    EXPECT_EQ(GameUitil::GetDirFromPos(p, p), TDirection::EDir_LeftUp);
    EXPECT_EQ(GameUitil::GetDirFromPos(p, {4, 5}), TDirection::EDir_RightDown);
    // Only the signs of the differences matter, not their sizes: from (3, 4) to (5, 1) is +2 and
    // -3, which is right and up because y grows downwards. An axis with no difference leaves a
    // straight direction.
    EXPECT_EQ(GameUitil::GetDirFromPos(p, {5, 1}), TDirection::EDir_RightUp);
    EXPECT_EQ(GameUitil::GetDirFromPos(p, {3, 2}), TDirection::EDir_Up);
    EXPECT_EQ(GameUitil::GetDirFromPos(p, {3, 9}), TDirection::EDir_Down);
    EXPECT_EQ(GameUitil::GetDirFromPos(p, {1, 4}), TDirection::EDir_Left);
    EXPECT_EQ(GameUitil::GetDirFromPos(p, {2, 9}), TDirection::EDir_LeftDown);
}

TEST(GameUitilTest, ItemsTurnIntoSpecialsAndALineDrawsItsDirection) {
    GameRandom r(11);
    EXPECT_EQ(GameUitil::GetItemToGameElements(GameItem::ItemPreGame_Rainbow, r), E::Rainbow);
    EXPECT_EQ(GameUitil::GetItemToGameElements(GameItem::Item_InfiniteBomb, r), E::Bomb);
    EXPECT_EQ(GameUitil::GetItemToGameElements(GameItem::Item_AddStep_FlyBomb, r), E::FlyBomb);
    EXPECT_EQ(GameUitil::GetItemToGameElements(GameItem::ItemInGame_Hammer, r), E::None);
    // Items with a fixed result must leave the seed alone, or using one would shift the later
    // drops of a seeded game.
    EXPECT_EQ(r.GetSeed(), 11);  // none of these draws
    std::set<E> lines;
    for (int i = 0; i < 40; ++i) {
        // A second generator started from the current seed predicts the draw without touching r,
        // so the test checks the mapping of the number to a direction as well as the outcome.
        GameRandom expected(r.GetSeed());
        // Range(0, 2) gives 0 or 1; 1 stands for vertical and 0 for horizontal.
        const E wanted = expected.Range(0, 2) == 1 ? E::LineVertical : E::LineHorizontal;
        EXPECT_EQ(GameUitil::GetItemToGameElements(GameItem::ItemPreGame_Line, r), wanted);
        EXPECT_EQ(r.GetSeed(), expected.GetSeed());  // exactly one draw
        lines.insert(wanted);
    }
    // Both directions have to occur within the forty draws; otherwise the loop would also pass for
    // a generator stuck on one value.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(BoardTest, TemplateNameFollowsTheBoardsLayers) {
    // Binding puts a board in play, which the template lookup and the item call without a
    // generator both rely on.
    BindRows({"1"});
    EXPECT_EQ(GameUitil::GetElementTemplateName(E::Block), "Block");
    EXPECT_EQ(GameUitil::GetElementTemplateName(E::Egg), "Block");  // a block-layer element
    EXPECT_EQ(GameUitil::GetElementTemplateName(E::Ice), "GridTemplate");
    // Without a source of its own, a line item draws from the board in play.
    GameRandom expected(board->m_gameRandom.GetSeed());
    // The prediction is made from the board's seed before the item is converted, since the
    // conversion advances that same seed by one draw.
    const E wanted = expected.Range(0, 2) == 1 ? E::LineVertical : E::LineHorizontal;
    EXPECT_EQ(GameUitil::GetItemToGameElements(GameItem::Item_InfiniteLine), wanted);
    EXPECT_EQ(board->m_gameRandom.GetSeed(), expected.GetSeed());
}

// ---- Geometry ----

class GeometryTest : public BoardTest {
protected:
    // The cell size lives in static members that outlast the fixture. Without this reset, tests
    // that run later in the same process would work with cells of 100 units. The half sizes are
    // separate values and have to be put back along with the full ones.
    void TearDown() override {
        BoardGeometry::BLOCKWIDTH = 1.0f;
        BoardGeometry::BLOCKHEIGHT = 1.0f;
        BoardGeometry::BLOCKWIDTHHALF = 0.5f;
        BoardGeometry::BLOCKHEIGHTHALF = 0.5f;
        BoardTest::TearDown();
    }
};

TEST_F(GeometryTest, UsedRectangleIsCentredOnTheBoardNode) {
    // The size has to be set before the stage is bound, because the positions worked out for the
    // stage are multiples of it.
    BoardGeometry::SetCellSize(100.0f, 100.0f);
    boardtest::Rows rows(10, std::string(9, '#'));
    // Row 0 stays closed and the other nine rows open columns 2 to 6, which makes a used rectangle
    // of 5 by 9 that does not begin at the board's corner.
    for (int y = 1; y <= 9; ++y) rows[static_cast<std::size_t>(y)] = "##.....##";
    BindStage(boardtest::StageFromRows(rows));
    EXPECT_EQ(BoardGeometry::BlockXStart, 2);
    EXPECT_EQ(BoardGeometry::BlockXEnd, 6);
    EXPECT_EQ(BoardGeometry::BlockYStart, 1);
    EXPECT_EQ(BoardGeometry::BlockYEnd, 9);
    EXPECT_EQ(BoardGeometry::BlockAreaWidth, 5);
    EXPECT_EQ(BoardGeometry::BlockAreaHeight, 9);
    // Neighbouring cells are 110 apart for a cell size of 100. Nine columns take 990, and half of
    // that to the left of the centre is -495.
    EXPECT_FLOAT_EQ(BoardGeometry::gameAreaX, -495.0f);
    // The outer used columns 2 and 6 lie at equal distances on both sides of zero, and the middle
    // used row, (1 + 9) / 2 = 5, lies at zero itself.
    EXPECT_FLOAT_EQ(BoardGeometry::GetXPos(2.0f) + BoardGeometry::GetXPos(6.0f), 0.0f);
    EXPECT_FLOAT_EQ(BoardGeometry::GetYPos(Position(0, 5)), 0.0f);
    EXPECT_FLOAT_EQ(BoardGeometry::GetXPos(Position(3, 0)) - BoardGeometry::GetXPos(Position(2, 0)), 110.0f);
    EXPECT_TRUE(Position(2, 9).IsRealAvailable());
    // Column 1 is on the board but outside the used columns 2 to 6, so it is not available, even
    // though the row is.
    EXPECT_FALSE(Position(1, 9).IsRealAvailable());
}

TEST_F(GeometryTest, ABoardWithoutCellsUsesTheWholeBoardAndNeverAnEmptyWidth) {
    BindRows({"1"});
    // Clearing leaves the board with no cell to measure, so the search for the used rectangle
    // finds nothing and must not end in a zero or negative width.
    board->ClearLogic();
    // The log is captured only after binding and clearing, so the single expected error can come
    // from the calculation alone.
    boardtest::CapturedLog log;
    BoardGeometry::CalcRuntimeGameArea(*board);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(BoardGeometry::BlockAreaWidth, 9);
    EXPECT_EQ(BoardGeometry::BlockAreaHeight, 11);
}

TEST(BoardGeometryTest, StepsBetweenCellsAndLayerDepths) {
    // A diagonal moves the full step count on both axes: (4 - 2, 5 - 2) is (2, 3).
    EXPECT_EQ(BoardGeometry::GoTo({4, 5}, TDirection::EDir_LeftUp, 2), Position(2, 3));
    EXPECT_EQ(BoardGeometry::GoTo({4, 5}, TDirection::EDir_RightDown, 1), Position(5, 6));
    EXPECT_EQ(BoardGeometry::GoTo({4, 5}, TDirection::EDir_Down, 0), Position(4, 5));
    // The result is not limited to the board, so a step up from row 0 gives row -1 and callers
    // must check the position before they index with it.
    EXPECT_EQ(BoardGeometry::GoTo({0, 0}, TDirection::EDir_Up, 1), Position(0, -1));
    // InSitu and None ignore the step count and return the starting cell.
    EXPECT_EQ(BoardGeometry::GoTo({3, 3}, TDirection::EDir_InSitu, 4), Position(3, 3));
    EXPECT_EQ(BoardGeometry::GoTo({3, 3}, TDirection::None, 4), Position(3, 3));
    EXPECT_EQ(BoardGeometry::GetOtherDirection(TDirection::EDir_Up), TDirection::EDir_Down);
    EXPECT_EQ(BoardGeometry::GetOtherDirection(TDirection::EDir_Left), TDirection::EDir_Right);
    EXPECT_EQ(BoardGeometry::GetLayerDepth(0), 1);
    EXPECT_EQ(BoardGeometry::GetLayerDepth(10), 101);
    // The depth is ten times the layer plus one, so layer 10 gives 101. Higher layers are held at
    // that value: 40 gives 101 and not 401.
    EXPECT_EQ(BoardGeometry::GetLayerDepth(40), 101);
}

}  // namespace
