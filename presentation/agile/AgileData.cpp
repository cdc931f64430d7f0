/*
 * Turns JSON into animation records and answers questions about their timing and content. Each
 * from_json first insists on an object, then passes its members through Read, which keeps the
 * field's default when a member is absent and throws when a checked kind is wrong. The exception
 * climbs out of nested records, so AgileDB drops the whole table entry, not just the bad member.
 * The time queries of a step share one visitor over its used and linked records, so they give
 * useful answers only after the step has been linked.
 */
#include "presentation/agile/AgileData.h"

#include <algorithm>
#include <stdexcept>

#include "presentation/agile/AgileDB.h"

namespace {

using engine::Json;

// The text in "what" ends up in the table loader's fault line, for example "record 4 is skipped: a
// step must be a JSON object".
void RequireObject(const Json& j, const char* what) {
    if (!j.is_object()) throw std::invalid_argument(std::string(what) + " must be a JSON object");
}

// Reads a member when present; absent members keep the field's value.
template <class T>
void Read(const Json& j, const char* key, T& out) {
    // Callers check that j is an object before they come here.
    const auto it = j.find(key);
    // Only a missing member keeps the default. A member that is present but null goes on to the
    // checks below, so a null duration throws.
    if (it == j.end()) return;
    // Components are read one by one, so a partial vector keeps the rest of its default: {"y": 2}
    // read into an effect's scale of (1, 1, 1) gives (1, 2, 1).
    if constexpr (std::is_same_v<T, engine::Vector3>) {
        RequireObject(*it, key);
        Read(*it, "x", out.x);
        Read(*it, "y", out.y);
        Read(*it, "z", out.z);
    } else if constexpr (std::is_same_v<T, engine::Vector2>) {
        RequireObject(*it, key);
        Read(*it, "x", out.x);
        Read(*it, "y", out.y);
    } else if constexpr (std::is_same_v<T, engine::Color>) {
        RequireObject(*it, key);
        Read(*it, "r", out.r);
        Read(*it, "g", out.g);
        Read(*it, "b", out.b);
        Read(*it, "a", out.a);
    } else if constexpr (std::is_same_v<T, float>) {
        // Whole numbers pass this test as well; a number written as a string does not.
        if (!it->is_number()) throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
        out = it->template get<float>();
    } else if constexpr (std::is_same_v<T, engine::AnimationCurve> || std::is_same_v<T, TweenerEffectData>) {
        from_json(*it, out);
    } else if constexpr (std::is_same_v<T, std::vector<UIWindowSchema::SubSchema>> ||
                         std::is_same_v<T, std::vector<AgileData>>) {
        if (!it->is_array()) throw std::invalid_argument(std::string("\"") + key + "\" must be an array");
        // The list in the text replaces what the field held instead of adding to it.
        out.clear();
        // Each element is made in place with its defaults and then filled. One bad element throws
        // out of the whole list, so an Agile with a single malformed step is skipped entirely.
        for (const Json& e : *it) from_json(e, out.emplace_back());
    } else {
        out = engine::json_detail::ReadValue<T>(*it);
    }
}

// Durations and delays below zero read as zero (a tween cannot run backwards in time).
float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }

void ReadBase(const Json& j, TweenerData& r) {
    RequireObject(j, "a tweener record");
    Read(j, "id", r.id);
    Read(j, "curve", r.curve);
    Read(j, "type", r.type);
    Read(j, "duration", r.duration);
    Read(j, "dely", r.dely);
    Read(j, "sound", r.sound);
    Read(j, "effect", r.effect);
    // Clamping comes after the reads so that it covers the values from the text: a duration of
    // -0.5 becomes 0, which in turn makes IsEmpty true.
    r.duration = NonNegative(r.duration);
    r.dely = NonNegative(r.dely);
}

// Kinds whose relative form (value 0) counts as empty when from and to are both zero.
bool EmptyVectorRecord(float duration, int kind, const engine::Vector3& from, const engine::Vector3& to) {
    // For the other kinds a zero from and to still count as content, since zero may be a real
    // target there. With kind 0, a duration of 0.3 and a move to (0, 5, 0) the record is not
    // empty; with both vectors zero it is. The exact test on duration works because ReadBase has
    // clamped negative values to 0.
    return duration == 0.0f || (kind == 0 && AgileNearlyEqual(from, engine::Vector3::zero()) &&
                                AgileNearlyEqual(to, engine::Vector3::zero()));
}

}  // namespace

bool AgileNearlyEqual(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // Squared lengths are compared, so the limit is a distance of about 0.00001: a gap of 0.000005
    // on one axis gives 2.5e-11 and counts as equal, a gap of 0.0001 gives 1e-8 and does not.
    return dx * dx + dy * dy + dz * dz < kAgileEqualEpsilon;
}

bool AgileNearlyEqual(const engine::Color& a, const engine::Color& b) {
    // Alpha weighs as much as the other components, so two colours that differ only in
    // transparency are not equal.
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < kAgileEqualEpsilon;
}

// The casts in these three methods rely on value 0 being the relative kind in MoveType, ScaleType
// and RotateType; renumbering those enums would change which records count as empty.
bool TweenerData_Pos::IsEmpty() const { return EmptyVectorRecord(duration, static_cast<int>(posType), from, to); }
bool TweenerData_Scale::IsEmpty() const { return EmptyVectorRecord(duration, static_cast<int>(scaleType), from, to); }
bool TweenerData_Rotation::IsEmpty() const {
    return EmptyVectorRecord(duration, static_cast<int>(rotateType), from, to);
}
// Both ends at 0 are also the defaults, so a record whose text names neither end is empty. A fade
// from 1 to 1 is not.
bool TweenerData_Alpha::IsEmpty() const { return duration == 0.0f || (from == 0.0f && to == 0.0f); }
bool TweenerData_Color::IsEmpty() const {
    return duration == 0.0f ||
           (AgileNearlyEqual(from, engine::Color::white()) && AgileNearlyEqual(to, engine::Color::white()));
}

void AnimationData::FillData() {
    // Without a runtime database this does nothing and the links stay as they are. Steps read by
    // the database itself are already linked by the end of its load.
    if (AgileDB* db = AgileDB::Instance()) db->FillTweenerData(*this);
}

namespace {

// Visits the used, linked records of a step.
template <class F>
void ForUsedRecords(const AnimationData& s, F&& f) {
    // A channel needs both its flag and a linked record to be visited, so a step that was never
    // linked yields zero for the three time queries below.
    if (s.usePos && s.posData) f(*s.posData);
    if (s.useScale && s.scaleData) f(*s.scaleData);
    if (s.useAlpha && s.alphaData) f(*s.alphaData);
    if (s.useRotation && s.rotateData) f(*s.rotateData);
    if (s.useColor && s.colorData) f(*s.colorData);
}

}  // namespace

// This maximum and that of GetMaxDelyTime may come from different channels, so their sum is not
// GetMaxTime. With position at delay 0 and duration 1, and alpha at delay 0.5 and duration 0.2,
// they give 1 and 0.5, while GetMaxTime gives 1.
float AnimationData::GetMaxPlayTime() const {
    float best = 0.0f;
    ForUsedRecords(*this, [&](const TweenerData& r) { best = std::max(best, r.duration); });
    return best;
}

float AnimationData::GetMaxDelyTime() const {
    float best = 0.0f;
    ForUsedRecords(*this, [&](const TweenerData& r) { best = std::max(best, r.dely); });
    return best;
}

float AnimationData::GetMaxTime(bool skiploop) const {
    float best = 0.0f;
    ForUsedRecords(*this, [&](const TweenerData& r) {
        // Only Loop is cut down to its delay; PingPong counts one full duration. A loop with delay
        // 0.5 and duration 2 gives 0.5 with skiploop and 2.5 without.
        const float t = (skiploop && r.type == Style::Loop) ? r.dely : r.dely + r.duration;
        best = std::max(best, t);
    });
    return best;
}

bool AnimationData::Valid() const {
    if (!usePos && !useScale && !useAlpha && !useRotation && !useColor) return false;
    if (!posData || !posData->IsEmpty()) return true;
    if (scaleData && !scaleData->IsEmpty()) return true;
    if (alphaData && !alphaData->IsEmpty()) return true;
    if (rotateData && !rotateData->IsEmpty()) return true;
    return colorData && !colorData->IsEmpty();
}

// The pointer refers into datas and is valid only as long as that vector is left alone.
const AgileData* Agile::GetData(const std::string& stepName) const {
    for (const AgileData& d : datas)
        if (d.name == stepName) return &d;
    return nullptr;
}

void from_json(const Json& j, engine::AnimationCurve& curve) {
    RequireObject(j, "a curve");
    const auto it = j.find("keys");
    if (it == j.end()) return;
    if (!it->is_array()) throw std::invalid_argument("\"keys\" of a curve must be an array");
    // Keys are gathered in a local list, so a malformed key throws before the curve is touched.
    std::vector<engine::Keyframe> keys;
    for (const Json& k : *it) {
        RequireObject(k, "a curve key");
        engine::Keyframe key;
        Read(k, "time", key.time);
        Read(k, "value", key.value);
        Read(k, "inTangent", key.inTangent);
        Read(k, "outTangent", key.outTangent);
        keys.push_back(key);
    }
    // A curve without keys would hold every tween at its start; it eases linearly instead.
    curve = keys.empty() ? engine::AnimationCurve::Linear() : engine::AnimationCurve(std::move(keys));
}

// Writes the same four members per key that from_json reads. A curve without keys is written as an
// empty array and therefore reads back as the linear curve.
void to_json(Json& j, const engine::AnimationCurve& curve) {
    j = Json::object();
    Json keys = Json::array();
    for (const engine::Keyframe& k : curve.keys())
        keys.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
    j["keys"] = std::move(keys);
}

void from_json(const Json& j, TweenerEffectData& r) {
    RequireObject(j, "an effect record");
    Read(j, "effect", r.effect);
    Read(j, "delay", r.delay);
    Read(j, "sort", r.sort);
    Read(j, "asChild", r.asChild);
    Read(j, "scale", r.scale);
    Read(j, "offset", r.offset);
    r.delay = NonNegative(r.delay);
}

void from_json(const Json& j, TweenerData_Pos& r) {
    ReadBase(j, r);
    Read(j, "useCurve", r.useCurve);
    Read(j, "mode", r.mode);
    Read(j, "curve1", r.curve1);
    Read(j, "posType", r.posType);
    Read(j, "from", r.from);
    Read(j, "to", r.to);
    Read(j, "curveMoves", r.curveMoves);
}

void from_json(const Json& j, TweenerData_Scale& r) {
    ReadBase(j, r);
    Read(j, "curve1", r.curve1);
    Read(j, "scaleType", r.scaleType);
    Read(j, "from", r.from);
    Read(j, "to", r.to);
}

void from_json(const Json& j, TweenerData_Rotation& r) {
    ReadBase(j, r);
    Read(j, "rotateType", r.rotateType);
    Read(j, "from", r.from);
    Read(j, "to", r.to);
}

void from_json(const Json& j, TweenerData_Alpha& r) {
    ReadBase(j, r);
    Read(j, "from", r.from);
    Read(j, "to", r.to);
}

void from_json(const Json& j, TweenerData_Color& r) {
    ReadBase(j, r);
    // The defaults are white, so components left out stay at 1: {"r": 0} reads as (0, 1, 1, 1).
    Read(j, "from", r.from);
    Read(j, "to", r.to);
    Read(j, "hdr", r.hdr);
}

// Only the name ties a step to its records; the links themselves are set later by FillTweenerData.
// The use flags default to false, so a channel missing from the text does not play even when a
// record of that name exists.
void from_json(const Json& j, AgileData& r) {
    RequireObject(j, "a step");
    Read(j, "name", r.name);
    Read(j, "endTriggerObj", r.endTriggerObj);
    Read(j, "endTrigger", r.endTrigger);
    Read(j, "endTriggerCount", r.endTriggerCount);
    Read(j, "startTriggerObj", r.startTriggerObj);
    Read(j, "startTrigger", r.startTrigger);
    Read(j, "startTriggerCount", r.startTriggerCount);
    Read(j, "usePos", r.usePos);
    Read(j, "useScale", r.useScale);
    Read(j, "useAlpha", r.useAlpha);
    Read(j, "useRotation", r.useRotation);
    Read(j, "useColor", r.useColor);
    Read(j, "clipName", r.clipName);
}

void from_json(const Json& j, Agile& r) {
    RequireObject(j, "an Agile");
    // Name is the key AgileDB looks up; Id and animId take no part in that lookup.
    Read(j, "Name", r.Name);
    Read(j, "Id", r.Id);
    Read(j, "animId", r.animId);
    Read(j, "type", r.type);
    Read(j, "datas", r.datas);
}

void from_json(const Json& j, UIWindowSchema::SubSchema& r) {
    RequireObject(j, "a schema entry");
    Read(j, "objectId", r.objectId);
    Read(j, "agile", r.agile);
}

// The table loader checks no Agile name given here, so a schema can name an Agile that does not
// exist.
void from_json(const Json& j, UIWindowSchema& r) {
    RequireObject(j, "a window schema");
    Read(j, "objectId", r.objectId);
    Read(j, "window", r.window);
    Read(j, "Show", r.Show);
    Read(j, "Hide", r.Hide);
    Read(j, "Idle", r.Idle);
    Read(j, "ShowSubs", r.ShowSubs);
    Read(j, "HideSubs", r.HideSubs);
    Read(j, "IdleSubs", r.IdleSubs);
}
