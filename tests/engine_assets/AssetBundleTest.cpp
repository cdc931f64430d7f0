/*
 * Builds asset bundles in memory with BundleWriter and checks what the loader, the atlas, the
 * templates, the disk cache, the web request and the manifest reader make of them. UiBundle
 * supplies the content for the loading tests and for the download test, so a change to its names
 * or sizes changes expected values in several places. The asset loading tests run on a fixture
 * that resets the engine around them, while the two cache tests first point BundleCache at a
 * temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/BundleWebRequest.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebRequests.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

// Encodes a real picture, so that the loader has a valid PNG to decode. The pixels are never set,
// because the tests look only at sizes.
std::string Png(int w, int h) {
    auto tex = engine::Texture2D::Create(w, h);
    auto bytes = tex->EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> UiBundle() {
    engine::BundleWriter w("ui/ui_common");
    w.Add("readme.txt", "Hello");
    w.Add("icons.atlas/icon_coin.png", Png(8, 8));
    w.Add("icons.atlas/icon_heart.png", Png(4, 6));
    // All three sprites are cut from the 8 by 8 coin picture: "coin_half" takes 4 by 8 and fits,
    // while "outside" asks for a width of 40 and does not. "icon_coin" deliberately shares its
    // name with the picture it comes from.
    w.Add("icons.spriteatlas", engine::BundleAssetKind::SpriteAtlas,
          R"({"sprites":[{"name":"icon_coin","texture":"icons.atlas/icon_coin.png","border":[2,1,2,1]},
                         {"name":"coin_half","texture":"icons.atlas/icon_coin.png","rect":[0,0,4,8]},
                         {"name":"outside","texture":"icons.atlas/icon_coin.png","rect":[0,0,40,8]}]})");
    // Sprites are referred to by bare name, so "icon_coin" could mean the atlas sprite or the
    // picture. "NoSuchThing" is an unknown component type, which must not stop the rest of the
    // panel from loading.
    w.Add("uipanel.template",
          R"({"name":"UIPanel","rect":{"sizeDelta":[200,100]},
              "components":[{"type":"Image","sprite":"icon_coin","color":[1,0,0,0.5]},{"type":"NoSuchThing"}],
              "children":[{"name":"Star","active":false,"transform":{"position":[1,2,3]},
                           "components":[{"type":"SpriteRenderer","sprite":"icon_heart","sortingOrder":7}]}]})");
    return w.Build();
}

// Resets before as well as after, since tests without this fixture also create textures and
// bundles in the same process.
struct AssetFixture : ::testing::Test {
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
};

}  // namespace

TEST_F(AssetFixture, AssetsLoadByPathOrNameInAnyCase) {
    auto bundle = engine::AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "ui/ui_common");
    // "README" finds "readme.txt": case is ignored and the extension may be left out. The full
    // path must then give the very same object, as the two pointers are compared.
    auto text = bundle->LoadAsset<engine::TextAsset>("README");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Hello");
    EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("readme.txt"), text);  // built once
    EXPECT_FALSE(bundle->LoadAsset<engine::Sprite>("readme"));            // wrong kind: none
    auto tex = bundle->LoadAsset<engine::Texture2D>("icons.atlas/icon_heart.png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 6);
}

TEST_F(AssetFixture, AtlasCutsSpritesAndSkipsOnesOutsideTheirPicture) {
    auto bundle = engine::AssetBundle::LoadFromMemory(UiBundle());
    auto atlas = bundle->LoadAsset<engine::SpriteAtlas>("icons");
    ASSERT_TRUE(atlas);
    // Three sprites are described and one is dropped, which leaves 2; a bad entry costs only
    // itself, not the whole atlas.
    EXPECT_EQ(atlas->spriteCount(), 2);
    auto half = atlas->GetSprite("coin_half");
    ASSERT_TRUE(half);
    EXPECT_FLOAT_EQ(half->rect().width, 4.0f);
    EXPECT_FALSE(atlas->GetSprite("outside"));
}

TEST_F(AssetFixture, TemplatesBuildTheirTreeOutOfSightAndGoWithTheBundle) {
    auto bundle = engine::AssetBundle::LoadFromMemory(UiBundle());
    auto panel = bundle->LoadAsset<engine::GameObject>("UIPanel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->activeInHierarchy());  // kept under the inactive holder
    EXPECT_TRUE(panel->activeSelf());
    auto* image = panel->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name(), "icon_coin");
    // The atlas's sprite, with its nine-slice border, not the bare page of the same name.
    EXPECT_EQ(image->sprite->border(), engine::Vector4(2, 1, 2, 1));
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    engine::Transform* star = panel->transform()->Find("Star");
    ASSERT_NE(star, nullptr);
    EXPECT_FALSE(star->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(star->localPosition.z, 3.0f);
    EXPECT_EQ(star->gameObject()->GetComponent<engine::SpriteRenderer>()->sortingOrder, 7);

    // Taken before the unload, to follow the life of the engine object: it reads as false once the
    // object is destroyed, even though panel is still in scope. The bundle object itself also
    // remains, but finds no assets any more.
    engine::Ref<engine::GameObject> handle = panel.get();
    bundle->Unload(true);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(bundle->LoadAsset<engine::TextAsset>("readme"));
}

TEST_F(AssetFixture, BrokenTemplatesAreRefusedWithoutLeavingObjects) {
    engine::BundleWriter w("b");
    // Opens 100 objects, each with a children array, around one empty object, and closes them all
    // again. The text is balanced JSON about 200 levels deep, so it is refused although it is well
    // formed.
    w.Add("deep.template", [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += R"({"name":"n","children":[)";
        s += "{}";
        for (int i = 0; i < 100; ++i) s += "]}";
        return s;
    }());
    w.Add("notjson.template", "{oops");
    // The parent is valid and only its child is of the wrong type, so this case would show a
    // half-built tree being left behind.
    w.Add("children.template", R"({"name":"A","children":[1]})");
    auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
    // Counted before the first template load, because that load may create the shared holder; this
    // is the one extra object allowed below.
    const int before = engine::Engine::objectCount();
    for (const char* name : {"deep", "notjson", "children"}) EXPECT_FALSE(bundle->LoadAsset<engine::GameObject>(name)) << name;
    EXPECT_LE(engine::Engine::objectCount(), before + 1);  // at most the template holder
}

TEST(BundleCache, StoresOnlyMatchingBytesAndClearsOtherVersions) {
    test_support::TempDir dir;
    engine::BundleCache::SetRoot(dir.Path());
    const std::vector<std::uint8_t> v1{1, 2, 3}, v2{4, 5};
    const std::string h1 = engine::ContentHash::Of(std::span<const std::uint8_t>(v1));
    const std::string h2 = engine::ContentHash::Of(std::span<const std::uint8_t>(v2));
    std::string error;
    // The bytes are hashed again when stored, so v2 offered under the hash of v1 is refused and
    // leaves no cached version behind.
    EXPECT_FALSE(engine::BundleCache::StoreBytes("room/room1", h1, v2, &error));
    EXPECT_NE(error.find("hash mismatch"), std::string::npos);
    EXPECT_FALSE(engine::BundleCache::IsVersionCached("room/room1", h1));
    EXPECT_TRUE(engine::BundleCache::StoreBytes("room/room1", h1, v1));
    EXPECT_TRUE(engine::BundleCache::StoreBytes("room/room1", h2, v2));
    // Both versions are in the cache at this point, so the checks that follow can tell the removed
    // one from the one that was kept.
    EXPECT_TRUE(engine::BundleCache::ClearOtherCachedVersions("room/room1", h2));
    EXPECT_FALSE(engine::BundleCache::IsVersionCached("room/room1", h1));
    EXPECT_TRUE(engine::BundleCache::IsVersionCached("room/room1", h2));
    EXPECT_TRUE(engine::BundleCache::ClearAllCachedVersions("room/room1"));
    EXPECT_FALSE(engine::BundleCache::IsVersionCached("room/room1", h2));
    // Names that could reach outside the cache are never turned into paths.
    for (const char* bad : {"../x", "/etc", "a//b", "a\\b", ""}) EXPECT_FALSE(engine::BundleCache::PathOf(bad, h1)) << bad;
    // A good name is not enough: the hash must be well formed too before a path is given.
    EXPECT_FALSE(engine::BundleCache::PathOf("ok", "not-a-hash"));
}

TEST(BundleWebRequest, DownloadIsCheckedCachedAndThenServedWithoutTheNetwork) {
    test_support::TempDir dir;
    // The cache root is a static setting. A folder left from another test could already hold this
    // bundle, and the downloads below would then never reach the server.
    engine::BundleCache::SetRoot(dir.Path());
    const auto bytes = UiBundle();
    const std::string body(bytes.begin(), bytes.end());
    const std::string hash = engine::ContentHash::Of(body);
    test_support::LocalHttpServer server;
    server.Handle("GET", "/good", {200, {}, body});
    std::string corrupt = body;
    // Flips a single bit in the middle byte. The length stays the same, so it takes the hash to
    // notice the damage.
    corrupt[corrupt.size() / 2] ^= 1;
    server.Handle("GET", "/corrupt", {200, {}, corrupt});

    // Sends the request, then waits and pumps until it is done, for at most 500 rounds of 20 ms,
    // about 10 seconds. Running out of time raises no failure here; the checks after each call
    // have to show it.
    auto run = [](const engine::BundleWebRequest::Ptr& r) {
        r->Send();
        for (int i = 0; i < 500 && !r->isDone(); ++i) {
            engine::WebRequests::WaitForResult(std::chrono::milliseconds(20));
            engine::WebRequests::Pump();
        }
    };
    // The corrupt download comes first because all three requests for this bundle use the same
    // name and hash. Once the good one is cached, a request would be answered from the cache and
    // "/corrupt" would not be fetched.
    auto bad = engine::BundleWebRequest::Get(server.Url("/corrupt"), "ui/ui_common", hash);
    run(bad);
    EXPECT_NE(bad->error().find("hash mismatch"), std::string::npos);
    EXPECT_FALSE(bad->bundle());
    EXPECT_FALSE(engine::BundleCache::IsVersionCached("ui/ui_common", hash));

    auto good = engine::BundleWebRequest::Get(server.Url("/good"), "ui/ui_common", hash);
    run(good);
    EXPECT_TRUE(good->error().empty()) << good->error();
    ASSERT_TRUE(good->bundle());
    EXPECT_TRUE(engine::BundleCache::IsVersionCached("ui/ui_common", hash));

    const std::size_t served = server.RequestCount();
    auto again = engine::BundleWebRequest::Get(server.Url("/good"), "ui/ui_common", hash);
    // Sent without the pump loop: a cached bundle must be ready when Send returns, and the
    // server's request count must not move.
    again->Send();
    EXPECT_TRUE(again->isDone());
    EXPECT_TRUE(again->fromCache());
    EXPECT_TRUE(again->bundle());
    EXPECT_EQ(server.RequestCount(), served);

    // Uses the same hash under another bundle name. The cached copy does not answer for it, so the
    // request goes to the server and gets the 404.
    auto missing = engine::BundleWebRequest::Get(server.Url("/nothing"), "ui/other", hash);
    run(missing);
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_FALSE(missing->error().empty());
}

TEST(Manifest, ReadsValidTextsAndRefusesBadOnes) {
    auto m = engine::AssetBundleManifest::FromJson(
        R"({"bundles":[{"name":"ui/a","hash":"0123456789ABCDEF0123456789abcdef","dependencies":["ui/b"]}]})");
    ASSERT_TRUE(m);
    // The hash is given in mixed case and comes back in lower case, so that equal hashes compare
    // equal as text.
    EXPECT_EQ(m->GetAssetBundleHash("ui/a"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(m->GetDirectDependencies("ui/a"), std::vector<std::string>{"ui/b"});
    // An unknown bundle gives the zero hash instead of an error, so callers have to compare
    // against it.
    EXPECT_EQ(m->GetAssetBundleHash("nope"), engine::ContentHash::Zero());
    auto again = engine::AssetBundleManifest::FromJson(m->ToJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetAllAssetBundles(), m->GetAllAssetBundles());
    // One bad part refuses the whole manifest: empty text, the wrong outer type, bundles that are
    // not an array, a name that climbs out of its folder, a malformed hash, or a dependency that
    // is not text.
    for (const char* bad : {"", "[]", R"({"bundles":{}})", R"({"bundles":[{"name":"../x","hash":"0123456789abcdef0123456789abcdef"}]})",
                            R"({"bundles":[{"name":"a","hash":"xyz"}]})",
                            R"({"bundles":[{"name":"a","hash":"0123456789abcdef0123456789abcdef","dependencies":[1]}]})"})
        EXPECT_FALSE(engine::AssetBundleManifest::FromJson(bad)) << bad;
}
