#pragma once
// Sounds and music by string id. Clips are registered under an id (from a file or from bytes in
// memory, such as an asset bundle's); sounds play once each and may overlap, music plays on its
// own voice and a new piece replaces the old one. Stopping and pausing take a fade-out in seconds
// (0 is at once); resuming fades back in over the given time.
//
// The switches: with music off, the music stops and PlayMusic is refused; with sound off, every
// sound stops and PlaySound is refused. Both are on at start.
//
// The same state machine runs on the mixer and on the null device, so playing flags, fades and
// pauses behave identically with or without a sound device (the null device is simply silent).
// Update advances fades and notices finished voices; it is given real (unscaled) seconds, so
// fades run on while the game's time is stopped.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioPlayer {
public:
    explicit AudioPlayer(std::unique_ptr<AudioDevice> device);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const AudioDevice& device() const { return *m_device; }
    bool silent() const { return m_device->silent(); }

    // Clips. Registering an id again replaces its clip (voices playing the old one stop).
    // Unreadable data is refused with an error line naming the id.
    bool RegisterClip(const std::string& id, std::span<const std::uint8_t> bytes);
    bool RegisterClipFile(const std::string& id, const std::string& path);
    void UnregisterClip(const std::string& id);
    bool HasClip(const std::string& id) const;
    // Seconds; 0 for an unknown id.
    float ClipLength(const std::string& id) const;

    // Sounds. PlaySound is refused while sound is off, for an unknown id (one error line per id)
    // and when every voice is busy.
    bool PlaySound(const std::string& id);
    void StopSound(const std::string& id, float fadeOut = 0.0f);
    void StopAllSounds(float fadeOut = 0.0f);
    bool IsSoundPlaying(const std::string& id) const;

    // Music. PlayMusic replaces the current music at once (even a paused one).
    bool PlayMusic(const std::string& id, bool loop = true);
    void StopMusic(float fadeOut = 0.0f);
    // Music is playing (or fading out), not paused.
    bool IsMusicPlaying() const;
    // The id of the music that plays or is paused; empty when none.
    const std::string& currentMusic() const { return m_musicId; }

    // Pauses everything that plays, after fading it out; sounds started while paused still play.
    void Pause(float fadeOut = 0.0f);
    // Resumes what Pause paused, fading it in.
    void Resume(float fadeIn = 0.0f);
    bool IsPaused() const { return m_paused; }

    void SetMusicEnabled(bool enabled);
    bool musicEnabled() const { return m_musicEnabled; }
    void SetSoundEnabled(bool enabled);
    bool soundEnabled() const { return m_soundEnabled; }

    void Update(float unscaledSeconds);

private:
    enum class After { Nothing, Stop, Pause };
    struct Clip {
        int handle = 0;
        float length = 0.0f;
    };
    struct Voice {
        int voice = -1;
        std::string id;
        bool music = false;
        bool paused = false;
        float volume = 1.0f;
        // Fade from `from` to `to` over `length` seconds, then `after`.
        float from = 1.0f;
        float to = 1.0f;
        float time = 0.0f;
        float length = 0.0f;
        After after = After::Nothing;
    };

    void Fade(Voice& v, float to, float seconds, After after);
    void Finish(Voice& v);
    void Drop(int voice);
    void StopVoices(bool music, const std::string* id, float fadeOut);

    std::unique_ptr<AudioDevice> m_device;
    std::unordered_map<std::string, Clip> m_clips;
    std::unordered_set<std::string> m_reportedMissing;
    std::vector<Voice> m_voices;
    std::string m_musicId;
    bool m_paused = false;
    bool m_musicEnabled = true;
    bool m_soundEnabled = true;
};

}  // namespace engine
