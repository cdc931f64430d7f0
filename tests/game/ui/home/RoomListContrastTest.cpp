// The room list's lines stand out from the row boards and banners behind them (a contrast ratio
// of at least 4.5 to 1), measured on the drawn frame of the running game: the map of a
// second start on the three-room schedule with room 1 reached, so the list shows a locked row,
// a row in progress with its marker and a finished row with its view button. The frame is
// written to $HOLLOWTOP_SCREENSHOT_DIR when set.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devtools/DevelopPop.h"
#include "framework/data/DB.h"
#include "economy/offers/SubscribeManager.h"
#include "home/RoomManager.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/game/support/TextContrast.h"
#include "tests/support/TempDir.h"
#include "ui/home/UIRoomList.h"

namespace shelltest {
namespace {

// A stored record with every furniture of the room at `index` built.
std::string Finished(int index) {
    const RoomData* room = RoomManager::GetRoomByIndex(index);
    std::string out = R"({"roomId":)" + std::to_string(room ? room->id : 0) + R"(,"furnitures":[)";
    if (room) {
        for (const FurnitureData& f : room->furnitures)
            out += (out.back() == '[' ? "" : ",") + std::string(R"({"furnitureId":)") + std::to_string(f.id) + R"(,"currentObjId":1})";
    }
    return out + "]}";
}

class RoomListContrastTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
        engine::RenderSystem::SetBackend(backend.get());
    }
    test_support::TempDir scratch{"hollowtop-roomlist-contrast"};
};

TEST_F(RoomListContrastTest, EveryRowTextReadsOnItsBoard) {
    // A date when the schedule's last step, three rooms, is in force.
    SetLocalDate(2026, 12, 30);
    ToMapOnSecondStart([] {
        DB::SetInt(SubscribeManager::kPopTipKey, 1);
        DB::SetInt("HasPopedAcceptRoom0", 1);
        DB::SetInt("HasPopedAcceptRoom1", 1);
        DB::SetInt("AvailableRoomIndex", 1);
        DB::SetString("UserRoomData0", Finished(0));
        DB::SetString("UserRoomData1", R"({"roomId":2,"furnitures":[{"furnitureId":1,"currentObjId":1}]})");
    });
    if (HasFatalFailure()) return;
    int waited = 0;
    ASSERT_TRUE(RunUntil([&] { return DevelopPop::ReadyToPop(UIRoomList::kClassName, waited); }));
    ASSERT_TRUE(DevelopPop::Pop(UIRoomList::kClassName));
    ASSERT_TRUE(RunUntil([] {
        auto* w = Window<UIRoomList>();
        return w && w->State() == UIWindowManager::UIWindowState::Show;
    }));
    for (int i = 0; i < 90; ++i) Frame();

    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const std::filesystem::path path = (dir && *dir ? std::filesystem::path(dir) : scratch.Path()) / "contrast_room_list.png";
    engine::RenderSystem::RenderFrame();
    ASSERT_TRUE(engine::RenderSystem::SaveScreenshot(path.string())) << path;
    // The lines drawn on the rows' boards and banners: each room's number line and name and the
    // finished line. The window's title and the white figures on the green bar and marker stand
    // on the window's banner and the bar's and the button's art, not the rows'.
    std::vector<gametest::TextContrast> rows;
    for (const auto& m : gametest::MeasureTextContrast()) {
        if (m.window.rfind(UIRoomList::kClassName, 0) != 0) continue;
        for (const char* line : {"RoomId", "RoomName", "FinishText"})
            if (m.path.find(line) != std::string::npos) rows.push_back(m);
    }
    int areas = 0;
    for (const auto& m : rows) areas += m.text.rfind("Area ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(areas, 3) << "the three rooms' number lines are judged";
    EXPECT_EQ(gametest::ContrastFailures(rows, 4.5), "");
}

}  // namespace
}  // namespace shelltest
