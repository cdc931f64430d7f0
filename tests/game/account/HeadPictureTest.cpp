// Head pictures of the cloud login manager: the once-per-address download cache against a local
// picture server, and the upload of the player's picture into the file bucket of the local cloud
// server, both before the file-server record has loaded (the road stops at the body) and after.

#include "engine/net/WebRequest.h"
#include "engine/render/Texture.h"
#include "tests/game/account/AccountTestSupport.h"

namespace account_test {
namespace {

std::string PngBytes(int width, int height) {
    auto texture = engine::Texture2D::Create(width, height);
    texture->SetPixel(0, 0, engine::Color(1, 0, 0, 1));
    const auto png = texture->EncodeToPNG();
    return std::string(png.begin(), png.end());
}

class HeadPictureTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        pictures.Handle("GET", "/head.png", {200, {{"Content-Type", "image/png"}}, PngBytes(4, 3), 150ms});
    }

    // Every answer a DownLoadHead call gives, in order.
    struct Answers {
        std::vector<std::shared_ptr<engine::Texture2D>> got;
        CloudLoginManager::TextureCallback Callback() {
            return [this](const std::shared_ptr<engine::Texture2D>& t) { got.push_back(t); };
        }
    };
    // Pumps a few frames' worth of answers, for calls that must stay unanswered.
    static void PumpAWhile() {
        for (int i = 0; i < 30; ++i) {
            engine::WebRequests::WaitForResult(10ms);
            engine::WebRequests::Pump();
        }
    }

    test_support::LocalHttpServer pictures;
};

TEST_F(HeadPictureTest, OneDownloadPerAddressAnswersOnlyItsFirstCallerThenServesTheCache) {
    const std::string url = pictures.Url("/head.png");
    Answers first, second, later;
    login->DownLoadHead(url, first.Callback());
    login->DownLoadHead(url, second.Callback());  // while the first still downloads
    ASSERT_TRUE(PumpUntil([&] { return !first.got.empty(); }));
    PumpAWhile();
    ASSERT_EQ(first.got.size(), 1u);
    ASSERT_TRUE(first.got[0]);
    EXPECT_EQ(first.got[0]->width(), 4);
    EXPECT_EQ(first.got[0]->height(), 3);
    EXPECT_TRUE(second.got.empty()) << "a caller during the download gets no answer";
    EXPECT_FALSE(login->DownLoadHeadMap().at(url).IsDownloading);

    // The cached picture answers at once, with no request.
    login->DownLoadHead(url, later.Callback());
    ASSERT_EQ(later.got.size(), 1u);
    EXPECT_EQ(later.got[0], first.got[0]);
    EXPECT_EQ(pictures.RequestCount(), 1u);
    login->DownLoadHead(url, nullptr);  // no callback: nothing to answer, nothing sent
    PumpAWhile();
    EXPECT_EQ(pictures.RequestCount(), 1u);
}

TEST_F(HeadPictureTest, AFailedDownloadAnswersNoneOnceAndKeepsItsEntry) {
    pictures.Handle("GET", "/garbage.png", {200, {{"Content-Type", "image/png"}}, "these bytes are not a picture"});
    // Over the client's reply cap of the test settings (64 KiB).
    pictures.Handle("GET", "/huge.png", {200, {{"Content-Type", "image/png"}}, std::string(70000, 'x')});
    const struct {
        const char* what;
        std::string url;
    } cases[] = {
        {"missing picture (404)", pictures.Url("/missing.png")},
        {"undecodable bytes", pictures.Url("/garbage.png")},
        {"reply over the size cap", pictures.Url("/huge.png")},
        {"not an http address", "file:///etc/hostname"},
        {"nothing listens", "http://127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort()) + "/h.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        Answers first, again;
        login->DownLoadHead(c.url, first.Callback());
        ASSERT_TRUE(PumpUntil([&] { return !first.got.empty(); }));
        PumpAWhile();
        ASSERT_EQ(first.got.size(), 1u);
        EXPECT_EQ(first.got[0], nullptr);
        int named = 0;
        for (const auto& line : errors) named += line.find("head picture") != std::string::npos ? 1 : 0;
        EXPECT_EQ(named, 1) << "one error line of the download";
        ASSERT_EQ(login->DownLoadHeadMap().count(c.url), 1u);
        EXPECT_TRUE(login->DownLoadHeadMap().at(c.url).IsDownloading);

        // The address is not tried again in this run, and later callers hear nothing.
        const std::size_t requests = pictures.RequestCount();
        login->DownLoadHead(c.url, again.Callback());
        PumpAWhile();
        EXPECT_TRUE(again.got.empty());
        EXPECT_EQ(pictures.RequestCount(), requests);
    }
}

TEST_F(HeadPictureTest, SettingThePlayersPictureRaisesOnDownloadHead) {
    int raised = 0;
    login->OnDownloadHead.push_back([&] { ++raised; });
    auto picture = engine::Texture2D::Create(2, 2);
    login->MyHeadImg(picture);
    EXPECT_EQ(login->MyHeadImg(), picture);
    EXPECT_EQ(raised, 1);
}

TEST_F(HeadPictureTest, UploadBeforeTheFileServerLoadedStopsAtTheBodyAndStoresNothing) {
    LoginAndSync();
    // The file server of this run has not loaded: the file bucket speaks the maker dialect, whose
    // new empty record has nothing to send and keeps no id.
    CloudFileBucket::m_fileServer.reset();
    DB::SetString("SocialHeadUrl", "http://social.example/me.png");
    errors.clear();
    int called = 0;
    login->UploadHeadImage(PngBytes(2, 2), [&] { ++called; });
    ASSERT_TRUE(PumpUntil([&] { return called > 0; }));
    PumpAWhile();
    EXPECT_EQ(called, 1);
    int stops = 0;
    for (const auto& line : errors) stops += line.find(" upload head error!") != std::string::npos ? 1 : 0;
    EXPECT_EQ(stops, 1) << "the road stops at the body, logged";
    EXPECT_EQ(CountRequests("PUT", "/objects//body"), 1) << "the body of a record without id";
    EXPECT_EQ(CountRequests("POST", "/publish"), 0);
    EXPECT_FALSE(DB::HasKey("HeadUrl"));
    EXPECT_EQ(DB::GetString("SocialHeadUrl"), "http://social.example/me.png");
    EXPECT_FALSE(login->IsUploadingUserData);
}

TEST_F(HeadPictureTest, UploadWithTheFileServerPublishesTheAddressAndSendsItWithTheRecord) {
    LoginAndSync();
    ASSERT_TRUE(PumpUntil([&] { return CloudFileBucket::m_fileServer != nullptr; }));
    DB::SetString("SocialHeadUrl", "http://social.example/me.png");
    const std::string picture = PngBytes(5, 5);
    int called = 0;
    login->UploadHeadImage(picture, [&] { ++called; });
    ASSERT_TRUE(PumpUntil([&] { return called > 0; }));
    EXPECT_EQ(called, 1);

    const std::string url = DB::GetString("HeadUrl");
    ASSERT_FALSE(url.empty());
    EXPECT_EQ(login->CurrentUser().Get<std::string>("HeadUrl"), url);
    EXPECT_FALSE(DB::HasKey("SocialHeadUrl"));
    // The published address downloads the picture as uploaded.
    auto fetch = engine::WebRequest::Get(url);
    fetch->Send();
    ASSERT_TRUE(PumpUntil([&] { return fetch->IsDone(); }));
    EXPECT_EQ(fetch->Text(), picture);

    // The upload armed at the end carries the address to the user record.
    ASSERT_TRUE(login->IsUploadingUserData);
    FinishUpload();
    auto record = ServerRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Get<std::string>("HeadUrl"), url);
}

}  // namespace
}  // namespace account_test
