// The build packs the art generator's interface pictures into the bundle "ui/ui_common" as one
// atlas whose sprites keep their nine-slice borders.

#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/render/Sprite.h"

namespace {

TEST(UiCommonAtlasTest, InterfacePicturesKeepTheirBorders) {
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromFile(std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/generated/bundles/ui/ui_common", &error);
    ASSERT_NE(bundle, nullptr) << error;
    auto atlas = bundle->LoadAsset<engine::SpriteAtlas>("ui_common");
    ASSERT_NE(atlas, nullptr);
    // A nine-slice panel: 32 pixels on every side.
    auto panel = atlas->GetSprite("panel_plain");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->border(), engine::Vector4(32, 32, 32, 32));
    // A button is drawn with 44 pixels left, right and below, 40 above: the atlas keeps left,
    // bottom, right, top.
    auto button = atlas->GetSprite("c_btn_green_blue");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->border(), engine::Vector4(44, 44, 44, 40));
    // Icons come along, unsliced.
    auto coin = atlas->GetSprite("icon_coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->border(), engine::Vector4::zero());
    // Board art stays out of the interface atlas.
    EXPECT_EQ(atlas->GetSprite("grid0"), nullptr);
}

}  // namespace
