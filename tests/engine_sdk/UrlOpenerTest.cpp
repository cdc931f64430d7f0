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

// The mail form escapes what the program puts in the subject and the body, so neither can add a
// header or end the link; a doubtful address is refused; the log names only the address.
TEST_F(UrlOpenerTest, MailLinksEscapeSubjectAndBodyAndLogOnlyTheAddress) {
    EXPECT_EQ(engine::UrlOpener::MailLink("help@example.com", "[Linux][7]", "a&cc=x@y\nL:3 ?"),
              "mailto:help@example.com?subject=%5BLinux%5D%5B7%5D&body=a%26cc%3Dx%40y%0AL%3A3%20%3F");
    EXPECT_EQ(engine::UrlOpener::MailLink("help@example.com", "", "line\n<br/>"),
              "mailto:help@example.com?subject=&body=line%0A%3Cbr%2F%3E");
    for (const char* bad : {"", "help", "@example.com", "help@", "a@b@c", "help@example.com?cc=x", "-x@example.com --y",
                            "help@exa mple.com", "help@example.com\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(engine::UrlOpener::MailLink(bad, "s", "b"), "");
        engine::SdkLog::Clear();
        errors.clear();
        EXPECT_FALSE(engine::UrlOpener::OpenMail(bad, "s", "b"));
        EXPECT_TRUE(engine::SdkLog::Entries("UrlOpener").empty());
        EXPECT_EQ(errors.size(), 1u);
    }
    engine::SdkLog::Clear();
    EXPECT_TRUE(engine::UrlOpener::OpenMail("help@example.com", "subject", "ID:0123abcd"));
    const auto entries = engine::SdkLog::Entries("UrlOpener");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].action, "mailto:help@example.com");
}

}  // namespace
