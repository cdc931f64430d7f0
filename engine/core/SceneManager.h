#pragma once
// Scenes by name. A scene is a registered function that builds its root objects. LoadScene asks
// for a single-scene load: at the end of the frame every root object is destroyed, except those
// marked to survive loads, and the named scene's function builds the new roots. Outside a frame
// (program start, tests) LoadSceneNow does the same at once.
//
// A request for a name that was never registered is refused with an error line and changes
// nothing. A second request in the same frame replaces the first. Engine::Reset drops the pending
// request, the survivors and the registered scenes.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class SceneManager {
public:
    using BuildFunction = std::function<void()>;

    // Registers (or replaces) the scene of a name.
    static void AddScene(std::string name, BuildFunction build);
    static bool HasScene(std::string_view name);

    // Loads the scene at the end of the current frame; false for an unknown name.
    static bool LoadScene(std::string_view name);
    // Loads the scene at once; refused (false, logged) while a scene builds.
    static bool LoadSceneNow(std::string_view name);
    // The scene last built ("" before any).
    static const std::string& activeSceneName();
    // The scene a pending request will build ("" when none is pending).
    static const std::string& pendingSceneName();

    // Keeps an object's root across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    static void Reset();
};

}  // namespace engine
