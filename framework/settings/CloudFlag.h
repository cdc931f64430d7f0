#pragma once
// Remote flags: named values delivered by the remote-configuration service. Every read goes
// through CloudFlag, a static facade over one installed provider; without a provider every read
// answers its default, so the game runs unchanged offline and before start-up has finished.
//
// The provider is ticked once per frame by exactly one update source: the first source that calls
// Update is latched for the run and calls from any other source do nothing. The application's
// frame uses source 1 (RegisterFrameTick), the platform services' pump source 999.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

// A flag provider, as the platform services layer installs one.
class CloudFlagInterface {
public:
    virtual ~CloudFlagInterface() = default;

    // Starts loading the flags: from the service, or from server data given as text.
    virtual void LoadServerFlag(const std::string* serverdata = nullptr) = 0;
    // A condition that gates loading.
    virtual void SetLoadCondition(std::function<bool()> condition) = 0;
    // The flag as an int: 0, or the default, when absent.
    virtual int GetIntFlag(std::string_view key) = 0;
    virtual int GetIntFlag(std::string_view key, int defaultValue) = 0;
    // The flag as text; the empty text when absent.
    virtual std::string GetStringFlag(std::string_view key) = 0;
    // Whether the provider's service is usable.
    virtual bool IsActive() = 0;
    // Whether the flags have been loaded in this run.
    virtual bool IsLoadComplete() = 0;
    // One tick: loading, mirroring, completion callbacks.
    virtual void Update() = 0;
    // Forgets every mirrored flag.
    virtual void ClearCache() = 0;
    // Queues a callback for when the flags have loaded.
    virtual void OnComplete(std::function<void()> onComplete) = 0;
};

class CloudFlag {
public:
    CloudFlag() = delete;

    // Installs a new T, unless the installed provider already is a T.
    template <class T>
    static void Load() {
        static_assert(std::is_base_of_v<CloudFlagInterface, T>, "a flag provider is a CloudFlagInterface");
        if (m_instance && typeid(*m_instance) == typeid(T)) return;
        Install(std::make_unique<T>());
    }
    // Installs the given provider (replacing any); null removes it. For tests and for providers
    // that need arguments.
    static void Install(std::unique_ptr<CloudFlagInterface> provider);
    static CloudFlagInterface* Provider() { return m_instance.get(); }

    static void LoadServerData(const std::string* data = nullptr);
    // Without a provider the callback is dropped.
    static void OnComplete(std::function<void()> onComplete);
    static std::string GetString(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue);
    static int GetInt(std::string_view key);
    static void ClearCache();

    // One tick from an update source (1 or more); throws std::invalid_argument for a source
    // below 1. Only the first source that calls it ticks the provider.
    static void Update(int source);
    static int UpdateSource() { return m_updateSource; }

    // Makes the application's frame call Update(1) at its remote-flag step.
    static void RegisterFrameTick();

    // Back to the state at start: no provider, no latched source (tests).
    static void Reset();

    static constexpr const char* kSourceError = "source 必须大于0,source仅为了标记update来源!";

private:
    static inline std::unique_ptr<CloudFlagInterface> m_instance;
    static inline int m_updateSource = 0;
};
