// The account's small windows in the running game, made from their authored templates over the
// login screen: the notice's availability rules, its once-only mark and its three-second lock,
// the upgrade prompt's once a day; the mail queue and its rewards; the support mail's lines and
// the developer code; the sign-in prompt's close rule; the achievement mail's rows.

#include <string>
#include <vector>

#include "account/CloudLoginManager.h"
#include "economy/GameRewardManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/sdk/SdkLog.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/data/DB.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "shell/MapPopManager.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/game/support/TableFlags.h"
#include "ui/account/UIAchievementMail.h"
#include "ui/account/UIContactUs.h"
#include "ui/account/UILoginFacebook.h"
#include "ui/account/UIMail.h"
#include "ui/account/UINotice.h"
#include "ui/common/UIGameTips.h"
#include "ui/level/UIStage.h"

namespace shelltest {
namespace {

// Plays the account windows in a running game: the game is started and brought to the login
// screen, then each test takes a window from the current state's companion set, feeds it data, and
// runs frames between an action and the check of its outcome. The fixture replaces the remote
// flags with a table the tests fill and collects the log lines, so notice content comes from flag
// texts and failures can be read back from the log. Stored marks, the local user and the install
// state are shared with the game, so a test sets the values it depends on first. Version limits
// are written relative to the build number here. The develop-mode switch has a fixture of its own,
// as it needs the game started with other settings.
constexpr int kBuild = 7;

class AccountWindowsTest : public ShellTest {
protected:
    // The order matters: the opener settings are loaded before the game starts, and the flag table
    // and log sink go in once the login screen is up. Made() looks windows up in the current
    // state, so the wait for the play button also guarantees a state to look in.
    void SetUp() override {
        ShellTest::SetUp();
        engine::SdkSettings::LoadText(R"({"urlOpener": {"launch": false}})");
        Start(kBuild);
        ASSERT_TRUE(RunUntil([] { return Login() && Login()->PlayButtonShown(); }));
        // CloudFlag takes ownership of the table. The raw pointer is kept beforehand so that tests
        // can change values while the game reads them.
        auto table = std::make_unique<test_flags::TableFlags>();
        flags = table.get();
        CloudFlag::Install(std::move(table));
        // The sink captures this fixture and appends to its lines, so it must not outlive it;
        // TearDown takes it out. Lines logged during the start are not collected.
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // Removed before the base tears the game down, so that nothing logged from there on
        // reaches the fixture's list.
        engine::Log::SetSink({});
        ShellTest::TearDown();
    }
    // Counts frames at sixty to the second and cuts off a fraction: Run(0.6f) draws 36 frames,
    // Run(3.2f) draws 192.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
    }
    // The window comes from the companion set of the state the game is in now, so this is valid
    // only once a state is running. The caller does not own the result.
    template <class T>
    T* Made() {
        StateCompanionSet* companions = StateCompanionSet::Of(*app->CurentState());
        return companions->UI.Get<UIWindowManager, T>();
    }
    // Null when no object below the window has the name, and also when the object has no such
    // component.
    template <class C>
    static C* Get(UIWindowManager::UIWindow* w, const std::string& name) {
        engine::Transform* t = AppExtensions::FindTransform(w->transform(), name);
        return t ? t->gameObject()->GetComponent<C>() : nullptr;
    }
    // Looks at the whole chain of parents, so an active object under a closed one counts as
    // hidden. A missing object reads as hidden too, so a false result does not prove that the name
    // exists in the template.
    static bool Shows(UIWindowManager::UIWindow* w, const std::string& name) {
        engine::Transform* t = AppExtensions::FindTransform(w->transform(), name);
        return t && t->gameObject()->activeInHierarchy();
    }
    // Invokes the button's click event directly, without a pointer, so whatever lies over the
    // button plays no part. The assertion leaves only this helper; the calling test carries on
    // after a missing button. The half second afterwards is part of the time a test has to count.
    void Press(UIWindowManager::UIWindow* w, const std::string& name) {
        auto* button = Get<engine::Button>(w, name);
        ASSERT_NE(button, nullptr) << name;
        button->onClick.Invoke();
        Run(0.5f);
    }
    // Searches everything collected since SetUp or since the test last cleared the list.
    bool Logged(const std::string& part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // The baseline notice, which is available as it stands: no version limits, user type or dates
    // are set, so a test changes just the field it is about.
    static UINoticeData Notice(const std::string& id) {
        UINoticeData n;
        n.id = id;
        n.content = "Welcome back";
        return n;
    }

    // Owned by CloudFlag after SetUp; valid only while that table stays installed.
    test_flags::TableFlags* flags = nullptr;
    std::vector<std::string> lines;
};

// ---- Notices ----

TEST_F(AccountWindowsTest, NoticeAvailabilityFollowsVersionsInstallStateAndPeriod) {
    // The local now is 1 March 2024, 12:00.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; kBuild is a
        // constant and needs no capture.
        void (*edit)(UINoticeData&);
        bool available;
    };
    // Both version limits include the build itself: with build 7, a maximum of 7 passes and 6
    // fails, a minimum of 7 passes and 8 fails. A date without a time means its midnight, so an
    // end of 2024-3-1 is twelve hours past at noon, while the same date as a start has been
    // reached. Blank dates set no limit, but an end that cannot be read makes the notice
    // unavailable.
    const Case cases[] = {
        {"plain", [](UINoticeData&) {}, true},
        {"no id", [](UINoticeData& n) { n.id.clear(); }, false},
        {"blank content", [](UINoticeData& n) { n.content = "  \t"; }, false},
        {"maxVersion is the build", [](UINoticeData& n) { n.maxVersion = kBuild; }, true},
        {"maxVersion one below", [](UINoticeData& n) { n.maxVersion = kBuild - 1; }, false},
        {"minVersion is the build", [](UINoticeData& n) { n.minVersion = kBuild; }, true},
        {"minVersion one above", [](UINoticeData& n) { n.minVersion = kBuild + 1; }, false},
        {"for installs, on a normal run", [](UINoticeData& n) { n.userType = App::InstallState::Install; }, false},
        {"for upgrades, on a normal run", [](UINoticeData& n) { n.userType = App::InstallState::Upgrade; }, false},
        {"ends today: midnight has passed", [](UINoticeData& n) { n.endTime = "2024-3-1"; }, false},
        {"ends tomorrow", [](UINoticeData& n) { n.endTime = "2024-03-02"; }, true},
        {"ends this evening", [](UINoticeData& n) { n.endTime = "2024-3-1 18:00"; }, true},
        {"started today", [](UINoticeData& n) { n.startTime = "2024-3-1"; }, true},
        {"starts tomorrow", [](UINoticeData& n) { n.startTime = "3/2/2024"; }, false},
        {"blank dates", [](UINoticeData& n) { n.startTime = n.endTime = " "; }, true},
        {"an end that is not a date", [](UINoticeData& n) { n.endTime = "soon"; }, false},
    };
    // The install state is global to the process. It is fixed here because two of the cases expect
    // a normal run, and put back at the end for the tests that follow.
    App::installState = App::InstallState::Normal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UINoticeData n = Notice("n1");
        c.edit(n);
        EXPECT_EQ(n.IsAvailable(), c.available);
    }
    // The counterpart of the rejected install case: the same user type passes once the run's state
    // matches it.
    UINoticeData install = Notice("n2");
    install.userType = App::InstallState::Install;
    App::installState = App::InstallState::Install;
    EXPECT_TRUE(install.IsAvailable());
    App::installState = App::InstallState::Normal;
}

TEST_F(AccountWindowsTest, NoticeShowsOnceWhenMarkedAndLocksItsButtonForThreeSeconds) {
    UINotice* notice = Made<UINotice>();
    ASSERT_NE(notice, nullptr);
    // The key ends in the language's name. The title and button text are empty on purpose: the
    // checks below expect the localized defaults in their place.
    flags->values["CloudNotice_English"] =
        R"({"id": "spring", "title": "", "content": "Spring rooms are here", "buttonContent": "", "popOnce": true})";
    notice->TryShow();
    Run(0.6f);
    ASSERT_TRUE(notice->Activite());
    EXPECT_EQ(Get<engine::Text>(notice, "TextTips")->text, "Spring rooms are here");
    EXPECT_EQ(Get<engine::Text>(notice, "TextTitle")->text, LocalizationManager::GetLocalizationStr("UINotice_Title"));
    EXPECT_EQ(Get<engine::Text>(notice, "Text")->text, LocalizationManager::GetLocalizationStr("UI_TapToContinue"));
    // The mark is stored as the notice shows, not when it is closed, so it is already there while
    // the button is still locked.
    EXPECT_EQ(DB::GetInt("Notice_spring", 0), 1);
    // The back key during the lock does nothing; the countdown shows.
    EXPECT_TRUE(notice->Locked());
    EXPECT_TRUE(Shows(notice, "CountDown"));
    notice->OnBackKey();
    Run(0.5f);
    EXPECT_TRUE(notice->Activite());
    // Together with the 0.6 and 0.5 seconds before it, this makes 4.1 seconds since the show, past
    // the three-second lock. The back key was tried at 0.6 seconds, well inside it.
    Run(3.0f);
    EXPECT_FALSE(notice->Locked());
    EXPECT_FALSE(Shows(notice, "CountDown"));
    notice->OnBackKey();
    Run(0.6f);
    EXPECT_FALSE(notice->Activite());

    // Shown once: the next try shows nothing for it.
    notice->TryShow();
    Run(0.6f);
    EXPECT_FALSE(notice->Activite());

    // A notice without the mark shows on every try.
    flags->values["CloudNotice_English"] = R"({"id": "daily", "content": "Hello", "title": "Hi", "buttonContent": "OK"})";
    // Two rounds are needed: the second shows that closing the notice left no mark behind.
    for (int i = 0; i < 2; ++i) {
        notice->TryShow();
        Run(0.6f);
        EXPECT_TRUE(notice->Activite()) << i;
        EXPECT_EQ(Get<engine::Text>(notice, "Text")->text, "OK");
        // Waits out the lock, or the press on the background would not close the notice.
        Run(3.2f);
        Press(notice, "ImageBG");
        Run(0.3f);
        EXPECT_FALSE(notice->Activite()) << i;
    }
}

TEST_F(AccountWindowsTest, UnreadableNoticeTextShowsNothing) {
    UINotice* notice = Made<UINotice>();
    // Three ways to be unreadable: text that does not parse, valid JSON that is not an object, and
    // an object whose id is a number instead of a text.
    for (const char* text : {"{not json", "[1, 2]", R"({"id": 5, "content": "x"})"}) {
        SCOPED_TRACE(text);
        // Emptied for each text, so that a log line from an earlier one cannot satisfy the check.
        lines.clear();
        flags->values["CloudNotice_English"] = text;
        notice->TryShow();
        Run(0.3f);
        EXPECT_FALSE(notice->Activite());
        EXPECT_TRUE(Logged("CloudNotice_English"));
    }
}

TEST_F(AccountWindowsTest, UpgradePromptComesOnTheFirstTryOfTheDayThenTheLanguageNotice) {
    UINotice* notice = Made<UINotice>();
    // One above the running build, 8 against 7, which makes the upgrade prompt due. It takes
    // precedence over the language notice that is set as well.
    flags->values["NewestVersion"] = std::to_string(kBuild + 1);
    flags->values["CloudNotice_English"] = R"({"id": "daily", "content": "Hello"})";
    notice->TryShow();
    Run(0.6f);
    ASSERT_TRUE(notice->Activite());
    EXPECT_TRUE(notice->ShowsUpgrade());
    EXPECT_EQ(Get<engine::Text>(notice, "TextTitle")->text, LocalizationManager::GetLocalizationStr("UINotice_Upgrade_Title"));
    Run(3.2f);
    Press(notice, "ImageBG");
    Run(0.3f);
    EXPECT_FALSE(notice->Activite());
    // The second try falls on the same day, so the upgrade prompt is used up and the language
    // notice gets its turn, though the newest version is still higher.
    notice->TryShow();
    Run(0.6f);
    ASSERT_TRUE(notice->Activite());
    EXPECT_FALSE(notice->ShowsUpgrade());
    EXPECT_EQ(Get<engine::Text>(notice, "TextTips")->text, "Hello");
    // A newest version that is this build prompts nothing.
    flags->values["NewestVersion"] = std::to_string(kBuild);
    // With the language notice gone too, nothing is left to show, so an open window after the next
    // try could only be the upgrade prompt.
    flags->values.erase("CloudNotice_English");
    // The language notice is still open and locked from the previous try; it has to be unlocked
    // before the back key can close it.
    Run(3.2f);
    notice->OnBackKey();
    Run(0.3f);
    notice->TryShow();
    Run(0.6f);
    EXPECT_FALSE(notice->Activite());
}

// ---- Mails ----

TEST_F(AccountWindowsTest, MailQueueKeepsOutReadOnceMailsAndGrantsRewardsOnClose) {
    UIMail* mail = Made<UIMail>();
    ASSERT_NE(mail, nullptr);
    UIMail::UIMailData once;
    // The assignment through the base reference fills only the notice part; what UIMailData adds
    // keeps its defaults.
    static_cast<UINoticeData&>(once) = Notice("once");
    once.popOnce = true;
    // Stored before SetConfig, because that call decides whether the mail is queued.
    DB::SetInt("Mail_once", 1);
    mail->SetConfig(once);
    EXPECT_FALSE(mail->WaitingPop());
    // The new id has no stored mark, so only the end date, which has passed, can keep this copy
    // out.
    UIMail::UIMailData late = once;
    late.id = "late";
    late.endTime = "2024-2-1";
    mail->SetConfig(late);
    EXPECT_FALSE(mail->WaitingPop());

    // A plain mail is marked read as it shows.
    UIMail::UIMailData plain;
    static_cast<UINoticeData&>(plain) = Notice("plain");
    plain.title = "News";
    mail->SetConfig(plain);
    EXPECT_TRUE(mail->WaitingPop());
    UIWindowManager::Pop<UIMail>(mail);
    Run(0.6f);
    // Showing the mail takes it off the queue, before it is closed.
    EXPECT_FALSE(mail->WaitingPop());
    EXPECT_TRUE(Shows(mail, "NormalBoard"));
    EXPECT_FALSE(Shows(mail, "RewardBoard"));
    EXPECT_EQ(Get<engine::Text>(mail, "NormalTitle")->text, "News");
    EXPECT_EQ(DB::GetInt("Mail_plain", 0), 1);
    Press(mail, "ButtonClose");
    EXPECT_FALSE(mail->Activite());

    // A reward mail grants as it closes and is read once the presentation has ended.
    UIMail::UIMailData gift;
    static_cast<UINoticeData&>(gift) = Notice("gift");
    // The first reward is of type Money, so its row shows the gem icon and the balance rises by
    // 50, although its item field names the rainbow. The type decides and the item is ignored
    // there.
    gift.rewards = CommonRewards{{CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, 50, 0},
                                  CommonReward{ResType::Item, GameItem::ItemPreGame_Bomb, 2, 0}},
                                 0};
    // Read before the mail opens, so that the checks measure the gain and do not depend on the
    // starting balance.
    const int money = LocalUser::Current()->Money;
    mail->SetConfig(gift)->PopImmediately();
    Run(0.6f);
    ASSERT_TRUE(mail->Activite());
    EXPECT_TRUE(Shows(mail, "RewardBoard"));
    ASSERT_EQ(mail->RewardEntries().size(), 2u);
    auto count = [](engine::GameObject* entry) {
        engine::Transform* t = AppExtensions::FindTransform(entry->transform(), "Count");
        return t->gameObject()->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(count(mail->RewardEntries()[0].get()), "x50");
    EXPECT_EQ(count(mail->RewardEntries()[1].get()), "x2");
    auto* gems = mail->RewardEntries()[0]->transform()->Find("Icon")->gameObject()->GetComponent<engine::Image>();
    ASSERT_TRUE(gems && gems->sprite);
    EXPECT_EQ(gems->sprite->name(), "c_item_gems");
    mail->OnBackKey();
    Run(0.6f);
    EXPECT_EQ(LocalUser::Current()->Money, money + 50);
    EXPECT_EQ(DB::GetInt("Mail_gift", 0), 0) << "not read before the presentation has ended";
    // The read mark waits for this end. Ending it by hand spares the test from playing the
    // presentation; the guard covers a presentation that is no longer running.
    if (GameRewardManager::Instance()->Presenting()) GameRewardManager::Instance()->EndPresentation();
    Run(0.3f);
    EXPECT_EQ(DB::GetInt("Mail_gift", 0), 1);
    // The mail is empty now: a further close only closes and grants nothing.
    mail->OnBackKey();
    Run(0.6f);
    EXPECT_EQ(LocalUser::Current()->Money, money + 50);
}

// ---- The support mail and the developer code ----

TEST_F(AccountWindowsTest, SupportMailCarriesTheDeviceIdWhileOfflineAndNeverTheToken) {
    LocalUser* user = LocalUser::Current();
    // Set before the lines are built, since they should come back as L:12 and R:2 further down.
    user->AvailabeStage = 12;
    user->AvailableRoomIndex = 2;
    ASSERT_NE(CloudLoginManager::Instance(), nullptr);
    // The condition for the ID line below: only without a successful login is the device id
    // expected there.
    ASSERT_NE(CloudLoginManager::Instance()->CurrLoginState, CloudLoginState::LoginSuccess);
    const std::vector<std::string> mail = UIContactUs::MailLines();
    // Asserted before the lines are read by index. The positions are part of the format, so a line
    // added to the mail shifts the checks after it.
    ASSERT_EQ(mail.size(), 19u);
    EXPECT_EQ(mail[0], "<br/>" + LocalizationManager::GetLocalizationStr("UIContactUs_Title_OnClickSubmit"));
    EXPECT_EQ(mail[2], "<br/>-------------------------------------------");
    EXPECT_EQ(mail[16], mail[2]);
    EXPECT_EQ(mail[4], "<br/>Platform:LinuxPlayer");
    EXPECT_EQ(mail[6], "<br/>NewUser:" + std::string(App::isVersionNewUser ? "True" : "False"));
    EXPECT_EQ(mail[7], "<br/>Date:03/01/2024 12:00:00");
    const std::string id = GlobalVars::GetDeviceId();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(mail[9], "<br/>ID:" + id);
    EXPECT_EQ(mail[10], "<br/>R:2");
    EXPECT_EQ(mail[11], "<br/>L:12");
    EXPECT_EQ(mail[12], "<br/>G:" + std::to_string(static_cast<int>(user->Coins)));
    EXPECT_EQ(mail[13], "<br/>M:" + std::to_string(static_cast<int>(user->Money)));
    EXPECT_EQ(mail[18], "<br/>");
    EXPECT_EQ(UIContactUs::MailSubject(), "[LinuxPlayer][" + std::to_string(kBuild) + "][" + App::Name + "]");

    // Cleared so that the single entry expected below can only come from this submit.
    engine::SdkLog::Clear();
    UIContactUs::OnClickSubmit();
    const auto opened = engine::SdkLog::Entries("UrlOpener");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].action, "mailto:" + UIContactUs::SupportAddress());
    // The device id belongs in the mail alone; no log line collected since the login screen may
    // contain it.
    for (const std::string& line : lines) EXPECT_EQ(line.find(id), std::string::npos) << line;
}

TEST_F(AccountWindowsTest, DeveloperCodeIsCheckedUpperCasedAndNeedsADevelopRun) {
    UIContactUs* contact = Made<UIContactUs>();
    ASSERT_NE(contact, nullptr);
    const std::string code = UIContactUs::DeveloperCode();
    // Two parts of seven characters around the project's code number: a four-digit number gives 7
    // + 4 + 7 = 18 characters.
    ASSERT_EQ(code.size(), 7u + std::to_string(MasterProjectSetting::GetCurrent()->code).size() + 7u);
    auto* input = Get<engine::InputField>(contact, "InputCode");
    ASSERT_NE(input, nullptr);

    // Seven characters, whatever they are: the error tip.
    UIWindowManager::Pop<UIContactUs>(contact);
    Run(0.6f);
    input->SetText(code.substr(0, 7));
    Press(contact, "BtRewardCode");
    auto* tips = UIWindowManager::Instance()->TryGetWindow(UIGameTips::kClassName);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->Activite());
    EXPECT_TRUE(contact->Activite());

    // A wrong code of the right length does nothing.
    input->SetText("WRONGCODE123456789");
    Press(contact, "BtRewardCode");
    EXPECT_TRUE(contact->Activite());
    EXPECT_FALSE(App::DevelopMode());

    // The right code typed in lower case, in a release run: logged, develop mode stays off.
    std::string lower = code;
    // The cast to unsigned char is required, because tolower is undefined for negative char
    // values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    input->SetText(lower);
    Press(contact, "BtRewardCode");
    EXPECT_FALSE(App::DevelopMode());
    EXPECT_EQ(DB::GetInt("DevUser", 0), 0);
    EXPECT_TRUE(Logged("DevelopMode cannot be changed in a release run"));
}

// Derived from ShellTest directly: the other fixture's SetUp has already started a release run,
// and the develop option must be set before the start. The flag table and the log list are
// therefore not available here.
class DevelopRunWindowsTest : public ShellTest {};

TEST_F(DevelopRunWindowsTest, DeveloperCodeSwitchesDevelopModeOnThenOffAndKeepsTheMark) {
    // The start is done by hand to pass the develop option. Input, events and the boot scene come
    // before the loader, and the loader before the app instance is fetched.
    engine::Input::Install();
    engine::EventSystem::Install();
    HollowtopLoader::BuildBootScene();
    HollowtopLoader::BuildSettings settings;
    settings.developOption = true;
    loader = HollowtopLoader::Start(settings);
    app = HollowetopApp::RealInstance();
    ASSERT_TRUE(RunUntil([] { return Login() && Login()->PlayButtonShown(); }));
    // Develop mode is switched off first, so that the first entry of the code has to turn it on.
    App::SetDevelopMode(false);
    StateCompanionSet* companions = StateCompanionSet::Of(*app->CurentState());
    UIContactUs* contact = companions->UI.Get<UIWindowManager, UIContactUs>();
    // The same code toggles: the first round switches the mode on, the second off. The stored mark
    // and the user's field stay at 1 in both.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        UIWindowManager::Pop<UIContactUs>(contact);
        for (int i = 0; i < 40; ++i) Frame();
        // Hands the code over directly, without the input field and button that the release-run
        // test goes through.
        contact->OpenRewardCode(UIContactUs::DeveloperCode());
        EXPECT_EQ(App::DevelopMode(), on);
        EXPECT_EQ(DB::GetInt("DevUser", 0), 1);
        EXPECT_EQ(LocalUser::Current()->DevUser, 1);
        for (int i = 0; i < 40; ++i) Frame();
        EXPECT_FALSE(contact->Activite());
    }
}

// ---- The sign-in prompt ----

TEST_F(AccountWindowsTest, SignInPromptClosesAboveStageThreeAndOpensTheNextStageOtherwise) {
    // The pre-level window and the stages, as the map loads them.
    for (const char* bundle : {"ui/ui_level", "datas/stage"}) {
        // Both have to be loaded before the prompt is closed at stage 3, since that close opens
        // the stage window.
        GameBundleManager::LoadBundle(bundle)->Start();
        ASSERT_TRUE(RunUntil([bundle] { return GameBundleManager::HasLoaded(bundle); })) << bundle;
    }
    UILoginFacebook* prompt = Made<UILoginFacebook>();
    ASSERT_NE(prompt, nullptr);
    // The two sides of the limit: at 4 the prompt just closes, at 3 it goes on to the stage
    // window.
    for (int stage : {4, 3}) {
        SCOPED_TRACE(stage);
        LocalUser::Current()->AvailabeStage = stage;
        UIWindowManager::Pop<UILoginFacebook>(prompt);
        Run(0.6f);
        ASSERT_TRUE(prompt->Activite());
        EXPECT_EQ(Get<engine::Text>(prompt, "TextContent")->text, LocalizationManager::GetLocalizationStr("UILoginFacebook_content1"));
        EXPECT_FALSE(Shows(prompt, "LoadingMask"));
        Press(prompt, "ButtonClose");
        Run(0.3f);
        EXPECT_FALSE(prompt->Activite());
        // The window may not exist yet or may exist closed; both count as not shown.
        UIWindowManager::UIWindow* stageWindow = UIWindowManager::Instance()->TryGetWindow(UIStage::kClassName);
        const bool stageShown = stageWindow && stageWindow->Activite();
        EXPECT_EQ(stageShown, stage <= 3);
        // Closes the stage window so that the next use of the prompt starts without it.
        if (stageShown) UIWindowManager::ClosePop();
        Run(0.5f);
    }
    // The save-progress panel opens over the mask and its own close takes the mask away.
    UIWindowManager::Pop<UILoginFacebook>(prompt);
    Run(0.6f);
    Press(prompt, "ButtonLogin");
    EXPECT_TRUE(Shows(prompt, "LoadingMask"));
    EXPECT_TRUE(Shows(prompt, "SaveProgressPanel"));
    // The mask serves for waiting as well; with the save-progress panel open, its waiting text
    // must stay hidden.
    EXPECT_FALSE(Shows(prompt, "TextWaiting"));
    Press(prompt, "LoadingButtonClose");
    EXPECT_FALSE(Shows(prompt, "LoadingMask"));
}

// ---- The achievement mail ----

TEST_F(AccountWindowsTest, AchievementMailShowsOneMedalOrAColumnLaidOutByItsRows) {
    AchievementPointManager* points = AchievementPointManager::Instance();
    ASSERT_NE(points, nullptr);
    UIAchievementMail* window = Made<UIAchievementMail>();
    ASSERT_NE(window, nullptr);
    using K = AchievementPointManager::AchievementType;
    auto* group = Get<engine::VerticalLayoutGroup>(window, "MultipleReason");
    ASSERT_NE(group, nullptr);
    struct Case {
        std::map<K, int> waiting;
        int rows;  // 0: the single view
        float spacing;
        int top;
    };
    // Kinds with a zero count are dropped before the view is chosen. The first case has two kinds
    // but one count above zero, so it gets the single view, and its spacing and top are not
    // checked. The second has three kinds and two rows. The layout tightens as rows are added:
    // spacing 70 for two, 0 for four, -70 for six, where the top padding also goes from -220 to 0.
    const Case cases[] = {
        {{{K::PassStage, 0}, {K::RoomFinish, 3}}, 0, 0, 0},
        {{{K::PassStage, 2}, {K::WatchAdsV, 1}, {K::Subscribe, 0}}, 2, 70, -220},
        {{{K::PassStage, 2}, {K::WatchAdsV, 1}, {K::BattlePass, 1}, {K::Purchase, 5}}, 4, 0, -220},
        {{{K::PassStage, 1}, {K::WatchAdsV, 1}, {K::BattlePass, 1}, {K::Subscribe, 1}, {K::Purchase, 1}, {K::RoomFinish, 1}}, 6, -70, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // Reset in each round, so that the player card found registered below was queued by this
        // round's close.
        MapPopManager::Reset();
        // Set before the window pops, as it is what the window shows.
        points->waittingShowPoint = c.waiting;
        UIWindowManager::Pop<UIAchievementMail>(window);
        Run(0.6f);
        ASSERT_TRUE(window->Activite());
        EXPECT_FALSE(Shows(window, "MasterPointObj"));
        if (c.rows == 0) {
            EXPECT_TRUE(Shows(window, "OneReason"));
            EXPECT_FALSE(Shows(window, "MultipleReason"));
            EXPECT_EQ(Get<engine::Text>(window, "Count1")->text, "x3");
            EXPECT_EQ(Get<engine::Text>(window, "Reason1")->text, LocalizationManager::GetLocalizationStr("MasterPointReason6"));
            EXPECT_EQ(Get<engine::Image>(window, "MasterPoint1")->sprite->name(), "c_masterpoint6");
        } else {
            EXPECT_FALSE(Shows(window, "OneReason"));
            EXPECT_EQ(static_cast<int>(group->transform()->children().size()), c.rows) << "no row for a zero count";
            EXPECT_EQ(group->spacing, c.spacing);
            EXPECT_EQ(group->padding.top, c.top);
            // The map is ordered by the enum's values, not by how the case lists them, so the top
            // row is expected to be the lowest kind with a count above zero.
            int firstCount = 0;
            for (const auto& [kind, n] : c.waiting)
                if (n > 0 && firstCount == 0) firstCount = n;
            engine::Transform* first = group->transform()->children().front();
            EXPECT_EQ(first->Find("Count")->gameObject()->GetComponent<engine::Text>()->text, "x" + std::to_string(firstCount));
        }
        // The top button closes it (the back key in the last case) and queues the player card.
        if (c.rows == 6) window->OnBackKey();
        else Press(window, "TopBtn");
        Run(0.6f);
        EXPECT_FALSE(window->Activite());
        EXPECT_TRUE(MapPopManager::IsRegistered("UIMasterPoint"));
        // The same window is used for every case; rows left over would add to the next case's row
        // count.
        EXPECT_TRUE(group->transform()->children().empty()) << "the rows go at the hide";
    }
}

}  // namespace
}  // namespace shelltest
