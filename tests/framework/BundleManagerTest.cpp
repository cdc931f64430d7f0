// The bundle manager with real packaged bundles: a state that subscribes six bundles, the queue's
// limit of five, progress, the duplicate request lines, lookups by name, and the version records
// built at start-up.

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "engine/assets/Assets.h"
#include "framework/bundles/BundleStructure.h"
#include "framework/data/DB.h"

namespace bundle_test {
namespace {

using kernel_test::LogCapture;
using RS = GameBundleManager::RequestState;

// Packs six small bundles and follows them through the manager's request queue, asset index and
// version records. A request is queued, sent, completed and then removed, and only after that does
// the waiting state become current. The queue and the version lists are static members that the
// tests read directly, so references to them show live contents and change as frames are stepped.
// Version records are built at Boot and kept in DB, which is why those tests edit the store and
// then reboot.
BundleFiles SixBundles() {
    BundleFiles files;
    for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        files["ui/b" + n]["text_b" + n + ".json"] = "{\"bundle\":" + n + "}";
    }
    files["ui/b1"]["icons.atlas/icon_coin.png"] = Png(8, 8);
    files["ui/b1"]["icons.atlas/icon_heart.png"] = Png(8, 8);
    return files;
}

// Adds nothing to TestState except a type of its own; the behaviour comes from the onStart
// callback.
class SixBundleState final : public kernel_test::TestState {
public:
    using TestState::TestState;
};

class BundleManagerTest : public BundleTest {};

// Steps frame by frame and compares the queue before and after each pass, to show that the limit
// of five holds and that the sixth request takes a slot only once one has come free.
TEST_F(BundleManagerTest, StateLoadsSixPackagedBundlesFiveAtATime) {
    MakePackage(SixBundles());
    Boot();
    LogCapture log;
    auto request = std::make_unique<SixBundleState>(journal);
    // Ownership moves to the app in ChangeState, so this plain pointer is kept for the later
    // checks. The callback also has to be set before that move.
    SixBundleState* state = request.get();
    state->onStart = [](kernel_test::TestState& s) {
        for (int i = 1; i <= 6; ++i) s.SubscribeBundle("ui/b" + std::to_string(i), true);
        EXPECT_EQ(s.LoadSubscribeBundles(), 6);
        // A second request of a queued bundle is refused.
        EXPECT_EQ(GameBundleManager::LoadBundle("ui/b2"), GameBundleManager::EmptyRequest());
    };
    app->ChangeState(std::move(request));

    auto& queue = GameBundleManager::m_loadingRequests;
    bool sawFullQueueAtProgressOne = false;
    bool sixthWaited = false;
    // Ends when the state becomes current, which needs its bundles loaded, or after 30 frames so
    // that a stuck load fails the checks below instead of hanging.
    for (int frame = 0; frame < 30 && app->CurentState() != state; ++frame) {
        // Before the pass: which of the first five are complete.
        int completeBefore = 0;
        // Leaves out the last entry, the sixth when the queue is full. Writing i + 1 < size() also
        // works for an empty queue, where size() - 1 would wrap round.
        for (std::size_t i = 0; i + 1 < queue.size(); ++i) completeBefore += queue[i]->IsComplete() ? 1 : 0;
        // Has to be read before Step, because the check below needs to know whether this very pass
        // sent the sixth request.
        const bool sixthSentBefore = queue.size() == 6 && queue[5]->HasSendRequest();
        Step();
        // Outside this window the queue is not yet filled or already cleared, and index 5 would
        // not exist.
        if (queue.size() == 6) {
            int active = 0;
            // A request occupies a slot from being sent until it completes; complete ones may
            // still sit in the queue without counting.
            for (const auto& r : queue) active += r->HasSendRequest() && !r->IsComplete() ? 1 : 0;
            EXPECT_LE(active, 5) << "frame " << frame;
            if (!sixthSentBefore && queue[5]->HasSendRequest()) {
                // The sixth goes out only in a pass that found one of the five before it complete.
                EXPECT_GE(completeBefore, 1) << "frame " << frame;
            }
            if (queue[0]->HasSendRequest() && !queue[5]->HasSendRequest()) sixthWaited = true;
            const bool allDone = std::all_of(queue.begin(), queue.end(), [](const auto& r) { return r->IsComplete(); });
            if (allDone) {
                // Completed requests stay queued for a while, and that is the moment progress
                // reads 1. Once the queue is emptied it falls back to 0, as checked after the
                // loop.
                EXPECT_FLOAT_EQ(GameBundleManager::GetProgress(RS::Local), 1.0f);
                sawFullQueueAtProgressOne = true;
            }
        }
    }
    EXPECT_EQ(log.Count("Bundle:ui/b2 已在请求队列!", engine::LogLevel::Error), 1);
    EXPECT_TRUE(sixthWaited);
    EXPECT_TRUE(sawFullQueueAtProgressOne);
    ASSERT_EQ(app->CurentState(), state);
    EXPECT_TRUE(queue.empty());
    EXPECT_FLOAT_EQ(GameBundleManager::GetProgress(RS::Local), 0.0f);
    EXPECT_EQ(state->TargetCount(), 6);
    EXPECT_EQ(state->LoadedCount(), 6);
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(GameBundleManager::HasLoaded("ui/b" + std::to_string(i)));

    // Loaded: a further request says so and gives the no-op request.
    EXPECT_EQ(GameBundleManager::LoadBundle("ui/b1"), GameBundleManager::EmptyRequest());
    EXPECT_EQ(log.Count("Bundle:ui/b1 已经装载成功!", engine::LogLevel::Error), 1);
    EXPECT_EQ(GameBundleManager::LoadBundle("ui/none"), GameBundleManager::EmptyRequest());
    EXPECT_EQ(log.Count("BundleVersionItem is null:ui/none", engine::LogLevel::Error), 1);

    // Assets by plain name in any case; sprites by their exact name.
    auto text = GameBundleManager::GetTextAsset("TEXT_B4");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "{\"bundle\":4}");
    EXPECT_EQ(GameBundleManager::GetResBundle("Text_B6"), std::optional<std::string>("ui/b6"));
    EXPECT_FALSE(GameBundleManager::GetTextAsset("text_b7"));
    auto coin = GameBundleManager::GetSprite("icon_coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->name(), "icon_coin");
    // The second lookup must give the same sprite object, not another copy.
    EXPECT_EQ(GameBundleManager::GetSprite("icon_coin"), coin);
    EXPECT_FALSE(GameBundleManager::GetSprite("ICON_COIN"));
    EXPECT_FALSE(GameBundleManager::GetSprite("   "));
}

// Unloads ui/b3 twice: first while its request is still queued, then after it has loaded.
TEST_F(BundleManagerTest, UnloadCancelsQueuedRequestsAndDropsTheIndex) {
    MakePackage(SixBundles());
    Boot();
    LogCapture log;
    bool completed = false;
    GameBundleManager::LoadBundle("ui/b3")->OnComplete([&](auto&) { completed = true; }).Start();
    GameBundleManager::UnLoad("ui/b3");
    EXPECT_TRUE(GameBundleManager::m_loadingRequests.empty());
    EXPECT_EQ(log.CountLine("GameBundleManager", "<color=red>ui/b3</color> has been unloaded!"), 1);
    // Gives a cancelled request a few frames in which it could wrongly call back.
    Step(3);
    EXPECT_FALSE(completed);

    // A second request is accepted, so the cancelled one left nothing behind that would count as a
    // duplicate.
    GameBundleManager::LoadBundle("ui/b3")->OnComplete([&](auto&) { completed = true; }).Start();
    ASSERT_TRUE(StepUntil([&] { return completed; }));
    EXPECT_TRUE(GameBundleManager::GetTextAsset("text_b3"));
    GameBundleManager::UnLoad("ui/b3");
    EXPECT_FALSE(GameBundleManager::HasLoaded("ui/b3"));
    EXPECT_FALSE(GameBundleManager::GetTextAsset("text_b3"));
}

// Covers four kinds of start: the first builds the records, a plain second one reads them, one
// after an update prunes fetched versions, and one with the rebuild flag set makes the local list
// anew.
TEST_F(BundleManagerTest, VersionRecordsAreBuiltOnceAndPrunedAfterAnUpdate) {
    auto packed = MakePackage(SixBundles());
    Boot();
    const auto& local = GameBundleManager::m_localBundleVersions.values;
    ASSERT_EQ(local.size(), 6u);
    EXPECT_EQ(local[0].bundle, "ui/b1");
    EXPECT_EQ(local[0].hash128, packed["ui/b1"].hash);
    // An empty address marks a version that came with the package; the fetched ones below carry
    // one.
    EXPECT_TRUE(local[0].url.empty());
    EXPECT_TRUE(DB::HasKey(GameBundleManager::kLocalVersionsKey));

    // A version of ui/b2 fetched earlier that differs from the new build's, and one of ui/b3 that
    // equals it.
    GameBundleManager::BundleVersion cache;
    cache.values.push_back({"ui/b2", std::string(32, 'a'), "http://x/ui/b2", {}});
    cache.values.push_back({"ui/b3", packed["ui/b3"].hash, "http://x/ui/b3", {}});
    GameBundleManager::SaveVersions(GameBundleManager::kCacheVersionsKey, cache);
    // The bytes are stored under another hash than the one in the record, so their removal later
    // shows that pruning clears what is cached for ui/b2 and not just the recorded version.
    ASSERT_TRUE(engine::BundleCache::StoreBytes("ui/b2", engine::ContentHash::Of("old"), {'o', 'l', 'd'}));

    // Second start: read from the store.
    Reboot();
    // Both entries survive, the stale one included, because pruning belongs to the start after an
    // update.
    EXPECT_EQ(GameBundleManager::m_cacheBundleVersions.values.size(), 2u);

    // First start after an application update: the stale cached version goes, in the list and on disk.
    installState = App::InstallState::Upgrade;
    Reboot();
    // Takes the forced state away so that the next reboot is not treated as another update.
    installState.reset();
    // ui/b3 stays because its hash equals the packaged one; ui/b2 differs and goes.
    ASSERT_EQ(GameBundleManager::m_cacheBundleVersions.values.size(), 1u);
    EXPECT_EQ(GameBundleManager::m_cacheBundleVersions.values[0].bundle, "ui/b3");
    EXPECT_FALSE(engine::BundleCache::IsVersionCached("ui/b2", engine::ContentHash::Of("old")));

    // A catalogue change asks for the local list to be rebuilt at the next start.
    BundleStructure::SetNeedClearLocalBundleVersion(true);
    Reboot();
    // The start must clear the flag itself, or the list would be rebuilt every time.
    EXPECT_FALSE(BundleStructure::NeedClearLocalBundleVersion());
    EXPECT_EQ(GameBundleManager::m_localBundleVersions.values.size(), 6u);
}

TEST_F(BundleManagerTest, BrokenStoredCatalogueFallsBackToTheBuiltInOne) {
    MakePackage(SixBundles());
    // Opened before Boot, since the broken catalogue is found and reported during start-up.
    LogCapture log;
    BundleStructure::SetUpgradedBundleStructure("{not json");
    Boot();
    EXPECT_EQ(BundleStructure::Instance().Bunldes.size(), 6u);
    // The bad text is deleted as well, so the next start does not trip over it again.
    EXPECT_FALSE(DB::HasKey(BundleStructure::kUpgradedKey));
    EXPECT_EQ(log.Count("UpgradedBundleStructure is not a valid catalogue", engine::LogLevel::Error), 1);
    // A catalogue whose names could reach outside a folder is refused too.
    std::string why;
    // Both levels are checked: a bundle name that climbs with dots, and an atlas name that begins
    // with a slash.
    EXPECT_FALSE(BundleStructure::Parse(R"({"Bunldes":[{"name":"../x"}]})", &why));
    EXPECT_FALSE(BundleStructure::Parse(R"({"Bunldes":[{"name":"a","atlas":[{"name":"/b"}]}]})", &why));
}

TEST_F(BundleManagerTest, InnerErrorsKeepTheFirstThirtyAndTheDumpListsThem) {
    MakePackage(SixBundles());
    Boot();
    // The dump is the heading, a newline, then one line per error, so with neither heading nor
    // errors a lone newline is left.
    EXPECT_EQ(GameBundleManager::DumpInfo(), "\n");
    // 31 errors go in, e0 to e30. The limit of 30 drops the newest, so e29 is the last one kept.
    for (int i = 0; i < 31; ++i) GameBundleManager::LogInnerError("e" + std::to_string(i));
    ASSERT_EQ(GameBundleManager::m_errorStr.size(), 30u);
    EXPECT_EQ(GameBundleManager::m_errorStr.back(), "e29");
    const std::string dump = GameBundleManager::DumpInfo("head");
    // A search that may match only at position 0 makes this a test of how the dump begins.
    EXPECT_EQ(dump.rfind("head\ne0\ne1\n", 0), 0u);
    EXPECT_FLOAT_EQ(GameBundleManager::GetProgress(RS::HotUpgrade), 0.0f);
    EXPECT_FALSE(GameBundleManager::IsDownloading());
    EXPECT_FALSE(GameBundleManager::IsDownloadingBundle("ui/b1"));
}

TEST_F(BundleManagerTest, EditorModeCountsEverythingAsLoaded) {
    MakePackage(SixBundles());
    Boot();
    // Switched on after Boot, so the answers below come from the mode alone: no bundle was ever
    // requested, and the name asked for is not in the package.
    loader->IsEditorMode = true;
    EXPECT_TRUE(GameBundleManager::HasLoaded("anything"));
    EXPECT_TRUE(GameBundleManager::ExistInLocal("anything"));
    EXPECT_FLOAT_EQ(GameBundleManager::GetProgress(RS::Local), 1.0f);
    // Simulates a slow load, so progress in this mode no longer reads 1 straight away.
    GameBundleManager::MockLongTimeLoading(2.0f);
    EXPECT_LT(GameBundleManager::GetProgress(RS::Local), 1.0f);
    GameBundleManager::TestBundleRequestState placeholder("ui/b1");
    EXPECT_EQ(placeholder.GetBundleName(), "ui/b1");
    // The placeholder is complete from the moment it is made, with nothing loaded.
    EXPECT_TRUE(placeholder.IsComplete());
}

TEST_F(BundleManagerTest, CorruptPackagedBundleFallsBackToTheReleaseServer) {
    auto packed = MakePackage(SixBundles());
    // The file is spoiled after packing but before Boot, so the version records still hold the
    // hash of the intact bundle. That is the hash the remote request has to carry.
    WriteFile(dir.Path() / "package" / "ui" / "b5", "garbage");
    Boot();
    LogCapture log;
    // The shell's before-download handler goes on at once.
    int asked = 0;
    // The download waits for this handler to call goOn, which may be empty and is checked first.
    // The counter shows that the question is put once.
    GameBundleManager::OnBeforeDownload.AddListener([&](auto&, std::function<void()> goOn) {
        ++asked;
        if (goOn) goOn();
    });
    GameBundleManager::LoadBundle("ui/b5")->Start();
    // The empty check comes first because back() on an empty queue is undefined.
    ASSERT_TRUE(StepUntil([] { return !GameBundleManager::m_loadingRequests.empty() &&
                                      GameBundleManager::m_loadingRequests.back()->GetState() == RS::RemoteLoad; },
                          20));
    EXPECT_EQ(GameBundleManager::m_loadingRequests.back()->GetUrl(), "http://127.0.0.1:9/release/android/1/ui/b5");
    EXPECT_EQ(GameBundleManager::m_loadingRequests.back()->GetHash(), packed["ui/b5"].hash);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.Count("LoadFromWebRequest buildBundle is null"), 0);
}

}  // namespace
}  // namespace bundle_test
