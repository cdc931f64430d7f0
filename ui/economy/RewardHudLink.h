#pragma once
// What the reward window asks of the map HUD: to show it, which page it shows, and where the
// flights of the rewards land. The HUD stands above the windows, so it installs these operations
// at start (hud/HudManager.cpp); a program without the HUD leaves them empty: the HUD shows no
// page and the window never flies.
//
// Plain function pointers, as in HudLink, so an installation can never be undone by the order in
// which statics are made.

#include <functional>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}  // namespace engine

class RewardHudLink {
public:
    RewardHudLink() = delete;

    // Where the flights land: the HUD objects that play the landing trigger and the world points
    // the rewards fly to (taken once the HUD has shown).
    struct Targets {
        engine::GameObject* heartIcon = nullptr;
        engine::GameObject* moneyIcon = nullptr;
        engine::GameObject* coinIcon = nullptr;
        engine::GameObject* startBtn = nullptr;
        engine::Vector3 itemPos = engine::Vector3::zero();
        engine::Vector3 heartPos = engine::Vector3::zero();
        engine::Vector3 moneyPos = engine::Vector3::zero();
        engine::Vector3 coinPos = engine::Vector3::zero();
    };

    // The main page of the HUD's paged view.
    static constexpr int kMainPage = 2;

    // Shows the HUD; the callback runs when it has shown.
    static void Show(std::function<void()> onShown) {
        if (s_show) s_show(std::move(onShown));
    }
    // The page the HUD shows; -1 without a HUD.
    static int CurrentPage() { return s_currentPage ? s_currentPage() : -1; }
    static Targets GetTargets() { return s_targets ? s_targets() : Targets{}; }

    struct Operations {
        void (*show)(std::function<void()>) = nullptr;
        int (*currentPage)() = nullptr;
        Targets (*targets)() = nullptr;
    };
    static void Install(const Operations& operations) {
        s_show = operations.show;
        s_currentPage = operations.currentPage;
        s_targets = operations.targets;
    }

private:
    static inline void (*s_show)(std::function<void()>) = nullptr;
    static inline int (*s_currentPage)() = nullptr;
    static inline Targets (*s_targets)() = nullptr;
};
