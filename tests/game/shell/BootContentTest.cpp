// What the real start finds and leaves besides its windows: the boot screen's and the login
// window's animations in the tables and played on their objects, colliders in templates, the
// kernel's A/B bucket reported, a device id that stays, and a second InitApp that makes
// nothing twice.

#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "home/UserRoomManager.h"
#include "framework/data/DB.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/OtherSettings.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"
#include "framework/kernel/GameSingleton.h"
#include "services/WrenfoldPlugin.h"
#include "shell/FtueManager.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "tests/game/support/ShellTestSupport.h"

namespace shelltest {
namespace {

class BootContentTest : public ShellTest {};

TEST_F(BootContentTest, TheStartFindsTheBootAndLoginAnimationsAndPlaysThemOnTheirObjects) {
    // The log capture is opened before the start, so the "not found" lines of the boot itself are
    // counted too.
    Lines lines;
    StartToLoginWindow();
    // A fatal assertion inside a helper ends just that helper, so the test has to ask for the
    // failure and stop by itself.
    ASSERT_FALSE(HasFatalFailure());
    // Let the play button's own animation finish.
    for (int i = 0; i < 60; ++i) Frame();
    ASSERT_NE(AgileDB::Instance(), nullptr);
    for (const char* name :
         {"MainLoading_Show", "MainLoadingHide", "UILoading_TipShow", "UILoading_TipHide", "ShowLoginPlayBtn"}) {
        EXPECT_NE(AgileDB::Instance()->GetAgile(name), nullptr) << name;
        EXPECT_GT(AgileManager::Length(name), 0.0f) << name << " has data to play";
        EXPECT_EQ(lines.Count(std::string(name) + " not found"), 0) << name;
        EXPECT_EQ(lines.Count(std::string(name) + " UIAgileObject not found"), 0) << name;
    }
    // The exact count matters: 0 would mean the animation never played, and 2 that it was started
    // again.
    int hides = 0, shows = 0;
    for (const auto& p : AgileManager::Plays()) {
        hides += p.agile == "MainLoadingHide" ? 1 : 0;
        shows += p.agile == "ShowLoginPlayBtn" ? 1 : 0;
    }
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 1);
    // The boot picture and the play button carry the animated object that played on them.
    ASSERT_NE(UIMainLoading::Instance(), nullptr);
    ASSERT_NE(UIMainLoading::Instance()->transform(), nullptr);
    engine::Transform* picture = UIMainLoading::Instance()->transform()->Find("LoadingImg");
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->gameObject()->GetComponent<UIAgileObject>(), nullptr);
    // The cast gives null both for a missing window and for one of another type, so a single
    // assertion covers the two.
    auto* login = dynamic_cast<UILogin*>(UIWindowManager::Instance()->TryGetWindow(UILogin::kClassName));
    ASSERT_NE(login, nullptr);
    engine::Transform* button = login->transform()->Find("BtnLogin");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->gameObject()->GetComponent<UIAgileObject>(), nullptr);
    EXPECT_NEAR(button->localScale.x, 1.0f, 1e-4f) << "the button ends at its full size";
}

TEST_F(BootContentTest, TemplatesGiveObjectsBoxCollidersOnceTheBootSceneIsBuilt) {
    // The boot scene is built before the template, since the test expects the collider type to be
    // known to templates from then on.
    HollowtopLoader::BuildBootScene();
    engine::TemplateContext ctx;
    ctx.templateName = "Tap";
    engine::GameObject* object = engine::ObjectTemplates::Build(
        std::string_view(R"({"name": "Tap", "components": [{"type": "BoxCollider2D", "size": [2, 3], "offset": [0.5, 0]}]})"),
        nullptr, ctx);
    ASSERT_NE(object, nullptr);
    const auto* collider = object->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->size.y, 3.0f);
    EXPECT_EQ(collider->offset.x, 0.5f);
    // A 2 by 3 box centred on (0.5, 0) covers x from -0.5 to 1.5 and y from -1.5 to 1.5, so (1.4,
    // 1.4) is inside and (-0.6, 0) is just outside. With the offset ignored, x would run from -1
    // to 1 and both answers would flip.
    EXPECT_TRUE(collider->OverlapPoint({1.4f, 1.4f}));
    EXPECT_FALSE(collider->OverlapPoint({-0.6f, 0.0f}));
}

TEST_F(BootContentTest, TheStartReportsTheKernelsABBucket) {
    StartToLoginWindow();
    ASSERT_FALSE(HasFatalFailure());
    // The reports are counted because the comparison inside the loop would pass unnoticed if no
    // "AB" property had been sent at all.
    int reports = 0;
    for (const auto& e : AnalyticsLog::Events()) {
        if (e.service != "Verov" || e.name != "user_property") continue;
        for (const auto& [k, v] : e.params) {
            if (k != "AB") continue;
            ++reports;
            EXPECT_EQ(v, std::to_string(App::ABUser));
        }
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(DB::GetInt("UserAB", -1), App::ABUser);
}

TEST_F(BootContentTest, TheDeviceIdIsMadeOnceAndKeptAcrossStarts) {
    Lines lines;
    StartToLoginWindow();
    ASSERT_FALSE(HasFatalFailure());
    const std::string id = GlobalVars::GetDeviceId();
    // An id is 32 lowercase hexadecimal digits; npos in the next check means that no other
    // character was found.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(WrenfoldPlugin::GetDeviceId(), id);
    Restart();
    // Both conditions are awaited, so the id is read again only when the second start has reached
    // its normal flow and has a user.
    ASSERT_TRUE(RunUntil([] { return App::Flow() == App::AppFlow::Normal && LocalUser::Current(); }));
    EXPECT_EQ(GlobalVars::GetDeviceId(), id);
    for (const auto& line : lines.all) EXPECT_EQ(line.find(id), std::string::npos) << "the id is never logged: " << line;

    // A stored value that is not an id is replaced, and the bad value is not logged.
    DB::SetString(WrenfoldPlugin::kDeviceIdKey, "not-an-id");
    // Reading the id checks the stored text, makes a new id when that text does not qualify and
    // writes it back. The first id was overwritten in the store, so it cannot return.
    const std::string fresh = GlobalVars::GetDeviceId();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);
    EXPECT_EQ(DB::GetString(WrenfoldPlugin::kDeviceIdKey), fresh);
    EXPECT_EQ(lines.Count("is not a device id"), 1);
    EXPECT_EQ(lines.Count("not-an-id"), 0);
}

TEST_F(BootContentTest, ASecondInitAppReloadsDataAndTheTutorialSwitchOnly) {
    StartToLoginWindow();
    ASSERT_FALSE(HasFatalFailure());
    // The pointer is kept to compare after the second InitApp: the same address shows that the
    // service was not replaced.
    auto* analytics = VerovArozizizAnalytics::Instance();
    ASSERT_NE(analytics, nullptr);
    // An event-test group stored now would be dropped by the A/B check of a first start.
    DB::SetString("EventTestDic", R"({"keys": ["Gone"], "values": [1]})");
    // The cached groups are dropped so that an A/B check, if one ran, would work from the text
    // just stored and change it visibly.
    ABTestManager::ResetCache();
    const auto stamp = DB::GetLong("LastCheckPlayTimeTime", 0);
    // Clearing the log leaves in it only what the second InitApp creates, without the names from
    // the first start.
    CreationLog::Reset();
    const bool open = FtueManager::IsOpen;
    // The switch is flipped away from the value the start left, so a match with the module setting
    // afterwards shows that it was assigned again.
    FtueManager::IsOpen = !open;
    app->InitApp();
    EXPECT_TRUE(CreationLog::Names().empty()) << "no manager is made twice";
    EXPECT_EQ(VerovArozizizAnalytics::Instance(), analytics);
    EXPECT_EQ(FtueManager::IsOpen, ModuleSwitch::InstanceOrDefault().Ftue.IsActive()) << "the tutorial switch is read again";
    EXPECT_EQ(DB::GetString("EventTestDic"), R"({"keys": ["Gone"], "values": [1]})") << "the A/B check is not run again";
    EXPECT_EQ(DB::GetLong("LastCheckPlayTimeTime", 0), stamp) << "the play-time stamp is kept";
}

// The map camera's focus data follow screen changes once it is set up.
TEST_F(BootContentTest, TheBuildingFocusFollowsScreenChangesOnceInitialised) {
    // The focus data are static and outlive a test, so an Init made earlier in the same process
    // has to be undone first.
    FocusBuildingCamera::Reset();
    auto* object = engine::GameObject::Create("TestMapCamera");
    auto* camera = object->AddComponent<engine::Camera>();
    camera->orthographicSize = 7.0f;
    GlobalVars::cameraMap = camera;
    ScreenAdaption::Instance()->RefreshScreen();
    EXPECT_EQ(FocusBuildingCamera::defaultCameraSize, 0.0f) << "nothing listens before Init";
    FocusBuildingCamera::Init();
    // Init is called twice on purpose: the repeat must leave the listener working, as the refresh
    // below shows.
    FocusBuildingCamera::Init();
    EXPECT_TRUE(FocusBuildingCamera::HasInit);
    // The size of 7 is copied on a screen refresh, so one has to follow Init before the value is
    // compared.
    ScreenAdaption::Instance()->RefreshScreen();
    EXPECT_EQ(FocusBuildingCamera::defaultCameraSize, 7.0f);
    EXPECT_EQ(FocusBuildingCamera::camera(), camera);
    // The global is a plain pointer; clearing it keeps later tests from reaching this test's
    // camera.
    GlobalVars::cameraMap = nullptr;
}

}  // namespace
}  // namespace shelltest
