#pragma once
// The rows of the leaderboards: one cloud record per player ("RankPlayerTable") and one total
// per country ("CountryDataTable"), and the plain rows of the country point table. The cloud
// rows are read through properties over the record's client copy, so a row another client wrote
// with a key missing or of another type reads that key as its default; writing a property only
// changes the client copy, and nothing reaches the server before a save.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/CloudObject.h"

class RankPlayerData : public CloudObject {
public:
    using Ptr = std::shared_ptr<RankPlayerData>;
    static constexpr const char* kBucketName = "RankPlayerTable";

    std::string userId() const { return Get<std::string>("userId"); }
    void userId(std::string_view v) { SetItem("userId", std::string(v)); }
    std::string userName() const { return Get<std::string>("userName"); }
    void userName(std::string_view v) { SetItem("userName", std::string(v)); }
    std::string userHead() const { return Get<std::string>("userHead"); }
    void userHead(std::string_view v) { SetItem("userHead", std::string(v)); }
    std::string headFrame() const { return Get<std::string>("headFrame"); }
    void headFrame(std::string_view v) { SetItem("headFrame", std::string(v)); }
    int userLevel() const { return Get<int>("userLevel"); }
    void userLevel(int v) { SetItem("userLevel", v); }
    int extraLevel() const { return Get<int>("extraLevel"); }
    void extraLevel(int v) { SetItem("extraLevel", v); }
    int language() const { return Get<int>("language"); }
    void language(int v) { SetItem("language", v); }
    bool hasTicket() const { return Get<bool>("hasTicket"); }
    void hasTicket(bool v) { SetItem("hasTicket", v); }
    std::string teamId() const { return Get<std::string>("teamId"); }
    void teamId(std::string_view v) { SetItem("teamId", std::string(v)); }
    std::string teamName() const { return Get<std::string>("teamName"); }
    void teamName(std::string_view v) { SetItem("teamName", std::string(v)); }
    std::string teamLogo() const { return Get<std::string>("teamLogo"); }
    void teamLogo(std::string_view v) { SetItem("teamLogo", std::string(v)); }
    int achievementPoint() const { return Get<int>("achievementPoint"); }
    void achievementPoint(int v) { SetItem("achievementPoint", v); }
    std::string countryCode() const { return Get<std::string>("countryCode"); }
    void countryCode(std::string_view v) { SetItem("countryCode", std::string(v)); }
    std::string region() const { return Get<std::string>("region"); }
    void region(std::string_view v) { SetItem("region", std::string(v)); }
};

class CountryCloudObj : public CloudObject {
public:
    using Ptr = std::shared_ptr<CountryCloudObj>;
    static constexpr const char* kBucketName = "CountryDataTable";

    std::string code() const { return Get<std::string>("code"); }
    void code(std::string_view v) { SetItem("code", std::string(v)); }
    int point() const { return Get<int>("point"); }
    void point(int v) { SetItem("point", v); }
};

// One country and its points: a row of the country point table or of the shown country list.
struct CountryRankItem {
    int point = 10000;
    std::string code;

    CountryRankItem() = default;
    CountryRankItem(std::string c, int p) : point(p), code(std::move(c)) {}
};

// The shape of the country point table's text asset: {"items": [{"point", "code"}]}.
struct CountryRankConfig {
    std::vector<CountryRankItem> items;
};

HT_JSON_FIELDS(CountryRankItem, point, code)
HT_JSON_FIELDS(CountryRankConfig, items)
