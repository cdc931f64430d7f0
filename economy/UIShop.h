#pragma once
// The shop window as the level meets it: a time-reward stage's clock stops while it is up.
class UIShop {
public:
    // The shop is about to show.
    static void Show();
    // The shop has hidden.
    static void Hide();
    static bool Shown() { return s_shown; }
    static void Reset() { s_shown = false; }

private:
    static inline bool s_shown = false;
};
