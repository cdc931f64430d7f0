// Order of the component hooks through creation, activation, frames and destruction, and the
// frame loop's safety while hooks change the scene.

#include <stdexcept>

#include "CoreTestSupport.h"

using engine::GameObject;
using engine::Object;

namespace coretest {
namespace {

// Each hook a Probe receives adds a line such as "p.Awake" to a shared trace. Mark() puts a "|"
// between phases, and Take() hands the trace over and empties it, so one comparison checks the
// whole order of events, including hooks that should not have run.
class LifecycleTest : public CoreTest {};

// Awake and OnEnable belong to AddComponent and so come before the first bar; Start belongs to the
// first frame and appears once, ahead of that frame's FixedUpdate.
TEST_F(LifecycleTest, FullLifeOfOneComponent) {
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Probe>("p");
    Mark();
    Step();
    Mark();
    Step();
    Mark();
    // Destroy only marks the object: nothing is traced between the two bars around it, and the
    // next step still runs a whole frame before OnDisable and OnDestroy.
    Object::Destroy(go);
    Mark();
    Step();
    Mark();
    // This step adds nothing after the last bar, which shows that a destroyed component has left
    // every pass.
    Step();
    EXPECT_EQ(Take(),
              (Lines{"p.Awake", "p.OnEnable", "|",                                 //
                     "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate", "|",  //
                     "p.FixedUpdate", "p.Update", "p.LateUpdate", "|", "|",        //
                     "p.FixedUpdate", "p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy", "|"}));
}

// One row of the table: the script builds its own objects, and the trace it leaves must equal
// expected exactly. An empty list means that no hook may run.
struct Scenario {
    const char* name;
    std::function<void()> script;
    Lines expected;
};

TEST_F(LifecycleTest, ScenarioTable) {
    const Scenario scenarios[] = {
        {"an inactive object awakes its components only when activated",
         [] {
             // The object is switched off before the component is added, so neither AddComponent
             // nor the first step traces anything and the expected list opens with the bar. Awake
             // and OnEnable then run inside SetActive(true), Start in the next frame.
             GameObject* go = GameObject::Create("go");
             go->SetActive(false);
             go->AddComponent<Probe>("p");
             Step();
             Mark();
             go->SetActive(true);
             Mark();
             Step();
         },
         {"|", "p.Awake", "p.OnEnable", "|", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}},
        {"a disabled component is awoken but not enabled or started until enabled",
         [] {
             // The object must be inactive while the probe is added and disabled; on an active
             // one, Awake and OnEnable would already have run inside AddComponent.
             GameObject* go = GameObject::Create("go");
             go->SetActive(false);
             go->AddComponent<Probe>("p")->SetEnabled(false);
             go->SetActive(true);
             Step();
             Mark();
             go->GetComponent<Probe>()->SetEnabled(true);
             Step();
         },
         {"p.Awake", "|", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}},
        {"a component added during Update starts in the next frame",
         [] {
             GameObject* go = GameObject::Create("go");
             auto* a = go->AddComponent<Probe>("a");
             // The probe counts the update before calling onUpdate, so updates is 1 in the first
             // frame and b is added once only. b wakes in the middle of a.Update but gets no
             // LateUpdate in that frame; its Start comes first in the next one.
             a->onUpdate = [](Probe& self) {
                 if (self.updates == 1) self.gameObject()->AddComponent<Probe>("b");
             };
             Mark();
             Step();
             Mark();
             Step();
         },
         {"a.Awake", "a.OnEnable", "|", "a.Start", "a.FixedUpdate", "a.Update", "b.Awake", "b.OnEnable",
          "a.LateUpdate", "|", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
          "a.LateUpdate", "b.LateUpdate"}},
        {"deactivation disables; reactivation enables again without a second Awake or Start",
         [] {
             // After reactivation the trace resumes with OnEnable and goes straight to
             // FixedUpdate: Awake and Start happen once in a component's life, however often it is
             // switched off and on.
             GameObject* go = GameObject::Create("go");
             go->AddComponent<Probe>("p");
             Step();
             Mark();
             go->SetActive(false);
             Step();
             Mark();
             go->SetActive(true);
             Step();
         },
         {"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate", "|", "p.OnDisable",
          "|", "p.OnEnable", "p.FixedUpdate", "p.Update", "p.LateUpdate"}},
        {"a parent's activity reaches its children; a child switched off stays off",
         [] {
             GameObject* parent = GameObject::Create("parent");
             GameObject* a = GameObject::Create("a", parent->transform());
             GameObject* b = GameObject::Create("b", parent->transform());
             a->AddComponent<Probe>("a");
             b->AddComponent<Probe>("b");
             // b gets its OnDisable here, before the first bar. Its own flag then keeps it out of
             // both changes of the parent, so only a is disabled and enabled again.
             b->SetActive(false);
             Mark();
             parent->SetActive(false);
             Mark();
             parent->SetActive(true);
         },
         {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "b.OnDisable", "|", "a.OnDisable", "|",
          "a.OnEnable"}},
        {"destroying a tree sends every OnDisable first, then every OnDestroy, parents first",
         [] {
             // Destruction walks the tree twice, so both components are disabled before either
             // gets OnDestroy, and a parent's OnDestroy runs before its child's.
             GameObject* parent = GameObject::Create("parent");
             GameObject* child = GameObject::Create("child", parent->transform());
             parent->AddComponent<Probe>("P");
             child->AddComponent<Probe>("C");
             Mark();
             Object::DestroyImmediate(parent);
         },
         {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "|", "P.OnDisable", "C.OnDisable", "P.OnDestroy",
          "C.OnDestroy"}},
        {"a component that never woke gets no hooks when destroyed",
         [] {
             // OnDestroy is paired with Awake: the probe was added to an inactive object and never
             // woke, so the trace stays empty even though the object is destroyed.
             GameObject* go = GameObject::Create("go");
             go->SetActive(false);
             go->AddComponent<Probe>("p");
             Object::Destroy(go);
             Step();
         },
         {}},
        {"a disabled component is destroyed without OnDisable but with OnDestroy",
         [] {
             // Here the object is active, so the probe wakes and is enabled inside AddComponent,
             // and SetEnabled(false) sends OnDisable at once. Destruction must not send it a
             // second time.
             GameObject* go = GameObject::Create("go");
             go->AddComponent<Probe>("p")->SetEnabled(false);
             Mark();
             Object::DestroyImmediate(go->GetComponent<Probe>());
         },
         {"p.Awake", "p.OnEnable", "p.OnDisable", "|", "p.OnDestroy"}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // Each row starts from an empty scene. The fixed step is set again after the reset because
        // the expected lists count on exactly one FixedUpdate per frame.
        engine::Engine::Reset();
        engine::Time::SetFixedDeltaTime(0.25f);
        // Drops anything the reset of the previous row's objects put into the trace.
        Take();
        s.script();
        EXPECT_EQ(Take(), s.expected);
    }
}

TEST_F(LifecycleTest, AddComponentOnAnActiveObjectAwakesBeforeReturning) {
    GameObject* go = GameObject::Create("go");
    Probe* p = go->AddComponent<Probe>("p");
    EXPECT_EQ(Take(), (Lines{"p.Awake", "p.OnEnable"}));
    EXPECT_TRUE(p->isActiveAndEnabled());
    EXPECT_EQ(p->gameObject(), go);
    EXPECT_EQ(p->transform(), go->transform());
    // A component's name is that of its object, not the label "p" given to the probe.
    EXPECT_EQ(p->name(), "go");
}

TEST_F(LifecycleTest, AComponentThatDestroysItselfInAwakeIsReturnedAsNull) {
    GameObject* go = GameObject::Create("go");
    struct SelfDestroying : engine::Component {
        // The component is gone before AddComponent can return it, so AddComponent has to notice
        // this and give null instead of a dangling pointer.
        void Awake() override { Object::DestroyImmediate(this); }
    };
    EXPECT_EQ(go->AddComponent<SelfDestroying>(), nullptr);
    EXPECT_EQ(go->GetComponent<SelfDestroying>(), nullptr);
}

TEST_F(LifecycleTest, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
    GameObject* go = GameObject::Create("go");
    // Added before good, so the throw comes earlier in the same Update pass and would cut good off
    // if it escaped the hook call.
    auto* bad = go->AddComponent<Probe>("bad");
    bad->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    auto* good = go->AddComponent<Probe>("good");
    Step();
    EXPECT_EQ(good->updates, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Update"), std::string::npos);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    Step();
    EXPECT_EQ(good->updates, 2);
}

// One pass over the components must survive what its hooks do to the scene: an object destroyed
// at once later in the list is skipped, one created in the pass waits for the next frame, and one
// only marked for destruction still runs to the end of the frame.
TEST_F(LifecycleTest, APassSurvivesObjectsCreatedAndDestroyedByItsHooks) {
    GameObject* killer = GameObject::Create("killer");
    GameObject* victim = GameObject::Create("victim");
    GameObject* doomed = GameObject::Create("doomed");
    GameObject* bystander = GameObject::Create("bystander");
    // Probes are visited in the order they were added: k runs first, while v, d and b are still
    // ahead in the same pass.
    auto* k = killer->AddComponent<Probe>("k");
    victim->AddComponent<Probe>("v");
    doomed->AddComponent<Probe>("d");
    bystander->AddComponent<Probe>("b");
    k->onUpdate = [victim, doomed](Probe& self) {
        // Without this guard the second frame would use pointers to objects already destroyed and
        // spawn another 50.
        if (self.updates != 1) return;
        Object::DestroyImmediate(victim);
        Object::Destroy(doomed);
        for (int i = 0; i < 50; ++i) GameObject::Create("spawn")->AddComponent<Probe>("s");
    };
    Take();
    Step();
    const Lines first = Take();
    Lines updates;
    for (const auto& line : first)
        if (line.ends_with(".Update")) updates.push_back(line);
    // v was destroyed before its turn, d was only marked and still runs, and none of the 50
    // spawned probes joins the pass that created them.
    EXPECT_EQ(updates, (Lines{"k.Update", "d.Update", "b.Update"}));
    EXPECT_EQ(std::count(first.begin(), first.end(), "d.OnDestroy"), 1);
    Step();
    const Lines second = Take();
    EXPECT_EQ(std::count(second.begin(), second.end(), "s.Start"), 50);
    EXPECT_EQ(std::count(second.begin(), second.end(), "d.Update"), 0);
    // The killer, the bystander and the 50 spawned objects remain; victim and doomed are gone.
    EXPECT_EQ(engine::Engine::objectCount(), 2 + 50);
}

TEST_F(LifecycleTest, FirstStepRunsThePassesInFrameOrder) {
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Probe>("p");
    Take();
    using engine::Engine;
    using engine::FramePhase;
    const FramePhase phases[] = {FramePhase::FrameStart,  FramePhase::BeforeUpdate,
                                 FramePhase::AfterUpdate, FramePhase::AfterLateUpdate,
                                 FramePhase::Render,      FramePhase::EndOfFrame};
    // Runs parallel to phases: entry i names phase i, and the loop below counts on six of each.
    const char* names[] = {"FrameStart",      "BeforeUpdate", "AfterUpdate",
                           "AfterLateUpdate", "Render",       "EndOfFrame"};
    for (int i = 0; i < 6; ++i) {
        const std::string name = names[i];
        // The hook keeps its own copy of the name, as the loop's string is gone by the time the
        // frame runs.
        Engine::AddFrameHook(phases[i], [name] { Trace().push_back(name); });
    }
    // Marked before the step so that the trace also shows where destruction falls in the frame:
    // after Render and before EndOfFrame.
    Object::Destroy(go);
    Step();
    EXPECT_EQ(Take(), (Lines{"FrameStart", "p.Start", "p.FixedUpdate", "BeforeUpdate", "p.Update",
                             "AfterUpdate", "p.LateUpdate", "AfterLateUpdate", "Render", "p.OnDisable",
                             "p.OnDestroy", "EndOfFrame"}));
}

}  // namespace
}  // namespace coretest
