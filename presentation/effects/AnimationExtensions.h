#pragma once
// Playing named clips of a clip-animation component with a delay and start and completion
// actions, and posing an object at a time, frame, start or end of a clip without playing it.
//
// A play is an AnimationItem made by CustomPlay, configured with chained setters and registered
// by Start under the instance id of the component's object (one play per object: a later play
// replaces the earlier one, whose actions then never run). Update, the per-frame pass run by the
// kernel, starts delayed plays and runs the completion actions on the frame after the clip's
// length has passed. Times are game time (engine::Time::time()).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Animation.h"

class AnimationExtensions {
public:
    class AnimationItem : public std::enable_shared_from_this<AnimationItem> {
    public:
        // Throws std::invalid_argument("anim is null!") for a null component.
        AnimationItem(engine::Animation* anim, std::string clip, float duration);

        AnimationItem& SetDelay(float seconds);
        AnimationItem& OnStart(std::function<void()> action);
        AnimationItem& OnComplete(std::function<void()> action);
        // Registers the play; with no delay the clip starts at once, otherwise the component is
        // disabled until the start time so that its own clip does not run meanwhile.
        void Start();
        // Starts the clip now: the start action runs, the component is enabled and plays the clip.
        void PlayClip();
        void Complete();

        bool IsDestoryed() const { return !m_anim; }
        bool Enabled() const { return m_anim && m_anim->enabled(); }
        float GetStartTime() const { return m_startTime; }
        float GetCompleteTime() const { return m_startTime + m_duration; }
        bool IsPlaying() const { return m_isPlaying; }
        const std::string& Clip() const { return m_clip; }
        float Duration() const { return m_duration; }
        float Delay() const { return m_delay; }

    private:
        friend class AnimationExtensions;
        engine::Ref<engine::Animation> m_anim;
        std::string m_clip;
        float m_duration = 0.0f;
        float m_delay = 0.0f;
        float m_startTime = 0.0f;
        std::function<void()> m_onStart;
        std::function<void()> m_onComplete;
        bool m_isPlaying = false;
        int m_objectId = 0;
    };

    // An item for the clip of that name, not started yet. A clip the component lacks is taken
    // from the loaded bundles and added to it; when neither has it, "not found <name>" is logged
    // (tag "Animation") and the item plays nothing, with length 0, so its completion still runs.
    static std::shared_ptr<AnimationItem> CustomPlay(engine::Animation* anim, std::string_view name);
    // Forgets the play registered for the component's object; the clip itself goes on.
    static void ClearPlayCallback(engine::Animation* anim);

    // Poses the first frame of a clip without playing it.
    static void ResetAnimation(engine::Animation* anim, std::string_view name);
    static float GetTime(engine::Animation* anim, std::string_view name);
    static void SetToTime(engine::Animation* anim, std::string_view name, float time);
    // Clips are counted at 60 frames per second.
    static void SetToFrame(engine::Animation* anim, std::string_view name, int frame);
    static void SetToEnd(engine::Animation* anim, std::string_view name);
    // Sets the time of the component's current clip to the game time, so that every object looping
    // that clip shows the same phase.
    static void SyncPlayTime(engine::Animation* anim);

    // The per-frame pass.
    static void Update();
    // Hooks Update into the kernel's frame (done by every Start as well); Uninstall unhooks it.
    static void Install();
    static void Uninstall();

    static std::size_t RegisteredCount() { return m_animationItems.size(); }
    static void ResetForTests();

private:
    static inline std::map<int, std::shared_ptr<AnimationItem>> m_animationItems;
    static inline std::vector<std::shared_ptr<AnimationItem>> m_completeItems;
    static inline std::vector<int> m_removeIds;
};
