/*
 * Draws 1000 guid texts and checks that each has the version 4 form, that they are all different,
 * and that the shared engine::Random state is unchanged, so making guids cannot shift a seeded
 * sequence.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "engine/core/Guid.h"
#include "engine/core/Random.h"

namespace {

TEST(GuidTest, TextsHaveTheGuidFormAndNeverRepeatOrMoveTheSeededGenerator) {
    engine::Random::InitState(7);
    const auto before = engine::Random::state();
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = engine::Guid::NewText();
        ASSERT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_TRUE(engine::Random::state() == before);
}

}  // namespace
