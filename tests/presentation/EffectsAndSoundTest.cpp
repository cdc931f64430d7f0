// Pooled effects from bundle templates (their particle and clip readers included), their delays,
// completions and recovery; the sound facade's switch gating.

#include <gtest/gtest.h>

#include <stdexcept>

#include "AgilePlayerSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/GameAudioManager.h"

namespace presentation_test {
namespace {

using engine::GameObject;

// A burst of 0.3 s whose particles live 0.2 s, and a splash clip of 0.5 s.
constexpr const char* kBurst = R"({"name": "Effect_Burst", "components": [
    {"type": "ParticleSystem", "main": {"duration": 0.3, "loop": false, "startLifetime": 0.2, "startSpeed": [1, 2],
                                        "maxParticles": 50, "playOnAwake": false},
     "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}, {"time": -1, "count": 3}]}},
    {"type": "ParticleSystemRenderer", "sortingOrder": 4}],
  "children": [{"name": "Trail", "components": [{"type": "TrailRenderer", "time": 0.1}]}]})";
// The clip is given by name only, so the template reader has to find it among the entries of the
// bundle.
constexpr const char* kSplash = R"({"name": "Effect_Splash", "components": [
    {"type": "Animation", "clips": ["splash"], "playAutomatically": false}]})";
constexpr const char* kSplashClip = R"({"length": 0.5, "curves": []})";

// The fixture puts both templates and the clip into one bundle in memory and registers it, so
// tests create effects by template name.
class EffectsTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The manager is one shared instance that holds pending callbacks; dropping it here and in
        // TearDown keeps the records and live effects of one test out of the next.
        EffectManager::DestroyInstance();
        engine::BundleWriter w("effects/test");
        w.Add("effect_burst.template", kBurst);
        w.Add("effect_splash.template", kSplash);
        w.Add("splash.anim", kSplashClip);
        CapturedLog log;
        GameBundleManager::RegisterLoadedBundle("effects/test", engine::AssetBundle::LoadFromMemory(w.Build()),
                                                std::string(32, '0'), false);
        readerErrors = log.lines;
    }
    // Effects go first, while the bundle their templates came from is still registered; the base
    // fixture goes last.
    void TearDown() override {
        EffectManager::DestroyInstance();
        GameBundleManager::ResetForTests();
        PlayerFixture::TearDown();
    }
    // Runs whole frames: adding 0.5 rounds to the nearest count, so a quotient just below a whole
    // number loses no frame and EFrames(kFrame) is exactly one. The manager is updated after the
    // frame, so it sees the engine as that frame left it.
    void EFrames(float seconds) {
        const int n = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < n; ++i) {
            Frame();
            EffectManager::Instance().Update();
        }
    }
    std::vector<std::string> readerErrors;
};

TEST_F(EffectsTest, TemplatesCarryParticlesTrailsAndClips) {
    auto burst = EffectManager::CreateEffect<ParticleEffect>("Effect_Burst");
    ASSERT_NE(burst->EffectObj(), nullptr);
    engine::ParticleSystem* p = burst->Particle();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->main.duration, 0.3f);
    EXPECT_FALSE(p->main.loop);
    EXPECT_FLOAT_EQ(p->main.startSpeed.min, 1.0f);
    EXPECT_FLOAT_EQ(p->main.startSpeed.max, 2.0f);
    ASSERT_EQ(p->emission.bursts.size(), 1u) << "the burst at a negative time is refused";
    EXPECT_EQ(burst->EffectObj()->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder, 4);
    EXPECT_NE(burst->EffectObj()->GetComponentInChildren<engine::TrailRenderer>(true), nullptr);

    auto splash = EffectManager::CreateEffect<AnimationEffect>("Effect_Splash");
    EXPECT_NEAR(splash->GetDuration(), 0.5f, 1e-5f) << "the clip came by name from the bundle";
}

// Looks at a moment on each side of both deadlines. The start is due at 0.5 s and is checked after
// 0.45 and 0.55 s; the completion is due at 0.3 + 0.5 + 0.1 = 0.9 s and is checked after 0.85 and
// 0.95 s.
TEST_F(EffectsTest, ADelayedEffectStartsOnTimeAndItsCompletionCountsFromOnComplete) {
    int done = 0;
    const float t0 = Timer::s_currentTime;
    auto fx = EffectManager::CreateEffect<ParticleEffect>("Effect_Burst");
    fx->SetDelay(0.5f).OnComplete([&] { ++done; }, 0.1f);
    fx->Play();
    ASSERT_EQ(EffectManager::Instance().Callbacks().size(), 1u);
    EXPECT_NEAR(EffectManager::Instance().Callbacks()[0].execTime - t0, 0.3f + 0.5f + 0.1f, 1e-5f);
    EFrames(0.45f);
    EXPECT_FALSE(fx->EffectObj()->activeSelf());
    EFrames(0.1f);
    EXPECT_TRUE(fx->EffectObj()->activeSelf());
    EXPECT_EQ(EffectManager::LiveCount(), 1);
    EFrames(0.3f);
    EXPECT_EQ(done, 0);
    EFrames(0.1f);
    EXPECT_EQ(done, 1);
}

// Recovery is awaited frame by frame and not at a fixed time, so the moment the particles stop can
// be compared with the moment the effect is handed back.
TEST_F(EffectsTest, ABurstGoesBackSoonAfterItsSystemsStop) {
    std::vector<std::pair<std::string, float>> events;
    EffectManager::OnEvent = [&](const std::string& what, const std::string&) { events.emplace_back(what, Timer::s_currentTime); };
    auto fx = EffectManager::CreateEffect<ParticleEffect>("Effect_Burst");
    fx->Play();
    float stoppedAt = -1.0f;
    for (int i = 0; i < 120 && events.size() < 2; ++i) {
        EFrames(kFrame);
        if (stoppedAt < 0.0f && !fx->Particle()->isPlaying()) stoppedAt = Timer::s_currentTime;
    }
    // The handler refers to the local vector, so it must be gone before the test returns, and a
    // failing ASSERT below returns early.
    EffectManager::OnEvent = nullptr;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, "recovered");
    ASSERT_GE(stoppedAt, 0.0f);
    // Both moments are read only at the end of a frame, so the bound of 0.2 s gets two frames of
    // slack.
    EXPECT_LE(events[1].second - stoppedAt, 0.2f + 2 * kFrame);
    EXPECT_FALSE(fx->EffectObj()->activeSelf());
    EXPECT_EQ(EffectManager::LiveCount(), 0);
}

// All three completions come due within the 0.5 s run, and each must be settled on its own: one is
// dropped by its condition, one throws, one runs.
TEST_F(EffectsTest, DueRecordsFalseConditionsThrowsAndRecovery) {
    CapturedLog log;
    int ran = 0;
    auto fx = EffectManager::CreateEffect<ParticleEffect>("Effect_Burst");
    fx->OnComplete([&] { ++ran; }, 0.0f, [] { return false; });
    fx->OnComplete([] { throw std::runtime_error("kaput"); });
    fx->OnComplete([&] { ran += 10; });
    fx->Play();
    EFrames(0.5f);
    EXPECT_EQ(ran, 10) << "the false condition dropped its record; the throw did not stop the next";
    EXPECT_EQ(log.Count("kaput"), 1);
    EXPECT_TRUE(EffectManager::Instance().Callbacks().empty());
    EXPECT_THROW(fx->OnComplete([] {}, -0.1f), std::invalid_argument);

    // Recovery while an effect waits for its start: it never starts.
    auto late = EffectManager::CreateEffect<ParticleEffect>("Effect_Burst");
    late->SetDelay(0.3f).OnComplete([&] { ran += 100; });
    late->Play();
    EffectManager::RecoveryEffect();
    // Without the recovery the start would come at 0.3 s and the completion at 0.6 s, both inside
    // this run, and ran would reach 110.
    EFrames(0.8f);
    EXPECT_FALSE(late->EffectObj()->activeSelf());
    EXPECT_EQ(ran, 10);
}

// Without a template there is nothing to show, yet the caller still gets an object whose setters
// chain and whose Play adds nothing to the live count.
TEST_F(EffectsTest, AMissingTemplateGivesAHarmlessEffect) {
    CapturedLog log;
    auto fx = EffectManager::CreateEffect<ParticleEffect>("Effect_Nowhere");
    auto empty = EffectManager::CreateEffect<ParticleEffect>("");
    EXPECT_EQ(log.Count("Particle name is empty"), 1);
    GameObject* t = GameObject::Create("T");
    fx->SetTarget(t->transform(), true, false).SetScale(2, 2, 2).SetPosition(1, 1, 1);
    EXPECT_EQ(log.Count("effect template is empty"), 1);
    fx->Play();
    empty->Play();
    EXPECT_EQ(EffectManager::LiveCount(), 0);
    EXPECT_TRUE(fx->CanRecovery());
}

// With false as its second argument SetTarget puts the effect beside the target, under the same
// parent. Its local position is then the target's plus the offset: (3, 0, 0) + (0, 1, 0) = (3, 1,
// 0).
TEST_F(EffectsTest, AnEffectBesideItsTargetFollowsIt) {
    GameObject* row = GameObject::Create("Row");
    GameObject* t = GameObject::Create("T", row->transform());
    auto fx = EffectManager::CreateEffect<ParticleEffect>("Effect_Burst");
    fx->SetOffset(0, 1, 0).SetTarget(t->transform(), false, false).Play();
    EXPECT_EQ(fx->EffectObj()->transform()->parent(), row->transform());
    t->transform()->localPosition = {3, 0, 0};
    EFrames(kFrame);
    EXPECT_EQ(fx->EffectObj()->transform()->localPosition, engine::Vector3(3, 1, 0));
}

// ---- Sound facade ----

struct RecordingController : GameAudioManager::IAudioController {
    // Entries stand in order of arrival, so one comparison checks what was forwarded, how often
    // and in which sequence.
    std::vector<std::string> calls;
    void PlaySound(const std::string& id) override { calls.push_back("PlaySound " + id); }
    void PlayMusic(const std::string& id) override { calls.push_back("PlayMusic " + id); }
    void OpenMusic() override { calls.push_back("OpenMusic"); }
    void CloseMusic() override { calls.push_back("CloseMusic"); }
    void Pause(float) override { calls.push_back("Pause"); }
    void StopMusic(float) override { calls.push_back("StopMusic"); }
    void StopSound(const std::string&, float) override { calls.push_back("StopSound"); }
    void UnPause(float) override { calls.push_back("UnPause"); }
    void AutoPlayMusic() override { calls.push_back("AutoPlayMusic"); }
    void OpenSound() override { calls.push_back("OpenSound"); }
    void CloseSound() override { calls.push_back("CloseSound"); }
    void PlayMultipleSound(const std::string&, int, float, float) override { calls.push_back("PlayMultipleSound"); }
    void Update() override { calls.push_back("Update"); }
};

// Each case sends the same calls through the facade and lists what the two switches let through. A
// switch that is on holds back the matching Open call; one that is off lets nothing but that call
// pass, so with sfx off OpenSound arrives and CloseSound does not. Update passes in all four
// cases.
TEST(SoundFacadeTest, SwitchesGateWhatReachesTheController) {
    struct Case {
        bool sfx, music;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {true, true, {"PlaySound s", "PlayMultipleSound", "StopSound", "CloseSound", "PlayMusic m", "AutoPlayMusic",
                      "Pause", "UnPause", "StopMusic", "CloseMusic", "Update"}},
        {false, true, {"OpenSound", "PlayMusic m", "AutoPlayMusic", "Pause", "UnPause", "StopMusic", "CloseMusic", "Update"}},
        {true, false, {"PlaySound s", "PlayMultipleSound", "StopSound", "CloseSound", "OpenMusic", "Update"}},
        {false, false, {"OpenSound", "OpenMusic", "Update"}},
    };
    for (const Case& c : cases) {
        auto controller = std::make_shared<RecordingController>();
        GameAudioManager::Init(controller);
        App::SetOpenSFX(c.sfx);
        App::SetOpenMusic(c.music);
        GameAudioManager::PlaySound("s");
        // An id of blanks reaches the controller in no case, even with sound on.
        GameAudioManager::PlaySound("  ");
        GameAudioManager::PlayMultipleSound("s", 3, 0.1f, 0.0f);
        GameAudioManager::StopSound("s", 0.2f);
        GameAudioManager::OpenSound();
        GameAudioManager::CloseSound();
        GameAudioManager::PlayMusic("m");
        GameAudioManager::AutoPlayMusic();
        GameAudioManager::Pause(0.5f);
        GameAudioManager::UnPause(0.5f);
        GameAudioManager::StopMusic(0.5f);
        GameAudioManager::OpenMusic();
        GameAudioManager::CloseMusic();
        GameAudioManager::Update();
        EXPECT_EQ(controller->calls, c.expected) << "sfx " << c.sfx << " music " << c.music;
        // The facade's open and close calls leave the switches as they were set: after OpenSound
        // with sfx off, sound still reads as closed.
        EXPECT_EQ(GameAudioManager::IsSoundOpen(), c.sfx);
        EXPECT_EQ(GameAudioManager::IsMusicOpen(), c.music);
    }
    // Without a controller nothing is forwarded and the queries still answer.
    GameAudioManager::Init(nullptr);
    App::SetOpenSFX(true);
    App::SetOpenMusic(true);
    EXPECT_FALSE(GameAudioManager::PlaySound("s"));
    EXPECT_TRUE(GameAudioManager::IsSoundOpen());
    GameAudioManager::Reset();
}

}  // namespace
}  // namespace presentation_test
