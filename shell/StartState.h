#pragma once
// The first state of the game. It finds the scene roots, loads the bundles every later screen
// needs, runs the second stage of start-up when the game data arrives and the language texts
// when the current language's bundle arrives, and at completion builds the game's managers,
// runs the launch bookkeeping and shows the login window, the first screen the player can
// touch. The login window's play button leaves it.

#include <string>
#include <vector>

#include "framework/kernel/State.h"

class StartState : public State {
public:
    static constexpr const char* kClassName = "StartState";
    // Runs once the start has made the managers, before paid orders are settled and before the
    // first map load (a develop run's fixture sets the managers' state there). Installed at start by the
    // develop tools; empty otherwise.
    static void InstallManagersMadeHook(void (*hook)()) { s_managersMade = hook; }

    StartState() = default;

    // The bundles this state loads, in order, the current language's last; none twice.
    void SubscribeBundles();

protected:
    void OnLoadComplete() override;
    void OnFirstLoadStart() override;
    void OnUnLoad() override;
    void OnLoadingUpdate() override;
    void OnSubscribeBundleLoadComplete(const std::string& bundle, int targetCount, int loadedCount) override;

private:
    static inline void (*s_managersMade)() = nullptr;
};

// The load-time analytics of a state: "FirstLoadTime:" on the first load of a build (the key
// "VersionFirstLoad" + state class + build number is then stored), "LoadTime:" afterwards, then
// the state class, ":" and the load-time bucket.
void LogStateLoadTime(const State& state, const std::string& className);
