// Loaded bundles and the asset index: duplicate names, atlas variants by quality, catalogue
// atlases that are missing, and unloading with dependants.

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "engine/assets/Assets.h"
#include "framework/bundles/BundleStructure.h"

namespace bundle_test {
namespace {

using kernel_test::LogCapture;

// Packs small bundles, boots the manager and checks which asset a name resolves to as bundles come
// and go. Loading a bundle adds its names to an index shared by all loaded bundles, and unloading
// takes them out again. Package files and any change to the catalogue have to be written before
// Boot, and a bundle has to finish loading before its assets are looked up. The Load helper turns
// the asynchronous request into a step the tests can assert on.
class BundleLookupTest : public BundleTest {
protected:
    // Starts the request and steps the app until its completion callback runs, returning false if
    // the limit is reached first. Passing false for atlases leaves them unloaded, so a test can
    // load them itself.
    bool Load(const std::string& bundle, bool atlases = true) {
        bool done = false;
        GameBundleManager::LoadBundle(bundle, atlases)->OnComplete([&](auto&) { done = true; }).Start();
        return StepUntil([&] { return done; }, 30);
    }
};

// Both bundles hold a shared.json and something called logo. Load order decides who owns the plain
// name, while a lookup that names the bundle bypasses the index.
TEST_F(BundleLookupTest, FirstLoadedStemWinsUntilItsBundleGoes) {
    MakePackage({{"ui/one", {{"shared.json", "one"}, {"logo.template", R"({"name":"Logo"})"}}},
                 {"ui/two", {{"shared.json", "two"}, {"logo.png", Png(2, 2)}}}});
    Boot();
    LogCapture log;
    ASSERT_TRUE(Load("ui/one"));
    ASSERT_TRUE(Load("ui/two"));
    // Asked for as Shared although packed as shared.json, so the index ignores case as well as the
    // extension.
    EXPECT_EQ(GameBundleManager::GetTextAsset("Shared")->text(), "one");
    EXPECT_EQ(log.Count("名称不唯一,已存在 shared.json"), 1);
    // Same stem, other kind: only the first is indexed.
    EXPECT_NE(GameBundleManager::GetTemplate("logo"), nullptr);
    EXPECT_FALSE(GameBundleManager::GetAsset<engine::Sprite>("logo"));
    // Still reachable through its own bundle.
    EXPECT_TRUE(GameBundleManager::GetAsset<engine::Sprite>("ui/two", "logo"));
    EXPECT_FALSE(GameBundleManager::GetAsset<engine::TextAsset>("ui/none", "x"));
    EXPECT_EQ(log.Count("Bundle ui/none not loaded! Asset:x", engine::LogLevel::Error), 1);

    GameBundleManager::UnLoad("ui/one");
    EXPECT_FALSE(GameBundleManager::GetTextAsset("shared"));  // the duplicate was never indexed
    GameBundleManager::UnLoad("ui/two");
    // Indexing happens at load time, so ui/two gains the name only by being loaded again with its
    // rival gone.
    ASSERT_TRUE(Load("ui/two"));
    EXPECT_EQ(GameBundleManager::GetTextAsset("shared")->text(), "two");
}

TEST_F(BundleLookupTest, AtlasVariantFollowsTheQualitySetting) {
    MakePackage({{"ui/icons",
                  {{"icons.atlas/icon_coin.png", Png(8, 8)}, {"icons_low.atlas/icon_coin.png", Png(4, 4)}}}});
    struct Case {
        bool high;
        std::vector<std::string> loaded;
        // The same sprite is packed at 8 and at 4 pixels, so its width shows which atlas it came
        // from.
        float coinWidth;
    } cases[] = {{true, {"icons"}, 8.0f}, {false, {"icons_low"}, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high ? "high" : "low");
        Reboot();
        app->SetOpenHighQuality(c.high);
        // The request skips the atlases here, so the explicit call below is what picks the
        // variant, after the quality has been set.
        ASSERT_TRUE(Load("ui/icons", false));
        auto* bundle = GameBundleManager::GetLoadedBundle("ui/icons");
        bundle->LoadAllSpriteAtlas();
        std::vector<std::string> names;
        for (const auto& [name, atlas] : bundle->AtlasMap()) names.push_back(name);
        EXPECT_EQ(names, c.loaded);
        auto coin = GameBundleManager::GetSprite("icon_coin");
        ASSERT_TRUE(coin);
        EXPECT_FLOAT_EQ(coin->rect().width, c.coinWidth);
        bundle->LoadAllSpriteAtlas();  // at most once
        EXPECT_EQ(bundle->AtlasMap().size(), 1u);
    }
}

TEST_F(BundleLookupTest, AMissingCatalogueAtlasIsLoggedOnceAndSkipped) {
    MakePackage({{"ui/icons", {{"icons.atlas/icon_coin.png", Png(8, 8)}}}});
    // The catalogue lists an atlas the bundle does not hold, before the one it does.
    auto catalogue = engine::Json::parse(ReadFile(dir.Path() / "resources" / "BundleStructure.json"));
    // The missing atlas is put first to show that the loop goes on to icons after the error. The
    // key must be spelled as the catalogue spells it.
    catalogue["Bunldes"][0]["atlas"] = engine::Json::parse(R"([{"name":"ghost"},{"name":"icons"}])");
    WriteFile(dir.Path() / "resources" / "BundleStructure.json", catalogue.dump());
    Boot();
    LogCapture log;
    ASSERT_TRUE(Load("ui/icons"));  // the request's own atlas loading
    EXPECT_EQ(log.Count("图集[ghost]不存在请检查 BundleStructure.json ! bundle:ui/icons", engine::LogLevel::Error), 1);
    EXPECT_TRUE(GameBundleManager::GetSprite("icon_coin"));
    // Asking directly for an atlas that does not exist logs the same kind of error and does not
    // throw.
    GameBundleManager::LoadBundleSpriteAtlas("ui/icons", "nothing");
    EXPECT_EQ(log.Count("图集[nothing]不存在", engine::LogLevel::Error), 1);
}

// ui/top declares ui/base in its .dependencies entry. Unloading the base must drop what ui/top has
// cached, while ui/top itself stays loaded and keeps answering.
TEST_F(BundleLookupTest, UnloadingABundleClearsTheCacheOfItsDependants) {
    MakePackage({{"ui/base", {{"base.json", "b"}}}, {"ui/top", {{"top.json", "t"}, {".dependencies", "ui/base\n"}}}});
    Boot();
    ASSERT_TRUE(Load("ui/base"));
    ASSERT_TRUE(Load("ui/top"));
    auto* top = GameBundleManager::GetLoadedBundle("ui/top");
    ASSERT_TRUE(top->VersionRecord());
    EXPECT_EQ(top->VersionRecord()->dependencies, std::vector<std::string>{"ui/base"});
    // Fetching the asset is what fills the cache, so the drop from 1 to 0 can be seen.
    ASSERT_TRUE(GameBundleManager::GetTextAsset("top"));
    EXPECT_EQ(top->CachedObjectCount(), 1u);
    GameBundleManager::UnLoad("ui/base");
    EXPECT_EQ(top->CachedObjectCount(), 0u);
    EXPECT_TRUE(GameBundleManager::GetTextAsset("top"));  // loaded again on use
}

TEST_F(BundleLookupTest, TemplatesDestroyedByTheSceneAreLoadedAgain) {
    MakePackage({{"ui/w", {{"uiwin.template", R"({"name":"UIWin","children":[{"name":"Close"}]})"}}}});
    Boot();
    ASSERT_TRUE(Load("ui/w"));
    engine::GameObject* first = GameBundleManager::GetTemplate("UIWIN");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GameBundleManager::GetTemplate("uiwin"), first);
    engine::Object::DestroyImmediate(first);
    // The cached pointer now refers to a destroyed object, so the lookup has to notice and build
    // the template again. The old pointer must not be used from here on; finding the child shows
    // that the whole tree was rebuilt.
    engine::GameObject* again = GameBundleManager::GetTemplate("uiwin");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->transform()->Find("Close"), nullptr);
}

}  // namespace
}  // namespace bundle_test
