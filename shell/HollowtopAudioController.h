#pragma once
// The game's audio controller, installed in the sound facade. Its button click sound is the one
// every window button plays before its action.

#include <string>

class HollowtopAudioController {
public:
    static inline std::string DefaultClickSound;
};
