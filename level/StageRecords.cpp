/*
 * Looks up drop configs by linear search, where asking for a new piece's config may also spend one
 * of its drops, so each call counts.
 */
#include "level/StageRecords.h"

#include "level/ElementTable.h"

namespace stagedata {

DropConfig* DropData::GetDropConfig(GameElements element) {
    for (DropConfig& c : specialDropConfigs) {
        if (c.element == element) return &c;
    }
    return nullptr;
}

DropConfig* DropData::GetNormalDropConfig() {
    for (GameElements element : ElementTable::SpecialDropPrioritylevel) {
        for (DropConfig& c : specialDropConfigs) {
            if (c.element != element) continue;
            // Block is returned uncounted, even when its dropCount has reached count.
            if (element == GameElements::Block) return &c;
            if (c.dropCount < c.count) {
                c.ReduceCount();
                return &c;
            }
        }
    }
    return nullptr;
}

}  // namespace stagedata
