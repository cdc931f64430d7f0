// The animation player and its builder: bands, delays, durations, time actions, chain errors,
// pooling, stops and the plays that cannot start.

#include <gtest/gtest.h>

#include <stdexcept>

#include "AgilePlayerSupport.h"
#include "presentation/effects/GameAudioManager.h"

namespace presentation_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Order = AgileManager::AgileOrder;

// Adds no set-up, so the player has no panel unless a test calls InitPlayer. Without one, plays
// are timed on the game clock alone.
class AgilePlayerTest : public PlayerFixture {};

TEST_F(AgilePlayerTest, BandsHandOutOrdersAndWrap) {
    ASSERT_TRUE(InitPlayer());
    struct Case {
        float t;
        int expected;
    };
    // A band counts up within a burst and starts again at its base after a pause: 0.5 s after the
    // first request gives 1001, while the 1.5 s up to 7.0 gives 1000 again.
    for (const Case c : {Case{5.0f, 1000}, Case{5.5f, 1001}, Case{7.0f, 1000}}) {
        Timer::s_currentTime = c.t;
        EXPECT_EQ(AgileManager::GetDefaultAgileOrder(Order::Middle), c.expected) << "t = " << c.t;
    }
    Timer::s_currentTime = 20.0f;
    // Steps of 0.0001 s keep all requests in one burst. The loop receives 0 to 1000, which is 1001
    // values, and the next request wraps to 1, so the base itself is handed out only at the start
    // of a burst.
    for (int i = 0; i <= 1000; ++i) {
        Timer::s_currentTime += 0.0001f;
        ASSERT_EQ(AgileManager::GetDefaultAgileOrder(Order::Low), i);
    }
    Timer::s_currentTime += 0.0001f;
    EXPECT_EQ(AgileManager::GetDefaultAgileOrder(Order::Low), 1) << "wraps to base + 1";

    CapturedLog log;
    Timer::s_currentTime += 0.1f;
    // Max lies above the other bands, in 2001 to 3000, and its use is reported in the log.
    const int top = AgileManager::GetDefaultAgileOrder(Order::Max);
    EXPECT_GT(top, 2000);
    EXPECT_LE(top, 3000);
    EXPECT_EQ(log.Count("band Top is used"), 1);
}

TEST_F(AgilePlayerTest, Angle360) {
    struct Case {
        Vector3 from;
        float expected;
    };
    // The result tells where the first point lies around the second: 0 straight below, then
    // counter-clockwise 90 to the right, 180 above and 270 to the left. Two equal points have no
    // direction and give 90.
    for (const Case c : {Case{{1, 0, 0}, 90}, Case{{0, 1, 0}, 180}, Case{{0, -1, 0}, 0}, Case{{-1, 0, 0}, 270},
                         Case{{0, 0, 0}, 90}}) {
        EXPECT_NEAR(AgileManager::angle_360(c.from, Vector3::zero()), c.expected, 1e-3f)
            << c.from.x << "," << c.from.y;
    }
}

TEST_F(AgilePlayerTest, ADelayCountsFromThePreparation) {
    GameObject* target = GameObject::Create("Target");
    Timer::s_currentTime = 10.0f;
    // Negative means not started yet; the clock in this test is never below 10.
    float startedAt = -1.0f;
    auto& play = AgileManager::Mode2("Fly", target);
    play.Delay(0.5f).OnStart([&] { startedAt = Timer::s_currentTime; });
    // The delay is set at 10.0 and Play is called at 10.3. The start must come at 10.5 and not at
    // 10.8, so the wait inside the player is the 0.2 s that remain.
    Timer::s_currentTime = 10.3f;
    play.Play();
    EXPECT_EQ(AgileManager::WaitingCount(), 1u);
    while (Timer::s_currentTime < 10.5f) {
        Frame();
        // The start needs a time strictly past 10.5; a frame that lands exactly on it does not
        // start the play yet.
        if (Timer::s_currentTime <= 10.5f) {
            EXPECT_LT(startedAt, 0.0f);
        }
    }
    // If the loop ended exactly on 10.5, one more frame is needed to pass it.
    if (startedAt < 0.0f) Frame();
    EXPECT_GT(startedAt, 10.5f);
    EXPECT_LT(startedAt, 10.5f + 2 * kFrame);

    // Delay(0) plays inside Play.
    bool atOnce = false;
    AgileManager::Mode2("Fly", target).Delay(0.0f).OnStart([&] { atOnce = true; }).Play();
    EXPECT_TRUE(atOnce);
}

TEST_F(AgilePlayerTest, DurationAndTimeActions) {
    GameObject* target = GameObject::Create("Target");
    auto& play = AgileManager::Mode2("Long", target);
    play.Delay(0.2f).SetTimeScale(2.0f);
    // 0.2 + (1.0 + 0.5) x 2 = 3.2: the time scale stretches the animation but not the delay.
    EXPECT_NEAR(play.GetDuration(), 3.2f, 1e-5f);
    float during = 0.0f;
    play.OnStart([&] { during = play.GetDuration(); });
    play.Play();
    Frames(0.3f);
    EXPECT_NEAR(during, 3.0f, 1e-5f) << "the delay is 0 once waited out";

    // An action at the play's length runs; one past it refuses the play.
    CapturedLog log;
    int ran = 0, done = 0;
    Timer::s_currentTime = 100.0f;
    auto& ok = AgileManager::Mode2("Long", target);
    // The action's time is stretched along with the animation: 1.5 s becomes 3 s, exactly the
    // play's length, which is still accepted.
    ok.SetTimeScale(2.0f).TimeAction(1.5f, [&](GameObject* o) {
        EXPECT_EQ(o, target);
        ++ran;
    });
    ok.Play();
    EXPECT_EQ(AgileManager::TimeActionCount(), 1u);
    Frames(2.9f);
    EXPECT_EQ(ran, 0) << "0.5 s at time scale 2 waits 1 s; 1.5 s waits 3 s";
    Frames(0.2f);
    EXPECT_EQ(ran, 1);

    GameObject* other = GameObject::Create("Other");
    // Counted before the builder is taken, so equality after Play means that the same number came
    // back.
    const std::size_t idle = AgileManager::PoolSize(AgileManager::AgileMode::Mode2);
    auto& bad = AgileManager::Mode2("Long", other);
    // The first action alone would be valid, but one action past the end refuses the whole play,
    // and the valid one is dropped with it.
    bad.TimeAction(1.0f, [&](GameObject*) { ++ran; }).TimeAction(3.5f, [&](GameObject*) { ++ran; });
    // The scale is set after the actions and still enters the reported length (1.5 x 2 = 3 s), so
    // the times are checked in Play and not in TimeAction.
    bad.SetTimeScale(2.0f).OnAllComplete([&] { ++done; }).Play();
    EXPECT_EQ(log.Count("TimeAction设置错误,总播放时长:3s, 设置时长:3.5s"), 1);
    EXPECT_EQ(done, 1) << "a refused play completes at once";
    EXPECT_EQ(AgileManager::TimeActionCount(), 0u) << "nothing of it stays scheduled";
    EXPECT_EQ(AgileManager::PoolSize(AgileManager::AgileMode::Mode2), idle) << "and its builder is idle again";
    // Runs past the 2 s at which the valid action would have come due, to show that it was not
    // left behind.
    Frames(4.0f);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(done, 1);
}

TEST_F(AgilePlayerTest, ChainErrorsRaiseTheirTexts) {
    GameObject* target = GameObject::Create("Target");
    struct Case {
        const char* what;
        // Wrapped in a function so that the chain is built, and raises, inside the try block
        // below.
        std::function<void()> chain;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"second FromTo", [&] { AgileManager::Mode2("Fly", target).MoveFromTo({}, {}).MoveFromTo({}, {}); },
         "FromTo只能调用一次！"},
        {"ThenTo first", [&] { AgileManager::Mode2("Fly", target).ThenMoveTo({}); }, "调用FromTo后才能调用ThenTo"},
        {"SetTriggers first", [&] { AgileManager::Mode2("Fly", target).SetTriggers("Fly", target); },
         "调用SetTriggers前必须先调用OpenStartTrigger() 或 OpenEndTrigger()"},
        {"two end groups", [&] { AgileManager::Mode2("Fly", target).OpenEndTrigger().OpenEndTrigger(); },
         "请检查逻辑代码,不要连续调用2次 OpenEndTrigger() ,请至少调用一次SetTriggers 后再调用OpenEndTrigger()"},
        {"two start groups", [&] { AgileManager::Mode2("Fly", target).OpenStartTrigger().OpenStartTrigger(); },
         "请检查逻辑代码,不要连续调用2次OpenStartTrigger,请至少调用一次SetTriggers后再调用OpenStartTrigger"},
        {"GoOn without HangOn", [&] { AgileManager::Mode2("Fly", target).GoOn("Fly"); }, "调用过HangOn后才能调用GoOn!"},
        {"Image after Object", [&] { AgileManager::Mode1("Fly").Object(target).Image("x"); },
         "调用错误!Object和Image为互斥方法!"},
        {"Object after Image", [&] { AgileManager::Mode1("Fly").Image("x").Object(target); },
         "调用错误!Object和Image为互斥方法!"},
        {"scaled Image after Object", [&] { AgileManager::Mode1("Fly").Object().Image("x", Vector2(1, 1)); },
         "调用错误!当Atlas为Object时 不能调用Image"},
        {"second Mode1 FromTo", [&] { AgileManager::Mode1("Fly").MoveFromTo({}, {}).MoveFromTo({}, {}); },
         "MoveFromTo只能调用一次！"},
        {"Mode1 ThenTo first", [&] { AgileManager::Mode1("Fly").ThenMoveTo({}); }, "调用MoveFromTo后才能调用ThenMoveTo"},
        {"Mode1 ThenToByScreen first", [&] { AgileManager::Mode1("Fly").ThenMoveToByScreen({}); },
         "调用FromTo后才能调用ThenTo"},
        {"ChangeTarget outside OnStart", [&] { AgileManager::Mode2("Fly", target).ChangeTarget(target); },
         "ChangeTarget只能在OnStart的 回调 中调用!"},
        {"group base Play", [&] {
             // Bare implements BackToPool and inherits Play, so the call below reaches the base
             // version, which must raise.
             struct Bare : AgileManager::ModeGroup {
                 void BackToPool() override {}
             } bare;
             bare.Play();
         },
         "不要调用基类的Play方法!"},
    };
    for (const Case& c : cases) {
        // The texts are compared whole, so changing a message means changing it here too.
        // ADD_FAILURE does not end the test; the remaining cases still run after one that raised
        // nothing.
        try {
            c.chain();
            ADD_FAILURE() << c.what << " did not raise";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    // Two end groups with a trigger each are fine.
    EXPECT_NO_THROW(AgileManager::Mode2("Fly", target).OpenEndTrigger().SetTriggers("Fly", target).OpenEndTrigger().SetTriggers("Fly", target));
}

TEST_F(AgilePlayerTest, PlaysThatCannotStartCompleteOnce) {
    ASSERT_TRUE(InitPlayer());
    CapturedLog log;
    int done = 0;
    // An unknown animation name, a missing target and, further down, an empty composite each log a
    // line and complete inside Play, so code waiting for the completion is not left hanging.
    AgileManager::Mode2("Nope", GameObject::Create("T")).OnAllComplete([&] { ++done; }).Play();
    EXPECT_EQ(log.Count("AgileObject Nope not found"), 1);
    AgileManager::Mode2("Fly", nullptr).OnAllComplete([&] { ++done; }).Play();
    EXPECT_EQ(log.Count("Fly UIAgileObject not found!"), 1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(AgileManager::PoolSize(AgileManager::AgileMode::Mode2), 1u) << "the one builder went back twice";
    AgileManager::Mode4(AgileComplex{"empty", {}}).OnAllComplete([&] { ++done; }).Play();
    EXPECT_EQ(done, 3);
    EXPECT_EQ(log.Count("has no elements"), 1);
    // Frames after the refusals must not deliver a completion a second time.
    Frames(0.5f);
    EXPECT_EQ(done, 3);
}

TEST_F(AgilePlayerTest, AHeldBuilderPlaysOnlyThroughGoOnAndARefusedPlayReleasesIt) {
    ASSERT_TRUE(InitPlayer());
    GameObject* target = GameObject::Create("Target");
    AgileManager::Mode2Agile* held = nullptr;
    int firstDone = 0;
    auto& first = AgileManager::Mode2("Short", target);
    first.OnAllComplete([&] {
        ++firstDone;
        held = &first;
        // Calling HangOn inside the completion callback is what keeps the builder from being
        // pooled when the callback returns.
        first.HangOn();
    });
    first.Play();
    Frames(0.3f);
    ASSERT_EQ(firstDone, 1);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->IsHangOn());
    EXPECT_EQ(AgileManager::PoolSize(AgileManager::AgileMode::Mode2), 0u) << "held out of its pool";

    // Continued: the next Agile plays on the same object, and the builder goes back after it.
    int secondDone = 0;
    held->GoOn("Pulse");
    // The new callback takes the place of the old one. Had the old one stayed, it would have
    // called HangOn again and the pool would be empty at the end.
    held->OnAllComplete([&] { ++secondDone; }).Play();
    EXPECT_EQ(held->AgileObject(), target->GetComponent<UIAgileObject>()) << "the held object";
    Frames(0.5f);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(AgileManager::PoolSize(AgileManager::AgileMode::Mode2), 1u);

    // Held again, then played without GoOn: refused with its line, completed at once, pooled.
    auto& again = AgileManager::Mode2("Short", target);
    // The callback holds the builder once more. It is replaced before the refused Play, so that
    // Play runs the new callback and nothing holds the builder after it.
    again.OnAllComplete([&] { again.HangOn(); }).Play();
    Frames(0.3f);
    ASSERT_TRUE(again.IsHangOn());
    CapturedLog log;
    int refusedDone = 0;
    again.OnAllComplete([&] { ++refusedDone; }).Play();
    EXPECT_EQ(log.Count("已经被挂起!必须通过GoOn方法驱动调用!"), 1);
    EXPECT_EQ(refusedDone, 1);
    EXPECT_FALSE(again.IsHangOn());
    EXPECT_EQ(AgileManager::PoolSize(AgileManager::AgileMode::Mode2), 1u) << "back in its pool";
}

TEST_F(AgilePlayerTest, AReusedBuilderCarriesNothingOfItsLastPlay) {
    GameObject* target = GameObject::Create("Target");
    int firstDone = 0, starts = 0;
    auto& first = AgileManager::Mode2("Short", target);
    // Sets a sound, a scale, a depth, both callbacks and a path, so that anything surviving the
    // return to the pool shows up in the second play.
    first.Sound("sound_button1").SetTimeScale(3.0f).Depth(7).OnStart([&] { ++starts; }).OnAllComplete([&] { ++firstDone; });
    first.MoveFromTo({1, 1, 0}, {2, 2, 0});
    first.Play();
    // "Short" at time scale 3 lasts 0.1 x 3 = 0.3 s, so the play is over and its builder pooled.
    Frames(0.5f);
    ASSERT_EQ(firstDone, 1);
    auto& second = AgileManager::Mode2("Short", target);
    // The checks below mean something only if this is the same builder; a new one would have its
    // defaults anyway.
    ASSERT_EQ(&second, &first) << "the pool gives the idle builder back";
    EXPECT_EQ(second.GetDelay(), 0.0f);
    EXPECT_EQ(second.TimeScale(), 1.0f);
    EXPECT_EQ(second.AgileDepth(), 1);
    EXPECT_TRUE(second.To().empty());
    EXPECT_FALSE(second.IsHangOn());
    // Clears the first play's sound, so anything recorded afterwards comes from the second.
    GameAudioManager::Reset();
    second.Play();
    Frames(0.5f);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(GameAudioManager::Played().empty());
}

TEST_F(AgilePlayerTest, StopAllDropsWaitingBuildersWithoutCallbacks) {
    GameObject* target = GameObject::Create("Target");
    int calls = 0;
    // One play still waits for its delay and the other runs with an action pending, so StopAll
    // meets both kinds of scheduled work.
    AgileManager::Mode2("Fly", target).Delay(0.3f).OnStart([&] { ++calls; }).OnAllComplete([&] { ++calls; }).Play();
    AgileManager::Mode2("Fly", target).TimeAction(0.5f, [&](GameObject*) { ++calls; }).Play();
    EXPECT_TRUE(AgileManager::IsPlaying());
    AgileManager::StopAll();
    EXPECT_EQ(AgileManager::WaitingCount(), 0u);
    EXPECT_EQ(AgileManager::TimeActionCount(), 0u);
    // Long enough for everything that was dropped: the action at 0.5 s and the delayed flight that
    // would have ended at 1.3 s.
    Frames(1.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(AgileManager::IsPlaying());
}

TEST_F(AgilePlayerTest, ThrowingCallbacksAreLoggedAndThePassGoesOn) {
    GameObject* target = GameObject::Create("Target");
    CapturedLog log;
    int later = 0;
    // The throwing action is scheduled ahead of the harmless one, so the second runs only if the
    // exception is caught per action and does not end the pass.
    AgileManager::Mode2("Short", target).TimeAction(0.0f, [](GameObject*) { throw std::runtime_error("boom"); }).Play();
    AgileManager::Mode2("Short", GameObject::Create("B")).TimeAction(0.0f, [&](GameObject*) { ++later; }).Play();
    // Here the exception comes from a start callback after a delay. The builder must still leave
    // the waiting list, or it would start and throw again on later frames.
    AgileManager::Mode2("Short", GameObject::Create("C")).Delay(0.05f).OnStart([] { throw std::runtime_error("bang"); }).Play();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(log.Count("boom"), 1) << "a throwing action runs once";
    EXPECT_EQ(log.Count("bang"), 1);
    EXPECT_EQ(AgileManager::WaitingCount(), 0u);
}

TEST_F(AgilePlayerTest, AModeTwoGroupSpacesItsMembersAndCompletesOnce) {
    std::vector<GameObject*> objs = {GameObject::Create("a"), GameObject::Create("b"), GameObject::Create("c")};
    std::vector<float> starts;
    std::vector<std::pair<int, bool>> completions;
    // Play may start the first member at once, so the reference time is taken before it.
    const float t0 = Timer::s_currentTime;
    AgileManager::Mode2s("Short", objs)
        .DelySapce(0.2f)
        .OnStart([&](const AgileManager::ModeGroup::GroupEventArgs&) { starts.push_back(Timer::s_currentTime - t0); })
        .OnComplete([&](const AgileManager::ModeGroup::GroupEventArgs& e) { completions.emplace_back(e.index, e.IsOmega); })
        .Play();
    Frames(1.0f);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 0.0f, 1e-4f);
    // A delayed start happens on a frame after its time, hence the tolerance of two frames.
    EXPECT_NEAR(starts[1], 0.2f, 2 * kFrame);
    EXPECT_NEAR(starts[2], 0.4f, 2 * kFrame);
    ASSERT_EQ(completions.size(), 1u);
    // Member 0 lands after 0.1 s, before member 1 has even started at 0.2 s. That completes the
    // group, yet the other two still start; only their completions are ignored.
    EXPECT_EQ(completions[0], std::make_pair(0, false));
    EXPECT_EQ(AgileManager::GroupPoolSize(true), 1u);
}

TEST_F(AgilePlayerTest, WithoutThePanelPlaysAreTimedOnTheClock) {
    // Board runs have no panel: a flight waits its delay and lasts its length.
    int started = 0, done = 0;
    AgileManager::Mode1("Fly").SetFrom({1, 2, 0}).SetTo({3, 4, 0}).Delay(0.2f).OnStart([&] { ++started; }).OnAllComplete([&] {
        ++done;
    }).Play();
    ASSERT_EQ(AgileManager::Plays().size(), 1u) << "recorded when Play is called";
    // No frame has run since Play, so the current time is still that of the call. The entry holds
    // the planned start, delay included, while its duration covers the flight alone.
    EXPECT_NEAR(AgileManager::Plays()[0].startTime, Timer::s_currentTime + 0.2f, 1e-5f);
    Frames(0.3f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(AgileManager::Plays()[0].to.x, 3.0f);
    EXPECT_NEAR(AgileManager::Plays()[0].duration, 1.0f, 1e-5f);
    EXPECT_TRUE(AgileManager::IsPlaying());
    // 0.3 + 0.8 = 1.1 s, short of the end at 0.2 + 1.0 = 1.2 s; the next 0.3 s pass it.
    Frames(0.8f);
    EXPECT_EQ(done, 0);
    Frames(0.3f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(AgileManager::IsPlaying());
}

}  // namespace
}  // namespace presentation_test
