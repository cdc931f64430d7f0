/*
 * Evaluates keyframe curves, writes their values to objects, and runs the player that decides
 * which clips are sampled at what time. Play only marks a state enabled at time 0; Update advances
 * the enabled states and then calls Sample, which wraps each time and hands it to the clip. The
 * clip tries built-in properties first, then a process-wide table of registered setters. Stopping
 * restores no pose, so objects keep the last values written.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

std::map<std::string, AnimationClip::PropertySetter, std::less<>>& ExtraProperties() {
    static std::map<std::string, AnimationClip::PropertySetter, std::less<>> props;
    return props;
}

// Applies one built-in property; false when the name is not a built-in one.
bool ApplyBuiltIn(GameObject& go, std::string_view prop, float v, Vector3& euler, bool& eulerTouched) {
    Transform* t = go.transform();
    // Gives 0, 1 or 2 for the prefix, a dot and one axis letter, otherwise -1: "localScale.y"
    // gives 1 and "localScale.w" gives -1.
    auto axis = [&](std::string_view prefix) -> int {
        if (prop.size() != prefix.size() + 2 || prop.substr(0, prefix.size()) != prefix || prop[prefix.size()] != '.')
            return -1;
        const char c = prop.back();
        return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
    };
    auto set = [](Vector3& vec, int i, float value) { (i == 0 ? vec.x : i == 1 ? vec.y : vec.z) = value; };
    if (int i = axis("localPosition"); i >= 0) {
        set(t->localPosition, i, v);
        return true;
    }
    if (int i = axis("localScale"); i >= 0) {
        set(t->localScale, i, v);
        return true;
    }
    if (int i = axis("localEulerAngles"); i >= 0) {
        if (!eulerTouched) euler = t->localEulerAngles();
        eulerTouched = true;
        set(euler, i, v);
        return true;
    }
    if (prop == "active") {
        go.SetActive(v > 0.5f);
        return true;
    }
    constexpr std::string_view color = "SpriteRenderer.color.";
    if (prop.size() == color.size() + 1 && prop.substr(0, color.size()) == color) {
        if (auto* sr = go.GetComponent<SpriteRenderer>()) {
            const char c = prop.back();
            (c == 'r' ? sr->color.r : c == 'g' ? sr->color.g : c == 'b' ? sr->color.b : sr->color.a) = v;
        }
        return true;
    }
    return false;
}

// With length 2, Loop turns 5 into 1 and exactly 2 into 0, while PingPong turns 3 into 1 on the
// way back. Negative times give 0. A length of 0 returns early, as fmod by 0 is NaN.
float WrapTime(float t, float length, WrapMode mode) {
    if (length <= 0.0f) return 0.0f;
    switch (mode) {
        case WrapMode::Loop: return t >= 0 ? std::fmod(t, length) : 0.0f;
        case WrapMode::PingPong: {
            const float m = std::fmod(std::max(0.0f, t), 2.0f * length);
            return m <= length ? m : 2.0f * length - m;
        }
        default: return std::clamp(t, 0.0f, length);
    }
}

}  // namespace

ClipCurve::ClipCurve(std::vector<ClipKeyframe> keys) {
    // Must come before the sort, since a NaN time has no consistent order.
    std::erase_if(keys, [](const ClipKeyframe& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); });
    for (auto& k : keys) {
        if (!std::isfinite(k.inTangent)) k.inTangent = 0.0f;
        if (!std::isfinite(k.outTangent)) k.outTangent = 0.0f;
    }
    // Stable, so keys sharing a time keep their given order, which allows jumps: with (0, 0), (1,
    // 5), (1, 9) the curve nears 5 before time 1 and is 9 at it.
    std::stable_sort(keys.begin(), keys.end(), [](const ClipKeyframe& a, const ClipKeyframe& b) { return a.time < b.time; });
    m_keys = std::move(keys);
}

// Tangents equal to the slope make the cubic a straight line: from (0, 0) to (2, 4) the slope is 2
// and time 1 gives 2.
ClipCurve ClipCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return ClipCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

ClipCurve ClipCurve::Constant(float t0, float t1, float value) { return ClipCurve({{t0, value}, {t1, value}}); }

float ClipCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0.0f;
    // Negated so that a NaN time also lands here. Past these two tests t lies strictly between the
    // first and last key, so hi and hi - 1 both exist.
    if (!(t > m_keys.front().time)) return m_keys.front().value;
    if (!(t < m_keys.back().time)) return m_keys.back().value;
    const auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                                     [](float v, const ClipKeyframe& k) { return v < k.time; });
    const ClipKeyframe& k1 = *hi;
    const ClipKeyframe& k0 = *(hi - 1);
    if (t == k0.time) return k0.value;
    const float dt = k1.time - k0.time;
    if (!(dt > 0.0f)) return k1.value;
    // Stepped keys (an infinite tangent in the source data was dropped to 0) interpolate smoothly.
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite weights. Tangents are value per unit of time, so they are scaled by dt to match s
    // running from 0 to 1.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void AnimationClip::SetCurve(std::string path, std::string property, ClipCurve curve) {
    // Only grows: replacing a 3 second curve with a 1 second one leaves length at 3.
    length = std::max(length, curve.duration());
    for (auto& b : m_bindings) {
        if (b.path == path && b.property == property) {
            b.curve = std::move(curve);
            return;
        }
    }
    m_bindings.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    if (!root) return;
    const float t = std::clamp(std::isfinite(time) ? time : 0.0f, 0.0f, std::max(0.0f, length));
    // Rotation curves of one object are gathered and applied together, so that setting one axis does
    // not round-trip the other two through a quaternion in between.
    std::vector<std::pair<GameObject*, Vector3>> eulers;
    for (const Binding& b : m_bindings) {
        Transform* target = b.path.empty() ? root->transform() : root->transform()->Find(b.path);
        if (!target || !target->gameObject()) continue;
        GameObject& go = *target->gameObject();
        const float v = b.curve.Evaluate(t);
        auto it = std::find_if(eulers.begin(), eulers.end(), [&](const auto& e) { return e.first == &go; });
        Vector3 euler = it != eulers.end() ? it->second : Vector3::zero();
        // An object already in the list starts as touched, so curves giving x = 30 and y = 45 end
        // as one write of (30, 45, old z).
        bool touched = it != eulers.end();
        if (ApplyBuiltIn(go, b.property, v, euler, touched)) {
            if (touched) {
                if (it != eulers.end()) it->second = euler;
                else eulers.emplace_back(&go, euler);
            }
            continue;
        }
        const auto& extra = ExtraProperties();
        if (auto e = extra.find(b.property); e != extra.end()) e->second(go, v);
    }
    for (auto& [go, euler] : eulers) go->transform()->SetLocalEulerAngles(euler);
}

void AnimationClip::RegisterProperty(std::string name, PropertySetter setter) {
    // Calling an empty std::function would throw during sampling. A setter under a built-in name
    // is stored but not reached, since ApplyBuiltIn answers first.
    if (!setter) return;
    ExtraProperties()[std::move(name)] = std::move(setter);
}

Animation::Animation(const Animation& o)
    : Component(o), clip(o.clip), playAutomatically(o.playAutomatically), wrapMode(o.wrapMode) {
    // Clips are shared but states are copied, so the two players keep separate times. Copies start
    // stopped, which also lets OnEnable start the default clip, as it does so only when nothing
    // plays.
    for (const auto& s : o.m_states) {
        auto copy = std::make_unique<AnimationState>(*s);
        copy->enabled = false;
        copy->time = 0.0f;
        m_states.push_back(std::move(copy));
    }
}

AnimationState* Animation::Ensure(const std::shared_ptr<AnimationClip>& c, const std::string& name) {
    if (AnimationState* s = GetState(name)) {
        if (s->clip != c) s->clip = c;
        return s;
    }
    auto s = std::make_unique<AnimationState>();
    s->name = name;
    s->clip = c;
    s->wrapMode = c->wrapMode;
    // Held by unique_ptr, so pointers handed out by GetState survive growth of the vector, until
    // RemoveClip drops the state.
    m_states.push_back(std::move(s));
    return m_states.back().get();
}

bool Animation::Play() {
    if (!clip) return false;
    // The default clip plays under its own name, added when the component does not list it yet.
    for (const auto& s : m_states) {
        // Matches by clip, not by name, so a default clip added as "walk" plays as "walk".
        if (s->clip == clip) return Play(s->name);
    }
    Ensure(clip, clip->name());
    return Play(clip->name());
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = GetState(name);
    if (!target || !target->clip) return false;
    for (auto& s : m_states) {
        if (s.get() != target) s->enabled = false;
    }
    // Also restarts a clip that is already playing. Nothing is posed until the next Update or
    // Sample.
    target->time = 0.0f;
    target->enabled = true;
    return true;
}

void Animation::Stop() {
    for (auto& s : m_states) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(m_states.begin(), m_states.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = GetState(name);
    return s && s->enabled;
}

void Animation::Sample() {
    if (!gameObject()) return;
    // Play leaves one state enabled, but callers can enable more through GetState; later states
    // then overwrite earlier ones on shared properties, without blending.
    for (const auto& s : m_states) {
        if (!s->enabled || !s->clip) continue;
        const WrapMode mode = s->wrapMode != WrapMode::Default ? s->wrapMode : wrapMode;
        s->clip->SampleAnimation(gameObject(), WrapTime(s->time, s->clip->length, mode));
    }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
    if (!c) return;
    Ensure(c, name);
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(m_states, [&](const auto& s) { return s->name == name; });
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
    const AnimationState* s = GetState(name);
    return s ? s->clip : nullptr;
}

AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : m_states)
        if (s->name == name) return s.get();
    return nullptr;
}

const AnimationState* Animation::GetState(std::string_view name) const {
    for (const auto& s : m_states)
        if (s->name == name) return s.get();
    return nullptr;
}

float Animation::ClipLength(std::string_view name) const {
    const AnimationState* s = GetState(name);
    return s ? s->length() : 0.0f;
}

void Animation::Rewind() {
    for (auto& s : m_states) s->time = 0.0f;
}

void Animation::OnEnable() {
    // States stay enabled while the component is disabled, so enabling it again resumes a clip
    // instead of restarting it.
    if (playAutomatically && clip && !isPlaying()) Play();
}

void Animation::Update() {
    const float dt = Time::deltaTime();
    bool any = false;
    for (auto& s : m_states) {
        if (!s->enabled || !s->clip) continue;
        const WrapMode mode = s->wrapMode != WrapMode::Default ? s->wrapMode : wrapMode;
        const bool once = mode == WrapMode::Default || mode == WrapMode::Once;
        const float len = s->clip->length;
        // The end was posed on an earlier frame: the clip stops now, one frame after its length.
        if (once && (s->speed >= 0 ? s->time >= len : s->time <= 0.0f)) {
            s->enabled = false;
            s->time = 0.0f;
            continue;
        }
        s->time += dt * (std::isfinite(s->speed) ? s->speed : 0.0f);
        // Clamping makes the last pose exact and lets the test above see the end: at length 1,
        // time 0.98 plus 0.05 becomes 1, is posed, and a clip played once stops next frame.
        // ClampForever stays enabled; Loop and PingPong run on and are wrapped in Sample.
        if (once || mode == WrapMode::ClampForever) s->time = std::clamp(s->time, 0.0f, len);
        any = true;
    }
    // Runs after the states have advanced. When the only playing clip has just stopped, nothing is
    // sampled and its last pose stays.
    if (any) Sample();
}

}  // namespace engine
