/*
 * Announces a non-blank sound id to listeners, even when no player exists, then asks the engine to
 * play it.
 */
#include "presentation/GameAudioManager.h"

#include "engine/audio/Audio.h"

bool GameAudioManager::PlaySound(const std::string& soundId) {
    if (soundId.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    OnSoundRequested.Invoke(soundId);
    engine::AudioPlayer* player = engine::Audio::Player();
    return player && player->PlaySound(soundId);
}
