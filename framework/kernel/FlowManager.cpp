/*
 * Runs sequences of flows: a context holds a list of flows, and Update drives one context at a
 * time, step by step. A step is one flow, or several sharing a parallel tag, and it ends once it
 * has received one signal per flow. Callers build a context with Begin, at least one Charge and
 * then End, call Update repeatedly, and report finished work through GoToNextFlow. High-priority
 * contexts go on a stack and pre-empt the playing one, while the others wait in a queue. Signals
 * only change flow states; the completion actions run in a Tick.
 */
#include "framework/kernel/FlowManager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/text/Utf8Text.h"

namespace {

// Finished means the end is decided but the closing action is still pending; Flow::Tick puts the
// state back to None after running that action.
bool Finished(FlowManager::FlowState state) {
    return state == FlowManager::FlowState::Complete || state == FlowManager::FlowState::Interrupt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Flow

FlowManager::Flow::Flow(FlowManager& manager, std::string name)
    : m_flowName(std::move(name)), m_manager(&manager) {}

FlowManager::Flow& FlowManager::Flow::If(Condition condition) {
    m_startCondition = std::move(condition);
    return *this;
}

FlowManager::Flow& FlowManager::Flow::Then(Action action) {
    m_onThen = std::move(action);
    return *this;
}

FlowManager::Flow& FlowManager::Flow::OnComplete(Action action) {
    m_onComplete = std::move(action);
    return *this;
}

FlowManager::Flow& FlowManager::Flow::OnInterrupt(Action action) {
    m_onInterrupt = std::move(action);
    return *this;
}

FlowManager::Flow& FlowManager::Flow::TagParallel(std::string tag) {
    // A flow carries at most one of the two kinds of tag. An empty tag counts as not set, so it
    // does not block the other kind.
    if (!m_switchTag.empty()) throw std::logic_error(m_flowName + " 已经被标记为 Switch Flow!");
    m_parallelTag = std::move(tag);
    return *this;
}

FlowManager::Flow& FlowManager::Flow::TagSwitch(std::string tag) {
    if (!m_parallelTag.empty()) throw std::logic_error(m_flowName + " 已经被标记为 Parallel Flow!");
    m_switchTag = std::move(tag);
    return *this;
}

void FlowManager::Flow::ChangeState(FlowState state) {
    // A finished state must last until Tick has run its closing action, so a late change to
    // Playing is dropped.
    if (state == FlowState::Playing && Finished(m_state)) return;
    m_state = state;
}

// Returns false when the start condition refuses the flow, and NextFlow then drops that flow for
// good. A flow without a condition starts at once.
bool FlowManager::Flow::Begin() {
    if (m_state != FlowState::None) throw std::logic_error("重复执行的Flow!");
    // The condition is taken out and cleared before it is called, so it is tested at most once. A
    // flow put back by a pre-emption therefore starts later without a second test.
    Condition condition = std::move(m_startCondition);
    m_startCondition = nullptr;
    if (condition && !condition()) return false;
    m_state = FlowState::Start;
    return true;
}

void FlowManager::Flow::Tick() {
    switch (m_state) {
        case FlowState::Start:
            // Set before the action runs, because the action may itself call End with a
            // high-priority context. EndStepForPreemption must then see this flow as started and
            // end it, or the action would run a second time later.
            m_startActionRan = true;
            SafeCall::Call(m_onThen);
            // The start action may already have signalled completion. In a step of one flow, a
            // GoToNextFlow call inside the action sets Complete here, and overwriting it with
            // Playing would lose the completion action due on the next tick.
            if (!Finished(m_state)) m_state = FlowState::Playing;
            break;
        case FlowState::Complete:
            SafeCall::Call(m_onComplete);
            m_state = FlowState::None;
            break;
        case FlowState::Interrupt:
            SafeCall::Call(m_onInterrupt);
            m_state = FlowState::None;
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// FlowContext

FlowManager::FlowContext::FlowContext(FlowManager& manager, std::string name, ContextPriority priority,
                                      Action onComplete)
    : m_priority(priority),
      m_onContextComplete(std::move(onComplete)),
      m_managerInstance(&manager),
      m_name(std::move(name)) {}

void FlowManager::FlowContext::Add(std::shared_ptr<Flow> flow) {
    if (!flow) return;
    m_list.push_back(std::move(flow));
    m_isnew = false;
}

void FlowManager::FlowContext::Remove(const Flow& flow) {
    RemoveFromList(&flow);
}

void FlowManager::FlowContext::RemoveFromList(const Flow* flow) {
    // Matched by address, so flows with equal names are not confused. A flow that has already left
    // the list is not an error.
    auto it = std::find_if(m_list.begin(), m_list.end(), [flow](const auto& f) { return f.get() == flow; });
    if (it != m_list.end()) m_list.erase(it);
}

void FlowManager::FlowContext::Clear() {
    m_list.clear();
    m_currentFlows.clear();
    m_completeSignal = 0;
    m_isnew = true;
    m_name.clear();
}

void FlowManager::FlowContext::Dump() const {
    for (const auto& flow : m_list) GameDebug::Log(TAG, flow->FlowName());
}

// Chooses the next step and returns true, or returns false when the list has run out. Flows that
// begin stay in the list until the step is signalled, interrupted or pre-empted; those that refuse
// are removed here.
bool FlowManager::FlowContext::NextFlow() {
    // Each round either starts a step or drops at least one flow, so the loop ends.
    while (true) {
        m_currentFlows.clear();
        m_completeSignal = 0;
        if (m_list.empty()) return false;

        std::vector<std::shared_ptr<Flow>> step{m_list.front()};
        const std::string& tag = step.front()->m_parallelTag;
        // Flows with the same tag join the step from anywhere in the list, not just from
        // neighbouring places. With A(x), B, C(x) the step is A and C, and B waits. If A's
        // condition refuses, C runs alone. A blank tag groups nothing.
        if (!utf8::IsBlank(tag)) {
            for (std::size_t i = 1; i < m_list.size(); ++i) {
                if (m_list[i]->m_parallelTag == tag) step.push_back(m_list[i]);
            }
        }
        for (const auto& flow : step) {
            if (flow->Begin()) {
                m_currentFlows.push_back(flow);
            } else {
                RemoveFromList(flow.get());
            }
        }
        if (!m_currentFlows.empty()) return true;
    }
}

// Signals are counted, not matched to a flow: a step of three flows completes on the third signal,
// whoever sends it. All its flows become Complete together and leave the list, but stay in
// m_currentFlows so that the next Tick can still run their completion actions.
void FlowManager::FlowContext::CompleteSignal() {
    ++m_completeSignal;
    if (m_completeSignal != int(m_currentFlows.size())) return;
    for (const auto& flow : m_currentFlows) {
        flow->ChangeState(FlowState::Complete);
        RemoveFromList(flow.get());
    }
}

void FlowManager::FlowContext::Tick() {
    FlowManager& manager = *m_managerInstance;
    int finished = 0;
    // The step may change while its actions run (a signal, a pre-emption, a Clear), so it is
    // walked by index against its current size, holding each flow while it ticks.
    for (std::size_t i = 0; i < m_currentFlows.size(); ++i) {
        std::shared_ptr<Flow> flow = m_currentFlows[i];
        // Counted before the flow ticks, because ticking a finished flow resets its state to None.
        if (Finished(flow->m_state)) ++finished;
        flow->Tick();
    }
    // An action that interrupted the manager or handed it another context ends this tick.
    if (manager.m_contextState != FlowContextState::Playing || manager.m_playingContext.get() != this) return;
    // The test for more than zero matters when an action has emptied the step through Clear: 0
    // finished of 0 flows must not pass for a completed step.
    if (finished > 0 && finished == int(m_currentFlows.size())) {
        if (NextFlow()) {
            manager.m_contextState = FlowContextState::Playing;
        } else {
            manager.CompleteManager();
        }
    }
}

void FlowManager::FlowContext::InterruptStep() {
    for (const auto& flow : m_currentFlows) {
        // This also overrides a Complete whose action has not run yet. Such a flow is already out
        // of the list, so the removal below finds nothing.
        flow->ChangeState(FlowState::Interrupt);
        RemoveFromList(flow.get());
    }
}

// Takes the context out of play without losing the work it has not started. Started flows are
// dropped from the list, while the others return to None, the one state Begin accepts.
void FlowManager::FlowContext::EndStepForPreemption() {
    int ended = 0;
    int kept = 0;
    for (const auto& flow : m_currentFlows) {
        if (Finished(flow->m_state) || flow->m_state == FlowState::None) continue;
        if (flow->m_startActionRan) {
            // Started: the step is over for it, without its completion action.
            flow->m_state = FlowState::Complete;
            RemoveFromList(flow.get());
            ++ended;
        } else {
            // Chosen but not yet started: it starts when this context is played again.
            flow->m_state = FlowState::None;
            ++kept;
        }
    }
    // Emptying the step also stops a Tick that is still walking it, which happens when one of the
    // step's own actions caused the pre-emption.
    m_currentFlows.clear();
    m_completeSignal = 0;
    if (ended + kept > 0) {
        GameDebug::DebugTrace(TAG, "context " + m_name + " is pre-empted: " + std::to_string(ended) +
                                       " started flow(s) of its step end without their completion actions, " +
                                       std::to_string(kept) + " not yet started stay");
    }
}

// ---------------------------------------------------------------------------------------------
// FlowManager

FlowManager::FlowManager(std::string name) : m_flowManagerName(std::move(name)) {}

void FlowManager::Begin(std::string name, ContextPriority priority, Action onComplete) {
    // One context can be under construction at a time; End must close it before the next Begin.
    if (m_newContext) throw std::logic_error(m_newContext->Name() + " 尚未调用End()!");
    m_newContext = std::make_shared<FlowContext>(*this, std::move(name), priority, std::move(onComplete));
}

FlowManager::Flow& FlowManager::Charge(std::string flowName) {
    if (!m_newContext) throw std::logic_error("调用Begin后才能Charge");
    auto flow = std::make_shared<Flow>(*this, std::move(flowName));
    // The context owns the flow once it is added. The reference is meant for chaining If, Then and
    // the other setters right away, and it must not be kept beyond the flow's life.
    Flow& ref = *flow;
    m_newContext->Add(std::move(flow));
    return ref;
}

void FlowManager::InterruptWhen(Condition condition) {
    if (!m_newContext) throw std::logic_error(" 尚未调用Begin()!");
    // The condition belongs to the manager, not to the context being built: a later call replaces
    // it, and Update tests it against whichever context is playing.
    m_interruptCondition = std::move(condition);
}

void FlowManager::End() {
    // When this throws for a context without flows, that context stays open, so Charge and End can
    // still follow.
    if (!m_newContext || m_newContext->GetFlowCount() == 0)
        throw std::logic_error("调用流程应为Begin()--->Charge()---->End()");
    ContextPtr context = std::move(m_newContext);
    m_newContext = nullptr;
    if (context->Priority() == ContextPriority::High) {
        m_contextStack.push_back(context);
        // The pre-empted context stays in its container and is chosen again later; until the
        // next Update chooses the new one, no context is being played, so a late signal from the
        // pre-empted step cannot start that context's next step ahead of the new context.
        if (ContextPtr preempted = std::move(m_playingContext)) preempted->EndStepForPreemption();
        m_playingContext = nullptr;
        m_contextState = FlowContextState::Start;
    } else {
        m_contextQueue.push_back(context);
        // While another context plays, the new one just waits; CompleteManager returns the state
        // to Start when it finds the queue filled.
        if (!m_playingContext) m_contextState = FlowContextState::Start;
    }
}

void FlowManager::Update() {
    switch (m_contextState) {
        case FlowContextState::Playing:
            if (m_interruptCondition && m_interruptCondition()) {
                // Cleared as it fires, so one condition interrupts once. The step is not ticked in
                // this Update.
                m_interruptCondition = nullptr;
                InterruptCurrentStep();
            } else if (ContextPtr playing = m_playingContext) {
                // The local pointer keeps the context alive: its Tick may end in CompleteManager,
                // which gives up the manager's own references while that Tick is still running.
                playing->Tick();
            }
            break;
        case FlowContextState::Start: {
            ContextPtr next;
            // The stack goes first and newest first, the queue oldest first. With A queued and
            // then H1 and H2 added as high priority before an Update, the order is H2, H1, A.
            if (!m_contextStack.empty()) {
                next = m_contextStack.back();
            } else if (!m_contextQueue.empty()) {
                next = m_contextQueue.front();
            }
            if (!next) {
                CompleteManager();
                break;
            }
            m_playingContext = next;
            // A context paused before it was pre-empted must not come back paused, or GoToNextFlow
            // would return without choosing a step.
            next->Resume();
            GoToNextFlow();
            break;
        }
        default:
            break;
    }
}

void FlowManager::GoToNextFlow() {
    ContextPtr playing = m_playingContext;
    // A signal that arrives during a pause is discarded, not kept for later.
    if (!playing || playing->IsPause()) return;
    if (m_contextState == FlowContextState::Start) {
        if (playing->GetFlowCount() > 0 && playing->NextFlow()) {
            m_contextState = FlowContextState::Playing;
        } else {
            CompleteManager();
        }
    } else if (m_contextState == FlowContextState::Playing) {
        if (playing->GetFlowCount() > 0) {
            // While playing, this call only counts as one signal; the next step is chosen later,
            // by the context's Tick.
            playing->CompleteSignal();
        } else {
            CompleteManager();
        }
    }
}

void FlowManager::Pause(std::string_view contextName) {
    if (m_playingContext && m_playingContext->Name() == contextName) m_playingContext->Pause();
}

bool FlowManager::Resume(std::string_view contextName) {
    if (!m_playingContext || m_playingContext->Name() != contextName || !m_playingContext->IsPause())
        return false;
    m_playingContext->Resume();
    // In a playing context this counts as one completion signal, so resuming a step of one flow
    // also completes it.
    GoToNextFlow();
    return true;
}

void FlowManager::Interrupt() {
    if (m_contextState == FlowContextState::Playing) InterruptCurrentStep();
}

void FlowManager::InterruptCurrentStep() {
    // Leaving Playing first makes a Tick in progress return before it picks another step.
    m_contextState = FlowContextState::Interrupt;
    if (m_playingContext) m_playingContext->InterruptStep();
}

void FlowManager::TakeOut(const ContextPtr& context) {
    // The playing context is normally the stack's top or the queue's head; it is looked up by
    // identity so that a context never completes in another one's place.
    auto inStack = std::find(m_contextStack.rbegin(), m_contextStack.rend(), context);
    if (inStack != m_contextStack.rend()) {
        // A reverse iterator's base is one place past its element. In a stack A, B, C with B
        // found, base points at C and the step back gives B.
        m_contextStack.erase(std::prev(inStack.base()));
        return;
    }
    auto inQueue = std::find(m_contextQueue.begin(), m_contextQueue.end(), context);
    if (inQueue != m_contextQueue.end()) m_contextQueue.erase(inQueue);
}

// Ends the playing context, not necessarily the manager: the state becomes Complete only when both
// the stack and the queue are empty.
void FlowManager::CompleteManager() {
    if (m_contextState == FlowContextState::Complete) return;
    ContextPtr done = std::move(m_playingContext);
    m_playingContext = nullptr;
    if (done) TakeOut(done);
    // The manager's state is settled before the completion action runs, so that an action
    // which begins the next context, or throws, finds the manager consistent.
    m_contextState = (m_contextStack.empty() && m_contextQueue.empty()) ? FlowContextState::Complete
                                                                        : FlowContextState::Start;
    if (done) SafeCall::Call(done->m_onContextComplete);
}
