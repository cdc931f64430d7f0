// The simulated ad and the download progress windows, built from their shipped templates on the
// game's own animation tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/ObjectTemplate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "services/Analytics.h"
#include "ui/common/UIOpenIDFA.h"
#include "ui/common/UISmallWindows.h"
#include "tests/presentation/WindowTestSupport.h"
#include "tests/game/support/SourceTables.h"

namespace {

// Builds each window from the template named after its class, shows it, presses its buttons and
// checks what it displays, stores or reports. The path is the same throughout: FromTemplate reads
// the file and creates the window, RunWindows lets the show or hide finish, and Child finds a part
// by its object name. Errors logged on the way are gathered in errors, apart from those about
// missing pictures. Tests that change the global clock, settings, preferences or texts put them
// back at their end.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A download request at a given progress.
class DownloadState final : public GameBundleManager::IBundleRequestState {
public:
    // The three values given stay fixed for the life of the object, so a test reports different
    // progress by making another request or passing another total.
    DownloadState(std::string bundle, GameBundleManager::RequestState state, float progress)
        : m_bundle(std::move(bundle)), m_state(state), m_progress(progress) {}
    float GetProgress() const override { return m_progress; }
    const std::any& GetTag() const override { return m_tag; }
    const std::string& GetGroup() const override { return m_group; }
    GameBundleManager::RequestState GetState() const override { return m_state; }
    const std::string& GetBundleName() const override { return m_bundle; }
    // The answers from here down do not depend on the progress given: the request is always
    // unfinished and downloading, with 50 of 100 bytes done. That fits the 0.5 used by the test.
    bool IsComplete() const override { return false; }
    bool IsDownloading() const override { return true; }
    std::uint64_t GetSize() const override { return 100; }
    std::uint64_t GetDownloadedSize() const override { return 50; }

private:
    // The getters return references to these members, so the object has to live as long as the
    // listeners use what they got.
    std::string m_bundle;
    GameBundleManager::RequestState m_state;
    float m_progress;
    std::any m_tag;
    std::string m_group;
};

class SmallWindowsTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        test_tables::LoadSourceAnimationTables();
        // The sink captures this fixture, so TearDown clears it before the fixture goes.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            // The templates are built without the art bundles, so their pictures are not found.
            if (level == engine::LogLevel::Error && !presentation_test::IsMissingSpriteLine(line))
                errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        WindowFixture::TearDown();
    }
    template <class T>
    T* FromTemplate() {
        // T has to offer kClassName, which serves both as the file name of the template and as the
        // name in the build context.
        const std::string name = T::kClassName;
        const std::string text =
            ReadFile(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_common" / (name + ".template"));
        engine::TemplateContext context;
        context.templateName = name;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        // A template that cannot be built gives null after the failure is reported, so the tests
        // assert on the window first.
        return object ? UIWindowManager::Create<T>(object) : nullptr;
    }
    template <class C>
    C* Child(UIWindowManager::UIWindow* w, const std::string& name) {
        // Inactive children are searched too, and the first match is returned. A name that is not
        // found gives null, which most callers use without a check, so a renamed part in a
        // template breaks the test at once.
        for (C* c : w->transform()->gameObject()->GetComponentsInChildren<C>(true))
            if (c->gameObject()->name() == name) return c;
        return nullptr;
    }
    std::vector<std::string> errors;
};

TEST_F(SmallWindowsTest, NotEnoughCoinsClosesByItsBackdropItsCloseButtonAndTheBackKey) {
    UINotEnoughCoins* window = FromTemplate<UINotEnoughCoins>();
    ASSERT_NE(window, nullptr);
    // The first two entries are names of button objects and the last one stands for the back key.
    // The same window is opened and closed three times, so a close that left something behind
    // would spoil the next round.
    for (const char* how : {"UnderBtn", "CloseBtn", "back"}) {
        SCOPED_TRACE(how);
        UIWindowManager::Pop<UINotEnoughCoins>();
        RunWindows(0.5f);
        ASSERT_TRUE(window->Activite());
        if (std::string(how) == "back") window->TriggerBackKey();
        else Child<engine::Button>(window, how)->Press();
        RunWindows(0.5f);
        EXPECT_FALSE(window->Activite());
        // The window must also have left the manager's place for the current pop-up, not just be
        // invisible.
        EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SmallWindowsTest, FinishAllStageNamesTheNextReleaseDayAndMarksItsShowing) {
    // The window records its showing through DB, so the store is opened in memory and nothing of
    // the test stays on disk.
    engine::PlayerPrefs::OpenInMemory();
    engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
    // The texts are loaded afresh from the resources root set above, because the test compares a
    // whole sentence and not just a key.
    LocalizationManager::Reset();
    LocalizationManager::LoadLocal();
    auto settings = std::make_unique<HollowtopSettingData>();
    // The weekly schedule starts on Friday 8 January 2021.
    settings->StageToRoomConfig = {"2021-01-01", 1, {{40, 2}, {60, 3}, {80, 4}}};
    HollowtopSettingData::SetInstance(std::move(settings));
    // With an offset of zero the local day is the UTC day, so the dates do not depend on the
    // machine's time zone.
    engine::Clock::SetLocalOffset(std::chrono::seconds(0));
    // Tuesday 12 January lies between two Fridays of the schedule, the 8th and the 15th, so the
    // window has to name Jan 15.
    engine::Clock::SetUtc(std::chrono::sys_days(std::chrono::year{2021} / 1 / 12) + std::chrono::hours(10));
    UIFinishAllStage* window = FromTemplate<UIFinishAllStage>();
    ASSERT_NE(window, nullptr);
    UIWindowManager::Pop<UIFinishAllStage>();
    RunWindows(0.5f);
    EXPECT_EQ(Child<engine::Text>(window, "Text")->text, "You have finished every level! New levels arrive on Jan 15.");
    // The mark is there as soon as the window has been shown, before its button is pressed.
    EXPECT_EQ(DB::GetInt("PopedUIFinishAllStage", 0), 1);
    Child<engine::Button>(window, "StartBtn")->Press();
    RunWindows(0.5f);
    EXPECT_FALSE(window->Activite());

    // Long after the schedule's last step: the Friday after next (Tuesday 1 June: 4, then 11 June).
    engine::Clock::SetUtc(std::chrono::sys_days(std::chrono::year{2021} / 6 / 1) + std::chrono::hours(10));
    // Asks the static method directly, so the second date needs no window.
    EXPECT_EQ(UIFinishAllStage::GetUpdateTime(), "Jun 11");
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The clock, the settings and the texts are global. Left as they are, they would keep later
    // tests in June 2021 with this schedule.
    engine::Clock::UseSystem();
    HollowtopSettingData::SetInstance(nullptr);
    LocalizationManager::Reset();
    engine::PlayerPrefs::Close();
}

TEST_F(SmallWindowsTest, MockAdReportsBackOnceWhenItCloses) {
    UIMockADS* ad = FromTemplate<UIMockADS>();
    ASSERT_NE(ad, nullptr);
    int calls = 0;
    // The callback belongs to this one showing: it runs when the window closes and is then given
    // up.
    ad->MockADS("A video would play here", [&] { ++calls; });
    RunWindows(0.5f);
    EXPECT_TRUE(ad->Activite());
    EXPECT_EQ(Child<engine::Text>(ad, "MockMsg")->text, "A video would play here");

    Child<engine::Button>(ad, "CancelBtn")->Press();
    RunWindows(0.5f);
    EXPECT_FALSE(ad->Activite());
    EXPECT_EQ(calls, 1);
    // Shown and hidden again without a new callback: nothing more runs.
    ad->Show();
    RunWindows(0.5f);
    // The second hide comes from code and not from the button. The count stays at 1, so the
    // callback was not kept from the first showing.
    ad->Hide();
    RunWindows(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SmallWindowsTest, PreloadInfoFollowsDownloadsOnly) {
    UIPreloadInfo* info = FromTemplate<UIPreloadInfo>();
    ASSERT_NE(info, nullptr);
    info->Show();
    RunWindows(0.5f);
    ASSERT_NE(info->textProcess, nullptr);
    // The starting state matters for the next step: a bar at 0 and an empty text are what a local
    // load must leave untouched.
    EXPECT_EQ(info->imageProcessCurrent->fillAmount, 0.0f);
    EXPECT_EQ(info->textProcess->text, "");

    // A local load is not a download: nothing changes.
    DownloadState local("ui/ui_hud", GameBundleManager::RequestState::Local, 0.5f);
    // The request stands at 0.5 and the total passed is 0.25, so a window that took local loads
    // for downloads would show it here.
    GameBundleManager::OnBundleProgressChange.Invoke(local, 0.25f);
    EXPECT_EQ(info->textProcess->text, "");
    EXPECT_EQ(info->imageProcessTotal->fillAmount, 0.0f);

    // A download report while the manager downloads nothing more: finished.
    DownloadState download("ui/ui_hud", GameBundleManager::RequestState::Download, 0.5f);
    // The same numbers as before, this time as a download. The window still goes to 100%, because
    // it follows the manager, which has nothing left to download, and not the 0.5 and 0.25 it is
    // given.
    GameBundleManager::OnBundleProgressChange.Invoke(download, 0.25f);
    EXPECT_EQ(info->textProcess->text, "100% Finished!");
    EXPECT_EQ(info->imageProcessCurrent->fillAmount, 1.0f);
    EXPECT_EQ(info->imageProcessTotal->fillAmount, 1.0f);

    // Destroyed: the window no longer listens.
    info->DestoryWindow();
    // The update lets the manager finish removing the window before the next report is sent.
    manager->Update();
    // No check follows, because the call itself is the test: a listener still registered would now
    // run on a destroyed window.
    GameBundleManager::OnBundleProgressChange.Invoke(download, 0.25f);
}

TEST_F(SmallWindowsTest, TrackingGuideShowsTheOldSystemsPictureAndReportsEachShowing) {
    UIOpenIDFA* guide = FromTemplate<UIOpenIDFA>();
    ASSERT_NE(guide, nullptr);
    // Cleared after the window is made, so that the log holds just what the showings report.
    AnalyticsLog::Reset();
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        guide->ShowTips();
        RunWindows(0.5f);
        EXPECT_TRUE(guide->Activite());
        // This platform reports version 0, below 14.
        EXPECT_EQ(guide->IconName(), "c_idfa_13");
        ASSERT_NE(guide->textTips, nullptr);
        EXPECT_EQ(guide->textTips->text, LocalizationManager::GetLocalizationStr("UI_Tracking2"));
        // Guards the check above: if both keys gave the same text, it could not tell which of the
        // two the window had picked.
        EXPECT_NE(guide->textTips->text, LocalizationManager::GetLocalizationStr("UI_Tracking"));
        int ga = 0, firebase = 0;
        for (const AnalyticsLog::Event& e : AnalyticsLog::Events()) {
            // The event-analytics wrapper sends ":" as "_".
            ga += e.service == "GA" && e.name == "IDFA:PopOpenGuide";
            firebase += e.service == "FireBase" && e.name == "IDFA_PopOpenGuide";
        }
        // The log is not cleared between the rounds, so the totals must grow with them: 1 after
        // the first showing and 2 after the second. A report sent just once, or twice for one
        // showing, would fail.
        EXPECT_EQ(ga, showing);
        EXPECT_EQ(firebase, showing);
        // The mask hides it.
        Child<engine::Button>(guide, "ImageMask")->Press();
        RunWindows(0.5f);
        EXPECT_FALSE(guide->Activite());
    }
}

}  // namespace
