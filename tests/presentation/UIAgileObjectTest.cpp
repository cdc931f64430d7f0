// The animated object: steps one after another, callbacks, repeat play, loops, starting values,
// triggers, stops and the faults it survives.

#include <gtest/gtest.h>

#include <stdexcept>

#include "PresentationTestSupport.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

namespace presentation_test {
namespace {

using engine::Vector3;
using State = UIAgileObject::AnimState;

Tables AgileTables() {
    Tables t;
    t.texts["TweenerPos"] = R"({"values": [
        {"id": "s1", "duration": 0.1, "to": {"x": 1}},
        {"id": "s2", "duration": 0.1, "to": {"y": 1}},
        {"id": "s3", "duration": 0.1, "to": {"z": 1}},
        {"id": "slow", "duration": 1, "to": {"x": 10}},
        {"id": "drop", "duration": 0.2, "from": {"y": 100}},
        {"id": "spin", "type": 1, "duration": 0.2, "to": {"x": 1}},
        {"id": "still", "duration": 0.6}]})";
    t.texts["TweenerAlpha"] = R"({"values": [{"id": "fade", "duration": 0.1, "from": 1, "to": 0}]})";
    t.texts["Agile"] = R"({"values": [
        {"Name": "three", "datas": [{"name": "s1", "usePos": true}, {"name": "s2", "usePos": true}, {"name": "s3", "usePos": true}]},
        {"Name": "twin", "datas": [{"name": "s1", "usePos": true}, {"name": "s1", "usePos": true}]},
        {"Name": "one", "datas": [{"name": "s1", "usePos": true}]},
        {"Name": "slow", "Id": "A-slow", "datas": [{"name": "slow", "usePos": true}]},
        {"Name": "drop", "datas": [{"name": "drop", "usePos": true}]},
        {"Name": "loop", "datas": [{"name": "spin", "usePos": true}]},
        {"Name": "fade", "datas": [{"name": "fade", "useAlpha": true}]},
        {"Name": "empty", "datas": []},
        {"Name": "still", "datas": [{"name": "still", "usePos": true}, {"name": "none"}]},
        {"Name": "trigger", "datas": [{"name": "s1", "usePos": true, "startTriggerObj": ["Other", "Hidden", "Nowhere"],
            "startTrigger": ["one", "one", "one"], "startTriggerCount": 3}]},
        {"Name": "short", "datas": [{"name": "s1", "usePos": true, "endTriggerObj": ["Other"], "endTrigger": ["one"],
            "endTriggerCount": 4}]}]})";
    return t;
}

class UIAgileObjectTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        AgileTables().Install();
    }
};

TEST_F(UIAgileObjectTest, StepsPlayInOrderWithTheirCallbacks) {
    UIAgileObject* a = MakeAgile("A");
    std::vector<int> tweenSteps;
    int stepCalls = 0, lastStep = 0, done = 0;
    a->OnTweenComplete([&](int step, int, UITweenType type) {
        tweenSteps.push_back(step);
        EXPECT_EQ(type, UITweenType::Pos);
    });
    a->OnSubItemComplete([&](int step) {
        ++stepCalls;
        lastStep = step;
    });
    a->OnAllComplete([&] { ++done; });
    a->Play("three");
    EXPECT_EQ(a->State, State::Playing);
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 1);
    Run(0.5f);
    EXPECT_EQ(tweenSteps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(stepCalls, 1);
    EXPECT_EQ(lastStep, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(a->State, State::Played);
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0);
    EXPECT_TRUE(a->agileName().empty());
    const Vector3 p = a->transform()->localPosition;
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, 1.0f, 1e-4f);
}

TEST_F(UIAgileObjectTest, RepeatedStepNamesAndRepeatPlay) {
    UIAgileObject* a = MakeAgile("A");
    std::vector<int> steps;
    a->OnTweenComplete([&](int step, int, UITweenType) { steps.push_back(step); });
    a->Play("twin");
    Run(0.4f);
    EXPECT_EQ(steps, (std::vector<int>{1}));  // the second "s1" was dropped while the first played

    UIAgileObject* b = MakeAgile("B");
    int done = 0;
    b->OnAllComplete([&] { ++done; });
    b->Play("slow");
    b->Play("one");  // ignored while playing
    EXPECT_EQ(b->agileName(), "slow");
    b->EnableRepeat()->Play("one");
    EXPECT_EQ(done, 1);  // the running play completed at once
    EXPECT_NEAR(b->transform()->localPosition.x, 10.0f, 1e-4f);
    EXPECT_EQ(b->agileName(), "one");
    Run(0.3f);
    EXPECT_NEAR(b->transform()->localPosition.x, 11.0f, 1e-4f);
}

TEST_F(UIAgileObjectTest, LoopsAndUnplayableChannelsEndThePlayAtOnce) {
    UIAgileObject* a = MakeAgile("A");
    int done = 0;
    a->OnAllComplete([&] { ++done; });
    a->Play("loop");
    EXPECT_EQ(a->State, State::Looping);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0);
    Run(0.1f);
    EXPECT_GT(a->transform()->localPosition.x, 0.1f);  // the loop keeps running

    // An alpha step on an object with nothing to fade.
    UIAgileObject* b = MakeAgile("B");
    int bDone = 0;
    b->OnAllComplete([&] { ++bDone; });
    b->Play("fade");
    EXPECT_EQ(b->State, State::Looping);
    EXPECT_EQ(bDone, 1);
}

TEST_F(UIAgileObjectTest, MissingAgilesLogAndCompleteAtOnce) {
    CapturedLog log;
    UIAgileObject* a = MakeAgile("A");
    int done = 0;
    a->OnAllComplete([&] { ++done; });
    a->Play("nothing");
    EXPECT_EQ(log.Count("提示: 物件<color=green> A </color>的nothing is null!"), 1);
    EXPECT_EQ(done, 1);
    a->OnAllComplete([&] { ++done; });
    a->Play("empty");
    EXPECT_EQ(log.Count("的empty has no datas!"), 1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0);
    a->Play("   ");  // a blank name does nothing at all
    EXPECT_EQ(log.lines.size(), 2u);
    // Steps that each have nothing to play (a move from zero to zero, a step without channels)
    // leave the play over at once: it never counts as playing for ever.
    a->OnAllComplete([&] { ++done; });
    a->Play("still");
    EXPECT_EQ(done, 3);
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0);
}

TEST_F(UIAgileObjectTest, FadeWritesCanvasGroupAndRenderers) {
    UIAgileObject* a = MakeAgile("A");
    auto* group = a->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* sr = a->gameObject()->AddComponent<engine::SpriteRenderer>();
    a->Play("fade");
    EXPECT_EQ(group->alpha, 1.0f);
    Run(0.05f);
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_GT(group->alpha, 0.0f);
    Run(0.2f);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(sr->color.a, 0.0f);
}

TEST_F(UIAgileObjectTest, StartingValuesComeBack) {
    // ResetOriginal: back to the start when the play ends.
    UIAgileObject* a = MakeAgile("A");
    a->transform()->localPosition = {2, 0, 0};
    a->ResetOriginal()->Play("one");
    Run(0.3f);
    EXPECT_NEAR(a->transform()->localPosition.x, 2.0f, 1e-4f);
    // fixOriginal: the start is taken once; every step first returns there, and ResetOriginal is
    // cleared by the play.
    UIAgileObject* b = MakeAgile("B");
    b->fixOriginal = true;
    b->Play("one");
    Run(0.3f);
    EXPECT_NEAR(b->transform()->localPosition.x, 1.0f, 1e-4f);
    b->ResetOriginal()->Play("one");
    Run(0.3f);
    EXPECT_NEAR(b->transform()->localPosition.x, 1.0f, 1e-4f);  // not 2: the step began at the start
}

TEST_F(UIAgileObjectTest, DisablingMidPlayCompletesAndStopIsIdempotent) {
    UIAgileObject* a = MakeAgile("A");
    int done = 0;
    a->OnAllComplete([&] { ++done; });
    a->Play("slow");
    Run(0.1f);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(a->State, State::Stoped);
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0);
    a->Stop();
    EXPECT_EQ(a->State, State::Stoped);
    EXPECT_EQ(done, 1);
}

TEST_F(UIAgileObjectTest, ThrowingCallbacksAreLoggedAndRunOnce) {
    CapturedLog log;
    UIAgileObject* a = MakeAgile("A");
    int stepCalls = 0, done = 0;
    a->OnSubItemComplete([&](int) {
        ++stepCalls;
        throw std::runtime_error("step boom");
    });
    a->OnTweenComplete([&](int, int, UITweenType) { throw std::runtime_error("tween boom"); });
    a->OnAllComplete([&] {
        ++done;
        throw std::runtime_error("done boom");
    });
    a->Play("three");
    Run(0.5f);
    EXPECT_EQ(stepCalls, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(a->State, State::Played);  // the counting went on through every step
    EXPECT_NEAR(a->transform()->localPosition.z, 1.0f, 1e-4f);
    EXPECT_EQ(log.Count("step boom"), 1);
    EXPECT_EQ(log.Count("done boom"), 1);
    EXPECT_EQ(log.Count("tween boom"), 3);
    EXPECT_EQ(log.Count("<WrenfoldApp><UIAgileObject>"), 5);
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0);
}

TEST_F(UIAgileObjectTest, StepsHandedInFromACallbackAreDropped) {
    CapturedLog log;
    UIAgileObject* a = MakeAgile("A");
    int done = 0;
    // The step callback starts a new play: its first step starts, the rest would grow the queue.
    a->OnSubItemComplete([&](int) { a->Play("three"); });
    a->OnAllComplete([&] { ++done; });
    a->Play("one");
    Run(0.5f);
    EXPECT_EQ(log.Count("AgileObject Error! "), 1);
    EXPECT_EQ(log.Count("不能在回调中改变动画播放序列!"), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0);
}

TEST_F(UIAgileObjectTest, StaticTriggersFindObjectsAndSkipInactiveOnes) {
    CapturedLog log;
    UIAgileObject* other = MakeAgile("Other");
    engine::GameObject* hidden = engine::GameObject::Create("Hidden");
    hidden->SetActive(false);
    UIAgileObject* a = MakeAgile("A");
    a->Play("trigger");
    EXPECT_EQ(other->agileName(), "one");
    EXPECT_EQ(hidden->GetComponent<UIAgileObject>(), nullptr);  // found, inactive: nothing happens
    EXPECT_EQ(log.Count("could no found trigger object:<color=red>Nowhere</color>"), 1);
    EXPECT_EQ(log.Count("could no found trigger object:<color=red>Hidden"), 0);
    // A trigger target comes back to its start when its play ends.
    Run(0.3f);
    EXPECT_NEAR(other->transform()->localPosition.x, 0.0f, 1e-4f);

    // Lists shorter than their counts play what exists, logged once per step.
    log.Clear();
    a->Play("short");
    Run(0.3f);
    a->Play("short");
    Run(0.3f);
    EXPECT_EQ(log.Count("fewer end triggers than its count 4"), 1);
}

TEST_F(UIAgileObjectTest, DynamicTriggerGroups) {
    UIAgileObject* a = MakeAgile("A");
    UIAgileObject* b = MakeAgile("B");
    UIAgileObject* c = MakeAgile("C");
    // Before any group was opened, an item goes to a group that never plays.
    a->SetTrigger(UIAgileObject::TriggerItem{"one", b->gameObject(), false});
    EXPECT_THROW(a->SetTrigger("one", b->gameObject()), std::logic_error);
    a->Play("one");
    EXPECT_EQ(b->agileName(), "");
    Run(0.3f);
    // Two start groups: the main item's target takes the second and runs it when it plays, and
    // the trigger callback reaches down the chain.
    std::vector<std::string> triggered;
    a->OnTriggerComplete([&](std::string name) { triggered.push_back(name); });
    a->OpenStartTrigger()->SetTrigger("one", b->gameObject(), true);
    a->OpenStartTrigger()->SetTrigger("drop", c->gameObject());
    a->Play("one");
    EXPECT_EQ(b->agileName(), "one");
    EXPECT_EQ(c->agileName(), "drop");
    Run(0.4f);
    EXPECT_EQ(triggered, (std::vector<std::string>{"one", "drop"}));
    // The groups are used up.
    a->Play("one");
    EXPECT_EQ(b->agileName(), "");
}

TEST_F(UIAgileObjectTest, BadTimeScaleReadsAsOne) {
    CapturedLog log;
    UIAgileObject* a = MakeAgile("A");
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        a->SetTimeScale(bad);
        EXPECT_EQ(a->timeScale(), 1.0f);
    }
    EXPECT_EQ(log.Count("is not above 0; 1 is used"), 4);
    a->SetTimeScale(2.0f);
    EXPECT_EQ(a->timeScale(), 2.0f);
}

}  // namespace
}  // namespace presentation_test
