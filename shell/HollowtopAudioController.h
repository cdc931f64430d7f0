#pragma once
// The game's audio controller: it drives the engine's audio player (sounds and music by string
// id), picks the music that fits the current state, keeps the app's music and sound switches,
// and plays repeated sounds on a schedule. The sound facade passes each request to it.
//
// Construction instantiates the object template "AudioController", whose table component
// (HollowtopAudioTable) maps every sound and music id to its sound asset in the audio bundles;
// each is registered with the audio player under its id. An entry whose asset is missing is
// logged and skipped.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// The sound and music definitions of the game: id, bundle and asset name.
class HollowtopAudioTable final : public engine::Component {
public:
    struct Entry {
        std::string id;
        std::string bundle;
        std::string asset;
    };
    std::vector<Entry> entries;

    // Registers the template reader ("HollowtopAudioTable" with "entries"). Safe to call more
    // than once.
    static void RegisterTemplateComponent();
};

class HollowtopAudioController {
public:
    // One scheduled sound: its id and its start on the engine's frame clock.
    struct HollowtopAudioObject {
        std::string name;
        float startTime = 0.0f;
    };

    // The sound every window button plays before its click.
    static inline std::string DefaultClickSound = "sound_button1";

    HollowtopAudioController();
    ~HollowtopAudioController();
    HollowtopAudioController(const HollowtopAudioController&) = delete;
    HollowtopAudioController& operator=(const HollowtopAudioController&) = delete;

    void PlaySound(const std::string& name);
    void PlayMusic(const std::string& name);
    void OpenMusic();
    void CloseMusic();
    void Pause(float fadeOut);
    void StopMusic(float fadeOut);
    void StopSound(const std::string& name, float fadeOut);
    void UnPause(float fadeOut);
    void AutoPlayMusic();
    void OpenSound();
    void CloseSound();
    void PlayMultipleSound(const std::string& name, int times, float interval, float delay);
    void Update();

    const std::vector<HollowtopAudioObject>& AudioObjects() const { return m_audioObjects; }
    // The ids registered from the table.
    const std::vector<std::string>& RegisteredIds() const { return m_registered; }

private:
    void LoadTable();

    std::vector<HollowtopAudioObject> m_audioObjects;
    std::vector<std::string> m_registered;
    engine::Ref<engine::GameObject> m_object;
};
