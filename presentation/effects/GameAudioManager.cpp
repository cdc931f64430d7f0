/*
 * Puts each request through the matching App switch and then the installed controller before
 * forwarding it. PlaySound, Pause and UnPause also write to the s_played log, and the last two set
 * s_paused. These records follow the switch alone, so they are kept even when no controller is
 * installed.
 */
#include "presentation/effects/GameAudioManager.h"

#include "framework/kernel/App.h"

namespace {

// The empty string counts as blank too, because the search then finds nothing.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

void GameAudioManager::Init(std::shared_ptr<IAudioController> controller) { s_audio = std::move(controller); }

bool GameAudioManager::PlaySound(const std::string& soundId) {
    if (Blank(soundId) || !App::OpenSFX()) return false;
    // The log entry and the event come before the controller test, so with no controller a request
    // is still recorded and raised while the result is false.
    s_played.push_back(soundId);
    OnSoundRequested.Invoke(soundId);
    if (!s_audio) return false;
    s_audio->PlaySound(soundId);
    return true;
}

void GameAudioManager::PlayMultipleSound(const std::string& soundId, int times, float interval, float delay) {
    if (!App::OpenSFX() || !s_audio) return;
    s_audio->PlayMultipleSound(soundId, times, interval, delay);
}

void GameAudioManager::StopSound(const std::string& soundId, float fadeOut) {
    if (App::OpenSFX() && s_audio) s_audio->StopSound(soundId, fadeOut);
}

void GameAudioManager::OpenSound() {
    // The test is inverted here: opening makes sense only while the switch is off, so a call with
    // sound already on does nothing.
    if (!App::OpenSFX() && s_audio) s_audio->OpenSound();
}

void GameAudioManager::CloseSound() {
    if (App::OpenSFX() && s_audio) s_audio->CloseSound();
}

bool GameAudioManager::IsSoundOpen() { return App::OpenSFX(); }

void GameAudioManager::PlayMusic(const std::string& musicId) {
    if (App::OpenMusic() && s_audio) s_audio->PlayMusic(musicId);
}

void GameAudioManager::AutoPlayMusic() {
    if (App::OpenMusic() && s_audio) s_audio->AutoPlayMusic();
}

void GameAudioManager::Pause(float fadeOut) {
    if (!App::OpenMusic()) return;
    // With music switched off the flag keeps its last value, since the method has already
    // returned.
    s_paused = true;
    s_played.emplace_back("Pause");
    if (s_audio) s_audio->Pause(fadeOut);
}

void GameAudioManager::UnPause(float fadeOut) {
    if (!App::OpenMusic()) return;
    s_paused = false;
    s_played.emplace_back("UnPause");
    if (s_audio) s_audio->UnPause(fadeOut);
}

void GameAudioManager::StopMusic(float fadeOut) {
    if (App::OpenMusic() && s_audio) s_audio->StopMusic(fadeOut);
}

void GameAudioManager::OpenMusic() {
    if (!App::OpenMusic() && s_audio) s_audio->OpenMusic();
}

void GameAudioManager::CloseMusic() {
    if (App::OpenMusic() && s_audio) s_audio->CloseMusic();
}

bool GameAudioManager::IsMusicOpen() { return App::OpenMusic(); }

void GameAudioManager::Update() {
    if (s_audio) s_audio->Update();
}

void GameAudioManager::Reset() {
    // Subscribers of OnSoundRequested stay attached as well; just the log and the pause flag are
    // cleared.
    s_played.clear();
    s_paused = false;
}
