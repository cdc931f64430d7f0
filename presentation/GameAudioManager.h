#pragma once
// The game's sound facade as the match controller uses it: sounds by id, the music's pause and
// resume. Without an audio device it only records what it was asked, in order, for tests.

#include <string>
#include <string_view>
#include <vector>

class GameAudioManager {
public:
    static void PlaySound(std::string_view id);
    // Pauses the music (and with `all` every sound).
    static void Pause(bool all);
    // Resumes the music after `fadeSeconds`.
    static void UnPause(float fadeSeconds);
    static bool MusicPaused() { return s_paused; }

    // Every call, in order: the sound id, or "Pause" / "UnPause".
    static const std::vector<std::string>& Played() { return s_played; }
    static void Reset();

private:
    static inline std::vector<std::string> s_played;
    static inline bool s_paused = false;
};
