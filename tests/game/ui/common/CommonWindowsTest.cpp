// The common windows: the message box's buttons, labels and actions, the toast's timing, and the
// waiting window's close button.

#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationManager.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIPreGameTips.h"
#include "engine/assets/Resources.h"
#include <filesystem>
#include "ui/common/UIWaiting.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/presentation/WindowTestSupport.h"

namespace {

using presentation_test::WState;

// Drives the common windows on objects put together by hand; the last test instead lets
// UIPreGameTips::Instance supply its own. A test first gives a root its named children, then hands
// it to UIWindowManager::Create, and after that works through the window's setters and its
// Content. Time moves only through Frame and Frames, so a show, a hide or a toast goes on only
// while a test steps frames. Button presses go straight to onClick, and log holds the lines
// written meanwhile, so that missing children and failing actions can be counted.
class CommonWindowsTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The capture starts after the base set-up, so the counts in the tests leave out what that
        // set-up writes.
        log = std::make_unique<boardtest::CapturedLog>();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the capture goes first, then the fixture
        // beneath it.
        log.reset();
        WindowFixture::TearDown();
    }
    // The engine steps first and the window manager updates after it, so the manager sees the time
    // of the frame just stepped.
    void Frame() {
        engine::Engine::Step(kFrame);
        manager->Update();
    }
    // The half rounds to the nearest whole frame. Without it a quotient such as 17.99, left by
    // float division, would be cut to 17 and the wait would end a frame early.
    void Frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) Frame();
    }
    static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
        return engine::GameObject::Create<engine::RectTransform>(name, parent->transform());
    }
    static void Label(engine::GameObject* parent, const std::string& name) {
        Child(parent, name)->AddComponent<engine::Text>();
    }
    // The label is a child named "Text" under the button itself, which is where the box's
    // textButton fields get their text component from.
    static void Button(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* b = Child(parent, name);
        b->AddComponent<engine::Button>();
        Label(b, "Text");
    }
    // The children must exist before Create runs, and their names must match what the box looks
    // for; a root without them gives the logged lines that
    // ABoxWithoutItsChildrenLogsThemAndStillShows counts.
    UIMessageBox* MakeBox() {
        engine::GameObject* root = MakeWindowObject("UIMessageBox");
        Label(root, "TextTitle");
        Label(root, "TextTips");
        Button(root, "ButtonLeft");
        Button(root, "ButtonRight");
        Button(root, "ButtonCenter");
        return UIWindowManager::Create<UIMessageBox>(root);
    }
    // A null button counts as not shown. It reads the button's own active flag and not that of its
    // parents, so it also answers for a box that has not been shown yet.
    static bool Shown(engine::Button* b) { return b && b->gameObject()->activeSelf(); }
    // Runs the click handlers directly and does not check for null, so the button must have been
    // found.
    static void Press(engine::Button* b) { b->onClick.Invoke(); }

    std::unique_ptr<boardtest::CapturedLog> log;
};

TEST_F(CommonWindowsTest, CentreButtonWithDefaultsShowsAloneAndRunsNothing) {
    UIMessageBox* box = MakeBox();
    // With no arguments the title and the centre label fall back to the localized UI_Message and
    // UI_Btn_OK texts checked below.
    box->SetTitle()->SetTips("Body")->SetCenterButton();
    box->ShowMessage();
    Frames(0.3f);
    const MessageBoxContent& c = box->Content();
    EXPECT_EQ(c.textTitle->text, LocalizationManager::GetLocalizationStr("UI_Message"));
    EXPECT_EQ(c.textTips->text, "Body");
    EXPECT_EQ(c.textButtonCenter->text, LocalizationManager::GetLocalizationStr("UI_Btn_OK"));
    EXPECT_TRUE(Shown(c.buttonCenter));
    EXPECT_FALSE(Shown(c.buttonLeft));
    EXPECT_FALSE(Shown(c.buttonRight));
    Press(c.buttonCenter);
    // The button has no action of its own, yet the press must still hide the box; the frames give
    // the hide time to finish.
    Frames(0.4f);
    EXPECT_EQ(box->State(), WState::Hide);
}

TEST_F(CommonWindowsTest, SideButtonsAndTheCentreButtonExcludeEachOther) {
    UIMessageBox* box = MakeBox();
    const MessageBoxContent& c = box->Content();
    // The box is never shown in this test: the setters switch the buttons themselves, without
    // waiting for ShowMessage.
    box->SetLeftButton({}, "   ")->SetRightButton({}, "Yes");
    EXPECT_TRUE(Shown(c.buttonLeft));
    EXPECT_TRUE(Shown(c.buttonRight));
    EXPECT_FALSE(Shown(c.buttonCenter));
    // The box shows a label of blanks as it is.
    EXPECT_EQ(c.textButtonLeft->text, "   ");
    EXPECT_EQ(c.textButtonRight->text, "Yes");
    box->SetCenterButton({}, "Fine");
    EXPECT_TRUE(Shown(c.buttonCenter));
    EXPECT_FALSE(Shown(c.buttonLeft));
    EXPECT_FALSE(Shown(c.buttonRight));
    box->SetNoButton();
    EXPECT_FALSE(Shown(c.buttonCenter));
}

TEST_F(CommonWindowsTest, ActionsRunOnceAfterTheHideAndExtrasOnlyAfterTheCentre) {
    UIMessageBox* box = MakeBox();
    const MessageBoxContent& c = box->Content();
    std::vector<std::string> ran;
    box->SetLeftButton([&] { ran.push_back("left"); })->SetRightButton([&] { ran.push_back("right"); });
    // Both actions use the key "a". The second is dropped rather than replacing the first, so "a2"
    // must never turn up in ran.
    box->AddCallback("a", [&] { ran.push_back("a1"); })->AddCallback("a", [&] { ran.push_back("a2"); });
    box->AddCallback("b", [&] { ran.push_back("b"); });
    box->ShowMessage();
    Frames(0.3f);
    Press(c.buttonLeft);
    EXPECT_TRUE(ran.empty());  // the hide comes first
    Frames(0.4f);
    EXPECT_EQ(ran, std::vector<std::string>{"left"});

    // A reused box never repeats an old action; the extras wait for a centre press.
    box->ShowMessage();
    Frames(0.3f);
    Press(c.buttonLeft);
    Frames(0.4f);
    EXPECT_EQ(ran, std::vector<std::string>{"left"});

    // The name is recorded before the throw, so ran proves that the action started, and what
    // follows it proves that the exception did not stop the extras.
    box->SetCenterButton([&] {
        ran.push_back("centre");
        throw std::runtime_error("boom");
    });
    box->ShowMessage();
    Frames(0.3f);
    Press(c.buttonCenter);
    Frames(0.4f);
    // The first action under a key stays; a failing action is logged and the rest still run.
    EXPECT_EQ(ran, (std::vector<std::string>{"left", "centre", "a1", "b"}));
    EXPECT_EQ(log->Count("boom"), 1);
    // The map is emptied once the extras have run, so a later centre press on the same box does
    // not repeat them.
    EXPECT_TRUE(c.callbackMap.empty());
}

TEST_F(CommonWindowsTest, ABoxWithoutItsChildrenLogsThemAndStillShows) {
    engine::GameObject* root = MakeWindowObject("UIMessageBox");
    UIMessageBox* box = UIWindowManager::Create<UIMessageBox>(root);
    // The chained setters run on a box that has neither texts nor buttons, so they have to cope
    // with the missing parts and still return the box.
    box->SetTitle("T")->SetCenterButton([] {})->ShowMessage();
    Frames(0.3f);
    EXPECT_EQ(box->State(), WState::Show);
    // One line per missing child, although the same child is needed again by the setter.
    EXPECT_EQ(log->Count("ButtonCenter"), 1);
    EXPECT_EQ(log->Count("TextTitle"), 1);
}

TEST_F(CommonWindowsTest, ToastHidesAfterItsTimeAndASecondToastRestartsIt) {
    engine::GameObject* root = MakeWindowObject("UIGameTips");
    Child(root, "ImageBG");
    Label(root, "TextTips");
    auto* tips = UIWindowManager::Create<UIGameTips>(root);
    tips->ShowTextTips("one", 2.0f);
    Frames(1.0f);
    // One second in, the first toast would end at 2.0 s. This call moves the end to 3.0 s, so the
    // toast still shows at 2.9 s and is gone at 3.2 s.
    tips->ShowTextTips("two", 2.0f);
    EXPECT_EQ(tips->text(), "two");
    Frames(1.9f);
    EXPECT_TRUE(tips->showing());
    Frames(0.3f);
    EXPECT_FALSE(tips->showing());
    Frames(0.4f);
    EXPECT_EQ(tips->State(), WState::Hide);

    // The map toast: nothing without a kept text; the kept text once.
    tips->PopOnMap();
    EXPECT_FALSE(tips->showing());
    tips->SetMapPopTips("later", 1.0f);
    EXPECT_FALSE(tips->showing());
    tips->PopOnMap();
    EXPECT_EQ(tips->text(), "later");
    EXPECT_TRUE(tips->showing());
    Frames(1.5f);
    EXPECT_FALSE(tips->showing());
    tips->ShowTextTips("x", 0.5f);
    Frames(1.0f);
    // The kept text was used up by the earlier PopOnMap, so this call shows nothing and the text
    // stays "x"; had "later" been kept, it would be back.
    tips->PopOnMap();
    EXPECT_EQ(tips->text(), "x");
}

TEST_F(CommonWindowsTest, WaitingShowsItsCloseButtonOnlyAfterItsTime) {
    engine::GameObject* root = MakeWindowObject("UIWaiting");
    Label(root, "TextTips");
    Child(root, "ButtonClose")->AddComponent<engine::Button>();
    auto* waiting = UIWindowManager::Create<UIWaiting>(root);
    waiting->ShowWaiting(5.0f, "Paying");
    // The two checks stand on either side of the 5 s: at 4.8 s the button is still hidden, at 5.2
    // s it shows.
    Frames(4.8f);
    EXPECT_FALSE(waiting->CloseButtonShown());
    Frames(0.4f);
    EXPECT_TRUE(waiting->CloseButtonShown());

    // Without a time the close button never comes by itself. The call also takes away the button
    // left over from the previous wait.
    waiting->ShowWaiting();
    EXPECT_FALSE(waiting->CloseButtonShown());
    Frames(30.0f);
    EXPECT_FALSE(waiting->CloseButtonShown());
    waiting->HideWaiting();
    Frames(0.4f);
    EXPECT_EQ(waiting->State(), WState::Hide);
}

TEST_F(CommonWindowsTest, PreWindowBoxWorksBeforeTheWindowSystemAndUnloadsForGood) {
    engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
    // The box keeps static state, so the test clears it here and again at its end, to start fresh
    // and to leave nothing behind.
    UIPreGameTips::ResetForTests();
    engine::GameObject* popUp = engine::GameObject::Find("PopUp");
    ASSERT_NE(popUp, nullptr);
    // A sibling under PopUp, so that the later check for the last child means something:
    // ShowMessage has to leave the box behind "Other" in the order.
    engine::GameObject::Create<engine::RectTransform>("Other", popUp->transform());

    UIPreGameTips* box = UIPreGameTips::Instance();
    const MessageBoxContent& c = box->Content();
    ASSERT_NE(box->transform.get(), nullptr);
    EXPECT_EQ(box->transform->parent(), popUp->transform());
    EXPECT_FALSE(box->transform->gameObject()->activeSelf());
    EXPECT_EQ(log->Errors(), 0);

    // Blanks count as no label here, unlike the message box.
    int ran = 0;
    box->SetTitle("Failed")->SetTips("Try again")->SetLeftButton({}, "  ")->SetRightButton([&] { ++ran; });
    EXPECT_EQ(c.textButtonLeft->text, LocalizationManager::GetLocalizationStr("UI_Btn_Cancel"));
    box->ShowMessage();
    EXPECT_TRUE(box->IsShowing);
    EXPECT_TRUE(box->transform->gameObject()->activeSelf());
    EXPECT_EQ(popUp->transform()->children().back(), box->transform.get());
    // The press hides at once and runs the action once.
    Press(c.buttonRight);
    EXPECT_FALSE(box->IsShowing);
    EXPECT_FALSE(box->transform->gameObject()->activeSelf());
    EXPECT_EQ(ran, 1);
    // Shown again without a new action, the box has nothing left to run, so the count stays at 1.
    box->ShowMessage();
    Press(c.buttonRight);
    EXPECT_EQ(ran, 1);

    // The amounts tell the actions apart: 1 from the right button, 10 from the centre and 100 from
    // the extra make 111, which shows that both new ones ran exactly once.
    box->SetCenterButton([&] { ran += 10; })->AddCallback("k", [&] { ran += 100; });
    box->ShowMessage();
    Press(c.buttonCenter);
    EXPECT_EQ(ran, 111);

    UIPreGameTips::Unload();
    // A frame must pass before the children are counted, so that the unloaded box has left PopUp;
    // the one child remaining is "Other".
    Frame();
    EXPECT_TRUE(UIPreGameTips::Unloaded);
    EXPECT_EQ(popUp->transform()->children().size(), 1u);
    UIPreGameTips::ResetForTests();
}

}  // namespace
