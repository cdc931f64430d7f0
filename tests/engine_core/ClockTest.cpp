// The wall clock's three modes: fixed (tests), running from a start point (tools and developer
// runs that start the game at a chosen time) and the system clock.

#include <chrono>

#include "CoreTestSupport.h"

using engine::Clock;
using engine::Engine;
using namespace std::chrono;

namespace coretest {
namespace {

class ClockTest : public CoreTest {
protected:
    void TearDown() override {
        Clock::UseSystem();
        CoreTest::TearDown();
    }
    static const Clock::TimePoint kStart;
};

const Clock::TimePoint ClockTest::kStart = sys_days(year{2026} / 12 / 20) + hours(13);

TEST_F(ClockTest, ARunningClockMovesWithEveryFrameAndWithAdvance) {
    Clock::SetRunning(kStart);
    EXPECT_TRUE(Clock::IsRunning());
    EXPECT_EQ(Clock::UtcNow(), kStart);
    // Sixty headless frames of 1/60 s make one second exactly: the parts of a nanosecond that a
    // float frame carries are kept rather than dropped frame by frame.
    for (int i = 0; i < 60 * 90; ++i) Engine::Step(1.0f / 60.0f);
    EXPECT_NEAR(duration<double>(Clock::UtcNow() - kStart).count(), 90.0, 1e-4);
    Clock::Advance(hours(24));
    EXPECT_NEAR(duration<double>(Clock::UtcNow() - kStart).count(), 90.0 + 86400.0, 1e-4);
    // The clock keeps running after Advance; a negative or empty frame never moves it back.
    const auto before = Clock::UtcNow();
    Engine::Step(-1.0f);
    Engine::Step(0.0f);
    EXPECT_EQ(Clock::UtcNow(), before);
    Engine::Step(0.5f);
    EXPECT_EQ(Clock::UtcNow() - before, milliseconds(500));
}

TEST_F(ClockTest, AFixedClockIgnoresFramesAndSetUtcStopsARunningOne) {
    Clock::SetUtc(kStart);
    EXPECT_FALSE(Clock::IsRunning());
    Engine::Step(1.0f);
    EXPECT_EQ(Clock::UtcNow(), kStart);

    Clock::SetRunning(kStart);
    Engine::Step(1.0f);
    EXPECT_EQ(Clock::UtcNow(), kStart + seconds(1));
    Clock::SetUtc(kStart);
    Engine::Step(1.0f);
    EXPECT_EQ(Clock::UtcNow(), kStart);

    // Back on the system clock, neither mode is left.
    Clock::SetRunning(kStart);
    Clock::UseSystem();
    EXPECT_FALSE(Clock::IsFixed());
    EXPECT_FALSE(Clock::IsRunning());
    EXPECT_GT(Clock::UtcNow(), kStart - hours(24 * 365 * 10));
}

}  // namespace
}  // namespace coretest
