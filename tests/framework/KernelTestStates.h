#pragma once
// Scripted states for the kernel tests: every hook writes "Class.Hook" into the journal, and a
// test can give a state what to do when its load starts or completes.

#include <functional>
#include <string>

#include "KernelTestHarness.h"

namespace kernel_test {

class TestState : public State {
public:
    explicit TestState(Journal& journal, int param = 0) : param(param), m_journal(journal) { ++alive; }
    ~TestState() override { --alive; }

    static inline int alive = 0;

    int param;
    // Run by both start hooks (first and later loads, and reloads).
    std::function<void(TestState&)> onStart;
    std::function<void(TestState&)> onComplete;
    std::function<void()> onUpdate;

protected:
    void Note(const std::string& hook) { m_journal.Add(ClassName() + "." + hook); }

    void OnPreLoad(State* previous) override { Note("OnPreLoad(" + (previous ? previous->ClassName() : "none") + ")"); }
    void OnFirstLoadStart() override {
        Note("OnFirstLoadStart");
        if (onStart) onStart(*this);
    }
    void OnSecondLoadStart() override {
        Note(std::string("OnSecondLoadStart(first=") + (IsFirstLoad() ? "true" : "false") + ")");
        if (onStart) onStart(*this);
    }
    void OnLoadComplete() override {
        Note("OnLoadComplete");
        if (onComplete) onComplete(*this);
    }
    void OnReloadComplete() override { Note("OnReloadComplete"); }
    void OnUnLoad() override { Note("OnUnLoad"); }
    void OnUpdate() override {
        Note("OnUpdate");
        if (onUpdate) onUpdate();
    }
    void OnFixUpdate() override { Note("OnFixUpdate"); }
    void OnLateUpdate() override { Note("OnLateUpdate"); }
    void OnLoadingUpdate() override { Note("OnLoadingUpdate"); }
    void OnLoadingFixUpdate() override { Note("OnLoadingFixUpdate"); }
    void OnLoadingLateUpdate() override { Note("OnLoadingLateUpdate"); }
    void OnLoadStateParameters(State& request) override {
        param = static_cast<TestState&>(request).param;
        Note("OnLoadStateParameters(" + std::to_string(param) + ")");
    }
    void OnSubscribeBundleLoadComplete(const std::string& bundle, int targetCount, int loadedCount) override {
        Note("OnSubscribeBundleLoadComplete(" + bundle + "," + std::to_string(targetCount) + "," +
             std::to_string(loadedCount) + ")");
    }

private:
    Journal& m_journal;
};

class StartState final : public TestState {
public:
    using TestState::TestState;
};
class MapState final : public TestState {
public:
    using TestState::TestState;
};
class GameState final : public TestState {
public:
    using TestState::TestState;
};

// The state entries of a journal, without the application's own.
inline std::vector<std::string> StateEntries(Journal& journal) {
    std::vector<std::string> out;
    for (auto& e : journal.Take())
        if (e.rfind("App.", 0) != 0) out.push_back(e);
    return out;
}

}  // namespace kernel_test
