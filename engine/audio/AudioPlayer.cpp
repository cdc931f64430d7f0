/*
 * Keeps a list of voices beside the device's own and runs fades, pauses and stops on it. Play
 * calls add an entry, Fade starts a volume change with an action to follow, and Update moves the
 * fades on, lets Finish carry out that action and then removes voices the device reports as ended.
 * Drop is the usual way out of the list, as it also stops the device voice and clears the music
 * id. Since a fade can end in Drop, references and indexes into the list may go stale across Fade
 * and Finish.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {
namespace {

void Error(const std::string& line) { Log::Write(LogLevel::Error, "Audio: " + line); }

// Broken fade times from callers count as "at once".
float FadeTime(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

}  // namespace

AudioPlayer::AudioPlayer(std::unique_ptr<AudioDevice> device) : m_device(std::move(device)) {
    // Ensures that m_device is never null, which the other methods rely on.
    if (!m_device) {
        m_device = MakeNullAudioDevice();
    }
}

AudioPlayer::~AudioPlayer() {
    // Voices stop before their clips are freed. The device is called directly because Drop would
    // change the list during the walk.
    for (const Voice& v : m_voices) {
        m_device->Stop(v.voice);
    }
    for (const auto& [id, clip] : m_clips) {
        m_device->FreeClip(clip.handle);
    }
}

bool AudioPlayer::RegisterClip(const std::string& id, std::span<const std::uint8_t> bytes) {
    if (id.empty()) {
        Error("a clip needs an id");
        return false;
    }
    float length = 0.0f;
    // Loaded before the old clip goes, so unreadable data leaves an earlier clip under this id in
    // place.
    const int handle = m_device->LoadClip(bytes, length);
    if (handle == 0) {
        Error("cannot read the clip \"" + id + "\" (" + std::to_string(bytes.size()) + " bytes)");
        return false;
    }
    // Stops the old clip's voices and frees its handle, which would be lost if the entry were
    // simply overwritten.
    UnregisterClip(id);
    m_clips[id] = Clip{handle, length};
    // Lets a missing id be reported afresh if this clip is unregistered later.
    m_reportedMissing.erase(id);
    return true;
}

bool AudioPlayer::RegisterClipFile(const std::string& id, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Error("cannot open the clip file \"" + path + "\" for \"" + id + "\"");
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return RegisterClip(id, bytes);
}

void AudioPlayer::UnregisterClip(const std::string& id) {
    const auto it = m_clips.find(id);
    if (it == m_clips.end()) {
        return;
    }
    // Walked backwards because Drop erases the entry: those still to be visited keep their
    // indexes.
    for (std::size_t i = m_voices.size(); i-- > 0;) {
        if (m_voices[i].id == id) {
            Drop(m_voices[i].voice);
        }
    }
    m_device->FreeClip(it->second.handle);
    m_clips.erase(it);
}

bool AudioPlayer::HasClip(const std::string& id) const { return m_clips.count(id) != 0; }

float AudioPlayer::ClipLength(const std::string& id) const {
    const auto it = m_clips.find(id);
    return it == m_clips.end() ? 0.0f : it->second.length;
}

bool AudioPlayer::PlaySound(const std::string& id) {
    // Comes before the lookup, so a missing clip is not reported while sound is off.
    if (!m_soundEnabled) {
        return false;
    }
    const auto it = m_clips.find(id);
    if (it == m_clips.end()) {
        // insert says true only the first time. The set is shared with PlayMusic, so an id missing
        // from both is reported once in all.
        if (m_reportedMissing.insert(id).second) {
            Error("no sound \"" + id + "\"");
        }
        return false;
    }
    const int voice = m_device->Play(it->second.handle, 0, false);
    if (voice < 0) {
        return false;
    }
    // The device may hand out a voice whose earlier sound ended since the last update; that
    // entry is stale and goes without touching the device.
    std::erase_if(m_voices, [voice](const Voice& v) { return v.voice == voice; });
    m_voices.push_back(Voice{voice, id, false});
    return true;
}

void AudioPlayer::StopSound(const std::string& id, float fadeOut) { StopVoices(false, &id, fadeOut); }

void AudioPlayer::StopAllSounds(float fadeOut) { StopVoices(false, nullptr, fadeOut); }

// A sound that is fading out still counts, and so does one that has ended until the next Update
// removes it.
bool AudioPlayer::IsSoundPlaying(const std::string& id) const {
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [&](const Voice& v) { return !v.music && !v.paused && v.id == id; });
}

bool AudioPlayer::PlayMusic(const std::string& id, bool loop) {
    if (!m_musicEnabled) {
        return false;
    }
    // Checked before the current music is dropped, so an unknown id leaves that music playing.
    const auto it = m_clips.find(id);
    if (it == m_clips.end()) {
        if (m_reportedMissing.insert(id).second) {
            Error("no music \"" + id + "\"");
        }
        return false;
    }
    // The old piece must go first, as music has a single voice. If Play then fails, no music is
    // left and the music id stays empty.
    for (std::size_t i = m_voices.size(); i-- > 0;) {
        if (m_voices[i].music) {
            Drop(m_voices[i].voice);
        }
    }
    const int voice = m_device->Play(it->second.handle, loop ? -1 : 0, true);
    if (voice < 0) {
        return false;
    }
    m_voices.push_back(Voice{voice, id, true});
    // Set after the drops above, which clear it.
    m_musicId = id;
    return true;
}

void AudioPlayer::StopMusic(float fadeOut) { StopVoices(true, nullptr, fadeOut); }

bool AudioPlayer::IsMusicPlaying() const {
    return std::any_of(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.music && !v.paused; });
}

void AudioPlayer::Pause(float fadeOut) {
    // Set even when nothing plays; Resume does nothing without it.
    m_paused = true;
    const float seconds = FadeTime(fadeOut);
    for (std::size_t i = 0; i < m_voices.size();) {
        Voice& v = m_voices[i];
        // A voice on its way out keeps going; everything else fades towards the pause.
        if (!v.paused && v.after != After::Stop) {
            // A voice already fading towards a pause starts over from its present volume: halfway
            // through a fade from 1, Pause(1) takes it from 0.5 to 0 in one second. An
            // After::Pause fade never removes the voice, so the index stays right.
            Fade(v, 0.0f, seconds, After::Pause);
        }
        ++i;
    }
}

void AudioPlayer::Resume(float fadeIn) {
    if (!m_paused) {
        return;
    }
    m_paused = false;
    const float seconds = FadeTime(fadeIn);
    for (Voice& v : m_voices) {
        // Also catches voices still on their way to the pause, which turn back from their present
        // volume. Voices fading to a stop, and sounds started during the pause, are left alone.
        if (v.paused || v.after == After::Pause) {
            if (v.paused) {
                v.paused = false;
                m_device->SetPaused(v.voice, false);
            }
            // After::Nothing never removes a voice, so the range loop stays valid.
            Fade(v, 1.0f, seconds, After::Nothing);
        }
    }
}

// Switching music on again does not restart the piece that was stopped; the caller has to play it.
void AudioPlayer::SetMusicEnabled(bool enabled) {
    m_musicEnabled = enabled;
    if (!enabled) {
        StopMusic(0.0f);
    }
}

void AudioPlayer::SetSoundEnabled(bool enabled) {
    m_soundEnabled = enabled;
    if (!enabled) {
        StopAllSounds(0.0f);
    }
}

void AudioPlayer::Update(float unscaledSeconds) {
    // A broken or negative time counts as 0: fades stand still, but ended voices are still
    // removed.
    const float dt = std::isfinite(unscaledSeconds) && unscaledSeconds > 0.0f ? unscaledSeconds : 0.0f;
    // The device's clock first: a voice plays on through the frame in which its fade ends.
    m_device->Advance(dt);
    // Voices can leave the list while it is walked (a fade ending in a stop), so walk by index
    // and only step on when the voice stayed.
    for (std::size_t i = 0; i < m_voices.size();) {
        Voice& v = m_voices[i];
        const std::size_t before = m_voices.size();
        // A length of 0 means that no fade is running.
        if (v.length > 0.0f) {
            v.time += dt;
            // Capped at 1 so that a long frame cannot overshoot. A fade from 1 to 0 over 0.5 s
            // with frames of 0.2 s gives t = 0.4, 0.8, 1 and volumes 0.6, 0.2, 0.
            const float t = std::min(1.0f, v.time / v.length);
            v.volume = v.from + (v.to - v.from) * t;
            m_device->SetVolume(v.voice, v.volume);
            if (t >= 1.0f) {
                // Cleared before Finish, which may erase `v`.
                v.length = 0.0f;
                Finish(v);
            }
        }
        if (m_voices.size() == before) {
            ++i;
        }
    }
    // Runs after the fades and catches voices that reached their clip's end. Paused voices count
    // as busy and stay.
    for (std::size_t i = m_voices.size(); i-- > 0;) {
        if (!m_device->IsBusy(m_voices[i].voice)) {
            Drop(m_voices[i].voice);
        }
    }
}

// With no time to fade, the volume and the action take effect before this returns. With
// After::Stop that erases `v`, so the caller must not touch it afterwards.
void AudioPlayer::Fade(Voice& v, float to, float seconds, After after) {
    v.after = after;
    if (seconds <= 0.0f) {
        v.volume = to;
        v.length = 0.0f;
        m_device->SetVolume(v.voice, to);
        Finish(v);
        return;
    }
    // Starts from the present volume, so reversing a fade midway makes no jump.
    v.from = v.volume;
    v.to = to;
    v.time = 0.0f;
    v.length = seconds;
}

void AudioPlayer::Finish(Voice& v) {
    const After after = v.after;
    // Reset first, so a paused voice is marked by `paused` alone and the action cannot run twice.
    v.after = After::Nothing;
    if (after == After::Pause) {
        v.paused = true;
        m_device->SetPaused(v.voice, true);
    } else if (after == After::Stop) {
        Drop(v.voice);  // `v` is gone after this
    }
}

// Takes the number by value because callers pass it from the very entry that is erased here.
void AudioPlayer::Drop(int voice) {
    for (std::size_t i = m_voices.size(); i-- > 0;) {
        if (m_voices[i].voice != voice) {
            continue;
        }
        if (m_voices[i].music) {
            m_musicId.clear();
        }
        m_device->Stop(voice);
        m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A null `id` means every voice of the chosen kind, music or sounds.
void AudioPlayer::StopVoices(bool music, const std::string* id, float fadeOut) {
    const float seconds = FadeTime(fadeOut);
    // Collected first: a stop without fade removes voices from the list.
    std::vector<int> targets;
    for (const Voice& v : m_voices) {
        // Voices already fading out are included, so a second stop replaces the time left: a stop
        // with 0 ends a long fade at once.
        if (v.music == music && (id == nullptr || v.id == *id)) {
            targets.push_back(v.voice);
        }
    }
    for (int voice : targets) {
        // Found again by number each time, since earlier stops may have shifted the list.
        const auto it = std::find_if(m_voices.begin(), m_voices.end(), [&](const Voice& v) { return v.voice == voice; });
        if (it == m_voices.end()) {
            continue;
        }
        // A paused voice has nothing to fade: it stops at once.
        Fade(*it, 0.0f, it->paused ? 0.0f : seconds, After::Stop);
    }
}

}  // namespace engine
