#pragma once
// The board model of the stage being played: for each of the 9 x 11 cells the layered cell data
// copied from the stage and the piece standing in the cell; the stage's steps, colours, collect
// targets, drop rules, portals and obstacle records; the board's seeded random source; and the
// structures shared by every board of a run (the position grid, one eat-command container per
// cell, the pools of pieces and commands).
//
// Coordinates are cells: column x from 0 to 8 left to right, row y from 0 to 10 top to bottom
// (EDir_Up is y - 1); cell index x + 9y. An element always lives in one layer of a cell, the
// stage's ElementLayerIndex[element]; the layer of Block is the block layer, where the pieces
// stand, and elements of other layers are grid elements. A cell with no layer data is a hole.
//
// Binding (RefreshStageData) makes the board the one in play: GameArea::Current() answers it.
// What each obstacle kind does on the board is its rules in board/obstacles/. The board asks the match controller what it needs through a BoardHost; with none given it uses a
// StandaloneBoardHost of its own.
//
// Every query tolerates any coordinates: off the board or on a hole it answers false, None, null
// or the unavailable position.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/EatCommand.h"
#include "board/ExchangeReslut.h"
#include "board/FixedQueue.h"
#include "board/GameRandom.h"
#include "board/GameRule.h"
#include "board/LogicBlock.h"
#include "engine/core/Math.h"
#include "level/StageData.h"

class GameArea {
public:
    static constexpr int kCountX = StageLayout::BlockCountX;
    static constexpr int kCountY = StageLayout::BlockCountY;
    // The longest match list a cell can have: the cell, a full column and a full row through it,
    // and the three cells of a square. The lists never overflow, however long a run is.
    static constexpr int kMatchListCapacity = 1 + (kCountY - 1) + (kCountX - 1) + 3;
    // Pieces and eat commands made before the first stage of a run.
    static constexpr int kInitialBlocks = 200;
    static constexpr int kInitialCommands = 100;

    // The result of one match check.
    struct MatchResult {
        static const MatchResult Empty;
        // Birth cell of the special; the unavailable position when none.
        Position genPos;
        // Block for a plain match of three, else the special to create.
        GameElements genElement = GameElements::None;
        // Cells in the match list (the tested cell included).
        int totalSameColorCount = 0;
        bool reslut = false;
    };
    struct MatchPoint {
        int x = 0;
        int y = 0;
        float matchTime = 0.0f;
    };

    template <class T>
    using Grid = std::array<std::array<T, kCountY>, kCountX>;

    explicit GameArea(BoardHost* host = nullptr);
    ~GameArea();
    GameArea(const GameArea&) = delete;
    GameArea& operator=(const GameArea&) = delete;

    // The board in play (the last one bound, or made current), or null.
    static GameArea* Current();
    void MakeCurrent();
    BoardHost& Host() { return *m_host; }

    // ---- Fields, in the order the rules describe them ----
    stagedata::StageType StageType = stagedata::StageType::Normal;
    int StageNum = 0;
    int StageDuration = 0;
    int TotalStep = 0;
    int leftSteps = 0;
    bool UseIntervalDrop = false;
    int UseSteps = 0;
    int ColorCount = 0;
    // The seed chosen at binding; 0 means the random source was seeded from the level time.
    int Seed = 0;
    int RewardCoin = 0;
    bool StartWithoutDrop = false;
    bool HoldingStage = false;
    bool UsePathDrop = false;
    bool CloseSubWeight = false;
    std::array<StageData::CollectItem, StageLayout::CollectTargetCount> CollectTargets{};
    std::vector<int> ColorWeight;
    std::vector<int> SubColorWeight;
    std::array<int, StageLayout::ElementCount> ElementLayerIndex{};
    std::array<int, StageLayout::ElementCount> ElementFlyBombScore{};
    Grid<std::optional<StageData::DataItem>> GridDatas{};
    // Per cell index, the GridFlag values (an empty array is a cell without flags).
    std::vector<std::vector<int>> GridSettings;
    IndexDictionary<StageData::DropData> DropData;
    std::array<StageData::TotalDropCount, StageLayout::MaxDropCounts> DropCountData{};
    IndexDictionary<StageData::Portal> PortalMap;
    std::vector<int> FruitExitMap;
    IndexDictionary<StageData::SpBoxTarget> SpBoxTargets;
    StageData::ListMachine Machines;
    StageData::ListPalette Palettes;
    StageData::ListFourFlower FourFlowers;
    StageData::ListColorMachine ColorMachines;
    StageData::ListCurtain Curtains;
    StageData::ListGrowGrass GrowGrasses;
    StageData::ListHardMachine HardMachines;
    StageData::ListExplodeBox ExplodeBoxs;
    StageData::DictBlueBasket BlueBaskets;
    StageData::ListIceBox IceBoxes;
    StageData::ListBandTape BandTapes;
    StageData::ListHardPipe HardPipes;
    IndexDictionary<StageData::IceCageData> IceCages;
    StageData::ListCupsGroup CupsGroups;
    std::set<int> GlassBoxes;
    StageData::ListJuiceBox JuiceBoxs;
    StageData::ListFruitBox FruitBoxs;
    StageData::ListLink LinkGroups;
    StageData::ListRocket Rockets;
    StageData::ListNeonBox NeonBoxes;
    StageData::ListBowlingBox Bowlings;
    StageData::ListTreasureMap TreasureMaps;
    IndexDictionary<StageData::FukubukuroData> FukubukuroData;
    StageData::DicCrucible Crucibles;
    StageData::DicSeedBox SeedBoxData;
    StageData::ListSoftSweetsData softSweetsData;
    StageData::ListMoleBox moleBox;
    std::vector<Position> m_dropPathStarts;
    std::vector<Position> m_dropPathEnds;
    std::map<int, std::vector<engine::Vector3>> m_pathEffectData;
    int maxPathLength = 0;
    std::vector<int> m_processingGrid;
    bool IsInitData = false;
    std::set<TBlockColor> needCollectBlockColor;
    bool hasHatClosed = false;
    bool waitChangeNeonBoxColor = false;
    // The used-layer range: every layer that holds an element in any cell lies within it.
    static inline int MaxLayer = ToInt(GameLayer::None);
    static inline int MinLayer = ToInt(GameLayer::Max);
    bool hasChess = false;
    bool hasBowTie = false;
    bool hasLantern = false;
    bool hasMoleBox = false;
    bool hasEmitterDelet = false;
    bool m_needRefreshLayer = true;
    int lastAddCount = 0;
    // Scratch of the match checks: the run being walked, and the match list of the last check
    // (entry 0 is the tested cell; its first totalSameColorCount entries are the cells to eat).
    std::array<Position, kMatchListCapacity> eatBlockPos{};
    Grid<LogicBlock*> m_blocks{};
    static Grid<Position> GPos;
    int m_curEatingID = 100;
    bool StopDropping = false;
    GameRandom m_gameRandom;
    bool m_stepChange = false;
    static Grid<GridCommandContainer> m_gridCommand;
    static FixedQueue<LogicBlock*> m_blockPool;
    std::set<int> m_normalPosList;
    std::set<int> m_bombPosList;
    std::set<int> m_specialBlockPosList;
    Position m_creamGrowPos = Position::UnAvailablePos;
    float m_autoMoveStartTime = 0.0f;
    float AutoMoveDuration = 0.4f;
    // Game time of the current frame, set by the controller before each update.
    float CurTime = 0.0f;
    bool Eating = false;
    bool hasEattingCommand = false;
    std::array<int, kCountX> m_slantDropingLock{};
    std::vector<int> m_randomColunms;
    float m_bowTieDelayTime = 0.0f;
    std::array<Position, kMatchListCapacity> allEatBlockPos{};
    bool LockFrame = false;
    int checkBowTie = 0;
    int checkChessStep = 0;
    int checkLantern = 0;
    int checkMoleBox = 0;
    bool m_bDropFromLeft = true;
    bool m_needProcessDropDownEnd = false;
    bool Droping = false;

    // ---- Life cycle and binding ----
    // Makes the run's pools and grids on the first call, else clears every cell's commands.
    void Init();
    // Binds a stage. A stage that is missing, fails the stage checks or has no board cell is
    // refused with one error line and the board is left as it was; false then. A seed below 0
    // takes the stage's; a seed of 0 seeds the random source from the level time. The board
    // becomes the board in play and its used rectangle is laid out (BoardGeometry).
    bool RefreshStageData(const StageData* data, int seed);
    void SetSeed(int seed) { m_gameRandom.SetSeed(seed); }
    // Writes the board into a stage record (the game passes the record of the stage in play) and
    // returns it; the element tables go out resolved and the cells with their placed obstacles.
    StageData& ConvertDataToStage(StageData& record) const;
    int LeftSteps() const { return leftSteps; }
    // Stores the steps; on a Normal stage a value below 1 owes the controller a stage check, and
    // "ON_STEPS_CHANGE" is sent with the new value.
    void LeftSteps(int value);

    // ---- Cell layers ----
    int GetElementLayerIndex(GameElements element) const {
        const int v = ToInt(element);
        return IsElementValue(v) ? ElementLayerIndex[static_cast<std::size_t>(v)] : 0;
    }
    int BlockLayer() const { return GetElementLayerIndex(GameElements::Block); }
    // Writes the element's layer of an existing cell (note: hp before colour).
    void SetLayer(int x, int y, GameElements element, int hp, TBlockColor color);
    void ClearLayer(int x, int y, GameElements element);
    // The element's layer entry of an existing cell, read and written in place (null off the
    // board or on a hole).
    StageData::GridData* LayerEntry(int x, int y, GameElements element) { return LayerOf(x, y, element); }
    // Sets the hp of the element's layer of an existing cell, keeping element and colour.
    void SetLayerHp(int x, int y, GameElements element, int hp);
    // Recomputes the used-layer range when it is marked. The range always holds the block layer
    // of a board with cells, where the pieces stand.
    void RefreshMaxMinLayer();
    // Widens the range by the layers of one cell.
    void RefreshMaxMinLayer(int x, int y);

    // ---- Cell queries ----
    bool HasGridDatas(int x, int y, bool deepCheck) const;
    bool HasGridElement(int x, int y, GameElements element) const;
    TBlockColor GetGridElementColor(int x, int y, GameElements element) const;
    GameElements GetBigElement(int x, int y) const;
    GameElements GetElementPriority(int x, int y, int startLayer, int endLayer, bool ignoreHp);
    // GetElementPriority with ignoreHp: the first element from startLayer down to endLayer, the
    // piece standing for the block layer. Inline for the checks that run it per cell.
    GameElements GetTopElement(int x, int y, int startLayer, int endLayer) const {
        if (!CheckPosAvailable(x, y)) return GameElements::None;
        const auto& cell = GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        if (!cell || cell->Grids.empty()) return GameElements::None;
        const auto& grids = cell->Grids;
        startLayer = std::min(std::min(startLayer, MaxLayer), static_cast<int>(grids.size()) - 1);
        endLayer = std::max(std::max(endLayer, MinLayer), 0);
        const int blockLayer = BlockLayer();
        for (int layer = startLayer; layer >= endLayer; --layer) {
            if (layer == blockLayer) {
                const LogicBlock* piece = m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                if (!piece || GameRule::InvincibleBlock(piece->element, 1)) continue;
                const BlockState s = piece->m_state;
                if (s == BlockState::Normal || s == BlockState::Moving || s == BlockState::MovingEnd ||
                    s == BlockState::Eating) {
                    return piece->element;
                }
                continue;
            }
            const GameElements element = grids[static_cast<std::size_t>(layer)].element;
            if (element != GameElements::None) return element;
        }
        return GameElements::None;
    }
    int GetGridElementHp(int x, int y, GameElements element, bool forLogic) const;
    Position GetVaildPosition(int x, int y, GameElements element, bool logic) const;
    Position GetGamePos(int index) const;
    Position GetGamePos(int x, int y) const;
    static bool CheckPosAvailable(int x, int y) { return x >= 0 && x < kCountX && y >= 0 && y < kCountY; }
    static bool CheckPosAvailable(const Position& p) { return CheckPosAvailable(p.x, p.y); }
    LogicBlock* GetBlock(int x, int y) const;
    LogicBlock* GetBlock(const Position& p) const { return GetBlock(p.x, p.y); }
    // The index (0 to 3) of the first collect target the element counts for, -1 for none.
    int GetCollectTargetIndex(GameElements element, TBlockColor color) const;
    // The eat-command container of a cell; null off the board.
    static GridCommandContainer* GetCommandContainer(int x, int y);

    // ---- Pieces ----
    // A new piece bound to this board and freed at once (for the pool).
    LogicBlock* CreateBlock();
    // A piece from the pool (a new one when the pool is empty), bound to this board and active.
    LogicBlock* GetFreeCapBlock();
    // Frees the cell's piece back to the pool; a piece that refuses to be freed stays out of the
    // pool. The cell's slot is emptied either way.
    void MakeBlockFree(int x, int y);
    static int PooledBlockCount() { return static_cast<int>(m_blockPool.Count()); }
    static int MadeBlockCount();

    // ---- Per stage ----
    void ClearArea();
    void ClearLogic();
    void ClearProcessingGrid() { m_processingGrid.clear(); }
    bool IsProcessingGrid() const { return !m_processingGrid.empty(); }
    void OnStageFinished();

    // ---- Element counts ----
    int GetElementCount(GameElements element, TBlockColor color) const;
    int GetElementDropCount(GameElements element) const;
    int GetElementCountInArea(GameElements element, TBlockColor color) const;
    int GetCollMinusCountInArea(GameElements element, TBlockColor color) const;
    static bool CorrectColorCollect(TBlockColor blockColor, TBlockColor checkColor, GameElements element);
    void RefreshSpecialCollect();
    int GetElementFlyBombScore(GameElements element) const;

    // ---- Swap validation and match detection ----
    TBlockColor GetBlockColor(const Position& p);
    bool ValidateGridMoveAbleState(int x, int y);
    bool ValidateBlockToExchange(const Position& p);
    // LogicBlock::ExchangeAble of a piece standing in (x, y) of this board.
    bool PieceExchangeAble(const LogicBlock& piece, int x, int y);
    bool CheckGridExchangeAble(int x, int y);
    void TryExchange(const Position& p1, const Position& p2);
    MatchResult ValidateMatch3(const Position& toPos);
    MatchResult ValidateMatch3(const Position& toPos, const Position& fromPos, TBlockColor fromColor);
    ExchangeReslut CanExchange(const Position& p1, const Position& p2, bool helpCheck);
    // While one lives, the checks keep what they learn about cells from one check to the next
    // instead of starting afresh. A hint search tests every pair of a board that stays still
    // meanwhile, so each cell's colour, top element and swap answer are then worked out once per
    // search instead of once per pair. Nothing may change the board while a scope is open.
    class CheckScope {
    public:
        explicit CheckScope(GameArea& board) : m_board(board) { ++m_board.m_scopeDepth; }
        ~CheckScope() {
            if (--m_board.m_scopeDepth == 0) m_board.m_scopeBegun = false;
        }
        CheckScope(const CheckScope&) = delete;
        CheckScope& operator=(const CheckScope&) = delete;

    private:
        GameArea& m_board;
    };
    bool IsHaveLine(const Position& p);
    bool BetterMatch3(int x, int y);
    void SideMatch(int x, int y, const Position& actionPos, HitType hitBy, TBlockColor color, bool weakSideMatch);
    static TDirection GetSquareCheckDir(int i, TDirection& vertical, TDirection& horizontal);
    // Fires the match through a cell as eat commands; true when there was one.
    bool Match3(const Position& matchPos);
    // Cascade scan of the whole board in the shuffled column order; true when any match fired.
    bool MatchGameZone();
    // The cell exists, holds no piece and lets pieces move.
    bool CheckPosCanDropDown(int x, int y);
    // The piece that has just reached (x, y) can fall further.
    bool KeepDropDown(int x, int y);

    // ---- Eat commands ----
    GridEatingCommand& CreateEatCommand(const Position& eatPos, const Position& actionPos, GameElements element);
    bool HasEatCommand() const;
    bool HasEatCommand(int x, int y) const;

    // ==== Play: swaps and specials, refill, hits, the frame update and gravity ====
    // (board/GameAreaSwap.cpp, GameAreaRefill.cpp, GameAreaHit.cpp, GameAreaUpdate.cpp,
    // GameAreaGravity.cpp)

    // The controller's side of play; a board without one plays with the null host.
    BoardPlayHost& PlayHost() { return m_playHost ? *m_playHost : BoardPlayHost::Null(); }
    void SetPlayHost(BoardPlayHost* host) { m_playHost = host; }

    // ---- Swap execution and special combinations ----
    void ProcessExchange(const Position& p1, const Position& p2, GameElements p1Element, GameElements p2Element,
                         ExchangeReslut::ExchangeAction action, bool result,
                         const std::optional<std::vector<Position>>& helplist, GameElements gen);
    void ProcessExchange(const ExchangeReslut& r);
    void EatDirLine(const Position& eatPos, const Position& actionPos, float startDelay, float intervalTime,
                    TDirection dir);
    void EatLineHorizontal(const Position& eatPos, const Position& actionPos, float delay);
    void EatLineVertical(const Position& eatPos, const Position& actionPos, float delay);
    void LineCross1(const Position& startPos, float dely);
    void EatALLDirLine(const Position& eatPos, float delay);
    // The latest start delay of the hits it made.
    float BombSquare(const std::string& effect, const Position& eatPos, const Position& actionPos, int eatRange,
                     int impactRange, float startDelay, float endDelay, bool eatSelf, bool square);
    TBlockColor GetMaxColor();
    void RainbowEat(TBlockColor color, const Position& startPos, GameElements special, float startDelay);
    void RainbowEffect(const Position& startPos, float delay);
    void RainbowEatBlock(const Position& pos, const Position& startPos, GameElements special, float delay,
                         float collectDelay);
    void DoubleRainbowEat(const Position& startPos, const Position& exchangePos, bool doubleCauseSuper);
    void OnExchangeSuccess();

    // ---- Refill and colour weights ----
    bool CreateBlock(int x, int y, int birthX, int birthY, bool avoidLine, bool init);
    bool IsDropFinished(GameElements element) const;
    void ReduceDropCount(GameElements element);
    // `customWeight` may be null.
    TBlockColor GetRandomColor(const std::vector<int>* customWeight);
    TBlockColor GetNextColor(TBlockColor color) const;
    bool InitSubWeight();
    bool SetSubWeight();
    int GetFreeBlockCount() const;
    void RefreshCollectBlockColors();
    bool IsCollectBlockColor(TBlockColor color) const;
    bool HasPreSettingColorBlock(int x, int y) const;
    // The caged element of an ice-cage piece from its record.
    void SetIceCageElement(LogicBlock& piece, const StageData::IceCageData& data);

    // ---- Hit processing ----
    bool ProcessBlockEatChanges(int x, int y);
    bool ProcessPowerDownEatChanges(int x, int y);
    bool TryEatFruit(int x, int y);
    void PlayGenSpecialAnimation(GridEatingCommand& cmd);
    void PlayLineBombShakeWake(GridEatingCommand& cmd);
    void PlayBasketJetAnimation(GridEatingCommand& cmd);
    void PlayGenFruit(GridEatingCommand& cmd);
    void ProcessUnderCreamCan(int x, int y);
    void EatDogFoodStart(int x, int y);
    void EatDogFoodEnd();
    bool PlayDogFoodCollectEffect(int x, int y);
    void EatEmitterStart(int x, int y);
    void EatEmitterEnd();
    void PlayEmitterCollectEffect(int x, int y);
    void CheckHatClose();
    bool IsHatClose() const;
    bool HasUnEliminateElement(int x, int y) const;
    bool IsUnderFruit(int x, int y);
    // The controller's completion rule of a collect target slot (an Ice slot waits for every
    // IceBox slot, an UnderCream slot for every UnderCreamCan slot).
    bool CollectItemIsFinished(int collectIndex) const;
    // Fires the special whose piece `cmd` ate.
    void ProcessBomb(GridEatingCommand& cmd);

    // ---- Board update and settling ----
    void Update();
    void ProcessBlockMoveEnd(int x, int y);
    void OnDropEnd();
    void RefreshPublicCanUsePosList();
    void OnDropEndResetLogicFlag(int x, int y);
    void SetBowTieDelayDestroyTime(float times) { m_bowTieDelayTime = std::max(m_bowTieDelayTime, times); }

    // ---- Gravity and drop paths ----
    bool DropDown(float addTime);
    bool NormalDropDown();
    bool PathDropDown();
    bool DropDownStraight(int x);
    bool DropDownSlant(int x);
    bool DropDownPortal(int x);
    bool DropDownByPath(int x, int y);
    bool DropDownPortalByPath(int x, int y);
    bool DropDownSlantByPath(int x, int y);
    void ProcessBlockOffsetMove(int x, int y);
    bool HasFlag(int x, int y, GridFlag flag) const;
    bool HasBirth(int x, int y) const;
    void SetSlantDropingLock(int x, int value);
    bool CanDropSlant(int x, int y) const;
    void RefreshDropPath();
    void InitPathDropEffectData();
    // Steps a path walk takes at most; authored paths are far shorter.
    static constexpr int kMaxPathSteps = 99;
    // HasGridDatas(x, y, false) for the frame's hot loops.
    bool CellExists(int x, int y) const {
        if (!CheckPosAvailable(x, y)) return false;
        const auto& cell = GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        return cell && !cell->Grids.empty();
    }
    // CheckPosCanDropDown with the cheap tests first.
    bool CanTakePiece(int x, int y) {
        return CellExists(x, y) && m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] == nullptr &&
               ValidateGridMoveAbleState(x, y);
    }

private:
    BoardPlayHost* m_playHost = nullptr;
    // Follows a cell's path to its next cell; the unavailable position at a path's end.
    Position NextOnPath(const Position& p) const;
    bool DropDownByPathDepth(int x, int y, int depth);
    // MatchGameZone for the frame's hot paths: the same scan and the same matches, with a cheap
    // exact pre-check that passes over a piece no neighbour of which has its colour.
    bool CascadeScan();
    // Logs a stage data error found in play once per cell and kind.
    void LogStageErrorOnce(int x, int y, int kind, const std::string& message);
    std::set<long long> m_loggedStageErrors;
    // ==== End of play ====
private:
    friend class GridEatingCommand;

    StageData::DataItem* Cell(int x, int y) {
        return const_cast<StageData::DataItem*>(static_cast<const GameArea&>(*this).Cell(x, y));
    }
    const StageData::DataItem* Cell(int x, int y) const {
        if (!CheckPosAvailable(x, y)) return nullptr;
        const auto& cell = GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        return cell ? &*cell : nullptr;
    }
    StageData::GridData* LayerOf(int x, int y, GameElements element);
    const StageData::GridData* LayerOf(int x, int y, GameElements element) const;
    bool IsClosedKind(GameElements element) const;
    // What one check has learned about the cells it looked at. A swap test reads the same few
    // cells many times (both runs, both sides, the squares), and the board does not change while
    // a check runs, so each cell's colour and swap answer are worked out once per check. A check
    // starts by moving to a new stamp, which forgets everything learned before.
    struct CheckCell {
        std::uint32_t stamp = 0;
        TBlockColor color = TBlockColor::None;
        // ValidateBlockToExchange of the cell: -1 not asked yet, else 0 or 1.
        std::int8_t exchange = -1;
        // The swap test's top element of the cell (None for a grid element): -1 not asked yet.
        std::int8_t top = -1;
    };
    static_assert(ToInt(GameElements::Max) <= 127, "CheckCell::top holds an element in 8 bits");
    // The board-wide values a colour reading needs, fixed for the length of one check.
    struct CheckLayers {
        int foam = 0;
        int hardTiles = 0;
        // Layers from `lockTop` down to `lockBottom` lock a piece out of matches.
        int lockTop = 0;
        int lockBottom = 0;
    };
    void BeginCheck() {
        // Inside a scope, only its first check starts afresh.
        if (m_scopeDepth > 0) {
            if (m_scopeBegun) return;
            m_scopeBegun = true;
        }
        if (++m_checkStamp == 0) {
            for (CheckCell& c : m_checkCells) c.stamp = 0;
            m_checkStamp = 1;
        }
        m_checkLayers.foam = GetElementLayerIndex(GameElements::Foam);
        m_checkLayers.hardTiles = GetElementLayerIndex(GameElements::HardTiles);
        m_checkLayers.lockTop = std::min(MaxLayer, ToInt(GameLayer::Layer10));
        m_checkLayers.lockBottom = std::max(BlockLayer() + 1, MinLayer);
        if (m_scopeDepth > 0) BeginScan();
    }
    // The swap test's element of a cell: its top element from layer 10 down, None when that is
    // a grid element.
    GameElements SwapTop(const Position& p) const;
    // The first check of a scope works out every cell's colour, top element and swap answer up
    // front, into the memo and the bordered grids below.
    void BeginScan();
    // Inside a scope: every cell's check colour, with a border of None around the board so that
    // the walks of a match check stop at the edge without a bounds test. The cell (x, y) is at
    // (x + 1) * kScanStride + y + 1.
    static constexpr int kScanStride = kCountY + 2;
    static constexpr int kScanCells = (kCountX + 2) * kScanStride;
    std::array<TBlockColor, kScanCells> m_scanColors{};
    // Inside a scope, per cell of the bordered grid: the swap test's top element and the cell's
    // ValidateBlockToExchange answer (the border: None and no).
    std::array<GameElements, kScanCells> m_scanTops{};
    std::array<bool, kScanCells> m_scanExchange{};
    static int ScanIndex(int x, int y) { return (x + 1) * kScanStride + y + 1; }
    // GetBlockColor of an on-grid cell within a check.
    TBlockColor ColorInCheck(int x, int y) const;
    // The cell's entry for this check (p on the grid), its colour filled in.
    CheckCell& CheckEntry(const Position& p) {
        CheckCell& c = m_checkCells[static_cast<std::size_t>(p.x * kCountY + p.y)];
        if (c.stamp != m_checkStamp) {
            c.stamp = m_checkStamp;
            c.color = ColorInCheck(p.x, p.y);
            c.exchange = -1;
            c.top = -1;
        }
        return c;
    }
    // GetBlockColor and ValidateBlockToExchange within the current check.
    TBlockColor CheckColor(const Position& p) {
        return CheckPosAvailable(p) ? CheckEntry(p).color : TBlockColor::None;
    }
    bool CheckExchange(const Position& p) {
        if (!CheckPosAvailable(p)) return false;
        CheckCell& c = CheckEntry(p);
        if (c.exchange < 0) c.exchange = ValidateBlockToExchange(p) ? 1 : 0;
        return c.exchange != 0;
    }
    // ValidateMatch3 inside a check already begun.
    MatchResult MatchCheck(const Position& toPos, const Position& fromPos, TBlockColor fromColor) {
        return m_scopeDepth > 0 && CheckPosAvailable(toPos) ? MatchCheckIn<true>(toPos, fromPos, fromColor)
                                                            : MatchCheckIn<false>(toPos, fromPos, fromColor);
    }
    // The match check, reading colours from the scope's bordered grid (kScan) or the memo.
    template <bool kScan>
    MatchResult MatchCheckIn(const Position& toPos, const Position& fromPos, TBlockColor fromColor);
    std::array<CheckCell, kCountX * kCountY> m_checkCells{};
    std::uint32_t m_checkStamp = 0;
    CheckLayers m_checkLayers;
    int m_scopeDepth = 0;
    bool m_scopeBegun = false;
    void ApplyStepOverrides(const StageData& data);
    void BindCells(const StageData& data);
    void BindObstacles(const StageData& data);

    static void EnsureRunStructures();

    BoardHost* m_host;
    std::unique_ptr<StandaloneBoardHost> m_ownHost;
};
