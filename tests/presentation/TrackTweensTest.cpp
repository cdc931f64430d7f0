// Track tweens: each position, scale and rotation kind with the values it ends on, and the
// rules around them (time scale, ping-pong, the screen edge, facing a point).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PresentationTestSupport.h"

namespace presentation_test {
namespace {

using engine::Vector3;

// Wraps an angle into the range from 0 up to 360, so that equal directions compare equal. The
// remainder of fmod keeps the sign of its input, hence the added turn: -60 gives 300, and 350
// stays 350.
float Angle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// One row of the table-driven test below. An empty setUp is allowed, since PlayOne tests it before
// the call, but check is called without a test, so every row must supply one.
struct KindCase {
    const char* what;
    const char* table;   // "TweenerPos", "TweenerScale" or "TweenerRotate"
    const char* record;  // the record's fields after "id" and "duration"
    std::function<void(UIAgileObject&)> setUp;
    std::function<void(const engine::Transform&)> check;
};

// Each PlayOne call replaces the whole animation database, so only the newest "K" can be played. A
// test that replays "K" on an earlier object has to do so before its next PlayOne.
class TrackTweensTest : public SceneFixture {
protected:
    // Installs one step "k" of one record in `table` and plays it on a new object.
    UIAgileObject* PlayOne(const char* table, const std::string& record, float duration = 0.2f,
                           const std::function<void(UIAgileObject&)>& setUp = {}) {
        Tables t;
        // Turning the pointer into a std::string makes == compare the text and not the addresses.
        // A table name other than the first two selects the rotation channel.
        const std::string use = std::string(table) == "TweenerPos" ? "usePos" : std::string(table) == "TweenerScale" ? "useScale" : "useRotation";
        // The record text is pasted in after a comma, so it must hold at least one field and have
        // no comma at its end. The duration is written with six decimals: 0.2 becomes 0.200000.
        t.texts[table] = R"({"values": [{"id": "k", "duration": )" + std::to_string(duration) + ", " + record + "}]}";
        t.texts["Agile"] = R"({"values": [{"Name": "K", "datas": [{"name": "k", ")" + use + R"(": true}]}]})";
        t.Install();
        UIAgileObject* a = MakeAgile("Obj");
        // Targets, time scale and starting transform have to be in place before Play: a move to
        // targets that finds none makes no tween, and relative kinds count from where the object
        // stands.
        if (setUp) setUp(*a);
        a->Play("K");
        return a;
    }
};

TEST_F(TrackTweensTest, EveryKindEndsWhereItShould) {
    const auto at = [](float x, float y, float z) {
        // The inner lambda copies the expected values, because it is stored in a row and runs long
        // after the parameters of this call are gone.
        return [=](const engine::Transform& t) {
            EXPECT_NEAR(t.localPosition.x, x, 1e-3f);
            EXPECT_NEAR(t.localPosition.y, y, 1e-3f);
            EXPECT_NEAR(t.localPosition.z, z, 1e-3f);
        };
    };
    const auto scaled = [](float x, float y, float z) {
        return [=](const engine::Transform& t) {
            EXPECT_NEAR(t.localScale.x, x, 1e-3f);
            EXPECT_NEAR(t.localScale.y, y, 1e-3f);
            EXPECT_NEAR(t.localScale.z, z, 1e-3f);
        };
    };
    const auto turned = [](float z) {
        // Both sides are wrapped before the comparison, so a row may expect -60 while the
        // transform reports 300.
        return [=](const engine::Transform& t) { EXPECT_NEAR(Angle(t.localEulerAngles().z), Angle(z), 1e-2f); };
    };
    const auto place = [](float x, float y) { return [=](UIAgileObject& a) { a.transform()->localPosition = {x, y, 0}; }; };
    // Relative rows end at start plus "to": 0.1 + 0.25 = 0.35, while "from" shifts only the
    // beginning. Shakes, punches and the circle end where they began. The axis-wise kinds leave z
    // alone: a "to" of z 7 still ends at 0, and a scale of 2 times (2, 3, 5) ends at (4, 6, 2).
    // Facing adds an extra angle to the direction: a point above is 0, plus 20 gives 20; a point
    // to the right is -90, plus 30 gives -60.
    const KindCase cases[] = {
        {"relative", "TweenerPos", R"("posType": 0, "from": {"y": 0.5}, "to": {"x": 0.25})", place(0.1f, 0.1f), at(0.35f, 0.1f, 0)},
        {"relative ping-pong plays one pass", "TweenerPos", R"("type": 2, "posType": 0, "to": {"x": 0.25})", {}, at(0.25f, 0, 0)},
        {"relative on a curve", "TweenerPos", R"("posType": 0, "useCurve": true, "to": {"x": 0.5}, "curveMoves": {"y": 0.5})", {}, at(0.5f, 0, 0)},
        {"to one target", "TweenerPos", R"("posType": 1)", [](UIAgileObject& a) { a.MoveFromTo({0.1f, 0, 0}, {0.5f, -0.5f, 0}); }, at(0.5f, -0.5f, 0)},
        {"through three targets", "TweenerPos", R"("posType": 1)",
         [](UIAgileObject& a) { a.MoveFromTo({0, 0, 0}, {0.2f, 0, 0})->ThenMoveTo({0.2f, 0.2f, 0})->ThenMoveTo({-0.3f, 0.4f, 0}); },
         at(-0.3f, 0.4f, 0)},
        {"shake", "TweenerPos", R"("posType": 2, "from": {"x": 20, "y": 90}, "to": {"x": 0.1, "y": 0.1})", place(0.2f, 0), at(0.2f, 0, 0)},
        {"punch", "TweenerPos", R"("posType": 3, "from": {"x": 5, "y": 1}, "to": {"x": 0.1})", place(0.2f, 0), at(0.2f, 0, 0)},
        {"axis-wise", "TweenerPos", R"("posType": 4, "to": {"x": 0.3, "y": -0.2, "z": 7})", {}, at(0.3f, -0.2f, 0)},
        {"axis-wise to a target", "TweenerPos", R"("posType": 5)", [](UIAgileObject& a) { a.MoveFromTo({0, 0, 0}, {0.4f, 0.6f, 0}); }, at(0.4f, 0.6f, 0)},
        {"circle", "TweenerPos", R"("posType": 6, "from": {"x": 0.2, "y": 0, "z": 1}, "to": {"x": 1})", place(0.1f, 0.1f), at(0.1f, 0.1f, 0)},
        {"scale relative", "TweenerScale", R"("scaleType": 0, "from": {"x": 0, "y": 0, "z": 0}, "to": {"x": 1, "y": 1, "z": 1})",
         [](UIAgileObject& a) { a.transform()->localScale = {2, 2, 2}; }, scaled(2, 2, 2)},
        {"scale to target", "TweenerScale", R"("scaleType": 1)", [](UIAgileObject& a) { a.ScaleFromTo({0, 0, 0}, {3, 3, 3}); }, scaled(3, 3, 3)},
        {"scale shake", "TweenerScale", R"("scaleType": 2, "from": {"x": 10}, "to": {"x": 0.5, "y": 0.5})", {}, scaled(1, 1, 1)},
        {"scale punch", "TweenerScale", R"("scaleType": 3, "from": {"x": 4, "y": 1}, "to": {"x": 0.5})", {}, scaled(1, 1, 1)},
        {"scale absolute", "TweenerScale", R"("scaleType": 5, "from": {"x": 0, "y": 0, "z": 0}, "to": {"x": 4, "y": 4, "z": 4})", {}, scaled(4, 4, 4)},
        {"scale axis-wise", "TweenerScale", R"("scaleType": 6, "to": {"x": 2, "y": 3, "z": 5})",
         [](UIAgileObject& a) { a.transform()->localScale = {2, 2, 2}; }, scaled(4, 6, 2)},
        {"scale axis-wise to a target", "TweenerScale", R"("scaleType": 7)", [](UIAgileObject& a) { a.MoveFromTo({0, 0, 0}, {5, 6, 0}); }, scaled(5, 6, 1)},
        {"rotate relative", "TweenerRotate", R"("rotateType": 0, "to": {"z": 90})", {}, turned(90)},
        {"rotate absolute", "TweenerRotate", R"("rotateType": 4, "from": {"z": 10}, "to": {"z": 45})", {}, turned(45)},
        {"rotate to target", "TweenerRotate", R"("rotateType": 1)", [](UIAgileObject& a) { a.RotateFromTo({0, 0, 0}, {0, 0, 30}); }, turned(30)},
        {"rotate to target the short way", "TweenerRotate", R"("rotateType": 5)", [](UIAgileObject& a) { a.RotateFromTo({0, 0, 10}, {0, 0, 350}); }, turned(350)},
        {"rotate shake", "TweenerRotate", R"("rotateType": 2, "from": {"x": 10}, "to": {"z": 30})", {}, turned(0)},
        {"rotate punch", "TweenerRotate", R"("rotateType": 3, "from": {"x": 3, "y": 1}, "to": {"z": 30})", {}, turned(0)},
        {"face a point above", "TweenerRotate", R"("rotateType": 6)", [](UIAgileObject& a) { a.RotateToPos({0, 0.8f, 0}, {0, 0, 20}); }, turned(20)},
        {"face a point to the right", "TweenerRotate", R"("rotateType": 6, "from": {"z": 30})", [](UIAgileObject& a) { a.RotateToPos({0.8f, 0, 0}, {}); }, turned(-60)},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        UIAgileObject* a = PlayOne(c.table, c.record, 0.2f, c.setUp);
        // Playing right after Play shows that the row produced a tween that ends; a kind that
        // makes none would read Looping here.
        EXPECT_EQ(a->State, UIAgileObject::AnimState::Playing);
        // 0.4 seconds are 24 frames, twice the 12 that the tween needs, so frame rounding cannot
        // decide the result.
        Run(0.4f);
        EXPECT_EQ(a->State, UIAgileObject::AnimState::Played);
        c.check(*a->transform());
        // Every row names its object "Obj", so the finished one leaves the scene before the next
        // is made.
        engine::Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(TrackTweensTest, TargetsAndOverridesAreUsedUp) {
    // The sink must be in place before the first play, or the messages counted below would be
    // missed.
    CapturedLog log;
    // The path to targets empties them: the next play has none and logs.
    UIAgileObject* a = PlayOne("TweenerPos", R"("posType": 1)", 0.1f, [](UIAgileObject& o) { o.MoveFromTo({0, 0, 0}, {0.2f, 0, 0}); });
    Run(0.2f);
    // Replayed while this test's first tables are still installed; the next PlayOne gives "K"
    // another meaning.
    a->Play("K");
    EXPECT_EQ(log.Count("K:k 没有设置 to 目标!"), 1);
    // With no tween to wait for, the play is over at once and the state reads Looping, although
    // nothing moves.
    EXPECT_EQ(a->State, UIAgileObject::AnimState::Looping);
    // A target scale is consumed: the second play scales to one.
    UIAgileObject* b = PlayOne("TweenerScale", R"("scaleType": 1)", 0.1f, [](UIAgileObject& o) { o.ScaleFromTo({1, 1, 1}, {3, 3, 3}); });
    Run(0.2f);
    EXPECT_NEAR(b->transform()->localScale.x, 3.0f, 1e-4f);
    b->Play("K");
    Run(0.2f);
    // The scale has to travel from 3 back to 1 here, which shows that the earlier target was not
    // kept.
    EXPECT_NEAR(b->transform()->localScale.x, 1.0f, 1e-4f);
    // The edge kind makes no tween.
    UIAgileObject* c = PlayOne("TweenerScale", R"("scaleType": 4, "to": {"x": 2})");
    EXPECT_EQ(c->State, UIAgileObject::AnimState::Looping);
    // A kind outside its enumeration plays nothing, logged.
    UIAgileObject* d = PlayOne("TweenerPos", R"("posType": 42, "to": {"x": 2})");
    EXPECT_EQ(d->State, UIAgileObject::AnimState::Looping);
    EXPECT_EQ(log.Count("unknown position kind 42"), 1);
}

TEST_F(TrackTweensTest, TimeScaleStretchesEverythingButTheCircle) {
    UIAgileObject* a = PlayOne("TweenerPos", R"("posType": 0, "to": {"x": 1})", 0.2f, [](UIAgileObject& o) { o.SetTimeScale(2); });
    // A time scale of 2 stretches 0.2 seconds to 0.4, so these 12 frames are half the way and x is
    // near 0.5. One frame moves x by about 0.04, which the tolerance of 0.05 covers.
    Run(0.2f);
    EXPECT_EQ(a->State, UIAgileObject::AnimState::Playing);
    EXPECT_NEAR(a->transform()->localPosition.x, 0.5f, 0.05f);
    // 15 more frames make 27 in all, past the 24 of the stretched move.
    Run(0.25f);
    EXPECT_EQ(a->State, UIAgileObject::AnimState::Played);
    UIAgileObject* c = PlayOne("TweenerPos", R"("posType": 6, "from": {"x": 0.2, "z": 1}, "to": {"x": 1})", 0.2f,
                               [](UIAgileObject& o) { o.SetTimeScale(2); });
    // 15 frames lie between the circle's plain length of 12 and a stretched one of 24, so Played
    // can only mean that the time scale was left out.
    Run(0.25f);
    EXPECT_EQ(c->State, UIAgileObject::AnimState::Played);
}

TEST_F(TrackTweensTest, RelativeStartsFromTheOffsetAndReturns) {
    UIAgileObject* a = PlayOne("TweenerPos", R"("posType": 0, "from": {"y": 0.5})", 0.2f, [](UIAgileObject& o) {
        o.transform()->localPosition = {0.1f, 0.2f, 0};
    });
    // Read before any frame has run: Play itself puts the object at 0.2 + 0.5 = 0.7. With no "to"
    // in the record, the move then ends at the starting 0.2.
    EXPECT_NEAR(a->transform()->localPosition.y, 0.7f, 1e-4f);
    Run(0.4f);
    EXPECT_NEAR(a->transform()->localPosition.y, 0.2f, 1e-4f);
}

TEST_F(TrackTweensTest, AutoScreenMirrorsOffsetsAtTheEdge) {
    // 200 pixels show two units: x 0.97 lies 3 pixels from the right edge.
    UIAgileObject* probe = MakeAgile("Probe");
    // The arguments are a start and an offset. One unit is 100 pixels and the centre is pixel 100,
    // so 0.97 falls on pixel 197 of 200. The offset is turned round: 0.9 - 0.07 = 0.83.
    const Vector3 mirrored = probe->GetToLocalPos({0.9f, 0, 0}, {0.07f, 0, 0});
    EXPECT_NEAR(mirrored.x, 0.83f, 1e-4f);
    // The end at 0.57 is pixel 157, far from the edge, so the offset is simply added on all three
    // axes.
    const Vector3 plain = probe->GetToLocalPos({0.5f, 0, 0}, {0.07f, 0.1f, 2});
    EXPECT_NEAR(plain.x, 0.57f, 1e-4f);
    EXPECT_NEAR(plain.y, 0.1f, 1e-4f);
    EXPECT_NEAR(plain.z, 2.0f, 1e-4f);
    // At the top edge the y offset turns round, and x stays when it is clear.
    const Vector3 top = probe->GetToLocalPos({0.2f, 0.9f, 0}, {0.1f, 0.08f, 0});
    // Each axis is judged by itself: y would reach 0.98, pixel 198, and becomes 0.9 - 0.08 = 0.82,
    // while x keeps its 0.2 + 0.1 = 0.3.
    EXPECT_NEAR(top.y, 0.82f, 1e-4f);
    EXPECT_NEAR(top.x, 0.3f, 1e-4f);
    // The manager's width matches that of the headless screen from the fixture, on which the pixel
    // sums above rest.
    EXPECT_EQ(AgileManager::screenWidth, 200);
    // A move that would end at the edge goes the other way.
    UIAgileObject* a = PlayOne("TweenerPos", R"("posType": 0, "mode": 1, "to": {"x": 0.07})", 0.1f,
                               [](UIAgileObject& o) { o.transform()->localPosition = {0.9f, 0, 0}; });
    Run(0.2f);
    // The same numbers as the first direct call, now reached through a played record with mode 1.
    EXPECT_NEAR(a->transform()->localPosition.x, 0.83f, 1e-3f);
}

}  // namespace
}  // namespace presentation_test
