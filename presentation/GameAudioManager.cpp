#include "presentation/GameAudioManager.h"

void GameAudioManager::PlaySound(std::string_view id) {
    if (id.empty()) return;
    s_played.emplace_back(id);
}

void GameAudioManager::Pause(bool) {
    s_paused = true;
    s_played.emplace_back("Pause");
}

void GameAudioManager::UnPause(float) {
    s_paused = false;
    s_played.emplace_back("UnPause");
}

void GameAudioManager::Reset() {
    s_played.clear();
    s_paused = false;
}
