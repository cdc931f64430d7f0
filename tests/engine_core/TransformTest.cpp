// The hierarchy: sibling order, Find by name and path, component searches, world placement.

#include "CoreTestSupport.h"

using engine::Engine;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Object;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace coretest {
namespace {

// Builds small trees by name and turns order and location into strings, so that an expectation
// reads like the hierarchy it describes. Refused operations are checked through the number of
// logged errors that the base fixture collects.
class TransformTest : public CoreTest {
protected:
    static Transform* Make(const char* name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent)->transform();
    }
    // Direct children only, in sibling order and joined by commas; a transform without children
    // gives an empty string.
    static std::string Names(const Transform* t) {
        std::string out;
        for (const Transform* c : t->children()) out += (out.empty() ? "" : ",") + c->gameObject()->name();
        return out;
    }
    // Slash path from the scene root, for readable expectations.
    static std::string PathOf(const Transform* t) {
        // Find returns null when nothing matches; as text, that case fits in the same table as the
        // hits.
        if (!t) return "(none)";
        std::string path = t->gameObject()->name();
        // Climbs to the root and puts each name in front, which is why the finished path reads
        // from the top down.
        for (const Transform* p = t->parent(); p; p = p->parent())
            path = p->gameObject()->name() + "/" + path;
        return path;
    }
};

TEST_F(TransformTest, ChildrenKeepTheirSiblingOrder) {
    Transform* root = Make("root");
    for (const char* n : {"a", "b", "c", "d"}) Make(n, root);
    EXPECT_EQ(Names(root), "a,b,c,d");
    Transform* c = root->Find("c");
    EXPECT_EQ(c->GetSiblingIndex(), 2);

    c->SetAsFirstSibling();
    EXPECT_EQ(Names(root), "c,a,b,d");
    // The index counts in the list without c: taking c out of c,a,b,d leaves a,b,d, and position 2
    // there gives a,b,c,d. Counting in the old list would put c before b.
    c->SetSiblingIndex(2);
    EXPECT_EQ(Names(root), "a,b,c,d");
    c->SetAsLastSibling();
    EXPECT_EQ(Names(root), "a,b,d,c");
    c->SetSiblingIndex(-5);  // clamped
    EXPECT_EQ(Names(root), "c,a,b,d");
    // Too large an index is clamped to the last place, just as a negative one is to the first.
    c->SetSiblingIndex(99);
    EXPECT_EQ(Names(root), "a,b,d,c");

    // Reparenting appends; leaving takes the child out of the old list.
    Transform* other = Make("other");
    Make("x", other);
    root->Find("a")->SetParent(other);
    EXPECT_EQ(Names(root), "b,d,c");
    EXPECT_EQ(Names(other), "x,a");

    // Scene roots are siblings too.
    EXPECT_EQ(root->GetSiblingIndex(), 0);
    EXPECT_EQ(other->GetSiblingIndex(), 1);
    other->SetAsFirstSibling();
    EXPECT_EQ(Engine::rootTransforms()[0], other);

    // root has three children left (b, d, c), so 3 is one past the end. Each bad index gives null
    // and one error; the clamped SetSiblingIndex calls above logged none, so the total is 2.
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(TransformTest, FindByNameAndPath) {
    // root
    // ├─ a ─ a1 ─ deep
    // │         └ k
    // ├─ b ─ k
    // │    └ c ─ d
    // ├─ dup
    // ├─ dup ─ z
    // ├─ hidden (inactive) ─ h
    // └─ t
    // and a/t below a: a plain name prefers the direct child "t".
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* a1 = Make("a1", a);
    Make("deep", a1);
    Make("k", a1);
    // Comes before root's own "t" in depth-first order, so only the preference for direct children
    // can make Find("t") return root/t.
    Make("t", a);
    Transform* b = Make("b", root);
    Make("k", b);
    Make("d", Make("c", b));
    // Made before the "dup" that has a child, so a path search that settled on the first matching
    // name would miss dup/z.
    Make("dup", root);
    Make("z", Make("dup", root));
    Transform* hidden = Make("hidden", root);
    Make("h", hidden);
    hidden->gameObject()->SetActive(false);
    Make("t", root);

    // Names may repeat in the tree, so the results are compared by full path. Empty segments are
    // not skipped: a//a1 and a/ find nothing.
    const struct {
        const char* query;
        const char* found;
    } cases[] = {
        {"t", "root/t"},       // a direct child before any deeper match
        {"k", "root/a/a1/k"},  // depth first: a's subtree before b's shallower k
        {"d", "root/b/c/d"},   //
        {"a/a1/deep", "root/a/a1/deep"},
        {"b/c/d", "root/b/c/d"},
        {"dup/z", "root/dup/z"},  // the second "dup" when the first has no "z"
        {"h", "root/hidden/h"},   // inactive objects are found
        {"c/d", "(none)"},        // a path starts at the direct children
        {"a//a1", "(none)"},
        {"a/", "(none)"},
        {"", "(none)"},
        {"missing", "(none)"},
        {"root", "(none)"},  // not the transform itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(PathOf(root->Find(c.query)), c.found);
    }
}

TEST_F(TransformTest, GameObjectFindSeesOnlyActiveObjects) {
    Transform* ui = Make("UI");
    Transform* panel = Make("Panel", ui);
    Make("Button", panel);
    Transform* off = Make("Off");
    Make("Inside", off);
    off->gameObject()->SetActive(false);

    // A plain name is found at any depth, whereas a path must begin at a scene root, with or
    // without a leading slash.
    EXPECT_EQ(GameObject::Find("Button"), panel->Find("Button")->gameObject());
    EXPECT_EQ(GameObject::Find("UI/Panel/Button"), panel->Find("Button")->gameObject());
    EXPECT_EQ(GameObject::Find("/UI/Panel"), panel->gameObject());
    EXPECT_EQ(GameObject::Find("Panel/Button"), nullptr);  // a path starts at a root
    EXPECT_EQ(GameObject::Find("Off"), nullptr);
    // Inside was never switched off itself; it is hidden because its parent is inactive. The same
    // holds for Button once Panel is deactivated below.
    EXPECT_EQ(GameObject::Find("Inside"), nullptr);
    EXPECT_EQ(GameObject::Find(""), nullptr);
    panel->gameObject()->SetActive(false);
    EXPECT_EQ(GameObject::Find("UI/Panel/Button"), nullptr);
}

TEST_F(TransformTest, FindIncludingInactiveSeesInactiveObjectsInSceneOrder) {
    Transform* off = Make("Off");
    Transform* inside = Make("Inside", off);
    // Same name as the child of Off but later in scene order, so it is found only after the first
    // one has been destroyed.
    Transform* later = Make("Inside");
    off->gameObject()->SetActive(false);
    EXPECT_EQ(GameObject::FindIncludingInactive("Off"), off->gameObject());
    EXPECT_EQ(GameObject::FindIncludingInactive("Inside"), inside->gameObject());
    Object::DestroyImmediate(inside->gameObject());
    EXPECT_EQ(GameObject::FindIncludingInactive("Inside"), later->gameObject());
    EXPECT_EQ(GameObject::FindIncludingInactive(""), nullptr);
    EXPECT_EQ(GameObject::FindIncludingInactive("None"), nullptr);
}

TEST_F(TransformTest, ComponentSearchesArePreOrderAndSkipInactiveUnlessAsked) {
    // top(p:top) ─ first ─ firstChild(p:firstChild)
    //            └ second(p:second, inactive)
    GameObject* top = GameObject::Create("top");
    GameObject* first = GameObject::Create("first", top->transform());
    GameObject* firstChild = GameObject::Create("firstChild", first->transform());
    GameObject* second = GameObject::Create("second", top->transform());
    top->AddComponent<Probe>("top");
    firstChild->AddComponent<Probe>("firstChild");
    second->AddComponent<Probe>("second");
    second->SetActive(false);

    auto tags = [](const std::vector<Probe*>& probes) {
        std::string out;
        for (const Probe* p : probes) out += (out.empty() ? "" : ",") + p->tag;
        return out;
    };
    // The search includes the starting object and finishes first's subtree before it turns to
    // second, which is left out here because it is inactive.
    EXPECT_EQ(tags(top->GetComponentsInChildren<Probe>()), "top,firstChild");
    EXPECT_EQ(tags(top->GetComponentsInChildren<Probe>(true)), "top,firstChild,second");
    EXPECT_EQ(first->GetComponentInChildren<Probe>()->tag, "firstChild");
    // Being inactive also rules out the starting object itself unless inactive ones are asked for.
    EXPECT_EQ(second->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(second->GetComponentInChildren<Probe>(true)->tag, "second");
    // The upward search begins at the object itself; first has no Probe, so from there it climbs
    // to top.
    EXPECT_EQ(firstChild->GetComponentInParent<Probe>()->tag, "firstChild");
    EXPECT_EQ(first->GetComponentInParent<Probe>()->tag, "top");
    // A transform is found by the same searches as added components, and a component can be asked
    // for its siblings on the object.
    EXPECT_EQ(top->GetComponentInChildren<Transform>(), top->transform());
    EXPECT_EQ(top->GetComponent<Probe>()->GetComponent<Transform>(), top->transform());
}

TEST_F(TransformTest, WorldMatrixComposesParentsOnTheLeft) {
    Transform* parent = Make("parent");
    parent->localPosition = {10, 0, 0};
    parent->localRotation = Quaternion::Euler(0, 0, 90);
    parent->localScale = {2, 2, 2};
    Transform* child = Make("child", parent);
    child->localPosition = {1, 0, 0};
    child->localScale = {0.5f, 3, 1};

    // x of the child is the parent's rotated, doubled x: (0, 2) from the parent's origin.
    EXPECT_EQ(child->position(), (Vector3{10, 2, 0}));
    EXPECT_EQ(child->localToWorldMatrix(),
              Matrix4x4::TRS(parent->localPosition, parent->localRotation, parent->localScale) *
                  Matrix4x4::TRS(child->localPosition, child->localRotation, child->localScale));
    // With no rotation on the child, scales multiply per axis: (0.5, 3, 1) times 2 is (1, 6, 2).
    EXPECT_EQ(child->lossyScale(), (Vector3{1, 6, 2}));
    EXPECT_EQ(child->rotation(), Quaternion::Euler(0, 0, 90));
    // Scale first, then rotation, then translation: (0,1,0) doubles to (0,2,0), turns by 90
    // degrees to (-2,0,0), and moves by 10 to (8,0,0).
    EXPECT_EQ(parent->TransformPoint({0, 1, 0}), (Vector3{8, 0, 0}));
    EXPECT_EQ(parent->InverseTransformPoint({8, 0, 0}), (Vector3{0, 1, 0}));
    // Directions are only rotated: right becomes up at length 1, without the parent's scale or
    // position.
    EXPECT_EQ(child->TransformDirection(Vector3::right()), Vector3::up());

    // The world target is undone through the parent: (-10,0,0) from its origin, turned back by 90
    // degrees to (0,10,0) and halved by its scale gives the local (0,5,0).
    child->SetPosition({0, 0, 0});
    EXPECT_EQ(child->localPosition, (Vector3{0, 5, 0}));
    EXPECT_EQ(child->position(), Vector3::zero());
    EXPECT_EQ(child->worldToLocalMatrix() * child->localToWorldMatrix(), Matrix4x4::identity());
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    Transform* from = Make("from");
    from->localPosition = {1, 1, 0};
    Transform* to = Make("to");
    to->localPosition = {5, 0, 0};
    to->localRotation = Quaternion::Euler(0, 0, 90);
    to->localScale = {2, 2, 1};
    Transform* t = Make("t", from);
    t->localPosition = {1, 0, 0};

    // The world position is (1,1,0) + (1,0,0) = (2,1,0). Seen from the new parent that is
    // (-3,1,0), turned back to (1,3,0) and halved to the local (0.5,1.5,0).
    t->SetParent(to);  // world placement stays
    EXPECT_EQ(t->position(), (Vector3{2, 1, 0}));
    EXPECT_EQ(t->rotation(), Quaternion::identity());
    EXPECT_EQ(t->lossyScale(), Vector3::one());

    const Vector3 local = t->localPosition;
    EXPECT_EQ(local, (Vector3{0.5f, 1.5f, 0}));
    t->SetParent(from, false);  // local values stay, so the world position moves
    EXPECT_EQ(t->localPosition, local);
    // The unchanged local value is added to from's (1,1,0).
    EXPECT_EQ(t->position(), (Vector3{1.5f, 2.5f, 0}));
    t->SetParent(nullptr, false);
    EXPECT_EQ(t->localPosition, local);
    EXPECT_EQ(t->parent(), nullptr);
    // A transform that leaves its parent joins the scene roots at the end.
    EXPECT_EQ(Engine::rootTransforms().back(), t);
}

TEST_F(TransformTest, SetParentRefusesCyclesAndDoomedParents) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    Transform* c = Make("c", b);
    // c lies below a, so this would close a loop, as would making a its own parent. Both calls
    // change nothing and log one error each.
    a->SetParent(c);
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(c->IsChildOf(a));
    EXPECT_FALSE(a->IsChildOf(c));
    EXPECT_EQ(c->root(), a);

    // Under an object that is being destroyed nothing new may go: it would be freed unannounced.
    Transform* keeper = Make("keeper");
    GameObject* doomed = GameObject::Create("doomed");
    // The callback runs while doomed is being destroyed, when its transform can still be reached
    // but must take no new children.
    doomed->AddComponent<Probe>("d")->onDestroy = [keeper](Probe& self) {
        keeper->SetParent(self.transform());
        GameObject::Create("late", self.transform());
    };
    Object::DestroyImmediate(doomed);
    EXPECT_EQ(keeper->parent(), nullptr);
    // The refused parent does not stop the creation: "late" exists outside doomed and therefore
    // outlives it. With keeper's refusal this adds two errors to the two from the cycles.
    EXPECT_NE(GameObject::Find("late"), nullptr);
    EXPECT_EQ(errors.size(), 4u);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    Transform* off = Make("off");
    off->gameObject()->SetActive(false);
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Probe>("p");
    // Drops the creation callbacks so that the final trace holds only what reparenting caused.
    Take();
    go->transform()->SetParent(off);
    // The object's own flag is untouched; only the state derived from its ancestors changes. That
    // is why moving it back to the root is enough to enable it again, with one callback each way.
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(go->activeInHierarchy());
    go->transform()->SetParent(nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(Take(), (Lines{"p.OnDisable", "p.OnEnable"}));
}

}  // namespace
}  // namespace coretest
