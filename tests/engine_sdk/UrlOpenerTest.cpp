// The URL opener accepts only http and https addresses with a host and nothing that could be
// read as a second argument or a control sequence; accepted addresses reach the SDK log.

#include "SdkTestSupport.h"

#include "engine/sdk/UrlOpener.h"

namespace {

class UrlOpenerTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        engine::SdkSettings::LoadText(R"({"urlOpener": {"launch": false}})");
    }
};

TEST_F(UrlOpenerTest, OnlyWebAddressesAreOpened) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=hollowtop", true},
        {"HTTP://example.com", true},
        {"http://example.com/a#b", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"ftp://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nsecond", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        engine::SdkLog::Clear();
        errors.clear();
        EXPECT_EQ(engine::UrlOpener::Open(c.url), c.opened);
        const auto entries = engine::SdkLog::Entries("UrlOpener");
        if (c.opened) {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].action, c.url);
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_TRUE(entries.empty());
            EXPECT_EQ(errors.size(), 1u);
        }
    }
}

}  // namespace
