#include "tools/cloud-server/CloudServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "tools/cloud-server/Query.h"
#include "tools/cloud-server/Record.h"
#include "tools/cloud-server/TeamRules.h"
#include "tools/cloud-server/Store.h"
#include "tools/cloud-server/WorkerPool.h"

#ifndef HOLLOWTOP_PROJECT_FILE
#define HOLLOWTOP_PROJECT_FILE ""
#endif

namespace cloudserver {

namespace {

using J = nlohmann::ordered_json;
using Clock = std::chrono::system_clock;

// Limit for bodies that are parsed as JSON: registration, account changes, queries, record saves
// and server-code parameters each check it before parsing.
constexpr std::size_t kMaxJsonBody = 1024 * 1024;
// Limit for the raw body attached to a record. It also sets the payload limit of the whole HTTP
// server in Start, because it is the largest body accepted.
constexpr std::size_t kMaxRecordBody = 8 * 1024 * 1024;
constexpr int kDefaultQueryLimit = 200;
// Both ways to ask for a page size, the pagination key and "bestEffortLimit", are cut down to this
// value without an error.
constexpr int kMaxQueryLimit = 1000;
// A reserved name: Register, a rename and Login refuse it. Authenticate recognises the service
// account by it, so the name is part of the access rules.
constexpr const char* kFileServerLogin = "file-server";
constexpr const char* kHeadBucket = "HeadBucket";

// Connection limits. cpp-httplib gives each connection one worker for its whole life, so a
// connection that sends nothing holds its worker until the keep-alive time-out, and a stalled
// read or write until its own time-out. The pool starts a worker for every connection that finds
// none free, up to the ceiling, so such connections never hold up a request beside them.
constexpr std::time_t kReadTimeoutSeconds = 5;
constexpr std::time_t kWriteTimeoutSeconds = 5;
constexpr std::time_t kKeepAliveTimeoutSeconds = 5;
constexpr std::size_t kLeastWorkers = 8;
constexpr std::size_t kMostWorkers = 256;

// Milliseconds since 1970 from the system clock, the unit of record times and token expiry. This
// clock can be set back; SaveObject allows for that when it picks a record's new time.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Each byte becomes two digits, so RandomHex(16) gives 32 characters. It throws when OpenSSL has
// no random bytes to give, so a predictable token or id is not handed out; during a request Handle
// turns that into a 500.
std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : buf) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Writes the high half of each byte first, so 0x3f becomes "3f". Stored hashes are compared as
// this text, which makes the lower-case digits part of the stored format.
std::string Hex(const unsigned char* data, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Gives 64 hex digits. The tokens table holds this hash in place of the token, and Authenticate
// hashes the token it is offered to find the row.
std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

// PBKDF2 with HMAC-SHA-256, 10000 rounds and a 32-byte result, written as 64 hex digits. The salt
// goes in as its hex text, not decoded. A change to any of these values makes the hashes already
// in the users table stop matching.
std::string PasswordHash(const std::string& password, const std::string& salt) {
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), 10000,
                      EVP_sha256(), sizeof out, out);
    return Hex(out, sizeof out);
}

// Goes through the whole text even after a difference and gathers the differences in one byte, so
// the time taken does not show where two texts of equal length first differ. Texts of different
// length are unequal at once.
bool SameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The date form HTTP headers use, such as "Thu, 01 Jan 1970 00:00:00 GMT". gmtime_r both gives UTC
// and writes into a local struct, which matters because several worker threads come here.
std::string HttpDate(Clock::time_point at = Clock::now()) {
    const std::time_t t = Clock::to_time_t(at);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

// The server time as the maker dialect's "_time": UTC, invariant general date.
std::string GeneralDateUtc() {
    // The month comes first and the clock has 24 hours: the first of February at 3 in the
    // afternoon reads "02/01/..." and "15:00:00". The text carries no mark of its time zone, so
    // the reader has to know it is UTC.
    const std::time_t t = Clock::to_time_t(Clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return buf;
}

// Accepts 1 to 64 ASCII letters, digits, '_' and '-'. The ranges are spelled out because the
// character functions of the C library depend on the locale.
bool IsName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Like IsName, with '.' added and up to 100 characters. Ids made by NewId pass it, and so do ids a
// client chooses for a PUT.
bool IsObjectId(const std::string& id) {
    if (id.empty() || id.size() > 100) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// Takes any byte above the blank except DEL, '/' and ':', so names in UTF-8 pass, and the limit of
// 128 counts bytes, not characters. A '/' could not be looked up through a path such as
// "users/LOGIN_NAME:...", because Route splits the path there.
bool IsLoginName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f && c != '/' && c != ':';
    });
}

// Eight hex digits of the time in seconds, then 16 random ones: 24 characters in all. The mask
// keeps the time to exactly eight digits. Ids made in different seconds sort by creation, while
// the random part separates ids of the same second.
std::string NewId() {
    char time[16];
    std::snprintf(time, sizeof time, "%08llx",
                  static_cast<unsigned long long>(Clock::to_time_t(Clock::now())) & 0xffffffffULL);
    return std::string(time) + RandomHex(8);
}

// Keeps empty parts: "buckets/notes/" gives "buckets", "notes" and "". BucketRequest depends on
// that to recognise a bucket address with a trailing slash. An empty path gives one empty part.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The cast to unsigned char is required: std::tolower is undefined for the negative values a plain
// char can have with non-ASCII bytes.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// JSON keys whose values must not reach the request log. The match is exact, including case, so a
// new secret field has to be added here by its precise name.
bool IsSecretKey(const std::string& key) {
    return key == "password" || key == "access_token" || key == "Token" || key == "AppKey";
}

// Walks through nested objects and arrays and overwrites in place. The value under a secret key is
// replaced whole, whatever its type: {"a":[{"password":"x"}]} becomes {"a":[{"password":"***"}]}.
void Mask(J& json) {
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (IsSecretKey(it.key()))
                it.value() = "***";
            else
                Mask(it.value());
        }
    } else if (json.is_array()) {
        for (auto& e : json) Mask(e);
    }
}

// Reads a number from the forms clients send: 12 and "12" give 12, and 2.9 loses its fraction and
// gives 2. A text must be a number to its last character, so "12x" gives nothing, and a text too
// large for the type ends in the catch with the same result.
std::optional<std::int64_t> AsInt(const J& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return static_cast<std::int64_t>(value.get<double>());
    if (value.is_string()) {
        try {
            std::size_t used = 0;
            const std::string& s = value.get_ref<const std::string&>();
            const long long v = std::stoll(s, &used);
            if (used == s.size()) return v;
        } catch (...) {
        }
    }
    return std::nullopt;
}

// Account fields only the server sets. Register and UserRequest skip them silently instead of
// refusing the request, so a client can send back a whole record it has read. "password" is in the
// list so that it does not end up in the stored record.
const std::set<std::string>& ReadOnlyUserFields() {
    static const std::set<std::string> fields = {"_id",       "userID",          "internalUserID", "numid",
                                                 "createdAt", "modifiedAt",      "_hasPassword",   "_disabled",
                                                 "disabled",  "passwordChangedAt", "password",     "_time"};
    return fields;
}

// Keys that are not part of a record's own fields. They are removed when a record is loaded, saved
// or seeded, because their values live in members of Record or, like "coverid", only steer the
// save.
const std::set<std::string>& SystemRecordFields() {
    static const std::set<std::string> fields = {"_id",      "_owner",      "_created", "_modified",  "_version",
                                                 "_createTime", "coverid", "safetySave", "_givers"};
    return fields;
}

// Chosen once in Handle from the request's headers. It decides where the token is looked for,
// which application checks apply, and whether some successful answers use 201 or 204 in place of
// 200.
enum class Dialect { None, Maker, Kii };

// An answer independent of the HTTP library, so the request methods only build and return it.
// Start's handler copies it into the library's response and leaves the body out for status 204.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

Reply Json(int status, const J& body) {
    return Reply{status, body.dump(), "application/json", {}};
}

// The common form of a refusal: a fixed code for the program and a sentence for the reader. Login
// uses lower-case codes such as "invalid_grant", while the other methods use upper-case ones.
Reply Error(int status, const std::string& code, const std::string& message) {
    return Json(status, J{{"errorCode", code}, {"message", message}});
}

// One rule of the faults file: requests whose path starts with `prefix` get the misbehaviour named
// by `kind`.
struct FaultRule {
    std::string prefix;
    std::string kind;
    // Length of the padding sent by the kind "oversize"; the other kinds do not read it. A rule
    // may set 1 byte to 512 MiB, and 17 MiB applies without a setting.
    std::size_t bytes = 17u * 1024u * 1024u;
};

}  // namespace

// ---- State ------------------------------------------------------------------------------------


// The application buckets whose records are private to their owner: a query answers only the
// caller's own, and another's record reads as absent.
bool PrivateBucket(const std::string& space, const std::string& bucket) {
    return space == "app" && bucket == "GameUserShareData";
}

// A login name of the platform form: "g" and 20 digits.
bool IsPlatformName(const std::string& name) {
    if (name.size() != 21 || name[0] != 'g') return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decodes the URL alphabet without padding; any other character, '=' included, gives nullopt. Six
// bits are added for each character and a byte is taken out once eight are there: "TQ" brings 12
// bits, gives the byte "M" and drops the last four.
std::optional<std::string> Base64UrlDecode(const std::string& text) {
    std::string out;
    int bits = 0;
    unsigned value = 0;
    for (char c : text) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '-') d = 62;
        else if (c == '_') d = 63;
        else return std::nullopt;
        value = (value << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((value >> bits) & 0xff));
        }
    }
    return out;
}

// The account behind a request's token. Owner checks compare userId, while the team rules go by
// loginName.
struct Caller {
    std::string userId;
    std::string loginName;
    bool fileServer = false;  // the service account whose token the "FileServerBucket" record carries
};

// The calls the file server's token may make: create a record in "HeadBucket", upload its body
// and publish it. `parts` is the path after "/api/", the application already checked.
bool FileServerMayCall(const std::string& method, const std::vector<std::string>& parts) {
    // The parts are "apps", the application, "buckets", the bucket, "objects", then an id, "body"
    // and "publish". A path of six parts addresses the record itself and reaches the final false,
    // so this token cannot read, change or delete a record.
    const std::size_t n = parts.size();
    if (n < 5 || parts[2] != "buckets" || parts[3] != kHeadBucket || parts[4] != "objects") return false;
    if (n == 5) return method == "POST";
    if (n == 7 && parts[6] == "body") return method == "PUT";
    if (n == 8 && parts[6] == "body" && parts[7] == "publish") return method == "POST";
    return false;
}

// All state of the server, with several mutexes for separate parts of it. The log and fault locks
// are apart from the main one, so writing a log line or looking up a fault does not wait for a
// running request.
struct CloudServer::Impl {
    Options options;
    Store store;
    std::string appId;
    std::string appKey;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool opened = false;

    std::mutex mutex;  // the store and the records
    // Keyed by (space, bucket name), then by record id. The space is "app" for the application's
    // buckets and "user:" plus the account id for an account's own. Queries and reads use this
    // map, not the store.
    std::map<std::pair<std::string, std::string>, Bucket> buckets;
    // Number for the next new record, kept above every number loaded. Queries return records in
    // this order unless a sort field is given.
    std::int64_t nextSeq = 1;
    // The rules get a function that looks a bucket up afresh on each call and gives null when
    // there is none. It uses find and not [], so asking does not create an empty bucket.
    TeamRules rules{[this](const std::string& name) -> Bucket* {
                        auto found = buckets.find({"app", name});
                        return found == buckets.end() ? nullptr : &found->second;
                    },
                    TeamRules::kDefaultCapacity};

    // Guards both log files. std::mutex cannot be locked twice by one thread, so code holding it
    // must not call LogServer.
    std::mutex logMutex;
    std::ofstream requestLog;
    std::ofstream serverLog;

    std::mutex faultMutex;
    std::vector<FaultRule> faults;
    // Time and size of the faults file when it was last read, empty when there was none. FindFault
    // reads the file again when this changes.
    std::string faultStamp;
    // Wakes handlers that are waiting on purpose in a "drip" or "silent" fault, so that Stop does
    // not have to sit out their time.
    std::condition_variable stopCv;
    std::mutex stopMutex;
    bool stopping = false;

    // Checks platform sign-in tokens. Without a configured key file it stays null and
    // PlatformTokenValid refuses every token.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> platformKey{nullptr, &EVP_PKEY_free};

    // ---- Start-up ----------------------------------------------------------------------------
    bool Open(std::string* error);
    void LoadRecords();
    void EnsureFileServer();
    void LogServer(const std::string& line);

    // ---- Helpers -----------------------------------------------------------------------------
    std::string Meta(const std::string& key);
    void SetMeta(const std::string& key, const std::string& value);
    std::optional<J> UserRecord(const std::string& id);
    std::optional<std::string> UserIdByLogin(const std::string& login);
    std::string IssueToken(const std::string& userId, std::int64_t expiresAtMs);
    void SaveRecord(const std::string& space, const std::string& bucket, const Record& record);
    void DeleteRecordRow(const std::string& space, const std::string& bucket, const std::string& id);
    void DeleteUserData(const std::string& userId);
    // The account's team member and leaderboard rows, and a team its row leaves without members.
    void DeleteTeamRows(const std::string& login);

    // ---- Requests ----------------------------------------------------------------------------
    Reply Handle(const httplib::Request& req);
    Reply Route(const httplib::Request& req, Dialect dialect);
    std::optional<Reply> CheckApp(const httplib::Request& req, Dialect dialect, const std::string& pathApp);
    std::optional<Caller> Authenticate(const httplib::Request& req, Dialect dialect);
    Reply Register(const httplib::Request& req, Dialect dialect);
    Reply Login(const httplib::Request& req, Dialect dialect);
    Reply UserRequest(const httplib::Request& req, Dialect dialect, const Caller& caller, const std::string& who);
    Reply BucketRequest(const httplib::Request& req, Dialect dialect, const Caller& caller, const std::string& space,
                        const std::string& bucket, const std::vector<std::string>& rest);
    Reply Query(const httplib::Request& req, const Caller& caller, const std::string& space, const std::string& bucket);
    Reply SaveObject(const httplib::Request& req, Dialect dialect, const Caller& caller, const std::string& space,
                     const std::string& bucket, const std::string& id, bool replace);
    Reply BodyRequest(const httplib::Request& req, Dialect dialect, const Caller& caller, const std::string& space,
                      const std::string& bucket, const std::string& id, bool publish);
    Reply ServerCode(const httplib::Request& req, const Caller& caller, const std::string& entry);
    Reply Published(const std::string& token);
    // A platform sign-in token that this server's key signed, not expired, naming `name`.
    bool PlatformTokenValid(const std::string& token, const std::string& name);

    // ---- Faults ------------------------------------------------------------------------------
    std::optional<FaultRule> FindFault(const std::string& path);
    void WaitStop(std::chrono::milliseconds limit);
    void WriteLog(const httplib::Request& req, int status);
};

// Prepares everything that needs no port: folder, database, logs, application id and key, platform
// key, then the records. `opened` is set last, so a false return leaves it unset and SeedRecords
// goes on refusing.
bool CloudServer::Impl::Open(std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    // The second test catches a path that exists but is not a folder.
    if (ec || !std::filesystem::is_directory(options.dataDir)) {
        if (error) *error = "cannot use the data folder " + options.dataDir.string();
        return false;
    }
    if (!store.Open((options.dataDir / "cloud.db").string(), error)) return false;
    requestLog.open(options.dataDir / "requests.log", std::ios::app);
    serverLog.open(options.dataDir / "server.log", std::ios::app);
    if (!requestLog || !serverLog) {
        if (error) *error = "cannot write in the data folder " + options.dataDir.string();
        return false;
    }
    appId = options.appId ? *options.appId : CloudServer::DefaultAppId();
    rules.SetCapacity(options.teamCapacity);
    // A key given as an option is used but not stored. A generated one is kept in the meta table,
    // so clients set up with it still work after a restart.
    if (options.appKey) {
        appKey = *options.appKey;
    } else {
        appKey = Meta("appKey");
        if (appKey.empty()) {
            appKey = RandomHex(16);
            SetMeta("appKey", appKey);
        }
    }
    if (!options.platformKeyFile.empty()) {
        FILE* file = std::fopen(options.platformKeyFile.c_str(), "r");
        if (file) {
            platformKey.reset(PEM_read_PUBKEY(file, nullptr, nullptr, nullptr));
            std::fclose(file);
        }
        // A file that cannot be opened leaves the key null and ends here too. A key of another
        // type is refused at start, since the check of the tokens is written for Ed25519
        // signatures.
        if (!platformKey || EVP_PKEY_id(platformKey.get()) != EVP_PKEY_ED25519) {
            platformKey.reset();
            if (error) *error = "the platform key " + options.platformKeyFile.string() + " is not an Ed25519 public key";
            return false;
        }
    }
    // The rules read their rows through the bucket map, so the records have to be loaded before
    // Rebuild.
    LoadRecords();
    rules.Rebuild();
    opened = true;
    return true;
}

// Checks a token of the form "v1.PAYLOAD.SIGNATURE", both parts in base64url. The signature covers
// the text up to the last dot, "v1." included. The payload is a JSON object with "userId", which
// must equal `name`, and "expires" in seconds since 1970.
bool CloudServer::Impl::PlatformTokenValid(const std::string& token, const std::string& name) {
    if (!platformKey || token.size() > 4096 || token.rfind("v1.", 0) != 0) return false;
    const auto dot = token.rfind('.');
    // In "v1.abc" the last dot is at index 2 because there is no signature part; in "v1..abc" it
    // is at 3 and the payload is empty. Both are refused, and the lengths computed below stay
    // positive.
    if (dot <= 3) return false;
    const std::string signedText = token.substr(0, dot);
    const auto payload = Base64UrlDecode(token.substr(3, dot - 3));
    const auto signature = Base64UrlDecode(token.substr(dot + 1));
    if (!payload || !signature || signature->size() != 64) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named, because Ed25519 hashes the message itself; OpenSSL then takes the
    // message in the single EVP_DigestVerify call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, platformKey.get()) != 1) return false;
    if (EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                         reinterpret_cast<const unsigned char*>(signedText.data()), signedText.size()) != 1)
        return false;
    // The claims are parsed only now, after the signature has held.
    J claims = J::parse(*payload, nullptr, false);
    if (!claims.is_object()) return false;
    auto user = claims.find("userId");
    auto expires = claims.find("expires");
    if (user == claims.end() || !user->is_string() || user->get<std::string>() != name) return false;
    if (expires == claims.end() || !expires->is_number_integer()) return false;
    // "expires" counts seconds while NowMs counts milliseconds, hence the division. A token is
    // refused from the very second it names.
    const std::int64_t now = NowMs() / 1000;
    return expires->get<std::int64_t>() > now;
}

// Writes to the server log and to standard error. The flush after each line keeps it in the file
// even if the process ends abruptly. It takes logMutex, so callers must not hold that lock.
void CloudServer::Impl::LogServer(const std::string& line) {
    std::lock_guard lock(logMutex);
    serverLog << line << '\n';
    serverLog.flush();
    std::fprintf(stderr, "cloud-server: %s\n", line.c_str());
}

// An unknown key and a null value both read as the empty text, which callers take as "not set
// yet".
std::string CloudServer::Impl::Meta(const std::string& key) {
    auto rows = store.Rows("SELECT value FROM meta WHERE key=?", {key});
    return rows.empty() || !rows[0][0] ? std::string() : *rows[0][0];
}

void CloudServer::Impl::SetMeta(const std::string& key, const std::string& value) {
    store.Exec("INSERT INTO meta(key,value) VALUES(?,?) ON CONFLICT(key) DO UPDATE SET value=excluded.value", {key, value});
}

// Fills the bucket map from the store. System values move from the JSON into the members of Record
// and the rest becomes its fields. A row that is not a JSON object is logged and left out of the
// map, but its row stays in the store.
void CloudServer::Impl::LoadRecords() {
    for (auto& row : store.Rows("SELECT space,bucket,id,seq,record FROM records ORDER BY seq")) {
        if (!row[0] || !row[1] || !row[2] || !row[3] || !row[4]) continue;
        J json = J::parse(*row[4], nullptr, false);
        if (!json.is_object()) {
            LogServer("stored record " + *row[1] + "/" + *row[2] + " is not JSON; skipped");
            continue;
        }
        Record r;
        r.id = *row[2];
        r.seq = std::stoll(*row[3]);
        r.owner = json.value("_owner", "");
        // Absent or unreadable numbers fall back to time 0 and version 1, so a sparse record still
        // loads.
        r.created = AsInt(json.value("_created", J(0))).value_or(0);
        r.modified = AsInt(json.value("_modified", J(0))).value_or(0);
        r.version = AsInt(json.value("_version", J(1))).value_or(1);
        if (auto givers = json.find("_givers"); givers != json.end() && givers->is_array())
            for (const auto& g : *givers)
                if (g.is_string()) r.givers.push_back(g.get<std::string>());
        // The system keys go only after they have been read above; left in, they would exist both
        // as members and as ordinary fields.
        for (const auto& key : SystemRecordFields()) json.erase(key);
        r.fields = std::move(json);
        // Keeps new records behind all loaded ones in creation order, even when numbers have gaps.
        nextSeq = std::max(nextSeq, r.seq + 1);
        buckets[{*row[0], *row[1]}][r.id] = std::move(r);
    }
}

// Writes a record to the store and to the index of the team rules. The bucket map is left to the
// caller, who must hold the main mutex. For an existing record only the JSON is replaced, so the
// row keeps the sequence number of its creation.
void CloudServer::Impl::SaveRecord(const std::string& space, const std::string& bucket, const Record& record) {
    J stored = record.ToJson();
    // The givers are added to the stored text here, and LoadRecords reads them back from it.
    if (!record.givers.empty()) stored["_givers"] = record.givers;
    rules.Index(space, bucket, record);
    store.Exec("INSERT INTO records(space,bucket,id,seq,record) VALUES(?,?,?,?,?) "
               "ON CONFLICT(space,bucket,id) DO UPDATE SET record=excluded.record",
               {space, bucket, record.id, std::to_string(record.seq), stored.dump()});
}

// Removes a record's row together with its uploaded body and published addresses, so none of them
// outlives it. The bucket map is not touched: callers erase the entry themselves, and do so
// afterwards when `id` refers to the entry's own key.
void CloudServer::Impl::DeleteRecordRow(const std::string& space, const std::string& bucket, const std::string& id) {
    rules.Unindex(space, bucket, id);
    store.Exec("DELETE FROM records WHERE space=? AND bucket=? AND id=?", {space, bucket, id});
    store.Exec("DELETE FROM bodies WHERE space=? AND bucket=? AND id=?", {space, bucket, id});
    store.Exec("DELETE FROM published WHERE space=? AND bucket=? AND id=?", {space, bucket, id});
}

// Gives nullopt both for an unknown account and for a stored text that is not a JSON object, so
// callers answer "no such user" in either case.
std::optional<J> CloudServer::Impl::UserRecord(const std::string& id) {
    auto rows = store.Rows("SELECT record FROM users WHERE id=?", {id});
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    J record = J::parse(*rows[0][0], nullptr, false);
    if (!record.is_object()) return std::nullopt;
    return record;
}

std::optional<std::string> CloudServer::Impl::UserIdByLogin(const std::string& login) {
    auto rows = store.Rows("SELECT id FROM users WHERE login_name=?", {login});
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    return rows[0][0];
}

// The plain token exists only in the return value; the table gets its hash, so a token cannot be
// read back later. It has 64 hex digits. An expiry of 0 means that it does not run out.
std::string CloudServer::Impl::IssueToken(const std::string& userId, std::int64_t expiresAtMs) {
    const std::string token = RandomHex(32);
    store.Exec("INSERT INTO tokens(hash,user_id,expires) VALUES(?,?,?)",
               {Sha256Hex(token), userId, std::to_string(expiresAtMs)});
    return token;
}

// The record of the bucket "FileServerBucket" names the server's own Kii-dialect side, with a
// token of a service account that never expires. Its address follows the port of this run. Every
// logged-in account reads the record, so the service account may only store head pictures (see
// FileServerMayCall); it owns the record, and nobody else may change it.
void CloudServer::Impl::EnsureFileServer() {
    // Start calls this directly and not through Route, so it has to take the lock itself.
    std::lock_guard lock(mutex);
    std::string serviceId;
    if (auto id = UserIdByLogin(kFileServerLogin)) {
        serviceId = *id;
    } else {
        // The account gets a random password that is kept nowhere, and Login refuses the name
        // besides. The token from IssueToken is its only way in.
        serviceId = NewId();
        const std::string salt = RandomHex(16);
        J record{{"_id", serviceId}, {"userID", serviceId}, {"internalUserID", serviceId}, {"loginName", kFileServerLogin},
                 {"numid", 0}, {"createdAt", NowMs()}, {"modifiedAt", NowMs()}, {"_hasPassword", true}};
        store.Exec("INSERT INTO users(id,login_name,numid,salt,hash,record) VALUES(?,?,?,?,?,?)",
                   {serviceId, std::string(kFileServerLogin), std::string("0"), salt, PasswordHash(RandomHex(16), salt),
                    record.dump()});
    }
    // This token is kept in plain form in the meta table, unlike others, because the record below
    // has to show it again at each start and the hash could not give it back.
    std::string token = Meta("fileServerToken");
    if (token.empty()) {
        token = IssueToken(serviceId, 0);
        SetMeta("fileServerToken", token);
    }
    Bucket& bucket = buckets[{"app", "FileServerBucket"}];
    Record* record = nullptr;
    // The service account's own record is found by its owner, so a restart updates it in place
    // instead of adding another.
    for (auto& [id, r] : bucket)
        if (r.owner == serviceId) record = &r;
    if (!record) {
        Record r;
        r.id = NewId();
        r.owner = serviceId;
        r.created = r.modified = NowMs();
        r.seq = nextSeq++;
        record = &bucket.emplace(r.id, r).first->second;
    }
    // Written at every start, since the port and a key given as an option can differ from the last
    // run. Time and version are left as they are.
    record->fields["AppId"] = appId;
    record->fields["AppKey"] = appKey;
    record->fields["Url"] = "http://127.0.0.1:" + std::to_string(port);
    record->fields["Token"] = token;
    SaveRecord("app", "FileServerBucket", *record);
}

// ---- Faults -----------------------------------------------------------------------------------

std::optional<FaultRule> CloudServer::Impl::FindFault(const std::string& path) {
    // Without a configured file the function ends before the lock and the file check. Otherwise
    // the file's state is looked at for each request, so an edit takes effect with the next one
    // and no restart is needed.
    if (options.faultsFile.empty()) return std::nullopt;
    std::lock_guard lock(faultMutex);
    struct stat st{};
    // Combines seconds, nanoseconds and size, for instance "1700000000.5:120", so two edits within
    // one second still differ. It stays empty when the file does not exist; removing the file
    // therefore changes the stamp and clears the rules.
    std::string stamp;
    if (::stat(options.faultsFile.c_str(), &st) == 0)
        stamp = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_size);
    if (stamp != faultStamp) {
        faultStamp = stamp;
        faults.clear();
        if (!stamp.empty()) {
            std::ifstream in(options.faultsFile);
            std::stringstream text;
            text << in.rdbuf();
            static const std::set<std::string> kinds = {"error500", "garbage", "multiline", "oversize", "drip", "silent",
                                                           "apply-then-drop"};
            J json = J::parse(text.str(), nullptr, false);
            // Rules are gathered in a local list and taken over only when the whole file is in
            // order. One unknown kind or bad size drops all of them, and the old rules are already
            // cleared by then.
            bool ok = json.is_object() && json.contains("rules") && json["rules"].is_array();
            std::vector<FaultRule> rules;
            if (ok) {
                for (const auto& r : json["rules"]) {
                    if (!r.is_object() || !r.contains("prefix") || !r["prefix"].is_string() || !r.contains("kind") ||
                        !r["kind"].is_string() || !kinds.count(r["kind"].get<std::string>())) {
                        ok = false;
                        break;
                    }
                    FaultRule rule{r["prefix"].get<std::string>(), r["kind"].get<std::string>()};
                    if (r.contains("bytes")) {
                        auto bytes = AsInt(r["bytes"]);
                        if (!bytes || *bytes < 1 || *bytes > 512ll * 1024 * 1024) {
                            ok = false;
                            break;
                        }
                        rule.bytes = static_cast<std::size_t>(*bytes);
                    }
                    rules.push_back(rule);
                }
            }
            if (ok) {
                faults = std::move(rules);
            } else {
                // Not under the lock of the log: LogServer takes its own.
                std::lock_guard logLock(logMutex);
                serverLog << "faults file " << options.faultsFile.string() << " does not parse; no fault applies\n";
                serverLog.flush();
            }
        }
    }
    // The longest matching prefix wins: with rules for "/api/" and "/api/apps/", the path
    // "/api/apps/x" gets the second. Between equal prefixes the first in the file stays, because
    // the comparison is strict.
    const FaultRule* best = nullptr;
    for (const auto& rule : faults)
        if (path.rfind(rule.prefix, 0) == 0 && (!best || rule.prefix.size() > best->prefix.size())) best = &rule;
    return best ? std::optional<FaultRule>(*best) : std::nullopt;
}

// Waits for `limit` or until Stop is called, whichever comes first. The condition covers both a
// wake-up without cause and a stop that came before the wait began.
void CloudServer::Impl::WaitStop(std::chrono::milliseconds limit) {
    std::unique_lock lock(stopMutex);
    stopCv.wait_for(lock, limit, [this] { return stopping; });
}

// Writes one JSON line for each request, with secret headers and secret body keys shown as "***".
// A new header that carries a secret has to be added to the list below.
void CloudServer::Impl::WriteLog(const httplib::Request& req, int status) {
    J headers = J::object();
    for (const auto& [name, value] : req.headers) {
        const std::string lower = Lower(name);
        // cpp-httplib adds these four entries itself to describe the connection; the client did
        // not send them.
        if (lower == "remote_addr" || lower == "remote_port" || lower == "local_addr" || lower == "local_port") continue;
        const bool secret = lower == "wrenfold-token" || lower == "authorization" || lower == "x-kii-appkey" ||
                            lower == "x-platform-token";
        headers[name] = secret ? std::string("***") : value;
    }
    J body;
    if (req.body.empty()) {
        body = "";
    } else {
        // A body that is not JSON, such as a picture, is logged only by its length: "<2048
        // bytes>".
        body = J::parse(req.body, nullptr, false);
        if (body.is_discarded())
            body = "<" + std::to_string(req.body.size()) + " bytes>";
        else
            Mask(body);
    }
    // The line is put together before the lock is taken, so parsing and masking a large body does
    // not hold up other threads' logging.
    J line{{"method", req.method}, {"path", req.path}, {"headers", headers}, {"body", body}, {"status", status}};
    std::lock_guard lock(logMutex);
    requestLog << line.dump() << '\n';
    requestLog.flush();
}

// ---- Routing ----------------------------------------------------------------------------------

Reply CloudServer::Impl::Handle(const httplib::Request& req) {
    // The maker header is looked at first, so a request with both headers counts as Maker. One
    // with neither can still be answered when its path names the application.
    Dialect dialect = Dialect::None;
    if (req.has_header("wrenfold-appid"))
        dialect = Dialect::Maker;
    else if (req.has_header("x-kii-appid"))
        dialect = Dialect::Kii;
    try {
        // Whatever the request methods throw ends here as a 500. The cause goes to the server log
        // only; the client gets a general sentence.
        return Route(req, dialect);
    } catch (const std::exception& e) {
        LogServer(std::string("request failed: ") + e.what());
        return Error(500, "INTERNAL_ERROR", "the server could not answer");
    }
}

// Returns the refusal, or nullopt when the request may go on. An application in the path and one
// in the header must each match on their own. The Kii dialect must also bring the application key.
std::optional<Reply> CloudServer::Impl::CheckApp(const httplib::Request& req, Dialect dialect, const std::string& pathApp) {
    if (!pathApp.empty() && pathApp != appId) return Error(404, "APP_NOT_FOUND", "unknown application");
    if (dialect == Dialect::Maker && req.get_header_value("wrenfold-appid") != appId)
        return Error(404, "APP_NOT_FOUND", "unknown application");
    if (dialect == Dialect::Kii) {
        if (req.get_header_value("x-kii-appid") != appId) return Error(404, "APP_NOT_FOUND", "unknown application");
        if (!SameSecret(req.get_header_value("x-kii-appkey"), appKey))
            return Error(403, "INVALID_APP_KEY", "the application key is wrong");
    }
    // Only the short token address has no application in its path. Without a dialect header
    // nothing names the application there.
    if (dialect == Dialect::None && pathApp.empty()) return Error(404, "APP_NOT_FOUND", "unknown application");
    return std::nullopt;
}

// The maker dialect sends its token in a header of its own; all other requests use "Authorization:
// Bearer". Every refusal is the same nullopt, so the client is not told whether a token was
// unknown or had expired.
std::optional<Caller> CloudServer::Impl::Authenticate(const httplib::Request& req, Dialect dialect) {
    std::string token;
    if (dialect == Dialect::Maker) {
        token = req.get_header_value("wrenfold-token");
    } else {
        const std::string auth = req.get_header_value("Authorization");
        if (auth.rfind("Bearer ", 0) == 0) token = auth.substr(7);
    }
    if (token.empty()) return std::nullopt;
    auto rows = store.Rows("SELECT user_id,expires FROM tokens WHERE hash=?", {Sha256Hex(token)});
    if (rows.empty() || !rows[0][0] || !rows[0][1]) return std::nullopt;
    const std::int64_t expires = std::stoll(*rows[0][1]);
    // 0 stands for no expiry. A token whose time equals the present millisecond has already run
    // out.
    if (expires != 0 && expires <= NowMs()) return std::nullopt;
    // The account is looked up again and not taken from the token row, so a token without its
    // account is refused and a changed login name counts at once.
    auto user = store.Rows("SELECT id,login_name FROM users WHERE id=?", {*rows[0][0]});
    if (user.empty() || !user[0][0] || !user[0][1]) return std::nullopt;
    return Caller{*user[0][0], *user[0][1], *user[0][1] == kFileServerLogin};
}

Reply CloudServer::Impl::Route(const httplib::Request& req, Dialect dialect) {
    // The prefix has five characters, so "/api/apps/x/users" leaves "apps", "x" and "users". The
    // indexes used below all count from there.
    if (req.path.rfind("/api/", 0) != 0) return Error(404, "NOT_FOUND", "no such address");
    const auto parts = Split(req.path.substr(5));
    std::string method = req.method;
    // Lets a client that cannot send PATCH send POST with this header. UserRequest and
    // BucketRequest repeat the test because they read the method from the request again.
    if (method == "POST" && Lower(req.get_header_value("X-HTTP-Method-Override")) == "patch") method = "PATCH";
    const std::size_t n = parts.size();

    // Comes before the application and token checks, so whoever holds a published address can
    // fetch the body with a plain GET.
    if (n == 2 && parts[0] == "published" && method == "GET") {
        std::lock_guard lock(mutex);
        return Published(parts[1]);
    }
    // Login has two addresses, one without the application and one with it; the number of parts
    // tells CheckApp whether there is one to compare.
    const bool tokenPath = (n == 2 && parts[0] == "oauth2" && parts[1] == "token") ||
                           (n == 4 && parts[0] == "apps" && parts[2] == "oauth2" && parts[3] == "token");
    if (tokenPath) {
        if (method != "POST") return Error(405, "METHOD_NOT_ALLOWED", "use POST");
        if (auto refused = CheckApp(req, dialect, n == 4 ? parts[1] : "")) return *refused;
        std::lock_guard lock(mutex);
        return Login(req, dialect);
    }
    if (n < 3 || parts[0] != "apps") return Error(404, "NOT_FOUND", "no such address");
    if (auto refused = CheckApp(req, dialect, parts[1])) return *refused;

    // Held until the answer is built, so the requests below run one after another and may keep
    // pointers into the bucket map. The methods called from here must not lock this mutex again,
    // because it is not recursive.
    std::lock_guard lock(mutex);
    // Registration stands before the token check, since a new account cannot have a token yet.
    if (n == 3 && parts[2] == "users") {
        if (method != "POST") return Error(405, "METHOD_NOT_ALLOWED", "use POST");
        return Register(req, dialect);
    }
    auto caller = Authenticate(req, dialect);
    if (!caller) return Error(401, "WRONG_TOKEN", "a valid access token is required");
    // The file server's token reaches every account with the "FileServerBucket" record.
    if (caller->fileServer && !FileServerMayCall(method, parts))
        return Error(403, "ACCESS_DENIED", "the file server's token only stores head pictures");

    if (parts[2] == "users" && n == 4) return UserRequest(req, dialect, *caller, parts[3]);
    if (parts[2] == "users" && n >= 6 && parts[4] == "buckets") {
        // "me" and the caller's own id name the same buckets. The space below is built from the
        // caller's id, never from the path.
        if (parts[3] != "me" && parts[3] != caller->userId)
            return Error(403, "ACCESS_DENIED", "a user's buckets answer only their owner");
        if (!IsName(parts[5])) return Error(400, "INVALID_BUCKET", "bucket names are letters, digits, _ and -");
        // The bucket name is part 5, so the rest starts at 6: "objects", an id and so on. With
        // exactly six parts the range is empty and the bucket itself is meant.
        return BucketRequest(req, dialect, *caller, "user:" + caller->userId, parts[5],
                             std::vector<std::string>(parts.begin() + 6, parts.end()));
    }
    if (parts[2] == "buckets" && n >= 4) {
        if (!IsName(parts[3])) return Error(400, "INVALID_BUCKET", "bucket names are letters, digits, _ and -");
        // An application bucket has no user part in front, so its rest starts two places earlier.
        return BucketRequest(req, dialect, *caller, "app", parts[3], std::vector<std::string>(parts.begin() + 4, parts.end()));
    }
    if (n == 6 && parts[2] == "server-code" && parts[3] == "versions" && parts[4] == "current") {
        if (method != "POST") return Error(405, "METHOD_NOT_ALLOWED", "use POST");
        if (!IsName(parts[5])) return Error(400, "INVALID_ENTRY", "entry names are letters, digits, _ and -");
        return ServerCode(req, *caller, parts[5]);
    }
    return Error(404, "NOT_FOUND", "no such address");
}

// ---- Users ------------------------------------------------------------------------------------

Reply CloudServer::Impl::Register(const httplib::Request& req, Dialect dialect) {
    // The checks run from cheap to costly: size, JSON, names, the platform's proof, then the
    // store. The slow password hash is computed only when all of them have passed.
    if (req.body.size() > kMaxJsonBody) return Error(413, "BODY_TOO_LARGE", "the body is too large");
    J body = J::parse(req.body, nullptr, false);
    if (!body.is_object()) return Error(400, "INVALID_INPUT_DATA", "the body is not a JSON object");
    auto login = body.find("loginName");
    auto password = body.find("password");
    if (login == body.end() || !login->is_string() || !IsLoginName(login->get<std::string>()))
        return Error(400, "INVALID_INPUT_DATA", "loginName is missing or malformed");
    if (password == body.end() || !password->is_string() || password->get<std::string>().empty() ||
        password->get<std::string>().size() > 256)
        return Error(400, "INVALID_INPUT_DATA", "password is missing or malformed");
    const std::string name = login->get<std::string>();
    // Names of the platform form are given only to a client with a signed, unexpired token for
    // that very name.
    if (IsPlatformName(name) && !PlatformTokenValid(req.get_header_value("X-Platform-Token"), name))
        return Error(403, "ACCESS_DENIED", "a platform account needs its platform's proof");
    if (name == kFileServerLogin || UserIdByLogin(name)) return Error(409, "USER_ALREADY_EXISTS", "the login name is taken");

    // Accounts are numbered from 1 by a counter in the meta table. The counter is stored before
    // the account, so an insert that fails leaves a gap but no number is used twice.
    std::int64_t numid = AsInt(J(Meta("numid").empty() ? "0" : Meta("numid"))).value_or(0) + 1;
    SetMeta("numid", std::to_string(numid));
    const std::string id = NewId();
    const std::int64_t now = NowMs();
    J record = J::object();
    // Extra fields a client sends, such as "DisplayName", become part of the record. The password
    // and the server's own fields are skipped, and the lines that follow set the latter.
    for (auto it = body.begin(); it != body.end(); ++it)
        if (!ReadOnlyUserFields().count(it.key())) record[it.key()] = it.value();
    record["_id"] = id;
    record["userID"] = id;
    record["internalUserID"] = id;
    record["numid"] = numid;
    record["createdAt"] = now;
    record["modifiedAt"] = now;
    record["_hasPassword"] = true;
    const std::string salt = RandomHex(16);
    if (!store.Exec("INSERT INTO users(id,login_name,numid,salt,hash,record) VALUES(?,?,?,?,?,?)",
                    {id, name, std::to_string(numid), salt, PasswordHash(password->get<std::string>(), salt), record.dump()}))
        return Error(409, "USER_ALREADY_EXISTS", "the login name is taken");
    J reply{{"userID", id}, {"internalUserID", id}, {"loginName", name}, {"_id", id}, {"numid", numid}};
    return Json(dialect == Dialect::Kii ? 201 : 200, reply);
}

// Exchanges a name and a password for a new access token. Each login adds a token and leaves
// earlier ones valid. The client may ask for an end in "expiresAt", in milliseconds since 1970;
// without it, or with 0, the token does not run out.
Reply CloudServer::Impl::Login(const httplib::Request& req, Dialect dialect) {
    J body = J::parse(req.body, nullptr, false);
    if (!body.is_object()) return Error(400, "invalid_request", "the body is not a JSON object");
    auto username = body.find("username");
    auto password = body.find("password");
    if (username == body.end() || !username->is_string() || password == body.end() || !password->is_string())
        return Error(400, "invalid_request", "username and password are required");
    std::int64_t expires = 0;
    if (auto at = body.find("expiresAt"); at != body.end()) {
        auto value = AsInt(*at);
        if (!value || *value < 0) return Error(400, "invalid_request", "expiresAt is not a time");
        expires = *value;
    }
    const std::string name = username->get<std::string>();
    auto rows = store.Rows("SELECT id,salt,hash FROM users WHERE login_name=?", {name});
    // For these names the "password" field carries the platform token, and the stored hash is not
    // consulted.
    if (IsPlatformName(name)) {
        // A platform account logs in with its platform's proof in place of a password.
        if (!PlatformTokenValid(password->get<std::string>(), name))
            return Error(403, "ACCESS_DENIED", "a platform account needs its platform's proof");
        if (rows.empty()) return Error(400, "invalid_grant", "the user name or the password is wrong");
    } else if (rows.empty() || name == kFileServerLogin ||
               !SameSecret(PasswordHash(password->get<std::string>(), *rows[0][1]), *rows[0][2])) {
        // An unknown name, the service account and a wrong password get the same answer, so the
        // reply does not tell them apart. The test for an empty result stands first in the
        // condition because the later parts read rows[0].
        return Error(400, "invalid_grant", "the user name or the password is wrong");
    }
    const std::string id = *rows[0][0];
    const std::string token = IssueToken(id, expires);
    // The client gets whole seconds: an end 90500 ms ahead gives 90. No expiry is shown as
    // 2147483647, the largest signed 32-bit number, and an end already past gives 0 instead of a
    // negative number.
    const std::int64_t expiresIn = expires == 0 ? 2147483647 : std::max<std::int64_t>(0, (expires - NowMs()) / 1000);
    J reply{{"id", id}, {"access_token", token}, {"token_type", "Bearer"}, {"expires_in", expiresIn}};
    if (dialect == Dialect::Maker) reply["_time"] = GeneralDateUtc();
    return Json(200, reply);
}

Reply CloudServer::Impl::UserRequest(const httplib::Request& req, Dialect dialect, const Caller& caller,
                                     const std::string& who) {
    std::string method = req.method;
    if (method == "POST" && Lower(req.get_header_value("X-HTTP-Method-Override")) == "patch") method = "PATCH";
    // Resolves the ways to name an account: "me", "LOGIN_NAME:" with a login, "EMAIL:" with an
    // account number, or the id itself. It stays empty when the lookup finds nobody, and that is
    // answered with 404 below.
    std::string id;
    if (who == "me") {
        id = caller.userId;
    } else if (who.rfind("LOGIN_NAME:", 0) == 0) {
        id = UserIdByLogin(who.substr(11)).value_or("");
    } else if (who.rfind("EMAIL:", 0) == 0) {
        std::string key = who.substr(6);
        // Only the text before '@' counts and is compared with the account number: "EMAIL:17@x"
        // finds the account with numid 17. Without an '@' the whole text is used.
        const auto at = key.find('@');
        const std::string digits = key.substr(0, at);
        auto rows = store.Rows("SELECT id FROM users WHERE numid=?", {digits});
        if (!rows.empty() && rows[0][0] && !digits.empty()) id = *rows[0][0];
    } else {
        id = who;
    }
    if (id.empty() || id == "" ) return Error(404, "USER_NOT_FOUND", "no such user");
    auto record = UserRecord(id);
    if (!record) return Error(404, "USER_NOT_FOUND", "no such user");

    if (method == "GET") {
        J reply = *record;
        if (id != caller.userId) {
            // Another account reads only what a team or leaderboard row shows of a player.
            J shown = J::object();
            for (const char* field : {"_id", "userID", "internalUserID", "loginName", "numid", "DisplayName", "HeadUrl", "HeadFrame"})
                if (auto it = record->find(field); it != record->end()) shown[field] = *it;
            return Json(200, shown);
        }
        // The token login measures the server clock; other reads carry only the record.
        if (dialect == Dialect::Maker && who == "me") reply["_time"] = GeneralDateUtc();
        return Json(200, reply);
    }
    // Reading another account ends above, so all that follows changes something and is kept to the
    // caller's own account.
    if (id != caller.userId) return Error(403, "ACCESS_DENIED", "an account changes only itself");
    if (method == "POST" || method == "PATCH" || method == "PUT") {
        if (req.body.size() > kMaxJsonBody) return Error(413, "BODY_TOO_LARGE", "the body is too large");
        J body = J::parse(req.body, nullptr, false);
        if (!body.is_object()) return Error(400, "INVALID_INPUT_DATA", "the body is not a JSON object");
        // Starts as the present name, so a body without "loginName" stores the same name again and
        // does not count as a rename.
        std::string newLogin = (*record)["loginName"].get<std::string>();
        if (auto login = body.find("loginName"); login != body.end()) {
            if (!login->is_string() || !IsLoginName(login->get<std::string>()))
                return Error(400, "INVALID_INPUT_DATA", "loginName is malformed");
            newLogin = login->get<std::string>();
            // The proof is asked for only when the name really changes. An account that already
            // has a platform name can send its whole record back without one.
            if (newLogin != (*record)["loginName"].get<std::string>() && IsPlatformName(newLogin) &&
                !PlatformTokenValid(req.get_header_value("X-Platform-Token"), newLogin))
                return Error(403, "ACCESS_DENIED", "a platform account needs its platform's proof");
            auto holder = UserIdByLogin(newLogin);
            if ((holder && *holder != id) || newLogin == kFileServerLogin)
                return Error(409, "USER_ALREADY_EXISTS", "the login name is taken");
        }
        // Has to be read before the loop below, which overwrites "loginName" in the record with
        // the new value.
        const std::string oldLogin = (*record)["loginName"].get<std::string>();
        for (auto it = body.begin(); it != body.end(); ++it)
            if (!ReadOnlyUserFields().count(it.key())) (*record)[it.key()] = it.value();
        (*record)["modifiedAt"] = NowMs();
        // A rename carries the account's team and leaderboard rows with it, in one transaction, so
        // the rows it wrote under the old name stay its own.
        const bool renamed = newLogin != oldLogin;
        // The account row and all its team rows change together or not at all. The rules' rows in
        // memory are touched only after the update of the account has worked, so the rollback has
        // nothing to undo there.
        if (renamed) store.Exec("BEGIN IMMEDIATE");
        if (!store.Exec("UPDATE users SET record=?, login_name=? WHERE id=?", {record->dump(), newLogin, id})) {
            if (renamed) store.Exec("ROLLBACK");
            return Error(500, "INTERNAL_ERROR", "the account could not be changed");
        }
        if (renamed) {
            // RenameLogin hands each record to save to this callback, which writes it inside the
            // open transaction. The bucket rows hold the login name, so without this step they
            // would belong to a name that no longer exists.
            rules.RenameLogin(oldLogin, newLogin,
                              [this](const std::string& bucket, const Record& r) { SaveRecord("app", bucket, r); });
            store.Exec("COMMIT");
        }
        return Json(200, *record);
    }
    if (method == "DELETE") {
        DeleteUserData(id);
        if (dialect == Dialect::Kii) return Reply{204, "", "application/json", {}};
        return Json(200, J::object());
    }
    return Error(405, "METHOD_NOT_ALLOWED", "not allowed here");
}

// Finds the rows by their "userId" field, which holds the login name and not the account id. The
// caller holds the main mutex.
void CloudServer::Impl::DeleteTeamRows(const std::string& login) {
    std::set<std::string> teams;
    for (const char* name : {"TeamMemberTable", "RankPlayerTable"}) {
        auto found = buckets.find({"app", name});
        if (found == buckets.end()) continue;
        for (auto it = found->second.begin(); it != found->second.end();) {
            auto user = it->second.fields.find("userId");
            if (user != it->second.fields.end() && user->is_string() && user->get<std::string>() == login) {
                if (auto team = it->second.fields.find("teamId"); name == std::string("TeamMemberTable") &&
                                                                   team != it->second.fields.end() && team->is_string())
                    teams.insert(team->get<std::string>());
                // The store row goes first, because `it->first` is gone after the erase. The erase
                // returns the next entry, which keeps the loop valid.
                DeleteRecordRow("app", name, it->first);
                it = found->second.erase(it);
            } else {
                ++it;
            }
        }
    }
    // A team the account alone was in goes too; one with members left stays theirs.
    auto teamRows = buckets.find({"app", "TeamDataTable"});
    if (teamRows == buckets.end()) return;
    for (const auto& teamId : teams) {
        auto team = teamRows->second.find(teamId);
        if (team == teamRows->second.end()) continue;
        // Asked only after the account's member rows are gone. A refusal means the team stays; no
        // refusal lets its row be deleted from the store and the map.
        if (!rules.CheckDelete("TeamDataTable", login, team->second)) {
            DeleteRecordRow("app", "TeamDataTable", teamId);
            teamRows->second.erase(team);
        }
    }
}

// Removes the account row, its tokens and its own buckets. From then on Authenticate refuses the
// tokens, and the name can be registered again.
void CloudServer::Impl::DeleteUserData(const std::string& id) {
    store.Exec("DELETE FROM users WHERE id=?", {id});
    store.Exec("DELETE FROM tokens WHERE user_id=?", {id});
    const std::string space = "user:" + id;
    for (auto it = buckets.begin(); it != buckets.end();) {
        if (it->first.first == space) {
            for (const auto& [rid, r] : it->second) DeleteRecordRow(space, it->first.second, rid);
            it = buckets.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Buckets and records ----------------------------------------------------------------------

Reply CloudServer::Impl::BucketRequest(const httplib::Request& req, Dialect dialect, const Caller& caller,
                                       const std::string& space, const std::string& bucket,
                                       const std::vector<std::string>& rest) {
    // `rest` is the path after the bucket name: nothing for the bucket itself, "query" for a
    // search, "objects" to create a record, then an id for one record, and "body" or
    // "body/publish" for what is attached to it.
    std::string method = req.method;
    if (method == "POST" && Lower(req.get_header_value("X-HTTP-Method-Override")) == "patch") method = "PATCH";
    // A trailing slash, as in "buckets/notes/", arrives as one empty part and means the same as
    // none.
    const bool bucketItself = rest.empty() || (rest.size() == 1 && rest[0].empty());
    if ((bucketItself || (rest.size() == 1 && rest[0] == "query")) && method == "DELETE") {
        auto found = buckets.find({space, bucket});
        if (found != buckets.end()) {
            // All owners are checked before the first record is deleted, so a refusal leaves the
            // bucket whole.
            for (const auto& [id, r] : found->second)
                if (r.owner != caller.userId)
                    return Error(403, "ACCESS_DENIED", "the bucket holds records of other accounts");
            for (const auto& [id, r] : found->second) DeleteRecordRow(space, bucket, id);
            buckets.erase(found);
        }
        if (dialect == Dialect::Kii) return Reply{204, "", "application/json", {}};
        return Json(200, J::object());
    }
    if (rest.size() == 1 && rest[0] == "query") {
        if (method != "POST") return Error(405, "METHOD_NOT_ALLOWED", "use POST");
        return Query(req, caller, space, bucket);
    }
    if (rest.empty() || rest[0] != "objects") return Error(404, "NOT_FOUND", "no such address");
    if (rest.size() == 1) {
        if (method != "POST") return Error(405, "METHOD_NOT_ALLOWED", "use POST");
        // The empty id tells SaveObject that the client named none and that it has to choose one.
        return SaveObject(req, dialect, caller, space, bucket, "", false);
    }
    const std::string& id = rest[1];
    // An id that could not exist is answered like one that does not.
    if (!IsObjectId(id)) return Error(404, "OBJECT_NOT_FOUND", "no such record");
    if (rest.size() == 2) {
        // PATCH lays the sent fields over an existing record. PUT replaces all fields and also
        // creates the record when the id is new.
        if (method == "PATCH") return SaveObject(req, dialect, caller, space, bucket, id, false);
        if (method == "PUT") return SaveObject(req, dialect, caller, space, bucket, id, true);
        auto& records = buckets[{space, bucket}];
        auto found = records.find(id);
        if (found == records.end()) return Error(404, "OBJECT_NOT_FOUND", "no such record");
        // Buckets under the team rules are judged by TeamRules; in the others the owner decides.
        const bool governed = TeamRules::Governs(space, bucket);
        if (method == "GET") {
            // Answers 404 and not 403, so the caller cannot tell a private record of somebody else
            // from one that does not exist.
            if (PrivateBucket(space, bucket) && found->second.owner != caller.userId)
                return Error(404, "OBJECT_NOT_FOUND", "no such record");
            if (governed) {
                // An empty filter means that the bucket has no limit on reading.
                auto visible = rules.ReadFilter(bucket, caller.loginName);
                if (visible && !visible(found->second)) return Error(404, "OBJECT_NOT_FOUND", "no such record");
            }
            Reply reply = Json(200, found->second.ToJson());
            // The version goes out as the ETag; a client sends it back in "If-Match" and
            // SaveObject compares the two.
            reply.headers.emplace_back("ETag", std::to_string(found->second.version));
            return reply;
        }
        if (method == "DELETE") {
            if (governed) {
                if (auto refused = rules.CheckDelete(bucket, caller.loginName, found->second))
                    return Error(403, "ACCESS_DENIED", *refused);
            } else if (found->second.owner != caller.userId) {
                return Error(403, "ACCESS_DENIED", "only the owner deletes a record");
            }
            // The store and the rules' index come first, then the map entry. The rules' check
            // above has read that entry, so it must still exist until here.
            DeleteRecordRow(space, bucket, id);
            records.erase(found);
            if (dialect == Dialect::Kii) return Reply{204, "", "application/json", {}};
            return Json(200, J::object());
        }
        return Error(405, "METHOD_NOT_ALLOWED", "not allowed here");
    }
    if (rest.size() == 3 && rest[2] == "body") return BodyRequest(req, dialect, caller, space, bucket, id, false);
    if (rest.size() == 4 && rest[2] == "body" && rest[3] == "publish") {
        if (method != "POST") return Error(405, "METHOD_NOT_ALLOWED", "use POST");
        return BodyRequest(req, dialect, caller, space, bucket, id, true);
    }
    return Error(404, "NOT_FOUND", "no such address");
}

// Searches one bucket: the clause becomes a matcher, the visible records that match are gathered,
// and then they are either counted or sorted and cut to a page. It reads memory only, not the
// store.
Reply CloudServer::Impl::Query(const httplib::Request& req, const Caller& caller, const std::string& space,
                               const std::string& bucket) {
    if (req.body.size() > kMaxJsonBody) return Error(413, "BODY_TOO_LARGE", "the body is too large");
    J body = J::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("bucketQuery") || !body["bucketQuery"].is_object())
        return Error(400, "INVALID_INPUT_DATA", "the body has no bucketQuery object");
    const J& bucketQuery = body["bucketQuery"];
    std::string error;
    // A query without a clause matches everything the caller may see.
    auto matcher = ClauseMatcher::Build(bucketQuery.contains("clause") ? bucketQuery["clause"] : J{{"type", "all"}}, &error);
    if (!matcher) return Error(400, "QUERY_NOT_SUPPORTED", error);

    std::string orderBy;
    bool descending = false;
    if (bucketQuery.contains("orderBy")) {
        if (!bucketQuery["orderBy"].is_string()) return Error(400, "QUERY_NOT_SUPPORTED", "orderBy is not a text");
        orderBy = bucketQuery["orderBy"].get<std::string>();
    }
    if (bucketQuery.contains("descending")) {
        if (!bucketQuery["descending"].is_boolean()) return Error(400, "QUERY_NOT_SUPPORTED", "descending is not a boolean");
        descending = bucketQuery["descending"].get<bool>();
    }
    int limit = kDefaultQueryLimit;
    std::size_t offset = 0;
    // The key from the last answer has the form limit/offset: "50/100" asks for 50 records after
    // the first 100. It holds no snapshot, so records added or deleted between two pages shift the
    // positions.
    if (body.contains("paginationKey")) {
        const J& key = body["paginationKey"];
        const std::string text = key.is_string() ? key.get<std::string>() : std::string();
        const auto slash = text.find('/');
        auto keyLimit = slash == std::string::npos ? std::nullopt : AsInt(J(text.substr(0, slash)));
        auto keyOffset = slash == std::string::npos ? std::nullopt : AsInt(J(text.substr(slash + 1)));
        if (!keyLimit || !keyOffset || *keyLimit < 1 || *keyOffset < 0)
            return Error(400, "INVALID_PAGINATION_KEY", "the pagination key is limit/offset");
        limit = static_cast<int>(std::min<std::int64_t>(*keyLimit, kMaxQueryLimit));
        offset = static_cast<std::size_t>(*keyOffset);
    }
    // Read after the pagination key, so a limit sent along with a key replaces the key's limit
    // while its offset stays.
    if (body.contains("bestEffortLimit")) {
        auto value = AsInt(body["bestEffortLimit"]);
        if (!value || *value < 1) return Error(400, "INVALID_INPUT_DATA", "bestEffortLimit must be above 0");
        limit = static_cast<int>(std::min<std::int64_t>(*value, kMaxQueryLimit));
    }

    // Pointers into the bucket map. They remain valid because Route holds the mutex until the
    // reply has been built.
    std::vector<const Record*> hits;
    auto found = buckets.find({space, bucket});
    if (found != buckets.end()) {
        hits.reserve(found->second.size());
        const bool onlyOwn = PrivateBucket(space, bucket);
        // Messages are read only by their parties; other rows are left out of the answer.
        const auto visible = TeamRules::Governs(space, bucket) ? rules.ReadFilter(bucket, caller.loginName) : nullptr;
        for (const auto& [id, r] : found->second) {
            if (onlyOwn && r.owner != caller.userId) continue;
            if (visible && !visible(r)) continue;
            if (matcher->Matches(r.fields, r.id, r.owner, r.created, r.modified)) hits.push_back(&r);
        }
    }

    // Counts all hits, without regard to limit and offset, and answers with the numbers only. Each
    // entry names the key under which the count is returned.
    if (bucketQuery.contains("aggregations")) {
        const J& aggregations = bucketQuery["aggregations"];
        if (!aggregations.is_array()) return Error(400, "QUERY_NOT_SUPPORTED", "aggregations is not an array");
        J out = J::object();
        for (const auto& a : aggregations) {
            if (!a.is_object() || a.value("type", "") != "COUNT" || !a.contains("putAggregationInto") ||
                !a["putAggregationInto"].is_string())
                return Error(400, "QUERY_NOT_SUPPORTED", "only the COUNT aggregation is supported");
            out[a["putAggregationInto"].get<std::string>()] = hits.size();
        }
        return Json(200, J{{"aggregations", out}});
    }

    // Creation order, then the sort field when there is one; the page is cut in that order and
    // only the records up to its end are sorted.
    auto less = [&](const Record* a, const Record* b) {
        if (!orderBy.empty()) {
            const int c = CompareField(a->fields, a->id, a->owner, a->created, a->modified, b->fields, b->id, b->owner,
                                       b->created, b->modified, orderBy);
            if (c != 0) return descending ? c > 0 : c < 0;
        }
        // Breaks ties by creation order in both directions, since `descending` turns only the
        // field comparison round. Without a fixed order for equal values, a record could appear on
        // two pages or on none.
        return a->seq < b->seq;
    };
    // With 250 hits, offset 200 and limit 100 the end is 250. The offset can lie beyond the hits;
    // the test below then leaves the list empty.
    const std::size_t end = std::min(hits.size(), offset + static_cast<std::size_t>(limit));
    J results = J::array();
    if (offset < hits.size()) {
        // Sorts only the first `end` places. Everything before the page has to be sorted too,
        // because only that settles which records the page holds.
        std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(end), hits.end(), less);
        for (std::size_t i = offset; i < end; ++i) results.push_back(hits[i]->ToJson());
    }
    J reply{{"results", std::move(results)}};
    // The key is sent only when more records follow: 350 hits read up to 300 with limit 100 give
    // "100/300". Its absence marks the last page.
    if (end < hits.size()) reply["nextPaginationKey"] = std::to_string(limit) + "/" + std::to_string(end);
    return Json(200, reply);
}

// Serves all three ways to save: POST without an id, PATCH on an id and PUT on an id. All checks
// work on the stored record and a changed copy; store and map are written only after the last of
// them has passed.
Reply CloudServer::Impl::SaveObject(const httplib::Request& req, Dialect dialect, const Caller& caller,
                                    const std::string& space, const std::string& bucket, const std::string& givenId,
                                    bool replace) {
    if (req.body.size() > kMaxJsonBody) return Error(413, "BODY_TOO_LARGE", "the body is too large");
    J body = J::parse(req.body, nullptr, false);
    if (!body.is_object()) return Error(400, "INVALID_INPUT_DATA", "the body is not a JSON object");
    auto& records = buckets[{space, bucket}];
    std::string id = givenId;
    // With "coverid" 1 the account's id becomes the record's id, so each account has one such
    // record in the bucket. The first save creates it, and later ones find it and change it.
    if (id.empty() && body.contains("coverid") && AsInt(body["coverid"]).value_or(0) == 1) id = caller.userId;
    auto found = id.empty() ? records.end() : records.find(id);
    const bool create = found == records.end();
    // PATCH needs a record to lay its fields over; a PUT goes on and creates one under the given
    // id.
    if (create && !givenId.empty() && !replace) return Error(404, "OBJECT_NOT_FOUND", "no such record");
    if (create && !id.empty() && givenId.empty() && records.count(id))
        return Error(409, "OBJECT_ALREADY_EXISTS", "a record with that id exists");
    // "If-None-Match: *" asks for a creation only, so an existing record is a conflict.
    if (!create && req.get_header_value("If-None-Match") == "*")
        return Error(409, "OBJECT_ALREADY_EXISTS", "a record with that id exists");
    const bool governed = TeamRules::Governs(space, bucket);
    if (!create) {
        Record& r = found->second;
        if (!governed && r.owner != caller.userId) return Error(403, "ACCESS_DENIED", "only the owner changes a record");
        // A client that sends back the "_modified" it read gets 409 if somebody has saved in
        // between, instead of overwriting that change. Leaving the field out skips the check.
        if (auto modified = body.find("_modified"); modified != body.end()) {
            auto value = AsInt(*modified);
            if (!value || *value != r.modified)
                return Error(409, "OBJECT_VERSION_IS_STALE", "the record was changed since it was read");
        }
        std::string ifMatch = req.get_header_value("If-Match");
        // ETags are usually sent in quotes while the server compares the bare number, so "3" in
        // quotes and 3 both match version 3.
        ifMatch.erase(std::remove(ifMatch.begin(), ifMatch.end(), '"'), ifMatch.end());
        if (!ifMatch.empty() && ifMatch != "*" && ifMatch != std::to_string(r.version))
            return Error(409, "OBJECT_VERSION_IS_STALE", "the record was changed since it was read");
    }
    const std::int64_t now = NowMs();
    // A copy, so that a refusal by the team rules below leaves the stored record as it was.
    Record updated = create ? Record{} : found->second;
    if (create) {
        updated.id = id.empty() ? NewId() : id;
        updated.owner = caller.userId;
        updated.created = now;
        updated.version = 1;
        updated.seq = nextSeq++;
    } else {
        updated.version += 1;
    }
    // A change moves the time forward by at least 1 ms: if the record says 1000 and the clock also
    // reads 1000, the new time is 1001. The same holds when the clock was set back. The
    // "_modified" check needs this to notice two saves in one millisecond.
    updated.modified = std::max(now, updated.modified + (create ? 0 : 1));
    // PUT starts from no fields, so fields absent from the body disappear; otherwise the loop
    // below merges into the old ones.
    if (replace) updated.fields = J::object();
    // System keys in the body are skipped and not refused, so a client may send back a record in
    // the form it was given.
    for (auto it = body.begin(); it != body.end(); ++it)
        if (!SystemRecordFields().count(it.key())) updated.fields[it.key()] = it.value();
    if (governed) {
        // The team buckets' own rules take the place of the owner-only rule.
        if (auto refused = rules.CheckSave(bucket, caller.loginName, create ? nullptr : &found->second, updated.fields,
                                           now, updated.givers)) {
            return Error(403, "ACCESS_DENIED", *refused);
        }
    }
    // Store and map are written one after the other with the same value; the next query sees the
    // map, the next start the store.
    SaveRecord(space, bucket, updated);
    records[updated.id] = updated;

    Reply reply;
    if (create && replace) {
        reply = Json(dialect == Dialect::Kii ? 201 : 200, J{{"createdAt", updated.created}, {"modifiedAt", updated.modified}});
    } else if (create) {
        reply = Json(dialect == Dialect::Kii ? 201 : 200,
                     J{{"objectID", updated.id}, {"createdAt", updated.created}, {"modifiedAt", updated.modified},
                       {"dataType", "application/vnd." + appId + ".mydata+json"}});
    } else if (replace) {
        reply = Json(200, J{{"createdAt", updated.created}, {"modifiedAt", updated.modified}});
    } else {
        reply = Json(200, updated.ToJson());
    }
    // Gives the new version, so a client can make its next change conditional without reading the
    // record again.
    reply.headers.emplace_back("ETag", std::to_string(updated.version));
    return reply;
}

Reply CloudServer::Impl::BodyRequest(const httplib::Request& req, Dialect dialect, const Caller& caller,
                                     const std::string& space, const std::string& bucket, const std::string& id,
                                     bool publish) {
    // A body belongs to a record, so the record must exist before one can be uploaded.
    auto& records = buckets[{space, bucket}];
    auto found = records.find(id);
    if (found == records.end()) return Error(404, "OBJECT_NOT_FOUND", "no such record");
    if (publish) {
        if (found->second.owner != caller.userId) return Error(403, "ACCESS_DENIED", "only the owner publishes a body");
        // Publishing needs an uploaded body; otherwise the address handed out would lead nowhere.
        auto rows = store.Rows("SELECT 1 FROM bodies WHERE space=? AND bucket=? AND id=?", {space, bucket, id});
        if (rows.empty()) return Error(404, "OBJECT_BODY_NOT_FOUND", "the record has no body");
        std::int64_t expires = 0;
        if (!req.body.empty()) {
            J body = J::parse(req.body, nullptr, false);
            if (!body.is_object()) return Error(400, "INVALID_INPUT_DATA", "the body is not a JSON object");
            if (body.contains("expiresAt")) {
                auto value = AsInt(body["expiresAt"]);
                if (!value || *value < 0) return Error(400, "INVALID_INPUT_DATA", "expiresAt is not a time");
                // .NET ticks (100 ns since year 1) or milliseconds since 1970.
                constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
                // The two units are told apart by size: 100'000'000'000'000'000 ticks lie around
                // the year 317, and as many milliseconds are millions of years away. A tick value
                // 10'000'000 above the epoch constant is one second after 1970 and gives
                // 10'000'000 / 10'000 = 1000 ms.
                expires = *value > 100'000'000'000'000'000 ? (*value - kUnixEpochTicks) / 10'000 : *value;
            }
        }
        // Each call makes another address and leaves earlier ones working. The row points to the
        // record and holds no copy of the body, so a later upload shows under the same address.
        const std::string token = RandomHex(16);
        store.Exec("INSERT INTO published(token,space,bucket,id,expires) VALUES(?,?,?,?,?)",
                   {token, space, bucket, id, std::to_string(expires)});
        return Json(dialect == Dialect::Kii ? 201 : 200,
                    J{{"url", "http://127.0.0.1:" + std::to_string(port) + "/api/published/" + token}, {"expiresAt", expires}});
    }
    if (req.method == "GET") {
        auto rows = store.Rows("SELECT content_type FROM bodies WHERE space=? AND bucket=? AND id=?", {space, bucket, id});
        if (rows.empty()) return Error(404, "OBJECT_BODY_NOT_FOUND", "the record has no body");
        auto data = store.Blob("SELECT data FROM bodies WHERE space=? AND bucket=? AND id=?", {space, bucket, id});
        // Uses the type given at upload, or plain bytes when none is stored.
        return Reply{200, data.value_or(""), rows[0][0].value_or("application/octet-stream"), {}};
    }
    if (req.method == "PUT") {
        if (found->second.owner != caller.userId) return Error(403, "ACCESS_DENIED", "only the owner changes a body");
        if (req.body.size() > kMaxRecordBody) return Error(413, "BODY_TOO_LARGE", "the body is too large");
        std::string type = req.get_header_value("Content-Type");
        if (type.empty()) type = "application/octet-stream";
        // A second upload replaces type and data in the same row. The texts fill the first four
        // places of the statement and the body the fifth.
        store.ExecBlob("INSERT INTO bodies(space,bucket,id,content_type,data) VALUES(?,?,?,?,?) "
                       "ON CONFLICT(space,bucket,id) DO UPDATE SET content_type=excluded.content_type, data=excluded.data",
                       {space, bucket, id, type}, req.body, 5);
        return Json(200, J{{"modifiedAt", NowMs()}});
    }
    if (req.method == "DELETE") {
        if (found->second.owner != caller.userId) return Error(403, "ACCESS_DENIED", "only the owner changes a body");
        store.Exec("DELETE FROM bodies WHERE space=? AND bucket=? AND id=?", {space, bucket, id});
        if (dialect == Dialect::Kii) return Reply{204, "", "application/json", {}};
        return Json(200, J::object());
    }
    return Error(405, "METHOD_NOT_ALLOWED", "not allowed here");
}

// Looks the address up and reads the record's present body. An unknown address, an expired one and
// a body deleted since all answer 404. An expiry of 0 does not run out.
Reply CloudServer::Impl::Published(const std::string& token) {
    auto rows = store.Rows("SELECT space,bucket,id,expires FROM published WHERE token=?", {token});
    if (rows.empty()) return Error(404, "NOT_FOUND", "no such published body");
    const std::int64_t expires = std::stoll(rows[0][3].value_or("0"));
    if (expires != 0 && expires <= NowMs()) return Error(404, "NOT_FOUND", "the published address has expired");
    auto type = store.Rows("SELECT content_type FROM bodies WHERE space=? AND bucket=? AND id=?",
                           {rows[0][0], rows[0][1], rows[0][2]});
    auto data = store.Blob("SELECT data FROM bodies WHERE space=? AND bucket=? AND id=?", {rows[0][0], rows[0][1], rows[0][2]});
    if (type.empty() || !data) return Error(404, "NOT_FOUND", "the body is gone");
    return Reply{200, *data, type[0][0].value_or("application/octet-stream"), {}};
}

// ---- Server code ------------------------------------------------------------------------------

// Each entry acts on the calling account's own data only.
Reply CloudServer::Impl::ServerCode(const httplib::Request& req, const Caller& caller, const std::string& entry) {
    // Each entry reads the caller's account record afresh, changes it and writes it back. The
    // caller comes from the token; ids and names in the parameters only have to agree with it.
    if (req.body.size() > kMaxJsonBody) return Error(413, "BODY_TOO_LARGE", "the body is too large");
    J params = J::object();
    if (!req.body.empty()) {
        params = J::parse(req.body, nullptr, false);
        if (!params.is_object()) return Error(400, "INVALID_INPUT_DATA", "the parameters are not a JSON object");
    }
    auto record = UserRecord(caller.userId);
    if (!record) return Error(404, "USER_NOT_FOUND", "no such user");
    // Fields that survive a clear; everything else in the account record is dropped. A new field
    // that must outlast a clear has to be added here.
    static const std::set<std::string> kept = {"_id",        "userID",       "internalUserID", "numid",
                                               "loginName",  "country",      "emailAddress",   "emailAddressVerified",
                                               "phoneNumber", "phoneNumberVerified", "disabled", "createdAt",
                                               "modifiedAt", "passwordChangedAt", "_disabled",  "_hasPassword",
                                               "DisplayName"};
    // Builds a new record from the kept fields. Without `full` the three join fields survive as
    // well. Only the record column is written, so password and tokens go on working.
    auto clear = [&](bool full) {
        J out = J::object();
        for (auto it = record->begin(); it != record->end(); ++it) {
            const bool join = it.key() == "JoinVersion" || it.key() == "JoinConfigVersion" || it.key() == "ChannelName";
            if (kept.count(it.key()) || (!full && join)) out[it.key()] = it.value();
        }
        out["modifiedAt"] = NowMs();
        store.Exec("UPDATE users SET record=? WHERE id=?", {out.dump(), caller.userId});
    };
    if (entry == "clear_user") {
        // The parameter may be left out, but if it is there it has to be the caller's own id.
        // "clear_user1" below insists on its parameter.
        if (params.contains("userid") && params["userid"] != caller.userId)
            return Error(403, "ACCESS_DENIED", "an account clears only itself");
        clear(false);
        return Json(200, J{{"returnedValue", J{{"cleared", caller.userId}}}});
    }
    if (entry == "clear_user1") {
        if (!params.contains("loginName") || params["loginName"] != caller.loginName)
            return Error(403, "ACCESS_DENIED", "an account clears only itself");
        clear(true);
        // The account's own share records go with it, and so do its team member and leaderboard
        // rows: nothing of the player is left behind.
        DeleteTeamRows(caller.loginName);
        auto found = buckets.find({"app", "GameUserShareData"});
        if (found != buckets.end()) {
            for (auto it = found->second.begin(); it != found->second.end();) {
                // Share records are found by their owner, unlike the team rows above, which are
                // found by the login name they carry.
                if (it->second.owner == caller.userId) {
                    DeleteRecordRow("app", "GameUserShareData", it->first);
                    it = found->second.erase(it);
                } else {
                    ++it;
                }
            }
        }
        return Json(200, J{{"returnedValue", J{{"cleared", caller.userId}}}});
    }
    if (entry == "del_friend") {
        if (!params.contains("id") || !params["id"].is_string())
            return Error(400, "INVALID_INPUT_DATA", "the parameter id is required");
        const std::string target = params["id"].get<std::string>();
        bool removed = false;
        // The friend list is the caller's own "Friends" field, an array of user ids.
        if (auto friends = record->find("Friends"); friends != record->end() && friends->is_array()) {
            // The list is rebuilt without the id, so an id that stands in it twice goes
            // completely. An id not in the list is no error: the answer then says "removed" false.
            J kept = J::array();
            for (const auto& f : *friends) {
                if (f.is_string() && f.get<std::string>() == target)
                    removed = true;
                else
                    kept.push_back(f);
            }
            *friends = kept;
            store.Exec("UPDATE users SET record=? WHERE id=?", {record->dump(), caller.userId});
        }
        return Json(200, J{{"returnedValue", J{{"removed", removed}}}});
    }
    return Error(404, "ENTRY_NOT_FOUND", "no such server-code entry");
}

// ---- The server -------------------------------------------------------------------------------

CloudServer::CloudServer(Options options) : m_impl(std::make_unique<Impl>()) {
    // Only stores the options. Files and database are opened by Open, which Start calls if nobody
    // has done so before.
    m_impl->options = std::move(options);
}

// The listening thread uses Impl, and destroying a std::thread that is still joinable ends the
// program; so the server is stopped and the thread joined first.
CloudServer::~CloudServer() {
    Stop();
}

// A second call does nothing. A caller can therefore open the server, put records in with
// SeedRecords and then call Start, which opens it too.
bool CloudServer::Open(std::string* error) {
    if (m_impl->opened) return true;
    return m_impl->Open(error);
}

// Sets the server up, binds the port, and only then writes the file server's record and starts
// listening. Port 0 lets the system pick a free one. It returns once the server is running or
// about five seconds have passed.
bool CloudServer::Start(int port, std::string* error) {
    if (!Open(error)) return false;
    Impl& impl = *m_impl;
    impl.server = std::make_unique<httplib::Server>();
    httplib::Server& server = *impl.server;
    // The library takes ownership of the pool this function returns, so nothing here deletes it.
    server.new_task_queue = [] { return new WorkerPool(kLeastWorkers, kMostWorkers); };
    server.set_read_timeout(kReadTimeoutSeconds, 0);
    server.set_write_timeout(kWriteTimeoutSeconds, 0);
    server.set_keep_alive_timeout(kKeepAliveTimeoutSeconds);
    // Set by the largest body a request may bring, with 1 KiB to spare. The JSON methods apply
    // their smaller limit themselves.
    server.set_payload_max_length(kMaxRecordBody + 1024);
    server.set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes: without this each answer waits on the peer's
    // delayed acknowledgement.
    server.set_tcp_nodelay(true);

    // Runs before the normal handler. Without a matching rule "Unhandled" passes the request on;
    // with one, the request is answered here and the handler below is not run.
    server.set_pre_routing_handler([&impl](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Date", HttpDate());
        auto fault = impl.FindFault(req.path);
        if (!fault) return httplib::Server::HandlerResponse::Unhandled;
        const std::string& kind = fault->kind;
        if (kind == "error500") {
            res.status = 500;
            res.set_content(Error(500, "INTERNAL_ERROR", "fault rule").body, "application/json");
        } else if (kind == "garbage") {
            res.status = 200;
            res.set_content("<html>not json at all", "text/html");
        } else if (kind == "multiline") {
            res.status = 200;
            res.set_content("{\n  \"results\": [],\n  \"id\": \"x\"\n}", "application/json");
        } else if (kind == "oversize") {
            res.status = 200;
            // The frame around the padding adds 10 characters, so the answer has `bytes` + 10 and
            // is still valid JSON.
            std::string big = "{\"pad\":\"" + std::string(fault->bytes, 'x') + "\"}";
            res.set_content(big, "application/json");
        } else if (kind == "drip") {
            res.status = 200;
            // Sends one character every half second, a '{' and then blanks, so the client keeps
            // receiving data but no complete JSON. Left alone it ends after 601 characters, about
            // five minutes.
            res.set_chunked_content_provider("application/json", [&impl](std::size_t offset, httplib::DataSink& sink) {
                if (offset > 600) {
                    sink.done();
                    return true;
                }
                impl.WaitStop(std::chrono::milliseconds(500));
                if (impl.stopping) return false;
                return sink.write(offset == 0 ? "{" : " ", 1);
            });
        } else if (kind == "apply-then-drop") {
            // A server that fails mid-save: the request is carried out and stored, then the
            // connection closes before the answer is complete.
            const Reply applied = impl.Handle(req);
            res.status = applied.status;
            res.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
                sink.write("{", 1);
                return false;
            });
        } else if (kind == "silent") {
            // Gives no answer for two minutes, unless a stop cuts the wait short.
            impl.WaitStop(std::chrono::seconds(120));
            res.status = 500;
        }
        return httplib::Server::HandlerResponse::Handled;
    });

    // One handler serves every method and path; the patterns below match everything because Route
    // does the real routing. A 204 is sent without content.
    auto handler = [&impl](const httplib::Request& req, httplib::Response& res) {
        Reply reply = impl.Handle(req);
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        if (reply.status != 204) res.set_content(reply.body, reply.contentType);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Gives refusals made by the library itself, such as a body over the payload limit, the
        // same JSON form as the server's own. Answers that already have a body are left alone.
        if (res.body.empty()) res.set_content(Error(res.status, "INVALID_REQUEST", "the request was refused").body, "application/json");
    });
    // The request log is written before the answer goes out, so a client that has its answer
    // finds the request in the log.
    server.set_post_routing_handler([&impl](const httplib::Request& req, httplib::Response& res) {
        // The pre-routing step normally sets the date; this covers answers that did not pass
        // through it.
        if (!res.has_header("Date")) res.set_header("Date", HttpDate());
        impl.WriteLog(req, res.status);
    });

    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        // Drops the unused server so that the object is left without one, and Start can be tried
        // again with another port.
        impl.server.reset();
        return false;
    }
    // Must be known before EnsureFileServer runs, since the record it writes contains the address.
    impl.port = bound;
    {
        // Clears the mark of an earlier Stop. Otherwise the waits of the fault rules would return
        // at once after a restart.
        std::lock_guard lock(impl.stopMutex);
        impl.stopping = false;
    }
    // Done before the listening thread exists, so no request can read the record with the address
    // of an earlier run.
    impl.EnsureFileServer();
    impl.thread = std::thread([&server] { server.listen_after_bind(); });
    // A stop before the listening loop runs would be lost: wait until it does.
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters: first the flag and the wake-up, so waiting handlers can leave, then the end
// of listening, then the join, and only then is the server object destroyed. A second call finds
// nothing left to stop.
void CloudServer::Stop() {
    Impl& impl = *m_impl;
    {
        std::lock_guard lock(impl.stopMutex);
        impl.stopping = true;
    }
    impl.stopCv.notify_all();
    if (impl.server) impl.server->stop();
    if (impl.thread.joinable()) impl.thread.join();
    impl.server.reset();
}

// Puts records into an application bucket without a request. Texts that are not JSON objects are
// skipped, so the returned ids can be fewer than the inputs. One transaction spans all rows, which
// spares a commit for each.
std::vector<std::string> CloudServer::SeedRecords(const std::string& bucket, const std::vector<std::string>& records) {
    Impl& impl = *m_impl;
    std::lock_guard lock(impl.mutex);
    std::vector<std::string> stored;
    if (!impl.opened || !IsName(bucket)) return stored;
    impl.store.Exec("BEGIN IMMEDIATE");
    auto& rows = impl.buckets[{"app", bucket}];
    for (const auto& text : records) {
        J fields = J::parse(text, nullptr, false);
        if (!fields.is_object()) continue;
        for (const auto& key : SystemRecordFields()) fields.erase(key);
        // No owner is set. In a bucket without team rules no account can therefore change or
        // delete such a record, because the owner check does not match anybody.
        Record r;
        r.id = NewId();
        r.created = r.modified = NowMs();
        r.seq = impl.nextSeq++;
        r.fields = std::move(fields);
        impl.SaveRecord("app", bucket, r);
        // The id is noted before the record is moved into the map on the next line.
        stored.push_back(r.id);
        rows[r.id] = std::move(r);
    }
    impl.store.Exec("COMMIT");
    return stored;
}

// 0 until Start has bound a port; afterwards the port really in use, also when 0 was asked for.
int CloudServer::Port() const {
    return m_impl->port;
}

std::string CloudServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port);
}

const std::string& CloudServer::AppId() const {
    return m_impl->appId;
}

const std::string& CloudServer::AppKey() const {
    return m_impl->appKey;
}

std::filesystem::path CloudServer::RequestLogPath() const {
    return m_impl->options.dataDir / "requests.log";
}

// A file that cannot be read leaves the text empty; that does not parse to an object, so the fixed
// id at the end is used.
std::string CloudServer::DefaultAppId() {
    std::ifstream in(HOLLOWTOP_PROJECT_FILE);
    std::stringstream text;
    text << in.rdbuf();
    J json = J::parse(text.str(), nullptr, false);
    if (json.is_object() && json.contains("logicServerGPId") && json["logicServerGPId"].is_string())
        return json["logicServerGPId"].get<std::string>();
    return "hollowtop109";
}

}  // namespace cloudserver
