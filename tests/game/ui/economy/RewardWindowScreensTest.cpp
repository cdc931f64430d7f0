// The reward window drawn in the running game on the map: hauls of one, three, five and nine
// kinds, and a haul in a standing gift box. Each frame is probed where the slots stand (a black
// or empty frame fails) and written to $HOLLOWTOP_SCREENSHOT_DIR when that is set.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/account/UILogin.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderSystem.h"
#include "economy/GameRewardManager.h"
#include "match/GameLogic.h"
#include "shell/GameState.h"
#include "shell/MapState.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/economy/UINewItem.h"

namespace shelltest {
namespace {

class RewardWindowScreensTest : public ShellTest {
protected:
    // A first run goes on to stage 1; the second start stays on the map with its HUD.
    void ToMap() {
        ToMapOnSecondStart();
        if (HasFatalFailure()) return;
        for (int i = 0; i < 60; ++i) Frame();
        // A map pop-up that came up on arrival is closed, so the reward window shows alone.
        while (UIWindowManager::CurrentPop()) {
            UIWindowManager::ClosePop();
            for (int i = 0; i < 30; ++i) Frame();
        }
    }
    // Presents a haul of `kinds` kinds (money, coins, then boosters), in a box when `box` > 0.
    UINewItem* Present(int kinds, int box) {
        GameRewardManager& b = *GameRewardManager::Instance();
        if (kinds >= 1) b.AppendMoney(500, "Screens");
        if (kinds >= 2) b.AppendCoins(250, "Screens");
        for (int i = 0; i + 2 < kinds; ++i) b.AppendItem(static_cast<GameItem>(i), 2, 0, "Screens");
        if (box > 0) b.BoxId(box).BoxType(0);
        b.Show(UIWindowManager::WindowMode::Pop);
        auto* window = dynamic_cast<UINewItem*>(UIWindowManager::Instance()->TryGetWindow(UINewItem::kClassName));
        EXPECT_NE(window, nullptr) << "the map makes its reward window on first use";
        RunUntil([&] { return window && window->State() == UIWindowManager::UIWindowState::Show; }, 240);
        for (int i = 0; i < 30; ++i) Frame();
        return window;
    }
    // Draws the frame (written out when asked for) and keeps it for the probes.
    void Picture(const std::string& name) {
        engine::HeadlessBackend drawing(1080, 1920, true);
        engine::RenderSystem::SetBackend(&drawing);
        engine::RenderSystem::RenderFrame();
        if (const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR"); dir && *dir) {
            EXPECT_TRUE(engine::RenderSystem::SaveScreenshot((std::filesystem::path(dir) / name).string()));
        }
        const engine::PixelBuffer* frame = engine::RenderSystem::lastFrame();
        ASSERT_NE(frame, nullptr);
        shot = *frame;
        engine::RenderSystem::SetBackend(backend.get());
    }
    // The frame's pixel at a point of the window's space (origin at the centre, y up).
    std::uint32_t At(float x, float y) const {
        return engine::pixel::ToStraight(shot.At(static_cast<int>(540 + x), static_cast<int>(960 - y)));
    }
    static int Brightest(std::uint32_t p) {
        return std::max({static_cast<int>(engine::pixel::R(p)), static_cast<int>(engine::pixel::G(p)),
                         static_cast<int>(engine::pixel::B(p))});
    }
    // Each slot in use shows a picture brighter than the dimmed backdrop around the window.
    void ExpectSlotsDrawn(UINewItem* window, const std::string& name) {
        const int backdrop = Brightest(At(-520, -900));
        EXPECT_LT(backdrop, 110) << name << ": the backdrop dims the map";
        for (int i = 0; i < window->SlotsInUse(); ++i) {
            const engine::Vector3 at = window->Slot(i).trans->localPosition;
            int best = 0;
            for (int dy = -30; dy <= 70; dy += 10)
                for (int dx = -40; dx <= 40; dx += 10) best = std::max(best, Brightest(At(at.x + dx, at.y + dy)));
            EXPECT_GT(best, backdrop + 60) << name << " slot " << i;
        }
    }
    void Claim(UINewItem* window) {
        window->PlayRewardsAnimation();
        RunUntil([&] { return GameRewardManager::Instance()->Flow() != RewardFlow::PlayAnimation; }, 600);
        for (int i = 0; i < 30; ++i) Frame();
    }

    engine::PixelBuffer shot;
};

TEST_F(RewardWindowScreensTest, HaulsOfOneThreeFiveAndNineKindsAndAStandingBox) {
    ToMap();
    if (HasFatalFailure()) return;
    for (const int kinds : {1, 3, 5, 9}) {
        UINewItem* window = Present(kinds, 0);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->SlotsInUse(), kinds);
        const std::string name = "reward_" + std::to_string(kinds) + ".png";
        Picture(name);
        ExpectSlotsDrawn(window, name);
        Claim(window);
        EXPECT_FALSE(window->Activite()) << name;
    }
    UINewItem* boxed = Present(9, 3);
    ASSERT_NE(boxed, nullptr);
    Picture("reward_box_9.png");
    // The closed box stands below the hidden slots.
    EXPECT_GT(Brightest(At(0, -330)), Brightest(At(-520, -900)) + 60) << "the box is drawn";
    boxed->PlayRewardsAnimation();
    for (int i = 0; i < 90; ++i) Frame();
    Picture("reward_box_open.png");
    ExpectSlotsDrawn(boxed, "reward_box_open.png");
    Claim(boxed);
}

}  // namespace
}  // namespace shelltest
