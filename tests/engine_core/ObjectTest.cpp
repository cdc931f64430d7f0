// Instance ids, deferred and immediate destruction with Ref handles, and Instantiate copies.

#include <memory>
#include <set>

#include "CoreTestSupport.h"
#include "engine/core/Ref.h"

using engine::Engine;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace coretest {
namespace {

class ObjectTest : public CoreTest {};

TEST_F(ObjectTest, InstanceIdsAreUniqueAndNeverReusedInARun) {
    // Outlives the rounds on purpose: neither destroying objects nor resetting the engine may
    // start the ids again.
    std::set<int> seen;
    for (int round = 0; round < 3; ++round) {
        GameObject* go = GameObject::Create("go");
        Probe* p = go->AddComponent<Probe>();
        GameObject* copy = GameObject::Instantiate(go);
        for (const Object* o :
             {static_cast<const Object*>(go), static_cast<const Object*>(p),
              static_cast<const Object*>(go->transform()), static_cast<const Object*>(copy)})
            EXPECT_TRUE(seen.insert(o->GetInstanceID()).second) << o->GetInstanceID();
        Object::DestroyImmediate(go);
        Engine::Reset();
    }
}

TEST_F(ObjectTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    Ref<GameObject> parentRef = parent;
    Ref<GameObject> childRef = child;
    Ref<Probe> probeRef = child->AddComponent<Probe>("c");
    Ref<Transform> transformRef = child->transform();

    // The mark covers the whole subtree, so the child and its probe report it too, although only
    // the parent was named.
    Object::Destroy(parent);
    // Still usable for the rest of the frame, but already known to be going.
    EXPECT_EQ(parentRef.get(), parent);
    EXPECT_TRUE(parent->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_TRUE(probeRef->IsDestroyed());
    // Only game objects are counted, not their transforms or the probe.
    EXPECT_EQ(Engine::objectCount(), 2);

    Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(probeRef, nullptr);
    EXPECT_EQ(transformRef.get(), nullptr);
    EXPECT_EQ(Engine::objectCount(), 0);
    EXPECT_TRUE(Engine::rootTransforms().empty());
}

TEST_F(ObjectTest, DestroyImmediateClearsHandlesAtOnce) {
    GameObject* go = GameObject::Create("go");
    Ref<GameObject> ref = go;
    Ref<GameObject> copyOfRef = ref;
    Object::DestroyImmediate(go);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(copyOfRef.get(), nullptr);
    // Two cleared handles are equal, like two null pointers.
    EXPECT_TRUE(ref == copyOfRef);
    // A second request for an object already gone, and a null one, are ignored.
    Object::Destroy(nullptr);
    Object::DestroyImmediate(nullptr);
    Step();
    EXPECT_TRUE(errors.empty());
}

TEST_F(ObjectTest, DestroyingAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("go");
    Ref<Probe> probe = go->AddComponent<Probe>("p");
    Take();
    Object::Destroy(probe.get());
    Object::Destroy(probe.get());  // twice in one frame: destroyed once
    Step();
    // The marked probe still gets its first full frame, Start included, and the doubled request
    // leads to a single OnDisable and OnDestroy.
    EXPECT_EQ(Take(),
              (Lines{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(probe);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    // The transform remains and counts as a component.
    EXPECT_EQ(go->componentCount(), 1);
    EXPECT_FALSE(go->IsDestroyed());
}

TEST_F(ObjectTest, ATransformCannotBeDestroyedOnItsOwn) {
    GameObject* go = GameObject::Create("go");
    Object::Destroy(go->transform());
    Object::DestroyImmediate(go->transform());
    Step();
    // Each of the two calls is refused with its own logged error, and the object keeps its
    // transform.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(go->transform()->gameObject(), go);
}

TEST_F(ObjectTest, ObjectsDestroyedByOnDestroyGoInTheSameFrame) {
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    Ref<GameObject> secondRef = second;
    // This request arrives while the frame's destruction is already under way, so that pass must
    // go on until no marked object is left rather than work through a list fixed at its start.
    first->AddComponent<Probe>("f")->onDestroy = [second](Probe&) { Object::Destroy(second); };
    Object::Destroy(first);
    Step();
    EXPECT_FALSE(secondRef);
}

TEST_F(ObjectTest, RefsCompareAndConvertLikePointers) {
    GameObject* go = GameObject::Create("go");
    Probe* p = go->AddComponent<Probe>();
    Ref<Probe> a = p;
    // Conversion to the base type registers a new handle, which must be cleared along with the
    // others when the object goes.
    Ref<engine::Component> base = a;
    Ref<Probe> none;
    EXPECT_EQ(base.get(), p);
    EXPECT_TRUE(a == p);
    EXPECT_TRUE(none == nullptr);
    Ref<Probe> moved = std::move(a);
    EXPECT_EQ(moved.get(), p);
    // A moved-from handle is null and no longer follows the object.
    EXPECT_EQ(a.get(), nullptr);
    a = moved;
    Ref<Probe>& alias = a;
    a = alias;  // self-assignment keeps the handle
    EXPECT_EQ(a.get(), p);
    Object::DestroyImmediate(go);
    // Handles made by conversion or by assignment are followed just like those made from a raw
    // pointer.
    EXPECT_EQ(base.get(), nullptr);
    EXPECT_EQ(a.get(), nullptr);
}

// ---- Instantiate ----

struct Counter : engine::Component {
    // Both members can be copied, so Instantiate needs no Clone override for this type.
    int value = 0;
    std::string label;
};

// Not copyable and not overriding Clone: left out of copies.
struct Unique : engine::Component {
    std::unique_ptr<int> data = std::make_unique<int>(1);
};

// Not copyable, but it says how to copy itself.
struct Custom : engine::Component {
    std::unique_ptr<int> data = std::make_unique<int>(7);
    // The copy gets an integer of its own holding the source's value plus one, so the number shows
    // that this function ran: 7 becomes 8, and a copy of that copy 9.
    std::unique_ptr<engine::Component> Clone() const override {
        auto c = std::make_unique<Custom>();
        *c->data = *data + 1;
        return c;
    }
};

// Points at a child of its own object and at an outside object.
struct Pointer : engine::Component {
    Ref<Transform> inside;
    GameObject* outside = nullptr;
    // Map answers with the copied counterpart for something inside the copied tree and with the
    // same pointer for anything outside it. Without this step, the copy's inside would still refer
    // to the original's child.
    void RemapReferences(const engine::CloneMap& map) override {
        inside = map.Map(inside);
        outside = map.Map(outside);
    }
};

TEST_F(ObjectTest, InstantiateMakesAnIndependentDeepCopy) {
    GameObject* root = GameObject::Create("Root");
    root->layer = 5;
    root->transform()->localPosition = {1, 2, 3};
    root->transform()->localScale = {2, 2, 2};
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    GameObject::Create("A1", a->transform());
    b->SetActive(false);
    auto* counter = root->AddComponent<Counter>();
    counter->value = 41;
    counter->label = "original";
    // A second, disabled component of the same type shows that the copy keeps both the component
    // order and each enabled flag.
    root->AddComponent<Counter>()->SetEnabled(false);

    GameObject* copy = GameObject::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    // Only the root's name gets the suffix; the children below keep theirs.
    EXPECT_EQ(copy->name(), "Root(Clone)");
    EXPECT_EQ(copy->layer, 5);
    EXPECT_EQ(copy->transform()->localPosition, (Vector3{1, 2, 3}));
    EXPECT_EQ(copy->transform()->localScale, (Vector3{2, 2, 2}));
    // With no parent given, the copy becomes a root of the scene.
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    ASSERT_EQ(copy->transform()->childCount(), 2);
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->name(), "A");
    EXPECT_EQ(copy->transform()->GetChild(1)->gameObject()->name(), "B");
    EXPECT_EQ(copy->transform()->Find("A/A1")->gameObject()->name(), "A1");
    // B's own inactive flag is copied along with it.
    EXPECT_FALSE(copy->transform()->GetChild(1)->gameObject()->activeSelf());

    auto counters = copy->GetComponents<Counter>();
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0]->value, 41);
    EXPECT_EQ(counters[0]->label, "original");
    EXPECT_TRUE(counters[0]->enabled());
    EXPECT_FALSE(counters[1]->enabled());
    EXPECT_EQ(counters[0]->gameObject(), copy);
    EXPECT_NE(counters[0]->GetInstanceID(), counter->GetInstanceID());

    // Changes to the copy must not reach the original, which the next lines check for a
    // component's data and for a child's name.
    counters[0]->value = 1;
    copy->transform()->GetChild(0)->gameObject()->SetName("renamed");
    EXPECT_EQ(counter->value, 41);
    EXPECT_EQ(a->name(), "A");

    Object::DestroyImmediate(root);
    EXPECT_EQ(counters[0]->value, 1);
    // The copy's root, its two children and the grandchild are left, so nothing in the copy
    // belonged to the destroyed tree.
    EXPECT_EQ(Engine::objectCount(), 4);
}

// A transform with data of its own, as a layout rectangle would have.
struct SizedTransform : Transform {
    engine::Vector2 size;
};

TEST_F(ObjectTest, ADerivedTransformIsCreatedAndCopiedAsItsOwnType) {
    GameObject* go = GameObject::Create<SizedTransform>("sized");
    auto* t = dynamic_cast<SizedTransform*>(go->transform());
    ASSERT_NE(t, nullptr);
    t->size = {3, 4};
    // The cast fails if the copy was made as a plain Transform, which would also lose size.
    auto* copied = dynamic_cast<SizedTransform*>(GameObject::Instantiate(go)->transform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->size, (engine::Vector2{3, 4}));
    // The transform can be found as a component under its derived type.
    EXPECT_EQ(go->GetComponent<SizedTransform>(), t);
}

TEST_F(ObjectTest, InstantiateCopiesComponentsThroughTheirCopyRule) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    root->AddComponent<Unique>();
    root->AddComponent<Custom>();
    auto* ptr = root->AddComponent<Pointer>();
    ptr->inside = child->transform();
    ptr->outside = elsewhere;

    GameObject* copy = GameObject::Instantiate(root);
    EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
    // The component that cannot be copied costs one error naming its type; the object and its
    // other components are still copied.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Unique"), std::string::npos);
    ASSERT_NE(copy->GetComponent<Custom>(), nullptr);
    EXPECT_EQ(*copy->GetComponent<Custom>()->data, 8);
    // A copy of a copy follows the same rule.
    EXPECT_EQ(*GameObject::Instantiate(copy)->GetComponent<Custom>()->data, 9);

    auto* copied = copy->GetComponent<Pointer>();
    // The copied reference leads to the copy's own child, while the outside pointer below is
    // unchanged.
    EXPECT_EQ(copied->inside.get(), copy->transform()->GetChild(0));
    EXPECT_EQ(copied->outside, elsewhere);
}

TEST_F(ObjectTest, InstantiateAwakesTheCopyOnceItIsComplete) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    root->AddComponent<Probe>("root");
    child->AddComponent<Probe>("child");
    GameObject* inactive = GameObject::Create("Inactive");
    inactive->SetActive(false);
    inactive->AddComponent<Probe>("inactive");
    Take();

    bool sawChild = false;
    // Set after the original has woken, so only the copy, which takes the callback with it, can
    // run it. The copy's child and its probe must already be in place at that point.
    root->GetComponent<Probe>()->onAwake = [&sawChild](Probe& self) {
        sawChild = self.GetComponentInChildren<Probe>() != nullptr &&
                   self.transform()->Find("Child")->gameObject()->GetComponent<Probe>() != nullptr;
    };
    GameObject::Instantiate(root);
    EXPECT_TRUE(sawChild);
    // The copy wakes parent first, each component getting Awake and OnEnable before the next one.
    EXPECT_EQ(Take(), (Lines{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));

    // A copy of an inactive object is inactive too, so none of its hooks run yet.
    GameObject* inactiveCopy = GameObject::Instantiate(inactive);
    EXPECT_FALSE(inactiveCopy->activeSelf());
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(ObjectTest, InstantiateUnderAParentAndIntoItsOwnSubtree) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    child->transform()->localPosition = {5, 0, 0};

    // The source is also the new parent, so its children have to be gathered before the copy is
    // attached; otherwise the copy would find itself among them.
    GameObject* copy = GameObject::Instantiate(child, child->transform());
    EXPECT_EQ(copy->transform()->parent(), child->transform());
    EXPECT_EQ(copy->transform()->childCount(), 0);
    // The local position is kept as it was and now counts from the new parent.
    EXPECT_EQ(copy->transform()->localPosition, (Vector3{5, 0, 0}));
    EXPECT_EQ(child->transform()->childCount(), 1);

    // A null source gives null and one logged error.
    EXPECT_EQ(GameObject::Instantiate(nullptr), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace coretest
