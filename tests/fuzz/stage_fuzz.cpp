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

#include "engine/core/Log.h"
#include "level/ObstacleHost.h"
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

// A board made of the loaded stage's cells. Every call an obstacle record makes must name one of
// those cells: the loader's checks promise that every footprint lies on board cells.
class CheckingHost : public ObstacleHost {
public:
    explicit CheckingHost(const StageData& stage) : m_stage(stage) {}

    // Records ask this only for their own footprint cells, which must all be board cells.
    bool HasGridDatas(int x, int y, bool) override {
        Require(x, y);
        return true;
    }
    void SetLayer(int x, int y, GameElements, int, TBlockColor) override { Require(x, y); }
    void ClearLayer(int x, int y, GameElements) override { Require(x, y); }
    void SetLayerHp(int x, int y, GameElements, int) override { Require(x, y); }
    int GetCollectTargetIndex(GameElements, TBlockColor) override { return 0; }
    bool AddCollect(int x, int y, GameElements, TBlockColor, float, std::function<void()>) override {
        Require(x, y);
        return true;
    }
    void ProcessGridSprites(int x, int y) override { Require(x, y); }
    void OnAddCollectEnd(int) override {}
    void RefreshCollectTarget(int, bool) override {}
    void PlayEatEffect(GameElements, const Position& anchor) override { Require(anchor.x, anchor.y); }
    void PlayCollectEffect(GameElements, const Position& anchor, int, std::function<void()> onArrive) override {
        Require(anchor.x, anchor.y);
        if (onArrive) onArrive();
    }

private:
    bool IsBoardCell(int x, int y) const {
        if (!Position(x, y).IsAvailable()) return false;
        const StageData::DataItem* cell = m_stage.Datas.target(x, y);
        return cell && !cell->IsHole();
    }
    void Require(int x, int y) const {
        if (!IsBoardCell(x, y)) Broken("an obstacle of a loaded stage reached a cell that is not a board cell");
    }

    const StageData& m_stage;
};

// Binds fresh copies of a list container, then settles one hit on every cell for the kinds that
// keep their hp in the record.
template <class L>
void BindList(const L& stageList) {
    L board(stageList, kFreshCopy);
    board.InitData();
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            (void)board.GetBlock(x, y);
            if constexpr (requires(typename L::RecordType r) { r.hp; r.EatBlockStart(); }) {
                board.EatBlockStart(x, y);
                board.EatBlockEnd(x, y);
            }
        }
    }
}

template <class D>
void BindDictionary(const D& stageDict) {
    D board(stageDict, kFreshCopy);
    board.InitData();
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            if (auto* r = board.GetBlock(x, y)) {
                r->EatBlockStart();
                r->EatBlockEnd();
            }
        }
    }
}

void Bind(const StageData& s) {
    CheckingHost host(s);
    ObstacleHost::SetCurrent(&host);
    // The board's binding order.
    BindList(s.IceBoxes);
    BindList(s.Machines);
    BindList(s.ExplodeBoxs);
    BindList(s.CupsGroups);
    BindList(s.ColorMachines);
    BindList(s.FruitBoxs);
    BindList(s.HardMachines);
    BindList(s.NeonBoxes);
    BindList(s.BowlingBoxs);
    BindList(s.JuiceBoxs);
    BindList(s.Palettes);
    BindList(s.FourFlowers);
    BindList(s.Curtains);
    BindList(s.GrowGrasses);
    BindList(s.BandTapes);
    BindList(s.HardPipes);
    BindList(s.LinkGroups);
    BindList(s.SoftSweetsBoxData);
    BindList(s.Rockets);
    BindList(s.moleBox);
    BindList(s.treasureMap);
    BindDictionary(s.BlueBaskets);
    BindDictionary(s.Crucibles);
    BindDictionary(s.SeedBox);
    ObstacleHost::SetCurrent(nullptr);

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
