#include "engine/sdk/SocialNetwork.h"

#include "engine/sdk/AnalyticsValue.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"

namespace engine {

namespace {

struct State {
    bool asked = false;
    bool initialized = false;
    unsigned generation = 0;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void SocialNetwork::Initialize(std::string_view appId, std::string_view clientToken, std::function<void()> onInitialized) {
    State& state = Current();
    if (state.asked) return;
    state.asked = true;
    SdkLog::Write(kService, "initialize app " + SecretText(appId) + " token " + SecretText(clientToken));
    const unsigned generation = state.generation;
    SdkPump::Post([generation, onInitialized = std::move(onInitialized)] {
        if (generation != Current().generation) return;
        Current().initialized = true;
        SdkLog::Write(kService, "initialized");
        if (onInitialized) onInitialized();
    });
}

bool SocialNetwork::IsInitialized() { return Current().initialized; }

void SocialNetwork::ActivateApp() {
    SdkLog::Write(kService, Current().initialized ? "activate app" : "dropped (not initialized): activate app");
}

void SocialNetwork::LogAppEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
    AnalyticsProperties properties;
    for (const auto& [key, value] : parameters) properties[key] = value;
    const std::string entry = "app event " + std::string(name) + " " + AnalyticsPropertiesText(properties);
    SdkLog::Write(kService, Current().initialized ? entry : "dropped (not initialized): " + entry);
}

void SocialNetwork::Reset() {
    const unsigned generation = Current().generation + 1;
    Current() = State{};
    Current().generation = generation;
}

}  // namespace engine
