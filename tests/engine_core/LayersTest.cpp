// Object layer names: the defaults, naming a free layer, and lookups that miss.

#include <gtest/gtest.h>

#include "engine/core/Layers.h"

namespace {

using engine::Layers;

TEST(LayersTest, NamesAndNumbersLookEachOtherUp) {
    Layers::Reset();
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::LayerToName(2), "Ignore Raycast");
    EXPECT_EQ(Layers::NameToLayer("ui"), -1);  // names are exact
    EXPECT_EQ(Layers::NameToLayer(""), -1);    // unnamed layers are not found by an empty name
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::LayerToName(32), "");

    Layers::SetName(8, "Board");
    Layers::SetName(40, "Ignored");
    EXPECT_EQ(Layers::NameToLayer("Board"), 8);
    EXPECT_EQ(Layers::NameToLayer("Ignored"), -1);
    Layers::Reset();
    EXPECT_EQ(Layers::NameToLayer("Board"), -1);
}

}  // namespace
