// The in-level top bar over a level in play: target slots, the step counter, the booster
// buttons and booster-use mode, the purchase window it opens, the settings fan, the mask and
// the time-reward clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/support/LevelWindowTestSupport.h"
#include "tests/game/support/ProfileTestSupport.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "engine/json/Json.h"
#include "engine/physics/Physics2D.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "tests/support/ChildProcess.h"
#include "ui/economy/UIShop.h"

namespace gametest {
namespace {

// Adds to the level window fixture what these tests share: an optional board root, a way to
// measure the mask's pieces, and a count of played animations. The tests start a level with the
// bar, act on the bar or the board, then let time pass with Windows(seconds) before reading the
// result.
class GameTopTest : public LevelWindowTest {
protected:
    // The global pointer is cleared before the root is destroyed, so GlobalVars::matchRoot does
    // not outlive the object it points to. In tests that do not call UseBoardRoot, boardRoot is
    // null and nothing is destroyed.
    void TearDown() override {
        LevelWindowTest::TearDown();
        GlobalVars::matchRoot = nullptr;
        if (boardRoot) engine::Object::DestroyImmediate(boardRoot);
    }
    // The board scene's root as the boot scene holds it (the board mask below a canvas of its
    // own), made the level's board root; its board mask, or null.
    engine::Transform* UseBoardRoot() {
        engine::Physics2D::RegisterTemplateComponents();
        const auto scene = engine::ParseJson(
            test_support::ReadFile(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/resources/HollowtopScene.json"));
        // A scene that does not parse, or one without a MatchRoot child, gives null, which the
        // caller has to check before using the mask.
        if (!scene) return nullptr;
        for (const engine::Json& node : (*scene)["children"]) {
            if (node.value("name", "") != "MatchRoot") continue;
            boardRoot = engine::ObjectTemplates::Build(node, nullptr, {"HollowtopScene", {}});
        }
        if (!boardRoot) return nullptr;
        // The mask test calls this before it starts the level, so the board root is already in
        // place when the bar first lays out its mask.
        GlobalVars::matchRoot = boardRoot->transform();
        return AppExtensions::FindTransform(boardRoot->transform(), "Mask");
    }
    // Where a piece of the window's mask lies, in the mask's own space once it is laid out.
    engine::Rect InMask(const std::string& piece) {
        auto* rect = dynamic_cast<engine::RectTransform*>(Find(top, piece));
        engine::Transform* mask = Find(top, "Mask");
        // A missing piece or mask gives an empty rect at the origin rather than a crash.
        if (!rect || !mask) return {};
        // The piece and its group are laid out as a frame's drawing would lay them out.
        if (auto* group = dynamic_cast<engine::RectTransform*>(rect->parent())) group->ApplyLayout();
        // The parent group goes first because the piece's own rect is worked out from its
        // parent's.
        rect->ApplyLayout();
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // Two opposite corners are enough for the rect. Taking the minimum and the absolute
        // difference makes the result independent of which corner is lower or further left.
        const engine::Vector3 a = mask->InverseTransformPoint(corners[0]);
        const engine::Vector3 b = mask->InverseTransformPoint(corners[2]);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // Counts exact names among the records kept since the last ClearRecords, so "StepNum_Minus"
    // does not also count "StepNum_Minus1".
    static int Plays(std::string_view agile) {
        int n = 0;
        for (const AgileManager::PlayRecord& r : AgileManager::Plays()) n += r.agile == agile ? 1 : 0;
        return n;
    }
    // Keeps the first target of the full stage and adds a second of 4 blocks of Color2, which
    // leaves slots 2 and 3 of the bar empty.
    StageData TwoTargets() {
        StageData s = FullStage(7);
        s.CollectTargets[1].target = GameElements::Block;
        s.CollectTargets[1].color = TBlockColor::Color2;
        s.CollectTargets[1].targetNum = 4;
        return s;
    }
    engine::Transform* Slot(int i) const { return top->GetCollectTrans(i); }

    // Set by UseBoardRoot and owned by the fixture, which destroys it in TearDown.
    engine::GameObject* boardRoot = nullptr;
};

TEST_F(GameTopTest, SlotsShowTheTargetsAndHideTheEmptyOnes) {
    ASSERT_TRUE(StartWithBar(TwoTargets()));
    EXPECT_TRUE(top->Activite());
    EXPECT_EQ(TextOf(top, "StepNum"), std::to_string(Board().leftSteps));
    const bool shownSlots[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Slot(i)->gameObject()->activeSelf(), shownSlots[i]) << "slot " << i;
    EXPECT_EQ(TextOf(top, "CollectNum", Slot(0)), "10");
    EXPECT_EQ(TextOf(top, "CollectNum", Slot(1)), "4");

    // Flights land: the count counts down over 0.3 s; the last one shows the tick.
    Board().CollectTargets[1].currentNum = 3;
    // The board already stands at 3 of 4 when the three landings are reported, so all of them
    // count towards the same remainder, 4 - 3 = 1.
    for (int i = 0; i < 3; ++i) top->RefreshCollectTarget(1, true);
    Windows(0.05f);
    EXPECT_NE(TextOf(top, "CollectNum", Slot(1)), "1") << "counted, not set at once";
    Windows(0.4f);
    EXPECT_EQ(TextOf(top, "CollectNum", Slot(1)), "1");
    // With 4 of 4 collected nothing remains, so the tick takes the number's place. The finish
    // sound is expected once in all, which also shows that the three partial landings did not play
    // it.
    Board().CollectTargets[1].currentNum = 4;
    top->RefreshCollectTarget(1, true);
    EXPECT_FALSE(AppExtensions::FindTransform(Slot(1), "CollectNum")->gameObject()->activeSelf());
    EXPECT_TRUE(AppExtensions::FindTransform(Slot(1), "CollectFinish")->gameObject()->activeSelf());
    EXPECT_EQ(Played("sound_collect_finished"), 1);

    // The flights aim at the slot icons.
    EXPECT_EQ(top->GetCollectPosition(1), Slot(1)->position());
}

TEST_F(GameTopTest, StepCounterSetsCountsOrIgnoresByLock) {
    ASSERT_TRUE(StartWithBar(FullStage()));
    const int start = Board().leftSteps;
    // A start of at least 9 keeps the lowest count used below, start - 5, at 4 or more, so the
    // level does not run out of steps during the test.
    ASSERT_GT(start, 8);
    Board().LeftSteps(start - 1);
    EXPECT_EQ(TextOf(top, "StepNum"), std::to_string(start - 1)) << "a change by one is set at once";

    // The text has to travel from start - 1 to start - 4, for example from 19 to 16. It is still
    // short of the end after 0.15 s and has arrived after 0.4 s.
    Board().LeftSteps(start - 4);
    EXPECT_EQ(TextOf(top, "StepNum"), std::to_string(start - 1)) << "a change by three is counted";
    Windows(0.15f);
    EXPECT_NE(TextOf(top, "StepNum"), std::to_string(start - 4));
    Windows(0.25f);
    EXPECT_EQ(TextOf(top, "StepNum"), std::to_string(start - 4));

    // The lock is set through the class, not through this bar. The board's own count still changes
    // to start - 5 while it holds, so the refresh after unlocking has the current number to show.
    UIGameTop::LockStepNum();
    Board().LeftSteps(start - 5);
    top->RefreshGameInfo();
    EXPECT_EQ(TextOf(top, "StepNum"), std::to_string(start - 4)) << "locked: neither the event nor a refresh";
    UIGameTop::UnlockStepNum();
    top->RefreshGameInfo();
    EXPECT_EQ(TextOf(top, "StepNum"), std::to_string(start - 5));
}

TEST_F(GameTopTest, LowStepsPulseDuringPlayOnly) {
    ASSERT_TRUE(StartWithBar(FullStage()));
    // Drops the animations played while the level started, so that the last record can only come
    // from the step changes below.
    AgileManager::ClearRecords();
    // Five is the highest count that still plays the animation; 12 is well clear of it.
    Board().LeftSteps(5);
    ASSERT_FALSE(AgileManager::Plays().empty());
    EXPECT_EQ(AgileManager::Plays().back().agile, "StepNum_Minus");
    Board().LeftSteps(12);
    EXPECT_EQ(AgileManager::Plays().back().agile, "StepNum_Minus") << "above five steps nothing plays";
}

TEST_F(GameTopTest, TheLowStepsPulseFollowsEachStepOfPlayAndStopsOnRefresh) {
    ASSERT_TRUE(StartWithBar(FullStage()));
    engine::Transform* counter = Find(top, "StepNum");
    // The pulse is an Animation component on the counter itself. It is asked directly whether it
    // is playing, while the short step animations are found in AgileManager's records.
    auto* pulse = counter->gameObject()->GetComponent<engine::Animation>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->isPlaying()) << "not while steps are plenty";

    Board().LeftSteps(5);
    // The change of steps plays its short animation first and the pulse starts only when that has
    // ended, which is why each check for a running pulse comes after half a second.
    EXPECT_FALSE(pulse->isPlaying()) << "the step's own animation first";
    Windows(0.5f);
    EXPECT_TRUE(pulse->isPlaying());
    // The next step stops the pulse while the counter takes it, then the pulse runs again.
    Board().LeftSteps(4);
    EXPECT_FALSE(pulse->isPlaying());
    Windows(0.5f);
    EXPECT_TRUE(pulse->isPlaying());

    // A refresh (the level restarted in place) stops it at the counter's own size.
    top->RefreshGameInfo();
    EXPECT_FALSE(pulse->isPlaying());
    // Stopping the pulse partway could leave the counter enlarged or shrunk, so its scale must be
    // put back to one as well.
    EXPECT_EQ(counter->localScale, engine::Vector3::one());

    // Outside play only the short animation plays, and the counter comes back to its size.
    logic->SetGameFlow(TGameFlow::EGameState_WaittingUserAction);
    AgileManager::ClearRecords();
    // Three steps would be low enough for the pulse, but the flow is no longer in play, so only
    // "StepNum_Minus1" runs and nothing follows it.
    Board().LeftSteps(3);
    EXPECT_EQ(Plays("StepNum_Minus1"), 1);
    Windows(0.5f);
    EXPECT_FALSE(pulse->isPlaying());
    EXPECT_EQ(counter->localScale, engine::Vector3::one());
}

TEST_F(GameTopTest, BoosterButtonsFollowLocksAndCounts) {
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 2, 0, "test");
    // Stage 10 is past 6 and 9 but short of 12 and 15, so slots 1 and 2 are open and 3 and 4 are
    // locked.
    LocalUser::Current()->SetAvailabeStage(10);  // slots unlock at 6, 9, 12, 15
    ASSERT_TRUE(StartWithBar(FullStage()));
    struct Row {
        int slot;
        bool locked;
        // True only for an open slot with items in stock: slot 1 has the two hammers, slot 2 is
        // open but empty, and the locked slots show no count.
        bool countShown;
    } rows[] = {{1, false, true}, {2, false, false}, {3, true, false}, {4, true, false}};
    for (const Row& r : rows) {
        engine::Transform* item = Find(top, "InGameItem" + std::to_string(r.slot));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(AppExtensions::FindTransform(item, "Lock")->gameObject()->activeSelf(), r.locked) << r.slot;
        EXPECT_EQ(AppExtensions::FindTransform(item, "Icon")->gameObject()->activeSelf(), !r.locked) << r.slot;
        EXPECT_EQ(AppExtensions::FindTransform(item, "ItemCount")->gameObject()->activeSelf(), r.countShown) << r.slot;
    }
    EXPECT_EQ(TextOf(top, "ItemCount", Find(top, "InGameItem1")), "2");
}

TEST_F(GameTopTest, ALockedBoosterShowsTheTipAndOpensNothing) {
    // Stage 1 is below the first unlock at 6, so even the first slot is locked.
    LocalUser::Current()->SetAvailabeStage(1);
    ASSERT_TRUE(StartWithBar(FullStage()));
    Click(top, "InGameItem1");
    ASSERT_EQ(LevelWindowSupport::Tips().size(), 1u);
    EXPECT_EQ(LevelWindowSupport::Tips()[0], LocalizationManager::GetLocalizationStr("Tip_BoosterLocked"));
    EXPECT_FALSE(top->IsUsingItem());
    // The player also has no hammer here, so this shows that the lock is checked before a missing
    // booster leads to the purchase window.
    EXPECT_FALSE(UIWindowManager::HasLoad<UIBuyItem>());
}

TEST_F(GameTopTest, BoosterUseModeAppliesOnceAndAnyButtonCancels) {
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 2, 0, "test");
    // Stage 20 is past the last unlock at 15, so all four slots can be used and no click is
    // stopped by a lock.
    LocalUser::Current()->SetAvailabeStage(20);
    ASSERT_TRUE(StartWithBar(FullStage()));
    ASSERT_TRUE(Settle());

    Click(top, "InGameItem1");
    ASSERT_TRUE(top->IsUsingItem());
    // Use mode is held in two places, the bar and the level logic, and both must be set on
    // entering and cleared on leaving.
    EXPECT_EQ(logic->UsingItem, GameItem::ItemInGame_Hammer);
    EXPECT_TRUE(logic->HasPopUI);
    EXPECT_TRUE(ActiveIn(top, "Mask"));
    EXPECT_TRUE(ActiveIn(top, "ImageInfo"));
    EXPECT_EQ(Find(top, "FrontObjs")->children().size(), 1u) << "the lifted copy of the button";

    // Another button while one is in use only cancels.
    Click(top, "InGameItem2");
    // Slot 2 has no items in stock, so a click taken as a new pick would have asked for the
    // purchase window. That it stays unloaded shows the click was used up by the cancel.
    EXPECT_FALSE(top->IsUsingItem());
    EXPECT_EQ(logic->UsingItem, GameItem::None);
    EXPECT_FALSE(logic->HasPopUI);
    EXPECT_FALSE(UIWindowManager::HasLoad<UIBuyItem>());
    // The lifted copy is looked for only after half a second, to give the button time to return
    // before FrontObjs must be empty.
    Windows(0.5f);
    EXPECT_TRUE(Find(top, "FrontObjs")->children().empty());

    // A rejected tap (outside the board) ends the mode and spends nothing.
    Click(top, "InGameItem1");
    // The cell lies outside the grid, so the pick is refused. The mode ends all the same, and the
    // stock stays at 2.
    top->SelectTarget(-5, -5);
    EXPECT_FALSE(top->IsUsingItem());
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer), 2);

    // A hit spends one; a second tap on the same pick is ignored.
    Click(top, "InGameItem1");
    top->SelectTarget(4, 5);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer), 1);
    EXPECT_EQ(Played("sound_usehammer"), 1);
    // A different cell is tapped on purpose: the second tap is ignored because the pick has been
    // used, not because the cell is the same.
    top->SelectTarget(4, 6);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer), 1);
    EXPECT_EQ(TextOf(top, "ItemCount", Find(top, "InGameItem1")), "1");
}

TEST_F(GameTopTest, AMissingBoosterIsBoughtThenPickedAfterTheWindowHides) {
    LocalUser::Current()->SetAvailabeStage(20);
    // The price of 450 leaves 550 of the 1000, and the pack of three takes the stock from 0 to 3.
    profile_test::SetMoney(1000);
    ASSERT_TRUE(StartWithBar(FullStage()));
    // Made before the click, so the bar finds a purchase window to open and Get returns it below.
    MakeWindow<UIBuyItem>();
    Click(top, "InGameItem1");
    auto* buy = UIWindowManager::Get<UIBuyItem>();
    ASSERT_TRUE(buy->Activite());
    EXPECT_EQ(TextOf(buy, "TextItemCount"), "x3");
    EXPECT_EQ(TextOf(buy, "TextItemPrice"), "450");
    EXPECT_TRUE(logic->HasPopUI);
    EXPECT_FALSE(top->IsUsingItem());

    buy->OnClickBuy();
    EXPECT_EQ(LocalUser::Current()->Money, 550);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer), 3);
    // The repeated click waits for the window to hide. By then three hammers are in stock, so the
    // same click enters use mode instead of opening the window again.
    Windows(1.0f);
    EXPECT_FALSE(buy->Activite());
    EXPECT_TRUE(top->IsUsingItem()) << "the click is repeated after the purchase has hidden the window";
    EXPECT_EQ(logic->UsingItem, GameItem::ItemInGame_Hammer);
}

TEST_F(GameTopTest, PurchaseWindowClosedOrShortOfMoneyRunsNoCallback) {
    // 100 does not cover the pack, so the buy button leads to the shop and the money stays as it
    // was.
    profile_test::SetMoney(100);
    MakeWindow<UIBuyItem>();
    int calls = 0;
    // On the map (no level in play) the source is "InMap".
    UIBuyItem::ShowBuyItem(GameItem::ItemPreGame_Bomb, [&] { ++calls; });
    auto* buy = UIWindowManager::Get<UIBuyItem>();
    Windows(0.0f);
    ASSERT_TRUE(buy->Activite());
    buy->OnClickBuy();
    EXPECT_EQ(LocalUser::Current()->Money, 100) << "nothing spent";
    EXPECT_EQ(GlobalVars::PurchaseSource, "InMap");
    EXPECT_EQ(UIWindows::Current(), UIShop::kClassName) << "the shop is asked for";
    EXPECT_TRUE(buy->Activite()) << "the window stays under the shop";
    buy->OnBackKey();
    // A purchase runs its callback only after the window has hidden, so frames are run here before
    // the calls are counted; a late call would otherwise be missed.
    for (int i = 0; i < 60; ++i) manager->Update(), engine::Engine::HeadlessFrame(kDt);
    EXPECT_EQ(calls, 0);

    // A pack that is not a single one, and an item without a pack, open nothing.
    EXPECT_EQ(UIBuyItem::FindPackage(GameItem::Item_AddStep), nullptr);
    const BoosterPriceConfig::BoosterPackage* hammer = UIBuyItem::FindPackage(GameItem::ItemInGame_Hammer);
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->type, BoosterPriceConfig::PackageType::Single);

    // A single pack without items has no first item: it is skipped for the next one.
    auto record = std::make_unique<BoosterPriceConfig>();
    BoosterPriceConfig::BoosterPackage empty;
    // The two prices differ so that the result tells which pack was found: 1 would be the empty
    // one, 77 the right one.
    empty.price = 1;
    BoosterPriceConfig::BoosterPackage saw;
    saw.price = 77;
    saw.items.push_back({GameItem::ItemInGame_EatLineVer, 2});
    // The empty pack stands first, so the search has to pass over it before it reaches the saw.
    // Reading its first item unchecked would go past the end of an empty list.
    record->configList = {empty, saw};
    // The pack in hammer was found in the earlier record, and it is not read again once this one
    // takes its place.
    BoosterPriceConfig::SetInstance(std::move(record));
    const BoosterPriceConfig::BoosterPackage* found = UIBuyItem::FindPackage(GameItem::ItemInGame_EatLineVer);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->price, 77);
    // Neither pack of the new record starts with a rainbow, so the search runs to the end and
    // gives null.
    EXPECT_EQ(UIBuyItem::FindPackage(GameItem::ItemPreGame_Rainbow), nullptr);
}

TEST_F(GameTopTest, SettingsFanOpensUnlessTheStageIsFinished) {
    ASSERT_TRUE(StartWithBar(FullStage()));
    // The sound is switched on first, so that the one press of its button below has to switch it
    // off.
    App::SetOpenSFX(true);
    Click(top, "SettingBtn");
    EXPECT_TRUE(top->IsSettingShown());
    // While the fan is open its board hangs under FrontObjs, and closing must give it back to
    // another parent, as checked after the mask is clicked.
    EXPECT_EQ(Find(top, "SettingBoard")->parent(), Find(top, "FrontObjs"));
    Windows(0.3f);
    auto* quit = dynamic_cast<engine::RectTransform*>(Find(top, "QuitBtn"));
    EXPECT_NEAR(quit->anchoredPosition.y, -350.0f, 0.5f);

    Click(top, "SoundBtn");
    EXPECT_FALSE(App::OpenSFX());
    // The default of 1 means that a 0 can only come from a stored value, so the press was saved as
    // well as applied.
    EXPECT_EQ(DB::GetInt("SoundOpen", 1), 0);
    EXPECT_NE(FindEvent("Sound:Action:Close"), nullptr);

    Click(top, "Mask_Setting");
    Windows(0.5f);
    EXPECT_FALSE(top->IsSettingShown());
    EXPECT_NE(Find(top, "SettingBoard")->parent(), Find(top, "FrontObjs"));

    // Quit opens the confirmation, and closes the fan.
    Click(top, "SettingBtn");
    Click(top, "QuitBtn");
    EXPECT_EQ(UIWindows::Current(), "UIGiveUp");
    Windows(0.5f);
    EXPECT_FALSE(top->IsSettingShown());
    // The confirmation is closed before the last part, so that it is not still the current window
    // when the finished stage is tested.
    UIWindows::CloseCurrent();

    // Once the stage is finished the fan stays shut.
    ReachGoal();
    ASSERT_TRUE(logic->IsStageFinish());
    Click(top, "SettingBtn");
    EXPECT_FALSE(top->IsSettingShown());
}

TEST_F(GameTopTest, MaskLayoutIsKeptWhileStageAndShuffleStayTheSame) {
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 5, 0, "test");
    GameUserItemManager::AddItem(GameItem::ItemInGame_Resort, 5, 0, "test");
    LocalUser::Current()->SetAvailabeStage(20);
    ASSERT_TRUE(StartWithBar(FullStage()));
    ASSERT_TRUE(Settle());
    Click(top, "InGameItem1");
    EXPECT_EQ(top->LayoutCount(), 1);
    auto* maskY = dynamic_cast<engine::RectTransform*>(Find(top, "Mask_Y"));
    ASSERT_NE(maskY, nullptr);
    // One cell's height times the number of rows. The mask takes it as a negative size, so a hole
    // of height h gives -h and no hole gives 0, as the shuffle shows further down.
    const float holeHeight = BoardGeometry::BLOCKHEIGHT * static_cast<float>(BoardGeometry::BlockAreaHeight);
    EXPECT_GT(holeHeight, 0.0f);
    EXPECT_NEAR(maskY->sizeDelta.y, -holeHeight, 0.01f);
    {
        // The hole sits 100 below the screen's centre, over the board, also once the mask,
        // hidden until now, has had its first layout.
        WindowFrame();
        engine::Transform* mask = Find(top, "Mask");
        ASSERT_NE(mask, nullptr);
        EXPECT_NEAR(mask->localPosition.y, -100.0f, 0.01f);
    }
    // The first of the two clicks leaves use mode and the second enters it again. The stage and
    // the choice have not changed, so the layout is used again and the count stays at 1.
    Click(top, "InGameItem1");
    Click(top, "InGameItem1");
    EXPECT_EQ(top->LayoutCount(), 1) << "same stage, same choice";
    // Leaves the hammer first; with a booster in use, the click on the shuffle would only cancel
    // it.
    Click(top, "InGameItem1");
    Click(top, "InGameItem4");  // the shuffle: no hole
    EXPECT_EQ(top->LayoutCount(), 2);
    EXPECT_NEAR(maskY->sizeDelta.y, 0.0f, 0.01f);
    EXPECT_TRUE(ActiveIn(top, "ResortItemBtn"));
    // The shuffle needs no cell to be picked, so it is confirmed by a button of its own, which
    // spends one of the five and ends the mode.
    Click(top, "ResortItemBtn");
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Resort), 4);
    EXPECT_FALSE(top->IsUsingItem());
}

TEST_F(GameTopTest, TheBoosterMaskOpensABoardSizedHoleOverTheBoardMask) {
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 5, 0, "test");
    GameUserItemManager::AddItem(GameItem::ItemInGame_Resort, 5, 0, "test");
    LocalUser::Current()->SetAvailabeStage(20);
    // The root must be in place before the level starts; without it there is no board mask to size
    // or fade.
    engine::Transform* boardMask = UseBoardRoot();
    ASSERT_NE(boardMask, nullptr);
    auto* boardRect = dynamic_cast<engine::RectTransform*>(boardMask);
    auto* boardCanvas = boardMask->parent()->gameObject()->GetComponent<engine::Canvas>();
    ASSERT_NE(boardRect, nullptr);
    ASSERT_NE(boardCanvas, nullptr);
    ASSERT_TRUE(StartWithBar(FullStage()));
    ASSERT_TRUE(Settle());
    const float w = BoardGeometry::BLOCKWIDTH * static_cast<float>(BoardGeometry::BlockAreaWidth);
    const float h = BoardGeometry::BLOCKHEIGHT * static_cast<float>(BoardGeometry::BlockAreaHeight);

    // Cleared so that the fades counted below belong to the clicks of this test and not to the
    // start of the level.
    AgileManager::ClearRecords();
    Click(top, "InGameItem1");
    ASSERT_TRUE(top->IsUsingItem());
    // The window's pieces frame the hole at the mask's centre, as high as the hole at its sides.
    const engine::Rect up = InMask("MaskUp"), bottom = InMask("MaskBottom");
    const engine::Rect left = InMask("MaskLeft"), right = InMask("MaskRight");
    // In the mask's own space the hole is centred on the origin, so its edges lie at half its
    // height and half its width on either side of zero.
    EXPECT_NEAR(up.yMin(), h / 2, 0.5f);
    EXPECT_NEAR(bottom.yMax(), -h / 2, 0.5f);
    EXPECT_NEAR(left.xMax(), -w / 2, 0.5f);
    EXPECT_NEAR(right.xMin(), w / 2, 0.5f);
    // The side pieces end exactly where the upper and lower ones begin, so the four neither
    // overlap nor leave a gap at the corners.
    for (const engine::Rect& side : {left, right}) {
        EXPECT_NEAR(side.yMin(), -h / 2, 0.5f);
        EXPECT_NEAR(side.yMax(), h / 2, 0.5f);
    }
    // The mask's centre is 100 below the screen's. Measured from it, the top edge of a 1920 high
    // screen is at 960 + 100 = 1060 and the bottom edge at -960 + 100 = -860.
    EXPECT_GT(up.yMax(), 960.0f + 100.0f) << "the upper piece reaches the screen's top edge";
    EXPECT_LT(bottom.yMin(), -960.0f + 100.0f) << "the lower piece reaches the bottom edge";
    // The board mask fills the hole over the board, below the board's pieces, and fades in with
    // the window's mask.
    EXPECT_NEAR(boardRect->sizeDelta.x, w, 0.01f);
    EXPECT_NEAR(boardRect->sizeDelta.y, h, 0.01f);
    EXPECT_NEAR(boardMask->localPosition.y, -100.0f, 0.01f);
    EXPECT_EQ(boardCanvas->sortingOrder, -6);
    EXPECT_TRUE(boardMask->gameObject()->activeSelf());
    // One play for the window's mask and one for the board's, so the two fade together; hiding
    // them counts two in the same way.
    EXPECT_EQ(Plays("Dialog_MaskShow"), 2);

    // Leaving fades both out.
    Click(top, "InGameItem1");
    EXPECT_EQ(Plays("Dialog_MaskHide"), 2);

    // The shuffle leaves nothing open: the upper and lower pieces meet at the centre.
    Click(top, "InGameItem4");
    EXPECT_NEAR(InMask("MaskUp").yMin(), 0.0f, 0.5f);
    EXPECT_NEAR(InMask("MaskBottom").yMax(), 0.0f, 0.5f);
    // With no hole to fill, the board mask shrinks to nothing in both directions.
    EXPECT_NEAR(boardRect->sizeDelta.x, 0.0f, 0.01f);
    EXPECT_NEAR(boardRect->sizeDelta.y, 0.0f, 0.01f);
}

TEST_F(GameTopTest, AShortBoosterRecordHidesTheSlotsBeyondIt) {
    // A copy is shortened, so the record in use is not changed while it is still installed.
    auto record = std::make_unique<HollowtopSettingData>(*HollowtopSettingData::Instance());
    record->InGameBoosters.resize(3);
    HollowtopSettingData::SetInstance(std::move(record));
    ASSERT_TRUE(StartWithBar(FullStage()));
    EXPECT_TRUE(ActiveIn(top, "InGameItem3"));
    EXPECT_FALSE(ActiveIn(top, "InGameItem4"));
    // Slots are counted from 0 here and from 1 in the object names, so index 3 is InGameItem4, one
    // past the last of the three entries. The call must be refused without reading the record
    // there.
    top->OnClickBooster(3, false);
    EXPECT_FALSE(top->IsUsingItem());
    // The settings record is shared beyond this test, so the settings are loaded again to keep the
    // short list out of the tests that follow.
    MatchSettings::Load();
}

TEST_F(GameTopTest, TimeRewardClockRunsFromItsStartButton) {
    StageData s = FullStage();
    s.Type = StageData::StageType::TimeReward;
    // Four seconds make the numbers below easy to follow: after two of them half the time is left.
    s.StageDuration = 4;
    ASSERT_TRUE(StartWithBar(s));
    EXPECT_TRUE(ActiveIn(top, "RewardBoard"));
    EXPECT_FALSE(ActiveIn(top, "NormalBoard"));
    EXPECT_TRUE(ActiveIn(top, "StartTimeStageBoard"));
    // Boosters wait for the clock.
    top->OnClickBooster(0, false);
    EXPECT_EQ(top->CurrentIndex(), 0);
    EXPECT_FALSE(top->IsUsingItem());

    Click(top, "StartBtn");
    EXPECT_FALSE(ActiveIn(top, "StartTimeStageBoard"));
    EXPECT_FALSE(logic->IsStartTimeReward) << "the clock starts a second after the press";
    Windows(0.7f);
    ASSERT_TRUE(logic->IsStartTimeReward);
    Windows(2.0f);
    const float fill = Find(top, "ImageTimeSlider")->gameObject()->GetComponent<engine::Image>()->fillAmount;
    // The slider shows the share of time left, not the time gone: with 2 of 4 seconds left it
    // stands at 0.5. The wider margin of 0.03 below allows about 0.12 s of slack for the frames.
    EXPECT_NEAR(fill, logic->GetTimeStageDuration() / 4.0f, 0.01f);
    EXPECT_NEAR(fill, 0.5f, 0.03f);
    const float angle = Find(top, "ImageTimeLine")->localEulerAngles().z;
    // Both angles are brought into one turn before they are compared, since the line's angle may
    // be reported as negative. At a fill of 0.5 the line stands at 360 * 0.5 + 90 = 270 degrees,
    // well away from the wrap at 0.
    EXPECT_NEAR(std::fmod(angle + 360.0f, 360.0f), std::fmod(360.0f * fill + 90.0f, 360.0f), 0.5f) << "project 109";
    // The number is cut to whole seconds, not rounded, so 1.9 s left reads as "1".
    EXPECT_EQ(TextOf(top, "DurationNum"), std::to_string(static_cast<int>(logic->GetTimeStageDuration())));
}

TEST_F(GameTopTest, BottomBarTweensDownAndBack) {
    ASSERT_TRUE(StartWithBar(FullStage()));
    engine::Transform* bar = Find(top, "BoardBottom");
    top->PlayHideBottom();
    Windows(0.4f);
    // The bar slides 300 down from its place at 0 and must come back to exactly there, so that
    // hiding and showing it again does not make it drift.
    EXPECT_NEAR(bar->localPosition.y, -300.0f, 0.5f);
    top->PlayShowBottom();
    Windows(0.4f);
    EXPECT_NEAR(bar->localPosition.y, 0.0f, 0.5f);
}

}  // namespace
}  // namespace gametest
