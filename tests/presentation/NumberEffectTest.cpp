/*
 * Checks a number that counts up or down on a text label. DONumber takes the shown text as the
 * start value and files a count; each OnUpdate after an engine step moves it on, until the target
 * is written and a callback, if given, runs. The running counts are shared static state, so the
 * fixture resets them before and after each test.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "presentation/windows/GameExtensions.h"
#include "presentation/windows/NumberEffect.h"
#include "tests/presentation/PresentationTestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class NumberEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        NumberEffect::ResetForTests();
        label = engine::GameObject::Create("Coins")->AddComponent<engine::Text>();
    }
    void TearDown() override {
        // Counts are cleared before the engine removes the labels they write to.
        NumberEffect::ResetForTests();
        engine::Engine::Reset();
    }
    // One frame and the count's tick; the texts shown after each are kept.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(kFrame);
            NumberEffect::OnUpdate();
            shown.push_back(label->text);
        }
    }
    engine::Text* label = nullptr;
    std::vector<std::string> shown;
};

TEST_F(NumberEffectTest, CountsUpInIntegersAndEndsOnTheFloatText) {
    label->text = "40";
    int done = 0;
    GameExtensions::DONumber(label, 100.0f, 1.0f, [&] { ++done; });
    // Half of the second has passed: 40 + (100 - 40) / 2 = 70.
    Frames(30);
    EXPECT_EQ(label->text, "70");
    int last = 40;
    for (const auto& s : shown) {
        const int v = std::stoi(s);
        EXPECT_GE(v, last);
        last = v;
    }
    Frames(40);
    EXPECT_EQ(label->text, "100");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(NumberEffect::RunningCount(), 0u);

    // A fractional target ends on its general float text; counting down works the same way.
    GameExtensions::DONumber(label, 12.5f, 0.2f);
    Frames(30);
    EXPECT_EQ(label->text, "12.5");
}

TEST_F(NumberEffectTest, ZeroDurationSetsTheTextAtOnceWithoutCallback) {
    int done = 0;
    NumberEffect::DONumber(label, 7.25f, 0.0f, [&] { ++done; });
    EXPECT_EQ(label->text, "7.25");
    Frames(5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(NumberEffect::RunningCount(), 0u);
}

TEST_F(NumberEffectTest, RestartContinuesFromTheShownValueAndUnparsableTextCountsFromZero) {
    label->text = "coins";
    int first = 0, second = 0;
    NumberEffect::DONumber(label, 100.0f, 1.0f, [&] { ++first; });
    Frames(1);
    // After one of 60 frames the value is 100 / 60 = 1.67, cut to 1 for display.
    EXPECT_EQ(label->text, "1");  // from 0
    Frames(29);
    // The label shows 50 here. The new count replaces the old one, whose callback never runs, and
    // goes from 50 to 0 in 30 frames, so one frame later it is near 48.
    NumberEffect::DONumber(label, 0.0f, 0.5f, [&] { ++second; });
    EXPECT_EQ(NumberEffect::RunningCount(), 1u);
    Frames(1);
    EXPECT_LT(std::stoi(label->text), 50);
    EXPECT_GT(std::stoi(label->text), 40);
    Frames(60);
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(NumberEffectTest, CallbacksThatRestartOrThrowAndVanishedControls) {
    presentation_test::CapturedLog log;
    int rounds = 0;
    // The lambda needs a name to pass itself on, hence the std::function; its second run finds
    // rounds at 2 and starts nothing more.
    std::function<void()> again = [&] {
        if (++rounds < 2) NumberEffect::DONumber(label, 10.0f, 0.1f, again);
    };
    label->text = "0";
    NumberEffect::DONumber(label, 5.0f, 0.1f, again);
    auto* other = engine::GameObject::Create("Money")->AddComponent<engine::Text>();
    NumberEffect::DONumber(other, 3.0f, 0.1f, [] { throw std::runtime_error("bad callback"); });
    Frames(30);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(label->text, "10");
    EXPECT_EQ(other->text, "3");
    EXPECT_EQ(log.Count("bad callback"), 1);
    EXPECT_EQ(NumberEffect::RunningCount(), 0u);

    NumberEffect::DONumber(other, 50.0f, 1.0f);
    // The label vanishes in mid-count; the next tick must drop the count instead of writing to it.
    engine::Object::DestroyImmediate(other->gameObject());
    Frames(1);
    EXPECT_EQ(NumberEffect::RunningCount(), 0u);
    NumberEffect::DONumber(nullptr, 1.0f, 1.0f);
    EXPECT_EQ(NumberEffect::RunningCount(), 0u);
}

}  // namespace
