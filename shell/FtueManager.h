#pragma once
// The tutorial director. Other parts of the game describe a situation with a builder
// (Prepare().ShowUI(name).Stage(s)) and Trigger(type) selects the first matching unfinished
// tutorial record and holds it as the prepared tutorial; a later Start(type) hands it to the
// display adapter (the tutorial overlay), which plays its steps and ends it. Finished tutorial
// ids are kept in the store under "FinishedFtue". At most one tutorial is prepared or running.
//
// The operations are static and act on the one manager (Instance()); with no manager they
// answer as if no tutorial existed, so the match controller and the pop-up queue can ask at
// any time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "player/TutorialLink.h"
#include "shell/FtueData.h"

namespace engine {
class Camera;
}

class FtueManager {
public:
    using FtueState = TutorialLink::State;
    using State = FtueState;
    using TriggerType = FtueData::FTUE::TriggerType;
    using ContinueType = FtueData::FTUE::ContinueType;
    using Objects = TutorialLink::Objects;

    static constexpr const char* FinishedFTUE = "FinishedFtue";

    // The display adapter: the tutorial overlay.
    class IFtueAdapter {
    public:
        virtual ~IFtueAdapter() = default;
        virtual void SetData(const FtueData::FTUE& data) = 0;
        virtual void Start() = 0;
        virtual void End() = 0;
        virtual void OnEventTrigger(const Objects& objects) = 0;
        virtual bool IsFtueObj(const Objects& objects) = 0;
        virtual void ContinuePauseFtue() = 0;
        virtual engine::Camera* GetCamera() = 0;
        virtual bool IsAction(ContinueType action) = 0;
        // True while the adapter goes on with any press, wherever it lands (the overlay while
        // it shows a step's texts); the manager then hands each new press on with no objects.
        virtual bool WantsAnyPress() const { return false; }
    };

    // One trigger attempt. Copies share one description, so the prepared tutorial is the very
    // builder the caller filled in.
    class FtuePrepare {
    public:
        FtuePrepare();
        FtuePrepare& Name(std::string name);
        FtuePrepare& Stage(int stage);
        FtuePrepare& Dimension(int dimension);
        FtuePrepare& Room(int roomId);
        FtuePrepare& ShowUI(std::string window);
        FtuePrepare& HideUI(std::string window);
        FtuePrepare& Furniture(int furnitureId);
        FtuePrepare& Condition(std::function<bool()> condition);
        FtuePrepare& OnStart(std::function<void()> onStart);
        // Only a named tutorial may take a completion callback (a blank name logs).
        FtuePrepare& OnComplete(std::function<void()> onComplete);
        // Selects the first matching unfinished record and prepares it; false when refused.
        bool Trigger(TriggerType type);
        // Prepares the given record without matching or the finished check; null clears the
        // prepared tutorial.
        void Test(const FtueData::FTUE* record);
        const FtueData::FTUE* Data() const;
        void Start() const;
        void Complete() const;
        const std::string& GetName() const;

    private:
        friend class FtueManager;
        struct Fields;
        std::shared_ptr<Fields> m;
    };

    // The first manager becomes Instance() and loads the finished list; a later one leaves
    // Instance() as it is.
    FtueManager();
    ~FtueManager();
    FtueManager(const FtueManager&) = delete;
    FtueManager& operator=(const FtueManager&) = delete;
    static FtueManager* Instance() { return s_instance; }

    static inline bool IsOpen = true;
    static inline bool LoadedMapData = false;
    static inline bool LoadedStageData = false;

    static FtuePrepare Prepare();
    static bool Start(TriggerType type);
    // The same with the trigger type's name ("GameStart"); an unknown name starts nothing.
    static bool Start(std::string_view typeName);
    static void End(bool saveFinished);
    static void Pause();
    static void WaitingAction();
    static void ChangeState(FtueState state);
    static void ContinuePauseFtue();
    // An adapter is installed and a tutorial is prepared, playing, waiting or paused.
    static bool Working();
    static FtueState GetState();
    static bool IsFtueObj(const Objects& objects);
    static bool IsAction(ContinueType action);
    static void OnEventTrigger(const Objects& objects);
    static bool HasStageFtue(int stage, int dimension, bool ignoreFinish);
    static bool IsFinishedFTUE(int id);
    static void JumpFtue(int id);
    static void Init();
    static void LoadFinishId(std::string_view text);
    static void Save();
    static void LoadMapData();
    static void LoadStageData();
    // Appends records after those already merged; ids already present are dropped with a log.
    static void AppendData(FtueData data, std::string_view source);
    static void SetFtue(IFtueAdapter* adapter);
    static IFtueAdapter* GetAdapter();
    static void SetOnFinish(std::function<void()> onFinish);
    // Once a frame: while a step waits for the player, a new press is tested against the
    // colliders under it, camera by camera, and the first hit that is (or lies under) a press
    // receiver is handed to the overlay as an object event.
    static void Update();
    // Drops a tutorial that was prepared but never started (the state the game was in when it
    // prepared is gone), so it cannot block every later trigger; logged with the reason.
    static void DropPrepared(std::string_view reason);

    static const FtuePrepare* Prepared();
    static const std::vector<int>& FinishedIds();
    static const FtueData& Datas();
    // Back to a program start: no manager data, tutorials open, nothing loaded (tests).
    static void ResetClassWide();

    engine::Event<FtueState> OnStateChanged;

private:
    static bool Select(FtuePrepare& builder, TriggerType type);
    static const void* CurrentState();
    static void DropStale();

    static inline FtueManager* s_instance = nullptr;
    static inline std::optional<FtuePrepare> m_prepare;
    // The state that was current when the tutorial was prepared.
    static inline const void* m_preparedIn = nullptr;
    static inline bool m_isTouching = false;
    static inline engine::Vector3 m_touchPos;

    FtueData m_Datas;
    FtueState m_state = FtueState::None;
    std::vector<int> m_finishedIds;
    IFtueAdapter* m_adapter = nullptr;
    std::function<void()> onFinish;
};

// Installs the tutorial's operations in its link (player/TutorialLink.h), where the match
// controller and the HUD reach them. Idempotent; the shell runs it at start.
void InstallTutorialLink();
