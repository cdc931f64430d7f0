// The HUD's build button: its progress and badge of affordable furniture, the labels of a
// finished room with and without a next room, the one-shot view of the progress before the last
// build, and which window its click opens.

#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "tests/game/support/RoomTestSupport.h"
#include "ui/home/UIBuild.h"

namespace {

class HudBuildButtonTest : public roomtest::RoomWindowTest {
protected:
    static engine::Transform* Part(const char* name) {
        engine::Transform* button = HudManager::buildBtn ? HudManager::buildBtn->transform() : nullptr;
        return button ? AppExtensions::FindTransform(button, name) : nullptr;
    }
    static bool Shown(const char* name) {
        engine::Transform* t = Part(name);
        EXPECT_NE(t, nullptr) << name;
        return t && t->gameObject()->activeSelf();
    }
    static std::string TextOf(const char* name) {
        engine::Transform* t = Part(name);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : std::string("(none)");
    }
    static float Fill() {
        engine::Transform* t = Part("Progress");
        auto* image = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
        return image ? image->fillAmount : -1.0f;
    }
    // Finishes the reached room by building all its furniture.
    void FinishRoomZero() {
        for (int id : {1, 2, 3}) rooms->UnlockFurniture(0, id);
    }
};

TEST_F(HudBuildButtonTest, TheButtonShowsTheProgressAndTheCountOfAffordableFurniture) {
    ASSERT_NE(HudManager::buildBtn.get(), nullptr) << "the main board's middle group has the build button";
    // Ten coins pay for the rug (2) and the sofa (3): the badge says 2.
    HudManager::RefreshBuildBtn();
    EXPECT_TRUE(Shown("BuildText"));
    EXPECT_FALSE(Shown("FinishText"));
    EXPECT_FALSE(Shown("CompleteFlag"));
    EXPECT_FALSE(Shown("UIEffect_UnlockNewRoom"));
    EXPECT_EQ(TextOf("ProgressText"), "0/3");
    EXPECT_TRUE(Shown("RedDot"));
    EXPECT_EQ(TextOf("CanBuildCount"), "2");

    rooms->UnlockFurniture(0, 1);
    SetCoins(0);
    HudManager::RefreshBuildBtn();
    EXPECT_EQ(TextOf("ProgressText"), "1/3");
    EXPECT_NEAR(Fill(), 1.0f / 3.0f, 1e-5f);
    EXPECT_FALSE(Shown("RedDot")) << "no coins for the sofa";

    // The one-shot flag shows the progress before the last build once.
    rooms->UnlockFurniture(0, 2);
    HudManager::LockRefreshBuildProgress = true;
    HudManager::RefreshBuildBtn();
    EXPECT_EQ(TextOf("ProgressText"), "1/3");
    EXPECT_FALSE(HudManager::LockRefreshBuildProgress);
    HudManager::RefreshBuildBtn();
    EXPECT_EQ(TextOf("ProgressText"), "2/3");
}

TEST_F(HudBuildButtonTest, AFinishedRoomOffersTheNextRoomOrTheRoomListAndTheClickFollows) {
    FinishRoomZero();
    HudManager::RefreshBuildBtn();
    // A next room is released: the unlock label, the effect and the badge "!".
    EXPECT_TRUE(Shown("FinishText"));
    EXPECT_EQ(TextOf("FinishText"), LocalizationManager::GetLocalizationStr("UI_BtnUnlockNewRoom"));
    EXPECT_TRUE(Shown("UIEffect_UnlockNewRoom"));
    EXPECT_FALSE(Shown("CompleteFlag"));
    EXPECT_FALSE(Shown("BuildText"));
    EXPECT_FALSE(Part("Progress")->parent()->gameObject()->activeSelf()) << "the bar is off";
    EXPECT_TRUE(Shown("RedDot"));
    EXPECT_EQ(TextOf("CanBuildCount"), "!");
    EXPECT_STREQ(HudManager::BuildButtonTarget(), "UINextRoom");
    // Viewing another room the button opens the build window.
    user().SetCurrentViewRoomIndex(1);
    EXPECT_STREQ(HudManager::BuildButtonTarget(), "UIBuild");
    user().SetCurrentViewRoomIndex(0);

    // No further room released: the room list's label and the all-built flag, no badge.
    step.MaxRoomCount = 1;
    HudManager::RefreshBuildBtn();
    EXPECT_EQ(TextOf("FinishText"), LocalizationManager::GetLocalizationStr("UI_BtnViewAreaList"));
    EXPECT_TRUE(Shown("CompleteFlag"));
    EXPECT_FALSE(Shown("UIEffect_UnlockNewRoom"));
    EXPECT_FALSE(Shown("RedDot"));
    EXPECT_STREQ(HudManager::BuildButtonTarget(), "UIBuild");
}

TEST_F(HudBuildButtonTest, TheClickOpensTheBuildWindowAndAMissingWindowIsOneLine) {
    economytest::Lines lines;
    HudManager::buildBtn->onClick.Invoke();
    EXPECT_EQ(lines.Count("no window \"UIBuild\""), 1) << "the map had not made it";
    UIWindowManager::Get<UIBuild>();
    HudManager::buildBtn->onClick.Invoke();
    Step(0.5f);
    EXPECT_TRUE(UIWindowManager::IsActive<UIBuild>());
}

}  // namespace
