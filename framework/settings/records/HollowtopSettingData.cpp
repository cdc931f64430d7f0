#include "framework/settings/records/HollowtopSettingData.h"

namespace {
const StageToRoom* StepInForce() {
    const StageToRoom* step = HollowtopSettingData::CurrentStageToRoomConfig
                                  ? HollowtopSettingData::CurrentStageToRoomConfig()
                                  : nullptr;
    if (!step) GameDebug::LogError("HollowtopSettingData", "the release step in force is not chosen yet");
    return step;
}
}  // namespace

int HollowtopSettingData::maxRoomCount() const {
    const StageToRoom* step = StepInForce();
    return step ? step->MaxRoomCount : 0;
}

int HollowtopSettingData::TotalStageCount() const {
    const StageToRoom* step = StepInForce();
    return step ? step->MaxStageCount : 0;
}
