#pragma once
// The device under the audio player: decoded clips and the voices that play them. Two back ends
// exist, chosen when the player is made:
//   - SDL2_mixer: real output through the system's sound device. Clips decode into memory
//     (WAV, OGG and whatever else the mixer reads); voices are mixer channels, and the first
//     channel is kept for music.
//   - null: no output at all. It keeps the same voices and a clock that the player advances, so a
//     voice is "playing" for exactly its clip's length (read from the WAV header; a clip of
//     another format counts as 0 s long) and the game behaves the same with or without a device.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

class AudioDevice {
public:
    static constexpr int kVoices = 32;  // sound voices, besides the music voice
    static constexpr int kMusicVoice = 0;

    virtual ~AudioDevice() = default;

    virtual std::string name() const = 0;
    // True when nothing is heard (the null device).
    virtual bool silent() const = 0;

    // Decodes a clip; 0 when the data cannot be read. `lengthSeconds` gets the clip's length.
    virtual int LoadClip(std::span<const std::uint8_t> bytes, float& lengthSeconds) = 0;
    virtual void FreeClip(int clip) = 0;

    // Starts a clip on the music voice, or on a free sound voice; `loops` extra repeats, -1 for
    // endless. Gives the voice, or -1 when no voice is free or the clip is unknown.
    virtual int Play(int clip, int loops, bool music) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    // 0 (silent) to 1 (full).
    virtual void SetVolume(int voice, float volume) = 0;
    // Playing or paused, and not yet at its end.
    virtual bool IsBusy(int voice) const = 0;

    // Moves the device's own clock (the null device; the mixer keeps real time itself).
    virtual void Advance(float seconds) {}
};

// The mixer on the system's sound device; null (with the reason in `error`) when it cannot open.
std::unique_ptr<AudioDevice> OpenSdlMixerDevice(std::string& error);
std::unique_ptr<AudioDevice> MakeNullAudioDevice();

}  // namespace engine
