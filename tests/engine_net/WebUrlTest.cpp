#include <gtest/gtest.h>

#include <string>

#include "engine/net/WebUrl.h"

namespace {

TEST(WebUrlTest, OnlyHttpAndHttpsWithAHostAndNoControlCharactersPass) {
    struct Case {
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/path?q=1", true},
        {"HTTPS://example.org", true},
        {"https://user:pw@host/x", true},
        {"ftp://host/x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http:/host", false},
        {"http://", false},
        {"http:///path", false},
        {"http://:80/path", false},
        {"http://host/a b", false},
        {std::string("http://host/\n"), false},
        {std::string("http://host/\x7f"), false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::IsWebUrl(c.url), c.ok) << c.url;
}

TEST(WebUrlTest, RedactionDropsCredentialsQueryAndFragment) {
    struct Case {
        std::string url;
        std::string logged;
    };
    const Case cases[] = {
        {"https://user:secret@cdn.example/release/a?token=abc#top", "https://cdn.example/release/a"},
        {"http://host:81/api/apps/x?access_token=t", "http://host:81/api/apps/x"},
        {"http://host/mail@box/x", "http://host/mail@box/x"},
        {"http://a@b@host?x", "http://host"},
        {"not a url?x=1", "not a url"},
        {std::string("http://host/\r\ninjected"), "http://host/??injected"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::RedactUrl(c.url), c.logged) << c.url;
}

}  // namespace
