// The privacy notice built from its shipped template: the consent form stores the consent, tells
// the ad service and closes; outside it only the two links react; the links come from the
// platform setting record (a remote flag can replace it) and reach the URL opener only as http
// or https addresses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "framework/settings/CloudFlag.h"
#include "presentation/agile/AgileDB.h"
#include "services/Analytics.h"
#include "services/WrenfoldPluginSetting.h"
#include "ui/common/UIPrivacyPolicy.h"
#include "tests/game/support/ShellFixture.h"
#include "tests/presentation/WindowTestSupport.h"
#include "tests/game/support/SourceTables.h"

namespace {

// Builds the privacy window from its template file and presses its buttons, then judges the result
// by what reached the outside: the stored consent key, the SDK log and the error lines. Build
// makes the window, Open pops it and Press clicks a button and lets time pass. The settings,
// flags, preferences and log are global, so SetUp puts each into a known state and TearDown clears
// what would outlive a test. The links are tested twice, once through the window and once by
// reading WrenfoldPluginSetting directly.
const std::filesystem::path kSource = HOLLOWTOP_TEST_SOURCE_DIR;

// A file that cannot be opened gives an empty string and no error here; Build then reports the
// failure when no object comes out of the text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PrivacyWindowTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        test_tables::LoadSourceAnimationTables();
        engine::Resources::SetRoot(kSource / "assets" / "resources");
        engine::PlayerPrefs::OpenInMemory();
        engine::SdkSettings::Reset();
        // Launching is turned off, so a link press leaves an entry in the SDK log, which Opened
        // reads, instead of starting a browser.
        engine::SdkSettings::LoadText(R"({"urlOpener": {"launch": false}})");
        engine::SdkLog::Clear();
        AnalyticsLog::Reset();
        auto provider = std::make_unique<profiletest::MapFlags>();
        // The raw pointer is taken before the provider is moved away. CloudFlag owns the object
        // from then on, so flags may be used only until CloudFlag::Reset in TearDown.
        flags = provider.get();
        CloudFlag::Install(std::move(provider));
        // Drops the loaded setting, so that the next read of a link fetches it again from the
        // record or the flag.
        WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            // The templates are built without the art bundles, so their pictures are not found.
            if (level == engine::LogLevel::Error && !presentation_test::IsMissingSpriteLine(line))
                errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
        CloudFlag::Reset();
        AgileDB::ResetForTests();
        engine::SdkSettings::Reset();
        engine::PlayerPrefs::Close();
        WindowFixture::TearDown();
    }
    // The template name in the context is the window's class name. If nothing can be built, the
    // reason is reported and null comes back, which is why the tests assert on the result before
    // using it.
    UIPrivacyPolicy* Build() {
        const std::string text = ReadFile(kSource / "assets/bundles/ui/ui_common/UIPrivacyPolicy.template");
        engine::TemplateContext context;
        context.templateName = UIPrivacyPolicy::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<UIPrivacyPolicy>(object) : nullptr;
    }
    void Open(UIPrivacyPolicy* w) {
        UIWindowManager::Pop<UIPrivacyPolicy>(w);
        RunWindows(0.5f);
        // A failed ASSERT in a helper leaves the helper only, and the calling test goes on.
        ASSERT_TRUE(w->Activite());
    }
    // A press, then time for the window's fast-click guard to let the next one through.
    void Press(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        button->Press();
        RunWindows(0.5f);
    }
    // Gives the addresses in the order they were opened, which lets a test compare both links in
    // one go.
    static std::vector<std::string> Opened() {
        std::vector<std::string> out;
        for (const engine::SdkLogEntry& e : engine::SdkLog::Entries("UrlOpener")) out.push_back(e.action);
        return out;
    }
    static int ConsentsSent() {
        int n = 0;
        // The consent reaches the ad-mediation service.
        for (const engine::SdkLogEntry& e : engine::SdkLog::Entries("AdMediation")) n += e.action == "consent true";
        return n;
    }
    profiletest::MapFlags* flags = nullptr;
    std::vector<std::string> errors;
};

TEST_F(PrivacyWindowTest, TheConsentFormStoresTheConsentTellsTheAdServiceAndCloses) {
    UIPrivacyPolicy* w = Build();
    ASSERT_NE(w, nullptr);
    // The same window is used twice. The SDK log is not cleared in between, so the count of
    // consents must equal the number of the pass: 1, then 2.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        // Passing the window's own links back keeps them as they are and changes just the first
        // argument, which makes it the consent form.
        w->SetPrivacyPolicy(true, w->urlService, w->urlPrivacy);
        Open(w);
        EXPECT_TRUE(w->buttonClose->gameObject()->activeSelf());
        Press(w->buttonAccept);
        RunWindows(0.5f);
        EXPECT_FALSE(w->Activite());
        EXPECT_EQ(DB::GetInt("AdsGdpr", 0), 1);
        EXPECT_EQ(ConsentsSent(), press) << "one consent per press";
    }
    // The close button of the consent form closes without consenting.
    DB::DeleteKey("AdsGdpr");
    // The window is still the consent form, as SetPrivacyPolicy was last called with true.
    Open(w);
    Press(w->buttonClose);
    RunWindows(0.5f);
    EXPECT_FALSE(w->Activite());
    EXPECT_FALSE(DB::HasKey("AdsGdpr"));
    EXPECT_EQ(ConsentsSent(), 2);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PrivacyWindowTest, OutsideTheConsentFormOnlyTheLinksReact) {
    UIPrivacyPolicy* w = Build();
    ASSERT_NE(w, nullptr);
    // Opened without a call to SetPrivacyPolicy, so the window has its starting state: no consent
    // form and the links of the platform setting.
    Open(w);
    EXPECT_FALSE(w->isGdpr);
    EXPECT_FALSE(w->buttonClose->gameObject()->activeSelf());
    // The handlers are pressed although the close button is hidden: they must do nothing by
    // themselves, not merely be out of reach.
    Press(w->buttonAccept);
    Press(w->buttonClose);
    RunWindows(0.5f);
    EXPECT_TRUE(w->Activite());
    EXPECT_FALSE(DB::HasKey("AdsGdpr"));
    EXPECT_EQ(ConsentsSent(), 0);
    // The links start as the platform setting's.
    Press(w->buttonService);
    Press(w->buttonPrivacy);
    EXPECT_EQ(Opened(), (std::vector<std::string>{WrenfoldPluginSetting::kDefaultUserServiceUrl,
                                                  WrenfoldPluginSetting::kDefaultPrivacyPolicyUrl}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PrivacyWindowTest, OnlyHttpAndHttpsLinksReachTheOpener) {
    UIPrivacyPolicy* w = Build();
    ASSERT_NE(w, nullptr);
    Open(w);
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://terms.example/tos", true},
        {"http://terms.example/tos", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://terms.example/a b", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Both logs are cleared in each round, so the counts belong to this address alone.
        engine::SdkLog::Clear();
        errors.clear();
        // Both links get the same address, so an accepted one gives two entries and a refused one
        // gives none.
        w->SetPrivacyPolicy(false, c.url, c.url);
        Press(w->buttonService);
        Press(w->buttonPrivacy);
        EXPECT_EQ(Opened().size(), c.opened ? 2u : 0u);
        // This works both ways: a refused address must leave an error line, and an accepted one
        // must leave none.
        EXPECT_EQ(errors.empty(), c.opened) << "a refused link is logged";
    }
}

TEST_F(PrivacyWindowTest, TheLinksComeFromTheSettingRecordOrItsRemoteFlag) {
    // The shipped record holds https links.
    EXPECT_EQ(WrenfoldPluginSetting::GetPrivacyPolicyUrl(), WrenfoldPluginSetting::kDefaultPrivacyPolicyUrl);
    EXPECT_EQ(WrenfoldPluginSetting::GetUserServiceUrl(), WrenfoldPluginSetting::kDefaultUserServiceUrl);
    // A remote flag replaces the record.
    WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
    // The flag's text names the privacy link alone. The service link is then expected at its
    // built-in address, so a partial flag does not leave it empty.
    flags->values["AndroidSetting"] = R"({"PrivacyPolicyUrl": "https://remote.example/privacy"})";
    EXPECT_EQ(WrenfoldPluginSetting::GetPrivacyPolicyUrl(), "https://remote.example/privacy");
    EXPECT_EQ(WrenfoldPluginSetting::GetUserServiceUrl(), WrenfoldPluginSetting::kDefaultUserServiceUrl);
    // Without the asset: one error line, and the built-in links.
    WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
    // The flag goes first and the root then points at a folder without the asset, so that neither
    // source can supply the links.
    flags->values.clear();
    engine::Resources::SetRoot(kSource / "tests/game/data/no-such-folder");
    errors.clear();
    EXPECT_EQ(WrenfoldPluginSetting::GetPrivacyPolicyUrl(), WrenfoldPluginSetting::kDefaultPrivacyPolicyUrl);
    EXPECT_EQ(WrenfoldPluginSetting::GetUserServiceUrl(), WrenfoldPluginSetting::kDefaultUserServiceUrl);
    // Two links were read but one line was logged, so the failed load is not tried again for the
    // second read.
    EXPECT_EQ(errors.size(), 1u);
    // The root is global, so it is set back to the real resources for whatever runs next.
    engine::Resources::SetRoot(kSource / "assets" / "resources");
}

}  // namespace
