// The build's material bundle "effect/shader": the grey image material, and every language font
// with the full set of text colour variants, each a material whose look reads.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/render/ImageMaterial.h"
#include "engine/ui/Text.h"

namespace {

TEST(ShaderMaterialsTest, TheGreyImageMaterialAndEveryFontsColourVariants) {
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromFile(std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/generated/bundles/effect/shader", &error);
    ASSERT_NE(bundle, nullptr) << error;
    auto grey = bundle->LoadAsset<engine::Material>("image_grey_mat");
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->AsImageMaterial()->grey);
    // Fonts are known by their blue variant; each has the others beside it.
    std::set<std::string> names;
    for (const std::string& n : bundle->GetAllAssetNames()) names.insert(n.substr(n.rfind('/') + 1));
    int fonts = 0;
    for (const std::string& file : names) {
        const std::size_t at = file.find("-blue.mat");
        if (at == std::string::npos || at + 9 != file.size()) continue;
        ++fonts;
        const std::string font = file.substr(0, at);
        for (const char* suffix : {"-grey", "-orange", "-purple"}) {
            auto m = bundle->LoadAsset<engine::Material>(font + suffix);
            ASSERT_NE(m, nullptr) << font << suffix;
            EXPECT_GT(m->AsFontMaterial()->outlineWidth, 0.0f) << font << suffix;
        }
    }
    EXPECT_GT(fonts, 0) << "no font materials found";
}

}  // namespace
