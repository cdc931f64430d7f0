#pragma once
// The shared backdrop behind pop-up windows, on the window manager's pop-up layer. The game
// application sets the wanted state when a pop-up starts showing or hiding and calls Update
// once per frame; the mask follows with its show or hide animation.
//
// The object is deactivated when a hide animation completes only while the mask is still
// hidden, and Show activates it, so a hide that completes after a newer show never takes away
// a wanted mask (and a show animation without data still shows it).

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class UIMask {
public:
    static inline engine::Ref<engine::GameObject> obj;
    static inline bool m_active = false;
    static inline bool m_needShow = false;

    static void Init();
    static void NeedActive(bool need) { m_needShow = need; }
    static void Show();
    static void Hide();
    static void Update();
    // Drops the object and the state (tests, a new run).
    static void Reset();
};
