#pragma once
// What the room windows ask of the map HUD: to show and hide it, whether it is shown, its coin
// button, and a redraw of its build button. The HUD stands above the windows, so it installs
// these operations at start (hud/HudManager.cpp); a program without the HUD leaves them empty:
// the HUD counts as hidden, a show or hide calls back at once and the rest does nothing.
//
// Plain function pointers, as in HudLink, so an installation can never be undone by the order in
// which statics are made.

#include <functional>

class HomeHudLink {
public:
    HomeHudLink() = delete;

    // Shows the HUD; the callback runs when it has shown.
    static void Show(std::function<void()> onShown) {
        if (s_show) s_show(std::move(onShown));
        else if (onShown) onShown();
    }
    // Hides the HUD; the callback runs when it has hidden (at once when it was not shown).
    static void Hide(std::function<void()> onHidden) {
        if (s_hide) s_hide(std::move(onHidden));
        else if (onHidden) onHidden();
    }
    static bool IsAcitve() { return s_isActive ? s_isActive() : false; }
    // Shows or hides the HUD's coin button.
    static void SetCoinButtonActive(bool active) {
        if (s_setCoinButton) s_setCoinButton(active);
    }
    // Redraws the build button (progress, offer count, next-room and area-list texts).
    static void RefreshBuildBtn() {
        if (s_refreshBuildBtn) s_refreshBuildBtn();
    }

    struct Operations {
        void (*show)(std::function<void()>) = nullptr;
        void (*hide)(std::function<void()>) = nullptr;
        bool (*isActive)() = nullptr;
        void (*setCoinButton)(bool) = nullptr;
        void (*refreshBuildBtn)() = nullptr;
    };
    static void Install(const Operations& operations) {
        s_show = operations.show;
        s_hide = operations.hide;
        s_isActive = operations.isActive;
        s_setCoinButton = operations.setCoinButton;
        s_refreshBuildBtn = operations.refreshBuildBtn;
    }

private:
    static inline void (*s_show)(std::function<void()>) = nullptr;
    static inline void (*s_hide)(std::function<void()>) = nullptr;
    static inline bool (*s_isActive)() = nullptr;
    static inline void (*s_setCoinButton)(bool) = nullptr;
    static inline void (*s_refreshBuildBtn)() = nullptr;
};
