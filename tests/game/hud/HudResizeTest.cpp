// The HUD after a new window size: boards, page strip, tab bar and landing points laid out as a
// HUD made at that size lays them out, with the page in view kept in view.

#include <array>
#include <string>

#include "engine/render/RenderSystem.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "presentation/windows/PageView.h"
#include "tests/game/support/RewardWindowTestSupport.h"

namespace {

// What a size change moves: the boards, the page strip, the tab buttons and the landing points.
struct HudLayout {
    std::array<engine::Vector3, 5> boards;
    std::array<engine::Vector2, 5> boardSizes;
    engine::Vector2 contentSize;
    std::array<float, 5> tabs;
    std::array<engine::Vector3, 5> landings;
};

class HudResizeTest : public rewardtest::MapInterfaceTest {
protected:
    void SetUp() override {
        MapInterfaceTest::SetUp();
        // As in the game's scene: the layers stretch over a canvas that scales with the screen,
        // blending width and height, and the frame start looks at the screen's size.
        auto* scaler = ui->AddComponent<engine::CanvasScaler>();
        scaler->matchWidthOrHeight = 0.5f;
        for (engine::Transform* layer : ui->transform()->children())
            if (auto* rect = dynamic_cast<engine::RectTransform*>(layer)) rect->StretchToParent();
        engine::Screen::SetSize(1080, 1920);
        ScreenAdaption::Reset();
        ScreenAdaption::Instance()->Init(1080, 1920);
        engine::RenderSystem::InstallFrameHook();
    }
    void TearDown() override {
        MapInterfaceTest::TearDown();
        engine::Screen::SetSize(1080, 1920);
        ScreenAdaption::Reset();
    }
    static engine::Transform* Find(const std::string& name) {
        engine::GameObject* hud = HudManager::Screen();
        return hud ? AppExtensions::FindTransform(hud->transform(), name) : nullptr;
    }
    static HudLayout Take() {
        HudLayout out{};
        const std::array<engine::Transform*, 5> boards = {HudManager::shopBoard.get(), HudManager::leaderBoard.get(),
                                                          HudManager::mainBoard.get(), HudManager::teamBoard.get(),
                                                          HudManager::settingBoard.get()};
        for (std::size_t i = 0; i < 5; ++i) {
            out.boards[i] = boards[i]->localPosition;
            out.boardSizes[i] = static_cast<engine::RectTransform*>(boards[i])->size();
            out.tabs[i] = static_cast<engine::RectTransform*>(Find("Btn" + std::to_string(i + 1)))->anchoredPosition.x;
        }
        out.contentSize = static_cast<engine::RectTransform*>(Find("Contents"))->size();
        out.landings = {HudManager::coinPos, HudManager::heartPos, HudManager::moneyPos, HudManager::itemPos,
                        HudManager::progressFlyPos};
        return out;
    }
    static void ExpectSame(const HudLayout& a, const HudLayout& b, const std::string& what) {
        auto near3 = [&](engine::Vector3 x, engine::Vector3 y, const std::string& name) {
            EXPECT_NEAR(x.x, y.x, 0.05f) << what << ": " << name;
            EXPECT_NEAR(x.y, y.y, 0.05f) << what << ": " << name;
        };
        for (std::size_t i = 0; i < 5; ++i) {
            near3(a.boards[i], b.boards[i], "board " + std::to_string(i));
            EXPECT_NEAR(a.boardSizes[i].x, b.boardSizes[i].x, 0.05f) << what << ": board width " << i;
            EXPECT_NEAR(a.boardSizes[i].y, b.boardSizes[i].y, 0.05f) << what << ": board height " << i;
            EXPECT_NEAR(a.tabs[i], b.tabs[i], 0.05f) << what << ": tab " << i;
            near3(a.landings[i], b.landings[i], "landing point " + std::to_string(i));
        }
        EXPECT_NEAR(a.contentSize.x, b.contentSize.x, 0.05f) << what;
        EXPECT_NEAR(a.contentSize.y, b.contentSize.y, 0.05f) << what;
    }
    void ShowAndSettle() {
        HudManager::Show(nullptr);
        ASSERT_TRUE(MapUntil([] { return !HudManager::IsLocked(); }, 2.0f));
        MapFrames(0.5f);
    }
};

TEST_F(HudResizeTest, AResizedHudIsLaidOutAsAFreshHudAtTheNewSize) {
    struct Case {
        int w, h;
        bool hiddenAtResize;  // a level in play: the HUD is hidden, its parts at scale zero
    };
    for (const Case& c : {Case{600, 1000, false}, Case{1440, 1920, false}, Case{720, 1600, true}}) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.hiddenAtResize ? " hidden" : "");
        engine::Screen::SetSize(1080, 1920);
        MapFrame();
        ShowHud();
        const HudLayout before = Take();
        ASSERT_NEAR(before.boards[3].x, 1080.0f, 0.05f) << what;
        if (c.hiddenAtResize) {
            HudManager::Hide(nullptr);
            ASSERT_TRUE(MapUntil([] { return !HudManager::IsLocked(); }, 2.0f));
        }
        engine::Screen::SetSize(c.w, c.h);
        MapFrames(0.5f);
        if (c.hiddenAtResize) {
            // Nothing of a hidden HUD stands where it will be drawn: its landing points wait.
            EXPECT_EQ(HudManager::coinPos, before.landings[0]) << what;
            ShowAndSettle();
        }
        const HudLayout resized = Take();
        EXPECT_GT(std::abs(resized.boards[3].x - before.boards[3].x), 1.0f) << what << ": the boards moved";
        EXPECT_GT(std::abs(resized.landings[0].x - before.landings[0].x), 1.0f) << what << ": the coin moved";

        HudManager::Reset();
        ShowHud();
        MapFrames(0.5f);
        ExpectSame(resized, Take(), what);
        HudManager::Reset();
    }
}

TEST_F(HudResizeTest, ThePageInViewStaysInViewAcrossASizeChange) {
    ShowHud();
    HudManager::pageView()->pageTo(4);
    MapFrames(2.0f);
    engine::RectTransform* content = static_cast<engine::RectTransform*>(Find("Contents"));
    ASSERT_NEAR(content->localPosition.x, -2.0f * 1080.0f, 1.0f);

    engine::Screen::SetSize(600, 1000);
    MapFrame();
    const float w = HudManager::settingBoard->localPosition.x / 2.0f;
    ASSERT_GT(std::abs(w - 1080.0f), 1.0f);
    // Right after the change and after the view has settled: the settings board in the middle.
    EXPECT_NEAR(content->localPosition.x, -2.0f * w, 1.0f);
    MapFrames(1.0f);
    EXPECT_NEAR(content->localPosition.x, -2.0f * w, 1.0f);
    EXPECT_EQ(HudManager::pageView()->curIndex, 4);
}

}  // namespace
