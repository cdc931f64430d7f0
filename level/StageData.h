#pragma once
// The stage model: everything the board needs to set up one level, as read from the stage file
// "Stage" + N + "_" + dimension of the "datas/stage" bundle, and the loader that finds that file
// for the player's dimension variant, brings old data up to the current layout and checks it.
//
// Member names are the stage file's keys, letter for letter. The nested record types live in
// namespace stagedata and are reached through StageData (StageData::CollectItem,
// StageData::ListMachine, ...).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "level/Dimensions.h"
#include "level/LevelTypes.h"
#include "level/Position.h"
#include "level/StageRecords.h"
#include "level/obstacles/ObstacleKinds.h"

class StageData {
public:
    // Nested types.
    using StageType = stagedata::StageType;
    using StageDifficuty = stagedata::StageDifficuty;
    using PathDropType = stagedata::PathDropType;
    using GridData = stagedata::GridData;
    using PathData = stagedata::PathData;
    using DataItem = stagedata::DataItem;
    using ArrayDataItem = stagedata::ArrayDataItem;
    using CollectItem = stagedata::CollectItem;
    using TotalDropCount = stagedata::TotalDropCount;
    using DropConfig = stagedata::DropConfig;
    using DropData = stagedata::DropData;
    using Portal = stagedata::Portal;
    using Floor = stagedata::Floor;
    using SpBoxTarget = stagedata::SpBoxTarget;
    using IceCageData = stagedata::IceCageData;
    using FukubukuroData = stagedata::FukubukuroData;
    using DictDrop = stagedata::DictDrop;
    using DictPortal = stagedata::DictPortal;
    using DictSpBoxTarget = stagedata::DictSpBoxTarget;
    using DictIceCage = stagedata::DictIceCage;
    using DictFukubukuroData = stagedata::DictFukubukuroData;
    using DictFloor = stagedata::DictFloor;

    using ObstacleRecordKinds = stagedata::ObstacleRecordKinds;
    using Machine = stagedata::Machine;
    using ListMachine = stagedata::ListMachine;
    using HardMachine = stagedata::HardMachine;
    using ListHardMachine = stagedata::ListHardMachine;
    using IceBox = stagedata::IceBox;
    using ListIceBox = stagedata::ListIceBox;
    using JuiceBox = stagedata::JuiceBox;
    using ListJuiceBox = stagedata::ListJuiceBox;
    using FruitBox = stagedata::FruitBox;
    using ListFruitBox = stagedata::ListFruitBox;
    using ColorMachine = stagedata::ColorMachine;
    using ListColorMachine = stagedata::ListColorMachine;
    using ExplodeBox = stagedata::ExplodeBox;
    using ListExplodeBox = stagedata::ListExplodeBox;
    using NeonBox = stagedata::NeonBox;
    using ListNeonBox = stagedata::ListNeonBox;
    using BowlingBox = stagedata::BowlingBox;
    using ListBowlingBox = stagedata::ListBowlingBox;
    using MoleBox = stagedata::MoleBox;
    using ListMoleBox = stagedata::ListMoleBox;
    using BandTape = stagedata::BandTape;
    using ListBandTape = stagedata::ListBandTape;
    using HardPipe = stagedata::HardPipe;
    using ListHardPipe = stagedata::ListHardPipe;
    using GrowGrass = stagedata::GrowGrass;
    using ListGrowGrass = stagedata::ListGrowGrass;
    using FourFlower = stagedata::FourFlower;
    using ListFourFlower = stagedata::ListFourFlower;
    using Palette = stagedata::Palette;
    using ListPalette = stagedata::ListPalette;
    using BlueBasket = stagedata::BlueBasket;
    using DictBlueBasket = stagedata::DictBlueBasket;
    using Crucible = stagedata::Crucible;
    using DicCrucible = stagedata::DicCrucible;
    using SeedBoxData = stagedata::SeedBoxData;
    using DicSeedBox = stagedata::DicSeedBox;
    using Curtain = stagedata::Curtain;
    using ListCurtain = stagedata::ListCurtain;
    using CupsGroup = stagedata::CupsGroup;
    using ListCupsGroup = stagedata::ListCupsGroup;
    using LinkGroup = stagedata::LinkGroup;
    using ListLink = stagedata::ListLink;
    using Rocket = stagedata::Rocket;
    using ListRocket = stagedata::ListRocket;
    using SoftSweetsData = stagedata::SoftSweetsData;
    using ListSoftSweetsData = stagedata::ListSoftSweetsData;
    using TreasureMap = stagedata::TreasureMap;
    using ListTreasureMap = stagedata::ListTreasureMap;

    // Stored fields, in file order.
    bool useIntervalDrop = false;
    DictDrop dropData;
    std::vector<TotalDropCount> dropCount = std::vector<TotalDropCount>(StageLayout::MaxDropCounts);
    StageType Type = StageType::Normal;
    StageDifficuty Difficuty = StageDifficuty::Normal;
    int Version = 0;
    int Seed = 0;
    int StageNum = 0;
    int TotalStep = 0;
    int StageDuration = 0;
    int RewardCoin = 0;
    int ColorCount = 0;
    bool HoldingStage = false;
    bool UsePathDrop = false;
    bool CloseSubWeight = false;
    bool StartWithoutDrop = false;
    std::vector<CollectItem> CollectTargets = std::vector<CollectItem>(StageLayout::CollectTargetCount);
    ListInt ColorWeight;
    std::vector<int> ElementLayerIndex = std::vector<int>(StageLayout::ElementCount, 0);
    std::vector<int> ElementFlyBombScore = std::vector<int>(StageLayout::ElementCount, 0);
    ListIntArray GridSettings;
    ArrayDataItem Datas{StageLayout::BlockCountX, StageLayout::BlockCountY};
    DictPortal PortalMap;
    std::vector<int> FruitExitMap;
    DictSpBoxTarget SpBoxTargets;
    ListMachine Machines;
    ListJuiceBox JuiceBoxs;
    ListPalette Palettes;
    ListBandTape BandTapes;
    ListHardPipe HardPipes;
    DictBlueBasket BlueBaskets;
    ListFourFlower FourFlowers;
    ListCurtain Curtains;
    ListGrowGrass GrowGrasses;
    ListColorMachine ColorMachines;
    ListFruitBox FruitBoxs;
    ListHardMachine HardMachines;
    ListNeonBox NeonBoxes;
    ListIceBox IceBoxes;
    ListExplodeBox ExplodeBoxs;
    DictIceCage IceCages;
    std::vector<int> GlassBoxes;
    ListCupsGroup CupsGroups;
    ListLink LinkGroups;
    ListRocket Rockets;
    ListBowlingBox BowlingBoxs;
    DicCrucible Crucibles;
    DictFukubukuroData FukubukuroDatas;
    DicSeedBox SeedBox;
    ListSoftSweetsData SoftSweetsBoxData;
    ListMoleBox moleBox;
    ListTreasureMap treasureMap;
    int MaxLayerCount = StageLayout::LayerCount;
    int MaxGameElementCount = StageLayout::ElementCount;
    int MaxGridFlagCount = StageLayout::FlagCount;

    // Statics of the loader (never in the stage file).
    static inline const std::string Tag = "StageData";
    static inline bool m_dimensionChange = false;
    static inline Dimensions dimensions;
    static inline int DimensionCode = 1;

    // The defaults; the second form takes its stage number from the current stage of the game.
    explicit StageData(int level);
    StageData();

    // Takes the dimension list from the remote flag "StageDimension", once per run.
    static void InitDimensions();
    // Loads stage `stage` for the player's dimension variant (falling back to variant 1), brings
    // it to the current layout and checks it; null when no file is found, the text does not
    // parse, or the stage fails its checks. `editDimension` is accepted and not used.
    static std::unique_ptr<StageData> LoadStage(int stage, int editDimension = 0);
    // Reads "StageVersion" into "GameDataVersion".
    static void LoadStageVersion();
    // The stored version of the installed stage data; 0 when never set.
    static int DataVersion();
    static void DataVersion(int value);

    // Bring this stage's data to the current layout; Init only calls CheckDataUpGrade.
    void Init();
    void CheckDataUpGrade();
    // Authoring write of this stage under the project's resource folder; develop mode only.
    // True when the file was written.
    bool Save(int dimension);
    // Number of cells with at least one flag.
    int GetValidGridCount() const;
    // The default layers of the elements this stage uses, each once, in discovery order.
    std::vector<int> GetUseLayers() const;
};
