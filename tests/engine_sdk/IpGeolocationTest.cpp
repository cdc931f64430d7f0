// The IP-geolocation lookup: a real GET of the settings' url plus "/json", its answer or failure
// delivered on the main loop and never inside the call; without a usable url no request is made.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SdkTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/sdk/IpGeolocation.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using engine::IpGeolocationRequest;

class IpGeolocationTest : public SdkTest {
protected:
    // Frames until the request is done (or a bound).
    static void Wait(const IpGeolocationRequest& request) {
        // The answer comes over a real socket, so each step also sleeps: 400 turns of 5 ms give it
        // at least two seconds. On a timeout the request is simply not done, and the caller's
        // checks fail.
        for (int i = 0; i < 400 && !request.isDone(); ++i) {
            engine::Engine::Step(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(IpGeolocationTest, AGetOfJsonAnswersOnALaterFrame) {
    test_support::LocalHttpServer server;
    server.Handle("GET", "/json", {200, {{"Content-Type", "application/json"}}, R"({"countryCode":"DE"})"});
    // The settings hold the server's base address alone; the lookup adds "/json" itself, as the
    // recorded path confirms below.
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"ipGeolocation": {"url": ")" + server.Url("") + R"("}})"));
    int calls = 0;
    auto request = IpGeolocationRequest::Send([&](const IpGeolocationRequest&) { ++calls; });
    EXPECT_FALSE(request->isDone()) << "never inside the call";
    Wait(*request);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(request->succeeded());
    EXPECT_EQ(request->text(), R"({"countryCode":"DE"})");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/json");
    EXPECT_EQ(Actions(engine::IpGeolocation::kService), (std::vector<std::string>{"lookup", "answer"}));
}

TEST_F(IpGeolocationTest, AnErrorStatusFailsAndABadUrlMakesNoRequest) {
    test_support::LocalHttpServer server;
    server.Handle("GET", "/json", {500, {}, "boom"});
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"ipGeolocation": {"url": ")" + server.Url("") + R"(/"}})"));
    auto failed = IpGeolocationRequest::Send();
    Wait(*failed);
    EXPECT_FALSE(failed->succeeded());
    // The body "boom" of the failed answer is not passed on as text.
    EXPECT_EQ(failed->text(), "");
    // Three unusable urls: none at all, a scheme other than http, and a host with a space in it.
    for (const char* url : {"", "ftp://127.0.0.1", "http://bad host"}) {
        ASSERT_TRUE(engine::SdkSettings::LoadText(std::string(R"({"ipGeolocation": {"url": ")") + url + R"("}})"));
        // Emptied on each turn, so that the error found below belongs to this url and not to an
        // earlier one.
        errors.clear();
        auto request = IpGeolocationRequest::Send();
        EXPECT_FALSE(request->isDone());
        // A single pump run is enough, since there is no network to wait for. Even this failure is
        // not delivered inside Send.
        engine::SdkPump::Run();
        EXPECT_TRUE(request->isDone()) << url;
        EXPECT_EQ(request->error(), "no service") << url;
        EXPECT_TRUE(ErrorMentions("no service url")) << url;
    }
    // Still just the request that got status 500; the three bad urls added none.
    EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
