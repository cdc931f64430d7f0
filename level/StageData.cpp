#include "level/StageData.h"

#include <algorithm>

#include "level/ElementTable.h"
#include "level/StageServices.h"

StageData::StageData(int level) : StageNum(level) {}

StageData::StageData() : StageNum(StageGlobals::CurStageNum) {}

void StageData::Init() { CheckDataUpGrade(); }

void StageData::CheckDataUpGrade() {
    bool changed = false;
    if (MaxGameElementCount != StageLayout::ElementCount) {
        MaxGameElementCount = StageLayout::ElementCount;
        // Keeps the old entries up to the shorter length and fills the rest with 0.
        ElementLayerIndex.resize(StageLayout::ElementCount, 0);
        ElementFlyBombScore.resize(StageLayout::ElementCount, 0);
        changed = true;
    }
    if (MaxLayerCount == StageLayout::LayerCount && MaxGridFlagCount == StageLayout::FlagCount && !changed) return;

    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            if (MaxLayerCount != StageLayout::LayerCount) {
                // A cell array whose stored size does not match its cells has no cell to upgrade;
                // the checks after the upgrade refuse it.
                DataItem* cell = Datas.target(x, y);
                if (cell && !cell->Grids.empty()) cell->Grids.resize(StageLayout::LayerCount);
            }
            if (MaxGridFlagCount != StageLayout::FlagCount) {
                // A list shorter than the board reads as no flags for the missing cells.
                const std::size_t index = static_cast<std::size_t>(Position::ToInt(x, y));
                if (index < GridSettings.target.size()) {
                    std::vector<int>& flags = GridSettings.target[index].target;
                    if (!flags.empty()) flags.resize(StageLayout::FlagCount, 0);
                }
            }
        }
    }
    MaxGridFlagCount = StageLayout::FlagCount;
    MaxLayerCount = StageLayout::LayerCount;
}

int StageData::GetValidGridCount() const {
    int count = 0;
    for (const IntArray& flags : GridSettings.target) {
        if (std::any_of(flags.target.begin(), flags.target.end(), [](int v) { return v > 0; })) ++count;
    }
    return count;
}

std::vector<int> StageData::GetUseLayers() const {
    std::vector<int> layers;
    const auto add = [&](GameElements e) {
        const int layer = ElementTable::GetElementLayer(e);
        if (std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
    };

    // The obstacle kinds in element order, each when its container holds a record. Foam comes
    // from machines, so both 16 and 18 follow the machine list.
    const std::pair<GameElements, bool> kinds[] = {
        {GameElements::JuiceBox, JuiceBoxs.Count() > 0},
        {GameElements::ColorMachine, ColorMachines.Count() > 0},
        {GameElements::IceBox, IceBoxes.Count() > 0},
        {GameElements::Foam, Machines.Count() > 0},
        {GameElements::HardMachine, HardMachines.Count() > 0},
        {GameElements::Machine, Machines.Count() > 0},
        {GameElements::FourFlower, FourFlowers.Count() > 0},
        {GameElements::GlassBox, !GlassBoxes.empty()},
        {GameElements::BandTape, BandTapes.Count() > 0},
        {GameElements::ExplodeBox, ExplodeBoxs.Count() > 0},
        {GameElements::CupsGroup, CupsGroups.Count() > 0},
        {GameElements::HardPipe, HardPipes.Count() > 0},
        {GameElements::BowlingBox, BowlingBoxs.Count() > 0},
        {GameElements::SoftSweets, SoftSweetsBoxData.Count() > 0},
        {GameElements::MoleBox, moleBox.Count() > 0},
    };
    for (const auto& [element, used] : kinds) {
        if (used) add(element);
    }

    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            const DataItem* cell = Datas.target(x, y);
            if (!cell) continue;
            for (const GridData& g : cell->Grids) {
                if (g.element != GameElements::None) add(g.element);
            }
        }
    }
    return layers;
}
