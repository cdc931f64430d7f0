#pragma once
// Keyframe clips and the legacy clip player.
//
// An AnimationClip holds curves, each bound to an object below the animated one (a relative path,
// "" for the object itself) and a property: "localPosition.x|y|z", "localScale.x|y|z",
// "localEulerAngles.x|y|z", "active" (on above 0.5) and "SpriteRenderer.color.r|g|b|a"; other
// modules register more properties by name. Curves are cubic Hermite splines through their keys,
// so sampling at a key's time gives exactly its value.
//
// Animation plays clips by name on its object: Play starts a clip from its beginning (stopping the
// others), each frame advances the playing clips by scaled time times their speed and poses the
// object. A clip that plays once poses its last frame on the frame its length is reached and
// reports that it has stopped from the next frame on. A clip the component does not have plays
// nothing, is not playing and has length 0. A disabled component does not advance.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

struct ClipKeyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class ClipCurve {
public:
    ClipCurve() = default;
    // Keys are sorted by time; keys with a non-finite time or value are dropped.
    explicit ClipCurve(std::vector<ClipKeyframe> keys);
    // A straight line from (t0, v0) to (t1, v1).
    static ClipCurve Linear(float t0, float v0, float t1, float v1);
    static ClipCurve Constant(float t0, float t1, float value);

    // The value at time t: the first key's value before it, the last key's after it.
    float Evaluate(float t) const;
    const std::vector<ClipKeyframe>& keys() const { return m_keys; }
    float duration() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

private:
    std::vector<ClipKeyframe> m_keys;
};

class AnimationClip final : public Object {
public:
    struct Binding {
        std::string path;
        std::string property;
        ClipCurve curve;
    };
    // Applies a value of a registered property to an object.
    using PropertySetter = std::function<void(GameObject&, float)>;

    explicit AnimationClip(std::string name = {}) { SetName(std::move(name)); }

    // Length in seconds; SetCurve extends it to the curve's last key.
    float length = 0.0f;
    float frameRate = 60.0f;
    WrapMode wrapMode = WrapMode::Default;

    // Binds a curve; a second curve for the same path and property replaces the first.
    void SetCurve(std::string path, std::string property, ClipCurve curve);
    void ClearCurves() { m_bindings.clear(); }
    const std::vector<Binding>& bindings() const { return m_bindings; }

    // Poses the objects below `root` for the time (clamped to 0..length). Missing paths and unknown
    // properties are skipped.
    void SampleAnimation(GameObject* root, float time) const;

    // Adds a property other modules animate (a UI graphic's colour, say). Built-in names stay.
    static void RegisterProperty(std::string name, PropertySetter setter);

private:
    std::vector<Binding> m_bindings;
};

class AnimationState {
public:
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0.0f;
    float speed = 1.0f;
    float weight = 1.0f;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;

    float length() const { return clip ? clip->length : 0.0f; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
    void SetNormalizedTime(float t) { time = t * length(); }
};

class Animation final : public Component {
public:
    // The default clip: Play() plays it, and so does the start when playAutomatically is set.
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    Animation() = default;
    Animation(const Animation& other);

    // Plays the default clip; false when there is none.
    bool Play();
    // Plays the clip of that name from its start, stopping the others; false (nothing changes) when
    // the component has no such clip.
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Poses the object for the current time of every enabled clip state, now.
    void Sample();
    // Adds (or replaces) a clip under a name; a null clip is ignored.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
    void RemoveClip(std::string_view name);
    std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    int GetClipCount() const { return static_cast<int>(m_states.size()); }
    // The state of a clip, or null when the component has no clip of that name.
    AnimationState* GetState(std::string_view name);
    const AnimationState* GetState(std::string_view name) const;
    AnimationState* operator[](std::string_view name) { return GetState(name); }
    // Length of a clip; 0 when the component has no clip of that name.
    float ClipLength(std::string_view name) const;
    // Every state back to time 0.
    void Rewind();

protected:
    void OnEnable() override;
    void Update() override;

private:
    AnimationState* Ensure(const std::shared_ptr<AnimationClip>& clip, const std::string& name);
    std::vector<std::unique_ptr<AnimationState>> m_states;
};

}  // namespace engine
