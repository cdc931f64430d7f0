#pragma once
// The challenge: a room-based competition that is prepared and not running. Its setting record
// is loaded at start and the manager exists, but nothing in play makes it (its module switch is
// off as shipped): it knows only whether it would be active.

#include <memory>

#include "account/CloudDataState.h"
#include "events/challenge/ChallengeRecords.h"

class ChallengeManager {
public:
    static constexpr const char* kClassName = "ChallengeManager";
    static constexpr const char* kDuplicateMessage = "重复的单例：ChallengeManager";

    bool isActive = false;
    // The player's and the room's records with their request states; no request fills them yet.
    std::shared_ptr<ChallengePlayerData> playerData;
    std::unique_ptr<CloudDataState> playerState;
    std::shared_ptr<ChallengeRoomData> roomData;
    std::unique_ptr<CloudDataState> roomState;

    // Throws std::logic_error(kDuplicateMessage) when a manager exists; otherwise becomes the
    // instance and runs Init.
    ChallengeManager();
    ~ChallengeManager();
    ChallengeManager(const ChallengeManager&) = delete;
    ChallengeManager& operator=(const ChallengeManager&) = delete;
    static ChallengeManager* Instance() { return s_instance; }

    // Writes the server time to the error log, so a run that makes the manager shows when.
    void Init();
    // Active while the module switch "Challenge" is on and the reached stage is at least the
    // record's open stage.
    void DetectActive();
    bool IsActive() const { return isActive; }

private:
    static inline ChallengeManager* s_instance = nullptr;
};
