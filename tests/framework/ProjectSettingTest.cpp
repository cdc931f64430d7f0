// Project settings: the current project, its remote replacement, and the content server chosen
// for a country.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/LocalFileFlag.h"
#include "framework/settings/WFProject.h"

namespace {

// Fixture for settings kept in static state: the flag provider, the cached current project, the
// country table and the log sink. SetUp and TearDown both reset the flags and the project, so a
// test neither inherits nor leaves a cached choice.
class ProjectSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloudFlag::Reset();
        MasterProjectSetting::ResetCurrent();
        // Splits the log by level: errors on one side, every other level in `infos`. Tests count
        // the error lines to tell a quiet fallback from a reported one.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            (level == engine::LogLevel::Error ? errors : infos).push_back(line);
        });
        auto table = std::make_unique<CountrySettingData>();
        // One country for each of seven continents, so a test picks a continent by its country
        // code.
        table->countrys = {{"FR", "EU"}, {"US", "NA"}, {"BR", "SA"}, {"JP", "AS"}, {"AU", "OC"},
                           {"NG", "AF"}, {"AQ", "AN"}};
        CountrySettingData::SetInstance(std::move(table));
    }
    void TearDown() override {
        CloudFlag::Reset();
        MasterProjectSetting::ResetCurrent();
        CountrySettingData::SetInstance(nullptr);
        // The sink installed in SetUp captures `this`, so it has to go before the fixture is
        // destroyed.
        engine::Log::SetSink({});
    }

    // Gives every project the code 109 whatever its servers, which ProjectsCompareByCode uses to
    // get equal projects with different content.
    static WFProject Project(std::vector<WFProject::BundleUrl> servers) {
        WFProject project;
        project.code = 109;
        project.bundleServers = std::move(servers);
        return project;
    }
    LocalFileFlag& UseFlags() {
        auto provider = std::make_unique<LocalFileFlag>(std::string());
        // The reference is taken before the move empties `provider`. It stays valid only until
        // CloudFlag is reset or given another provider.
        LocalFileFlag& ref = *provider;
        CloudFlag::Install(std::move(provider));
        return ref;
    }

    std::vector<std::string> errors;
    std::vector<std::string> infos;
};

using C = WFProject::Continent;

TEST_F(ProjectSettingTest, BestServerByContinent) {
    const WFProject full = Project({{C::NA, "http://na"}, {C::EU, "http://eu"}, {C::AS, "http://as"},
                                    {C::SA, "http://sa"}, {C::EU, "http://eu2"}});
    const WFProject noAsia = Project({{C::NA, "http://na"}, {C::EU, "http://eu"}});
    const WFProject noEurope = Project({{C::NA, "http://na"}, {C::AS, "http://as"}});
    struct Case {
        const WFProject* project;
        const char* country;
        const char* best;
        std::vector<std::string> backups;
    };
    // Backups keep the order of the project's list with the chosen server left out. For "FR" the
    // list na, eu, as, sa, eu2 gives eu as best and na, as, sa, eu2 as backups. "JP" without an
    // Asian server falls back to Europe.
    const Case cases[] = {
        {&full, "US", "http://na", {"http://eu", "http://as", "http://sa", "http://eu2"}},
        {&full, "FR", "http://eu", {"http://na", "http://as", "http://sa", "http://eu2"}},
        {&full, "AU", "http://as", {"http://na", "http://eu", "http://sa", "http://eu2"}},  // Oceania: Asia
        {&full, "NG", "http://eu", {"http://na", "http://as", "http://sa", "http://eu2"}},  // Africa: Europe
        {&full, "BR", "http://sa", {"http://na", "http://eu", "http://as", "http://eu2"}},
        {&full, "AQ", "http://eu", {"http://na", "http://as", "http://sa", "http://eu2"}},  // no server of its own
        {&full, "XX", "http://eu", {"http://na", "http://as", "http://sa", "http://eu2"}},  // not in the table
        {&full, "us", "http://eu", {"http://na", "http://as", "http://sa", "http://eu2"}},  // case matters
        {&noAsia, "JP", "http://eu", {"http://na"}},
        {&noEurope, "FR", "http://na", {"http://as"}},  // no European server: the first one
    };
    for (const Case& c : cases) {
        const WFProject::CDNResult result = c.project->GetBestCDN(c.country);
        EXPECT_EQ(result.bestCdnUrl, c.best) << c.country;
        EXPECT_EQ(result.backupCdnUrls, c.backups) << c.country;
    }
    // Falling back to another continent is normal and logs no error, even for an unknown country.
    EXPECT_TRUE(errors.empty());
    ASSERT_FALSE(infos.empty());
    // The last line logged belongs to the last row, where France gets the first server because the
    // project has no European one.
    EXPECT_NE(infos.back().find("CountryCode:FR  CDN:http://na"), std::string::npos);
}

TEST_F(ProjectSettingTest, SameUrlIsNeverItsOwnBackupAndNoServerGivesNothing) {
    const WFProject twins = Project({{C::EU, "http://same"}, {C::NA, "http://same"}, {C::AS, "http://other"}});
    const auto result = twins.GetBestCDN("US");
    EXPECT_EQ(result.bestCdnUrl, "http://same");
    EXPECT_EQ(result.backupCdnUrls, (std::vector<std::string>{"http://other"}));

    const auto none = Project({}).GetBestCDN("FR");
    EXPECT_EQ(none.bestCdnUrl, "");
    EXPECT_TRUE(none.backupCdnUrls.empty());
    // Counts over the whole test: the project without servers logs the one error, the twins log
    // none.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ProjectSettingTest, BuiltInProjectIs109WithUsableServers) {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->Code(), 109);
    EXPECT_FALSE(project->GetName().empty());
    EXPECT_FALSE(project->GetServerAppId().empty());
    EXPECT_TRUE(project->HasValidServers());
    EXPECT_FALSE(project->bundleServers.empty());
    // The authored country table serves every continent through GetBestCDN.
    CountrySettingData::SetInstance(nullptr);
    // "ZZ" stands for a code with no continent of its own to look up; it still has to end at some
    // server.
    for (const char* country : {"DE", "US", "BR", "CN", "AU", "EG", "ZZ"})
        EXPECT_FALSE(project->GetBestCDN(country).bestCdnUrl.empty()) << country;
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ProjectSettingTest, RemoteDescriptionIsUsedOnlyWhenItParsesAndItsServersAreWeb) {
    struct Case {
        const char* remote;
        std::int64_t code;
        int errorLines;
    };
    // One unusable URL rejects the whole description, so code 1092 never shows and the built-in
    // 109 is used, with one error. A description without servers is accepted (113), and blank text
    // counts as no description, hence 109 without an error.
    const Case cases[] = {
        {R"({"code": 1132, "name": "Other", "bundleServers": [{"code": 3, "url": "https://cdn.example/x"}]})", 1132, 0},
        {R"({"code": 113})", 113, 0},
        {"{not json", 109, 1},
        {R"({"code": 1092, "bundleServers": [{"code": 3, "url": "file:///etc"}]})", 109, 1},
        {R"({"code": 1092, "bundleServers": [{"code": 3, "url": "http://a b"}]})", 109, 1},
        {R"({"code": 1092, "bundleServers": [{"code": 3, "url": "http://"}]})", 109, 1},
        {"   ", 109, 0},
    };
    for (const Case& c : cases) {
        // GetCurrent caches its result, so the cache has to be dropped and the flag set before
        // each call, or every row would see the first row's project.
        MasterProjectSetting::ResetCurrent();
        CloudFlag::Reset();
        UseFlags().SetFlag("CurrentProject", c.remote);
        // Cleared per row so that the count covers this row's GetCurrent only.
        errors.clear();
        const WFProject* project = MasterProjectSetting::GetCurrent();
        ASSERT_TRUE(project) << c.remote;
        EXPECT_EQ(project->code, c.code) << c.remote;
        EXPECT_EQ(int(errors.size()), c.errorLines) << c.remote;
        if (c.errorLines) {
            EXPECT_NE(errors[0].find("远程CurrentProject配置错误："), std::string::npos);
        }
    }
    // Cached for the run: a later flag changes nothing.
    CloudFlag::Reset();
    // The blank row left 109 cached, so a 113 here would mean that the flag had been read again.
    UseFlags().SetFlag("CurrentProject", R"({"code": 113})");
    EXPECT_EQ(MasterProjectSetting::GetCurrent()->code, 109);
}

TEST_F(ProjectSettingTest, ProjectSettingLoadsFromTheBuiltInDescription) {
    EXPECT_TRUE(MasterProjectSetting::Instance());  // never null
    auto record = WFSetting::RuntimeLoad<MasterProjectSetting>();
    ASSERT_TRUE(record);
    MasterProjectSetting::SetInstance(std::move(record));
    EXPECT_EQ(MasterProjectSetting::GetCurrent()->code, 109);
    // Null removes the record that was set; the next Instance call still has to supply one.
    MasterProjectSetting::SetInstance(nullptr);
    EXPECT_TRUE(MasterProjectSetting::Instance());
}

TEST_F(ProjectSettingTest, ProjectsCompareByCode) {
    WFProject a = Project({});
    WFProject b = Project({{C::EU, "http://x"}});
    WFProject c;
    c.code = 113;
    // Both have code 109 while only `b` has a server: servers play no part in equality.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // The pointer form accepts null: two nulls are equal, and a null never equals a project.
    EXPECT_TRUE(WFProject::Equals(nullptr, nullptr));
    EXPECT_FALSE(WFProject::Equals(&a, nullptr));
    EXPECT_TRUE(WFProject::Equals(&a, &b));
}

}  // namespace
