// ChatScrollFrame: one frame of the map while the team page's chat of 200 messages of mixed kinds
// scrolls: the content moves by a step (back to the top at the end), then the scene step, the
// game clock, the animation plays, the HUD and the window manager run, so the list recycles its
// cells and draws the rows that come into view. Drawing is off. Goal under 1 ms median.
// ChatIdleFrame, the same frame with the chat at rest, is its baseline. The team manager answers
// its fetches from the lists set here, as a develop fixture makes it do, so no server is needed.

#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "economy/Economy.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "hud/HudManager.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/windows/UIWindowManager.h"
#include "social/TeamManager.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void LoadAuthoredBundle(const std::string& bundle) {
    engine::BundleWriter w(bundle);
    for (const auto& entry : fs::directory_iterator(fs::path(HOLLOWTOP_BENCH_SOURCE_DIR) / "assets/bundles" / bundle)) {
        if (!entry.is_regular_file()) continue;
        std::string path = entry.path().filename().string();
        for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        w.Add(path, ReadText(entry.path()));
    }
    GameBundleManager::RegisterLoadedBundle(bundle, engine::AssetBundle::LoadFromMemory(w.Build()), std::string(32, '0'), false);
}

// The map's interface with the HUD on the team page of a player in a team with 200 messages.
struct ChatMap {
    engine::GameObject* ui = nullptr;
    std::unique_ptr<UIWindowManager> manager;
    std::unique_ptr<TeamManager> teams;

    ChatMap() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        GameDebug::CloseLog = true;
        engine::PlayerPrefs::OpenInMemory();
        engine::Time::Reset();
        Timer::ResetClocks();
        Economy::ResetRunState();
        LoadAuthoredBundle("ui/ui_common");
        LoadAuthoredBundle("ui/ui_hud");
        ui = engine::GameObject::Create<engine::RectTransform>("UI");
        ui->AddComponent<engine::Canvas>();
        static_cast<engine::RectTransform*>(ui->transform())->sizeDelta = engine::Vector2(1080.0f, 1920.0f);
        engine::GameObject::Create<engine::RectTransform>("Normal", ui->transform());
        engine::GameObject::Create<engine::RectTransform>("PopUp", ui->transform());
        manager = std::make_unique<UIWindowManager>();
        manager->InitLayer(ui->transform());
        teams = std::make_unique<TeamManager>();
        // The lists below stand for the service: the team page's fetches are answered from them.
        teams->SetLocalSource(true);
        teams->isActive = true;
        teams->noNetwork = false;
        LocalUser::Current()->teamId = "bench";
        auto team = std::make_shared<TeamInfo>();
        team->SetId("bench");
        team->teamName("Bench");
        teams->currentTeam = team;
        teams->currentMember = std::make_shared<TeamMember>();
        const char* texts[] = {"hi", "who needs lives?", "three more stars and the room is done, then I am off to bed"};
        for (int i = 0; i < 200; ++i) {
            auto m = std::make_shared<TeamMessage>();
            m->SetId("m" + std::to_string(i));
            m->userId("u" + std::to_string(i % 7));
            m->userName("Player " + std::to_string(i % 7));
            const int kind = i % 8;
            m->messageType(static_cast<TeamMessageType>(kind));
            m->content(kind == 1 ? "5|" + std::to_string(i % 5) : kind == 2 ? "Request" : texts[i % 3]);
            if (kind == 0) m->SetCreateTime(DateTime::FromUnixSeconds(1797760800 - i * 600));
            teams->receiveTeamMessages.push_back(m);
        }
        // The map state's data load makes the polled data sets before any fetch.
        teams->InitData();
        HudManager::Create();
        HudManager::Show(nullptr);
        for (int i = 0; i < 10; ++i) Frame();
        HudManager::pageView()->pageTo(3);
        for (int i = 0; i < 90; ++i) Frame();
    }
    ~ChatMap() {
        HudManager::Reset();
        manager.reset();
        engine::Object::DestroyImmediate(ui);
        AgileManager::Reset();
        teams.reset();
        Economy::DropRunState();
        engine::Log::SetSink({});
    }
    void Frame() {
        engine::Engine::Step(kDt);
        Timer::Tick(kDt);
        teams->Update();
        AgileManager::Update();
        AnimationExtensions::Update();
        HudManager::Update();
        manager->Update();
    }
};

void ChatScrollFrame(benchmark::State& state) {
    ChatMap map;
    engine::RecyclingListView* list = HudManager::HudTeamBoard::dialogBoard ? HudManager::HudTeamBoard::dialogBoard->list() : nullptr;
    engine::ScrollRect* scroll = list ? list->gameObject()->GetComponent<engine::ScrollRect>() : nullptr;
    if (!list || !scroll || list->totalCount() != 200) {
        const std::string why = "the chat list did not come up with 200 rows (" +
                                (list ? std::to_string(list->totalCount()) : std::string("no list")) + " rows, " +
                                std::to_string(map.teams->receiveTeamMessages.size()) + " messages, team \"" +
                                LocalUser::Current()->teamId + "\")";
        state.SkipWithError(why.c_str());
        return;
    }
    float position = 1.0f;
    for (auto _ : state) {
        position -= 0.004f;
        if (position < 0.0f) position = 1.0f;
        scroll->SetVerticalNormalizedPosition(position);
        map.Frame();
    }
    std::vector<int> rows;
    list->VisibleRows(rows);
    state.counters["rows_shown"] = static_cast<double>(rows.size());
}
BENCHMARK(ChatScrollFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the same map frame on the team page with the chat at rest, so the difference to
// ChatScrollFrame is what the scrolling and recycling cost.
void ChatIdleFrame(benchmark::State& state) {
    ChatMap map;
    for (auto _ : state) map.Frame();
}
BENCHMARK(ChatIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
