// The room on the map: what entering a room costs and what a map frame with the room drawn
// costs. A second start of the game reaches the map (headless, a fixed 1/60 s step, a store in
// memory filled by a first run); the reached room is then made a room of 30 furniture, every one
// built, from the room's own furniture (its templates repeated over the 30 places and depths),
// whose bundles are already loaded.
//
// Benchmarks:
// - RoomEnter: UserRoomManager::EnterAvaliableRoom with the refresh (all 30 objects, the
//   background and the ambient effects made again). Goal: under 5 ms median. The frame that
//   destroys the previous objects runs outside the timing.
// - RoomMapFrame: one map frame with that room on screen, drawn in full by the software renderer
//   at 1080 x 1920 (every frame marked as changed). Goal: under 4 ms median.
//
// Run: room_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ProgramSettings.h"
#include "bench/GameRoad.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "presentation/windows/UIWindowManager.h"
#include "shell/GameState.h"
#include "shell/HollowetopApp.h"
#include "shell/HollowtopLoader.h"
#include "shell/MapState.h"
#include "shell/UILoading.h"
#include "ui/account/UILogin.h"

namespace {

using bench::InGame;
using bench::kFrame;
using bench::Login;
using bench::LoadingUp;
using bench::MapShown;
using bench::PressPlay;

constexpr int kFurniture = 30;

template <class Done>
bool StepUntil(Done done) {
    return bench::StepUntil(done) >= 0;
}

bool StartToLogin() {
    engine::RenderSystem::InstallFrameHook();
    bench::Boot(HollowtopLoader::BuildSettings{});
    return StepUntil([] { return Login() && Login()->PlayButtonShown() && !LoadingUp(); });
}

// Makes the reached room a room of 30 built furniture from its own furniture's views.
bool MakeThirtyFurnitureRoom() {
    RoomData* room = RoomManager::GetEditableRoomByIndex(0);
    UserRoomManager* rooms = UserRoomManager::Instance();
    UserRoomManager::UserRoom* record = rooms ? rooms->GetUserRoom(0) : nullptr;
    if (!room || room->furnitures.empty() || !record) return false;
    const std::vector<FurnitureData> authored = room->furnitures;
    room->furnitures.clear();
    record->furnitures.clear();
    for (int i = 0; i < kFurniture; ++i) {
        FurnitureData f = authored[std::size_t(i) % authored.size()];
        if (f.iconDatas.empty()) return false;
        f.id = i + 1;
        f.depth = i + 1;
        // Spread over the room so the objects overlap as a furnished room's do.
        const float dx = float(i % 6) * 0.9f - 2.25f;
        const float dy = float(i / 6) * 1.6f - 3.2f;
        for (auto& item : f.iconDatas) item.view.pos = {dx, dy, 0.0f};
        room->furnitures.push_back(f);
        record->furnitures.push_back({f.id, f.iconDatas.front().id});
    }
    return true;
}

struct Game {
    std::unique_ptr<engine::HeadlessBackend> backend;
    bool ready = false;

    Game() {
        engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(bench::TempDataDir("room-bench")));
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        App::SetProbeEndpoints({});
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
        engine::RenderSystem::SetBackend(backend.get());
        engine::PlayerPrefs::OpenInMemory();
        ready = StartToLogin() && PressPlay() && StepUntil(InGame);
        if (!ready) return;
        HollowtopLoader::ResetProcess();
        ready = StartToLogin() && PressPlay() && StepUntil(MapShown) && MakeThirtyFurnitureRoom();
        if (!ready) return;
        UserRoomManager::Instance()->EnterAvaliableRoom(0, true, true);
        // Let the room's objects settle (the first frames start the ambient effects).
        for (int i = 0; i < 120; ++i) engine::Engine::Step(kFrame);
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

void RoomEnter(benchmark::State& state) {
    if (!TheGame().ready) {
        state.SkipWithError("the map with the room never showed");
        return;
    }
    UserRoomManager* rooms = UserRoomManager::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Step(kFrame);
        state.ResumeTiming();
        rooms->EnterAvaliableRoom(0, true, true);
    }
    int objects = 0;
    for (int i = 0; i < kFurniture; ++i) objects += RoomManager::GetSlot(i) ? 1 : 0;
    state.counters["furniture"] = objects;
}

void RoomMapFrame(benchmark::State& state) {
    if (!TheGame().ready) {
        state.SkipWithError("the map with the room never showed");
        return;
    }
    for (auto _ : state) {
        engine::FrameChanges::Invalidate();
        engine::Engine::Step(kFrame);
    }
}

}  // namespace

BENCHMARK(RoomEnter)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(RoomMapFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_MAIN();
