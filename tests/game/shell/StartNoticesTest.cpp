// What the program tells the player about its store at start: the login state's message box comes
// up over the login window with the text of each notice, and its OK button closes it; a start
// without notices shows no box.

#include <string>

#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/kernel/StateWindows.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/common/UIMessageBox.h"

namespace shelltest {
namespace {

// Runs a full start with chosen notices and looks at the message box that the login state puts up.
// StartWith builds the boot scene, hands the notices to the loader and runs until the login window
// shows its play button. StateBox then fetches the box from the current state's own window record,
// and the tests read its content or press its button.
class StartNoticesTest : public ShellTest {
protected:
    // The assertion at the end leaves only this helper, not the test that called it, so callers
    // check HasFatalFailure before going on.
    void StartWith(const StartNotices& notices) {
        engine::Input::Install();
        engine::EventSystem::Install();
        HollowtopLoader::BuildBootScene();
        HollowtopLoader::BuildSettings settings;
        settings.notices = notices;
        loader = HollowtopLoader::Start(settings);
        app = HollowetopApp::RealInstance();
        ASSERT_TRUE(RunUntil([] {
            auto* login = Window<UILogin>();
            return login && login->PlayButtonShown();
        }));
    }
    // The message box of the current state, through the state's window record.
    static UIMessageBox* StateBox() {
        // Each link may be missing, and null is returned then. The window manager is asked first,
        // so the state's record is read only when the manager already has the window.
        State* state = App::Instance() ? App::Instance()->CurentState() : nullptr;
        StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
        return companions && UIWindowManager::Instance()->TryGetWindow(UIMessageBox::kClassName)
                   ? companions->UI.Get<UIWindowManager, UIMessageBox>()
                   : nullptr;
    }
};

TEST_F(StartNoticesTest, TheLoginScreenTellsThatProgressIsNotKeptOrWhereTheOldStoreWent) {
    struct Case {
        const char* name;
        StartNotices notices;
        std::string title;
        std::vector<std::string> tips;
    };
    // The first notice string is the folder that cannot be saved in, the second the path the old
    // store was moved to. With both set, as in the third case, the title is that of the first
    // notice, but the text must hold both parts.
    const Case cases[] = {
        {"in memory", {"/home/player/.local/share/hollowtop", ""}, "Progress not saved",
         {"cannot save in /home/player/.local/share/hollowtop,"}},
        {"moved aside", {"", "/data/prefs.sqlite.corrupt-20260101-000000"}, "Saved game unreadable",
         {"kept as /data/prefs.sqlite.corrupt-20260101-000000."}},
        {"moved aside, no new store", {"/data", "/data/prefs.sqlite.corrupt-20260101-000000"}, "Progress not saved",
         {"kept as /data/prefs.sqlite.corrupt-20260101-000000.", "cannot save in /data,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a start of its own within one test, so the process is reset and an
        // in-memory store opened before the next start.
        ResetProcess();
        engine::PlayerPrefs::OpenInMemory();
        StartWith(c.notices);
        if (HasFatalFailure()) return;
        UIMessageBox* box = StateBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(RunUntil([box] { return box->State() == UIWindowManager::UIWindowState::Show; }, 120));
        const MessageBoxContent& content = box->Content();
        EXPECT_EQ(content.textTitle->text, c.title);
        // Looks for a fragment, so the wording around the path is free but the path and its
        // punctuation must match.
        for (const std::string& part : c.tips) EXPECT_NE(content.textTips->text.find(part), std::string::npos) << content.textTips->text;
        EXPECT_TRUE(content.buttonCenter->gameObject()->activeSelf());
        EXPECT_EQ(content.textButtonCenter->text, "OK");
        EXPECT_TRUE(Window<UILogin>()->Activite());

        // Invokes the click handler directly, without a pointer event. The box is still read
        // through the same pointer while it closes, until its state is Hide.
        content.buttonCenter->onClick.Invoke();
        ASSERT_TRUE(RunUntil([box] { return box->State() == UIWindowManager::UIWindowState::Hide; }, 120));
        EXPECT_TRUE(Window<UILogin>()->PlayButtonShown());
    }
}

TEST_F(StartNoticesTest, AStartWithoutNoticesShowsNoBox) {
    StartWith({});
    if (HasFatalFailure()) return;
    // The play button is already showing when StartWith returns; the extra 60 frames give a late
    // box time to appear.
    for (int i = 0; i < 60; ++i) Frame();
    auto* box = Window<UIMessageBox>();
    // Passes both when no box was ever made and when one exists but is inactive.
    EXPECT_TRUE(box == nullptr || !box->Activite());
}

}  // namespace
}  // namespace shelltest
