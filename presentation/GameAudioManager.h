#pragma once
// The game's sound facade. Sounds are played by their string id through the engine's audio
// player; a run without an audio player (a tool that never started audio) plays nothing.

#include <string>

#include "engine/core/Event.h"

class GameAudioManager {
public:
    // Plays a sound once. A blank id plays nothing. Returns whether the player took it.
    static bool PlaySound(const std::string& soundId);

    // Raised for every sound asked for (before the player is asked), so that tools and tests can
    // follow what the game wanted to hear even on a silent device.
    static inline engine::Event<const std::string&> OnSoundRequested;
};
