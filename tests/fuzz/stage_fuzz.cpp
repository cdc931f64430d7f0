// libFuzzer target for the stage loader: any bytes as the text of a stage file.
//
// What must hold for every input, besides "no crash, hang or leak" (the sanitizers and libFuzzer
// watch those):
//   - a text the reader refuses leaves the record it was reading into unchanged;
//   - a text the reader accepts writes back to a text that reads again and writes the same;
//   - a stage that LoadStage returns binds to a board without one obstacle cell leaving the
//     board's cells, and takes hits on every cell;
//   - a loaded stage that the compact text form can carry reads back from that form unchanged.
// A broken promise stops the run with a message and abort(), which libFuzzer reports as a crash
// and saves the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/BoardHost.h"
#include "board/GameArea.h"
#include "board/obstacles/ObstacleTable.h"
#include "engine/core/Log.h"
#include "level/StageData.h"
#include "level/StageJson.h"
#include "level/StageServices.h"
#include "tools/stagegen/StageText.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "stage_fuzz: %s\n", what);
    std::abort();
}

// Hands the fuzzer's bytes to the loader as the file of stage 1, variant 1.
class FuzzServices : public FolderStageServices {
public:
    FuzzServices() : FolderStageServices("") { totalStageCount = 1; }
    std::optional<std::string> GetTextAsset(std::string_view bundle, std::string_view asset) override {
        if (bundle == "datas/stage" && asset == "Stage1_1") return text;
        return std::nullopt;
    }
    std::string text;
};

// The controller of a board bound to the loaded stage. Every call an obstacle kind's rules make
// on it must name one of the stage's board cells: the loader's checks promise that every
// footprint lies on board cells.
class CheckingHost : public StandaloneBoardHost {
public:
    explicit CheckingHost(const StageData& stage) : m_stage(stage) {}

    bool AddCollect(int x, int y, GameElements, TBlockColor, float, std::function<void()>) override {
        Require(x, y);
        return true;
    }
    void ProcessGridSprites(int x, int y) override { Require(x, y); }
    void PlayEatEffect(GameElements, const Position& anchor) override { Require(anchor.x, anchor.y); }
    void PlayCollectEffect(GameElements, const Position& anchor, int, std::function<void()> onArrive) override {
        Require(anchor.x, anchor.y);
        if (onArrive) onArrive();
    }

    void Require(int x, int y) const {
        if (!IsBoardCell(x, y)) Broken("an obstacle of a loaded stage reached a cell that is not a board cell");
    }

private:
    bool IsBoardCell(int x, int y) const {
        if (!Position(x, y).IsAvailable()) return false;
        const StageData::DataItem* cell = m_stage.Datas.target(x, y);
        return cell && !cell->IsHole();
    }

    const StageData& m_stage;
};

// Every footprint cell of the board's list lies on the board; then one hit on every cell, and
// its settling.
template <class L>
void HitList(GameArea& board, const CheckingHost& host, L& list) {
    for (const auto& r : list.Records()) r.ForEachCell([&](int x, int y) { host.Require(x, y); });
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            (void)list.GetBlock(x, y);
            obstacles::EatBlockStart(board, list, x, y, HitType::Match, TBlockColor::None);
            obstacles::EatBlockEnd(board, list, x, y);
        }
    }
}

template <class D>
void HitDictionary(GameArea& board, const CheckingHost& host, D& dictionary) {
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            if (auto* r = dictionary.GetBlock(x, y)) {
                r->ForEachCell([&](int cx, int cy) { host.Require(cx, cy); });
                obstacles::RecordEatStart(board, r, HitType::Match, TBlockColor::None);
                obstacles::RecordEatEnd(board, r);
            }
        }
    }
}

void Bind(const StageData& s) {
    CheckingHost host(s);
    {
        GameArea board(&host);
        board.Init();
        // Binding places every obstacle through its kind's rules.
        if (board.RefreshStageData(&s, 1)) {
            HitList(board, host, board.IceBoxes);
            HitList(board, host, board.Machines);
            HitList(board, host, board.ExplodeBoxs);
            HitList(board, host, board.CupsGroups);
            HitList(board, host, board.ColorMachines);
            HitList(board, host, board.FruitBoxs);
            HitList(board, host, board.HardMachines);
            HitList(board, host, board.NeonBoxes);
            HitList(board, host, board.Bowlings);
            HitList(board, host, board.JuiceBoxs);
            HitList(board, host, board.Palettes);
            HitList(board, host, board.FourFlowers);
            HitList(board, host, board.Curtains);
            HitList(board, host, board.GrowGrasses);
            HitList(board, host, board.BandTapes);
            HitList(board, host, board.HardPipes);
            HitList(board, host, board.LinkGroups);
            HitList(board, host, board.softSweetsData);
            HitList(board, host, board.Rockets);
            HitList(board, host, board.moleBox);
            HitList(board, host, board.TreasureMaps);
            HitDictionary(board, host, board.BlueBaskets);
            HitDictionary(board, host, board.Crucibles);
            HitDictionary(board, host, board.SeedBoxData);
        }
    }

    // The birth cells' drop rules are walked once per new piece.
    StageData::DictDrop drops = s.dropData;
    for (auto& entry : drops.target) {
        for (int i = 0; i < 8; ++i) (void)entry.second.GetNormalDropConfig();
    }
    (void)s.GetUseLayers();
    (void)s.GetValidGridCount();
}

void RoundTrip(std::string_view text) {
    StageData stage(7);
    const std::string untouched = StageJson::Write(stage);
    std::string error;
    if (!StageJson::Read(text, stage, &error)) {
        if (error.empty()) Broken("a refused text gave no reason");
        if (StageJson::Write(stage) != untouched) Broken("a refused text changed the record");
        return;
    }
    const std::string first = StageJson::Write(stage);
    StageData again(7);
    if (!StageJson::Read(first, again, &error)) Broken("the writer's text did not read back");
    if (StageJson::Write(again) != first) Broken("the writer's text read back different");
}

void TextForm(const StageData& stage) {
    std::string form;
    std::string error;
    if (!StageText::Format(stage, form, &error)) return;  // a feature the text form does not carry
    StageData back(0);
    if (!StageText::Parse(form, back, &error)) Broken("the text form of a loaded stage did not parse");
    back.StageNum = stage.StageNum;
    if (StageJson::Write(back) != StageJson::Write(stage)) Broken("the text form of a loaded stage read back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzServices services;
    static const bool ready = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        StageServices::SetCurrent(&services);
        return true;
    }();
    (void)ready;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip(text);

    services.text.assign(text);
    std::unique_ptr<StageData> stage = StageData::LoadStage(1);
    if (stage) {
        Bind(*stage);
        TextForm(*stage);
    }
    return 0;
}
