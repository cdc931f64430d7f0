// The scene object helpers: search orders, layers, destroying children, parking a node and
// bringing it back, sprites by name, and the value conversions.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "KernelTestHarness.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/scene/AppExtensions.h"

namespace {

using engine::GameObject;
using engine::Transform;

// A component type of its own, so searches by type find just the ones a test has added.
struct Marker : engine::Component {};

// Fixture that gives each test an empty scene. Loaded bundles and remembered parents are static
// and would outlive the scene, so TearDown clears them along with it.
class SceneHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override {
        GameBundleManager::ResetForTests();
        // The entries belong to nodes of this test's scene and mean nothing in the next one.
        AppExtensions::m_parentIndex.clear();
        engine::Engine::Reset();
    }
    GameObject* Make(const char* name, GameObject* parent) {
        return GameObject::Create(name, parent ? parent->transform() : nullptr);
    }
};

TEST_F(SceneHelpersTest, SearchesCheckDirectChildrenFirstThenGoDepthFirst) {
    GameObject* root = Make("Root", nullptr);
    GameObject* a = Make("A", root);
    // The tree is Root > A > A1 > Target, with a second Target directly under Root, created after
    // A.
    GameObject* deep = Make("Target", Make("A1", a));
    GameObject* direct = Make("Target", root);
    // The direct child wins although A, which also leads to a Target, comes first: a node's own
    // children are compared before the search goes deeper.
    EXPECT_EQ(AppExtensions::FindTransform(root->transform(), "Target"), direct->transform());
    EXPECT_EQ(AppExtensions::FindTransform(root->transform(), "A/A1/Target"), deep->transform());
    EXPECT_EQ(AppExtensions::FindTransform(root->transform(), "A1"), a->transform()->GetChild(0));
    EXPECT_EQ(AppExtensions::FindTransform(root->transform(), "Nope"), nullptr);

    // Components in pre-order: anything below the first child comes before the second child.
    Marker* underFirst = deep->AddComponent<Marker>();
    direct->AddComponent<Marker>();
    // The component search has a different order from the name search: it finishes A's whole
    // branch first, so the deeper marker is found before the direct child's.
    EXPECT_EQ(AppExtensions::FindComponent<Marker>(root->transform()), underFirst);
    std::vector<Marker*> all;
    // Deactivated to show that the searches also collect components on inactive objects.
    deep->SetActive(false);
    AppExtensions::FindComponents<Marker>(root->transform(), all);
    EXPECT_EQ(all.size(), 2u);
    std::vector<Marker*> named;
    AppExtensions::FindComponents<Marker>(root->transform(), "Target", named);
    // Both nodes with a marker are called "Target", so the filter by name keeps both.
    EXPECT_EQ(named.size(), 2u);
}

TEST_F(SceneHelpersTest, SetLayerStopsAtNodesThatAlreadyHaveIt) {
    GameObject* root = Make("Root", nullptr);
    GameObject* a = Make("A", root);
    GameObject* b = Make("B", a);
    // Neither node has layer 5 yet, so the call passes through A and reaches B.
    AppExtensions::SetLayer(root, 5);
    EXPECT_EQ(b->layer, 5);
    b->layer = 2;
    AppExtensions::SetLayer(root, 5);  // root already has 5: nothing below changes
    EXPECT_EQ(b->layer, 2);
}

// Children are removed while the list shrinks, and the names to keep may be missing, repeated or
// more numerous than the children. The third row has five names for four children and must still
// end with just "Keep1".
TEST_F(SceneHelpersTest, DestroyChildrenKeepsNamedChildrenAndNeverWalksPastTheEnd) {
    struct Case {
        std::vector<std::string> kept;
        std::vector<std::string> left;
    } cases[] = {
        {{"Keep1", "Keep2"}, {"Keep1", "Keep2"}},
        {{"Keep2", "Missing"}, {"Keep2"}},            // a name with no child
        {{"Keep1", "Keep1", "Keep1", "X", "Y"}, {"Keep1"}},  // more names than children
        {{}, {}},
    };
    for (const auto& c : cases) {
        GameObject* root = Make("Root", nullptr);
        for (const char* n : {"Drop1", "Keep1", "Drop2", "Keep2"}) Make(n, root);
        AppExtensions::DestroyChildren(root->transform(), c.kept);
        std::vector<std::string> left;
        // Read with no frame in between, so the dropped children must have left the parent's list
        // by the time the call returns.
        for (Transform* t : root->transform()->children()) left.push_back(t->gameObject()->name());
        EXPECT_EQ(left, c.left);
    }
    kernel_test::LogCapture log;
    // A null parent is reported with one log line and otherwise does nothing.
    AppExtensions::DestroyChildren(nullptr);
    EXPECT_EQ(log.CountLine("AppExtensions", "要销毁子物体的对象为null"), 1);
}

TEST_F(SceneHelpersTest, MemoryParentReturnsTheNodeToItsFirstPlace) {
    GameObject* home = Make("Home", nullptr);
    Make("Before", home);
    GameObject* node = Make("Node", home);
    Make("After", home);
    GameObject* away1 = Make("Away1", nullptr);
    GameObject* away2 = Make("Away2", nullptr);
    AppExtensions::SetMemoryParent(node->transform(), away1->transform());
    // A second move must not overwrite what the first remembered; if it did, the reset below would
    // bring the node to Away1.
    AppExtensions::SetMemoryParent(node->transform(), away2->transform());
    EXPECT_EQ(node->transform()->parent(), away2->transform());
    AppExtensions::ResetMemoryParent(node->transform());
    EXPECT_EQ(node->transform()->parent(), home->transform());
    // The place among the siblings is restored too: index 1, between Before and After, where
    // simply attaching it again would put it last.
    EXPECT_EQ(node->transform()->GetSiblingIndex(), 1);
    kernel_test::LogCapture log;
    // The reset used up the remembered place, so a second one has nothing to return to and logs an
    // error.
    AppExtensions::ResetMemoryParent(node->transform());
    EXPECT_EQ(log.Count("没有通过SetMemoryParent修改父级的Transform不可以调用这个方法!", engine::LogLevel::Error), 1);
}

TEST_F(SceneHelpersTest, SpritesAreSetByNameFromTheLoadedBundles) {
    auto png = engine::Texture2D::Create(4, 4)->EncodeToPNG();
    engine::BundleWriter w("ui/icons");
    w.Add("a.atlas/icon_star.png", engine::BundleAssetKind::Sprite, std::span<const std::uint8_t>(png));
    // The atlas names its texture by the asset name added above; the two texts must match for the
    // sprite to be found.
    w.Add("a.spriteatlas", engine::BundleAssetKind::SpriteAtlas,
          R"({"sprites":[{"name":"icon_star","texture":"a.atlas/icon_star.png"}]})");
    auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
    // GetAsset looks in registered bundles, so this has to come before the atlas is asked for.
    GameBundleManager::RegisterLoadedBundle("ui/icons", bundle, std::string(32, '0'), false);
    GameBundleManager::GetLoadedBundle("ui/icons")->LoadUnloadSpriteAtlas();  // no catalogue: nothing
    // Atlases are listed by the catalogue; without one, load the atlas asset straight away.
    auto atlas = GameBundleManager::GetAsset<engine::SpriteAtlas>("a");
    ASSERT_TRUE(atlas);

    GameObject* o = Make("O", nullptr);
    auto* renderer = o->AddComponent<engine::SpriteRenderer>();
    auto* image = o->AddComponent<engine::Image>();
    renderer->sprite = atlas->GetSprite("icon_star");
    // An empty name clears the sprite, which is why one is assigned first.
    AppExtensions::SetSprite(renderer, "");
    EXPECT_FALSE(renderer->sprite);
    AppExtensions::SetSprite(image, std::shared_ptr<engine::Sprite>(atlas->GetSprite("icon_star")));
    EXPECT_TRUE(image->sprite);
    // An unknown name clears the old sprite as well, so a wrong name shows nothing and not the
    // previous picture.
    AppExtensions::SetSprite(image, "no_such_sprite");
    EXPECT_FALSE(image->sprite);
    AppExtensions::SetAlpha(image, 0.25f);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    EXPECT_FLOAT_EQ(image->color.r, 1.0f);

    auto* button = o->AddComponent<engine::Button>();
    int clicks = 0;
    // The id is the only handle for removing this one listener; ClearListener needs none.
    const auto id = AppExtensions::AddListener(button, [&] { ++clicks; });
    button->Press();
    AppExtensions::RemoveListener(button, id);
    button->Press();
    AppExtensions::AddListener(button, [&] { ++clicks; });
    AppExtensions::ClearListener(button);
    button->Press();
    // Three presses, one click: the second press follows RemoveListener and the third follows
    // ClearListener.
    EXPECT_EQ(clicks, 1);
}

TEST(SceneHelpersValues, CountdownTexts) {
    using TS = StringHelper::TimeSpan;
    // From one day on the text shows days and hours, from one hour on hours and minutes, below
    // that minutes and seconds. 86400 + 5 * 3600 s gives "1d 5h", 245 s gives "04:05", and exactly
    // 3600 s is already "1h 0m". Negative times give the longer "00:00:00", zero gives "00:00".
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{86400 + 5 * 3600, "1d 5h"}, {2 * 3600 + 3 * 60, "2h 3m"}, {4 * 60 + 5, "04:05"}, {-1, "00:00:00"},
                 {3600, "1h 0m"},          {0, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(AppExtensions::GetCountdownStr(TS::FromSeconds(c.seconds)), c.text) << c.seconds;
}

TEST(SceneHelpersValues, ConversionsAndTexts) {
    EXPECT_EQ(AppExtensions::ToInt("-42"), -42);
    // The whole text has to be a number; leading digits are not enough.
    EXPECT_THROW(AppExtensions::ToInt("4x"), std::invalid_argument);
    EXPECT_EQ(AppExtensions::ToInt64("9000000000"), 9000000000LL);
    EXPECT_FLOAT_EQ(AppExtensions::ToSingle("1.5"), 1.5f);
    EXPECT_THROW(AppExtensions::ToSingle("1,5"), std::invalid_argument);

    const DateTime d = AppExtensions::ToDate("2024-03-01T10:20:30.456Z");
    EXPECT_EQ(d.ToString(), "2024-03-01 10:20:30");
    EXPECT_EQ(d.Millisecond(), 456);
    // ToString leaves the milliseconds out but the value keeps them; ToMongoDate cuts them off,
    // 456 to 0.
    EXPECT_EQ(AppExtensions::ToMongoDate(d).Millisecond(), 0);
    EXPECT_EQ(AppExtensions::ToChallengeDay(d), "2024_03_01");
    EXPECT_EQ(AppExtensions::ToDate("2024/02/29").ToString(), "2024-02-29 00:00:00");
    // Fields are checked against the calendar (2023 is no leap year, so it has no 29 February),
    // the hour against the day, and trailing characters or mixed separators are refused.
    for (const char* bad : {"", "2023-02-29", "2024-13-01", "2024-01-01 25:00", "2024-01-01x", "2024-01/01"})
        EXPECT_THROW(AppExtensions::ToDate(bad), std::invalid_argument) << bad;

    EXPECT_TRUE(AppExtensions::IsNullOrWhiteSpace("   "));
    // Only spaces count as blank; a tab does not.
    EXPECT_FALSE(AppExtensions::IsNullOrWhiteSpace("\t"));
    EXPECT_TRUE(AppExtensions::IsNullOrWhiteSpace(static_cast<const std::string*>(nullptr)));
    EXPECT_EQ(AppExtensions::ToFirstUper("hello"), "Hello");
    EXPECT_THROW(AppExtensions::ToFirstUper(""), std::invalid_argument);
    // Asks whether the key is present, so a key holding null counts.
    EXPECT_TRUE(AppExtensions::Has(engine::Json::parse(R"({"k":null})"), "k"));
    EXPECT_FALSE(AppExtensions::Has(engine::Json::parse(R"({"k":1})"), "j"));
    // The sum wraps round at 32 bits: INT_MAX + 1 becomes INT_MIN.
    EXPECT_EQ(AppExtensions::Sum({INT_MAX, 1}), INT_MIN);
    // Weeks begin on Monday, and week 1 is the one holding 1 January, however short. In 2023 it
    // was that single Sunday, so 2 January is already in week 2.
    EXPECT_EQ(AppExtensions::WeekOfYear(DateTime::FromParts(2024, 1, 1)), 1);   // a Monday
    EXPECT_EQ(AppExtensions::WeekOfYear(DateTime::FromParts(2023, 1, 2)), 2);   // 1 January 2023 was a Sunday
}

TEST(SceneHelpersValues, ShuffleGivesAPermutationAndLeavesTheListAlone) {
    const std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    for (bool engineRandom : {true, false}) {
        auto shuffled = AppExtensions::Shuffle(list, engineRandom);
        EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        // Sorting the result and comparing it with the ordered list proves that no element was
        // lost or doubled. The order itself is random and is not checked.
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, list);
    }
    EXPECT_TRUE(AppExtensions::Shuffle(std::vector<int>{}, true).empty());
}

}  // namespace
