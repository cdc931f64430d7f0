#pragma once
// The records of the animation tables: five kinds of tweener record (one per animated channel),
// the animation step that links them by name, the Agile (a named list of steps) and the window
// schema. Records are plain values read from JSON text field by field; a member that is absent
// leaves the field at its default.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/Json.h"
#include "engine/tween/AnimationCurve.h"

enum class Style { Once = 0, Loop = 1, PingPong = 2 };
enum class PosMode { Default = 0, AutoScreen = 1 };
enum class MoveType {
    MoveToRelativePos = 0,
    MoveToTarget = 1,
    MoveToShake = 2,
    MoveToPunch = 3,
    MoveToXYZ = 4,
    MoveToXYZTarget = 5,
    MoveToCircle = 6,
};
enum class ScaleType {
    ScaleToRelativeValue = 0,
    ScaleToTarget = 1,
    ScaleToShake = 2,
    ScaleToPunch = 3,
    ScaleToEdge = 4,
    ScaleToAbsoluteValue = 5,
    ScaleToXYZ = 6,
    ScaleToXYZTarget = 7,
};
enum class RotateType {
    RotateToRelativeValue = 0,
    RotateToTarget = 1,
    RotateToShake = 2,
    RotateToPunch = 3,
    RotateToAbsoluteValue = 4,
    RotateToTargetNear = 5,
    RotateToTargetPosition = 6,
};
enum class TweenEffectSorting { None = 0, Front = 1, Back = 2 };
enum class AgileMode1Type { None = 0, Image = 1, Object = 2 };
// Channel ids handed to the tween callbacks of the animated object.
enum class UITweenType { Pos = 0, Scale = 1, Alpha = 2, Rotate = 3, Color = 4 };

// Vectors and colours count as equal below this summed squared difference.
inline constexpr float kAgileEqualEpsilon = 9.99999944e-11f;
bool AgileNearlyEqual(const engine::Vector3& a, const engine::Vector3& b);
bool AgileNearlyEqual(const engine::Color& a, const engine::Color& b);

struct TweenerEffectData {
    std::string effect;
    float delay = 0.0f;
    TweenEffectSorting sort = TweenEffectSorting::None;
    bool asChild = false;
    engine::Vector3 scale = engine::Vector3::one();
    engine::Vector3 offset = engine::Vector3::zero();

    bool HasEffect() const { return effect.find_first_not_of(" \t\r\n") != std::string::npos; }
};

struct TweenerData {
    virtual ~TweenerData() = default;
    bool hanging = false;  // not stored
    std::string id;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear();
    Style type = Style::Once;
    float duration = 0.0f;
    float dely = 0.0f;
    std::string sound;
    TweenerEffectData effect;

    // Whether the record would visibly do nothing.
    virtual bool IsEmpty() const { return true; }
};

struct TweenerData_Pos final : TweenerData {
    bool useCurve = false;
    PosMode mode = PosMode::Default;
    engine::AnimationCurve curve1 = engine::AnimationCurve::Linear();
    MoveType posType = MoveType::MoveToRelativePos;
    engine::Vector3 from = engine::Vector3::zero();
    engine::Vector3 to = engine::Vector3::zero();
    engine::Vector3 curveMoves = engine::Vector3::zero();
    bool IsEmpty() const override;
};

struct TweenerData_Scale final : TweenerData {
    engine::AnimationCurve curve1 = engine::AnimationCurve::Linear();
    ScaleType scaleType = ScaleType::ScaleToRelativeValue;
    engine::Vector3 from = engine::Vector3::zero();
    engine::Vector3 to = engine::Vector3::zero();
    bool IsEmpty() const override;
};

struct TweenerData_Rotation final : TweenerData {
    RotateType rotateType = RotateType::RotateToRelativeValue;
    engine::Vector3 from = engine::Vector3::zero();
    engine::Vector3 to = engine::Vector3::zero();
    bool IsEmpty() const override;
};

struct TweenerData_Alpha final : TweenerData {
    float from = 0.0f;
    float to = 0.0f;
    bool IsEmpty() const override;
};

struct TweenerData_Color final : TweenerData {
    engine::Color from = engine::Color::white();
    engine::Color to = engine::Color::white();
    bool hdr = false;
    bool IsEmpty() const override;
};

// One animation step. The five record references are set by the load (shared with every step of
// the same name) and never read from text.
struct AnimationData {
    std::string name;
    std::vector<std::string> endTriggerObj;
    std::vector<std::string> endTrigger;
    int endTriggerCount = 0;
    std::vector<std::string> startTriggerObj;
    std::vector<std::string> startTrigger;
    int startTriggerCount = 0;
    bool usePos = false;
    bool useScale = false;
    bool useAlpha = false;
    bool useRotation = false;
    bool useColor = false;

    const TweenerData_Pos* posData = nullptr;
    const TweenerData_Scale* scaleData = nullptr;
    const TweenerData_Alpha* alphaData = nullptr;
    const TweenerData_Rotation* rotateData = nullptr;
    const TweenerData_Color* colorData = nullptr;

    // Links this step's records from the loaded database.
    void FillData();
    // The largest duration, delay, or delay plus duration of the used, linked channels (a looping
    // channel counts only its delay when skiploop). No time scale applies.
    float GetMaxPlayTime() const;
    float GetMaxDelyTime() const;
    float GetMaxTime(bool skiploop = true) const;
    // Whether the step has something to play.
    bool Valid() const;
};

struct AgileData final : AnimationData {
    std::string clipName;

    bool CanPlayPos() const { return usePos && posData && !posData->hanging; }
    bool CanPlayScale() const { return useScale && scaleData && !scaleData->hanging; }
    bool CanPlayRotate() const { return useRotation && rotateData && !rotateData->hanging; }
    bool CanPlayAlpha() const { return useAlpha && alphaData && !alphaData->hanging; }
    bool CanPlayColor() const { return useColor && colorData && !colorData->hanging; }
};

struct Agile {
    enum class Mode { Customer = 1, Window = 2, WindowSub = 3 };

    std::string Name;
    std::string Id;
    int animId = 0;
    Mode type = Mode::Customer;
    std::vector<AgileData> datas;

    // The first step of that name, or null.
    const AgileData* GetData(const std::string& stepName) const;
};

struct UIWindowSchema {
    struct SubSchema {
        std::string objectId;
        std::string agile;
    };
    std::string objectId;
    std::string window;
    std::string Show;
    std::string Hide;
    std::string Idle;
    std::vector<SubSchema> ShowSubs;
    std::vector<SubSchema> HideSubs;
    std::vector<SubSchema> IdleSubs;
};

struct AgileComplexData {
    std::string agileName;
    int group = 0;
    std::string img;
    AgileMode1Type atlas = AgileMode1Type::None;
    int depth = 0;
    engine::Vector2 size = engine::Vector2::zero();
};

struct AgileComplex {
    std::string name;
    std::vector<AgileComplexData> datas;
};

// JSON forms. Reading throws on a member of the wrong kind (the table loader then skips the
// record); durations and delays below 0 read as 0.
void from_json(const engine::Json& j, engine::AnimationCurve& curve);
void to_json(engine::Json& j, const engine::AnimationCurve& curve);
void from_json(const engine::Json& j, TweenerEffectData& r);
void from_json(const engine::Json& j, TweenerData_Pos& r);
void from_json(const engine::Json& j, TweenerData_Scale& r);
void from_json(const engine::Json& j, TweenerData_Rotation& r);
void from_json(const engine::Json& j, TweenerData_Alpha& r);
void from_json(const engine::Json& j, TweenerData_Color& r);
void from_json(const engine::Json& j, AgileData& r);
void from_json(const engine::Json& j, Agile& r);
void from_json(const engine::Json& j, UIWindowSchema::SubSchema& r);
void from_json(const engine::Json& j, UIWindowSchema& r);
