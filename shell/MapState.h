#pragma once
// The home-map state: one room of the home decoration with the map HUD and the map pop-ups.
// It loads behind the state loading window: the previous state unloads once the window covers
// the screen, the server's values are taken over, the room's bundles are subscribed and every
// bundle is requested; at completion the room is entered, the next stage is loaded, the map
// pop-ups are registered and their ready list built, and the window hides. A first run after an
// install at stage 1 goes straight on to the game state. Leaving the map captures it as the
// level's background and releases the room.
//
// The kernel keeps one MapState per run: a later MapState only hands its room index to the
// serving object (OnLoadStateParameters), for a change of state and for a reload in place.

#include <functional>
#include <memory>
#include <string>

#include "framework/kernel/State.h"

namespace engine {
class Texture2D;
}

class MapState : public State {
public:
    static constexpr const char* kClassName = "MapState";

    // -1 asks for the room last viewed (the profile's CurrentViewRoomIndex), read now.
    explicit MapState(int roomIndex = -1);

    int GetCurrentRoomIndex() const { return m_roomIndex; }
    int GetOldRoomIndex() const { return m_oldRoomIndex; }
    bool IsReload() const { return m_isReload; }

    // The bundles of the first load: the map's own, those of active features, and the two
    // pre-download rules.
    void SubscribeBundles();
    // True once per object, on a first run after install whose reached stage 1 is loaded.
    bool NeedEnterGame();
    // The room-unlock window is due at this map entry.
    bool NeedPopAcceptRoom() const;
    // Offers the map's tutorials to the tutorial manager (not while the room-unlock window is
    // due). The room-unlock window calls it when it has hidden.
    void LoadFtue();
    // Once per calendar day: the daily reward's keys are zeroed.
    static void RefreshDailyReward();
    static void RefreshFinishAllStagePopedCount();

    // The paying-player mark of the ad service changed.
    static void Ads_OnTagPurchase();
    static void Ads_OnUnTagPurchase();

    // The width of the map's picture captured as the level's background.
    static constexpr int kBackgroundWidth = 720;
    // Renders the map camera once into a picture kBackgroundWidth pixels wide at the screen's
    // aspect, keeps it as the level's background, then calls onFinish (always, also without a
    // map camera).
    static void PrepareBackground(const std::function<void()>& onFinish);
    // The last captured map picture; null before the first capture.
    static const std::shared_ptr<engine::Texture2D>& Background() { return s_background; }

    // Forgets the stage loaded for the start button (a new run; tests).
    static void ResetClassWide();

    // How many times OnPreLoad ran in this object's life (trace for tests).
    int PreLoads() const { return m_preLoads; }

    // What the develop tools add to the map's frame: the window a develop run asked for by name
    // and the developer panel's key. The tools stand above the shell, so they install these at
    // start (InstallDevelopTools, run by the program); without them the map pops nothing by name
    // and the key does nothing.
    struct DevelopHooks {
        // Per frame while the map is current (DevelopPop::Update).
        void (*update)() = nullptr;
        // The key Q of a develop run (UIDevelop::Toggle).
        void (*togglePanel)() = nullptr;
    };
    static void InstallDevelopHooks(const DevelopHooks& hooks);

protected:
    void OnPreLoad(State* previous) override;
    void OnReloadComplete() override;
    void OnLoadComplete() override;
    void OnFirstLoadStart() override;
    void OnSecondLoadStart() override;
    void OnUnLoad() override;
    void OnUpdate() override;
    void OnLoadStateParameters(State& request) override;
    void OnSubscribeBundleLoadComplete(const std::string& bundle, int targetCount, int loadedCount) override;

private:
    void OnMapStateStart(bool isFirst);
    void OnShowOver(bool isFirst);
    void OnStateReload();
    void SyncFromServer();
    void LoadData();

    static inline std::shared_ptr<engine::Texture2D> s_background;

    int m_roomIndex = 0;
    int m_oldRoomIndex = 0;
    bool m_isReload = false;
    bool needEnterGame = true;
    bool m_subscribedAds = false;
    // This load ends in the game state at once (a first run at stage 1).
    bool m_handingToGame = false;
    int m_preLoads = 0;
};
