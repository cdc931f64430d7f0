// The track tweens of the animated object: how one step's tweener records become tweens of the
// tween library, one tween (or one sequence of two) per channel, each made paused.

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/agile/BezierUtils.h"
#include "presentation/agile/UIAgileObject.h"

using engine::Tween;
using engine::Vector3;

namespace {

// Factor from radians to degrees, applied to std::atan and std::acos results before they are used
// as Euler angles.
constexpr float kRadToDeg = 57.29578f;
// Margin in screen pixels within which a point counts as touching an edge in GetToLocalPos.
constexpr float kEdgePixels = 5.0f;

// A table number as a whole count within [-bound, bound]; not-a-number reads as 0. Converting
// a float outside the integer range is undefined, so it is bounded first.
int BoundedInt(float v, float lo, float hi) {
    // Both comparisons are false for not-a-number, which is how it ends at 0; an infinity takes
    // the bound of its sign.
    if (!std::isfinite(v)) return v > 0 ? static_cast<int>(hi) : (v < 0 ? static_cast<int>(lo) : 0);
    // The cast cuts toward zero: with bounds 0 and 1000, 7.9 gives 7 and 1500 gives 1000.
    return static_cast<int>(std::clamp(v, lo, hi));
}

int Vibrato(float v) { return BoundedInt(v, 0.0f, UIAgileObject::kMaxVibrato); }

Vector3 Mul(Vector3 a, Vector3 b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }

}  // namespace

void UIAgileObject::LogUnknownKind(const char* channel, int kind) const {
    GameDebug::LogError(DebugTag, m_agileName + ":" + (agileData ? agileData->name : std::string()) + " has the unknown " +
                                      channel + " kind " + std::to_string(kind) + "; the channel plays nothing");
}

// Settings shared by the channels. Pausing comes last, so a built tween waits until it is started
// explicitly. Callers pass withEase false for a two-axis sequence, whose parts already carry their
// own curves.
void UIAgileObject::ApplyCommon(Tween& tween, const TweenerData& r, bool withEase) const {
    if (tween.IsEmpty()) return;
    tween.SetDelay(r.dely);
    tween.SetLoops(r.type == Style::Loop ? -1 : 1, r.type == Style::PingPong ? engine::LoopType::Yoyo : engine::LoopType::Restart);
    if (withEase) tween.SetEase(r.curve);
    tween.Pause();
}

// Clears the previous step's tweens, then builds one paused tween for each channel the current
// step has and the caller has not suppressed. The old tweens must go first, because they would
// write to the same transform and colours as the new ones.
void UIAgileObject::ResetAnimation() {
    m_playingTweenCount = 0;
    m_playedTweenCount = 0;
    m_colorChange = false;
    for (Tween* t : {&m_tweenAlpha, &m_tweenPos, &m_tweenRotate, &m_tweenScale})
        if (!t->IsEmpty() && t->IsActive() && !t->IsComplete()) t->Kill(false);
    if (!m_tweenColor.IsEmpty()) m_tweenColor.Kill(false);
    // Emptying the handles makes a channel that the new step lacks read as empty instead of as the
    // last step's tween.
    m_tweenAlpha = m_tweenPos = m_tweenRotate = m_tweenScale = m_tweenColor = Tween();
    // Must come before the builders: they read the current position, scale and rotation as their
    // base.
    if (fixOriginal) RestoreOriginal();
    if (agileData) {
        const AgileData& s = *agileData;
        // The time scale multiplies the length: 0.5 seconds at a scale of 2 lasts 1 second. The
        // CanPlay test has to stay ahead of the record's dereference.
        if (s.CanPlayPos() && !ignorePos) m_tweenPos = BuildPosition(*s.posData, s.posData->duration * m_timeScale);
        if (s.CanPlayScale() && !ignoreScale) m_tweenScale = BuildScale(*s.scaleData, s.scaleData->duration * m_timeScale);
        if (s.CanPlayRotate() && !ignoreRotation)
            m_tweenRotate = BuildRotation(*s.rotateData, s.rotateData->duration * m_timeScale);
        if (s.CanPlayAlpha() && !ignoreAlpha) m_tweenAlpha = BuildAlpha(*s.alphaData, s.alphaData->duration * m_timeScale);
        if (s.CanPlayColor() && !ignoreColor) m_tweenColor = BuildColor(*s.colorData, s.colorData->duration * m_timeScale);
    }
    State = AnimState::None;
}

Vector3 UIAgileObject::ParentLocalToWorld(Vector3 local) const {
    engine::Transform* parent = transform() ? transform()->parent() : nullptr;
    return parent ? parent->TransformPoint(local) : local;
}

Vector3 UIAgileObject::WorldToParentLocal(Vector3 world) const {
    // Through the agile camera's screen and back, as the targets are given on its screen.
    if (engine::Camera* camera = AgileManager::agileCamera.get()) world = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world));
    engine::Transform* parent = transform() ? transform()->parent() : nullptr;
    return parent ? parent->InverseTransformPoint(world) : world;
}

Vector3 UIAgileObject::GetToLocalPos(Vector3 p, Vector3 o) const {
    engine::Camera* camera = AgileManager::agileCamera.get();
    if (!camera) return Vector3(p.x + o.x, p.y + o.y, p.z + o.z);
    AgileManager::MeasureScreen();
    const float w = static_cast<float>(AgileManager::screenWidth);
    const float h = static_cast<float>(AgileManager::screenHeight);
    const auto screen = [&](Vector3 local) { return camera->WorldToScreenPoint(ParentLocalToWorld(local)); };
    const auto edgeX = [&](Vector3 local) {
        const float x = screen(local).x;
        // Points outside the screen also match: a negative x is below the margin, and an x above w
        // makes the difference negative.
        return x <= kEdgePixels || w - x <= kEdgePixels;
    };
    const auto edgeY = [&](Vector3 local) {
        const float y = screen(local).y;
        return y <= kEdgePixels || h - y <= kEdgePixels;
    };
    const Vector3 sum(p.x + o.x, p.y + o.y, p.z + o.z);
    Vector3 result = sum;
    if (edgeX(sum)) {
        result.x = p.x - o.x;
        // The other axis is tested at the already mirrored x, since under a rotated parent a
        // change of local x can also move the point's screen y.
        result.y = edgeY(Vector3(p.x - o.x, p.y + o.y, p.z + o.z)) ? p.y - o.y : p.y + o.y;
    } else if (edgeY(sum)) {
        result.y = p.y - o.y;
        result.x = edgeX(Vector3(p.x + o.x, p.y - o.y, p.z + o.z)) ? p.x - o.x : p.x + o.x;
    }
    result.z = p.z + o.z;
    return result;
}

// Works in two passes: the first switch finds start and end, the second places the object and
// makes the tween. An empty tween comes back when a target is missing or the kind is unknown.
Tween UIAgileObject::BuildPosition(const TweenerData_Pos& r, float d) {
    engine::Transform* t = transform();
    const Vector3 c = t->localPosition;
    const bool autoScreen = r.mode == PosMode::AutoScreen;
    Vector3 start = c, end = c;
    Tween tween;
    switch (r.posType) {
        case MoveType::MoveToRelativePos:
            // Both ends are offsets from the position at build time: at x 100, a from of -50 and a
            // to of 20 run from 50 to 120.
            start = c + r.from;
            end = c + r.to;
            if (autoScreen) {
                end = GetToLocalPos(c, r.to);
                start = GetToLocalPos(c + r.from, r.from);
            }
            break;
        case MoveType::MoveToTarget:
        case MoveType::MoveToXYZTarget:
            if (m_to.empty()) {
                GameDebug::LogError(DebugTag, m_agileName + ":" + (agileData ? agileData->name : std::string()) +
                                                  " 没有设置 to 目标!");
                return Tween();
            }
            // Converted in place, so the single move, the path and the per-axis move below all
            // read points in the parent's space.
            for (Vector3& target : m_to) target = WorldToParentLocal(target);
            end = m_to.front();
            start = c;
            break;
        default:
            break;
    }
    switch (r.posType) {
        case MoveType::MoveToRelativePos:
        case MoveType::MoveToTarget: {
            // Written now although the tween is paused, so the object already stands at its start
            // during the delay.
            t->localPosition = start;
            // The curve wins over a list of targets: with useCurve set, only the first target is
            // reached.
            if (r.useCurve) {
                const Vector3 control = autoScreen ? GetToLocalPos(c, r.curveMoves) : c + r.curveMoves;
                tween = engine::Tweens::LocalPath(t, BezierUtils::GetBeizerList(start, control, end, 10), d,
                                                  engine::PathType::CatmullRom, 10);
            } else if (r.posType == MoveType::MoveToTarget && m_to.size() >= 2) {
                // With two or more targets the path begins at m_from and passes through every
                // target in order, so three targets give four points.
                std::vector<Vector3> points;
                points.reserve(m_to.size() + 1);
                points.push_back(WorldToParentLocal(m_from));
                points.insert(points.end(), m_to.begin(), m_to.end());
                tween = engine::Tweens::LocalPath(t, std::move(points), d, engine::PathType::CatmullRom, 10);
            } else {
                tween = engine::Tweens::LocalMove(t, end, d);
            }
            // These targets are spent and already converted; kept, they would go through
            // WorldToParentLocal a second time in a later step.
            if (r.posType == MoveType::MoveToTarget) m_to.clear();
            break;
        }
        // In shake and punch records from is no position: its x is the vibrato, bounded to 0 to
        // 1000, and its y is a further setting of the effect, while to is the effect's vector.
        case MoveType::MoveToShake:
            tween = engine::Tweens::ShakePosition(t, d, r.to, Vibrato(r.from.x), r.from.y, false, true);
            break;
        case MoveType::MoveToPunch:
            tween = engine::Tweens::PunchPosition(t, r.to, d, Vibrato(r.from.x), r.from.y, false);
            break;
        case MoveType::MoveToXYZ:
        case MoveType::MoveToXYZTarget: {
            // front() is valid here because the first switch has already returned on an empty
            // list. MoveToXYZ takes to as an absolute local position.
            const Vector3 target = r.posType == MoveType::MoveToXYZ ? r.to : m_to.front();
            engine::Sequence seq = engine::Tweens::MakeSequence();
            // Append and Join run both axes side by side, each with its own curve; z is left
            // alone.
            seq.Append(engine::Tweens::LocalMoveX(t, target.x, d).SetEase(r.curve));
            seq.Join(engine::Tweens::LocalMoveY(t, target.y, d).SetEase(r.curve1));
            tween = seq;
            // Returns from here rather than breaking, because the shared ApplyCommon below would
            // lay r.curve over the whole sequence.
            ApplyCommon(tween, r, false);
            return tween;
        }
        case MoveType::MoveToCircle: {
            Vector3 centre;
            // The sign is kept and the fraction dropped: -2.7 gives -2, and 250 is held at 100.
            const int turns = BoundedInt(r.to.x, -kMaxCircleTurns, kMaxCircleTurns);
            std::vector<Vector3> points =
                BezierUtils::GetCirclePoint(engine::Vector2{c.x, c.y}, r.from.y, r.from.z, r.from.x, turns, centre);
            // The circle keeps the table's length: the time scale does not apply to it.
            tween = engine::Tweens::LocalPath(t, std::move(points), r.duration, engine::PathType::CatmullRom, 10);
            // The update callback keeps the record's address, not a copy, so the record must
            // outlive the tween. DropAll covers the release of records while plays are running.
            const TweenerData_Pos* record = &r;
            tween.OnUpdate([this, centre, record] { FaceCircle(centre, *record); });
            break;
        }
        default:
            LogUnknownKind("position", static_cast<int>(r.posType));
            return Tween();
    }
    ApplyCommon(tween, r);
    return tween;
}

void UIAgileObject::FaceCircle(Vector3 m, const TweenerData_Pos& r) {
    engine::Transform* t = transform();
    if (!t) return;
    const Vector3 p = t->localPosition;
    const float dx = p.x - m.x, dy = p.y - m.y;
    float slope = 0.0f;
    // The arctangent cannot tell opposite directions apart, so the quadrant is settled below. A dx
    // of 0 is handled separately to avoid dividing by it.
    if (dx != 0.0f) slope = std::atan(dy / dx) * kRadToDeg;
    else if (dy != 0.0f) slope = dy > 0 ? 90.0f : -90.0f;
    float a = slope + r.from.y + 360.0f;
    // For dx -1 and dy 1 the slope is -45; adding 360 and 180 gives 495, the same direction as
    // 135. Whole turns do not change the facing.
    if (!(dx > 0.0f && dy > 0.0f)) a += (dx < 0.0f && dy != 0.0f) ? 180.0f : 360.0f;
    t->SetLocalEulerAngles(Vector3(0.0f, 0.0f, r.from.z == -1.0f ? a - 180.0f : a));
}

Tween UIAgileObject::BuildScale(const TweenerData_Scale& r, float d) {
    engine::Transform* t = transform();
    // A from of zero uses the stored original scale. A play cut short at scale 0 would otherwise
    // multiply every later target by 0, and the object could not grow back.
    const Vector3 s = AgileNearlyEqual(r.from, Vector3::zero()) ? originalScale : t->localScale;
    Tween tween;
    switch (r.scaleType) {
        case ScaleType::ScaleToRelativeValue:
            // Both ends are factors per axis: a base of 2 with from 0.5 and to 1.5 runs from 1 to
            // 3.
            t->localScale = Mul(s, r.from);
            tween = engine::Tweens::Scale(t, Mul(s, r.to), d);
            break;
        case ScaleType::ScaleToTarget: {
            // The target is taken once and reset to one, so a later step of this kind without a
            // new target ends at scale 1.
            const Vector3 target = m_scaleTo;
            m_scaleTo = Vector3::one();
            t->localScale = m_scaleFrom;
            tween = engine::Tweens::Scale(t, target, d);
            break;
        }
        case ScaleType::ScaleToShake:
            tween = engine::Tweens::ShakeScale(t, d, r.to, Vibrato(r.from.x), r.from.y, true);
            break;
        case ScaleType::ScaleToPunch:
            tween = engine::Tweens::PunchScale(t, r.to, d, Vibrato(r.from.x), r.from.y);
            break;
        case ScaleType::ScaleToEdge:
            return Tween();
        case ScaleType::ScaleToAbsoluteValue:
            t->localScale = r.from;
            tween = engine::Tweens::Scale(t, r.to, d);
            break;
        case ScaleType::ScaleToXYZ:
        case ScaleType::ScaleToXYZTarget: {
            Vector3 target;
            if (r.scaleType == ScaleType::ScaleToXYZ) {
                // Measured from the original scale, not the current one: an original of 2 and a to
                // of 1.5 end at 3.
                target = Mul(originalScale, r.to);
            } else {
                if (m_to.empty()) return Tween();
                target = m_to.front();
            }
            engine::Sequence seq = engine::Tweens::MakeSequence();
            seq.Append(engine::Tweens::ScaleX(t, target.x, d).SetEase(r.curve));
            seq.Join(engine::Tweens::ScaleY(t, target.y, d).SetEase(r.curve1));
            tween = seq;
            ApplyCommon(tween, r, false);
            return tween;
        }
        default:
            LogUnknownKind("scale", static_cast<int>(r.scaleType));
            return Tween();
    }
    ApplyCommon(tween, r);
    return tween;
}

Tween UIAgileObject::BuildRotation(const TweenerData_Rotation& r, float d) {
    engine::Transform* t = transform();
    // Read once before any write, so from and to are offsets from the same angles: at 30, a from
    // of -30 and a to of 360 run from 0 to 390.
    const Vector3 e = t->localEulerAngles();
    using engine::RotateMode;
    Tween tween;
    switch (r.rotateType) {
        case RotateType::RotateToRelativeValue:
            t->SetLocalEulerAngles(e + r.from);
            tween = engine::Tweens::LocalRotate(t, e + r.to, d, RotateMode::FastBeyond360);
            break;
        case RotateType::RotateToAbsoluteValue:
            t->SetLocalEulerAngles(r.from);
            tween = engine::Tweens::LocalRotate(t, r.to, d, RotateMode::FastBeyond360);
            break;
        case RotateType::RotateToTarget:
        case RotateType::RotateToTargetNear:
            // The two target kinds share both angles and differ only in the rotate mode passed on.
            t->SetLocalEulerAngles(m_rotateFrom);
            tween = engine::Tweens::LocalRotate(t, m_rotateTo, d,
                                                r.rotateType == RotateType::RotateToTarget ? RotateMode::FastBeyond360
                                                                                           : RotateMode::Fast);
            break;
        case RotateType::RotateToShake:
            tween = engine::Tweens::ShakeRotation(t, d, r.to, Vibrato(r.from.x), r.from.y, true);
            break;
        case RotateType::RotateToPunch:
            tween = engine::Tweens::PunchRotation(t, r.to, d, Vibrato(r.from.x), r.from.y);
            break;
        case RotateType::RotateToTargetPosition: {
            // Taken once and reset, so the point does not carry over into a later step.
            const Vector3 point = m_rotateToPos;
            m_rotateToPos = Vector3::zero();
            Vector3 self = t->position(), other = point;
            // Both points are projected, so the angle is the one seen on screen; without a camera
            // the world x and y serve instead.
            if (engine::Camera* camera = AgileManager::agileCamera.get()) {
                self = camera->WorldToScreenPoint(self);
                other = camera->WorldToScreenPoint(other);
            }
            const float dx = other.x - self.x, dy = other.y - self.y;
            // The table's z angle is the base unless from is nearly zero; then the caller's offset
            // takes its place.
            const float base = AgileNearlyEqual(r.from, Vector3::zero()) ? m_rotateOffset.z : r.from.z;
            float turn = 0.0f;
            const float length = std::sqrt(dx * dx + dy * dy);
            // When the points coincide there is no direction, so the turn stays 0 and the division
            // is avoided.
            if (length >= 1e-15f) {
                // Rounding can push the quotient just past 1, where acos would return
                // not-a-number.
                const float cosine = std::clamp(dy / length, -1.0f, 1.0f);
                turn = std::acos(cosine) * kRadToDeg;
                // The angle is measured from straight up and is negative to the right: dx 1 and dy
                // 1 give -45, while dx -1 and dy 0 give 90.
                if (dx > 0.0f) turn = -turn;
            }
            tween = engine::Tweens::LocalRotate(t, Vector3(0.0f, 0.0f, base + turn), d, RotateMode::Fast);
            break;
        }
        default:
            LogUnknownKind("rotation", static_cast<int>(r.rotateType));
            return Tween();
    }
    ApplyCommon(tween, r);
    return tween;
}

Tween UIAgileObject::BuildAlpha(const TweenerData_Alpha& r, float d) {
    // The tween's getter reads this member, so it must hold the start value before the tween runs.
    m_alphaValue = r.from;
    if (!m_canvasGroup && m_renders.empty() && m_graphics.empty()) return Tween();
    // Applied at once so the start alpha already shows while the tween is paused or delayed.
    WriteAlpha(r.from);
    Tween tween = engine::Tweens::To([this] { return m_alphaValue; }, [this](float v) { SetAlphaDriven(v); }, r.to, d);
    // The getter and setter capture this, so the tween is tied to the component's lifetime.
    tween.SetLink(this);
    ApplyCommon(tween, r);
    return tween;
}

Tween UIAgileObject::BuildColor(const TweenerData_Color& r, float d) {
    // Unlike alpha, a canvas group alone is not enough here: colour needs a sprite renderer or a
    // graphic.
    if (m_renders.empty() && m_graphics.empty()) return Tween();
    m_colorValue = r.from;
    // Copied so the setter holds its own flag and does not refer back to the record.
    const bool hdr = r.hdr;
    WriteColor(r.from, hdr);
    Tween tween = engine::Tweens::To([this] { return m_colorValue; },
                                     [this, hdr](engine::Color v) { SetColorDriven(v, hdr); }, r.to, d);
    tween.SetLink(this);
    ApplyCommon(tween, r);
    return tween;
}
