// The room windows built from their authored templates: the all-rooms-finished countdown on its
// first showing and the quick close on later ones, the welcome sequence from the open tap to the
// stamp, the task view over the build window, and the next room's refusal while its bundles
// download.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/time/Timer.h"
#include "home/MapLink.h"
#include "hud/HudManager.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/GameAudioManager.h"
#include "tests/game/support/ShopTestSupport.h"
#include "ui/common/UIGameTips.h"
#include "ui/home/UIAcceptRoom.h"
#include "ui/home/UIFinishAllRoom.h"
#include "ui/home/UINextRoom.h"

namespace {

using shop_test::ReadSource;

int g_loadFtue = 0;

// A window registered under the build window's name, for the task view to stack over.
class BuildStandIn final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBuild";
};

class RoomWindowsTest : public shop_test::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        LocalizationManager::Reset();
        LocalizationManager::LoadLocal();
        g_loadFtue = 0;
        MapLink::Install({nullptr, [] { ++g_loadFtue; }, nullptr});
        HudManager::Hide(nullptr);
        GameAudioManager::Reset();
    }
    void TearDown() override {
        MapLink::Install({});
        EffectManager::Reset();
        LocalizationManager::Reset();
        ShopFixture::TearDown();
    }
    template <class W>
    W* Build(const std::string& name = W::kClassName) {
        const std::string text = ReadSource("assets/bundles/ui/ui_chapter/" + name + ".template");
        engine::TemplateContext context;
        context.templateName = name;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<W>(object) : nullptr;
    }
    // Frames of the game loop as far as these windows need it.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            engine::Engine::Step(kFrame);
            Timer::Tick(kFrame);
            AgileManager::Update();
            EffectManager::Instance().Update();
            manager->Update();
        }
    }
    template <class T = engine::Transform>
    T* Child(UIWindowManager::UIWindow* w, const std::string& path) {
        return Find<T>(w->transform(), path);
    }
    bool ChildShown(UIWindowManager::UIWindow* w, const std::string& path) { return Shown(Child(w, path)); }
    void Press(UIWindowManager::UIWindow* w, const std::string& name) {
        auto* button = Child<engine::Button>(w, name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->gameObject()->activeInHierarchy()) << name << " is hidden";
        button->Press();
    }
    std::vector<std::string> UnexpectedErrors() const {
        std::vector<std::string> out;
        for (const std::string& line : errors)
            // Built without the room bundles: the pictures, the clip and the room's burst are
            // not there.
            if (line.find("_preview") == std::string::npos && line.find("m_room") == std::string::npos &&
                line.find("Animation") == std::string::npos && line.find("Effect_RoomCom") == std::string::npos &&
                line.find("Particle") == std::string::npos && line.find("UIEffect_AcceptRoom2") == std::string::npos &&
                line.find("effect template is empty") == std::string::npos)
                out.push_back(line);
        return out;
    }
};

TEST_F(RoomWindowsTest, FinishAllRoomCountsDownOnItsFirstShowingOnly) {
    UIFinishAllRoom* window = Build<UIFinishAllRoom>();
    ASSERT_NE(window, nullptr);
    UIWindowManager::Pop<UIFinishAllRoom>(window);
    Run(0.02f);
    EXPECT_EQ(DB::GetInt(UIFinishAllRoom::kShownKey, 0), 1);
    EXPECT_FALSE(ChildShown(window, "StartBtn"));
    EXPECT_TRUE(ChildShown(window, "GrayBtn"));
    // The show animation ends, then the countdown reads the whole seconds left of six.
    Run(0.5f);
    ASSERT_TRUE(window->CountingDown());
    const auto countDown = [&] { return Child<engine::Text>(window, "CountDown")->text; };
    std::vector<std::string> seen;
    for (int i = 0; i < 60 * 7 && window->CountingDown(); ++i) {
        // The back key does nothing while the countdown runs.
        if (i == 30) {
            window->TriggerBackKey();
            Run(0.05f);
            EXPECT_TRUE(window->Activite());
        }
        Run(kFrame);
        if (seen.empty() || seen.back() != countDown()) seen.push_back(countDown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_TRUE(window->canQuit());
    EXPECT_TRUE(ChildShown(window, "StartBtn"));
    EXPECT_FALSE(ChildShown(window, "GrayBtn"));
    Press(window, "StartBtn");
    Run(0.5f);
    EXPECT_FALSE(window->Activite());

    // The second showing: the button is ready and the back key closes at once.
    UIWindowManager::Pop<UIFinishAllRoom>(window);
    Run(0.5f);
    EXPECT_FALSE(window->CountingDown());
    EXPECT_TRUE(ChildShown(window, "StartBtn"));
    EXPECT_FALSE(ChildShown(window, "GrayBtn"));
    window->TriggerBackKey();
    Run(0.5f);
    EXPECT_FALSE(window->Activite());
    EXPECT_EQ(UnexpectedErrors(), std::vector<std::string>{});
}

TEST_F(RoomWindowsTest, TheWelcomeOpensStampsAndClosesLockedBetweenItsTaps) {
    LocalUser::Current()->AvailableRoomIndex = 1;
    LocalUser::Current()->CurrentViewRoomIndex = 1;
    UIAcceptRoom* window = Build<UIAcceptRoom>();
    ASSERT_NE(window, nullptr);
    UIAcceptRoom::PlayAccept();
    Run(0.02f);
    ASSERT_TRUE(window->Activite());
    EXPECT_TRUE(window->IsPlayAccept());
    EXPECT_EQ(DB::GetInt("HasPopedAcceptRoom1", 0), 1);
    EXPECT_EQ(DB::GetInt("HasPopedAcceptRoom0", 0), 0);
    auto* mask = Child<engine::RectTransform>(window, "Mask");
    EXPECT_EQ(mask->sizeDelta.x, UIAcceptRoom::kMaskWidth);
    EXPECT_EQ(mask->sizeDelta.y, UIAcceptRoom::kMaskHeight);
    for (const char* hidden : {"TapToOpen", "TapToAccept", "AcceptBtn", "OpenBtn", "CloseBtn", "CircleMask",
                               "UIEffect_AcceptRoom1", "Stamp", "UIEffect_AcceptRoom_Accept"})
        EXPECT_FALSE(ChildShown(window, hidden)) << hidden;
    Run(0.6f);
    EXPECT_TRUE(ChildShown(window, "TapToOpen"));
    EXPECT_TRUE(ChildShown(window, "OpenBtn"));

    Press(window, "OpenBtn");
    EXPECT_TRUE(window->IsEventLocked());
    EXPECT_FALSE(ChildShown(window, "OpenBtn"));
    // The opening (0.8 s), the room's burst and two seconds after it, then the aim's move.
    Run(0.5f);
    EXPECT_TRUE(window->IsEventLocked());
    EXPECT_FALSE(ChildShown(window, "AcceptBtn"));
    Run(4.0f);
    EXPECT_FALSE(window->IsEventLocked());
    EXPECT_TRUE(ChildShown(window, "AcceptBtn"));
    EXPECT_TRUE(ChildShown(window, "TapToAccept"));
    EXPECT_TRUE(ChildShown(window, "UIEffect_AcceptRoom1"));
    // The aim came to rest on the stamp's place.
    const engine::Vector3 aim = Child(window, "CircleMask")->position();
    const engine::Vector3 stamp = Child(window, "Stamp")->position();
    EXPECT_NEAR(aim.x, stamp.x, 1e-3f);
    EXPECT_NEAR(aim.y, stamp.y, 1e-3f);
    EXPECT_FALSE(HudManager::IsAcitve());

    Press(window, "AcceptBtn");
    EXPECT_TRUE(window->IsEventLocked());
    EXPECT_TRUE(ChildShown(window, "Stamp"));
    EXPECT_TRUE(ChildShown(window, "UIEffect_AcceptRoom_Accept"));
    EXPECT_FALSE(ChildShown(window, "UIEffect_AcceptRoom1"));
    Run(0.2f);
    EXPECT_TRUE(window->Activite());
    Run(0.9f);
    EXPECT_FALSE(window->Activite());
    EXPECT_FALSE(ChildShown(window, "CircleMask"));
    // The welcome's ends: the HUD the map held back, and the map's tutorials.
    EXPECT_TRUE(HudManager::IsAcitve());
    EXPECT_EQ(g_loadFtue, 1);
    EXPECT_EQ(std::count(GameAudioManager::Played().begin(), GameAudioManager::Played().end(), "sound_stamp"), 1);
    EXPECT_EQ(UnexpectedErrors(), std::vector<std::string>{});
}

TEST_F(RoomWindowsTest, TheTaskViewOpensAtOnceAndClosesBackToTheBuildWindow) {
    UIAcceptRoom* window = Build<UIAcceptRoom>();
    ASSERT_NE(window, nullptr);
    auto* build = UIWindowManager::Create<BuildStandIn>(MakeWindowObject(BuildStandIn::kClassName, "20211130022507960UIStage"));
    UIWindowManager::Pop<BuildStandIn>(build);
    Run(0.5f);
    UIAcceptRoom::ShowTaskView();
    Run(0.3f);
    EXPECT_FALSE(window->IsPlayAccept());
    EXPECT_TRUE(window->IsEventLocked());
    EXPECT_FALSE(ChildShown(window, "TapToOpen"));
    EXPECT_EQ(DB::GetInt("HasPopedAcceptRoom0", 0), 1);
    // The opening, then the stamp after 0.7 s.
    Run(2.5f);
    EXPECT_TRUE(ChildShown(window, "Stamp"));
    EXPECT_TRUE(ChildShown(window, "CloseBtn"));
    EXPECT_FALSE(ChildShown(window, "AcceptBtn"));
    EXPECT_FALSE(window->IsEventLocked());
    // The back key does not leave it; its close button does, onto the build window.
    window->TriggerBackKey();
    Run(0.3f);
    EXPECT_TRUE(window->Activite());
    Press(window, "CloseBtn");
    Run(0.6f);
    EXPECT_FALSE(window->Activite());
    EXPECT_EQ(UIWindowManager::CurrentPop(), build);
    // A task view does not show the HUD.
    EXPECT_FALSE(HudManager::IsAcitve());
    EXPECT_EQ(UnexpectedErrors(), std::vector<std::string>{});
}

TEST_F(RoomWindowsTest, AWelcomeWithoutItsTemplateStillMarksTheRoomAndShowsTheHud) {
    LocalUser::Current()->AvailableRoomIndex = 2;
    UIAcceptRoom::PlayAccept();
    EXPECT_EQ(DB::GetInt("HasPopedAcceptRoom2", 0), 1);
    EXPECT_TRUE(HudManager::IsAcitve());
    EXPECT_EQ(g_loadFtue, 1);
    EXPECT_TRUE(LoggedError("the welcome cannot be made"));
}

}  // namespace
