/*
 * Starts named clips with an optional delay and runs their start and completion actions, and poses
 * objects at a chosen clip time. CustomPlay builds an item, Start puts it in a static map under
 * the object's id, and Update walks that map each frame, moving finished items to a second list
 * whose actions run at the next pass. The posing calls don't touch that map; they act on the
 * component directly and do nothing when it has no state of the given name.
 */
#include "presentation/effects/AnimationExtensions.h"

#include <stdexcept>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"

namespace {

constexpr float kFramesPerSecond = 60.0f;

// The order of the tests matters: GetState is reached only with a component and a non-empty name.
// A null component therefore makes the posing calls do nothing, whereas CustomPlay throws for it.
bool HasClip(engine::Animation* anim, std::string_view name) {
    return anim && !name.empty() && anim->GetState(name) != nullptr;
}

// Plays the named clip, puts its state at the time, poses the object and leaves the state
// disabled, so the pose stays until something else plays.
void PoseAt(engine::Animation* anim, std::string_view name, float time) {
    anim->Play(name);
    engine::AnimationState* state = anim->GetState(name);
    if (!state) return;
    // The time must be set after Play and before Sample, because Sample poses the object from the
    // state as it is at that moment.
    state->time = time;
    anim->Sample();
    state->enabled = false;
}

}  // namespace

// ---- AnimationItem ---------------------------------------------------------------------------

AnimationExtensions::AnimationItem::AnimationItem(engine::Animation* anim, std::string clip, float duration)
    : m_anim(anim), m_clip(std::move(clip)), m_duration(duration) {
    if (!anim) throw std::invalid_argument("anim is null!");
    // ClearPlayCallback derives its key in the same way; the two must stay alike or a play could
    // no longer be found and cleared.
    m_objectId = anim->gameObject() ? anim->gameObject()->GetInstanceID() : anim->GetInstanceID();
}

AnimationExtensions::AnimationItem& AnimationExtensions::AnimationItem::SetDelay(float seconds) {
    m_delay = seconds;
    return *this;
}

AnimationExtensions::AnimationItem& AnimationExtensions::AnimationItem::OnStart(std::function<void()> action) {
    m_onStart = std::move(action);
    return *this;
}

AnimationExtensions::AnimationItem& AnimationExtensions::AnimationItem::OnComplete(std::function<void()> action) {
    m_onComplete = std::move(action);
    return *this;
}

void AnimationExtensions::AnimationItem::Start() {
    // Completion is counted from this planned time, not from the frame that really starts the
    // clip. Started at 10 with delay 0.5 and length 2, the play is due to start at 10.5 and to
    // complete at 12.5.
    m_startTime = engine::Time::time() + m_delay;
    if (m_delay != 0.0f) {
        if (m_anim) m_anim->SetEnabled(false);
    } else {
        PlayClip();
    }
    Install();
    // The map shares ownership, so a play lives on when the caller drops its pointer. The item
    // must already be held by a shared_ptr, as CustomPlay arranges.
    m_animationItems[m_objectId] = shared_from_this();
}

void AnimationExtensions::AnimationItem::PlayClip() {
    // Set before the start action, so that if the action throws during Update the item is not
    // started again on every following frame.
    m_isPlaying = true;
    if (m_onStart) m_onStart();
    // Read only after the start action, which may have destroyed the component.
    if (engine::Animation* anim = m_anim.get()) {
        anim->SetEnabled(true);
        anim->Play(m_clip);
    }
}

void AnimationExtensions::AnimationItem::Complete() {
    // The component is not consulted, so the action also runs for a play whose component was
    // destroyed.
    if (m_onComplete) m_onComplete();
}

// ---- Plays -----------------------------------------------------------------------------------

std::shared_ptr<AnimationExtensions::AnimationItem> AnimationExtensions::CustomPlay(engine::Animation* anim,
                                                                                  std::string_view name) {
    if (!anim) throw std::invalid_argument("anim is null!");
    std::shared_ptr<engine::AnimationClip> clip = name.empty() ? nullptr : anim->GetClip(name);
    if (!clip) {
        clip = name.empty() ? nullptr : GameBundleManager::GetAnimationClip(name);
        if (clip) {
            // Added under the requested name, because PlayClip later plays the clip by that name.
            anim->AddClip(clip, std::string(name));
        } else {
            GameDebug::LogError("Animation", "not found " + std::string(name));
        }
    }
    return std::make_shared<AnimationItem>(anim, std::string(name), clip ? clip->length : 0.0f);
}

void AnimationExtensions::ClearPlayCallback(engine::Animation* anim) {
    if (!anim) return;
    const int id = anim->gameObject() ? anim->gameObject()->GetInstanceID() : anim->GetInstanceID();
    // Only the map entry goes. A play that Update has already moved to the completion list still
    // runs its action at the next pass.
    m_animationItems.erase(id);
}

void AnimationExtensions::Update() {
    // Completions collected by the previous pass. An action may start new plays, which only add
    // to the next collection.
    if (!m_completeItems.empty()) {
        std::vector<std::shared_ptr<AnimationItem>> completing;
        completing.swap(m_completeItems);
        for (auto& item : completing) SafeCall::NoExceptionCall([&item] { item->Complete(); });
    }

    // The walk goes over a snapshot: start actions may register or clear plays while it runs. A
    // play replaced or cleared meanwhile is skipped and never removed in place of its successor.
    std::vector<std::shared_ptr<AnimationItem>> items;
    items.reserve(m_animationItems.size());
    for (auto& [id, item] : m_animationItems) items.push_back(item);
    m_removeIds.clear();
    const float now = engine::Time::time();
    for (auto& item : items) {
        auto it = m_animationItems.find(item->m_objectId);
        if (it == m_animationItems.end() || it->second != item) continue;
        // Starting and finishing are separate branches, so even a play of length 0 that is started
        // here is collected one pass later, and its action runs the pass after that.
        if (item->IsDestoryed() || (item->m_isPlaying && now >= item->GetCompleteTime())) {
            m_completeItems.push_back(item);
            m_removeIds.push_back(item->m_objectId);
        } else if (!item->m_isPlaying && now >= item->m_startTime) {
            SafeCall::NoExceptionCall([&item] { item->PlayClip(); });
        }
    }
    // Every id collected above belongs to one item appended to the completions in this pass.
    const std::size_t first = m_completeItems.size() - m_removeIds.size();
    for (std::size_t i = 0; i < m_removeIds.size(); ++i) {
        // A start action later in the same walk may have put a new play under this id, so the
        // entry is erased only if it still holds the finished item.
        auto it = m_animationItems.find(m_removeIds[i]);
        if (it != m_animationItems.end() && it->second == m_completeItems[first + i]) m_animationItems.erase(it);
    }
    m_removeIds.clear();
}

void AnimationExtensions::Install() {
    App::SetFrameService(App::FrameService::AnimationClips, [] { Update(); });
}

// Registered plays stay in the map and go on when the next Start hooks the pass again.
void AnimationExtensions::Uninstall() { App::SetFrameService(App::FrameService::AnimationClips, nullptr); }

void AnimationExtensions::ResetForTests() {
    // Drops all plays without running their completion actions; the frame hook is left as it is.
    m_animationItems.clear();
    m_completeItems.clear();
    m_removeIds.clear();
}

// ---- Posing ----------------------------------------------------------------------------------

void AnimationExtensions::ResetAnimation(engine::Animation* anim, std::string_view name) {
    if (!HasClip(anim, name)) return;
    std::shared_ptr<engine::AnimationClip> remembered;
    bool replaced = false;
    // If the wanted clip is not the component's current one, the bundle's clip takes its place
    // while posing. Without a bundle clip nothing is posed, even though the component has a state
    // of that name.
    if (!anim->clip || anim->clip->name() != name) {
        remembered = anim->clip;
        replaced = true;
        std::shared_ptr<engine::AnimationClip> bundleClip = GameBundleManager::GetAnimationClip(name);
        if (!bundleClip) {
            GameDebug::LogError("ResetAnimation", "Can't find <Animation> name " + std::string(name));
            anim->clip = remembered;
            return;
        }
        anim->clip = bundleClip;
    }
    PoseAt(anim, name, 0.0f);
    // Puts the current clip back, since code such as SyncPlayTime reads it.
    if (replaced) anim->clip = remembered;
}

float AnimationExtensions::GetTime(engine::Animation* anim, std::string_view name) {
    if (!HasClip(anim, name)) return 0.0f;
    return anim->GetState(name)->time;
}

void AnimationExtensions::SetToTime(engine::Animation* anim, std::string_view name, float time) {
    if (!HasClip(anim, name)) return;
    PoseAt(anim, name, time);
}

void AnimationExtensions::SetToFrame(engine::Animation* anim, std::string_view name, int frame) {
    if (!HasClip(anim, name)) return;
    // Frame 90 gives 1.5 seconds. A frame beyond the clip's end is logged, but the pose is still
    // applied at that time.
    const float time = static_cast<float>(frame) / kFramesPerSecond;
    if (time > anim->ClipLength(name))
        GameDebug::LogError("Animation", "Current Clip's length is shorter than frame time!");
    PoseAt(anim, name, time);
}

void AnimationExtensions::SetToEnd(engine::Animation* anim, std::string_view name) {
    if (!HasClip(anim, name)) return;
    PoseAt(anim, name, anim->ClipLength(name));
}

void AnimationExtensions::SyncPlayTime(engine::Animation* anim) {
    if (!anim || !anim->clip) return;
    engine::AnimationState* state = anim->GetState(anim->clip->name());
    // The game time is not reduced to the clip's length, so this relies on the clip looping.
    if (state) state->time = engine::Time::time();
}
