// The bundle manager against the content server on 127.0.0.1: retries and backup servers, the
// upgrade check and its results, a hot upgrade across two runs, and downloads refused by hash.

#include <gtest/gtest.h>

#include <algorithm>

#include "BundleTestSupport.h"
#include "engine/assets/Assets.h"
#include "framework/bundles/BundleStructure.h"
#include "framework/data/DB.h"
#include "tools/content-server/ContentServer.h"

namespace bundle_test {
namespace {

using kernel_test::LogCapture;
using RS = GameBundleManager::RequestState;
using UR = GameBundleManager::UpgradeResult;
using contentserver::ContentServer;
using contentserver::Fault;

// Counts entries equal to the whole path, so a request for a longer path under the same folder
// does not add to the result.
int Count(const std::vector<std::string>& log, const std::string& path) {
    return static_cast<int>(std::count(log.begin(), log.end(), path));
}

Fault FailWith(int status) {
    Fault f;
    f.status = status;
    return f;
}

class BundleServerTest : public BundleTest {
protected:
    // The game's package (build 1) and an upgrade of datas/gamedatas on the server.
    void MakeUpgrade(const std::string& config) {
        package = MakePackage({{"datas/gamedatas", {{"setting.json", "v1"}}}, {"ui/a", {{"a.json", "a"}}}});
        // The server's root is the "server" folder, so files written here are requested under
        // /upgrade/android/.
        const auto folder = dir.Path() / "server" / "upgrade" / "android";
        // Bundles and catalogue go to the same folder because the server has to offer both. ui/a
        // has the same contents as in the package, which leaves datas/gamedatas as the one bundle
        // that differs.
        upgrade = Pack({{"datas/gamedatas", {{"setting.json", "v2"}}}, {"ui/a", {{"a.json", "a"}}}}, folder, folder);
        WriteFile(folder / "upgrade_config.json", config);
    }
    void StartCheck() { App::StartRoutineWork(GameBundleManager::DetectVersion()); }
    // Tests that reboot call this again and still expect a single entry per check, so they rely on
    // the earlier listener being gone after the manager's reset.
    void CollectResults() {
        GameBundleManager::OnGetUpgradeResult.AddListener([this](UR r) { results.push_back(r); });
    }

    std::map<std::string, bundletool::PackedBundle> package, upgrade;
    std::vector<UR> results;
};

TEST_F(BundleServerTest, FailingDownloadRetriesThenMovesThroughBackupsAndIsReportedOnce) {
    // Marking both bundles as remote makes the game fetch them, yet the packer still writes their
    // files to the package folder. The next line copies ui/slow from there to the main server.
    auto packed = MakePackage({{"ui/remote", {{"r.json", "r"}}}, {"ui/slow", {{"s.json", "s"}}}}, {"ui/remote", "ui/slow"});
    WriteFile(dir.Path() / "main" / "release" / "android" / "1" / "ui" / "slow", ReadFile(dir.Path() / "package" / "ui" / "slow"));
    ContentServer main(dir.Path() / "main"), backup1(dir.Path() / "b1"), backup2(dir.Path() / "b2");
    main.SetFault("/release/android/1/ui/remote", FailWith(500));
    Fault stall;
    stall.kind = Fault::Kind::Stall;
    // The stall is far below the fixture's 5 second bundle timeout, so ui/slow arrives late
    // instead of failing and keeps the queue occupied while ui/remote runs out of servers.
    stall.stall = std::chrono::milliseconds(800);
    main.SetFault("/release/android/1/ui/slow", stall);
    backup1.SetFault("/release/", FailWith(503));
    backup2.SetFault("/release/", FailWith(500));
    ASSERT_TRUE(main.Start() && backup1.Start() && backup2.Start());
    Boot(main.BaseUrl(), {backup1.BaseUrl(), backup2.BaseUrl()});
    LogCapture log;

    int perRequestFailures = 0, reports = 0;
    bool slowLoadedAtReport = false;
    std::size_t reported = 0;
    std::any tag;
    // Starting from "unset" lets the later check tell a group that was really read as empty from a
    // listener that never copied one.
    std::string group = "unset";
    GameBundleManager::OnBundleErrorHappen.AddListener([&](auto&) { ++perRequestFailures; });
    GameBundleManager::OnErrorHappen.AddListener([&](std::vector<GameBundleManager::RequestPtr>& failed) {
        ++reports;
        reported = failed.size();
        // Sampled inside the listener, because by the time the test looks again ui/slow could have
        // loaded after the report and hidden a report sent too early.
        slowLoadedAtReport = GameBundleManager::HasLoaded("ui/slow");
        if (!failed.empty()) {
            tag = failed[0]->GetTag();
            group = failed[0]->GetGroup();
        }
    });
    bool completed = false;
    GameBundleManager::LoadBundle("ui/remote")->SetTag(42).SetGroup("MapState").OnComplete([&](auto&) { completed = true; }).Start();
    GameBundleManager::LoadBundle("ui/slow")->Start();
    ASSERT_TRUE(StepUntil([&] { return reports > 0; }, 3000));
    // A few more frames give a second report or a late completion the chance to show before the
    // counts are checked.
    Step(3);

    const std::string path = "/release/android/1/ui/remote";
    // The main server sees the first attempt and three more, then each backup sees three: 4 + 3 +
    // 3 = 10 requests before the bundle counts as failed.
    EXPECT_EQ(Count(main.RequestLog(), path), 4);
    EXPECT_EQ(Count(backup1.RequestLog(), path), 3);
    EXPECT_EQ(Count(backup2.RequestLog(), path), 3);
    EXPECT_EQ(log.Count("bundle ui/remote change cdn to:" + backup1.BaseUrl(), engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("auto retry faile!ui/remote state:RemoteLoad", engine::LogLevel::Error), 1);
    // The per-request event stays silent during retries and server changes; it fires once, when
    // all ten requests have failed.
    EXPECT_EQ(perRequestFailures, 1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, 1u);
    EXPECT_TRUE(slowLoadedAtReport);  // the report waited for the other queue entry
    EXPECT_TRUE(GameBundleManager::m_realFailedRequests.empty());
    EXPECT_FALSE(completed);
    // A retry keeps the tag and drops the group.
    ASSERT_TRUE(tag.has_value());
    // any_cast needs the exact stored type, here int, and throws for another one. The check above
    // it stops the test first if no tag survived the retries.
    EXPECT_EQ(std::any_cast<int>(tag), 42);
    EXPECT_EQ(group, "");
    EXPECT_FALSE(engine::BundleCache::IsVersionCached("ui/remote", packed["ui/remote"].hash));
}

TEST_F(BundleServerTest, HotUpgradeIsTakenUpOverTwoRuns) {
    // The range 1 to 1 admits just the package's build 1. The structure version 2 is what makes
    // this upgrade take two runs, since a newer catalogue has to be in place first.
    MakeUpgrade(R"({"upgradeVersion":3,"minVersion":1,"maxVersion":1,"upgradeBundles":["datas/gamedatas"],)"
                R"("forceBundles":[],"upgradeBundleStructureVersion":2})");
    ContentServer server(dir.Path() / "server");
    ASSERT_TRUE(server.Start());

    // Run 1: the upgrade carries a newer catalogue, which is stored for the next start.
    Boot(server.BaseUrl());
    CollectResults();
    StartCheck();
    // The first run ends without an upgrade result, so the wait watches the stored catalogue key
    // instead of the results list.
    ASSERT_TRUE(StepUntil([] { return DB::HasKey(BundleStructure::kUpgradedKey); }));
    Step(5);
    EXPECT_TRUE(results.empty());
    // Just the structure number moves on in this run. Had the upgrade number gone from 0 to 3
    // here, the second run would see nothing new and datas/gamedatas would stay at v1.
    EXPECT_EQ(GameBundleManager::LocalBundleVersionNum(), 0);
    EXPECT_EQ(GameBundleManager::LocalBundleStructureVersionNum(), 2);
    EXPECT_TRUE(BundleStructure::NeedClearLocalBundleVersion());

    // Run 2: the new catalogue is read, the local list rebuilt, and the hot upgrade runs.
    Reboot(server.BaseUrl());
    CollectResults();
    EXPECT_FALSE(BundleStructure::NeedClearLocalBundleVersion());
    int hotDone = 0;
    GameBundleManager::OnHotUpgradeComplete.AddListener([&] { ++hotDone; });
    StartCheck();
    ASSERT_TRUE(StepUntil([&] { return hotDone > 0; }));
    EXPECT_EQ(results, std::vector<UR>{UR::HotUpgrade});
    EXPECT_EQ(GameBundleManager::LocalBundleVersionNum(), 3);
    // Once the upgrade is done, three things have to agree: nothing is pending, the local record
    // holds the upgrade's hash, and the bundle's address points to the upgrade folder instead of
    // the release folder.
    EXPECT_TRUE(GameBundleManager::m_hotUpgradeBundlesVersions.values.empty());
    const auto* local = GameBundleManager::m_localBundleVersions.Find("datas/gamedatas");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->hash128, upgrade["datas/gamedatas"].hash);
    EXPECT_EQ(GameBundleManager::GetBundleUrl("datas/gamedatas"),
              std::optional<std::string>(server.BaseUrl() + "/upgrade/android/datas/gamedatas"));

    // The new version now loads from the cache, without the network.
    const std::size_t before = server.RequestLog().size();
    bool loaded = false;
    GameBundleManager::LoadBundle("datas/gamedatas", false)->OnComplete([&](auto& r) {
        loaded = true;
        EXPECT_EQ(r.GetState(), RS::CacheLoad);
    }).Start();
    ASSERT_TRUE(StepUntil([&] { return loaded; }, 20));
    EXPECT_EQ(server.RequestLog().size(), before);
    auto setting = GameBundleManager::GetTextAsset("setting");
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->text(), "v2");

    // The same upgrade number is not taken up twice.
    results.clear();
    StartCheck();
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<UR>{UR::VersionNoMatch});
}

TEST_F(BundleServerTest, CorruptDownloadIsRefusedByItsHash) {
    MakeUpgrade(R"({"upgradeVersion":1,"minVersion":1,"maxVersion":9,"upgradeBundles":["datas/gamedatas"]})");
    ContentServer server(dir.Path() / "server");
    Fault corrupt;
    corrupt.kind = Fault::Kind::Corrupt;
    server.SetFault("/upgrade/android/datas/gamedatas", corrupt);
    ASSERT_TRUE(server.Start());
    Boot(server.BaseUrl());
    int reports = 0;
    GameBundleManager::OnErrorHappen.AddListener([&](auto&) { ++reports; });
    StartCheck();
    ASSERT_TRUE(StepUntil([&] { return reports > 0; }));
    const std::string path = "/upgrade/android/datas/gamedatas";
    // The first attempt and three retries make four. No backups were given to Boot, so the request
    // fails after that one server.
    EXPECT_EQ(Count(server.RequestLog(), path), 4);
    EXPECT_FALSE(engine::BundleCache::IsVersionCached("datas/gamedatas", upgrade["datas/gamedatas"].hash));
    EXPECT_EQ(GameBundleManager::m_hotUpgradeBundlesVersions.values.size(), 1u);  // still pending
    // The local record keeps the package's hash until a good download replaces it, so a failed
    // upgrade does not make the manager expect bytes it never received.
    EXPECT_EQ(GameBundleManager::m_localBundleVersions.Find("datas/gamedatas")->hash128, package["datas/gamedatas"].hash);
    ASSERT_FALSE(GameBundleManager::m_errorStr.empty());
    EXPECT_NE(GameBundleManager::m_errorStr[0].find("hash mismatch"), std::string::npos);

    // Pending upgrades are taken up again at the next connection, once per bundle.
    server.ClearFaults();
    // The four failed requests are dropped from the log so that the count further down covers the
    // new run alone.
    server.ClearRequestLog();
    Reboot(server.BaseUrl());
    int hotDone = 0;
    GameBundleManager::OnHotUpgradeComplete.AddListener([&] { ++hotDone; });
    StartCheck();
    ASSERT_TRUE(StepUntil([&] { return hotDone > 0; }));
    // The bundle is still pending from the last run and is also named in the config the server
    // still offers. One request shows that the two do not lead to two downloads.
    EXPECT_EQ(Count(server.RequestLog(), path), 1);
    EXPECT_TRUE(engine::BundleCache::IsVersionCached("datas/gamedatas", upgrade["datas/gamedatas"].hash));
}

// The packaged copy and the server's copy both fail to read, though the server's bytes are the
// ones the manifest names: one download, then the request fails with one line naming the bundle.
TEST_F(BundleServerTest, AnUnreadableDownloadThatMatchesTheManifestFailsAfterOneRound) {
    MakePackage({{"ui/b5", {{"b.json", "b"}}}});
    // Overwritten after packing, so the catalogue still describes a good bundle while the packaged
    // file itself cannot be read and the load has to turn to the server.
    WriteFile(dir.Path() / "package" / "ui" / "b5", "garbage");
    WriteFile(dir.Path() / "main" / "release" / "android" / "1" / "ui" / "b5", "garbage");
    ContentServer main(dir.Path() / "main");
    ASSERT_TRUE(main.Start());
    Boot(main.BaseUrl());
    // Boot comes first because the record has to exist before it can be changed. With the hash of
    // "garbage" in it the download passes the hash check, and the failure comes from reading the
    // bundle.
    GameBundleManager::m_localBundleVersions.Find("ui/b5")->hash128 = engine::ContentHash::Of(std::string_view("garbage"));
    LogCapture log;
    int failures = 0;
    GameBundleManager::OnBundleErrorHappen.AddListener([&](auto& r) {
        ++failures;
        EXPECT_EQ(r.GetBundleName(), "ui/b5");
    });
    bool completed = false;
    GameBundleManager::LoadBundle("ui/b5")->OnComplete([&](auto&) { completed = true; }).Start();
    ASSERT_TRUE(StepUntil([&] { return failures > 0; }, 300));
    // Another 30 frames leave room for an unwanted retry, which would raise the failure count or
    // the request count checked below.
    Step(30);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(completed);
    // A hash mismatch is tried four times, but here the bytes are already the expected ones and
    // fetching them again would bring the same file.
    EXPECT_EQ(Count(main.RequestLog(), "/release/android/1/ui/b5"), 1);
    EXPECT_EQ(log.Count("Remote load error! The downloaded bundle cannot be read:ui/b5"), 1);
    EXPECT_TRUE(QueuesEmpty());
}

TEST_F(BundleServerTest, UpgradeCheckResults) {
    // Each row is checked against build 1 of the package: the range 2 to 9 starts above it and the
    // range 0 to 0 ends below it, so both give VersionNoMatch.
    struct Case {
        const char* what;
        std::string config;
        // Stored as the upgrade number taken up so far. A stored 5 against an offered 5 is not
        // newer, so it is refused even though the build is in range.
        int storedVersion;
        // No value means that the check must end without telling its listeners anything, which
        // differs from a VersionNoMatch result.
        std::optional<UR> result;
        // A null text skips the log check for the row; it does not claim that nothing was logged.
        const char* log;
    } cases[] = {
        {"build below range", R"({"upgradeVersion":5,"minVersion":2,"maxVersion":9})", 0, UR::VersionNoMatch, nullptr},
        {"build above range", R"({"upgradeVersion":5,"minVersion":0,"maxVersion":0})", 0, UR::VersionNoMatch, nullptr},
        {"already taken up", R"({"upgradeVersion":5,"minVersion":1,"maxVersion":1})", 5, UR::VersionNoMatch, nullptr},
        {"several lines", "{\"upgradeVersion\":5,\n\"minVersion\":1}", 0, std::nullopt,
         "Asset bunble server config false! config text:"},
        {"not readable", R"({"upgradeVersion":"five"})", 0, std::nullopt, "Asset bunble server config error! config text:"},
        {"empty", "", 0, std::nullopt, nullptr},
        {"only forced", R"({"upgradeVersion":5,"minVersion":1,"maxVersion":1,"forceBundles":["ui/a"]})", 0,
         UR::ForceUpgrade, nullptr},
        {"unknown bundle names", R"({"upgradeVersion":5,"minVersion":1,"maxVersion":1,"upgradeBundles":["../../etc"]})", 0,
         std::nullopt, "that the catalogue or the manifest does not know"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeUpgrade(c.config);
        // Written before the reboot, so the new run starts with this number in its store.
        DB::SetInt(GameBundleManager::kLocalVersionNumKey, c.storedVersion);
        ContentServer server(dir.Path() / "server");
        ASSERT_TRUE(server.Start());
        // Reboot is used even in the first round, so every row starts with an empty manager and
        // the address of its own server.
        Reboot(server.BaseUrl());
        LogCapture log;
        results.clear();
        CollectResults();
        StartCheck();
        // The return value is left unused on purpose: rows without a result are meant to run
        // through all 60 frames, and the list is judged below.
        StepUntil([&] { return !results.empty(); }, 60);
        if (c.result) {
            EXPECT_EQ(results, std::vector<UR>{*c.result});
        } else {
            EXPECT_TRUE(results.empty());
        }
        if (c.log) {
            EXPECT_EQ(log.Count(c.log, engine::LogLevel::Error), 1);
        }
        // This holds for the forced row too: it reports ForceUpgrade but leaves the download to a
        // later StartForceUpgrade.
        EXPECT_TRUE(GameBundleManager::m_downloadingRequests.empty());
        // Clears the stored numbers and lists, so the 5 of the "already taken up" row cannot turn
        // later rows into VersionNoMatch.
        DB::DeleteAll();
    }
}

TEST_F(BundleServerTest, FailedManifestFetchLeavesTheUpgradeForTheNextRun) {
    MakeUpgrade(R"({"upgradeVersion":4,"minVersion":1,"maxVersion":1,"upgradeBundles":["datas/gamedatas"]})");
    ContentServer server(dir.Path() / "server");
    server.SetFault("/upgrade/android/Android", FailWith(500));
    ASSERT_TRUE(server.Start());
    Boot(server.BaseUrl());
    CollectResults();
    StartCheck();
    // A failed manifest gives no result to wait for, so the request log shows when the check got
    // that far. The frames after it let the failure be handled.
    ASSERT_TRUE(StepUntil([&] { return Count(server.RequestLog(), "/upgrade/android/Android") > 0; }));
    Step(10);
    EXPECT_TRUE(results.empty());
    // The number must stay at 0 when the manifest is missing. If 4 were stored here, the second
    // check would treat the upgrade as taken up and never fetch it.
    EXPECT_EQ(GameBundleManager::LocalBundleVersionNum(), 0);

    server.ClearFaults();
    // The second check runs in the same boot, so it also shows that a failed check does not block
    // a later one.
    StartCheck();
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<UR>{UR::HotUpgrade});
    EXPECT_EQ(GameBundleManager::LocalBundleVersionNum(), 4);
}

TEST_F(BundleServerTest, ConfigFetchFailureIsANetError) {
    MakeUpgrade("{}");
    ContentServer server(dir.Path() / "server");
    server.SetFault("/upgrade/android/upgrade_config.json", FailWith(500));
    ASSERT_TRUE(server.Start());
    Boot(server.BaseUrl());
    CollectResults();
    StartCheck();
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
    // A config that could not be fetched is reported to listeners, unlike one that arrives but
    // cannot be read, which is only logged.
    EXPECT_EQ(results, std::vector<UR>{UR::NetError});
}

TEST_F(BundleServerTest, ACorruptCachedFileIsFetchedAgain) {
    auto packed = MakePackage({{"room/room1", {{"room.json", "r1"}}}}, {"room/room1"});
    // The server's copy is the packer's own file, so its bytes match the hash in the catalogue and
    // the first load can be accepted.
    WriteFile(dir.Path() / "server" / "release" / "android" / "1" / "room" / "room1",
              ReadFile(dir.Path() / "package" / "room" / "room1"));
    ContentServer server(dir.Path() / "server");
    ASSERT_TRUE(server.Start());
    Boot(server.BaseUrl());
    // Each call has its own flag, so the second load waits for its own completion and not for the
    // first one's. The result is false if 300 frames pass without it.
    auto load = [&] {
        bool done = false;
        GameBundleManager::LoadBundle("room/room1")->OnComplete([&](auto&) { done = true; }).Start();
        return StepUntil([&] { return done; }, 300);
    };
    ASSERT_TRUE(load());  // fetched from the release folder into the cache
    const std::string hash = packed["room/room1"].hash;
    ASSERT_TRUE(engine::BundleCache::IsVersionCached("room/room1", hash));
    ASSERT_NE(GameBundleManager::m_cacheBundleVersions.Find("room/room1"), nullptr);
    // Without this the bundle would still be in memory, and the second load would have no reason
    // to open the cached file.
    GameBundleManager::UnLoad("room/room1");

    // The file keeps its place under the right hash, so the cache still appears to have this
    // version and the damage is found only when the file is read.
    WriteFile(*engine::BundleCache::PathOf("room/room1", hash), "rotten");
    ASSERT_TRUE(load());
    // One request filled the cache and one replaced the damaged file. The text and the cache entry
    // checked next show that the second copy was both loaded and stored.
    EXPECT_EQ(Count(server.RequestLog(), "/release/android/1/room/room1"), 2);
    EXPECT_EQ(GameBundleManager::GetTextAsset("room")->text(), "r1");
    EXPECT_TRUE(engine::BundleCache::IsVersionCached("room/room1", hash));
}

TEST_F(BundleServerTest, PreDownloadAndForcedUpgradeFetchWithoutLoading) {
    MakeUpgrade(R"({"upgradeVersion":2,"minVersion":1,"maxVersion":1,"forceBundles":["datas/gamedatas"]})");
    // The bundle goes to the release folder of build 1, where the game looks for bundles its
    // package does not carry. The catalogue goes to a folder nothing reads, because the game's own
    // comes from MakePackage below.
    auto extra = Pack({{"room/room2", {{"room2.json", "two"}}}}, dir.Path() / "server" / "release" / "android" / "1",
                      dir.Path() / "unused");
    // The package knows room/room2 but does not carry it.
    package = MakePackage({{"datas/gamedatas", {{"setting.json", "v1"}}},
                           {"ui/a", {{"a.json", "a"}}},
                           {"room/room2", {{"room2.json", "two"}}}},
                          {"room/room2"});
    ContentServer server(dir.Path() / "server");
    ASSERT_TRUE(server.Start());
    Boot(server.BaseUrl());
    CollectResults();

    // Pre-download: only bundles of this build that were never fetched.
    GameBundleManager::RegisterPreDownloadRule([] { return std::make_pair(false, std::vector<std::string>{"ui/a"}); });
    // A rule returns whether it applies and the bundles it asks for. The first rule says false, so
    // ui/a is left out and the queue holds room/room2 alone.
    GameBundleManager::RegisterPreDownloadRule([] { return std::make_pair(true, std::vector<std::string>{"room/room2"}); });
    GameBundleManager::StartPreDownload("MapState");
    ASSERT_EQ(GameBundleManager::m_downloadingRequests.size(), 1u);
    EXPECT_EQ(GameBundleManager::m_downloadingRequests[0]->GetGroup(), "MapState");
    // A repeated download gives back the shared empty request instead of a second queue entry. The
    // same answer comes later for a bundle that is already in the cache.
    EXPECT_EQ(GameBundleManager::DownloadBundle("room/room2"), GameBundleManager::EmptyRequest());  // queued
    ASSERT_TRUE(StepUntil([] { return QueuesEmpty(); }));
    // A download stops at the cache: the bundle is recorded as downloaded and its version is
    // cached, but it is not loaded into memory.
    EXPECT_FALSE(GameBundleManager::HasLoaded("room/room2"));
    EXPECT_TRUE(GameBundleManager::m_downloadedBundles.count("room/room2"));
    EXPECT_TRUE(engine::BundleCache::IsVersionCached("room/room2", extra["room/room2"].hash));
    EXPECT_EQ(GameBundleManager::DownloadBundle("room/room2"), GameBundleManager::EmptyRequest());  // has a cache record

    // A forced upgrade waits to be started, then fetches without loading.
    StartCheck();
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<UR>{UR::ForceUpgrade});
    // The result alone starts nothing; the loading queue stays empty until StartForceUpgrade is
    // called.
    EXPECT_TRUE(GameBundleManager::m_loadingRequests.empty());
    // The kernel's probe has not seen a network in this test, so nothing reports as waiting.
    EXPECT_EQ(App::Net(), App::NetState::None);
    EXPECT_FALSE(GameBundleManager::IsForceUpgradeBundle("datas/gamedatas"));
    int completes = 0;
    GameBundleManager::StartForceUpgrade([&] { ++completes; }, nullptr);
    // The forced bundle waits in the loading queue, not the downloading one, even though it is
    // fetched without being loaded. Code that watches the queues has to look there, or use the
    // group name checked next.
    ASSERT_EQ(GameBundleManager::m_loadingRequests.size(), 1u);
    EXPECT_EQ(GameBundleManager::m_loadingRequests[0]->GetGroup(), "ForceUpgrade");
    ASSERT_TRUE(StepUntil([&] { return completes > 0; }));
    // The pending list is emptied and the local record takes the upgrade's hash, so a later load
    // will ask for the new version.
    EXPECT_TRUE(GameBundleManager::m_forceUpgradeBundlesVersions.values.empty());
    EXPECT_EQ(GameBundleManager::m_localBundleVersions.Find("datas/gamedatas")->hash128, upgrade["datas/gamedatas"].hash);
    EXPECT_FALSE(GameBundleManager::HasLoaded("datas/gamedatas"));
}

TEST_F(BundleServerTest, PingTimesEveryServerInOrder) {
    MakePackage({{"ui/a", {{"a.json", "a"}}}});
    ContentServer main(dir.Path()), backup(dir.Path());
    ASSERT_TRUE(main.Start() && backup.Start());
    Boot(main.BaseUrl(), {backup.BaseUrl()});
    std::vector<std::pair<int, long>> answers;
    // Index 0 is the main server and the backups follow in the order given to Init. The measured
    // time is ignored because it changes from run to run.
    GameBundleManager::Ping([&](int index, long code, float) { answers.emplace_back(index, code); });
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }));
    // The comparison covers the order of arrival as well as the codes, so an answer for index 1
    // before index 0 would fail.
    EXPECT_EQ(answers, (std::vector<std::pair<int, long>>{{0, 200}, {1, 200}}));
}

}  // namespace
}  // namespace bundle_test
