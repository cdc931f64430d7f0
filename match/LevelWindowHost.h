#pragma once
// The interface layer a level plays under: the canvas "UI" (1080 x 1920, scaled to the screen)
// with its layers "Normal" and "PopUp", and the window manager of the in-level windows, ticked
// once a frame with the counting texts. The state that plays a level owns one; it goes with it.

#include <memory>

class UIWindowManager;

namespace engine {
class GameObject;
}

class LevelWindowHost {
public:
    LevelWindowHost();
    ~LevelWindowHost();
    LevelWindowHost(const LevelWindowHost&) = delete;
    LevelWindowHost& operator=(const LevelWindowHost&) = delete;

    // Its own manager, or the application's when one was there before it.
    UIWindowManager* Manager() const;
    // One frame of the windows: the counting texts and the manager's tick (nothing when the
    // application's manager is used: the application ticks it).
    void Update();

private:
    engine::GameObject* m_root = nullptr;
    std::unique_ptr<UIWindowManager> m_manager;
};
