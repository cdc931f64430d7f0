/*
 * Steps the engine by hand, a tenth of a second per frame, and checks what clips, particles,
 * trails and the video player report or draw afterwards. The scene, the camera and the headless
 * back end come from the shared fixture, so object pointers are used only within the test that
 * made them. The clip tests share one helper whose curves have values that are easy to work out.
 * The particle and trail tests also render and probe a 200 x 200 picture in which the world origin
 * falls on pixel (100, 100).
 */
#include <gtest/gtest.h>

#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VideoPlayer.h"
#include "tests/engine_render/RenderFixture.h"

namespace render_test {
namespace {

using PlaybackTest = SceneTest;

// Game seconds per frame. The lengths and durations below are picked against it, such as 0.3 for
// three frames, so changing it means recounting the loops.
constexpr float kStep = 0.1f;

// Builds a clip that moves the animated object and changes a descendant named Child, which needs a
// SpriteRenderer for the alpha curve. With length 2, time 1 gives x 5, scale 3 and alpha 0.5.
std::shared_ptr<AnimationClip> MoveClip(const std::string& name, float length) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->SetCurve("", "localPosition.x", ClipCurve::Linear(0, 0, length, 10));
    // The end value 2 lies below the middle key's 3, so a pose taken at the end cannot be mistaken
    // for the peak.
    clip->SetCurve("Child", "localScale.y", ClipCurve({{0, 1}, {length * 0.5f, 3}, {length, 2}}));
    clip->SetCurve("Child", "SpriteRenderer.color.a", ClipCurve::Linear(0, 1, length, 0));
    return clip;
}

TEST_F(PlaybackTest, ClipCompletesOneFrameAfterItsLengthAndPosesItsEnd) {
    GameObject* go = GameObject::Create("Anim");
    GameObject::Create("Child", go->transform())->AddComponent<SpriteRenderer>();
    auto* anim = go->AddComponent<Animation>();
    // Leaves the explicit Play as the only start, so the frame count begins there.
    anim->playAutomatically = false;
    anim->AddClip(MoveClip("move", 0.3f), "move");
    ASSERT_TRUE(anim->Play("move"));
    std::vector<bool> playing;
    for (int i = 0; i < 5; ++i) {
        Engine::Step(kStep);
        playing.push_back(anim->isPlaying());
    }
    // 0.1, 0.2, 0.3 (the length: end posed, still playing), then stopped from the next frame on.
    EXPECT_EQ(playing, (std::vector<bool>{true, true, true, false, false}));
    // Two frames have passed since the clip reached its end, so this also shows that stopping
    // keeps the last pose.
    EXPECT_FLOAT_EQ(go->transform()->localPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(go->transform()->Find("Child")->localScale.y, 2.0f);
}

TEST_F(PlaybackTest, SamplingAtATimePosesExactly) {
    GameObject* go = GameObject::Create("Anim");
    GameObject* child = GameObject::Create("Child", go->transform());
    auto* sr = child->AddComponent<SpriteRenderer>();
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(MoveClip("move", 2.0f), "move");
    struct Case {
        float time, x, scaleY, alpha;
    };
    // With length 2, time 1 hits the middle key and time 5 lies past the end, where the curves
    // hold their last values. All expected numbers are exact in binary, which allows comparing
    // without a tolerance.
    const Case cases[] = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 5.0f, 3.0f, 0.5f}, {2.0f, 10.0f, 2.0f, 0.0f}, {5.0f, 10.0f, 2.0f, 0.0f}};
    for (const Case& c : cases) {
        // The posing sequence the game uses: play, set the time, sample, disable the state.
        anim->Play("move");
        (*anim)["move"]->time = c.time;
        // No engine step runs in this test, so the pose comes from Sample alone.
        anim->Sample();
        (*anim)["move"]->enabled = false;
        EXPECT_EQ(go->transform()->localPosition.x, c.x) << c.time;
        EXPECT_EQ(child->transform()->localScale.y, c.scaleY) << c.time;
        EXPECT_EQ(sr->color.a, c.alpha) << c.time;
        // Stop is never called: disabling the state is enough to end playing, while the sampled
        // pose stays. Play at the top of the loop starts it again.
        EXPECT_FALSE(anim->isPlaying());
    }
}

TEST_F(PlaybackTest, MissingClipPlaysNothingAndDisabledComponentDoesNotAdvance) {
    GameObject* go = GameObject::Create("Anim");
    auto* anim = go->AddComponent<Animation>();
    EXPECT_FALSE(anim->Play("absent"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->IsPlaying("absent"));
    // An unknown name is an ordinary answer here: a zero length and a null state.
    EXPECT_EQ(anim->ClipLength("absent"), 0.0f);
    EXPECT_EQ(anim->GetState("absent"), nullptr);
    EXPECT_FALSE(anim->Play());  // no default clip

    // The default clip plays automatically when the component is enabled; swapping and restoring it.
    auto idle = MoveClip("idle", 1.0f);
    auto other = MoveClip("other", 0.5f);
    anim->clip = idle;
    // The component was already enabled before it had a clip, so it is switched off and on to
    // trigger the automatic start.
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    anim->SetEnabled(false);
    Engine::Step(kStep);
    // The step passed while the component was disabled, so the state's time has not moved. The
    // same step after enabling adds 0.1.
    EXPECT_EQ((*anim)["idle"]->time, 0.0f);
    anim->SetEnabled(true);
    Engine::Step(kStep);
    EXPECT_NEAR((*anim)["idle"]->time, kStep, 1e-6);
    auto saved = anim->clip;
    // Assigning the clip only changes the default; the Play without a name then starts it in place
    // of idle.
    anim->clip = other;
    EXPECT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("other"));
    EXPECT_FALSE(anim->IsPlaying("idle"));
    anim->clip = saved;
    (*anim)["other"]->speed = 2.0f;
    Engine::Step(kStep);
    // Putting the old default clip back did not interrupt the playing one. At speed 2 a frame of
    // 0.1 advances it by 0.2, still inside its length of 0.5.
    EXPECT_NEAR((*anim)["other"]->time, 2 * kStep, 1e-6);
}

TEST_F(PlaybackTest, ParticlesPlayStopAndRunOut) {
    GameObject* root = GameObject::Create("Fx");
    auto* ps = root->AddComponent<ParticleSystem>();
    GameObject* childObj = GameObject::Create("Sparks", root->transform());
    auto* child = childObj->AddComponent<ParticleSystem>();
    for (ParticleSystem* p : {ps, child}) {
        p->main.loop = false;
        p->main.duration = 1.0f;
        p->main.startLifetime = 0.5f;
        p->emission.rateOverTime = 20.0f;
        // Starts each system stopped and empty, whatever adding the component has set going.
        p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    }
    // The test never adds a renderer; it comes with the particle system.
    ASSERT_NE(root->GetComponent<ParticleSystemRenderer>(), nullptr);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play(true);
    EXPECT_TRUE(child->isPlaying());
    Engine::Step(kStep);
    Engine::Step(kStep);
    // At 20 particles a second, two frames yield about four. The check asks only for some, so it
    // does not depend on how fractions are rounded.
    EXPECT_GT(ps->particleCount(), 0);
    // Stop lets the particles run out; the systems stop playing at once but stay alive meanwhile.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    EXPECT_TRUE(ps->IsAlive(true));
    // Six frames are 0.6 seconds, longer than the lifetime of 0.5, so even the youngest particle
    // has expired.
    for (int i = 0; i < 6; ++i) Engine::Step(kStep);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive(true));
    // An immediate stop clears the emitted particles.
    ps->Play(true);
    Engine::Step(kStep);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive(true));
    // A one-shot system ends by itself after its duration and the lifetime of its last particles.
    ps->Play(false);
    // The duration of 1 and the lifetime of 0.5 need 1.5 seconds; 17 frames give 1.7.
    for (int i = 0; i < 17; ++i) Engine::Step(kStep);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(PlaybackTest, ParticlesAreDrawnFromTheShapeScaledAroundTheEmitter) {
    GameObject* fx = GameObject::Create("Fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    // Without speed the particles stay where the shape placed them.
    ps->main.startSpeed = 0.0f;
    ps->main.startSize = 0.1f;
    ps->main.startColor = Color::red();
    ps->shape.radius = 0.5f;
    ps->shape.scale = {1.0f, 0.0f, 1.0f};  // flattened onto the x axis
    ps->Emit(200);
    Render();
    int red = 0;
    // Row 100 is the height of the emitter. A radius of 0.5 units spreads the particles over about
    // pixels 50 to 150, each 10 pixels wide. Positions vary, so the limit of 50 red pixels is well
    // below full cover.
    for (int x = 0; x < kW; ++x) red += Probe(x, 100) == kRed;
    EXPECT_GT(red, 50);
    EXPECT_EQ(Probe(100, 20), kBlack);
    ps->shape.enabled = false;
    // Removes the 200 scattered particles, which would fail the position check below.
    ps->Clear();
    ps->Emit(5);
    for (const auto& p : ps->particles()) EXPECT_EQ(p.position, Vector2::zero());
}

TEST_F(PlaybackTest, TrailRecordsClearsAndStops) {
    GameObject* go = GameObject::Create("Mover");
    auto* trail = go->AddComponent<TrailRenderer>();
    // Longer than the 0.5 seconds of movement, so no point expires and five frames leave five
    // points.
    trail->time = 1.0f;
    trail->startWidth = 0.1f;
    for (int i = 0; i < 5; ++i) {
        // Runs from -0.4 to 0.4 units, that is from pixel 60 to pixel 140, which puts pixel 100
        // half-way along the ribbon and 139 next to its head.
        go->transform()->localPosition.x = 0.2f * static_cast<float>(i) - 0.4f;
        Engine::Step(kStep);
    }
    EXPECT_EQ(trail->positionCount(), 5);
    Render();
    // The ribbon fades from the object (opaque) to the tail (clear): half-way it is grey.
    EXPECT_GT(pixel::R(Probe(100, 100)), 0x30u);
    EXPECT_LT(pixel::R(Probe(100, 100)), 0xC0u);
    EXPECT_GT(pixel::R(Probe(139, 100)), pixel::R(Probe(100, 100)));
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = false;
    go->transform()->localPosition.x = 0.5f;
    Engine::Step(kStep);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(PlaybackTest, VideoStandInReportsPreparedThenFinished) {
    auto* video = GameObject::Create("IntroVideo")->AddComponent<VideoPlayer>();
    // Ends during the third frame of playing.
    video->length = 0.25;
    std::vector<std::string> events;
    video->prepareCompleted.AddListener([&](VideoPlayer* v) {
        events.push_back("prepared");
        // Playback starts from inside the event, so a listener may call back into the player.
        v->Play();
    });
    video->loopPointReached.AddListener([&](VideoPlayer*) { events.push_back("end"); });
    video->Prepare();
    EXPECT_FALSE(video->isPrepared());
    Engine::Step(kStep);
    EXPECT_TRUE(video->isPrepared());
    for (int i = 0; i < 5; ++i) Engine::Step(kStep);
    // The five further frames last 0.5 seconds, twice the length, so a second end would show up as
    // an extra entry.
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "end"}));
    EXPECT_FALSE(video->isPlaying());
}

}  // namespace
}  // namespace render_test
