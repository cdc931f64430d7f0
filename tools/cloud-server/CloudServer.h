#pragma once
// A local server of the cloud data service, for tests and local play. It speaks the service's
// REST paths in both header dialects (the maker's "wrenfold-token" / "wrenfold-appid" and Kii's
// "x-kii-appid" / "x-kii-appkey" / "Authorization: Bearer") on one store: users with salted
// password hashes and random tokens, buckets of JSON records in application and user scope,
// queries, counts, record bodies with published addresses, and three server-code entries.
//
// Every datum lives in an SQLite file (WAL mode, bound parameters only) under the data folder
// and survives a restart; records are also held in memory, so queries never parse stored text.
// Access: a user-scope bucket answers only its owner; application-scope records are read by every
// logged-in account and changed or deleted only by their "_owner", except in the six team and
// leaderboard buckets, whose own rules (TeamRules.h) say who changes, deletes and reads which row. The token in the record of
// "FileServerBucket", which every account reads, only creates records in "HeadBucket" and uploads
// and publishes their bodies. Each connection has read, write and keep-alive time-outs, and
// connections that send nothing never hold up a request beside them. A request log (one JSON line
// per request, tokens, keys and passwords masked) and an optional faults file (rules by path
// prefix, read again whenever it changes) serve tests. It listens on 127.0.0.1 only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cloudserver {

struct Options {
    std::filesystem::path dataDir;
    std::optional<std::string> appId;   // default: the built-in project's application id
    std::optional<std::string> appKey;  // default: a random key made at the first start, kept in the folder
    std::filesystem::path faultsFile;   // empty: no faults
    // The Ed25519 public key (PEM) that platform sign-in tokens are signed for; empty: every
    // login name of the platform form is refused.
    std::filesystem::path platformKeyFile;
    // Most members a team takes; a member row past it is refused.
    int teamCapacity = 20;
};

class CloudServer {
public:
    explicit CloudServer(Options options);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Opens (or makes) the store under the data folder; false with the reason when it cannot.
    bool Open(std::string* error);
    // Binds 127.0.0.1 (port 0: a free one) and serves on threads of its own. Opens first if needed.
    bool Start(int port, std::string* error = nullptr);
    // Stops serving and cuts short slow or silent answers. Harmless to call twice.
    void Stop();

    // Stores application-scope records as they are, in one transaction, past every access rule:
    // tests and benchmarks seed many players' rows this way, in-process only. Each text is one
    // record's JSON fields; answers the new records' ids (a text that is not an object is skipped).
    std::vector<std::string> SeedRecords(const std::string& bucket, const std::vector<std::string>& records);

    int Port() const;
    std::string BaseUrl() const;
    const std::string& AppId() const;
    const std::string& AppKey() const;
    std::filesystem::path RequestLogPath() const;

    // The built-in project's application id (the default app id).
    static std::string DefaultAppId();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace cloudserver
