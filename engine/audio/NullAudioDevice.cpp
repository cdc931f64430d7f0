// The null audio device: no output, the same voice bookkeeping as the mixer. It reads a WAV clip's
// header for its length so voices end when they would have ended on a real device.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <array>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {

// Length in seconds of a WAV clip, or 0 when the data is not a WAV file SDL can read.
float WavLength(std::span<const std::uint8_t> bytes) {
    // SDL_RWFromConstMem takes the size as an int, so larger data is turned away before the cast
    // below could wrap.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        return 0.0f;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        return 0.0f;
    }
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream itself, on failure too, so no path here closes it.
    if (SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length) == nullptr) {
        return 0.0f;
    }
    // Only the format and byte count are needed, and both outlive the decoded samples.
    SDL_FreeWAV(buffer);
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0) {
        return 0.0f;
    }
    // The integer division counts whole sample frames. 176400 bytes of 16-bit stereo at 44100 Hz
    // have 4 bytes a frame, so 44100 frames, or 1 second.
    return static_cast<float>(length / static_cast<Uint32>(frameBytes)) / static_cast<float>(wav.freq);
}

class NullAudioDevice final : public AudioDevice {
public:
    std::string name() const override { return "null"; }
    bool silent() const override { return true; }

    // Ids start at 1, leaving 0 for empty data. Non-empty data that cannot be read still gets an
    // id, with length 0, and a voice playing it ends at the next Advance that moves it.
    int LoadClip(std::span<const std::uint8_t> bytes, float& lengthSeconds) override {
        if (bytes.empty()) {
            lengthSeconds = 0.0f;
            return 0;
        }
        lengthSeconds = WavLength(bytes);
        const int clip = ++m_lastClip;
        m_clips[clip] = lengthSeconds;
        return clip;
    }

    void FreeClip(int clip) override {
        m_clips.erase(clip);
        for (Voice& v : m_voices) {
            if (v.clip == clip) {
                v = Voice{};
            }
        }
    }

    int Play(int clip, int loops, bool music) override {
        const auto it = m_clips.find(clip);
        if (it == m_clips.end()) {
            return -1;
        }
        int voice = -1;
        // Music takes its voice even when it is busy, replacing what played there. Sounds search
        // from 1, so they never take voice 0, and get -1 when every voice is busy; a paused voice
        // still counts as busy.
        if (music) {
            voice = kMusicVoice;
        } else {
            for (int i = 1; i < static_cast<int>(m_voices.size()); ++i) {
                if (!IsBusy(i)) {
                    voice = i;
                    break;
                }
            }
        }
        if (voice < 0) {
            return -1;
        }
        // The whole record is overwritten, so a pause set earlier on this voice does not carry
        // over.
        m_voices[static_cast<std::size_t>(voice)] = Voice{clip, it->second, 0.0f, loops, false, true};
        return voice;
    }

    void Stop(int voice) override {
        if (Valid(voice)) {
            m_voices[static_cast<std::size_t>(voice)] = Voice{};
        }
    }

    void SetPaused(int voice, bool paused) override {
        if (Valid(voice)) {
            m_voices[static_cast<std::size_t>(voice)].paused = paused;
        }
    }

    void SetVolume(int, float) override {}

    bool IsBusy(int voice) const override { return Valid(voice) && m_voices[static_cast<std::size_t>(voice)].busy; }

    void Advance(float seconds) override {
        // Written as a negation so that NaN is refused along with zero and negative times.
        if (!(seconds > 0.0f)) {
            return;
        }
        for (Voice& v : m_voices) {
            if (!v.busy || v.paused) {
                continue;
            }
            v.position += seconds;
            if (v.position < v.length) {
                continue;
            }
            if (v.loops == 0 || v.length <= 0.0f) {
                // A clip without a known length ends at once, even when it loops.
                v = Voice{};
                continue;
            }
            // One long step may cross several ends. With length 2 and loops 1, position 3 gives 1
            // cycle and goes on at 1 with no repeats left, while position 5 gives 2 cycles and
            // ends the voice. A negative loops value repeats without end.
            const float cycles = std::floor(v.position / v.length);
            if (v.loops > 0 && cycles > static_cast<float>(v.loops)) {
                v = Voice{};
                continue;
            }
            if (v.loops > 0) {
                v.loops -= static_cast<int>(cycles);
            }
            v.position -= cycles * v.length;
        }
    }

private:
    struct Voice {
        int clip = 0;
        float length = 0.0f;
        float position = 0.0f;
        int loops = 0;
        bool paused = false;
        bool busy = false;
    };

    static bool Valid(int voice) { return voice >= 0 && voice <= kVoices; }

    // Index 0 to kVoices, hence the extra element; a default Voice is an idle one.
    std::array<Voice, kVoices + 1> m_voices{};
    std::unordered_map<int, float> m_clips;
    int m_lastClip = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

}  // namespace engine
