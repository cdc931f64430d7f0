#include "presentation/GameAudioManager.h"

#include "engine/audio/Audio.h"

bool GameAudioManager::PlaySound(const std::string& soundId) {
    if (soundId.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    OnSoundRequested.Invoke(soundId);
    s_played.push_back(soundId);
    engine::AudioPlayer* player = engine::Audio::Player();
    return player && player->PlaySound(soundId);
}

void GameAudioManager::Pause(bool all) {
    s_paused = true;
    s_played.emplace_back("Pause");
    (void)all;
    if (engine::AudioPlayer* player = engine::Audio::Player()) player->Pause();
}

void GameAudioManager::UnPause(float fadeSeconds) {
    s_paused = false;
    s_played.emplace_back("UnPause");
    if (engine::AudioPlayer* player = engine::Audio::Player()) player->Resume(fadeSeconds > 0.0f ? fadeSeconds : 0.0f);
}

void GameAudioManager::Reset() {
    s_played.clear();
    s_paused = false;
}
