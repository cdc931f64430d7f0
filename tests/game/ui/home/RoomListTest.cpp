// The room list and the next-room window over the authored three-room configuration: which
// rows show locked, in progress, finished, viewed or coming soon; a room switch and its refusal
// while the room's bundles download; the next room's unlock and its refusal.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "framework/bundles/BundleRequest.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/time/Timer.h"
#include "home/MapLink.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "tests/game/support/ShopTestSupport.h"
#include "ui/common/UIGameTips.h"
#include "ui/home/UINextRoom.h"
#include "ui/home/UIRoomList.h"

namespace {

using shop_test::ReadSource;

// Room indexes handed to the map's reload hook, in call order. It sits at file level so the hook's
// lambda needs no capture, and SetUp empties it so that one test's reloads don't count in the
// next.
std::vector<int> g_reloads;

// Runs the list and next-room windows on real templates and settings, with the map replaced by a
// recording hook. A test calls Player first to set the progress, then opens a window, and moves
// time on with Run. Much of the state is static or global, so what SetUp installs is taken out
// again in TearDown.
class RoomListTest : public shop_test::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        LocalizationManager::Reset();
        LocalizationManager::LoadLocal();
        g_reloads.clear();
        // The fourth hook takes the place of the map's reload: it notes the index and reports
        // success, so a test can see which room was asked for without a map scene. The other three
        // hooks stay null.
        MapLink::Install({nullptr, nullptr, nullptr, [](int index) {
                              g_reloads.push_back(index);
                              return true;
                          }});
        // The settings are loaded before the user manager is made and before Player looks rooms up
        // by index. ASSERT ends SetUp here when the text doesn't load.
        ASSERT_TRUE(RoomManager::LoadRoomSettingText(ReadSource("assets/bundles/datas/gamedatas/RoomSetting.json"), "test"));
        auto order = std::make_unique<RoomOrderConfig>();
        order->roomIndexA = {1, 2};
        order->localRoomOrder.orders = {1, 2, 3};
        RoomOrderConfig::SetInstance(std::move(order));
        HollowtopSettingData::Instance()->RoomLevelArray = {1, 2, 3};
        Release(3);
        rooms = std::make_unique<UserRoomManager>();
        tips = UIWindowManager::Create<UIGameTips>(BuildFrom("ui/ui_common/UIGameTips.prefab", "UIGameTips"));
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT may leave its request in this static list, where it
        // would hold back rooms in the next test.
        GameBundleManager::m_downloadingRequests.clear();
        // The user manager goes while the room settings are still loaded; RoomManager is reset
        // after it, and the base fixture is torn down last.
        rooms.reset();
        RoomOrderConfig::SetInstance(nullptr);
        RoomManager::Reset();
        MapLink::Install({});
        HollowtopSettingData::CurrentStageToRoomConfig = nullptr;
        LocalizationManager::Reset();
        ShopFixture::TearDown();
    }
    // The hook returns the address of the global pair instead of a copy, so the lambda needs no
    // capture and a later change to the pair is seen through it.
    static void Release(int count) {
        GlobalVars::CurrentStageToRoomConfig = {48, count};
        HollowtopSettingData::CurrentStageToRoomConfig = [] { return &GlobalVars::CurrentStageToRoomConfig; };
    }
    // Build receives a view into the member `text`, which therefore has to stay unchanged during
    // the call. The next BuildFrom replaces it. A failed build is reported with its error and
    // returns null.
    engine::GameObject* BuildFrom(const std::string& file, const std::string& name) {
        text = ReadSource("assets/bundles/" + file);
        engine::TemplateContext context;
        context.templateName = name;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object;
    }
    // The player at room `reached`, viewing `viewed`, with every room before the reached one
    // finished and `built` furniture of the reached one.
    void Player(int reached, int viewed, int built) {
        // The indexes are set before LoadUserRoomData, so the load runs with the new position. The
        // ASSERT below leaves only this helper: the calling test still runs on after a failure.
        LocalUser* user = LocalUser::Current();
        user->AvailableRoomIndex = reached;
        user->CurrentViewRoomIndex = viewed;
        rooms->LoadUserRoomData();
        const RoomData* room = RoomManager::GetRoomByIndex(reached);
        ASSERT_NE(room, nullptr);
        // Builds in the order of the settings and stops at the room's last furniture, so passing
        // the furniture count finishes the room and a larger number does no harm.
        for (int i = 0; i < built && i < static_cast<int>(room->furnitures.size()); ++i)
            rooms->UnlockFurniture(reached, room->furnitures[static_cast<std::size_t>(i)].id);
    }
    // The window is created on the first call and popped again on later ones, so one test can open
    // it several times. The run gives the opening time to end. Item and Read use `list` and need
    // this call first.
    UIRoomList* OpenList() {
        if (!list) list = UIWindowManager::Create<UIRoomList>(BuildFrom("ui/ui_chapter/UIRoomList.template", "UIRoomList"));
        UIWindowManager::Pop<UIRoomList>(list);
        Run(0.6f);
        return list;
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just under a whole number
        // doesn't lose a frame. Each frame steps the engine, then the timers, the animations and
        // the window manager.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            engine::Engine::Step(kFrame);
            Timer::Tick(kFrame);
            AgileManager::Update();
            manager->Update();
        }
    }
    // What a row shows, in one word per part that is shown.
    struct Row {
        // The order of the fields is that of the braces in the case table and in Read's return;
        // changing it here silently swaps the flags there, as they are all bool.
        bool lock, progress, complete, view, selected;
        std::string roomId;
    };
    UIRoomList::RoomItem* Item(int row) {
        // Null when the scroll view has no cell for the row.
        engine::GameObject* cell = list->m_roomScroll->CellForRow(row);
        return cell ? list->ItemOf(cell->transform()) : nullptr;
    }
    // A missing part counts as not shown. Only the object's own flag is read, so a part under a
    // hidden parent still counts as shown.
    static bool On(engine::GameObject* o) { return o && o->activeSelf(); }
    static bool On(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    Row Read(int row) {
        UIRoomList::RoomItem* item = Item(row);
        EXPECT_NE(item, nullptr) << "row " << row;
        // The function returns a value, so ASSERT can't be used; an empty Row lets the test go on
        // to its comparisons without touching a null item.
        if (!item) return {};
        return {On(item->lockTrans), On(item->progressTrans.get()), On(item->completeTrans.get()), On(item->btn),
                On(item->selectedBtn), item->roomId ? item->roomId->text : ""};
    }
    std::string text;
    std::unique_ptr<UserRoomManager> rooms;
    UIRoomList* list = nullptr;
    UIGameTips* tips = nullptr;
};

TEST_F(RoomListTest, RowsRunFromTheLatestRoomDownWithTheReachedOneInProgress) {
    struct Case {
        const char* what;
        int reached, viewed, built;
        // Top to bottom.
        std::vector<Row> rows;
    };
    // Flags per row: lock, progress, complete, view button, selected mark. The viewed room has the
    // selected mark in place of the view button, and the locked room has neither.
    const Case cases[] = {
        {"room 1 reached and viewed", 1, 1, 2,
         {{true, false, false, false, false, "Area 3"},
          {false, true, false, false, true, "Area 2"},
          {false, false, true, true, false, "Area 1"}}},
        {"room 1 reached, room 0 viewed", 1, 0, 0,
         {{true, false, false, false, false, "Area 3"},
          {false, true, false, true, false, "Area 2"},
          {false, false, true, false, true, "Area 1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player(c.reached, c.viewed, c.built);
        OpenList();
        ASSERT_EQ(list->m_roomScroll->totalCount(), 3);
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            const Row got = Read(row);
            const Row& want = c.rows[static_cast<std::size_t>(row)];
            EXPECT_EQ(got.lock, want.lock);
            EXPECT_EQ(got.progress, want.progress);
            EXPECT_EQ(got.complete, want.complete);
            EXPECT_EQ(got.view, want.view);
            EXPECT_EQ(got.selected, want.selected);
            EXPECT_EQ(got.roomId, want.roomId);
            // Rows run against the room indexes: row 0 is room 2, labelled "Area 3", and row 2 is
            // room 0, labelled "Area 1".
            EXPECT_EQ(Item(row)->roomIndex, 2 - row);
        }
        // The locked room is drawn grey, the others in the variant's blue.
        EXPECT_EQ(Item(0)->roomId->color, UIRoomList::colorGrey);
        EXPECT_EQ(Item(1)->roomId->color, UIRoomList::colorBlue);
        // The reached room's progress, whole percent.
        const float percent = rooms->GetCurrentBuildPercent(1);
        // The text is rounded down while the bar takes the exact fraction: 0.666 gives
        // floor(66.6), shown as "66%", with a fill of 0.666.
        EXPECT_EQ(Item(1)->progressText->text, std::to_string(static_cast<int>(std::floor(percent * 100.0f))) + "%");
        EXPECT_FLOAT_EQ(Item(1)->progress->fillAmount, percent);
        // The second case builds nothing itself, so it sets no lower bound on the percentage.
        if (c.built > 0) {
            EXPECT_GT(percent, 0.0f);
        }
        // The same window serves the next case, so it is closed and given time to finish before
        // the progress changes.
        UIWindowManager::ClosePop();
        Run(0.5f);
    }
}

TEST_F(RoomListTest, EveryRoomFinishedPutsTheComingSoonRowOnTop) {
    const RoomData* last = RoomManager::GetRoomByIndex(2);
    ASSERT_NE(last, nullptr);
    // The furniture count as `built` finishes the last room too; the next ASSERT confirms that
    // state before the list is opened.
    Player(2, 2, static_cast<int>(last->furnitures.size()));
    ASSERT_TRUE(LocalUser::Current()->FinishAllRoom());
    OpenList();
    // Three rooms and the extra row on top, which pushes each room down by one: room 2 is now row
    // 1.
    ASSERT_EQ(list->m_roomScroll->totalCount(), 4);
    const Row soon = Read(0);
    EXPECT_FALSE(soon.lock || soon.progress || soon.complete || soon.view || soon.selected);
    EXPECT_EQ(soon.roomId, LocalizationManager::GetLocalizationStr("UIRoomList_InProgress"));
    EXPECT_EQ(Item(0)->roomId->color, UIRoomList::colorPurple);
    for (int row = 1; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(Read(row).complete) << "every room row is finished, the reached one included";
        EXPECT_FALSE(Read(row).progress);
    }
    EXPECT_TRUE(Read(1).selected);
}

TEST_F(RoomListTest, ViewingARoomMovesTheMapUnlessItsBundlesDownload) {
    Player(1, 1, 1);
    OpenList();
    UIRoomList::RoomItem* room0 = Item(2);
    ASSERT_NE(room0, nullptr);
    ASSERT_EQ(room0->roomIndex, 0);

    // The room's picture bundle is still downloading: refused with the tip, nothing changes.
    GameBundleManager::m_downloadingRequests.push_back(std::make_shared<GameBundleManager::BundleRequest>("room/room1_initial"));
    // Called directly to see the refusal's return value; the accepted switch below goes through
    // the row's button.
    EXPECT_FALSE(list->OnRoomChange(0));
    EXPECT_TRUE(tips->showing());
    EXPECT_EQ(tips->text(), LocalizationManager::GetLocalizationStr("Tips_RoomPreLoading"));
    EXPECT_EQ(LocalUser::Current()->CurrentViewRoomIndex, 1);
    EXPECT_TRUE(list->Activite());
    EXPECT_TRUE(g_reloads.empty());

    GameBundleManager::m_downloadingRequests.clear();
    room0->btn->Press();
    Run(0.5f);
    EXPECT_EQ(LocalUser::Current()->CurrentViewRoomIndex, 0);
    EXPECT_FALSE(list->Activite());
    // Comparing the whole vector also proves that the map was reloaded just once.
    EXPECT_EQ(g_reloads, std::vector<int>{0});
}

TEST_F(RoomListTest, APendingRoomViewGivesUpAfterFiveSeconds) {
    Player(1, 1, 0);
    OpenList();
    UIRoomList::RoomItem* item = Item(2);
    ASSERT_NE(item, nullptr);
    // Sets up by hand the state of a view that is waiting: events locked, the item remembered, the
    // start time taken and the loading sign on. No load is running, so only the time limit can end
    // it.
    list->LockEvent();
    list->loadingItem = item;
    list->loadingTime = engine::Time::time();
    item->ShowLoading();
    // The two runs stand on either side of the limit: 4.9 s is still waiting, and 4.9 + 0.3 = 5.2
    // s is past five seconds.
    Run(4.9f);
    EXPECT_TRUE(list->IsEventLocked());
    Run(0.3f);
    EXPECT_FALSE(list->IsEventLocked());
    EXPECT_EQ(list->loadingItem, nullptr);
    EXPECT_FALSE(item->loading->activeSelf());
    EXPECT_EQ(tips->text(), LocalizationManager::GetLocalizationStr("UI_ViewRoomFail"));
}

TEST_F(RoomListTest, TheNextRoomUnlocksUnlessItsBundlesDownload) {
    const RoomData* first = RoomManager::GetRoomByIndex(0);
    ASSERT_NE(first, nullptr);
    Player(0, 0, static_cast<int>(first->furnitures.size()));
    // The unlock must already be due here; otherwise the unchanged index after the first press
    // would prove nothing about the download.
    ASSERT_TRUE(rooms->CheckNewRoomUnlock());
    auto* window = UIWindowManager::Create<UINextRoom>(BuildFrom("ui/ui_chapter/UINextRoom.template", "UINextRoom"));
    UIWindowManager::Pop<UINextRoom>(window);
    Run(0.6f);
    auto* next = Find<engine::Button>(window->transform(), "NextBtn");
    ASSERT_NE(next, nullptr);

    GameBundleManager::m_downloadingRequests.push_back(std::make_shared<GameBundleManager::BundleRequest>("room/room2"));
    next->Press();
    Run(0.5f);
    EXPECT_EQ(LocalUser::Current()->AvailableRoomIndex, 0) << "nothing is unlocked";
    EXPECT_TRUE(window->Activite()) << "the window stays";
    EXPECT_EQ(tips->text(), LocalizationManager::GetLocalizationStr("Tips_RoomPreLoading"));

    GameBundleManager::m_downloadingRequests.clear();
    // The same window and button are used again, so this also shows that a refusal leaves the
    // window usable.
    next->Press();
    Run(0.5f);
    EXPECT_EQ(LocalUser::Current()->AvailableRoomIndex, 1);
    // The unlock moves the view along with the reached room, and the new room's record is stored
    // under a key ending in its index.
    EXPECT_EQ(LocalUser::Current()->CurrentViewRoomIndex, 1);
    EXPECT_FALSE(window->Activite());
    EXPECT_TRUE(DB::HasKey("UserRoomData1"));
}

}  // namespace
