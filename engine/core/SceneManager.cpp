/*
 * Swaps the running scene by destroying root objects and calling a build function registered under
 * a name. LoadScene stores the name for a hook at the end of the frame, while LoadSceneNow acts at
 * once; both come down to Replace. They share one Scenes object, which also holds the roots that
 * outlive a swap.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

struct Scenes {
    std::map<std::string, SceneManager::BuildFunction, std::less<>> builders;
    std::vector<Ref<GameObject>> survivors;
    std::string active;
    std::string pending;
    FrameHookId hook = 0;
    bool loading = false;
};

Scenes& S() {
    static Scenes s;
    return s;
}

bool Survives(const GameObject* root) {
    for (const auto& kept : S().survivors)
        if (kept.get() == root) return true;
    return false;
}

// Destroys the roots that do not survive, then builds the scene.
void Replace(const std::string& name) {
    Scenes& s = S();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) return;
    // Copied because the builder may register its own name again while it runs.
    const SceneManager::BuildFunction build = it->second;
    s.loading = true;
    // Gathered before anything is destroyed, since destruction runs hooks that may change the
    // roots. A root that went away along with an earlier one reads null and is skipped.
    std::vector<Ref<GameObject>> doomed;
    for (Transform* root : Engine::rootTransforms())
        if (root && root->gameObject() && !Survives(root->gameObject())) doomed.emplace_back(root->gameObject());
    for (auto& root : doomed)
        if (GameObject* go = root.get()) Object::DestroyImmediate(go);
    s.survivors.erase(std::remove_if(s.survivors.begin(), s.survivors.end(), [](const Ref<GameObject>& r) { return !r; }),
                      s.survivors.end());
    s.active = name;
    Log::Write(LogLevel::Info, "SceneManager: building the scene " + Log::Quoted(name));
    try {
        if (build) build();
    } catch (const std::exception& e) {
        Log::Write(LogLevel::Error, "SceneManager: building the scene " + Log::Quoted(name) + " failed: " + e.what());
    }
    s.loading = false;
}

void RunPending() {
    Scenes& s = S();
    // Zeroed before the swap so that a LoadScene call made by the builder registers a hook of its
    // own.
    s.hook = 0;
    const std::string name = std::move(s.pending);
    s.pending.clear();
    if (!name.empty()) Replace(name);
}

}  // namespace

using BuildFunction = SceneManager::BuildFunction;

void SceneManager::AddScene(std::string name, BuildFunction build) { S().builders[std::move(name)] = std::move(build); }

bool SceneManager::HasScene(std::string_view name) { return S().builders.count(name) > 0; }

bool SceneManager::LoadScene(std::string_view name) {
    Scenes& s = S();
    if (!HasScene(name)) {
        Log::Write(LogLevel::Error, "SceneManager: no scene " + Log::Quoted(name) + " to load");
        return false;
    }
    // The last request wins: asking for A and then B in one frame builds only B, through one hook.
    s.pending = std::string(name);
    if (s.hook == 0) {
        s.hook = Engine::AddFrameHook(FramePhase::EndOfFrame, [] {
            // Read first, because RunPending zeroes the id and the builder may store a new one.
            const FrameHookId self = S().hook;
            RunPending();
            Engine::RemoveFrameHook(self);
        });
    }
    return true;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    Scenes& s = S();
    if (!HasScene(name)) {
        Log::Write(LogLevel::Error, "SceneManager: no scene " + Log::Quoted(name) + " to load");
        return false;
    }
    if (s.loading) {
        Log::Write(LogLevel::Error, "SceneManager: the scene " + Log::Quoted(name) + " was asked for while a scene builds; ignored");
        return false;
    }
    // A request waiting for the end of the frame is overtaken.
    s.pending.clear();
    // A hook left from the overtaken request finds no name and just removes itself, unless the
    // builder asks for another scene.
    Replace(std::string(name));
    return true;
}

const std::string& SceneManager::activeSceneName() { return S().active; }
const std::string& SceneManager::pendingSceneName() { return S().pending; }

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Replace compares roots only, so marking a child keeps its whole tree.
    GameObject* root = object->transform()->root()->gameObject();
    if (!Survives(root)) S().survivors.emplace_back(root);
}

void SceneManager::Reset() {
    Scenes& s = S();
    s.builders.clear();
    s.survivors.clear();
    s.active.clear();
    s.pending.clear();
    s.hook = 0;
    s.loading = false;
}

}  // namespace engine
