// The pop-up input mask: one show for several requests in a frame, a hide that restarts at once,
// and a late hide completion that never takes away a wanted mask.

#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/common/UIMask.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/presentation/WindowTestSupport.h"

namespace {

// Drives the static UIMask by hand, frame by frame, then checks which animations were started and
// whether the mask's object ends up active. NeedActive states the wish, and Tick then steps the
// engine, the timers, the animations and last the mask. That state is static, so it is reset
// before and after a test.
class UIMaskTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        Timer::ResetClocks();
        AgileManager::Reset();
        AgileManager::SetLength("Dialog_MaskShow", 0.2f);
        AgileManager::SetLength("Dialog_MaskHide", 0.3f);
        UIMask::Reset();
        // The mask's template is not packed in this fixture: the object stands in for it.
        log = std::make_unique<boardtest::CapturedLog>();
    }
    void TearDown() override {
        UIMask::Reset();
        log.reset();
        WindowFixture::TearDown();
    }
    void Tick(float seconds) {
        // Rounds to the nearest whole frame, so a quotient just under a whole number does not lose
        // one.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            engine::Engine::Step(kFrame);
            Timer::Tick(kFrame);
            AgileManager::Update();
            UIMask::Update();
        }
    }
    static int Plays(const std::string& agile) {
        int n = 0;
        for (const auto& p : AgileManager::Plays()) n += p.agile == agile ? 1 : 0;
        return n;
    }
    void GiveObject() {
        UIMask::obj = engine::GameObject::Create("UIMask", manager->layerPopUp());
        UIMask::obj->SetActive(false);
    }
    std::unique_ptr<boardtest::CapturedLog> log;
};

TEST_F(UIMaskTest, TwoRequestsInOneFrameGiveOneShow) {
    GiveObject();
    UIMask::NeedActive(true);
    UIMask::NeedActive(true);
    Tick(kFrame);
    // The second frame would expose a request that starts the show again.
    Tick(kFrame);
    EXPECT_EQ(Plays("Dialog_MaskShow"), 1);
    EXPECT_TRUE(UIMask::m_active);
    EXPECT_TRUE(UIMask::obj->activeSelf());
}

TEST_F(UIMaskTest, HideRestartsAtOnceAndDeactivatesOnlyWhenItCompletes) {
    GiveObject();
    UIMask::NeedActive(true);
    // 0.05 s lies inside the 0.2 s show, so the hide is asked for while the show still plays.
    Tick(0.05f);
    UIMask::NeedActive(false);
    Tick(kFrame);
    EXPECT_EQ(Plays("Dialog_MaskHide"), 1);
    EXPECT_TRUE(UIMask::obj->activeSelf());
    Tick(0.4f);
    EXPECT_FALSE(UIMask::obj->activeSelf());
}

TEST_F(UIMaskTest, AHideCompletingAfterANewShowKeepsTheMask) {
    GiveObject();
    UIMask::NeedActive(true);
    Tick(0.3f);
    UIMask::NeedActive(false);
    // About 0.2 s of the 0.3 s hide is left here; the later 0.5 s runs past its end, where an
    // unchecked completion would switch the object off.
    Tick(0.1f);
    UIMask::NeedActive(true);  // a new pop-up while the hide still plays
    Tick(0.5f);
    EXPECT_TRUE(UIMask::m_active);
    EXPECT_TRUE(UIMask::obj->activeSelf());
}

TEST_F(UIMaskTest, AShowWithoutAnimationDataStillShowsTheMask) {
    // Drops the lengths set in SetUp, so show and hide must each take effect within one frame.
    AgileManager::Reset();
    GiveObject();
    UIMask::NeedActive(true);
    Tick(kFrame);
    EXPECT_TRUE(UIMask::obj->activeSelf());
    UIMask::NeedActive(false);
    Tick(kFrame);
    EXPECT_FALSE(UIMask::obj->activeSelf());
}

TEST_F(UIMaskTest, MissingTemplateIsLoggedAndTheMaskGoesOn) {
    // Without GiveObject the mask has no object, yet m_active must still follow the request.
    UIMask::NeedActive(true);
    Tick(kFrame);
    EXPECT_TRUE(UIMask::m_active);
    EXPECT_GE(log->Errors(), 1);
}

}  // namespace
