#pragma once
// Scripted states for the kernel tests: every hook writes "Class.Hook" into the journal, and a
// test can give a state what to do when its load starts or completes.

#include <functional>
#include <memory>
#include <string>
#include <utility>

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

// The kernel fixture with scripted bundles: states load through them.
class BundledKernelTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        State::SetBundleLoader(&bundles);
    }

    // Changes to a new state of class T with the given hooks, lets its bundles load and runs
    // frames until it is current. Returns the (cached) state.
    template <class T>
    T* EnterWith(std::function<void(TestState&)> onStart, std::function<void(TestState&)> onComplete = nullptr) {
        auto request = std::make_unique<T>(journal);
        T* state = request.get();
        state->onStart = std::move(onStart);
        state->onComplete = std::move(onComplete);
        app->ChangeState(std::move(request));
        for (int i = 0; i < 10 && app->CurentState() != state; ++i) {
            Frame();
            bundles.FinishAll();
        }
        EXPECT_EQ(app->CurentState(), state);
        journal.Take();
        return state;
    }

    ScriptedBundles bundles;
};

// The state entries of a journal, without the application's own.
inline std::vector<std::string> StateEntries(Journal& journal) {
    std::vector<std::string> out;
    for (auto& e : journal.Take())
        if (e.rfind("App.", 0) != 0) out.push_back(e);
    return out;
}

}  // namespace kernel_test
