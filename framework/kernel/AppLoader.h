#pragma once
// The scene's one loader object. When the engine creates it, it asks its factory CreateApp for
// the application object, starts it with App::Init and from then on forwards every engine
// notification to it: frames, physics steps, late frames, pause and resume, and quit. The game
// derives it and returns its own App from CreateApp.
//
// The fields are the build settings; the program sets them before the engine starts the loader.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "framework/kernel/App.h"

class AppLoader : public engine::Component {
public:
    AppLoader();
    ~AppLoader() override;

    // The application object returned by CreateApp.
    std::unique_ptr<App> m_app;

    // Editor run; forced off at start, as this program never runs inside an editor.
    bool IsEditorMode = false;
    // Develop build: develop mode is always on and its setter is ignored.
    bool DevelopPackage = false;
    RemoteServerType BundleServerType = RemoteServerType::Release;
    // Treat the device as low-end.
    bool DebugLowDevice = false;
    std::string Version;
    // Drives the install and upgrade bookkeeping and the bundle version checks.
    int BuildVersionNum = 1;
    // The program was started with --develop: the develop switch kept in the store is honoured
    // (in a release run it is ignored).
    bool DevelopOption = false;

    // Returns the application object; the base returns none, which stops start-up with
    // "Please create app!".
    virtual std::unique_ptr<App> CreateApp();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
};
