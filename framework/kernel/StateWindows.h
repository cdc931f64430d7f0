#pragma once
// What every state owns besides its load cycle: its window record (StateUI) and its object pool
// (StateObjectPool), made with the state through State::SetCompanionFactory.
//
// The window record remembers the windows this state created, so that the state's load waits
// while any of them is open and the state can destroy exactly its own windows when it unloads.
// It speaks to the window manager through WindowHost (by window name) and, for the typed
// operations, through a manager type given as a template argument (the window manager's static
// Create<T>, Get<T>, Destory<T> and Pop<T>); window classes name themselves with kClassName.
//
// The pool is a SceneObjectPool of the state's own, ticked with the state's frame tick and
// emptied when the state's unload hook disposes it.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "framework/bundles/SceneObjectPool.h"
#include "framework/kernel/State.h"

class StateUI {
public:
    // The window manager as the record needs it.
    class WindowHost {
    public:
        virtual ~WindowHost() = default;
        // A window of that name is registered.
        virtual bool HasLoad(const std::string& name) = 0;
        // The registered window of that name is shown or showing.
        virtual bool IsActive(const std::string& name) = 0;
        // Destroys the registered window of that name (its DestoryWindow).
        virtual void DestoryWindow(const std::string& name) = 0;
    };
    // Installed once by the window layer; null clears it.
    static void SetWindowHost(WindowHost* host);
    static WindowHost* GetWindowHost();

    // Records the name (a blank name becomes T's class name) and creates the window through the
    // manager.
    template <class Manager, class T>
    auto Create(std::string name = {}) {
        if (IsBlank(name)) name = T::kClassName;
        m_uilist.insert(name);
        return Manager::template Create<T>(name);
    }
    // The window of T: recorded here or already registered by someone else (then not recorded);
    // otherwise created and recorded.
    template <class Manager, class T>
    auto Get() {
        const std::string name = T::kClassName;
        if (m_uilist.count(name) || (s_host && s_host->HasLoad(name))) return Manager::template Get<T>();
        return Create<Manager, T>(name);
    }
    template <class Manager, class T>
    void Destory() {
        m_uilist.erase(std::string(T::kClassName));
        Manager::template Destory<T>();
    }
    template <class Manager, class T>
    auto Pop() {
        return Manager::template Pop<T>(Get<Manager, T>());
    }
    template <class Manager, class T, class Window>
    auto Pop(Window* window) {
        return Manager::template Pop<T>(window);
    }
    // Records T's class name (the name the manager registers the window under), then has the
    // manager make T's window from the template object.
    template <class Manager, class T>
    auto Create(engine::GameObject* templateObject) {
        RecordTemplate(T::kClassName);
        return Manager::template Create<T>(templateObject);
    }

    // The rest only forward to the manager: showing, popping or hiding never changes the record.
    template <class Manager, class T>
    bool IsActive() { return Manager::template IsActive<T>(); }
    template <class Manager, class T>
    auto PopSub() { return Manager::template PopSub<T>(); }
    template <class Manager, class T, class Window>
    auto PopSub(Window* window) { return Manager::template PopSub<T>(window); }
    template <class Manager, class T>
    auto Show() { return Manager::template Show<T>(); }
    template <class Manager, class T, class Window>
    auto Show(Window* window) { return Manager::template Show<T>(window); }
    template <class Manager, class T>
    auto ShowWithoutAnim() { return Manager::template ShowWithoutAnim<T>(); }
    template <class Manager, class T>
    auto Hide() { return Manager::template Hide<T>(); }
    template <class Manager, class T, class Window>
    auto Hide(Window* window) { return Manager::template Hide<T>(window); }
    template <class Manager, class T>
    auto HideWithoutAnim() { return Manager::template HideWithoutAnim<T>(); }
    template <class Manager>
    auto ClosePop() { return Manager::ClosePop(); }
    template <class Manager>
    auto ClearWindowStack() { return Manager::ClearWindowStack(); }
    template <class Manager>
    auto CurrentPop() { return Manager::CurrentPop(); }

    // Records a window made from a template object of that name.
    void RecordTemplate(const std::string& templateName) { m_uilist.insert(templateName); }

    // True when no recorded name belongs to a registered window that is shown or showing.
    bool NoActivedUI() const;
    // Destroys every recorded window that is still registered, then empties the record.
    void Dispose();
    const std::set<std::string>& Recorded() const { return m_uilist; }

private:
    static bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }
    static inline WindowHost* s_host = nullptr;
    std::set<std::string> m_uilist;
};

class StateObjectPool {
public:
    using CacheLevel = SceneObjectPool::CacheLevel;
    using BackPoolMode = SceneObjectPool::BackPoolMode;

    engine::GameObject* CreateTemplate(std::string_view name, engine::Transform* parent, CacheLevel level) {
        return m_pool.CreateTemplate(name, parent, level, true);
    }
    engine::GameObject* CreateTemplate(std::string_view name, CacheLevel level, bool logError) {
        return m_pool.CreateTemplate(name, nullptr, level, logError);
    }
    engine::GameObject* CreateObject(engine::GameObject* source, CacheLevel level) { return m_pool.CreateObject(source, level); }
    bool IsCacheObject(const engine::GameObject* object) const { return m_pool.IsCacheObject(object); }
    void PreLoadTemplate(std::string_view name, engine::Transform* parent, int count) {
        m_pool.PreLoadTemplate(name, parent, count, CacheLevel::NoRelease);
    }
    void PreLoadObject(engine::GameObject* source, int count, engine::Transform* parent, CacheLevel level, BackPoolMode mode) {
        m_pool.PreLoadObject(source, count, parent, level, mode);
    }
    void BackToPool(engine::GameObject* object, BackPoolMode mode) { m_pool.BackToPool(object, mode); }
    void Dispose(engine::GameObject* object) { m_pool.FreeToDispose(object); }
    void Dispose() { m_pool.DisposeAll(); }
    void Update() { m_pool.PoolUpdate(); }
    SceneObjectPool& Pool() { return m_pool; }

private:
    SceneObjectPool m_pool;
};

// The two companions of one state.
class StateCompanionSet final : public StateCompanions {
public:
    StateUI UI;
    StateObjectPool Pool;

    bool NoActivedUI() override { return UI.NoActivedUI(); }
    void PoolUpdate() override { Pool.Update(); }

    // Makes every state made from now on carry a companion set.
    static void Install();
    // The companions of a state; null when it was made before Install.
    static StateCompanionSet* Of(State& state) { return dynamic_cast<StateCompanionSet*>(state.Companions()); }
};
