/*
 * Forwards flag reads, loads and ticks to the one installed provider, which it owns, and answers
 * with defaults while there is none. Installing a provider also hooks the tick into the
 * application's frame.
 */
#include "framework/settings/CloudFlag.h"

#include <stdexcept>

#include "framework/kernel/App.h"

void CloudFlag::Install(std::unique_ptr<CloudFlagInterface> provider) {
    m_instance = std::move(provider);
    RegisterFrameTick();
}

void CloudFlag::LoadServerData(const std::string* data) {
    if (m_instance) m_instance->LoadServerFlag(data);
}

void CloudFlag::OnComplete(std::function<void()> onComplete) {
    if (m_instance) m_instance->OnComplete(std::move(onComplete));
}

std::string CloudFlag::GetString(std::string_view key) {
    return m_instance ? m_instance->GetStringFlag(key) : std::string();
}

int CloudFlag::GetInt(std::string_view key, int defaultValue) {
    return m_instance ? m_instance->GetIntFlag(key, defaultValue) : defaultValue;
}

int CloudFlag::GetInt(std::string_view key) { return m_instance ? m_instance->GetIntFlag(key) : 0; }

void CloudFlag::ClearCache() {
    if (m_instance) m_instance->ClearCache();
}

// The source is latched even when no provider is installed. If Update(999) comes first, later
// Update(1) calls return without ticking, and only Reset clears the latch.
void CloudFlag::Update(int source) {
    if (source < 1) throw std::invalid_argument(kSourceError);
    if (m_updateSource == 0) m_updateSource = source;
    if (m_updateSource != source) return;
    if (m_instance) m_instance->Update();
}

void CloudFlag::RegisterFrameTick() {
    // The callback holds no provider pointer, so it stays valid when the provider is replaced or
    // removed.
    App::SetFrameService(App::FrameService::RemoteFlags, [] { CloudFlag::Update(1); });
}

void CloudFlag::Reset() {
    m_instance.reset();
    m_updateSource = 0;
}
