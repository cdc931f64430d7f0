/*
 * Fills a sound table from template data, registers its clips with the engine's audio player, and
 * then passes play, stop and pause requests to that player by id. The constructor does the
 * loading, so the ids are known before the first request. Music requests go through PlayMusic,
 * which decides whether the current track must change; AutoPlayMusic picks the track from the
 * application's current state. Repeated sounds take a detour: PlayMultipleSound only queues start
 * times in m_audioObjects, and Update has to run regularly for them to be heard.
 */
#include "shell/HollowtopAudioController.h"

#include "engine/assets/Assets.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/bundles/SceneObjectPool.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"

namespace {

constexpr const char* kTag = "HollowtopAudioController";

// May give null, so callers test the result before use; without a player, requests do nothing.
engine::AudioPlayer* Player() { return engine::Audio::Player(); }

}  // namespace

void HollowtopAudioTable::RegisterTemplateComponent() {
    engine::ObjectTemplates::RegisterComponent(
        "HollowtopAudioTable", [](engine::GameObject& o, const engine::Json& j, const engine::TemplateContext& ctx) {
            // The component is added before the list is checked, so a template with missing or
            // malformed entries still yields a table, only an empty one.
            auto* table = o.AddComponent<HollowtopAudioTable>();
            auto it = j.find("entries");
            if (it == j.end()) return;
            if (!it->is_array()) {
                GameDebug::LogError(kTag, ctx.templateName + ": entries is not a list");
                return;
            }
            for (const engine::Json& e : *it) {
                // Gives an empty string for a non-object entry, a missing key or a value that is
                // not a string, so malformed data ends in the check below instead of an exception.
                const auto text = [&](const char* key) {
                    auto f = e.is_object() ? e.find(key) : e.end();
                    return e.is_object() && f != e.end() && f->is_string() ? f->get<std::string>() : std::string();
                };
                Entry entry{text("id"), text("bundle"), text("asset")};
                // An empty bundle is allowed: LoadTable then looks the asset up by its name alone.
                if (entry.id.empty() || entry.asset.empty()) {
                    GameDebug::LogError(kTag, ctx.templateName + ": an entry without id or asset is skipped");
                    continue;
                }
                table->entries.push_back(std::move(entry));
            }
        });
}

HollowtopAudioController::HollowtopAudioController() {
    // The reader must be registered before the template is instantiated, because it is what puts
    // the table on the object that LoadTable searches.
    HollowtopAudioTable::RegisterTemplateComponent();
    m_object = SceneObjectPool::Instance().CreateTemplate("AudioController", nullptr,
                                                          SceneObjectPool::CacheLevel::NoCache, true);
    LoadTable();
}

HollowtopAudioController::~HollowtopAudioController() {
    if (engine::GameObject* object = m_object.get()) engine::Object::Destroy(object);
}

void HollowtopAudioController::LoadTable() {
    engine::GameObject* object = m_object.get();
    if (!object) return;
    const HollowtopAudioTable* table = object->GetComponent<HollowtopAudioTable>();
    if (!table) {
        GameDebug::LogError(kTag, "AudioController has no HollowtopAudioTable: no sound is defined");
        return;
    }
    engine::AudioPlayer* player = Player();
    for (const HollowtopAudioTable::Entry& entry : table->entries) {
        auto sound = entry.bundle.empty() ? GameBundleManager::GetAsset<engine::SoundAsset>(entry.asset)
                                          : GameBundleManager::GetAsset<engine::SoundAsset>(entry.bundle, entry.asset);
        if (!sound) {
            GameDebug::LogError(kTag, "sound " + entry.id + ": asset " + entry.asset + " of " + entry.bundle +
                                          " is not loaded; skipped");
            continue;
        }
        // Only a refusal by an existing player keeps an id off the list; with no player, the ids
        // whose assets were found are still recorded.
        if (player && !player->RegisterClip(entry.id, sound->bytes())) continue;
        m_registered.push_back(entry.id);
    }
}

void HollowtopAudioController::PlaySound(const std::string& name) {
    if (engine::AudioPlayer* player = Player()) player->PlaySound(name);
}

void HollowtopAudioController::PlayMusic(const std::string& name) {
    engine::AudioPlayer* player = Player();
    // A request made during a pause is dropped, not kept for later.
    if (!player || player->IsPaused()) return;
    // The same track goes on without a restart, but one that has stopped is started again.
    if (player->currentMusic() == name && player->IsMusicPlaying()) return;
    player->StopMusic();
    player->PlayMusic(name);
}

void HollowtopAudioController::OpenMusic() {
    App::SetOpenMusic(true);
    if (engine::AudioPlayer* player = Player()) player->SetMusicEnabled(true);
    AutoPlayMusic();
}

void HollowtopAudioController::CloseMusic() {
    App::SetOpenMusic(false);
    if (engine::AudioPlayer* player = Player()) player->SetMusicEnabled(false);
}

void HollowtopAudioController::Pause(float fadeOut) {
    engine::AudioPlayer* player = Player();
    if (player && !player->IsPaused()) player->Pause(fadeOut);
}

void HollowtopAudioController::UnPause(float fadeOut) {
    engine::AudioPlayer* player = Player();
    if (!player || !player->IsPaused()) return;
    player->SetMusicEnabled(true);
    player->Resume(fadeOut);
}

void HollowtopAudioController::StopMusic(float fadeOut) {
    if (engine::AudioPlayer* player = Player()) player->StopMusic(fadeOut);
}

void HollowtopAudioController::StopSound(const std::string& name, float fadeOut) {
    if (engine::AudioPlayer* player = Player()) player->StopSound(name, fadeOut);
}

void HollowtopAudioController::AutoPlayMusic() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    // During a state change the target state is still loading: the current music stays.
    if (!state || !state->IsLoadComplete()) return;
    // The match is on the class name's text, so renaming a state class means changing it here too.
    // In other states the current music stays.
    const std::string name = state->ClassName();
    if (name == "GameState") {
        PlayMusic("sound_ingame");
    } else if (name == "StartState") {
        PlayMusic("sound_inmap");
    } else if (name == "MapState") {
        PlayMusic(LocalUser::currentMapMusic());
    }
}

void HollowtopAudioController::OpenSound() { App::SetOpenSFX(true); }

void HollowtopAudioController::CloseSound() { App::SetOpenSFX(false); }

void HollowtopAudioController::PlayMultipleSound(const std::string& name, int times, float interval, float delay) {
    const float now = engine::Time::time();
    // At time 10, three times with interval 0.5 and delay 1 gives starts at 11, 11.5 and 12. A
    // count of zero or less queues nothing.
    for (int i = 0; i < times; ++i) m_audioObjects.push_back({name, now + delay + static_cast<float>(i) * interval});
}

void HollowtopAudioController::Update() {
    const float now = engine::Time::time();
    for (std::size_t i = 0; i < m_audioObjects.size();) {
        // The comparison is strict: a sound queued with no delay waits until the frame clock has
        // moved on. After a long frame, several overdue sounds start in the same call, in queue
        // order.
        if (m_audioObjects[i].startTime < now) {
            // The name is copied because the erase destroys its entry. The next entry then slides
            // into this index, so i advances only when nothing was removed.
            const std::string name = m_audioObjects[i].name;
            m_audioObjects.erase(m_audioObjects.begin() + static_cast<std::ptrdiff_t>(i));
            PlaySound(name);
        } else {
            ++i;
        }
    }
}
