// The scene object pool: taking and giving back, the auto-return pass, pose resets, pre-loading,
// disposal and templates by name.

#include <gtest/gtest.h>

#include "KernelTestHarness.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/bundles/SceneObjectPool.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Level = SceneObjectPool::CacheLevel;
using Mode = SceneObjectPool::BackPoolMode;

// Builds Root > Effect > Spark with a pool beside it. The local positions differ from zero and
// from each other, so a copied, zeroed or reset pose can be told apart.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::Reset();
        root = GameObject::Create("Root");
        source = GameObject::Create("Effect", root->transform());
        source->transform()->localPosition = {1, 2, 3};
        child = GameObject::Create("Spark", source->transform());
        child->transform()->localPosition = {5, 0, 0};
    }
    void TearDown() override {
        // The pool lets go of its instances before the engine and the clock under it are reset.
        pool.DisposeAll();
        GameBundleManager::ResetForTests();
        engine::Engine::Reset();
        engine::Time::Reset();
    }
    // Moves the game clock on by `seconds` and runs one auto-return pass.
    void Advance(float seconds) {
        // The clock has to move first, since the pass compares the current time with the time of
        // the take.
        engine::Time::BeginFrame(seconds);
        pool.PoolUpdate();
    }

    SceneObjectPool pool;
    GameObject* root = nullptr;
    GameObject* source = nullptr;
    GameObject* child = nullptr;
};

TEST_F(PoolTest, SwitchedOffInstancesReturnAfterTheFirstSecondUnlessNoRelease) {
    // The takes below happen at 0.1 s; the two passes then run at 0.7 s and 1.3 s, when they are
    // 0.6 s and 1.2 s old.
    Advance(0.1f);
    GameObject* a = pool.CreateObject(source, Level::Cache5min);
    GameObject* kept = pool.CreateObject(source, Level::NoRelease);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), root->transform());
    EXPECT_EQ(a->transform()->localPosition.z, 3.0f);
    a->SetActive(false);
    kept->SetActive(false);
    Advance(0.6f);  // a pass runs, but the take is not a second old yet
    EXPECT_EQ(pool.TakenCount(), 2u);
    Advance(0.6f);  // 1.2 s after the take
    // The one still taken is `kept`: it is switched off as well, but NoRelease exempts it from the
    // pass.
    EXPECT_EQ(pool.TakenCount(), 1u);
    EXPECT_EQ(pool.FreeCount(source), 1u);
    EXPECT_FALSE(a->activeSelf());
    // The returned instance is the next one taken.
    EXPECT_EQ(pool.CreateObject(source, Level::Cache5min), a);
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(PoolTest, FirstGivenBackIsFirstReusedAndCopiesOfCopiesShareTheQueue) {
    GameObject* a = pool.CreateObject(source, Level::Cache10min);
    GameObject* b = pool.CreateObject(source, Level::Cache10min);
    GameObject* c = pool.CreateObject(a, Level::Cache10min);  // a taken instance as source
    EXPECT_NE(c, a);
    pool.BackToPool(b, Mode::Hide);
    pool.BackToPool(c, Mode::Hide);
    pool.BackToPool(c, Mode::Hide);  // a second return does not queue it twice
    EXPECT_EQ(pool.FreeCount(source), 2u);
    // `b` went back before `c`, so it comes out first. Asking with `a` as the source then yields
    // `c`, because a copy leads to the queue of its original.
    EXPECT_EQ(pool.CreateObject(source, Level::Cache10min), b);
    EXPECT_EQ(pool.CreateObject(a, Level::Cache10min), c);
    EXPECT_EQ(pool.FreeCount(source), 0u);
    EXPECT_TRUE(pool.IsCacheObject(c));
    // The source is a key for its instances and not one of them, so it does not count as cached.
    EXPECT_FALSE(pool.IsCacheObject(source));
}

TEST_F(PoolTest, ResetsHappenOnTheNextTakeForHideResetAndAtOnceForActiveReset) {
    GameObject* a = pool.CreateObject(source, Level::Cache5min);
    GameObject* b = pool.CreateObject(source, Level::Cache5min);
    // Spoils both the position and the active flag of the child, so a reset has to restore both to
    // be seen.
    for (GameObject* g : {a, b}) {
        g->transform()->GetChild(0)->localPosition = {9, 9, 9};
        g->transform()->GetChild(0)->gameObject()->SetActive(false);
    }
    pool.BackToPool(a, Mode::HideReset);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->GetChild(0)->localPosition.x, 9.0f);  // not yet
    pool.BackToPool(b, Mode::ActiveReset);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform()->GetChild(0)->localPosition.x, 5.0f);  // at once
    EXPECT_TRUE(b->transform()->GetChild(0)->gameObject()->activeSelf());
    // `a` was given back first, so this take returns it, and the reset that HideReset put off
    // happens now.
    EXPECT_EQ(pool.CreateObject(source, Level::Cache5min), a);
    EXPECT_EQ(a->transform()->GetChild(0)->localPosition.x, 5.0f);
    EXPECT_TRUE(a->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(PoolTest, ForeignObjectsAreDestroyedAndDisposalForgetsEverything) {
    GameObject* stranger = GameObject::Create("Stranger");
    // The pool did not make this object and has no queue for it, so giving it back destroys it.
    pool.BackToPool(stranger, Mode::Hide);
    EXPECT_TRUE(stranger->IsDestroyed());

    GameObject* plain = pool.CreateObject(source, Level::NoCache);
    // A NoCache copy is not tracked, which keeps it out of the counts below.
    EXPECT_FALSE(pool.IsCacheObject(plain));
    EXPECT_TRUE(plain->activeSelf());

    pool.PreLoadObject(source, 3, root->transform(), Level::Cache5min, Mode::Hide);
    EXPECT_EQ(pool.FreeCount(source), 3u);
    GameObject* a = pool.CreateObject(source, Level::Cache5min);
    pool.FreeToDispose(a);
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_FALSE(pool.IsCacheObject(a));
    // Three were pre-loaded, the take reused one of them instead of making a fourth, and that one
    // was disposed of: 3 - 1 = 2.
    EXPECT_EQ(pool.TrackedCount(), 2u);
    pool.DisposeAll();
    EXPECT_EQ(pool.TrackedCount(), 0u);
    EXPECT_EQ(pool.FreeCount(source), 0u);
}

TEST_F(PoolTest, InstancesDestroyedByOthersAreDroppedLazily) {
    Advance(0.1f);
    GameObject* a = pool.CreateObject(source, Level::Cache5min);
    GameObject* b = pool.CreateObject(source, Level::Cache5min);
    // Leaves one instance waiting in the queue and one taken, so destroying both from outside
    // tests a dead record in each place.
    pool.BackToPool(a, Mode::Hide);
    engine::Object::DestroyImmediate(a);
    engine::Object::DestroyImmediate(b);
    GameObject* c = pool.CreateObject(source, Level::Cache5min);  // skips the dead record
    EXPECT_NE(c, nullptr);
    Advance(0.2f);
    Advance(1.5f);
    // The count is `c` alone. It is still active, so the pass leaves it taken although it is older
    // than a second.
    EXPECT_EQ(pool.TakenCount(), 1u);  // b is gone from the taken set
}

TEST_F(PoolTest, TemplatesByNameComeFromTheLoadedBundles) {
    kernel_test::LogCapture log;
    engine::BundleWriter w("ui/fx");
    // The position of 7 is there to be dropped: under a holder the copy is expected at 0. The name
    // is stored in lower case and asked for in capitals, so the lookup must ignore case.
    w.Add("flyitem.template", R"({"name":"FlyItem","transform":{"position":[7,7,7]},"children":[{"name":"Icon"}]})");
    auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
    GameBundleManager::RegisterLoadedBundle("ui/fx", bundle, std::string(32, '0'), false);

    GameObject* holder = GameObject::Create("Holder");
    GameObject* fly = pool.CreateTemplate("FLYITEM", holder->transform(), Level::Cache5min, true);
    ASSERT_NE(fly, nullptr);
    EXPECT_TRUE(fly->activeInHierarchy());
    EXPECT_EQ(fly->transform()->parent(), holder->transform());
    EXPECT_EQ(fly->transform()->localPosition.x, 0.0f);
    GameObject* loose = pool.CreateTemplate("flyitem", nullptr, Level::NoCache, true);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform()->parent(), nullptr);  // a scene root, not the template holder
    EXPECT_TRUE(loose->activeInHierarchy());

    pool.PreLoadTemplate("flyitem", holder->transform(), 2, Level::Cache5min);
    GameObject* tpl = GameBundleManager::GetTemplate("flyitem");
    // `fly` is still taken and `loose` was never cached, so the queue holds just the two
    // pre-loaded copies. It is keyed by the template object itself.
    EXPECT_EQ(pool.FreeCount(tpl), 2u);

    EXPECT_EQ(pool.CreateTemplate("nothing", nullptr, Level::Cache5min, true), nullptr);
    EXPECT_EQ(log.Count(" res nothing not exist!", engine::LogLevel::Error), 1);
    // A missing template gives null here too, but with false as the last argument no second error
    // is logged, so the count stays at 1.
    EXPECT_EQ(pool.CreateTemplate("nothing", nullptr, Level::NoCache, false), nullptr);
    EXPECT_EQ(log.Count(" res nothing not exist!", engine::LogLevel::Error), 1);
}

}  // namespace
