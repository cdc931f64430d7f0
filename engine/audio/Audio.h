#pragma once
// The program's one audio player. Init opens the sound device, falling back to the silent null
// device when there is none (a CI machine, a server): the game then runs exactly as it would with
// sound. Once initialised, the player is updated once a frame by the engine's frame loop with
// the unscaled frame time.

#include "engine/audio/AudioPlayer.h"

namespace engine {

enum class AudioBackend {
    Auto,  // the mixer when a sound device opens, else the null device
    Null,  // always silent
};

class Audio {
public:
    // Makes the player (replacing an earlier one) and hooks it into the frame loop; call it again
    // after Engine::Reset, which drops every frame hook.
    static AudioPlayer& Init(AudioBackend backend = AudioBackend::Auto);
    // Stops everything and drops the player.
    static void Shutdown();
    // The player, or null before Init.
    static AudioPlayer* Player();
};

}  // namespace engine
