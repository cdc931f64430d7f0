/*
 * Turns a checked stage record into a live board and answers what stands in each cell. Binding
 * copies the record's settings, cells and obstacle lists into the board, and conversion writes
 * them back out into a record. A cell holds a stack of layers indexed by each element's layer
 * number, while pieces stand in a separate grid and big obstacles keep their hit points in their
 * own lists. The queries join these three sources to pick the topmost thing that can be hit, and
 * eat commands are built from that answer. The position grid, the command containers and the piece
 * pool are static, so boards share them, whereas cells, obstacle lists and the random generator
 * belong to one board.
 */
#include "board/GameArea.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "board/BoardGeometry.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "board/obstacles/ObstacleTable.h"
#include "board/StepTuning.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/tools/logging/GameDebug.h"
#include "level/StageValidator.h"

// These statics have one instance for the whole run. A board that goes away must therefore take
// its own commands and pieces out of them, which the destructor does.
const GameArea::MatchResult GameArea::MatchResult::Empty{};
GameArea::Grid<Position> GameArea::GPos{};
GameArea::Grid<GridCommandContainer> GameArea::m_gridCommand{};
FixedQueue<LogicBlock*> GameArea::m_blockPool{};

namespace {

using E = GameElements;

// Borrowed pointer to the board last made current. The destructor clears it only when it still
// names the dying board, so destroying an older board does not unset a newer one.
GameArea* g_current = nullptr;
// Set once the first board of the run has made the pools and the position grid.
bool g_runStructuresMade = false;

// Every piece made in this run; the pool and the boards' cells only borrow them.
std::vector<std::unique_ptr<LogicBlock>>& OwnedBlocks() {
    // Growing this vector moves the unique_ptrs and not the pieces, so the raw pointers in the
    // pool and in the cells stay valid.
    static std::vector<std::unique_ptr<LogicBlock>> owned;
    return owned;
}

std::string_view LayerName(int layer) {
    static constexpr std::string_view kNames[] = {"None",   "Layer1", "Layer2", "Layer3", "Layer4", "Layer5",
                                                  "Layer6", "Layer7", "Layer8", "Layer9", "Layer10", "Max"};
    return layer >= 0 && layer <= StageLayout::LayerCount ? kNames[layer] : std::string_view("?");
}

std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

// The floor of n / 10 for any sign, so that the tenth taken off a step count is never rounded up.
int FloorTenth(int n) { return n >= 0 ? n / 10 : -((-n + 9) / 10); }

}  // namespace

// ---- Life cycle ----

GameArea::GameArea(BoardHost* host) : m_host(host) {
    // A board built without a host makes and owns a standalone one, so the rest of the code can
    // call m_host without testing it for null.
    if (!m_host) {
        m_ownHost = std::make_unique<StandaloneBoardHost>();
        m_host = m_ownHost.get();
    }
    m_randomColunms.reserve(kCountX);
    m_processingGrid.reserve(StageLayout::CellCount);
}

GameArea::~GameArea() {
    // The pieces standing on this board go back to the run's pool, and the shared cell
    // containers forget the commands that point at this board.
    for (int x = 0; x < kCountX; ++x) {
        // Pieces are returned rather than deleted because the run owns them and another board may
        // take them next. The command containers are shared too, so only this board's commands are
        // released from them.
        for (int y = 0; y < kCountY; ++y) {
            if (m_blocks[Ux(x)][Ux(y)]) MakeBlockFree(x, y);
            m_gridCommand[Ux(x)][Ux(y)].ReleaseCommandsOf(this);
        }
    }
    if (g_current == this) g_current = nullptr;
}

GameArea* GameArea::Current() { return g_current; }

void GameArea::MakeCurrent() {
    g_current = this;
}

void GameArea::EnsureRunStructures() {
    // GetGamePos hands out entries of this grid, so it has to be filled before a position is
    // looked up.
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) GPos[Ux(x)][Ux(y)] = Position(x, y);
    }
}

void GameArea::Init() {
    // Only the first call in a run builds the pool and the commands. A later call clears every
    // shared container, including commands that belong to another board, so it is not a per-board
    // reset.
    if (g_runStructuresMade) {
        for (auto& column : m_gridCommand) {
            for (GridCommandContainer& cell : column) cell.Clear();
        }
        return;
    }
    g_runStructuresMade = true;
    m_blockPool.Reserve(kInitialBlocks);
    // CreateBlock asks this board's host for each piece, so the host of the first board to be
    // initialised supplies the starting stock that later boards draw from too.
    for (int i = 0; i < kInitialBlocks; ++i) CreateBlock();
    for (int i = 0; i < kInitialCommands; ++i) GridCommandContainer::MakeFree(GridCommandContainer::CreateCommand());
    EnsureRunStructures();
}

// ---- Binding ----

bool GameArea::RefreshStageData(const StageData* data, int seed) {
    // Every refusal comes before the first write to the board, so a failed bind returns false and
    // leaves the stage bound earlier as it was.
    if (!data) {
        GameDebug::LogError("GameArea", "RefreshStageData: no stage record to bind");
        return false;
    }
    // Binding indexes tables and cells by the record's values, so a record that the stage checks
    // refuse is never bound, whoever made it.
    if (std::optional<StageProblem> problem = StageValidator::Check(*data)) {
        GameDebug::LogError("GameArea", "RefreshStageData: stage " + std::to_string(data->StageNum) +
                                            " refused: " + problem->ToString());
        return false;
    }
    // Looks for one cell with layers and stops both loops at the first. A record without any would
    // give a board with nothing to lay out or play on.
    bool anyCell = false;
    for (int x = 0; x < kCountX && !anyCell; ++x) {
        for (int y = 0; y < kCountY && !anyCell; ++y) {
            const StageData::DataItem* cell = data->Datas.target(x, y);
            anyCell = cell && !cell->Grids.empty();
        }
    }
    if (!anyCell) {
        GameDebug::LogError("GameArea",
                            "RefreshStageData: stage " + std::to_string(data->StageNum) + " refused: no board cell");
        return false;
    }

    // Runs Init only when the shared structures do not exist yet. Later binds skip it, so commands
    // left in the cells stay there until ClearArea or another clearing call.
    if (!g_runStructuresMade) Init();
    MakeCurrent();
    // While this is set, SetLayer does not ask the host to refresh its snapshot, as the cells and
    // lists are only partly bound. It is cleared after the last obstacle is placed and the layer
    // range is rebuilt.
    IsInitData = true;

    StageType = data->Type;
    StageNum = data->StageNum;
    StageDuration = data->StageDuration;
    TotalStep = data->TotalStep;
    UseIntervalDrop = data->useIntervalDrop;
    // StageType and StageNum must be set before this, since the overrides look steps up by stage
    // number. The overrides must in turn come before LeftSteps, which announces the final count.
    if (StageType == stagedata::StageType::Normal) ApplyStepOverrides(*data);
    LeftSteps(TotalStep);
    UseSteps = 0;
    ColorCount = data->ColorCount;

    // A negative argument means "use the record's seed", while zero or more replaces it. A result
    // of 0 from either source selects the clock: -1 with a record seed of 77 gives 77, and an
    // argument of 0 seeds from the time even if the record has 77.
    Seed = seed < 0 ? data->Seed : seed;
    if (Seed != 0) {
        m_gameRandom.SetSeed(Seed);
    } else {
        // Whole seconds since the level scene loaded, times 1000; the product wraps like the
        // 32-bit product it is.
        const float t = m_host->LevelTimeSinceLoad();
        // A time that is negative, zero, infinite or not a number counts as 0 seconds. The cap of
        // 4.0e9 in the next step keeps the conversion to 32 bits in range. For example, 12.7
        // seconds gives seed 12000, and 4294968 seconds wraps to 704.
        const double seconds = std::isfinite(t) && t > 0.0f ? std::floor(static_cast<double>(t)) : 0.0;
        const auto whole = static_cast<std::uint32_t>(static_cast<long long>(std::min(seconds, 4.0e9)));
        m_gameRandom.SetSeed(static_cast<int>(whole * 1000u));
    }

    RewardCoin = data->RewardCoin;
    StartWithoutDrop = data->StartWithoutDrop;
    HoldingStage = data->HoldingStage;
    UsePathDrop = data->UsePathDrop;
    CloseSubWeight = data->CloseSubWeight;

    for (int i = 0; i < StageLayout::CollectTargetCount; ++i) {
        CollectTargets[Ux(i)] = StageData::CollectItem(data->CollectTargets[Ux(i)], kFreshCopy);
    }
    ColorWeight = data->ColorWeight.target;

    // A layer from the file is taken only when it names one of the cell's ten layers; any other
    // value, and any element past the end of a shorter array, keeps the element's default layer.
    for (int e = 0; e < StageLayout::ElementCount; ++e) {
        const auto element = static_cast<GameElements>(e);
        // A layer of 0 or 11 in the record falls back to the default of GameRule, while 1 to 10
        // are kept.
        const int fileLayer = Ux(e) < data->ElementLayerIndex.size() ? data->ElementLayerIndex[Ux(e)] : 0;
        ElementLayerIndex[Ux(e)] = fileLayer >= 1 && fileLayer <= ToInt(GameLayer::Layer10)
                                        ? fileLayer
                                        : GameRule::GetElementLayer(element);
        // Scores below 1 count as not given, as do entries past the end of a shorter array, and
        // both take the default score.
        const int fileScore = Ux(e) < data->ElementFlyBombScore.size() ? data->ElementFlyBombScore[Ux(e)] : 0;
        ElementFlyBombScore[Ux(e)] = fileScore >= 1 ? fileScore : GameRule::FlyBombScroe(element);
    }

    // The element layer table above must be complete by now, because LayerOf uses it to find where
    // an obstacle is written. Cells come before obstacles, since placing an obstacle needs
    // existing layers to write to.
    BindCells(*data);
    BindObstacles(*data);

    // Forces a full rescan. SetLayer only widens the range, so without this the range of the stage
    // bound before could linger, and RefreshMaxMinLayer returns at once when the flag is not set.
    m_needRefreshLayer = true;
    RefreshMaxMinLayer();
    IsInitData = false;
    // The used rectangle follows from the cells; the controller lays the views out on it.
    BoardGeometry::CalcRuntimeGameArea(*this);
    return true;
}

void GameArea::ApplyStepOverrides(const StageData& data) {
    StageStepTuning& tuning = StageStepTuning::Current();
    const StageStepContext ctx = m_host->StepContext();

    // The adjustments build on each other in order: fixed steps, dynamic steps, then league or
    // vanguard, then the two project rules. With a fixed count of 30 and a dynamic count of 27 in
    // force, the later rules start from 27. In edit mode the fixed and dynamic counts are both
    // ignored.
    const int fixed = tuning.GetFixStageStep(StageNum, ctx.stageDimension);
    TotalStep = fixed >= 1 && !ctx.editStageMode ? fixed : data.TotalStep;

    // Asked on every normal stage: the table advances its stored counters on each call.
    const int dynamic = tuning.GetDynFixStageStep(StageNum, ctx.stageDimension);
    if (dynamic > 0 && !ctx.editStageMode && ctx.dynFixStageStepOn) TotalStep = dynamic;

    // League mode excludes the vanguard table even when that user group is open. Both lookups
    // receive the count reached so far.
    if (m_host->GetGameMode() == GameMode::League) {
        TotalStep = tuning.GetLeagueStep(data.Difficuty, TotalStep);
    } else if (tuning.IsOpenUser()) {
        TotalStep = tuning.GetVanguardUserStep(StageNum, TotalStep);
    }

    if (ctx.projectCode == 109 && StageNum > 30 && ctx.highValueUser && !ctx.editStageMode) {
        // Takes off a tenth rounded down, so 25 steps become 23 and 9 steps stay 9.
        TotalStep -= FloorTenth(TotalStep);
    }
    if (ctx.projectCode == 113 && ctx.adsAddStepTestRunning && ctx.systemLanguageEnglish &&
        ctx.adsAddStepTestGroup == 1) {
        TotalStep += 1;
    }
}

void GameArea::BindCells(const StageData& data) {
    m_dropPathStarts.clear();
    m_dropPathEnds.clear();
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            auto& slot = GridDatas[Ux(x)][Ux(y)];
            const StageData::DataItem* source = data.Datas.target(x, y);
            // A position without layers is a hole in the board. Resetting the slot also removes a
            // cell left there by the stage bound before.
            if (!source || source->Grids.empty()) {
                slot.reset();
                continue;
            }
            StageData::DataItem cell = StageData::DataItem::CreateOne();
            // Copies no more layers than both sides have. A record with a shorter stack leaves the
            // remaining layers as CreateOne made them.
            const std::size_t layers = std::min(cell.Grids.size(), source->Grids.size());
            for (std::size_t l = 0; l < layers; ++l) cell.Grids[l] = source->Grids[l].Copy();
            // The path is the board's own copy with its travel state fresh, so play never
            // changes the record a retry binds again.
            if (source->Path) {
                cell.Path = *source->Path;
                cell.Path->ResetDropData();
                cell.Path->CurFromIndex = 0;
                cell.Path->CurSlantIndex = 0;
                const StageData::PathData& path = *cell.Path;
                // -1 marks a missing link. A cell with only an outgoing link starts a path and one
                // with only an incoming link ends it. A cell with both links is in the middle, and
                // one with neither is on no list.
                const int firstFrom = path.fromGrids.empty() ? -1 : path.fromGrids.front();
                if (firstFrom == -1 && path.toGrid != -1) m_dropPathStarts.emplace_back(x, y);
                if (path.toGrid == -1 && firstFrom != -1) m_dropPathEnds.emplace_back(x, y);
            }
            slot = std::move(cell);
        }
    }

    GridSettings.clear();
    for (const IntArray& flags : data.GridSettings.target) GridSettings.push_back(flags.target);

    DropData.Clear();
    for (const auto& [key, rules] : data.dropData.target) DropData.Add(key, StageData::DropData(rules, kFreshCopy));
    // The board's array has a fixed size. Missing entries get a default count, which also wipes
    // values of an earlier stage, and extra entries in the record are ignored.
    for (std::size_t i = 0; i < DropCountData.size(); ++i) {
        DropCountData[i] = i < data.dropCount.size() ? data.dropCount[i] : StageData::TotalDropCount{};
    }

    PortalMap.Clear();
    for (const auto& [key, portal] : data.PortalMap.target) PortalMap.Add(key, portal);
    FruitExitMap = data.FruitExitMap;
    SpBoxTargets.Clear();
    for (const auto& [key, target] : data.SpBoxTargets.target) SpBoxTargets.Add(key, target);
}

void GameArea::BindObstacles(const StageData& data) {
    // Each list is replaced by a fresh copy of the stage's and placed at once, in this order, so
    // that a later kind's layer write wins over an earlier one on a shared layer.
    auto place = [this](auto& field, const auto& source) {
        using List = std::decay_t<decltype(field)>;
        // The copy replaces the whole field, so obstacles of the previous stage vanish and damage
        // taken in play does not reach the record. InitData must follow the copy because it works
        // on the board's own list.
        field = List(source, kFreshCopy);
        obstacles::InitData(*this, field);
    };
    place(IceBoxes, data.IceBoxes);
    place(Machines, data.Machines);
    place(ExplodeBoxs, data.ExplodeBoxs);
    place(CupsGroups, data.CupsGroups);
    place(ColorMachines, data.ColorMachines);
    place(FruitBoxs, data.FruitBoxs);
    place(HardMachines, data.HardMachines);
    place(NeonBoxes, data.NeonBoxes);
    place(Bowlings, data.BowlingBoxs);
    place(JuiceBoxs, data.JuiceBoxs);
    place(Palettes, data.Palettes);
    place(FourFlowers, data.FourFlowers);
    place(Curtains, data.Curtains);
    place(GrowGrasses, data.GrowGrasses);
    place(BandTapes, data.BandTapes);
    place(HardPipes, data.HardPipes);
    place(LinkGroups, data.LinkGroups);
    place(softSweetsData, data.SoftSweetsBoxData);
    place(Rockets, data.Rockets);
    place(moleBox, data.moleBox);
    place(TreasureMaps, data.treasureMap);
    place(BlueBaskets, data.BlueBaskets);

    // Cages are copied by key and not placed through InitData, so this step writes no layers.
    IceCages.Clear();
    for (const auto& [key, cage] : data.IceCages.target) IceCages.Add(key, cage);

    place(Crucibles, data.Crucibles);

    GlassBoxes.clear();
    for (int index : data.GlassBoxes) GlassBoxes.insert(index);

    FukubukuroData.Clear();
    for (const auto& [key, bag] : data.FukubukuroDatas.target) {
        // Only the weight is carried over. Everything else in the entry starts fresh on each bind.
        FukubukuroData.Add(key, StageData::FukubukuroData(bag.Weight));
    }

    place(SeedBoxData, data.SeedBox);
}

StageData& GameArea::ConvertDataToStage(StageData& record) const {
    // Writes the values now in force: TotalStep includes the overrides, while the steps left and
    // used are not saved. A clock-seeded board saves Seed as 0, not the number drawn from the
    // time. Record fields that are not assigned here keep what the caller passed in.
    record.Type = StageType;
    record.StageNum = StageNum;
    record.StageDuration = StageDuration;
    record.RewardCoin = RewardCoin;
    record.TotalStep = TotalStep;
    record.ColorCount = ColorCount;
    record.Seed = Seed;
    record.StartWithoutDrop = StartWithoutDrop;
    record.HoldingStage = HoldingStage;
    record.UsePathDrop = UsePathDrop;
    record.CloseSubWeight = CloseSubWeight;
    record.useIntervalDrop = UseIntervalDrop;

    record.CollectTargets.clear();
    for (const auto& target : CollectTargets) record.CollectTargets.emplace_back(target, kFreshCopy);
    record.ColorWeight.target = ColorWeight;
    // Saves the resolved tables, so defaults filled in during binding become explicit values and
    // binding the saved record gives the same layers and scores.
    record.ElementLayerIndex.assign(ElementLayerIndex.begin(), ElementLayerIndex.end());
    record.ElementFlyBombScore.assign(ElementFlyBombScore.begin(), ElementFlyBombScore.end());

    record.Datas = StageData::ArrayDataItem(kCountX, kCountY);
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            StageData::DataItem* out = record.Datas.target(x, y);
            const StageData::DataItem* cell = Cell(x, y);
            if (!out) continue;
            // Passing this test proves that the cell pointer is not null, so it can be read
            // without another check. Holes are written as empty items, which binding recognises as
            // holes again.
            if (HasGridDatas(x, y, false)) {
                StageData::DataItem copy = StageData::DataItem::CreateOne();
                for (std::size_t l = 0; l < copy.Grids.size() && l < cell->Grids.size(); ++l) {
                    copy.Grids[l] = cell->Grids[l].Copy();
                }
                // The path goes out with its present travel state. That does no harm to a later
                // bind, which resets this state in its own copy.
                copy.Path = cell->Path;
                *out = std::move(copy);
            } else {
                *out = StageData::DataItem{};
            }
        }
    }

    record.GridSettings.target.clear();
    for (const auto& flags : GridSettings) record.GridSettings.target.push_back(IntArray{flags});

    record.dropData.target.Clear();
    for (const auto& [key, rules] : DropData) record.dropData.target.Add(key, StageData::DropData(rules, kFreshCopy));
    record.dropCount.assign(DropCountData.begin(), DropCountData.end());

    record.PortalMap.target.Clear();
    for (const auto& [key, portal] : PortalMap) record.PortalMap.target.Add(key, portal);
    record.FruitExitMap = FruitExitMap;
    record.SpBoxTargets.target.Clear();
    for (const auto& [key, target] : SpBoxTargets) record.SpBoxTargets.target.Add(key, target);

    // Mirrors the place helper of BindObstacles without touching layers. The order of the calls
    // below therefore has no effect, unlike the order used when binding.
    auto copyOut = [](auto& out, const auto& field) {
        using List = std::decay_t<decltype(out)>;
        out = List(field, kFreshCopy);
    };
    copyOut(record.LinkGroups, LinkGroups);
    copyOut(record.Rockets, Rockets);
    copyOut(record.Machines, Machines);
    copyOut(record.CupsGroups, CupsGroups);
    copyOut(record.ExplodeBoxs, ExplodeBoxs);
    copyOut(record.IceBoxes, IceBoxes);
    copyOut(record.FruitBoxs, FruitBoxs);
    copyOut(record.ColorMachines, ColorMachines);
    copyOut(record.HardMachines, HardMachines);
    copyOut(record.NeonBoxes, NeonBoxes);
    copyOut(record.JuiceBoxs, JuiceBoxs);
    copyOut(record.Palettes, Palettes);
    copyOut(record.Curtains, Curtains);
    copyOut(record.FourFlowers, FourFlowers);
    copyOut(record.GrowGrasses, GrowGrasses);
    copyOut(record.BandTapes, BandTapes);
    copyOut(record.treasureMap, TreasureMaps);
    copyOut(record.HardPipes, HardPipes);
    copyOut(record.SoftSweetsBoxData, softSweetsData);
    copyOut(record.moleBox, moleBox);
    copyOut(record.BowlingBoxs, Bowlings);
    copyOut(record.BlueBaskets, BlueBaskets);
    copyOut(record.Crucibles, Crucibles);

    record.IceCages.target.Clear();
    for (const auto& [key, cage] : IceCages) record.IceCages.target.Add(key, cage);
    record.GlassBoxes.assign(GlassBoxes.begin(), GlassBoxes.end());
    record.FukubukuroDatas.target.Clear();
    for (const auto& [key, bag] : FukubukuroData) {
        record.FukubukuroDatas.target.Add(key, StageData::FukubukuroData(bag.Weight));
    }
    copyOut(record.SeedBox, SeedBoxData);
    return record;
}

void GameArea::LeftSteps(int value) {
    // The count is stored for every stage type, but only a normal stage reports it. Reaching 0 or
    // less flags the stage check before the message goes out. The payload is an int inside
    // std::any, so listeners must read it back as an int.
    leftSteps = value;
    if (StageType != stagedata::StageType::Normal) return;
    if (value < 1) m_host->SetNeedCheckStage();
    MessageCenter::SendMessage("ON_STEPS_CHANGE", MessageCenter::Values{std::any(value)});
}

// ---- Cell layers ----

const StageData::GridData* GameArea::LayerOf(int x, int y, GameElements element) const {
    const StageData::DataItem* cell = Cell(x, y);
    if (!cell) return nullptr;
    // The layer number is used directly as an index into the cell's stack. Number 0 is not
    // rejected here, so callers that treat it as "no layer" test for it themselves.
    const int layer = GetElementLayerIndex(element);
    if (layer < 0 || Ux(layer) >= cell->Grids.size()) return nullptr;
    return &cell->Grids[Ux(layer)];
}

StageData::GridData* GameArea::LayerOf(int x, int y, GameElements element) {
    // Shares the lookup of the const overload. Casting const away is valid because this overload
    // can only be called on a board that is not const.
    return const_cast<StageData::GridData*>(static_cast<const GameArea&>(*this).LayerOf(x, y, element));
}

void GameArea::SetLayer(int x, int y, GameElements element, int hp, TBlockColor color) {
    StageData::GridData* layer = LayerOf(x, y, element);
    if (!layer) {
        GameDebug::LogError("GameArea", "SetLayer: no layer of element " + std::to_string(ToInt(element)) +
                                            " at " + Position(x, y).ToString());
        return;
    }
    // Whatever stood in this layer is overwritten without a check. Elements can share a layer, so
    // the last write wins.
    layer->element = element;
    layer->color = color;
    layer->hp = hp;
    const int index = GetElementLayerIndex(element);
    // Writing can only widen the range, so it is updated on the spot and needs no scan of the
    // board.
    MaxLayer = std::max(MaxLayer, index);
    MinLayer = std::min(MinLayer, index);
    if (!IsInitData) m_host->RefreshGridSnapshot(x, y);
}

void GameArea::ClearLayer(int x, int y, GameElements element) {
    StageData::GridData* layer = LayerOf(x, y, element);
    if (!layer) {
        GameDebug::LogError("GameArea", "ClearLayer: no layer of element " + std::to_string(ToInt(element)) +
                                            " at " + Position(x, y).ToString());
        return;
    }
    *layer = StageData::GridData{};
    const int index = GetElementLayerIndex(element);
    // Only a layer at the edge of the range can make it narrower. The rescan waits for the next
    // RefreshMaxMinLayer call; until then the range may be too wide, which costs a scan a few
    // empty layers but hides nothing.
    if (index == MinLayer || index == MaxLayer) m_needRefreshLayer = true;
    m_host->RefreshGridSnapshot(x, y);
}

void GameArea::SetLayerHp(int x, int y, GameElements element, int hp) {
    // Changes the number only: a missing layer is passed over silently, the element in the layer
    // is not compared, and an hp of 0 does not clear it.
    if (StageData::GridData* layer = LayerOf(x, y, element)) layer->hp = hp;
}

void GameArea::RefreshMaxMinLayer() {
    if (!m_needRefreshLayer) return;
    // Starts with an inverted range so that the first layer found sets both ends. With pieces in
    // layer 5 and elements in layers 3 and 8, the result is 3 to 8.
    MaxLayer = ToInt(GameLayer::None);
    MinLayer = ToInt(GameLayer::Max);
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) RefreshMaxMinLayer(x, y);
    }
    m_needRefreshLayer = false;
    GameDebug::Log("GameLayer", "Max:" + std::string(LayerName(MaxLayer)) + " Min:" + std::string(LayerName(MinLayer)));
}

void GameArea::RefreshMaxMinLayer(int x, int y) {
    const StageData::DataItem* cell = Cell(x, y);
    if (!cell || cell->Grids.empty()) return;
    // The pieces stand in the block layer of every cell without being written into its layers,
    // so the range always holds the block layer; otherwise the pieces of a stage whose cells
    // carry no layer element would be out of every scan and could never be hit.
    MaxLayer = std::max(MaxLayer, BlockLayer());
    MinLayer = std::min(MinLayer, BlockLayer());
    for (const StageData::GridData& layer : cell->Grids) {
        if (layer.element == E::None) continue;
        const int index = GetElementLayerIndex(layer.element);
        MaxLayer = std::max(MaxLayer, index);
        MinLayer = std::min(MinLayer, index);
    }
}

// ---- Cell queries ----

bool GameArea::HasGridDatas(int x, int y, bool deepCheck) const {
    const StageData::DataItem* cell = Cell(x, y);
    if (!cell || cell->Grids.empty()) return false;
    // The shallow answer says that the cell is part of the board. The deep one needs an element in
    // some layer and does not count a piece standing there, since pieces are kept outside the
    // layers.
    if (!deepCheck) return true;
    for (const StageData::GridData& layer : cell->Grids) {
        if (layer.element != E::None) return true;
    }
    return false;
}

bool GameArea::HasGridElement(int x, int y, GameElements element) const {
    // Elements without a layer of their own have index 0 and are reported as absent. The element
    // must still be compared below, because another kind may occupy the same layer.
    if (!HasGridDatas(x, y, false) || GetElementLayerIndex(element) == 0) return false;
    const StageData::GridData* layer = LayerOf(x, y, element);
    return layer && layer->element == element;
}

TBlockColor GameArea::GetGridElementColor(int x, int y, GameElements element) const {
    const StageData::GridData* layer = LayerOf(x, y, element);
    return layer ? layer->color : TBlockColor::None;
}

GameElements GameArea::GetBigElement(int x, int y) const {
    GameElements best = E::None;
    // Starting at -1 lets any layer win the first comparison. The strict comparison keeps the
    // earlier entry of BigGridElement when two share a layer number.
    int bestLayer = -1;
    for (GameElements element : GameUitil::BigGridElement) {
        if (!HasGridElement(x, y, element)) continue;
        const int layer = GetElementLayerIndex(element);
        if (layer > bestLayer) {
            best = element;
            bestLayer = layer;
        }
    }
    return best;
}

bool GameArea::IsClosedKind(GameElements element) const {
    switch (element) {
        // The answer holds for the kind as a whole, not for one obstacle, and makes
        // GetElementPriority look past every obstacle of that kind.
        case E::BlueBasket: return obstacles::ObstacleRules<StageData::BlueBasket>::IsClose;
        case E::Crucible: return obstacles::ObstacleRules<StageData::Crucible>::IsClose;
        case E::SeedBox: return obstacles::ObstacleRules<StageData::SeedBoxData>::IsClose;
        default: return false;
    }
}

GameElements GameArea::GetElementPriority(int x, int y, int startLayer, int endLayer, bool ignoreHp) {
    if (ignoreHp) return GetTopElement(x, y, startLayer, endLayer);
    const StageData::DataItem* cell = Cell(x, y);
    if (!cell || cell->Grids.empty()) return E::None;
    // The scan runs downwards, so startLayer is the higher end. Asking for 10 down to 1 on a board
    // whose range is 3 to 7 visits only 7 to 3, and a request wholly outside the range ends as
    // None.
    startLayer = std::min(startLayer, MaxLayer);
    endLayer = std::max(endLayer, MinLayer);
    // The scan never leaves the cell's layers, whatever the range says.
    startLayer = std::min(startLayer, static_cast<int>(cell->Grids.size()) - 1);
    endLayer = std::max(endLayer, 0);
    if (startLayer < endLayer) return E::None;
    const int blockLayer = BlockLayer();
    for (int layer = startLayer; layer >= endLayer; --layer) {
        if (layer == blockLayer) {
            const LogicBlock* piece = m_blocks[Ux(x)][Ux(y)];
            if (!piece || GameRule::InvincibleBlock(piece->element, 1)) continue;
            // A piece in any other state does not block the scan, which goes on to the layers
            // below it.
            const BlockState s = piece->m_state;
            if (s == BlockState::Normal || s == BlockState::Moving || s == BlockState::MovingEnd ||
                s == BlockState::Eating) {
                return piece->element;
            }
            continue;
        }
        const GameElements element = cell->Grids[Ux(layer)].element;
        if (element == E::None) continue;
        if (ignoreHp) return element;
        if (element == E::Rocket) continue;
        if (element == E::Hat && hasHatClosed) continue;
        if (element == E::Emitter && hasEmitterDelet) continue;
        if (IsClosedKind(element)) continue;
        const int hp = GetGridElementHp(x, y, element, true);
        // Commands against a big obstacle are kept at its anchor, so hits on its different cells
        // are weighed together.
        const Position anchor = GetVaildPosition(x, y, element, true);
        GridCommandContainer* container = GetCommandContainer(anchor.x, anchor.y);
        const int pending = container ? container->m_gridCounter : 0;
        if (pending != 0) {
            // With a non-zero counter, the element counts only while the hp recorded in the
            // command exceeds it. An hp of 3 with a counter of 2 still returns the element; with a
            // counter of 3 it is passed over and the scan looks below it, so one more hit is not
            // spent on it.
            const GridEatingCommand* valid = container->GetValidGridCommand();
            if (valid && valid->GetHp() > pending) return element;
        } else if (hp >= 1) {
            return element;
        }
    }
    return E::None;
}

int GameArea::GetGridElementHp(int x, int y, GameElements element, bool forLogic) const {
    // Big obstacles keep hp in their list record, and a cell that no record covers gives 0. Kinds
    // not named here read the hp of their own layer.
    switch (element) {
        case E::JuiceBox: {
            const auto* r = JuiceBoxs.GetBlock(x, y);
            // A closed door costs one extra hit, so a box with hp 2 reports 3 until the door
            // opens.
            return r ? r->hp + (obstacles::ObstacleRules<StageData::JuiceBox>::DoorClosed(*r) ? 1 : 0) : 0;
        }
        case E::Hat:
        case E::BlueBasket:
        case E::DogFood:
        case E::Crucible:
        case E::SeedBox:
        case E::Emitter: return GameRule::MAX_HP;
        case E::ColorMachine: {
            const auto* r = ColorMachines.GetBlock(x, y);
            return r ? obstacles::ObstacleRules<StageData::ColorMachine>::GetCurrentHP(*r) : 0;
        }
        case E::ExplodeBox: {
            const auto* r = ExplodeBoxs.GetBlock(x, y);
            return r ? obstacles::ObstacleRules<StageData::ExplodeBox>::GetCurrentHp(*r) : 0;
        }
        case E::TreasureMap: {
            const auto* r = TreasureMaps.GetBlock(x, y);
            return r ? obstacles::ObstacleRules<StageData::TreasureMap>::GetCurrrentHp(*r) : 0;
        }
        case E::IceBox: {
            const auto* r = IceBoxes.GetBlock(x, y);
            return r ? r->hp : 0;
        }
        case E::HardMachine: {
            const auto* r = HardMachines.GetBlock(x, y);
            return r ? r->hp : 0;
        }
        case E::Machine: {
            const auto* r = Machines.GetBlock(x, y);
            return r ? r->hp : 0;
        }
        case E::FruitBox: {
            const auto* r = FruitBoxs.GetBlock(x, y);
            return r ? r->hp : 0;
        }
        case E::NeonBox: {
            const auto* r = NeonBoxes.GetBlock(x, y);
            return r ? r->hp : 0;
        }
        case E::BowlingBox: {
            const auto* r = Bowlings.GetBlock(x, y);
            return r ? r->hp : 0;
        }
        case E::SoftSweets: {
            const auto* r = softSweetsData.GetBlock(x, y);
            return r ? r->hp : 0;
        }
        case E::MoleBox: {
            const auto* r = moleBox.GetBlock(x, y);
            return r ? r->hp : 0;
        }
        case E::BandTape: {
            const auto* r = BandTapes.GetOrginalBlock(x, y);
            // The remaining cover length serves as hp, so a tape that covers 4 cells reports 4.
            return r ? r->coverLength : 0;
        }
        case E::HardPipe: {
            const auto* r = HardPipes.GetOrginalBlock(x, y);
            return r ? r->coverLength : 0;
        }
        case E::CupsGroup: {
            const auto* r = CupsGroups.GetBlock(x, y);
            if (!r) return 0;
            using Cups = obstacles::ObstacleRules<StageData::CupsGroup>;
            // Logic asks about this one cell, which is spent once it has been hit. Other callers
            // ask about the group, which counts as 1 until every cell has been hit.
            if (forLogic) return Cups::IsHitted(*r, x, y) ? 0 : 1;
            return Cups::AllHitted(*r) ? 0 : 1;
        }
        case E::Rocket: {
            if (forLogic) return 0;
            const auto* r = Rockets.GetBlock(x, y);
            // Outside logic, only the anchor cell reports 1, so summing over cells counts a rocket
            // once.
            return r && r->Anchor() == Position(x, y) ? 1 : 0;
        }
        default: {
            if (GetElementLayerIndex(element) == 0) return 0;
            const StageData::GridData* layer = LayerOf(x, y, element);
            return layer ? layer->hp : 0;
        }
    }
}

Position GameArea::GetVaildPosition(int x, int y, GameElements element, bool logic) const {
    const Position self(x, y);
    // Falls back to the asked cell when no record covers it, so callers get a usable position even
    // for a stray layer.
    auto anchorOf = [&](const auto* record) { return record ? record->Anchor() : self; };
    switch (element) {
        case E::ColorMachine: return anchorOf(ColorMachines.GetBlock(x, y));
        case E::IceBox: return anchorOf(IceBoxes.GetBlock(x, y));
        case E::HardMachine: return anchorOf(HardMachines.GetBlock(x, y));
        case E::Machine: return anchorOf(Machines.GetBlock(x, y));
        case E::Curtain: return anchorOf(Curtains.GetBlock(x, y));
        case E::ExplodeBox: return anchorOf(ExplodeBoxs.GetBlock(x, y));
        case E::FruitBox: return anchorOf(FruitBoxs.GetBlock(x, y));
        case E::Rocket: return anchorOf(Rockets.GetBlock(x, y));
        case E::NeonBox: return anchorOf(NeonBoxes.GetBlock(x, y));
        case E::BowlingBox: return anchorOf(Bowlings.GetBlock(x, y));
        case E::SoftSweets: return anchorOf(softSweetsData.GetBlock(x, y));
        case E::MoleBox: return anchorOf(moleBox.GetBlock(x, y));
        case E::BandTape: return anchorOf(BandTapes.GetOrginalBlock(x, y));
        case E::HardPipe: return anchorOf(HardPipes.GetOrginalBlock(x, y));
        // For logic, hits on this box stay with the struck cell instead of gathering at the
        // anchor.
        case E::JuiceBox: return logic ? self : anchorOf(JuiceBoxs.GetBlock(x, y));
        default: return self;
    }
}

Position GameArea::GetGamePos(int index) const {
    // Indexes run along a row first. With nine columns, index 21 is column 3 of row 2. Negative or
    // too large indexes give UnAvailablePos.
    if (index < 0) return Position::UnAvailablePos;
    const int x = index % kCountX;
    const int y = index / kCountX;
    return CheckPosAvailable(x, y) ? GPos[Ux(x)][Ux(y)] : Position::UnAvailablePos;
}

Position GameArea::GetGamePos(int x, int y) const {
    return CheckPosAvailable(x, y) ? GPos[Ux(x)][Ux(y)] : Position::UnAvailablePos;
}

LogicBlock* GameArea::GetBlock(int x, int y) const {
    return CheckPosAvailable(x, y) ? m_blocks[Ux(x)][Ux(y)] : nullptr;
}

int GameArea::GetCollectTargetIndex(GameElements element, TBlockColor color) const {
    for (int i = 0; i < StageLayout::CollectTargetCount; ++i) {
        const StageData::CollectItem& t = CollectTargets[Ux(i)];
        // The first fitting target wins, so the order of the list matters when two targets could
        // take the same element; -1 means that nothing collects it.
        if (t.target != element) continue;
        if (GameRule::IsMatchElement(element)) {
            if (t.color == TBlockColor::None || t.color == color) return i;
        } else if (element == E::Box) {
            // Boxes compare only whether they have a colour, not which one. A coloured target
            // takes a box of any colour, and an uncoloured target takes only uncoloured boxes.
            if ((t.color == TBlockColor::None) == (color == TBlockColor::None)) return i;
        } else {
            return i;
        }
    }
    return -1;
}

GridCommandContainer* GameArea::GetCommandContainer(int x, int y) {
    return CheckPosAvailable(x, y) ? &m_gridCommand[Ux(x)][Ux(y)] : nullptr;
}

// ---- Pieces ----

LogicBlock* GameArea::CreateBlock() {
    // The host may supply its own kind of piece, and a plain one is made when it returns null.
    // Ownership goes to the run's list before the raw pointer is shared.
    std::unique_ptr<LogicBlock> made = m_host->NewBlock();
    if (!made) made = std::make_unique<LogicBlock>();
    LogicBlock* piece = made.get();
    OwnedBlocks().push_back(std::move(made));
    piece->area = this;
    if (piece->MakeFree()) m_blockPool.Enqueue(piece);
    return piece;
}

LogicBlock* GameArea::GetFreeCapBlock() {
    // A new piece is made free first, so that it comes into play the same way a pooled one does.
    if (m_blockPool.Empty()) CreateBlock();
    LogicBlock* piece = m_blockPool.Dequeue();
    // A pooled piece may still point at the board it last stood on, so it is rebound here. It is
    // not put into a cell; that is left to the caller.
    piece->area = this;
    piece->MakeActive();
    return piece;
}

void GameArea::MakeBlockFree(int x, int y) {
    if (!CheckPosAvailable(x, y)) return;
    LogicBlock*& slot = m_blocks[Ux(x)][Ux(y)];
    if (!slot) return;
    // The cell is emptied whether or not the pool takes the piece. The piece itself lives on in
    // the run's list.
    if (slot->MakeFree()) m_blockPool.Enqueue(slot);
    slot = nullptr;
}

// Counts pieces of all boards in the run, both standing and pooled.
int GameArea::MadeBlockCount() { return static_cast<int>(OwnedBlocks().size()); }

// ---- Per stage ----

void GameArea::ClearArea() {
    m_randomColunms.clear();
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        // Columns outside the grid are dropped, which also keeps the list within the fixed array
        // used for shuffling below.
        if (x < 0 || x >= kCountX) continue;
        m_randomColunms.push_back(x);
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            if (GridCommandContainer* c = GetCommandContainer(x, y)) c->Clear();
        }
    }
    m_bDropFromLeft = true;
    m_needProcessDropDownEnd = false;
    StopDropping = false;
    hasEmitterDelet = false;
    hasHatClosed = false;

    // One draw per active column, then a stable order by key.
    std::array<std::pair<int, int>, kCountX> keyed{};
    const std::size_t n = m_randomColunms.size();
    // Shuffles the columns by random keys: columns 2, 3, 4 with draws 50, 10, 30 end up as 3, 4,
    // 2. The number of draws matters, because one more or one fewer shifts every later random
    // choice of a seeded level.
    for (std::size_t i = 0; i < n; ++i) keyed[i] = {m_gameRandom.Next(), m_randomColunms[i]};
    std::stable_sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(n),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < n; ++i) m_randomColunms[i] = keyed[i].second;
}

void GameArea::ClearLogic() {
    // Empties the cells only. Obstacle lists, pieces and commands stay, yet CreateEatCommand
    // refuses every position until a stage is bound again.
    for (auto& column : GridDatas) {
        for (auto& cell : column) cell.reset();
    }
    m_processingGrid.clear();
    m_needProcessDropDownEnd = false;
}

void GameArea::OnStageFinished() {
    // The weights come back from the record on the next bind.
    ColorWeight.clear();
    StopDropping = false;
    m_host->LockTopBarEvents();
}

// ---- Eat commands ----

GridEatingCommand& GameArea::CreateEatCommand(const Position& eatPos, const Position& actionPos,
                                              GameElements element) {
    // Refusals return one shared object, so a caller must recognise it and not fill it in. The
    // checks below run before GetItem, so a refused request takes no command.
    GridEatingCommand& refused = GridEatingCommand::UnAvailableCommand;
    if (!eatPos.IsAvailable() || !HasGridDatas(eatPos.x, eatPos.y, false)) return refused;
    if (element == E::None) {
        element = GetElementPriority(eatPos.x, eatPos.y, ToInt(GameLayer::Layer10), ToInt(GameLayer::Layer1), false);
    }
    if (element == E::Curtain || element == E::None) return refused;
    // An element that lives in the layers skips the piece even when one stands in the same cell.
    // Without a piece the request goes on to the layer path.
    LogicBlock* block = GameRule::IsGridElement(element, this) ? nullptr : GetBlock(eatPos);
    if (block) {
        GridCommandContainer* cell = GetCommandContainer(eatPos.x, eatPos.y);
        if (!cell->ValidateBlockActionPos(actionPos)) return refused;
        GridEatingCommand* cmd = GridCommandContainer::GetItem();
        // Stores the hp as it is now, so the command keeps this value even if the piece changes
        // later.
        cmd->SetEatingItem(this, eatPos, actionPos, block).SetLogicPos(eatPos).SetHp(block->hp);
        return *cmd;
    }
    const Position anchor = GetVaildPosition(eatPos.x, eatPos.y, element, true);
    GridCommandContainer* cell = GetCommandContainer(anchor.x, anchor.y);
    if (!cell || !cell->ValidateGridActionPos(actionPos)) return refused;
    GridEatingCommand* cmd = GridCommandContainer::GetItem();
    // The command sits at the anchor while the logic position keeps the struck cell. For a box
    // anchored at (3, 4) and hit at (4, 5), the command belongs to (3, 4) and remembers (4, 5).
    cmd->SetEatingItem(this, anchor, actionPos, element)
        .SetLogicPos(eatPos)
        .SetHp(GetGridElementHp(eatPos.x, eatPos.y, element, true));
    return *cmd;
}

bool GameArea::HasEatCommand(int x, int y) const {
    if (!CheckPosAvailable(x, y)) return false;
    // The containers are shared between boards, so commands of another board in the same cell
    // count as well.
    const GridCommandContainer& c = m_gridCommand[Ux(x)][Ux(y)];
    return c.GetBlockCommandCount() > 0 || c.GetGridCommandCount() > 0;
}

bool GameArea::HasEatCommand() const {
    // Searches only the active rectangle and stops at the first cell that has a command.
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            if (HasEatCommand(x, y)) return true;
        }
    }
    return false;
}
