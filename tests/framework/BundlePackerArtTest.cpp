// The bundle tool packs generated art into a bundle that also has a source folder, so one bundle
// can carry its window templates and the atlas of its sprites.

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "engine/assets/BundleFile.h"

namespace {

using bundle_test::Png;
using bundle_test::WriteFile;

// Each fixture builds its own temporary tree: a JSON file under src, a 4x4 image and a manifest
// under art, and options that point the packer at both. The source folder src/ui/ui_common and the
// art entry name the same bundle, which is what brings the two together in one packed result.
// Tests change the options or overwrite files after construction, before they call Pack.
struct ArtFixture {
    test_support::TempDir dir{"hollowtop-packer"};
    bundletool::PackOptions options;

    ArtFixture() {
        WriteFile(dir.Path() / "src/ui/ui_common/UIMessageBox.json", R"({"name":"UIMessageBox"})");
        WriteFile(dir.Path() / "art/ui/c_board1.png", Png(4, 4));
        WriteFile(dir.Path() / "art/manifest.json",
                  R"({"sprites":[{"name":"c_board1","file":"ui/c_board1.png","border":[1,2,3,4]}]})");
        options.source = dir.Path() / "src";
        options.bundlesOut = dir.Path() / "out";
        options.catalogueOut = dir.Path() / "cat";
        // The fields are the bundle, the art root, the folders to take from that root and the
        // atlas name. With the name left as it is here, the atlas is expected as ui_common, the
        // last part of the bundle's name.
        options.art.push_back({"ui/ui_common", dir.Path() / "art", {"ui"}, ""});
    }
};

TEST(BundlePackerArt, ArtJoinsTheSourceFolderOfItsBundle) {
    ArtFixture f;
    std::vector<bundletool::PackedBundle> packed;
    std::string error;
    ASSERT_TRUE(bundletool::Pack(f.options, &packed, &error)) << error;
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_EQ(packed[0].atlases, std::vector<std::string>{"ui_common"});

    const auto bundle = engine::BundleFile::Read((f.dir.Path() / "out/ui/ui_common").string(), &error);
    ASSERT_TRUE(bundle) << error;
    // Entries are asked for in lower case and without the bundle's own folder, so
    // src/ui/ui_common/UIMessageBox.json is found as uimessagebox.json.
    EXPECT_NE(bundle->Find("uimessagebox.json"), nullptr);
    EXPECT_NE(bundle->Find("ui_common.atlas/c_board1.png"), nullptr);
    EXPECT_NE(bundle->Find("ui_common.spriteatlas"), nullptr);
}

TEST(BundlePackerArt, TheArtsAtlasTakesTheNameItIsGiven) {
    ArtFixture f;
    // The given name has to reach both places that use it: the folder of the sprite images and the
    // .spriteatlas entry.
    f.options.art.front().atlas = "common_atlas";
    std::vector<bundletool::PackedBundle> packed;
    std::string error;
    ASSERT_TRUE(bundletool::Pack(f.options, &packed, &error)) << error;
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_EQ(packed[0].atlases, std::vector<std::string>{"common_atlas"});
    const auto bundle = engine::BundleFile::Read((f.dir.Path() / "out/ui/ui_common").string(), &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_NE(bundle->Find("common_atlas.atlas/c_board1.png"), nullptr);
    EXPECT_NE(bundle->Find("common_atlas.spriteatlas"), nullptr);
}

TEST(BundlePackerArt, SeveralArtsOfOneBundleEachMakeTheirOwnAtlas) {
    ArtFixture f;
    WriteFile(f.dir.Path() / "art/obstacles/vase1.png", Png(4, 4));
    // Both arts read this one manifest, so the folder list decides which sprite goes where. vase1
    // lies under obstacles and must stay out of common_atlas, which takes only ui.
    WriteFile(f.dir.Path() / "art/manifest.json",
              R"({"sprites":[{"name":"c_board1","file":"ui/c_board1.png"},{"name":"vase1","file":"obstacles/vase1.png"}]})");
    f.options.art.front().atlas = "common_atlas";
    f.options.art.push_back({"ui/ui_common", f.dir.Path() / "art", {"obstacles"}, "layer1_6_atlas"});
    std::vector<bundletool::PackedBundle> packed;
    std::string error;
    ASSERT_TRUE(bundletool::Pack(f.options, &packed, &error)) << error;
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_EQ(packed[0].atlases, (std::vector<std::string>{"common_atlas", "layer1_6_atlas"}));
    const auto bundle = engine::BundleFile::Read((f.dir.Path() / "out/ui/ui_common").string(), &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_NE(bundle->Find("common_atlas.atlas/c_board1.png"), nullptr);
    EXPECT_EQ(bundle->Find("common_atlas.atlas/vase1.png"), nullptr);
    EXPECT_NE(bundle->Find("layer1_6_atlas.atlas/vase1.png"), nullptr);
}

TEST(BundlePackerArt, ArtForABundleGivenElsewhereIsRefused) {
    ArtFixture f;
    // The source folder already supplies ui/ui_common, so naming it again as an extra bundle must
    // fail.
    f.options.extra.push_back({"ui/ui_common", f.dir.Path() / "src/ui/ui_common"});
    std::string error;
    EXPECT_FALSE(bundletool::Pack(f.options, nullptr, &error));
    EXPECT_NE(error.find("given twice"), std::string::npos) << error;

    ArtFixture g;
    // A fresh fixture keeps the extra entry out of this check. The copied entry repeats the atlas
    // name as well as the bundle, unlike the accepted pair in the test before.
    g.options.art.push_back(g.options.art.front());
    EXPECT_FALSE(bundletool::Pack(g.options, nullptr, &error));
    EXPECT_NE(error.find("given twice"), std::string::npos) << error;
}

}  // namespace
