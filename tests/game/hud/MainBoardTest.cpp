// The main board: the counters' sounds, the visibility rules of its event and offer buttons,
// the beginner gift's locks and the name test before the player card.

#include <string>
#include <vector>

#include "economy/offers/BeginnerAdsGiftManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/tools/scene/AppExtensions.h"
#include "hud/frame/RemindDotManager.h"
#include "player/LocalUser.h"
#include "presentation/effects/GameAudioManager.h"
#include "presentation/windows/NumberEffect.h"
#include "tests/game/support/RewardWindowTestSupport.h"

namespace {

// Records each sound with the game time it was asked for.
class RecordingAudio : public GameAudioManager::IAudioController {
public:
    // One entry for each call, not for each sound heard: a repeated sound is a single entry with
    // its count and interval, a plain one has a count of 1 and an interval of 0.
    struct Play {
        std::string id;
        float at;
        int times;
        float interval;
    };
    std::vector<Play> plays;
    void PlaySound(const std::string& id) override { plays.push_back({id, Timer::GetGameTimeSinceStartUp(), 1, 0.0f}); }
    void PlayMultipleSound(const std::string& id, int times, float interval, float) override {
        plays.push_back({id, Timer::GetGameTimeSinceStartUp(), times, interval});
    }
    // Adds up the repeat counts, so ten separate calls and one call for ten repeats both give 10.
    int Count(const std::string& id) const {
        int n = 0;
        for (const Play& p : plays) n += p.id == id ? p.times : 0;
        return n;
    }
    // Music, pausing and stopping leave no trace, so the record holds started sounds and nothing
    // else.
    void PlayMusic(const std::string&) override {}
    void OpenMusic() override {}
    void CloseMusic() override {}
    void Pause(float) override {}
    void StopMusic(float) override {}
    void StopSound(const std::string&, float) override {}
    void UnPause(float) override {}
    void AutoPlayMusic() override {}
    void OpenSound() override {}
    void CloseSound() override {}
    void Update() override {}
};

class MainBoardTest : public rewardtest::MapInterfaceTest {
protected:
    void SetUp() override {
        MapInterfaceTest::SetUp();
        log = std::make_unique<economytest::Lines>();
        // The recorder is installed before the HUD is created, so no sound of the HUD can reach
        // another controller.
        audio = std::make_shared<RecordingAudio>();
        GameAudioManager::Init(audio);
        HudManager::Create();
        HudManager::Show(nullptr);
        // Waits until the HUD is unlocked and lets a few more frames pass. The record is then
        // emptied, so sounds from the opening do not count in a test.
        MapUntil([] { return !HudManager::IsLocked(); }, 2.0f);
        MapFrames(0.2f);
        audio->plays.clear();
    }
    void TearDown() override {
        GameAudioManager::Init(nullptr);
        log.reset();
        MapInterfaceTest::TearDown();
    }
    // Map frames with the counters' number tweens, which the application ticks.
    void Frames(float seconds) {
        // Adding 0.5 rounds to the nearest frame count. A quotient of 34.999 would otherwise be
        // cut to 34 and leave the tween one frame short.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            MapFrame();
            NumberEffect::OnUpdate();
        }
    }
    // Needs a screen, which SetUp has shown by then; unlike the name, the screen is not checked
    // for null.
    static engine::Transform* Find(const char* name) { return AppExtensions::FindTransform(HudManager::Screen()->transform(), name); }
    static bool Shown(const char* name) {
        engine::Transform* t = Find(name);
        return t && t->gameObject()->activeSelf();
    }
    std::shared_ptr<RecordingAudio> audio;
    std::unique_ptr<economytest::Lines> log;
};

// Diamonds sound once for every 5, at most 10 times: 47 gives 9, while 200 would give 40 and is
// held at 10. Coins sound once for every 10, at most 20 times: 215 would give 21 and is held at
// 20. Amounts below one step are silent.
TEST_F(MainBoardTest, DiamondAndCoinSoundsFollowTheAmount) {
    struct Case {
        const char* message;
        int amount;
        const char* sound;
        int plays;
    };
    const Case cases[] = {{MessageName::ON_MONEY_ADD, 3, "sound_diamond", 0},  {MessageName::ON_MONEY_ADD, 5, "sound_diamond", 1},
                          {MessageName::ON_MONEY_ADD, 47, "sound_diamond", 9}, {MessageName::ON_MONEY_ADD, 200, "sound_diamond", 10},
                          {MessageName::ON_MONEY_USE, 40, "sound_diamond", 8}, {MessageName::ON_COIN_ADD, 215, "sound_coin", 20},
                          {MessageName::ON_COIN_ADD, 9, "sound_coin", 0},      {MessageName::ON_COIN_ADD, 100, "sound_coin", 10}};
    for (const Case& c : cases) {
        audio->plays.clear();
        const float sent = Timer::GetGameTimeSinceStartUp();
        MessageCenter::SendMessage(c.message, {std::any(c.amount)});
        // Half a second covers the longest run of diamonds: ten sounds with nine gaps of 0.03 s
        // take 0.27 s.
        MapFrames(0.5f);
        EXPECT_EQ(audio->Count(c.sound), c.plays) << c.message << " " << c.amount;
        if (std::string(c.sound) == "sound_diamond" && c.plays > 1) {
            // The first at once, then 0.03 s apart.
            EXPECT_FLOAT_EQ(audio->plays.front().at, sent);
            const float gap = audio->plays.back().at - audio->plays.front().at;
            // Each diamond sound is a call of its own and can only fall on a frame, so the span is
            // compared with a tolerance.
            EXPECT_NEAR(gap, 0.03f * static_cast<float>(c.plays - 1), 0.02f);
        }
        // Coins make one call with a repeat count, so the spacing is read from that entry's
        // interval and not from the times of several entries.
        if (std::string(c.sound) == "sound_coin" && c.plays > 0) {
            EXPECT_FLOAT_EQ(audio->plays.front().interval, 0.03f);
        }
    }
}

TEST_F(MainBoardTest, TheMoneyTextTweensToTheBalanceAndABadMessageReadsZero) {
    LocalUser* user = LocalUser::Current();
    user->AddMoney(100, "test");
    // The balance is read back and not taken as 100, since the user may have had money before.
    const int balance = static_cast<int>(user->Money);
    MessageCenter::SendMessage(MessageName::ON_MONEY_ADD, {std::any(0)});
    // The frames must outlast the number tween, or the text would still be on its way to the
    // balance.
    Frames(0.7f);
    EXPECT_EQ(HudManager::m_moneyText->text, std::to_string(balance));
    // A use of 40: the target is capped at the balance, so the text goes down.
    ASSERT_TRUE(user->UseMoney(40, "test"));
    MessageCenter::SendMessage(MessageName::ON_MONEY_USE, {std::any(40)});
    Frames(0.7f);
    EXPECT_EQ(HudManager::m_moneyText->text, std::to_string(balance - 40));
    EXPECT_EQ(HudManager::currentShowMoney, balance - 40);
    // One message carries a string and the other no value at all. Both are read as 0 and logged,
    // hence the count of 2, and the money text must not move.
    MessageCenter::SendMessage(MessageName::ON_MONEY_ADD, {std::any(std::string("lots"))});
    MessageCenter::SendMessage(MessageName::ON_COIN_ADD, {});
    EXPECT_EQ(log->Count("not an integer; read as 0"), 2);
    Frames(0.7f);
    EXPECT_EQ(HudManager::m_moneyText->text, std::to_string(balance - 40));
}

TEST_F(MainBoardTest, EventButtonsShowByTheirFlags) {
    SevenDayRewardManager seven;
    BattlePassManager pass;
    RemindDotManager dots;
    // The first refresh, with no flag set, gives the starting state against which the later ones
    // are compared.
    HudManager::RefreshData();
    EXPECT_FALSE(Shown("SevenDayBt"));
    EXPECT_FALSE(Shown("BattlePassBt"));
    seven.m_isActive = true;
    BattlePassManager::m_isActive = true;
    // The level doubles as the number on the dot: 3 is shown as "3", and 0 hides the dot.
    pass.CurrentData.level = 3;
    HudManager::RefreshData();
    EXPECT_TRUE(Shown("SevenDayBt"));
    EXPECT_TRUE(Shown("BattlePassBt"));
    EXPECT_TRUE(Shown("BattlePassDot"));
    EXPECT_EQ(Find("BattlePassCount")->gameObject()->GetComponent<engine::Text>()->text, "3");
    pass.CurrentData.level = 0;
    HudManager::RefreshData();
    EXPECT_FALSE(Shown("BattlePassDot")) << "nothing to collect";
    // The flag is only looked at when the data is refreshed, so each change here is followed by
    // another RefreshData.
    BattlePassManager::m_isActive = false;
    HudManager::RefreshData();
    EXPECT_FALSE(Shown("BattlePassBt"));
    // No race runs: the optional race button stays hidden and its timer is skipped.
    EXPECT_FALSE(Shown("MergeRaceBtn"));
    // The start button shows while no league runs.
    EXPECT_TRUE(Shown("ButtonStart"));
    EXPECT_FALSE(Shown("ButtonLeague"));
}

TEST_F(MainBoardTest, TheBeginnerGiftShowsTheLocksOfTheStepsNotTakenYet) {
    BeginnerAdsGiftManager gift;
    gift.m_isActive = true;
    for (int progress : {0, 1, 3}) {
        BeginnerAdsGiftManager::CurProgress(progress);
        HudManager::RefreshBeginnerAdsGiftBtn();
        ASSERT_TRUE(Shown(HudManager::kBeginnerAdsGiftButton));
        for (int i = 1; i <= 3; ++i) {
            const std::string lock = "Lock" + std::to_string(i);
            // Lock i belongs to step i - 1 and stays until the progress has passed that step.
            // Progress 1 opens Lock1 and leaves Lock2 and Lock3; progress 3 opens all of them.
            EXPECT_EQ(Shown(lock.c_str()), i - 1 >= progress) << "progress " << progress << " " << lock;
        }
    }
}

TEST_F(MainBoardTest, ThePlayerCardAsksForANameFirstWhileTheNameIsTheDefault) {
    struct Case {
        const char* name;
        int changed;
        bool needs;
    };
    // An empty or blank name always needs replacing, even when the changed flag is 1. A default
    // name such as "User42" needs it only while the flag is 0, and a name of one's own never does.
    const Case cases[] = {{"", 0, true}, {"   ", 1, true}, {"User42", 0, true}, {"User42", 1, false}, {"Mara", 0, false}};
    for (const Case& c : cases) {
        LocalUser::Current()->NickName = c.name;
        DB::SetInt("UserNameChanged", c.changed);
        EXPECT_EQ(HudManager::NeedsName(), c.needs) << "\"" << c.name << "\" " << c.changed;
    }
}

}  // namespace
