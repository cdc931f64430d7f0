#pragma once
// Plays sequences of presentation steps one after another: the effects on the map after a won
// level, the steps of building a piece of furniture, and the like.
//
// A sequence is a context: a named, ordered list of flows. A flow is one step: an optional
// start condition, an action run when it starts and an action run when it completes. The game
// signals with GoToNextFlow that a flow's work is done (usually from the end of an animation or
// when a popped window closes). Flows with the same parallel tag start together as one step,
// which ends after one signal per flow. Normal contexts wait in a queue; a high-priority context
// goes on a stack, pre-empts the context being played and is played first.
//
// Building is always Begin, then one or more Charge with their setters, then End:
//
//     manager.Begin("HUD_Effect", FlowManager::ContextPriority::Normal, onAllDone);
//     manager.Charge("GameResource").Then(flyResources);
//     manager.Charge("BattlePass").If(hasPass).Then(playPass).TagParallel("HUD小动画");
//     manager.End();
//
// Timing: a step's start actions run in one Update; after its last signal, its completion
// actions run in the next Update, in which the next step is chosen, whose start actions run one
// Update later.
//
// Pre-emption: a high-priority context ended while another context plays ends that context's
// current step at once. Flows of the step that have started are marked complete and dropped
// without their completion actions; flows whose start action has not run yet stay in the list
// and start when the context is played again. So no flow is ever started twice. Until the
// next Update chooses the new context, no context is being played.
//
// Misuse (building out of order, a flow started twice, a flow tagged both ways) throws
// std::logic_error with a fixed message. Actions are one-shot and not guarded: an exception
// from an action reaches the caller of Update or GoToNextFlow. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FlowManager {
public:
    enum class ContextPriority { Normal = 0, High = 1 };
    enum class FlowContextState { None = 0, Start = 1, Playing = 2, Complete = 3, Interrupt = 4 };
    enum class FlowState { None = 0, Start = 1, Playing = 2, Complete = 3, Interrupt = 4 };

    using Action = std::function<void()>;
    using Condition = std::function<bool()>;

    static constexpr const char* TAG = "FlowManager";

    class FlowContext;

    // One step of a context.
    class Flow {
    public:
        Flow(FlowManager& manager, std::string name);

        // Fluent setters; each returns the flow.
        Flow& If(Condition condition);
        Flow& Then(Action action);
        Flow& OnComplete(Action action);
        Flow& OnInterrupt(Action action);
        // A flow carries a parallel tag or a switch tag, never both.
        Flow& TagParallel(std::string tag);
        Flow& TagSwitch(std::string tag);

        const std::string& FlowName() const { return m_flowName; }
        const std::string& ParallelTag() const { return m_parallelTag; }
        const std::string& SwitchCaseTag() const { return m_switchTag; }
        FlowState State() const { return m_state; }
        void Complete() { ChangeState(FlowState::Complete); }
        void Interrupt() { ChangeState(FlowState::Interrupt); }
        // Sets the state; Playing is refused while the flow is complete or interrupted.
        void ChangeState(FlowState state);

    private:
        friend class FlowManager;
        friend class FlowContext;

        // Starts the flow as part of a step: false when its condition says no.
        bool Begin();
        void Tick();

        Action m_onThen;
        Action m_onInterrupt;
        Action m_onComplete;
        FlowState m_state = FlowState::None;
        Condition m_startCondition;
        std::string m_flowName;
        std::string m_parallelTag;
        std::string m_switchTag;
        FlowManager* m_manager;
        // Set when the start action has begun to run; decides what pre-emption does to a flow.
        bool m_startActionRan = false;
    };

    // A named, ordered list of flows.
    class FlowContext {
    public:
        FlowContext(FlowManager& manager, std::string name, ContextPriority priority, Action onComplete);

        int GetFlowCount() const { return int(m_list.size()); }
        void Add(std::shared_ptr<Flow> flow);
        void Remove(const Flow& flow);
        // Empties both lists, resets the signal count, marks the context new and blanks its name.
        void Clear();
        // Logs the name of each flow left.
        void Dump() const;
        void Pause() { isPause = true; }
        void Resume() { isPause = false; }
        bool IsPause() const { return isPause; }
        bool IsNew() const { return m_isnew; }
        const std::string& Name() const { return m_name; }
        ContextPriority Priority() const { return m_priority; }

    private:
        friend class FlowManager;

        // Chooses and starts the next step; false when no flow is left to start.
        bool NextFlow();
        // One completion signal for the current step.
        void CompleteSignal();
        // The tick of the flows of the current step (while the manager plays this context).
        void Tick();
        // Marks the current step's flows interrupted and drops them from the list.
        void InterruptStep();
        // Ends the current step because a high-priority context pre-empts this one.
        void EndStepForPreemption();
        void RemoveFromList(const Flow* flow);

        std::vector<std::shared_ptr<Flow>> m_list;
        std::vector<std::shared_ptr<Flow>> m_currentFlows;
        int m_completeSignal = 0;
        bool m_isnew = true;
        ContextPriority m_priority;
        Action m_onContextComplete;
        FlowManager* m_managerInstance;
        std::string m_name;
        bool isPause = false;
    };

    explicit FlowManager(std::string name);
    FlowManager(const FlowManager&) = delete;
    FlowManager& operator=(const FlowManager&) = delete;

    // Building.
    void Begin(std::string name, ContextPriority priority = ContextPriority::Normal,
               Action onComplete = nullptr);
    Flow& Charge(std::string flowName);
    void InterruptWhen(Condition condition);
    void End();

    // Playing.
    void Update();
    void GoToNextFlow();
    void Pause(std::string_view contextName);
    bool Resume(std::string_view contextName);
    void Interrupt();
    bool IsRunning() const { return m_contextState == FlowContextState::Playing; }

    FlowContextState ContextState() const { return m_contextState; }
    const std::string& Name() const { return m_flowManagerName; }

private:
    using ContextPtr = std::shared_ptr<FlowContext>;

    // Ends the playing context (and the manager when nothing else waits).
    void CompleteManager();
    void InterruptCurrentStep();
    // Takes the context out of the stack or the queue, wherever it is.
    void TakeOut(const ContextPtr& context);

    // The stack's top is its last element; the queue's head its first.
    std::vector<ContextPtr> m_contextStack;
    std::vector<ContextPtr> m_contextQueue;
    FlowContextState m_contextState = FlowContextState::None;
    ContextPtr m_newContext;
    ContextPtr m_playingContext;
    std::string m_flowManagerName;
    Condition m_interruptCondition;
};
