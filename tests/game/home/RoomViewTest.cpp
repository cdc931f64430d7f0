// The stand-alone room viewer over a small room of the test's own templates: one viewer however
// often it is made, bundles the map has loaded counting as in and staying loaded after it closes,
// a furniture the player has not built keeping its base form, the close button coming with the
// room-complete burst, a furniture without appear animation not holding the sequence up, and a
// close during the sequence stopping it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Controls.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "home/viewer/RoomView.h"
#include "player/GlobalVars.h"
#include "tests/game/home/RoomSceneSupport.h"

namespace {

using roomscene::FurnitureTemplate;
using roomscene::ReadText;
using roomscene::SourceDir;

class RoomViewTest : public roomscene::RoomSceneTest {
protected:
    void SetUp() override {
        RoomSceneTest::SetUp();
        RoomView::Reset();
        // One room released; the map's room bundles (the room's own and its base forms') are in.
        GlobalVars::CurrentStageToRoomConfig = {48, 1};
        HollowtopSettingData::CurrentStageToRoomConfig = [] { return &GlobalVars::CurrentStageToRoomConfig; };
        // The viewer's template, as the map's interface bundle holds it.
        engine::BundleWriter w("ui/ui_chapter");
        ASSERT_TRUE(w.Add("roomview.template", ReadText(SourceDir() / "assets/bundles/ui/ui_chapter/RoomView.template")));
        auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
        ASSERT_TRUE(bundle);
        GameBundleManager::RegisterLoadedBundle("ui/ui_chapter", bundle, std::string(32, '0'), false);
        LoadEffectBundle();
        // Furniture 1 and 3 animate in; 2 has a base form; 4 has no appear animation.
        LoadRoomBundle({{"Bed", FurnitureTemplate("Bed", true, {1})},
                        {"Lamp", FurnitureTemplate("Lamp", true, {1})},
                        {"Rug", FurnitureTemplate("Rug", true, {1})},
                        {"Plant", FurnitureTemplate("Plant", false, {})}});
        {
            engine::BundleWriter initial("room/room1_initial");
            ASSERT_TRUE(initial.Add("lampbase.template", FurnitureTemplate("LampBase", false, {})));
            auto bundle = engine::AssetBundle::LoadFromMemory(initial.Build());
            ASSERT_TRUE(bundle);
            GameBundleManager::RegisterLoadedBundle("room/room1_initial", bundle, std::string(32, '0'), false);
        }
        Configure(engine::Json::array({roomscene::Furniture(1, "Bed", 3, "", 2), roomscene::Furniture(2, "Lamp", 4, "LampBase", 1),
                                       roomscene::Furniture(3, "Rug", 1, "", 1), roomscene::Furniture(4, "Plant", 2, "", 3)}));
    }
    void TearDown() override {
        RoomView::Reset();
        HollowtopSettingData::CurrentStageToRoomConfig = nullptr;
        RoomSceneTest::TearDown();
    }
    static engine::GameObject* Slot(int id) { return RoomView::slots[static_cast<std::size_t>(id - 1)].get(); }
    static bool CloseShown() { return RoomView::buttonClose && RoomView::buttonClose->gameObject()->activeSelf(); }
};

TEST_F(RoomViewTest, OneViewerAwayFromTheMapRoomAndInactive) {
    ASSERT_TRUE(RoomView::Init());
    engine::GameObject* first = RoomView::m_roomView.get();
    ASSERT_TRUE(RoomView::Init());
    EXPECT_EQ(RoomView::m_roomView.get(), first);
    int viewers = 0;
    for (engine::Transform* child : scene->transform()->children()) viewers += child->gameObject()->name() == RoomView::kTemplate;
    EXPECT_EQ(viewers, 1);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform()->localPosition, RoomView::kPosition);
    for (int i = 1; i <= RoomView::kSlots; ++i) EXPECT_NE(RoomView::m_depthLayer[static_cast<std::size_t>(i - 1)].get(), nullptr) << i;
}

TEST_F(RoomViewTest, ReplaysTheBuiltFurnitureByPriorityAndShowsCloseWithTheBurst) {
    // Furniture 2 (the lamp, with its base form) is not built.
    Built({{1, 1}, {3, 1}, {4, 1}});
    ASSERT_TRUE(RoomView::Init());
    int shown = 0;
    RoomView::LoadRoom(0, [&] { ++shown; });
    Run(0.1f);
    // The map's room bundle was loaded already: the viewer shows at once and loads nothing.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(RoomView::LoadedByViewer().empty());
    EXPECT_TRUE(RoomView::m_roomView->activeSelf());
    EXPECT_FALSE(CloseShown());
    ASSERT_NE(Slot(2), nullptr) << "the unbuilt lamp shows its base form";
    EXPECT_EQ(Slot(2)->name(), "Obj2_LampBase");
    Run(3.0f);
    // Sorted by priority, ties in configuration order: the rug (1), then the bed (2), the plant (3).
    EXPECT_EQ(RoomView::Placed(), (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(Slot(2)->name(), "Obj2_LampBase") << "the base form stays";
    EXPECT_EQ(Slot(4)->name(), "Obj4_Plant");
    EXPECT_TRUE(Slot(4)->activeSelf()) << "a furniture without appear animation shows at once";
    EXPECT_TRUE(CloseShown());
    // The shared configuration keeps the sorted order.
    const RoomData* room = RoomManager::GetRoomByIndex(0);
    EXPECT_EQ(room->furnitures.front().id, 2);

    // Closing leaves the map's bundle loaded and empties the viewer.
    RoomView::buttonClose->Press();
    Run(0.1f);
    EXPECT_FALSE(RoomView::m_roomView->activeSelf());
    EXPECT_TRUE(GameBundleManager::HasLoaded("room/room1"));
    EXPECT_EQ(Slot(1), nullptr);
    EXPECT_EQ(RoomView::roomIndex, -1);
}

TEST_F(RoomViewTest, ClosingMidSequenceStopsAtTheNextWait) {
    Built({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    ASSERT_TRUE(RoomView::Init());
    RoomView::LoadRoom(0, {});
    // The first furniture comes 0.5 s after the show, the next 0.35 s later.
    Run(0.6f);
    EXPECT_EQ(RoomView::Placed().size(), 1u);
    RoomView::Hide();
    Run(2.0f);
    EXPECT_EQ(RoomView::Placed().size(), 1u);
    EXPECT_FALSE(CloseShown());
}

}  // namespace
