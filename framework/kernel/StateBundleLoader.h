#pragma once
// What a state needs from the asset-bundle manager: whether a bundle is loaded, a way to request
// one with start and completion callbacks, unloading, and the pre-download a loaded state starts
// on Wi-Fi. The state machine talks to the bundle manager only through this interface, so the
// manager can be installed once at start-up and tests can put a scripted stand-in in its place.

#include <functional>
#include <string>

// One load request for a subscribed bundle, as a state asks for it. The loader calls onStart
// once when the request starts and onComplete once, with the bundle's name, when the bundle has
// loaded. Both run on the main loop.
struct StateBundleLoadRequest {
    std::string bundle;
    bool autoLoadAtlas = false;
    // The request's group: the requesting state's class name.
    std::string group;
    std::function<void()> onStart;
    std::function<void(const std::string& bundle)> onComplete;
};

class StateBundleLoader {
public:
    virtual ~StateBundleLoader() = default;

    virtual bool HasLoaded(const std::string& bundle) = 0;
    // Queues and starts one request.
    virtual void LoadBundle(StateBundleLoadRequest request) = 0;
    virtual void UnLoad(const std::string& bundle) = 0;
    // Starts downloading the bundles registered for later use by the named state.
    virtual void StartPreDownload(const std::string& stateName) = 0;
};
