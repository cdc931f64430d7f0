#pragma once
// The game's globals of the level in play, over the stage loader's own (StageGlobals): the
// stage being played, whether its number is locked, the money spent in the level, and the
// scene roots of the match.

#include <string>

#include "level/StageServices.h"

class StageData;

namespace engine {
class Transform;
class Camera;
}  // namespace engine

struct GlobalVars : StageGlobals {
    static inline const StageData* CurStageData = nullptr;
    // The stage number does not advance after a win (replays of an earlier stage).
    static inline bool LockStage = false;
    static inline int MoneyUseInGame = 0;
    // Where the purchase path in progress was opened from (orders carry it).
    static inline std::string PurchaseSource;
    static inline engine::Transform* matchRoot = nullptr;
    static inline engine::Camera* cameraGame = nullptr;
    // The scene roots and cameras the start state finds.
    static inline engine::Transform* sceneRoot = nullptr;
    static inline engine::Camera* cameraMap = nullptr;
    static inline engine::Camera* cameraUI = nullptr;
    // Opens of this version (1 after an install or upgrade, at most 10000).
    static inline int VersionOpenTimes = 0;
    // The IP country lookup has answered.
    static inline bool initIp = false;
};
