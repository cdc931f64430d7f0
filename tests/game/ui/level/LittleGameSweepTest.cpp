// The result window's little game: the pointer is moved by its animation player playing the
// authored sweep at the little game's time scale, the zone level is read from where the pointer
// is each frame, and the multiply button stops the player with the pointer where it was.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tests/game/support/AdsTestSupport.h"
#include "tests/game/support/LevelWindowTestSupport.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "framework/settings/CloudFlag.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/UIAgileObject.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "ui/level/UIGameWin.h"
#include "tests/game/support/TableFlags.h"

namespace gametest {
namespace {

using SpeedFlags = test_flags::TableFlags;

class LittleGameSweepTest : public LevelWindowTest {
protected:
    void SetUp() override {
        LevelWindowTest::SetUp();
        MatchSettings::Load();
        auto flags = std::make_unique<SpeedFlags>();
        remote = flags.get();
        CloudFlag::Install(std::move(flags));
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        WrenfoldPlugin::ResetAds();
    }
    void TearDown() override {
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        CloudFlag::Reset();
        LevelWindowTest::TearDown();
    }
    // A won level in the little-game group with an ad ready: the window is up and the pointer
    // has just started (its player started on the last frame).
    UIGameWin* WinWithTheLittleGame(const ads_test::Offer& ads = {}) {
        ads_test::Start(ads);
        remote->values["GameWinABTest"] = "1";
        UIGameWin* w = MakeWindow<UIGameWin>();
        EXPECT_TRUE(Start(FullStage(1)));
        EXPECT_TRUE(Settle());
        ReachGoal();
        logic->CheckStageFinish();
        EXPECT_TRUE(RunWindowsUntil([&] { return w && w->PlayingGame(); }, 3000));
        return w;
    }
    // The pointer's anchored x that the authored sweep gives `dataTime` seconds into the play at
    // time scale 1.
    static float SweepX(float dataTime) {
        const Agile* agile = AgileDB::Instance() ? AgileDB::Instance()->GetAgile("UIGameWin_LittleGame") : nullptr;
        const TweenerData_Pos* r = agile && !agile->datas.empty() ? agile->datas.front().posData : nullptr;
        if (!r || r->duration <= 0.0f) return NAN;
        float fraction = dataTime / r->duration;
        if (r->type == Style::Loop) fraction -= std::floor(fraction);
        fraction = std::fmin(fraction, 1.0f);
        return r->from.x + (r->to.x - r->from.x) * r->curve.Evaluate(fraction);
    }

    SpeedFlags* remote = nullptr;
};

TEST_F(LittleGameSweepTest, ThePointerAndItsLevelFollowTheAuthoredSweepAtTheLittleGamesTimeScale) {
    // The authored sweep: from one end of the bar to the other and back, over and over.
    EXPECT_NEAR(SweepX(0.0f), -300.0f, 0.5f);
    EXPECT_NEAR(SweepX(0.4f), 0.0f, 0.5f);
    EXPECT_NEAR(SweepX(0.8f), 300.0f, 0.5f);
    EXPECT_NEAR(SweepX(2.0f), 0.0f, 0.5f) << "the sweep loops";

    for (const int speed : {100, 200}) {
        SCOPED_TRACE(speed);
        remote->values["GameWinSpeed"] = std::to_string(speed);
        UIGameWin* w = WinWithTheLittleGame();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->LoopAgile(), nullptr);
        EXPECT_EQ(w->LoopAgile()->agileName(), "UIGameWin_LittleGame");
        // A faster game shortens the animation: seconds on the clock per second of the data.
        const float scale = 100.0f / static_cast<float>(speed);
        const float perFrame = 750.0f * kDt / scale;
        int frames = 0;
        // Sample times of the data, each well inside a zone: level 2, 3, 1, 3, 2 and, past the
        // first loop, 3 again.
        for (const float t : {0.2f, 0.4f, 0.8f, 1.2f, 1.45f, 2.0f}) {
            SCOPED_TRACE(t);
            const int until = static_cast<int>(std::lround(t * scale / kDt));
            for (; frames < until; ++frames) WindowFrame();
            const float expected = SweepX(t);
            EXPECT_NEAR(w->PointerX(), expected, 1.5f * perFrame);
            EXPECT_EQ(w->CurLevel(), UIGameWin::ZoneLevel(expected));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LittleGameSweepTest, TheMultiplyButtonStopsThePlayerAndFreezesThePointerAndItsLevel) {
    // The ad is not watched to the end, so the window stays up with the pointer stopped.
    UIGameWin* w = WinWithTheLittleGame({.video = "closedEarly"});
    ASSERT_NE(w, nullptr);
    Windows(0.3f);
    Click(w, "NewDoubleBtn");
    EXPECT_FALSE(w->PlayingGame());
    EXPECT_EQ(w->LoopAgile()->State, UIAgileObject::AnimState::Stoped);
    const float stoppedAt = w->PointerX();
    const int level = w->CurLevel();
    EXPECT_EQ(level, UIGameWin::ZoneLevel(stoppedAt)) << "the level of the place it stopped";
    engine::SdkPump::Run();
    Windows(1.5f);
    EXPECT_TRUE(w->Activite());
    EXPECT_FLOAT_EQ(w->PointerX(), stoppedAt);
    EXPECT_EQ(w->CurLevel(), level);
}

}  // namespace
}  // namespace gametest
