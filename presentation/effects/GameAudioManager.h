#pragma once
// The one place through which all code plays sounds and music. Requests are checked against the
// application's two switches (sound effects, music) and forwarded to the one installed audio
// controller; the framework itself plays nothing. Switching is the controller's work: the
// facade only decides whether a call goes through.
//
//   sound effects on   PlaySound, PlayMultipleSound, StopSound, CloseSound
//   sound effects off  OpenSound
//   music on           PlayMusic, AutoPlayMusic, Pause, UnPause, StopMusic, CloseMusic
//   music off          OpenMusic
//   always             Update
//
// With music off, paused music therefore stays paused until music is switched on again.
// Without a controller every forwarded call does nothing; the two queries answer from the
// switches all the same.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

class GameAudioManager {
public:
    class IAudioController {
    public:
        virtual ~IAudioController() = default;
        virtual void PlaySound(const std::string& soundId) = 0;
        virtual void PlayMusic(const std::string& musicId) = 0;
        virtual void OpenMusic() = 0;
        virtual void CloseMusic() = 0;
        virtual void Pause(float fadeOut) = 0;
        virtual void StopMusic(float fadeOut) = 0;
        virtual void StopSound(const std::string& soundId, float fadeOut) = 0;
        virtual void UnPause(float fadeOut) = 0;
        virtual void AutoPlayMusic() = 0;
        virtual void OpenSound() = 0;
        virtual void CloseSound() = 0;
        virtual void PlayMultipleSound(const std::string& soundId, int times, float interval, float delay) = 0;
        virtual void Update() = 0;
    };

    // Installs the controller, replacing any earlier one; null uninstalls.
    static void Init(std::shared_ptr<IAudioController> controller);
    static IAudioController* Controller() { return s_audio.get(); }

    // Plays a sound once. A blank id plays nothing. True when it was handed to the controller.
    static bool PlaySound(const std::string& soundId);
    static void PlayMultipleSound(const std::string& soundId, int times, float interval, float delay);
    static void StopSound(const std::string& soundId, float fadeOut);
    static void OpenSound();
    static void CloseSound();
    static bool IsSoundOpen();
    static void PlayMusic(const std::string& musicId);
    static void AutoPlayMusic();
    static void Pause(float fadeOut);
    static void UnPause(float fadeOut);
    static void StopMusic(float fadeOut);
    static void OpenMusic();
    static void CloseMusic();
    static bool IsMusicOpen();
    static void Update();

    // Raised for every sound handed on, so tools can follow what the game asked to hear even on a
    // silent device.
    static inline engine::Event<const std::string&> OnSoundRequested;
    // Every sound handed on and every pause and resume ("Pause", "UnPause"), in order, for tests
    // and tools.
    static const std::vector<std::string>& Played() { return s_played; }
    static bool MusicPaused() { return s_paused; }
    // Drops the records (the controller stays).
    static void Reset();

private:
    static inline std::shared_ptr<IAudioController> s_audio;
    static inline std::vector<std::string> s_played;
    static inline bool s_paused = false;
};
