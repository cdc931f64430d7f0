// The network probe against a local HTTP server: which results count as answers, the net state
// from the device's network kind, the quality from the first answer's time, and when the next
// cycle starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/net/WebRequests.h"
#include "engine/sdk/SdkSettings.h"
#include "KernelTestHarness.h"
#include "KernelTestStates.h"
#include "tests/support/LocalHttpServer.h"

namespace kernel_test {
namespace {

using Entries = std::vector<std::string>;
using test_support::HttpResponse;
using test_support::LocalHttpServer;

// Fixture that runs the probe against an HTTP server in the same process. Two clocks are in play:
// game time moves only through Engine::Step, while requests and the server's handlers run in real
// time on other threads. A test therefore has to let requests finish before it judges a frame.
class ProbeTest : public KernelTest {
protected:
    void TearDown() override {
        // Set before Shutdown so that a handler still waiting in Held returns soon; otherwise it
        // could sleep on for up to 5 s (500 rounds of 10 ms).
        release = true;
        engine::WebRequests::Shutdown();
        KernelTest::TearDown();
    }

    // Frames (with finished requests delivered between them) until `done` holds.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 400) {
        // Each round adds 1/60 s of game time, so the default 400 frames move the game clock by at
        // most about 6.7 s, and a run of 5 frames by less than 0.1 s. Tests that check time limits
        // rely on these being small.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine::WebRequests::WaitForResult(std::chrono::milliseconds(20));
            engine::WebRequests::Pump();
            engine::Engine::Step(1.0f / 60.0f);
        }
        // Checked once more because the last frame may be the one that fulfils it.
        return done();
    }
    int Count(const std::string& entry) const {
        return int(std::count(journal.entries.begin(), journal.entries.end(), entry));
    }
    // Answers of a handler that waits until the test releases it.
    HttpResponse Held() {
        // The wait is bounded, so a test that fails before it sets `release` cannot hold the
        // server's thread for good.
        for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return HttpResponse{200, {}, "ok"};
    }

    LocalHttpServer server;
    // Atomic because the test thread writes it while a handler reads it on another thread.
    std::atomic<bool> release{false};
};

TEST_F(ProbeTest, ErrorStatusesDoNotCountAndConnectionErrorsDo) {
    server.Handle("GET", "/ok", HttpResponse{200, {}, "ok"});
    server.Handle("GET", "/missing", HttpResponse{404, {}, "no"});
    // Nothing listens on this port, so the request ends in a connection error and has no HTTP
    // status, unlike /missing, which is answered with 404.
    const std::string closed = "http://127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort()) + "/";
    App::SetProbeEndpoints({{server.Url("/ok"), "google"}, {server.Url("/missing"), "fb"}, {closed, "ads"}});
    StartWithLoader();

    // Waits only for the 200 and the failed connection; the 404 leaves no ping entry to wait for.
    ASSERT_TRUE(RunUntil([&] { return Count("App.OnPing(2,google)") + Count("App.OnPing(2,ads)") == 2; }));
    // The 404 may still be under way here. Once no request is active, five more frames give a
    // wrong "fb" ping the chance to show up before its absence is checked.
    RunUntil([&] { return engine::WebRequests::ActiveCount() == 0; });
    RunUntil([] { return false; }, 5);
    EXPECT_EQ(Count("App.OnConnectNet(2,first)"), 1);
    EXPECT_EQ(Count("App.OnPing(2,fb)"), 0);
    EXPECT_EQ(App::Net(), App::NetState::Wifi);
    EXPECT_EQ(App::GetNetQuality(), App::NetQuality::Good);
    // Three endpoints were probed, but the one on the closed port never reaches the server.
    EXPECT_EQ(server.RequestCount(), 2u);

    // The next cycle is due 300 s after the last answer, not before.
    engine::Engine::Step(290.0f);
    RunUntil([] { return false; }, 5);
    EXPECT_EQ(server.RequestCount(), 2u);
    // 290 + 15 = 305 s, which passes the 300 s limit, while 290 s and a few frames did not.
    engine::Engine::Step(15.0f);
    ASSERT_TRUE(RunUntil([&] { return Count("App.OnConnectNet(2,again)") == 1; }));
    EXPECT_TRUE(server.WaitForRequests(4, std::chrono::seconds(5)));
}

TEST_F(ProbeTest, NetStateFollowsTheDeviceNetworkKind) {
    struct Case {
        engine::NetworkReachability reach;
        App::NetState state;
        Entries connects;
    };
    // The number in the entry follows the net state: 2 for Wifi, 1 for Mobile, 3 for Dectect.
    const Case cases[] = {
        {engine::NetworkReachability::LocalAreaNetwork, App::NetState::Wifi, {"App.OnConnectNet(2,first)"}},
        {engine::NetworkReachability::CarrierDataNetwork, App::NetState::Mobile, {"App.OnConnectNet(1,first)"}},
        // No usable kind: the cycle stays detecting, so every answer counts as a first answer.
        {engine::NetworkReachability::NotReachable, App::NetState::Dectect,
         {"App.OnConnectNet(3,first)", "App.OnConnectNet(3,again)"}},
    };
    server.Handle("GET", "/ok", HttpResponse{200, {}, "ok"});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reach));
        // Two endpoints that both answer are needed to tell the cases apart: with a usable kind
        // the second answer adds no connect entry, without one it adds "again".
        App::SetProbeEndpoints({{server.Url("/ok"), "google"}, {server.Url("/ok"), "fb"}});
        // The device is set before Restart so that the new run's probe already meets this network
        // kind.
        UseDevice("Adreno (TM) 640", 4000, c.reach);
        Restart();
        ASSERT_TRUE(RunUntil([&] {
            // Matches by prefix, since the number inside the ping entry differs from case to case.
            return std::count_if(journal.entries.begin(), journal.entries.end(),
                                 [](const std::string& e) { return e.rfind("App.OnPing", 0) == 0; }) == 2;
        }));
        Entries connects;
        for (const auto& e : journal.Take())
            if (e.rfind("App.OnConnectNet", 0) == 0) connects.push_back(e);
        EXPECT_EQ(connects, c.connects);
        EXPECT_EQ(App::Net(), c.state);
    }
}

TEST_F(ProbeTest, QualityComesFromTheFirstAnswerTime) {
    // The answer is held back so that its time is set by the game clock alone, and the test need
    // not really wait 12 s.
    server.Handle("GET", "/held", [this](const test_support::HttpRequestRecord&) { return Held(); });
    // Each time lies inside its quality band; the exact limits between the bands are not pinned
    // down here.
    const std::pair<float, App::NetQuality> cases[] = {{2.5f, App::NetQuality::Good},
                                                       {4.0f, App::NetQuality::Normal},
                                                       {7.0f, App::NetQuality::Slow},
                                                       {12.0f, App::NetQuality::VerySlow}};
    for (const auto& [seconds, quality] : cases) {
        SCOPED_TRACE(seconds);
        // Must be false again before Restart, or the handler would answer at once and the time
        // would no longer be the one in the table.
        release = false;
        // Drops the previous case's request, which would otherwise satisfy WaitForRequests(1)
        // before the new one arrives.
        server.ClearRequests();
        App::SetProbeEndpoints({{server.Url("/held"), "google"}});
        Restart();
        EXPECT_EQ(App::GetNetQuality(), App::NetQuality::None);
        engine::Engine::Step(1.0f / 60.0f);  // the probe's routine sends its request
        ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(5)));
        // The request has to be with the server before this jump, so that the jump falls between
        // sending and answer. For the first row the measured time is then 2.5 s plus a few frames.
        engine::Engine::Step(seconds);  // the game clock moves on while the answer is held
        release = true;
        ASSERT_TRUE(RunUntil([&] { return App::Net() == App::NetState::Wifi; }, 200));
        EXPECT_EQ(App::GetNetQuality(), quality);
    }
}

TEST_F(ProbeTest, CycleWithoutAnswerIsAbandonedAfterThirtySecondsAndStartsAgain) {
    server.Handle("GET", "/broken", HttpResponse{500, {}, "down"});
    App::SetProbeEndpoints({{server.Url("/broken"), "google"}, {server.Url("/broken"), "fb"}});
    StartWithLoader();
    // Both requests must be answered as well as received, so that the cycle is left with two 500
    // results and nothing pending.
    ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 2 && engine::WebRequests::ActiveCount() == 0; }));
    RunUntil([] { return false; }, 5);
    // 29 s and a few frames stay under the 30 s limit; the 2 s added below bring it to about 31 s,
    // and the two endpoints are asked again, making 4 requests.
    engine::Engine::Step(29.0f);
    RunUntil([] { return false; }, 5);
    EXPECT_EQ(server.RequestCount(), 2u);
    engine::Engine::Step(2.0f);
    ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 4; }));
    // Error statuses are no answers, so even a second cycle leaves the net state unset.
    EXPECT_EQ(App::Net(), App::NetState::None);
    EXPECT_EQ(Count("App.OnConnectNet(2,first)"), 0);
}

TEST_F(ProbeTest, StateLoadedOnWifiStartsItsPreDownload) {
    server.Handle("GET", "/ok", HttpResponse{200, {}, "ok"});
    App::SetProbeEndpoints({{server.Url("/ok"), "google"}});
    ScriptedBundles bundles;
    State::SetBundleLoader(&bundles);
    StartWithLoader();
    // Wifi must be known before the state is loaded, since the pre-download depends on it.
    ASSERT_TRUE(RunUntil([] { return App::Net() == App::NetState::Wifi; }));

    auto request = std::make_unique<TestState>(journal);
    request->onStart = [](TestState& s) {
        s.SubscribeBundle("ui/start", false);
        s.LoadSubscribeBundles();
    };
    app->ChangeState(std::move(request));
    ASSERT_TRUE(RunUntil([&] {
        // Finishing the loads is part of the polled condition because the state may ask for its
        // bundles only in a later frame; a single call before the loop could come too early.
        bundles.FinishAll();
        return app->CurentState() != nullptr;
    }));
    EXPECT_EQ(bundles.preDownloads, (Entries{"TestState"}));
}

TEST_F(ProbeTest, EndpointsComeFromTheSettingsFile) {
    // Drops endpoints set directly, so that the ones read below come from the settings text.
    App::ResetProbeEndpoints();
    LogCapture log;
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"netProbe": {"endpoints": [
        {"url": "http://127.0.0.1:9/a", "tag": "google"},
        {"url": "file:///etc/passwd", "tag": "fb"},
        {"url": "http://127.0.0.1:9/c"}
    ]}})"));
    const auto endpoints = App::ProbeEndpoints();
    // One of three entries survives: the second is refused for its file scheme, the third for its
    // lacking tag. Each refusal logs one error, hence the two errors below.
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(endpoints[0].url, "http://127.0.0.1:9/a");
    EXPECT_EQ(endpoints[0].tag, "google");
    EXPECT_EQ(log.Errors().size(), 2u);
    // Settings and endpoints are static and outlive the test, so they are put back by hand.
    engine::SdkSettings::Reset();
    App::SetProbeEndpoints({});
}

}  // namespace
}  // namespace kernel_test
