// The four modes of the animation player: the flying carrier with its conversions, orders,
// scales, start values, carried objects, releases and merges; the target with ChangeTarget; the
// clone; the composite; and the pooling of a steady stream of flights.

#include <gtest/gtest.h>

#include "AgilePlayerSupport.h"
#include "framework/bundles/SceneObjectPool.h"

namespace presentation_test {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using Mode = AgileManager::AgileMode;

// The player is already initialised from the panel template when a test body runs, so a play here
// gets a real carrier or target. Marking the scene camera with AgileWorkingCamera lets it take
// part in the conversion of world points. If InitPlayer fails, the ASSERT ends SetUp and gtest
// skips the body.
class AgileModesTest : public PlayerFixture {
protected:
    void SetUp() override {
        // The base must run first: it builds the panelTemplate that InitPlayer hands to the
        // player.
        PlayerFixture::SetUp();
        ASSERT_TRUE(InitPlayer());
        cameraObject->AddComponent<AgileWorkingCamera>();
    }
    // Gives null instead of dereferencing a missing transform, so a test can assert on the result.
    // It also works after a landing, since the builder still answers GetTrans from its pool.
    static GameObject* CarrierOf(AgileManager::Mode1Agile& m) {
        Transform* t = m.GetTrans();
        return t ? t->gameObject() : nullptr;
    }
};

TEST_F(AgileModesTest, AnImageCarrierFliesOverTheAnimationsLengthAndComesBack) {
    int landed = 0;
    // The clock is set before the builder is taken because the band order depends on game time:
    // with no earlier request in the band, Middle hands out its base, 1000.
    Timer::s_currentTime = 5.0f;
    auto& m = AgileManager::Mode1("FlyTo");
    m.Image("").Order(AgileManager::AgileOrder::Middle).MoveFromTo({-0.5f, 0, 0}, {0.5f, 0.5f, 0});
    m.OnAllComplete([&] { ++landed; }).Play();
    GameObject* carrier = CarrierOf(m);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->GetComponent<engine::SortingGroup>()->sortingOrder, 1000) << "first of a burst in Middle";
    EXPECT_EQ(carrier->transform()->localScale, Vector3(100, 100, 1));
    // Half of FlyTo's 1 s. The bounds only say that the carrier has left -0.5 and not yet reached
    // 0.5 in x, and likewise between 0 and 0.5 in y, so they hold whatever the easing.
    Frames(0.5f);
    const Vector3 mid = carrier->transform()->position();
    EXPECT_GT(mid.x, -0.4f);
    EXPECT_LT(mid.x, 0.4f);
    EXPECT_GT(mid.y, 0.05f);
    EXPECT_LT(mid.y, 0.45f);
    EXPECT_EQ(landed, 0);
    // 0.5 + 0.6 = 1.1 s, just past the 1 s length, so the landing has been handled.
    Frames(0.6f);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(carrier->transform()->localScale, Vector3::zero()) << "a returned carrier is shrunk";
    EXPECT_FALSE(m.IsWorking());
    EXPECT_EQ(AgileManager::PoolSize(Mode::Mode1), 1u);
    // Capturing starts after the landing, so the count covers the extra Release alone. The
    // reference m can still be used because the builder lies in its pool and has not been
    // destroyed.
    CapturedLog log;
    m.Release();
    EXPECT_EQ(log.Count("is ignored"), 1) << "a second release never queues the builder twice";
    EXPECT_EQ(AgileManager::PoolSize(Mode::Mode1), 1u);
}

TEST_F(AgileModesTest, DepthScalesAndStartValues) {
    GameObject* parent = GameObject::Create("Parent");
    auto& a = AgileManager::Mode1("Fly");
    // Depth with a parent does two things: it fixes the sorting order at 5 in place of a band
    // order, and it hangs the carrier under that parent for the flight.
    a.Image("").Depth(parent->transform(), 5);
    a.Play();
    EXPECT_EQ(CarrierOf(a)->GetComponent<engine::SortingGroup>()->sortingOrder, 5);
    EXPECT_EQ(CarrierOf(a)->transform()->parent(), parent->transform());

    auto& b = AgileManager::Mode1("Fly");
    // A two-component scale replaces the default (100, 100, 1) and leaves z at 0.
    b.Image("", Vector2(0.5f, 0.5f)).Play();
    EXPECT_EQ(CarrierOf(b)->transform()->localScale, Vector3(0.5f, 0.5f, 0.0f));

    // SetStartLocalPos is an offset from where the carrier is placed.
    auto& c = AgileManager::Mode1("Fly");
    c.Image("").SetStartLocalPos({0, 10, 0}).Play();
    // 2010 is the 2000 at which the carrier is placed plus the offset of 10. It is read before any
    // frame has run, so the flight has not moved it yet.
    EXPECT_NEAR(CarrierOf(c)->transform()->localPosition.y, 2010.0f, 1e-3f);
    // Outlasts the 1 s of "Fly", so the carrier of a has landed and left the borrowed parent.
    Frames(1.2f);
    EXPECT_EQ(CarrierOf(a)->transform()->parent(), AgileManager::m_agileGamePanel->transform()) << "parent restored";
}

TEST_F(AgileModesTest, PointsAreConvertedFromTheCameraThatSeesThem) {
    // A second, marked camera looks at another place of the world.
    GameObject* boardCam = GameObject::Create("BoardCamera");
    boardCam->transform()->localPosition = {50, 0, -10};
    auto* cam = boardCam->AddComponent<engine::Camera>();
    cam->orthographicSize = 1.0f;
    boardCam->AddComponent<AgileWorkingCamera>();
    auto& m = AgileManager::Mode1("Fly");
    // Each end picks its own camera. 50.5 is seen by the board camera at x = 50, 0.5 to the right
    // of its centre, and becomes 0.5 for the animation camera; the target 0.5 is seen by the scene
    // camera and stays 0.5.
    m.Image("").MoveFromTo({50.5f, 0, 0}, {0.5f, 0, 0});
    EXPECT_NEAR(m.From().x, 0.5f, 1e-3f) << "the board point lands where the board camera shows it";
    EXPECT_NEAR(m.To()[0].x, 0.5f, 1e-3f);
    // A point no marked camera shows falls back to the engine's first camera.
    auto& n = AgileManager::Mode1("Fly");
    // x = 500 lies far outside both marked views, and the fallback leaves it as it is.
    n.Image("").MoveFromTo({500, 0, 0}, {0, 0, 0});
    EXPECT_NEAR(n.From().x, 500.0f, 1e-2f);
    m.Play();
    n.Play();
}

TEST_F(AgileModesTest, AModeOneGroupFliesItsMembersToOneTargetAndCompletesOnce) {
    GameObject* boardCam = GameObject::Create("BoardCamera");
    boardCam->transform()->localPosition = {50, 0, -10};
    boardCam->AddComponent<engine::Camera>()->orthographicSize = 1.0f;
    boardCam->AddComponent<AgileWorkingCamera>();
    std::vector<GameObject*> started;
    std::vector<AgileManager::ModeGroup::GroupEventArgs> done;
    AgileManager::Mode1s("FlyTo", 3)
        .DelySapce(0.2f)
        .MoveTo({50.5f, 0.5f, 0})
        .OnStart([&](const AgileManager::ModeGroup::GroupEventArgs& e) {
            // The event's index is compared with the number of starts so far, before the push,
            // which proves that members start in the order 0, 1, 2. IsOmega marks the last of the
            // three.
            EXPECT_EQ(e.index, static_cast<int>(started.size()));
            EXPECT_EQ(e.IsOmega, e.index == 2);
            started.push_back(e.obj);
        })
        .OnComplete([&](const AgileManager::ModeGroup::GroupEventArgs& e) { done.push_back(e); })
        .Play();
    // Member i waits i x 0.2 s from the group's play.
    Frames(0.1f);
    EXPECT_EQ(started.size(), 1u);
    Frames(0.2f);
    EXPECT_EQ(started.size(), 2u);
    Frames(0.2f);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_TRUE(started[0] && started[0] != started[1] && started[1] != started[2]) << "a carrier each";
    // Each member flies to the board point as the animation camera sees it.
    ASSERT_EQ(AgileManager::Plays().size(), 3u);
    for (const auto& play : AgileManager::Plays()) EXPECT_NEAR(play.to.x, 0.5f, 1e-3f);
    // Brings the clock to about 2.0 s. The last member starts at 0.4 s and lands at about 1.4 s,
    // so all three landings are over and any repeated completion would show in done.
    Frames(1.5f);
    ASSERT_EQ(done.size(), 1u) << "the first member to land completes the group; the others are ignored";
    // Member 0 lands first, at about 1.0 s, so the group reports its index with IsOmega false.
    // Unlike the start event, the completion event carries no object.
    EXPECT_EQ(done[0].index, 0);
    EXPECT_FALSE(done[0].IsOmega);
    EXPECT_EQ(done[0].obj, nullptr);
    // false selects the pool of Mode1 groups; the Mode2 groups are counted with true.
    EXPECT_EQ(AgileManager::GroupPoolSize(false), 1u);
    EXPECT_EQ(AgileManager::PoolSize(Mode::Mode1), 3u) << "every member's builder given back";
}

TEST_F(AgileModesTest, CarriedObjectsHideWhileDelayedAndReturnByTheirOrigin) {
    GameObject* source = GameObject::Create("Coin");
    source->SetActive(false);
    GameObject* pooled = AgileManager::Pool().CreateObject(source, SceneObjectPool::CacheLevel::NoRelease);
    ASSERT_NE(pooled, nullptr);
    // Made visible first, as otherwise the check that the builder hides it would prove nothing.
    pooled->SetActive(true);
    GameObject* loose = GameObject::Create("Loose");
    // The Ref turns false when the object is destroyed, where the raw pointer would dangle.
    engine::Ref<GameObject> looseRef(loose);

    auto& a = AgileManager::Mode1("Fly");
    a.Object(pooled).Delay(0.3f);
    EXPECT_FALSE(pooled->activeSelf()) << "hidden at once";
    a.Play();
    // Timeline: b plays "Short" at once and lands at about 0.1 s while a still waits for 0.3 s.
    // The loose object therefore sits in the destroy queue at the 0.2 s check and is gone at 0.4
    // s, when a has left the waiting list.
    auto& b = AgileManager::Mode1("Short");
    b.Object(loose).Play();
    EXPECT_EQ(loose->transform()->parent(), b.GetTrans());
    EXPECT_TRUE(loose->activeSelf());
    Frames(0.2f);
    EXPECT_TRUE(looseRef) << "destroyed only once no builder waits";
    EXPECT_EQ(AgileManager::DestroyQueueCount(), 1u);
    Frames(0.2f);
    EXPECT_FALSE(looseRef);
    EXPECT_TRUE(pooled->activeSelf()) << "shown under its carrier when the play starts";
    EXPECT_EQ(pooled->transform()->parent(), a.GetTrans());
    // 0.4 + 1.2 = 1.6 s, past the end of a at about 1.3 s (0.3 s delay plus 1 s of flight).
    Frames(1.2f);
    EXPECT_FALSE(pooled->activeSelf()) << "a pool object goes back hidden";
    // The pool counts nothing as taken: the object it lent went back to it and was not destroyed
    // like the loose one.
    EXPECT_EQ(AgileManager::Pool().TakenCount(), 0u);
}

TEST_F(AgileModesTest, MergesNestUnderTheCarriers) {
    auto& b1 = AgileManager::Mode1("Fly");
    b1.Image("");
    auto& b2 = AgileManager::Mode1("Fly");
    b2.Image("");
    auto& b3 = AgileManager::Mode1("Fly");
    b3.Image("");
    auto& main = AgileManager::Mode1("Fly");
    // Merge hangs a builder under the current one and makes it current; MergeBrother adds a
    // sibling and leaves the current one alone. So b1 and b2 end up under main, and the later
    // Merge puts b3 under b1, not b2. Playing main sets up the merged carriers too.
    main.Image("").Merge(b1).MergeBrother(b2).Merge(b3).Play();
    EXPECT_EQ(b1.GetTrans()->parent(), main.GetTrans());
    EXPECT_EQ(b2.GetTrans()->parent(), main.GetTrans());
    EXPECT_EQ(b3.GetTrans()->parent(), b1.GetTrans());
    EXPECT_EQ(b1.GetTrans()->localPosition, Vector3::zero());
}

TEST_F(AgileModesTest, ModeTwoPlaysOnTheTargetOrTheOneChosenAtStart) {
    GameObject* x = GameObject::Create("X");
    GameObject* y = GameObject::Create("Y");
    int done = 0;
    AgileManager::Mode2Agile* builder = &AgileManager::Mode2("Pulse", x);
    // ChangeTarget raises unless it is called inside the start callback. With no delay that
    // callback runs within Play, so both states can be read right after it, before any frame.
    builder->OnStart([&](GameObject*) { builder->ChangeTarget(y); }).OnAllComplete([&] { ++done; }).Play();
    EXPECT_EQ(x->GetComponent<UIAgileObject>()->State, UIAgileObject::AnimState::None) << "x only lent its object to the start";
    EXPECT_EQ(y->GetComponent<UIAgileObject>()->State, UIAgileObject::AnimState::Playing);
    Frames(0.3f);
    EXPECT_EQ(done, 1);

    // A second play on a playing object takes its completion; the first builder is idle again.
    const std::size_t idle = AgileManager::PoolSize(Mode::Mode2);
    int first = 0, second = 0;
    AgileManager::Mode2("Fly", x).OnAllComplete([&] { ++first; }).Play();
    AgileManager::Mode2("Fly", x).OnAllComplete([&] { ++second; }).Play();
    EXPECT_EQ(AgileManager::PoolSize(Mode::Mode2), idle) << "the displaced builder is given back";
    Frames(1.2f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// A reset while plays run (a new level's start) frees their builders: the plays end there, and
// no later stop or frame completes them into the freed builders.
TEST_F(AgileModesTest, AResetEndsThePlaysStillRunningWithoutCompletingThem) {
    GameObject* x = GameObject::Create("X");
    int done = 0;
    AgileManager::Mode2("Fly", x).OnAllComplete([&] { ++done; }).Play();
    // Fetched before the reset: the component belongs to x and outlives the builders, so its state
    // can still be read afterwards.
    auto* agile = x->GetComponent<UIAgileObject>();
    ASSERT_NE(agile, nullptr);
    ASSERT_EQ(agile->State, UIAgileObject::AnimState::Playing);
    Frames(0.1f);
    AgileManager::Reset();
    EXPECT_EQ(agile->State, UIAgileObject::AnimState::Stoped);
    EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 0);
    // From here each step is another chance for the dropped play to complete: a global stop, a
    // fresh player running longer than the 1 s animation, and the destruction of the target.
    UIAgileObject::StopAll();
    // Reset also drops the set-up player, so it has to be initialised again before frames run with
    // a panel.
    ASSERT_TRUE(InitPlayer());
    Frames(1.2f);
    engine::Object::DestroyImmediate(x);
    EXPECT_EQ(done, 0) << "the dropped play never completes";
}

TEST_F(AgileModesTest, ModeThreePlaysACloneInPlaceOfItsHiddenTarget) {
    GameObject* parent = GameObject::Create("Row");
    GameObject* x = GameObject::Create("Button", parent->transform());
    // A parent, an offset and a rotation other than the defaults make the comparisons below
    // meaningful: a clone left at the origin, unrotated or under another parent would fail them.
    x->transform()->localPosition = {0.3f, -0.2f, 0};
    x->transform()->localScale = {2, 2, 1};
    x->transform()->SetLocalEulerAngles({0, 0, 30});
    auto& m = AgileManager::Mode3("Pulse", x);
    m.Play();
    GameObject* clone = m.Clone();
    ASSERT_NE(clone, nullptr);
    engine::Ref<GameObject> cloneRef(clone);
    EXPECT_FALSE(x->activeSelf());
    // rfind with position 0 can match only at the start, so this checks that the name begins with
    // "Agile_".
    EXPECT_EQ(clone->name().rfind("Agile_", 0), 0u) << clone->name();
    EXPECT_EQ(clone->transform()->parent(), parent->transform());
    EXPECT_NEAR((clone->transform()->position() - x->transform()->position()).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(clone->transform()->localEulerAngles().z, 30.0f, 1e-3f);
    // Longer than the 0.2 s of "Pulse". The target is visible again as soon as the play has ended,
    // while the clone needs further frames to pass through the destroy queue.
    Frames(0.3f);
    EXPECT_TRUE(x->activeSelf());
    Frame();
    Frame();
    EXPECT_FALSE(cloneRef) << "destroyed once no builder waits";
    EXPECT_EQ(AgileManager::PoolSize(Mode::Mode3), 1u);
}

TEST_F(AgileModesTest, ACompositeNestsItsGroups) {
    // The second value of each element is its group: one element in group 0, two in group 1, one
    // in group 2. Each group hangs under the first carrier of the group before it, so elements 1
    // and 2 go under 0, and element 3 goes under 1.
    AgileComplex c{"combo",
                   {{"Fly", 0, "", AgileMode1Type::Image, 3, {}},
                    {"Fly", 1, "", AgileMode1Type::Image, 3, {}},
                    {"Fly", 1, "", AgileMode1Type::Image, 3, {}},
                    {"Fly", 2, "", AgileMode1Type::Image, 3, {}}}};
    int done = 0;
    auto& m = AgileManager::Mode4(c);
    m.OnAllComplete([&] { ++done; }).Play();
    const auto& carriers = m.ElementCarriers();
    ASSERT_EQ(carriers.size(), 4u);
    EXPECT_EQ(carriers[1]->parent(), carriers[0].get());
    EXPECT_EQ(carriers[2]->parent(), carriers[0].get());
    EXPECT_EQ(carriers[3]->parent(), carriers[1].get());
    Frames(1.2f);
    // Four flights land, yet the composite reports one completion.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(AgileManager::PoolSize(Mode::Mode4), 1u);
}

TEST_F(AgileModesTest, SteadyFlightsMakeNoCarrierAndNoBuilder) {
    AgileManager::PreloadAgileObjects();
    // 0.3 s outlasts the 0.1 s of "Short", so a wave has returned its carriers and builders before
    // the next one asks for them.
    auto wave = [&](int n) {
        for (int i = 0; i < n; ++i) AgileManager::Mode1("Short").Image("").MoveFromTo({0, 0, 0}, {0.1f, 0, 0}).Play();
        Frames(0.3f);
    };
    // The first wave fills the pools up to what five simultaneous flights need. The 100 flights
    // that follow must fit in that stock; a leak of one object or builder per flight would raise
    // the counts.
    wave(5);
    const std::size_t tracked = AgileManager::Pool().TrackedCount();
    const std::size_t builders = AgileManager::PoolSize(Mode::Mode1);
    for (int k = 0; k < 20; ++k) wave(5);
    EXPECT_EQ(AgileManager::Pool().TrackedCount(), tracked);
    EXPECT_EQ(AgileManager::PoolSize(Mode::Mode1), builders);
}

}  // namespace
}  // namespace presentation_test
