// The obstacle plays of the animation tables, played by the animation player as the game sets it
// up: each lasts its authored length and moves its object the way the view or rule that plays it
// expects (a pulse that ends at the scale it started from, a carrier that flies from one cell to
// the other).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/game/support/SourceTables.h"
#include "engine/core/GameObject.h"
#include "tests/presentation/AgilePlayerSupport.h"

namespace {

using engine::Vector3;

class ObstaclePlayDataTest : public presentation_test::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        test_tables::LoadSourceAnimationTables();
        ASSERT_TRUE(InitPlayer());
    }
    // Steps frames until `seconds` of game time have passed since `start`.
    void RunTo(float start, float seconds) {
        while (Timer::s_currentTime < start + seconds) Frame();
    }
};

enum class Motion { Pulse, Flight };

struct PlayCase {
    const char* agile;
    float seconds;
    Motion motion;
    float scale;  // the scale of the object it plays on (layer views are 100, their children 1)
};

const PlayCase kPlays[] = {
    {"IceBox_2", 0.3f, Motion::Pulse, 100.0f},      {"IceBox_3", 0.3f, Motion::Pulse, 100.0f},
    {"IceBox_4", 0.3f, Motion::Pulse, 100.0f},      {"IceBox_5", 0.3f, Motion::Pulse, 100.0f},
    {"IceBox_Grow", 0.3f, Motion::Pulse, 100.0f},
    {"NeonBoxChangeColor", 0.35f, Motion::Pulse, 100.0f}, {"Susliks_Open", 0.4f, Motion::Pulse, 1.0f},
    {"Susliks_Close", 0.3f, Motion::Pulse, 1.0f},   {"RainbowGenSpecial", 0.3f, Motion::Pulse, 1.0f},
    {"ChessMove", 0.3f, Motion::Flight, 1.0f},      {"ChessMove_Block", 0.3f, Motion::Flight, 1.0f},
};

TEST_F(ObstaclePlayDataTest, EachPlayLastsItsLengthAndMovesItsObjectAsItsViewExpects) {
    for (const PlayCase& c : kPlays) {
        SCOPED_TRACE(c.agile);
        EXPECT_NEAR(AgileManager::Length(c.agile), c.seconds, 1e-4f);
        bool done = false;
        const float start = Timer::s_currentTime;
        const Vector3 from(3.3f, 1.0f, 0.0f);
        const Vector3 to(2.2f, 1.0f, 0.0f);
        if (c.motion == Motion::Flight) {
            AgileManager::Mode1Agile& flight = AgileManager::Mode1(c.agile);
            flight.SetFrom(from).SetTo(to).OnAllComplete([&done] { done = true; });
            flight.Play();
            RunTo(start, 0.5f * c.seconds);
            ASSERT_NE(flight.GetTrans(), nullptr);
            const float x = flight.GetTrans()->position().x;
            EXPECT_LT(x, from.x - 0.1f) << "on its way";
            EXPECT_GT(x, to.x + 0.1f);
            RunTo(start, c.seconds - 0.03f);
            EXPECT_FALSE(done) << "still in the air";
            EXPECT_NEAR(flight.GetTrans()->position().x, to.x, 0.15f) << "nearly there";
            RunTo(start, c.seconds + 0.05f);
            EXPECT_TRUE(done);
            continue;
        }
        engine::GameObject* obj = engine::GameObject::Create(std::string("Target_") + c.agile);
        obj->transform()->localScale = Vector3(c.scale, c.scale, 1.0f);
        obj->transform()->localPosition = from;
        AgileManager::Mode2Agile& play = AgileManager::Mode2(c.agile, obj);
        play.OnAllComplete([&done] { done = true; });
        play.Play();
        {
            // A punch swings to and fro, so its widest swing is looked for over the first half.
            float swing = 0.0f;
            while (Timer::s_currentTime < start + 0.5f * c.seconds) {
                Frame();
                swing = std::max(swing, std::abs(obj->transform()->localScale.x - c.scale));
            }
            EXPECT_GT(swing, 0.05f * c.scale) << "it pulses";
            EXPECT_NEAR(obj->transform()->localPosition.x, from.x, 1e-4f) << "in place";
        }
        RunTo(start, c.seconds - 0.03f);
        EXPECT_FALSE(done) << "still playing";
        EXPECT_TRUE(AgileManager::IsPlaying()) << "the level waits for it";
        RunTo(start, c.seconds + 0.05f);
        EXPECT_TRUE(done);
        EXPECT_FALSE(AgileManager::IsPlaying());
        EXPECT_NEAR(obj->transform()->localScale.x, c.scale, 1e-3f * c.scale) << "ends at its own scale";
        EXPECT_NEAR(obj->transform()->localPosition.x, from.x, 1e-3f) << "ends where it started";
    }
}

}  // namespace
