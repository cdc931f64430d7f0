// Records read from outside text: absent members keep their defaults, and numbers that do not fit
// an integer field refuse the record instead of being converted with undefined results.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace {

enum class Kind { None = 0, Some = 1 };

struct Sample {
    int count = 7;
    std::uint64_t size = 9;
    float ratio = 0.5f;
    Kind kind = Kind::Some;
    std::vector<int> list{1, 2};
    std::map<std::string, int> named;
};
HT_JSON_FIELDS(Sample, count, size, ratio, kind, list, named)

TEST(JsonRecordTest, AbsentMembersKeepDefaultsAndFittingNumbersAreRead) {
    Sample s;
    ASSERT_TRUE(engine::ParseRecord(R"({"count": 3.9, "size": 18446744073709551615, "named": {"a": -4}})", s));
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.size, 18446744073709551615ull);
    EXPECT_EQ(s.ratio, 0.5f);
    EXPECT_EQ(s.kind, Kind::Some);
    EXPECT_EQ(s.list, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.named.at("a"), -4);
}

TEST(JsonRecordTest, NumbersOutsideAnIntegerFieldRefuseTheRecord) {
    const char* cases[] = {
        R"({"count": 2.58e111})",      R"({"count": 5000000000})",   R"({"count": -2147483649})",
        R"({"size": -1})",             R"({"size": 1.8446744073709552e19})", R"({"size": -0.0e0, "count": 1e300})",
        R"({"kind": 1e20})",           R"({"list": [1, 9e18]})",     R"({"named": {"a": 3e9}})",
        R"({"count": "3"})",           R"([1, 2])",
    };
    for (const char* text : cases) {
        Sample s;
        s.count = 42;
        std::string error;
        EXPECT_FALSE(engine::ParseRecord(text, s, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(s.count, 42) << text;  // a refused text leaves the record as it was
    }
}

}  // namespace
