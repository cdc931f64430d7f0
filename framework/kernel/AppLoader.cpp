#include "framework/kernel/AppLoader.h"

#include <stdexcept>

AppLoader::AppLoader() = default;
AppLoader::~AppLoader() = default;

std::unique_ptr<App> AppLoader::CreateApp() { return nullptr; }

void AppLoader::Awake() {
    m_app = CreateApp();
    // Without an application nothing else starts; the engine logs the exception.
    if (!m_app) throw std::runtime_error("Please create app!");
    // This program never runs inside an engine editor.
    IsEditorMode = false;
    m_app->Init(this);
}

void AppLoader::Update() {
    if (m_app) m_app->Update();
}

void AppLoader::FixedUpdate() {
    if (m_app) m_app->FixUpdate();
}

void AppLoader::LateUpdate() {
    if (m_app) m_app->LateUpdate();
}

void AppLoader::OnApplicationPause(bool paused) {
    if (m_app) m_app->Pause(paused);
}

void AppLoader::OnApplicationQuit() {
    if (m_app) m_app->Quit();
}

void AppLoader::OnDestroy() {
    // The application lives as long as its loader.
    m_app.reset();
}
