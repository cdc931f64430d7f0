#pragma once
// What every part of the game reads about the running game: the scene roots and cameras, the
// stage about to be played, the clocks, the content release step in force, the daily play-time
// counter with its analytics milestones, and a few pop-up and A/B rules evaluated at map entry.
//
// The stage number and the dimension variant are the stage loader's own values (StageGlobals):
// GlobalVars names them by reference, so there is one value and never two copies.

#include <array>
#include <string>

#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/text/DotNet.h"
#include "level/StageServices.h"

class StageData;

namespace engine {
class GameObject;
class Transform;
class Camera;
}  // namespace engine

struct GlobalVars {
    // Scene roots and cameras, found by the start state.
    static inline engine::GameObject* sceneRoot = nullptr;
    static inline engine::Transform* matchRoot = nullptr;
    static inline engine::Camera* cameraGame = nullptr;
    static inline engine::Camera* cameraMap = nullptr;
    static inline engine::Camera* cameraUI = nullptr;

    static inline int& CurStageNum = StageGlobals::CurStageNum;
    static inline const StageData* CurStageData = nullptr;
    static inline int& CurStageDimension = StageGlobals::CurStageDimension;
    // The stage number does not advance after a win (replays of an earlier stage).
    static inline bool LockStage = false;
    // Where the current purchase was started; empty for none.
    static inline std::string PurchaseSource;
    static inline int MoneyUseInGame = 0;
    // The IP country lookup started at start-up has finished.
    static inline bool initIp = false;
    // Daily play-time milestones in minutes.
    static inline std::array<int, 5> m_logTime{15, 20, 40, 60, 90};
    static inline bool m_needPopRateUsFirst = false;
    static inline bool m_needPopRateUsSecond = false;
    static inline bool m_canBuyAddStepGift = false;
    static inline int m_versionOpenTimes = 0;
    static inline StageToRoom CurrentStageToRoomConfig{};

    // Clocks: local now, UTC now, and the signed-in cloud user's server time (UTC now while
    // nobody is signed in, or before the shell has handed over its source).
    static DateTime TimeNow();
    static DateTime TimeUtcNow();
    static DateTime ServerTime();
    // The device's unique identifier (the platform layer's); empty before the shell has handed
    // over its source.
    static std::string GetDeviceId();

    // Where the server time and the device id come from. The shell hands them over at start,
    // where it makes the cloud login and starts the platform layer; they stay through Reset.
    static void SetServerTimeSource(DateTime (*source)()) { s_serverTime = source; }
    static void SetDeviceIdSource(std::string (*source)()) { s_deviceId = source; }

    // Sets the build's open count and stores it under "VersionOpenTimes".
    static void VersionOpenTimes(int value);

    // Chooses the release step in force (never older than the one stored under
    // "LastMaxStageNum") and makes it the step that the setting record's counts read.
    static void InitStageToRoomConfig();

    // Play time: a stamp without counting, a count since the last stamp, and the milestone
    // report of the day's play time.
    static void RefreshCheckPlayTime();
    static void RefreshPlayTime();
    static void TryLogPlayTimeEvent();

    static void DetectPopRateUs();
    static bool NeedPopRateUsFirst() { return m_needPopRateUsFirst; }
    static bool NeedPopRateUsSecond() { return m_needPopRateUsSecond; }
    static void DetectAddStepGift();
    static bool CanBuyAddStepGift() { return m_canBuyAddStepGift; }
    static bool IsRoomBUser() { return false; }
    // The first Friday strictly after `date`, at the same time of day.
    static DateTime GetNextFridayDate(DateTime date);
    static bool IsGameWinBUser();
    static bool IsNotificationBUser();
    static float GetNewGameWinTimeScale();
    static bool NeedPopUIDailyReward();
    static bool NeedPopUIFinishAllStage();

    // Back to the values of a fresh run (tests).
    static void Reset();

private:
    static inline DateTime (*s_serverTime)() = nullptr;
    static inline std::string (*s_deviceId)() = nullptr;
};
