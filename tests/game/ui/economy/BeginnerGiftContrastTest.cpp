// Every text of the beginner gift windows stands out from what lies behind it (a contrast ratio
// of at least 4.5 to 1), measured on the drawn frame of the running game with each window at rest
// over the login screen, in each of its looks: the ad gift blue and red, the money gift's three
// packs. Each frame is written to $HOLLOWTOP_SCREENSHOT_DIR when set.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "player/LocalUser.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/game/support/TextContrast.h"
#include "tests/support/TempDir.h"
#include "ui/economy/UIBeginnerAdsGift.h"
#include "ui/economy/UIBeginnerMoneyGift.h"

namespace shelltest {
namespace {

struct Look {
    const char* name;
    const char* window;
    int stage;
    // The ad gift's progress, or the money gift's pack index.
    int value;
};

class BeginnerGiftContrastTest : public ShellTest, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
        engine::RenderSystem::SetBackend(backend.get());
        StartToLoginWindow();
    }
    test_support::TempDir scratch{"hollowtop-gift-contrast"};
};

TEST_P(BeginnerGiftContrastTest, EveryTextReads) {
    if (HasFatalFailure()) return;
    const Look& look = GetParam();
    LocalUser::Current()->AvailabeStage = look.stage;
    UIWindowManager::UIWindow* w = nullptr;
    if (std::string(look.window) == UIBeginnerAdsGift::kClassName) {
        BeginnerAdsGiftManager::CurProgress(look.value);
        w = UIWindowManager::Pop<UIBeginnerAdsGift>();
    } else {
        BeginnerMoneyGiftManager::CurGiftIndex(look.value);
        ASSERT_NE(BeginnerMoneyGiftManager::Instance(), nullptr);
        BeginnerMoneyGiftManager::Instance()->DetectActive();
        w = UIWindowManager::Pop<UIBeginnerMoneyGift>();
    }
    ASSERT_TRUE(RunUntil([w] { return w->State() == UIWindowManager::UIWindowState::Show; }));
    for (int i = 0; i < 45; ++i) Frame();
    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const std::filesystem::path path =
        (dir && *dir ? std::filesystem::path(dir) : scratch.Path()) / (std::string("contrast_") + look.name + ".png");
    engine::RenderSystem::RenderFrame();
    ASSERT_TRUE(engine::RenderSystem::SaveScreenshot(path.string())) << path;
    const auto measured = gametest::MeasureTextContrast();
    EXPECT_EQ(gametest::ContrastFailures(measured, 4.5, {look.window}), "") << look.name;
}

INSTANTIATE_TEST_SUITE_P(Looks, BeginnerGiftContrastTest,
                         ::testing::Values(Look{"AdGiftBlue", UIBeginnerAdsGift::kClassName, 5, 0},
                                           Look{"AdGiftRed", UIBeginnerAdsGift::kClassName, 12, 1},
                                           Look{"MoneyGiftFirst", UIBeginnerMoneyGift::kClassName, 8, 0},
                                           Look{"MoneyGiftSecond", UIBeginnerMoneyGift::kClassName, 8, 1},
                                           Look{"MoneyGiftNoOldPrice", UIBeginnerMoneyGift::kClassName, 8, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
