// The animated object's costs: starting a play and one frame of many objects playing.
//
// Goals: (a) Play of a two-step, three-channel Agile on an idle object under 5 us median
// (PlayTwoStepAgile); (b) one frame of 1,000 objects playing it under 1 ms median
// (FrameOf1000Playing). Baselines in the same run: the three channel tweens made straight
// through the tween library (ThreeTweensBaseline) and a frame of the same 3,000 tweens without
// animated objects (FrameOf3000TweensBaseline).
//
// Goals of the animation player: (c) preparing and playing a Mode1 image flight in the steady
// state under 10 us median (Mode1ImageFlight; baseline PlayTwoStepAgile on an object of its
// own); (d) one frame of 300 flights and 100 live effects under 1 ms median
// (FrameOf300FlightsAnd100Effects; baseline FrameOf1000Playing).
//
// Run: agile_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/agile/UIAgileObject.h"

namespace {

// Two steps, each moving, scaling and fading; `seconds` per step.
void InstallTables(float seconds) {
    // The tables are static state shared by every benchmark here, so rows with another step length
    // are dropped before the new ones load.
    AgileDB::ResetForTests();
    // std::to_string writes six decimals, so 1.0f becomes 1.000000 and 100000.0f becomes
    // 100000.000000, both plain JSON numbers that can be spliced into the rows.
    const std::string d = std::to_string(seconds);
    const std::string pos = R"({"values": [{"id": "a", "duration": )" + d + R"(, "to": {"x": 1}},
                                           {"id": "b", "duration": )" + d + R"(, "to": {"y": 1}}]})";
    // Step a grows from 0.5 to 1 and step b shrinks back to 0.5, so the second step starts at the
    // scale where the first one ends; the alpha rows do the same with 0, 1, 0.
    const std::string scale = R"({"values": [{"id": "a", "duration": )" + d + R"(, "scaleType": 5, "from": {"x": 0.5, "y": 0.5, "z": 1}, "to": {"x": 1, "y": 1, "z": 1}},
                                             {"id": "b", "duration": )" + d + R"(, "scaleType": 5, "from": {"x": 1, "y": 1, "z": 1}, "to": {"x": 0.5, "y": 0.5, "z": 1}}]})";
    const std::string alpha = R"({"values": [{"id": "a", "duration": )" + d + R"(, "from": 0, "to": 1},
                                             {"id": "b", "duration": )" + d + R"(, "from": 1, "to": 0}]})";
    // The step names a and b repeat the row ids of the three channel tables, and "bench" is the
    // name the benchmarks play. Renaming one side alone would break that match.
    const std::string agile = R"({"values": [{"Name": "bench", "datas": [
        {"name": "a", "usePos": true, "useScale": true, "useAlpha": true},
        {"name": "b", "usePos": true, "useScale": true, "useAlpha": true}]}]})";
    // The lambda captures the local strings by reference, so it may only be called before this
    // function returns. A table name not listed gets an empty value list instead of nullopt.
    AgileDB::Load([&](std::string_view name) -> std::optional<std::string> {
        if (name == "TweenerPos") return pos;
        if (name == "TweenerScale") return scale;
        if (name == "TweenerAlpha") return alpha;
        if (name == "Agile") return agile;
        return std::string(R"({"values": []})");
    });
}

// The sink is process-wide and no benchmark here puts another back. It keeps the cost of writing
// log lines out of the timings.
void Quiet() { engine::Log::SetSink([](engine::LogLevel, const std::string&) {}); }

// The caller gets a plain pointer and does not delete the object; the benchmarks end with
// Engine::Reset instead.
UIAgileObject* MakeObject(int i) {
    engine::GameObject* go = engine::GameObject::Create("piece" + std::to_string(i));
    go->AddComponent<engine::SpriteRenderer>();
    return go->AddComponent<UIAgileObject>();
}

void PlayTwoStepAgile(benchmark::State& state) {
    Quiet();
    engine::Engine::Reset();
    InstallTables(1.0f);
    UIAgileObject* agile = MakeObject(0);
    int n = 0;
    // Only Play is timed. Stop runs with the clock paused, so the next round again starts on an
    // idle object.
    for (auto _ : state) {
        agile->Play("bench");
        state.PauseTiming();
        agile->Stop(false);
        // The zero delta advances no running time. Doing this every 256th round limits how many
        // killed tweens can pile up while keeping most rounds free of the extra untimed work.
        if (++n % 256 == 0) engine::TweenManager::Update(0.0f);  // drops the killed tweens
        state.ResumeTiming();
    }
    // Tweens go before the engine is reset, so none is left pointing at an object that the reset
    // removes.
    engine::TweenManager::KillAll(false);
    engine::Engine::Reset();
    AgileDB::ResetForTests();
}
BENCHMARK(PlayTwoStepAgile);

void ThreeTweensBaseline(benchmark::State& state) {
    Quiet();
    engine::Engine::Reset();
    engine::GameObject* go = engine::GameObject::Create("piece");
    float alpha = 0.0f;
    int n = 0;
    for (auto _ : state) {
        // Each tween is paused as soon as it is made, and all three are started together once they
        // exist, so creation, pause and play are all inside the timed part.
        engine::Tween a = engine::Tweens::LocalMove(go->transform(), {1, 0, 0}, 1.0f).Pause();
        engine::Tween b = engine::Tweens::Scale(go->transform(), engine::Vector3{1, 1, 1}, 1.0f).Pause();
        // Getter and setter hold a reference to the local alpha, so this tween must be killed
        // before the function returns.
        engine::Tween c = engine::Tweens::To([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 1.0f).Pause();
        a.Play();
        b.Play();
        c.Play();
        state.PauseTiming();
        a.Kill();
        b.Kill();
        c.Kill();
        // With three tweens a round, up to 768 killed ones gather between two of these updates.
        if (++n % 256 == 0) engine::TweenManager::Update(0.0f);
        state.ResumeTiming();
    }
    engine::TweenManager::KillAll(false);
    engine::Engine::Reset();
}
BENCHMARK(ThreeTweensBaseline);

void FrameOf1000Playing(benchmark::State& state) {
    Quiet();
    engine::Engine::Reset();
    // Steps long enough that no play ends while the benchmark runs.
    InstallTables(100000.0f);
    std::vector<UIAgileObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        objects.push_back(MakeObject(i));
        objects.back()->Play("bench");
    }
    // The first update after Play runs outside the loop, so work done once when tweens start does
    // not count as frame cost.
    engine::TweenManager::Update(1.0f / 60.0f);
    // At 1/60 s a frame, one step of 100000 s lasts 6,000,000 frames.
    for (auto _ : state) engine::TweenManager::Update(1.0f / 60.0f);
    // Read before KillAll; a value below 1000 means that some plays ended and the measured frame
    // was lighter than intended.
    state.counters["playing"] = UIAgileObject::GetPlayingAgileCount();
    engine::TweenManager::KillAll(false);
    engine::Engine::Reset();
    AgileDB::ResetForTests();
}
BENCHMARK(FrameOf1000Playing)->Unit(benchmark::kMicrosecond);

void FrameOf3000TweensBaseline(benchmark::State& state) {
    Quiet();
    engine::Engine::Reset();
    // Sized once and never resized, because the tweens below keep raw pointers to its elements.
    // KillAll at the end runs while the vector still exists.
    std::vector<float> alphas(1000, 0.0f);
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* go = engine::GameObject::Create("piece" + std::to_string(i));
        engine::Tweens::LocalMove(go->transform(), {1, 0, 0}, 100000.0f);
        engine::Tweens::Scale(go->transform(), engine::Vector3{1, 1, 1}, 100000.0f);
        float* a = &alphas[static_cast<std::size_t>(i)];
        engine::Tweens::To([a] { return *a; }, [a](float v) { *a = v; }, 1.0f, 100000.0f);
    }
    engine::TweenManager::Update(1.0f / 60.0f);
    for (auto _ : state) engine::TweenManager::Update(1.0f / 60.0f);
    engine::TweenManager::KillAll(false);
    engine::Engine::Reset();
}
BENCHMARK(FrameOf3000TweensBaseline)->Unit(benchmark::kMicrosecond);

// The player's scene: the agile camera, the holder and a panel with the two carriers.
void PlayerScene() {
    engine::GameObject* cam = engine::GameObject::Create("AgileCamera");
    cam->transform()->localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
    engine::GameObject::Create("Agile");
    engine::GameObject* panel = engine::GameObject::Create("PanelTemplate");
    panel->AddComponent<engine::Canvas>();
    engine::GameObject* sprite = engine::GameObject::Create("AgileSprite", panel->transform());
    sprite->AddComponent<UIAgileObject>();
    sprite->AddComponent<engine::SortingGroup>();
    engine::GameObject::Create("Image", sprite->transform())->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* object = engine::GameObject::Create("AgileObject", panel->transform());
    object->AddComponent<UIAgileObject>();
    object->AddComponent<engine::SortingGroup>();
    // Switching off the panel also makes the two carriers beneath it inactive in the scene before
    // the manager receives it.
    panel->SetActive(false);
    AgileManager::Reset();
    AgileManager::Init(panel);
    AgileManager::PreloadAgileObjects();
}

void Mode1ImageFlight(benchmark::State& state) {
    Quiet();
    engine::Engine::Reset();
    Timer::ResetClocks();
    InstallTables(1.0f);
    PlayerScene();
    for (auto _ : state) {
        // The reference is used again after Play to reach the flight's object, and a fresh one is
        // fetched each round because finishing the flight returns the builder.
        auto& m = AgileManager::Mode1("bench");
        m.Image("").MoveFromTo({0, 0, 0}, {1, 1, 0}).Play();
        state.PauseTiming();
        // Ends the play at once: the completion gives carrier and builder back.
        m.AgileObject()->Stop(true);
        // Runs every round, unlike the every-256th update in PlayTwoStepAgile, so each flight's
        // leftovers are handled before the next begins.
        engine::TweenManager::Update(0.0f);
        state.ResumeTiming();
    }
    // Must be read before AgileManager::Reset. Flights never overlap here, so a count that grows
    // with the iterations would mean builders are not being reused.
    state.counters["idleBuilders"] = static_cast<double>(AgileManager::PoolSize(AgileManager::AgileMode::Mode1));
    engine::TweenManager::KillAll(false);
    AgileManager::Reset();
    engine::Engine::Reset();
    AgileDB::ResetForTests();
}
BENCHMARK(Mode1ImageFlight);

void FrameOf300FlightsAnd100Effects(benchmark::State& state) {
    Quiet();
    engine::Engine::Reset();
    Timer::ResetClocks();
    InstallTables(100000.0f);
    PlayerScene();
    engine::BundleWriter w("bench/fx");
    // At 20 particles a second living 0.5 s, each effect holds about 10 at a time, below its cap
    // of 20. Looping keeps that load steady, and playOnAwake is off because Play starts the effect
    // below.
    w.Add("effect_bench.template", R"({"name": "Effect_Bench", "components": [{"type": "ParticleSystem",
        "main": {"duration": 100000, "loop": true, "startLifetime": 0.5, "maxParticles": 20, "playOnAwake": false},
        "emission": {"rateOverTime": 20}}]})");
    GameBundleManager::RegisterLoadedBundle("bench/fx", engine::AssetBundle::LoadFromMemory(w.Build()), std::string(32, '0'), false);
    for (int i = 0; i < 300; ++i) AgileManager::Mode1("bench").Image("").MoveFromTo({0, 0, 0}, {1, 1, 0}).Play();
    std::vector<std::shared_ptr<ParticleEffect>> effects;
    for (int i = 0; i < 100; ++i) {
        effects.push_back(EffectManager::CreateEffect<ParticleEffect>("Effect_Bench"));
        // Lays the effects out in a 10 by 10 grid: i = 37 gives x = 7 and y = 3, the integer
        // division happening before the cast.
        effects.back()->SetPosition(static_cast<float>(i % 10), static_cast<float>(i / 10), 0).Play();
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        // Times a whole engine step plus the clock and both managers, so it covers more than the
        // bare tween update of FrameOf1000Playing.
        engine::Engine::Step(dt);
        Timer::Tick(dt);
        AgileManager::Update();
        EffectManager::Instance().Update();
    }
    state.counters["playing"] = UIAgileObject::GetPlayingAgileCount();
    state.counters["effects"] = EffectManager::LiveCount();
    // The counters are read above because this starts the teardown; effects go first, while the
    // bundle and the engine objects still exist.
    EffectManager::DestroyInstance();
    engine::TweenManager::KillAll(false);
    AgileManager::Reset();
    GameBundleManager::ResetForTests();
    engine::Engine::Reset();
    AgileDB::ResetForTests();
}
BENCHMARK(FrameOf300FlightsAnd100Effects)->Unit(benchmark::kMicrosecond);

}  // namespace

// The library may call a benchmark function several times to settle its iteration count, all in
// one process, so each function must build its scene from a reset state and clear it again.
BENCHMARK_MAIN();
