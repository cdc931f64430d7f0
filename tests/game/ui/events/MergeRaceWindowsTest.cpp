// The stage race's windows built from their shipped templates over a race on a fixed clock: what
// each lane shows mid-race and at the end, the faces, the reward claimed once on close, the
// finish drive, the name panel's gate and the start pop-up.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "economy/GameRewardManager.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Random.h"
#include "engine/sdk/SystemInfo.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/text/FilterWord.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/windows/UIWindows.h"
#include "player/PopQueueLink.h"
#include "shell/MapPopManager.h"
#include "tests/game/support/ShopTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "ui/events/UIMergeRace.h"

namespace {

// Runs the stage race windows over a real race manager with a fixed clock, seed and network state.
// The fixture registers the race bundle first, since the windows take their clips from it, and
// then starts a race from stage 15 to 25. Tests move the racers with Place, which also ranks them,
// and then pop a window, because the lanes are drawn from the record on a show. Lane 0 is the
// player and lanes 1 to 4 are the robots. Time passes only through Run.
class MergeRaceWindowsTest : public shop_test::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        LocalizationManager::LoadLocal();
        // Has to run before a window is built, as the clip lookup in Window reads the registered
        // bundle.
        LoadRaceBundle();
        auto setting = std::make_unique<StageRaceSettingData>();
        setting->openLevel = 10;
        setting->m_startDay = DayOfWeek::Monday;
        // Four days from Monday cover Monday to Thursday, so the race ends as Friday begins.
        setting->m_totalDays = 4;
        setting->m_totalStages = 10;
        for (auto* list : {&setting->m_rewards_1, &setting->m_rewards_2, &setting->m_rewards_3}) {
            // Each of the three reward lists gets one money reward, 300, 200 and 100 for ranks 1
            // to 3, so the amount paid tells which rank was rewarded.
            CommonReward money;
            money.type = ResType::Money;
            money.count = list == &setting->m_rewards_1 ? 300 : list == &setting->m_rewards_2 ? 200 : 100;
            *list = {money};
        }
        StageRaceSettingData::SetInstance(std::move(setting));
        GlobalVars::CurrentStageToRoomConfig.MaxStageCount = 48;
        ModuleSwitch::Instance()->StageRace = {"StageRace", true};
        // Copies the current values and changes only the reachability, so the other system values
        // stay as they were.
        engine::SystemInfoValues values = engine::SystemInfo::Values();
        values.internetReachability = engine::NetworkReachability::LocalAreaNetwork;
        engine::SystemInfo::Set(values);
        // A fixed seed makes the random choices of the race repeat from run to run.
        engine::Random::InitState(7);
        LocalUser::Current()->AvailabeStage = 15;
        LocalUser::Current()->NickName = "Mira";
        LocalUser::Current()->HeadUrl = "portrait3";
        // Monday 21 December 2026, 15:00: a race starts from stage 15 to stage 25.
        SetLocalNow(DateTime::FromParts(2026, 12, 21, 15, 0, 0));
        if (!GameRewardManager::Instance()) rewards = std::make_unique<GameRewardManager>();
        // Made only after the setting, the switch, the network, the player and the clock are
        // ready, because DetectActive starts the race from them.
        race = std::make_unique<StageRaceManager>();
        race->DetectActive();
        ASSERT_TRUE(race->IsShowInHUD());
    }
    // The race goes before the setting, the localization and the bundles it was set up with. These
    // are shared state, so they are put back for the next test.
    void TearDown() override {
        race.reset();
        rewards.reset();
        filter.reset();
        AgileManager::Reset();
        engine::SystemInfo::Reset();
        StageRaceSettingData::SetInstance(nullptr);
        LocalizationManager::Reset();
        GameBundleManager::ResetForTests();
        ShopFixture::TearDown();
    }
    // The authored files of "ui/ui_stagerace" registered as that bundle, paths in lower case as
    // the bundle tool packs them, so the windows' clips are found.
    static void LoadRaceBundle() {
        engine::BundleWriter w(UIMergeRace::kBundle);
        const auto dir = std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_stagerace";
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string path = entry.path().filename().string();
            // The cast to unsigned char is required because tolower is undefined for negative char
            // values. UIMergeRace.template is stored as uimergerace.template.
            for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            ASSERT_TRUE(w.Add(path, test_support::ReadFile(entry.path()))) << path;
        }
        auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
        ASSERT_TRUE(bundle);
        GameBundleManager::RegisterLoadedBundle(UIMergeRace::kBundle, bundle, std::string(32, '0'), false);
    }
    // Builds a window from a named file of the race folder. Gives null after a recorded failure,
    // so callers check before use.
    template <class T>
    T* Window(const char* file) {
        const std::string text = shop_test::ReadSource(std::string("assets/bundles/ui/ui_stagerace/") + file);
        engine::TemplateContext context;
        context.templateName = T::kClassName;
        // Hands the builder a lookup into the registered bundles, so clips named in the template
        // resolve there.
        context.clip = [](std::string_view name) { return GameBundleManager::GetAnimationClip(name); };
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<T>(object) : nullptr;
    }
    UIMergeRace* Board() { return Window<UIMergeRace>("UIMergeRace.template"); }
    // Rounds the time to whole frames and, besides the engine, timers and tweens, moves the clip
    // animations that the box and the cars depend on.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            engine::Engine::Step(kFrame);
            Timer::Tick(kFrame);
            AgileManager::Update();
            AnimationExtensions::Update();
            manager->Update();
        }
    }
    // Puts the racers at these stages and ranks them, as won stages and logins would.
    void Place(const std::vector<int>& stages) {
        auto& data = *race->CurrentData;
        // Entry 0 is the player. A shorter list leaves the remaining racers where they are, and
        // the list must not be longer than the record's racers.
        for (std::size_t i = 0; i < stages.size(); ++i) data.userDatas[i].stage = stages[i];
        // Ranks only after every stage is written, so no rank is worked out from a half-moved
        // field, and saves the result afterwards.
        data.CalRank(false);
        data.Save();
    }
    // Takes the base window type, so it serves the board and the start pop-up alike. The name may
    // be a path, which picks one lane's text among several of the same name.
    std::string TextOf(UIWindowManager::UIWindow* w, const std::string& name) {
        auto* text = Find<engine::Text>(w->transform(), name);
        return text ? text->text : "<no " + name + ">";
    }
    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<StageRaceManager> race;
    // Stays empty except in the name test, which is the one that needs a word filter.
    std::unique_ptr<FilterWord> filter;
};

TEST_F(MergeRaceWindowsTest, LanesShowPortraitsOfTheirOwnKind) {
    struct Case {
        int type, number;
        const char* sprite;
    };
    // Kind 0 accepts 1 to 44 and kind 1 accepts 1 to 62, with an underscore in the sprite name. A
    // number outside its range, or another kind, falls back to portrait1, so 45 of kind 0 and 63
    // of kind 1 both give that one.
    const Case cases[] = {{0, 1, "portrait1"},  {0, 44, "portrait44"}, {0, 45, "portrait1"}, {0, 0, "portrait1"},
                          {1, 1, "portrait_1"}, {1, 62, "portrait_62"}, {1, 63, "portrait1"}, {2, 5, "portrait1"}};
    for (const Case& c : cases) EXPECT_EQ(UIMergeRace::PortraitSprite(c.type, c.number), c.sprite) << c.type << " " << c.number;
}

TEST_F(MergeRaceWindowsTest, MidRaceEachLaneDrivesItsCarToItsProgressWithItsRank) {
    UIMergeRace* w = Board();
    ASSERT_NE(w, nullptr);
    // Player 18, robots 20, 15, 25 (finished first), 16.
    Place({18, 20, 15, 25, 16});
    UIWindowManager::Pop<UIMergeRace>();
    Run(1.0f);
    EXPECT_EQ(TextOf(w, "TextTitle"), "Stage Race");
    EXPECT_TRUE(w->Shown("TextTip"));
    EXPECT_EQ(TextOf(w, "TextTip"), StringHelper::Format(LocalizationManager::GetLocalizationStr("UI_MergeRace_Tip"), "10"));
    EXPECT_FALSE(w->Shown("ButtonClaim")) << "the player has not finished";
    EXPECT_EQ(TextOf(w, "TextTotalScore"), "LV.10");
    // Lane 3 is left out because its racer is at the end stage and shows a box instead of a car.
    for (int i : {0, 1, 2, 4}) {
        const auto& lane = w->Lane(i);
        EXPECT_TRUE(lane.CarShown()) << i;
        EXPECT_TRUE(lane.RankShown()) << i;
        EXPECT_FALSE(lane.WaitingShown()) << i;
        EXPECT_FALSE(lane.RewardShown()) << i;
        const int stage = race->GetUserData(i)->stage;
        // The track starts at -250 and spans 580 over the 10 stages. Stage 18 gives -250 + 580 *
        // 0.3 = -76, stage 20 gives 40, and stage 15 stays at the start.
        EXPECT_NEAR(lane.CarX(), -250.0f + 580.0f * (stage - 15) / 10.0f, 0.5f) << "lane " << i << " at stage " << stage;
    }
    // The finisher shows its box at once; the fifth is sad; the one right behind the winner cheers.
    EXPECT_FALSE(w->Lane(3).CarShown());
    EXPECT_TRUE(w->Lane(3).RewardShown());
    // The digit in the sprite name is the finisher's rank, and the box stays closed on the lane.
    EXPECT_EQ(w->Lane(3).RewardBoxSprite(), "mergeracebox1_close");
    EXPECT_EQ(w->RewardRank(), 1);
    // By stage the order is lane 3 (25), lane 1 (20), lane 0 (18), lane 4 (16) and lane 2 (15), so
    // lane 2 is fifth.
    EXPECT_EQ(w->Lane(2).Emoji(), "emoji_sad");
    EXPECT_EQ(w->Lane(1).Emoji(), "emoji_bang") << "rank 2, right behind the rewarded first";
    // Third place is neither last nor right behind the finisher, so the player shows no face.
    EXPECT_EQ(w->Lane(0).Emoji(), "");
    // Lane objects count from 1, so lane 0 is Player_1.
    EXPECT_EQ(TextOf(w, "Player_1/TextName"), "Mira");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MergeRaceWindowsTest, ARacerFinishingWhileShownDrivesOffThenShowsItsBox) {
    UIMergeRace* w = Board();
    ASSERT_NE(w, nullptr);
    // Racer 3 leads at 22 but has not finished, so the first show draws its car. The later drive
    // starts from that shown state.
    Place({18, 20, 15, 22, 16});
    UIWindowManager::Pop<UIMergeRace>();
    Run(1.0f);
    ASSERT_TRUE(w->Lane(3).CarShown());
    // Racer 3 wins through to the end stage; the next show animates it.
    Place({18, 20, 15, 25, 16});
    UIWindowManager::ClosePop();
    Run(0.5f);
    UIWindowManager::Pop<UIMergeRace>();
    // Stops partway through the drive, while the 2 seconds further down outlast it.
    Run(0.45f);
    EXPECT_TRUE(w->Lane(3).FinishPlaying());
    EXPECT_TRUE(w->Lane(3).CarShown()) << "the car is still on its way";
    // The normal track ends at -250 + 580 = 330, so a target of 700 takes the car well past the
    // finish.
    EXPECT_FLOAT_EQ(w->Lane(3).CarTargetX(), 700.0f) << "it drives to CarHide";
    Run(2.0f);
    EXPECT_FALSE(w->Lane(3).FinishPlaying());
    EXPECT_FALSE(w->Lane(3).CarShown());
    EXPECT_TRUE(w->Lane(3).RewardShown());
    EXPECT_EQ(w->Lane(3).RewardBoxSprite(), "mergeracebox1_close");
}

TEST_F(MergeRaceWindowsTest, ClosingWithTheRewardDueClaimsItOnceWithTheBoxOpening) {
    UIMergeRace* w = Board();
    ASSERT_NE(w, nullptr);
    // Two robots finished before the player, who comes third; racer 4 is right behind.
    Place({25, 25, 15, 25, 20});
    // Several racers share stage 25, so the stage alone does not tell the places apart. This
    // confirms third place before the reward is checked.
    ASSERT_EQ(race->GetUserData(0)->final_rank, 3);
    UIWindowManager::Pop<UIMergeRace>();
    Run(1.0f);
    EXPECT_TRUE(w->Shown("ButtonClaim"));
    EXPECT_FALSE(w->Shown("TextTip"));
    // The suffix is the player's rank, here 3, and the clip changes from Idle to Open when the
    // reward is claimed.
    EXPECT_EQ(w->BoxAnimClip(), "AniUIMergeRace_box_Idle_3");
    EXPECT_FALSE(w->Shown("ButtonBox_3")) << "the player's box stands in the middle instead";
    EXPECT_EQ(w->Lane(4).Emoji(), "emoji_bang") << "fourth, right behind the third finisher";

    // Read after the window has been shown, so the 100 measured below comes from the press and not
    // from the show.
    const int money = Money();
    w->OnClickToContinue();
    // No frame runs between the press and this check, so the money is paid at once and does not
    // wait for the box animation.
    EXPECT_EQ(Money(), money + 100);
    // Set together with the payment. It keeps the second press, and the close after reopening,
    // from paying again.
    EXPECT_TRUE(race->CurrentData->hasGetReward);
    EXPECT_EQ(w->BoxAnimClip(), "AniUIMergeRace_box_Open_3");
    // A second press while the box opens pays nothing more.
    w->OnClickToContinue();
    Run(2.0f);
    EXPECT_EQ(Money(), money + 100);
    // After the claim the race stays shown with the collected line, and close only closes.
    UIWindowManager::Pop<UIMergeRace>();
    Run(1.0f);
    // The tip is back in place of the claim button, now with the other text for a reward already
    // taken.
    EXPECT_EQ(TextOf(w, "TextTip"), StringHelper::Format(LocalizationManager::GetLocalizationStr("UIStageRace_Board_Title"), "10"));
    EXPECT_FALSE(w->Shown("ButtonClaim"));
    w->OnClickToContinue();
    Run(1.0f);
    EXPECT_EQ(Money(), money + 100);
}

TEST_F(MergeRaceWindowsTest, WithoutARewardTheCloseButtonOnlyCloses) {
    UIMergeRace* w = Board();
    ASSERT_NE(w, nullptr);
    // Three robots at stage 25 fill all the rewarded places, and the player at 18 is also behind
    // the robot at 20, which makes fifth.
    Place({18, 25, 25, 25, 20});
    ASSERT_EQ(race->GetUserRank(0), 5);
    UIWindowManager::Pop<UIMergeRace>();
    Run(1.0f);
    const int money = Money();
    w->OnClickToContinue();
    Run(1.0f);
    EXPECT_FALSE(w->Activite());
    EXPECT_EQ(Money(), money);
    // A plain close must leave the flag alone, since it records a payment.
    EXPECT_FALSE(race->CurrentData->hasGetReward);
}

TEST_F(MergeRaceWindowsTest, APlayerWithoutANameSeesOnlyTheNamePanelUntilANameIsTaken) {
    // Without a filter object every name is refused, so one is made here even though no words are
    // loaded into it.
    filter = std::make_unique<FilterWord>();
    LocalUser::Current()->NickName = "";
    // The race took the name Mira when SetUp started it, so the racer's copy has to be emptied
    // along with the user's.
    race->CurrentData->userDatas[0].name = "";
    UIMergeRace* w = Board();
    ASSERT_NE(w, nullptr);
    UIWindowManager::Pop<UIMergeRace>();
    Run(1.0f);
    auto& panel = w->NamePanel();
    ASSERT_TRUE(panel.Shown());
    EXPECT_FALSE(w->Lane(0).CarShown()) << "the lanes wait behind the panel";
    ASSERT_NE(panel.Input(), nullptr);
    // One too short, one blank and one containing "user" in mixed case. OnClickOK returns the
    // reason, and an empty string means the name was taken.
    for (const char* refused : {"ab", "  ", "SuperUser"}) {
        panel.Input()->SetText(refused);
        EXPECT_FALSE(panel.OnClickOK().empty()) << refused;
        EXPECT_TRUE(panel.Shown()) << refused;
    }
    // Refused names must not have reached the user's record.
    EXPECT_EQ(LocalUser::Current()->NickName, "");
    // The selection counts from 0 while portraits count from 1, so index 5 becomes portrait6 and
    // the number 6 in the race record.
    panel.SetSelectIndex(5);
    panel.Input()->SetText("Rowena");
    EXPECT_EQ(panel.OnClickOK(), "");
    EXPECT_FALSE(panel.Shown());
    EXPECT_EQ(LocalUser::Current()->NickName, "Rowena");
    EXPECT_EQ(LocalUser::Current()->HeadUrl, "portrait6");
    EXPECT_EQ(race->GetUserData(0)->portrait, 6);
    // No frame has run since the press, so the lanes are drawn within OnClickOK itself.
    EXPECT_TRUE(w->Lane(0).CarShown()) << "the board draws once the name is taken";
    EXPECT_EQ(TextOf(w, "Player_1/TextName"), "Rowena");
}

TEST_F(MergeRaceWindowsTest, TheRacesMapPopUpsAreDueOnceTheirWindowsAreMade) {
    // The installed link is shared state, so the previous one is kept here and put back at the end
    // of the test.
    const PopQueueLink::MapPopQueue saved = PopQueueLink::InstalledMap();
    InstallMapPopQueueLink();
    MapPopManager::Reset();
    // A new race registers its start pop-up; with no window to show it is not due.
    race->ClearOldData();
    // Registered and ready are separate states. The entry exists from here on, but the check below
    // leaves it out of the ready list until its window has been made.
    ASSERT_TRUE(MapPopManager::IsRegistered("UIStageRaceTip"));
    MapPopManager::CheckPopWindow();
    EXPECT_TRUE(MapPopManager::ReadyNames().empty());
    UIMergeRace* board = Board();
    UIMergeRaceTip* tip = Window<UIMergeRaceTip>("UIMergeRaceTip.template");
    ASSERT_NE(board, nullptr);
    ASSERT_NE(tip, nullptr);
    // Readiness is worked out when this runs, so it is called again after the windows exist.
    MapPopManager::CheckPopWindow();
    EXPECT_EQ(MapPopManager::ReadyNames(), (std::vector<std::string>{"UIStageRaceTip"}));
    MapPopManager::PopWindow();
    Run(1.0f);
    EXPECT_TRUE(tip->Activite());
    // Closes the start pop-up so that the board's reward pop-up can be shown on its own
    // afterwards.
    UIWindowManager::ClosePop();
    Run(1.0f);
    // Third at the end stage: the next map entry's detection makes the board's reward pop-up due.
    Place({25, 25, 15, 25, 20});
    // Empties the queue, so the name found ready below can come only from the detection that
    // follows.
    MapPopManager::Reset();
    race->DetectActive();
    // DetectActive is enough here with no separate check, because the board already exists and the
    // player's third place is unclaimed.
    EXPECT_EQ(MapPopManager::ReadyNames(), (std::vector<std::string>{"UIStageRace"}));
    MapPopManager::PopWindow();
    Run(1.0f);
    EXPECT_TRUE(board->Activite());
    EXPECT_TRUE(board->Shown("ButtonClaim"));
    MapPopManager::Reset();
    PopQueueLink::Install(saved);
}

TEST_F(MergeRaceWindowsTest, TheMapMakesTheWindowsFromTheirBundleAndTheHudButtonOpensTheBoard) {
    // Makes the board from the registered bundle instead of a source file, and the checks below
    // show that the tip and help windows are loaded along with it.
    UIMergeRace* board = UIMergeRace::Prepare();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(UIWindowManager::HasLoad<UIMergeRaceTip>());
    EXPECT_TRUE(UIWindowManager::HasLoad<UIMergeRaceHelp>());
    ASSERT_TRUE(UIWindows::HasOpener(UIMergeRace::kClassName));
    // Opens by class name, which works only once an opener is registered under it, hence the fatal
    // check before.
    UIWindows::Pop(UIMergeRace::kClassName);
    Run(1.0f);
    EXPECT_TRUE(board->Activite());
    // The help button opens the help page over the board; its mask closes it.
    Find<engine::Button>(board->transform(), "ButtonHelp")->Press();
    Run(1.0f);
    // The window is looked up by its class name, which is what makes the downcast valid. A null
    // result stays null through the cast and is caught next.
    auto* help = static_cast<UIMergeRaceHelp*>(UIWindowManager::Instance()->TryGetWindow(UIMergeRaceHelp::kClassName));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->Activite());
    Find<engine::Button>(help->transform(), "ButtonMask")->Press();
    Run(1.0f);
    EXPECT_FALSE(help->Activite());
    // Closing the help page must leave the board beneath it open.
    EXPECT_TRUE(board->Activite());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MergeRaceWindowsTest, TheStartPopUpShowsTheRaceAndOpensTheBoard) {
    // The board is built as well, though only the tip is popped, because the play button needs a
    // board to open.
    UIMergeRace* board = Board();
    UIMergeRaceTip* tip = Window<UIMergeRaceTip>("UIMergeRaceTip.template");
    ASSERT_NE(board, nullptr);
    ASSERT_NE(tip, nullptr);
    UIWindowManager::Pop<UIMergeRaceTip>();
    Run(1.0f);
    // The 10 is the number of stages in the race, taken from the setting.
    EXPECT_EQ(TextOf(tip, "TextTip"), StringHelper::Format(LocalizationManager::GetLocalizationStr("UI_MergeRace_Tip"), "10"));
    EXPECT_EQ(TextOf(tip, "TextPlay"), LocalizationManager::GetLocalizationStr("UI_Btn_Play"));
    // Monday 15:00 of a four-day window: 3 days 9 hours left, shown in days.
    EXPECT_EQ(TextOf(tip, "TimeText"), "3" + LocalizationManager::GetLocalizationStr("Text_Day"));
    // Pressed through the button itself, so the wiring from the template to the window is covered
    // too.
    Find<engine::Button>(tip->transform(), "ButtonPlay")->Press();
    Run(1.0f);
    EXPECT_TRUE(board->Activite());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
