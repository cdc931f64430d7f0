// The SDL2_mixer audio device. What it does: opens the system's sound device at 44.1 kHz stereo,
// decodes every clip fully into memory, plays music on a reserved channel and sounds on 32 others.
// What it does not do: stream long music from disk, or follow a device that is unplugged while
// running (the mixer then keeps playing into nothing).
//
// The mixer's finish notifications run on its audio thread, so the device never uses them: the
// player asks each frame whether a channel is still busy instead.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {

class SdlMixerDevice final : public AudioDevice {
public:
    ~SdlMixerDevice() override {
        if (!m_open) {
            return;
        }
        Mix_HaltChannel(-1);
        for (auto& [id, chunk] : m_clips) {
            Mix_FreeChunk(chunk);
        }
        m_clips.clear();
        Mix_CloseAudio();
        QuitAudio();
    }

    bool Open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            QuitAudio();
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = Mix_GetError();
            QuitAudio();
            return false;
        }
        Mix_AllocateChannels(kVoices + 1);
        // Channel 0 is never picked for a sound, so music always has its voice.
        Mix_ReserveChannels(1);
        m_open = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        m_name = std::string("SDL2_mixer (") + (driver != nullptr ? driver : "unknown") + ")";
        return true;
    }

    std::string name() const override { return m_name; }
    bool silent() const override { return false; }

    int LoadClip(std::span<const std::uint8_t> bytes, float& lengthSeconds) override {
        lengthSeconds = 0.0f;
        if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
            return 0;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (rw == nullptr) {
            return 0;
        }
        // The stream is closed here rather than by the mixer: the mixer leaves it open when it
        // cannot tell the data's format.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
        if (chunk == nullptr) {
            return 0;
        }
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
            const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
            if (frameBytes > 0 && frequency > 0) {
                lengthSeconds = static_cast<float>(chunk->alen / static_cast<Uint32>(frameBytes)) /
                                static_cast<float>(frequency);
            }
        }
        const int clip = ++m_lastClip;
        m_clips[clip] = chunk;
        return clip;
    }

    void FreeClip(int clip) override {
        const auto it = m_clips.find(clip);
        if (it == m_clips.end()) {
            return;
        }
        // A chunk must not be freed while a channel plays it.
        for (int channel = 0; channel <= kVoices; ++channel) {
            if (Mix_GetChunk(channel) == it->second) {
                Mix_HaltChannel(channel);
            }
        }
        Mix_FreeChunk(it->second);
        m_clips.erase(it);
    }

    int Play(int clip, int loops, bool music) override {
        const auto it = m_clips.find(clip);
        if (it == m_clips.end()) {
            return -1;
        }
        const int channel = Mix_PlayChannel(music ? kMusicVoice : -1, it->second, loops);
        if (channel >= 0) {
            Mix_Volume(channel, MIX_MAX_VOLUME);
        }
        return channel;
    }

    void Stop(int voice) override {
        if (Valid(voice)) {
            Mix_HaltChannel(voice);
        }
    }

    void SetPaused(int voice, bool paused) override {
        if (!Valid(voice)) {
            return;
        }
        if (paused) {
            Mix_Pause(voice);
        } else {
            Mix_Resume(voice);
        }
    }

    void SetVolume(int voice, float volume) override {
        if (Valid(voice)) {
            const float v = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
            Mix_Volume(voice, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
        }
    }

    bool IsBusy(int voice) const override { return Valid(voice) && Mix_Playing(voice) != 0; }

private:
    // Leaves SDL's audio; when nothing else of SDL is in use either, SDL itself is shut down so
    // that its global state is freed too.
    static void QuitAudio() {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }

    static bool Valid(int voice) { return voice >= 0 && voice <= kVoices; }

    bool m_open = false;
    std::string m_name;
    std::unordered_map<int, Mix_Chunk*> m_clips;
    int m_lastClip = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlMixerDevice(std::string& error) {
    auto device = std::make_unique<SdlMixerDevice>();
    if (!device->Open(error)) {
        return nullptr;
    }
    return device;
}

}  // namespace engine
