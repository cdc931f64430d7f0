/*
 * Owns the single audio player and the frame hook that drives it, both kept in one function-local
 * static. Init chooses a device, builds the player on it and installs the hook; Shutdown removes
 * the hook before it destroys the player.
 */
#include "engine/audio/Audio.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct AudioGlobals {
    std::unique_ptr<AudioPlayer> player;
    // 0 means that no hook is installed.
    FrameHookId hook = 0;
};

AudioGlobals& Globals() {
    static AudioGlobals globals;
    return globals;
}

}  // namespace

// The reference holds until the next Init or Shutdown. A new player starts without the old one's
// clips, and with its switches back on.
AudioPlayer& Audio::Init(AudioBackend backend) {
    auto& g = Globals();
    g.player.reset();  // the old player closes its device before a new one opens
    std::unique_ptr<AudioDevice> device;
    if (backend == AudioBackend::Auto) {
        std::string error;
        device = OpenSdlMixerDevice(error);
        if (!device) {
            Log::Write(LogLevel::Info, "Audio: no sound device (" + error + "); audio is silent");
        }
    }
    if (!device) {
        device = MakeNullAudioDevice();
    }
    Log::Write(LogLevel::Info, "Audio: playing through " + device->name());
    g.player = std::make_unique<AudioPlayer>(std::move(device));
    // Without this a second Init would leave two hooks, and fades would run at double speed.
    if (g.hook != 0) {
        Engine::RemoveFrameHook(g.hook);
    }
    // After the frame's updates, so sounds started this frame are seen as started.
    g.hook = Engine::AddFrameHook(FramePhase::AfterLateUpdate, [] {
        // Looked up each frame, not captured, so the hook follows a replaced player.
        if (AudioPlayer* p = Player()) {
            p->Update(Time::unscaledDeltaTime());
        }
    });
    return *g.player;
}

void Audio::Shutdown() {
    auto& g = Globals();
    if (g.hook != 0) {
        Engine::RemoveFrameHook(g.hook);
        g.hook = 0;
    }
    g.player.reset();
}

AudioPlayer* Audio::Player() { return Globals().player.get(); }

}  // namespace engine
