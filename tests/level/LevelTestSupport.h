/*
 * Gives the level tests a controlled surrounding for the loader, which takes its texts from a
 * global services pointer and keeps its state in statics. The fixture installs in-memory services
 * and resets those statics before each test; a test then fills the text map or swaps in other
 * services and calls the loader. The log capture takes over the global sink for as long as it
 * lives, so a test can check what was reported. The small stage serves as a valid start that a
 * test can alter.
 */
#pragma once
// Shared pieces of the level tests: a log capture, in-memory stage services, a fixture that
// restores the loader's statics, and a small valid stage.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/tools/logging/GameDebug.h"
#include "level/StageData.h"
#include "level/StageJson.h"
#include "level/StageServices.h"

namespace leveltest {

struct CapturedLog {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    CapturedLog() {
        // The sink holds this pointer, so the capture must stay where it was built and not be
        // copied or moved while in use. It replaces the sink in place, and the destructor installs
        // an empty one, so captures do not nest.
        engine::Log::SetSink([this](engine::LogLevel l, const std::string& s) { lines.emplace_back(l, s); });
    }
    ~CapturedLog() { engine::Log::SetSink({}); }

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& [level, line] : lines) {
            if (level == engine::LogLevel::Error) out.push_back(line);
        }
        return out;
    }
    bool Contains(const std::string& part) const {
        for (const auto& entry : lines) {
            if (entry.second.find(part) != std::string::npos) return true;
        }
        return false;
    }
    int Count(const std::string& part) const {
        int n = 0;
        // Counts matching lines, not matches: a line that holds the part twice adds one.
        for (const auto& entry : lines) n += entry.second.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

// Stage services over in-memory texts, with every other value settable.
class MemoryServices : public FolderStageServices {
public:
    MemoryServices() : FolderStageServices("") {}

    std::optional<std::string> GetTextAsset(std::string_view bundle, std::string_view asset) override {
        // The key is bundle, colon, asset, matched exactly and with case. An unknown key gives
        // nullopt, which is how a test plays a missing file.
        auto it = texts.find(std::string(bundle) + ":" + std::string(asset));
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    void LogDesignEvent(std::string_view name) override { events.emplace_back(name); }
    void SetUserDataVer(int value) override { dataVer = value; }

    void PutStage(int stage, int dimension, const std::string& text) {
        texts["datas/stage:Stage" + std::to_string(stage) + "_" + std::to_string(dimension)] = text;
    }

    std::map<std::string, std::string> texts;
    std::vector<std::string> events;
    std::optional<int> dataVer;
};

// Installs fresh services and restores the loader's statics around each test.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        StageServices::SetCurrent(&services);
        StageData::m_dimensionChange = false;
        StageData::dimensions = {};
        StageData::DimensionCode = 1;
        StageGlobals::CurStageNum = 1;
        StageGlobals::CurStageDimension = 1;
        GameDebug::CloseLog = false;
    }
    void TearDown() override {
        // The services are a member and die with the fixture, so the global pointer is cleared
        // first.
        StageServices::SetCurrent(nullptr);
        StageData::m_dimensionChange = false;
        StageData::dimensions = {};
    }

    MemoryServices services;
};

// A playable stage: a 3 x 3 board at the top-left corner, birth cells on its top row, one target.
inline StageData SmallStage(int number = 1) {
    StageData s(number);
    s.TotalStep = 20;
    s.ColorCount = 4;
    s.CollectTargets[0].target = GameElements::Block;
    s.CollectTargets[0].color = TBlockColor::Color1;
    s.CollectTargets[0].targetNum = 9;
    // Sized for all 99 cells, so the index writes below stay in range and cells off the small
    // board keep default settings.
    s.GridSettings.target.resize(StageLayout::CellCount);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            *s.Datas.target(x, y) = StageData::DataItem::CreateOne();
            s.GridSettings.target[static_cast<std::size_t>(Position::ToInt(x, y))].target = {1, 0, 0, 0, 0};
        }
        StageData::DropData drop;
        drop.specialDropConfigs.emplace_back(0, GameElements::Block, 1);
        s.dropData.target.Add(Position::ToInt(x, 0), drop);
    }
    return s;
}

}  // namespace leveltest
